// Compiled beside a generated test bench (module tb) as a second root: ends
// the simulation after CYCLES clock cycles of the bench, whose tCYC it reads.
// The benches' clock runs forever, so without it no run would end.
`timescale 1ns / 1ns
module bench_stop;
  parameter CYCLES = 8;
  initial begin
    #(CYCLES * tb.tCYC);
    $display("STOP at %0t", $time);
    $finish;
  end
endmodule
