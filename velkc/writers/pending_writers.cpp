// Writers that are not built yet: a run that asks for them fails with a
// clear message instead of producing partial or empty output.
#include "../core/diagnostics.h"
#include "writers.h"

namespace {
void not_available(const char* what) {
  report_error(format_text("AA121:%s output is not available in this build", what));
}
}  // namespace

void write_vhdl_module(tree_node*, tree_node*) { not_available("VHDL"); }
void write_systemc_module(tree_node*, tree_node*) { not_available("SystemC"); }
void write_velk_declare(tree_node*, tree_node*) { not_available("Velk declaration"); }
void write_sfl_module(tree_node*, tree_node*) { not_available("SFL"); }
void make_vhdl_component(tree_node*) { not_available("VHDL"); }
void write_sfl_declare(tree_node*) { not_available("SFL"); }
void write_systemc_testbench(symbol_entry*) { not_available("SystemC test bench"); }
