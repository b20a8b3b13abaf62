// Cross-check bench of choose: the same vectors as the SystemC harness.
module tb;
  reg m_clock, p_reset;
  reg [3:0] a, b; reg c, d; wire [3:0] alt_q, any_q;
  choose dut (.p_reset(p_reset), .m_clock(m_clock), .a(a), .b(b), .c(c), .d(d), .alt_q(alt_q), .any_q(any_q));
`define APPLY p_reset = v0; a = v1; b = v2; c = v3; d = v4;
`define SHOW $display("%h %h", alt_q, any_q);
`include "engine.vh"
endmodule
