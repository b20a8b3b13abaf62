// Cross-check bench of datapath: the same vectors as the SystemC harness.
module tb;
  reg m_clock, p_reset;
  reg [7:0] a, b, c; wire [8:0] cat; wire lt, gt, rsum, rdiff; wire [7:0] shr; wire [11:0] ext; wire [15:0] pair;
  datapath dut (.p_reset(p_reset), .m_clock(m_clock), .a(a), .b(b), .c(c), .cat(cat), .lt(lt), .gt(gt), .shr(shr), .rsum(rsum), .rdiff(rdiff), .ext(ext), .pair(pair));
`define APPLY p_reset = v0; a = v1; b = v2; c = v3;
`define SHOW $display("%h %h %h %h %h %h %h %h", cat, lt, gt, shr, rsum, rdiff, ext, pair);
`include "engine.vh"
endmodule
