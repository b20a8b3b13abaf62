// Cross-check bench of segments (SFL): the same vectors as the SystemC harness.
module tb;
  reg m_clock, p_reset;
  reg start; reg [3:0] d; wire [3:0] q, calls; wire busy;
  segments dut (.p_reset(p_reset), .m_clock(m_clock), .d(d), .q(q), .calls(calls), .busy(busy), .start(start));
`define APPLY p_reset = v0; start = v1; d = v2;
`define SHOW $display("%h %h %h", q, calls, busy);
`include "engine.vh"
endmodule
