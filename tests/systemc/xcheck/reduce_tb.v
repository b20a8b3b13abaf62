// Cross-check bench of reduce: the same vectors as the SystemC harness.
module tb;
  reg m_clock, p_reset;
  reg [7:0] x, m; wire ra, ro, rx, nra, nro, rxh, rol, rom, rac, rsum, cond; wire [1:0] alt2;
  reduce dut (.p_reset(p_reset), .m_clock(m_clock), .x(x), .m(m), .ra(ra), .ro(ro), .rx(rx), .nra(nra), .nro(nro), .rxh(rxh), .rol(rol), .rom(rom), .rac(rac), .rsum(rsum), .cond(cond), .alt2(alt2));
`define APPLY p_reset = v0; x = v1; m = v2;
`define SHOW $display("%h %h %h %h %h %h %h %h %h %h %h %h", ra, ro, rx, nra, nro, rxh, rol, rom, rac, rsum, cond, alt2);
`include "engine.vh"
endmodule
