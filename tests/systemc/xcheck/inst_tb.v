// Cross-check bench of inst: the same vectors as the SystemC harness.
module tb;
  reg m_clock, p_reset;
  reg [3:0] x, y; wire [3:0] s0, s1, s2, s3;
  top dut (.p_reset(p_reset), .m_clock(m_clock), .x(x), .y(y), .s0(s0), .s1(s1), .s2(s2), .s3(s3));
`define APPLY p_reset = v0; x = v1; y = v2;
`define SHOW $display("%h %h %h %h", s0, s1, s2, s3);
`include "engine.vh"
endmodule
