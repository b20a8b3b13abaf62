// Cross-check bench of counter: the same vectors as the SystemC harness.
module tb;
  reg m_clock, p_reset;
  reg en; wire [3:0] q;
  counter dut (.p_reset(p_reset), .m_clock(m_clock), .en(en), .q(q));
`define APPLY p_reset = v0; en = v1;
`define SHOW $display("%h", q);
`include "engine.vh"
endmodule
