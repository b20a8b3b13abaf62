// Cross-check bench of guarded: the same vectors as the SystemC harness.
module tb;
  reg m_clock, p_reset;
  reg s1, s2; reg [7:0] a, b; wire [7:0] y, w;
  guarded dut (.p_reset(p_reset), .m_clock(m_clock), .s1(s1), .s2(s2), .a(a), .b(b), .y(y), .w(w));
`define APPLY p_reset = v0; s1 = v1; s2 = v2; a = v3; b = v4;
`define SHOW $display("%h %h", y, w);
`include "engine.vh"
endmodule
