// Stand-in for the Verilog module writer until it lands.
#include "../core/diagnostics.h"
#include "writers.h"

int write_verilog_module(tree_node*, tree_node*) {
  report_error("AA121:Verilog output is not available in this build");
  return 1;
}
