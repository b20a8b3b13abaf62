// Test-bench writers that are not built yet: refuse instead of pretending.
#include "../core/diagnostics.h"
#include "writers.h"

void write_verilog_testbench(symbol_entry*) {
  report_error("AA121:Verilog test bench output is not available in this build");
}

void write_systemc_testbench(symbol_entry*) {
  report_error("AA121:SystemC test bench output is not available in this build");
}
