// Stand-in for the Verilog test-bench writer until it lands.
#include "../core/diagnostics.h"
#include "writers.h"

void write_verilog_testbench(symbol_entry*) {
  report_error("AA121:Verilog test bench output is not available in this build");
}
