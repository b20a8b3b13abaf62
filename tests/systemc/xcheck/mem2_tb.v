// Cross-check bench of mem2: the same vectors as the SystemC harness.
module tb;
  reg m_clock, p_reset;
  reg we1, we2; reg [2:0] a1, a2, ra; reg [7:0] d1, d2; wire [7:0] q, q3;
  mem2 dut (.p_reset(p_reset), .m_clock(m_clock), .we1(we1), .we2(we2), .a1(a1), .a2(a2), .ra(ra), .d1(d1), .d2(d2), .q(q), .q3(q3));
`define APPLY p_reset = v0; we1 = v1; we2 = v2; a1 = v3; a2 = v4; ra = v5; d1 = v6; d2 = v7;
`define SHOW $display("%h %h", q, q3);
`include "engine.vh"
endmodule
