// Cross-check bench of memdemo: the same vectors as the SystemC harness.
module tb;
  reg m_clock, p_reset;
  reg we; reg [2:0] wa, ra; reg [7:0] wd; wire [7:0] rd;
  memdemo dut (.p_reset(p_reset), .m_clock(m_clock), .we(we), .wa(wa), .ra(ra), .wd(wd), .rd(rd));
`define APPLY p_reset = v0; we = v1; wa = v2; ra = v3; wd = v4;
`define SHOW $display("%h", rd);
`include "engine.vh"
endmodule
