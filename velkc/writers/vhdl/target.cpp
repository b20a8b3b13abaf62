// The VHDL row of the writer table. The writer itself is not built yet.
#include "core/output_target.h"
#include "writers/common/not_built.h"
#include "writers/vhdl/reserved_words.h"
#include "writers/writers.h"

namespace {
int write_module(const module_view&) {
  report_not_built("VHDL");
  return -1;
}
void on_declare(tree_node*) { report_not_built("VHDL"); }
}  // namespace

const output_target vhdl_target{
    .name = "VHDL",
    .extension = "vhdl",
    .reserved_words = vhdl_reserved_words,
    .reserved_message = "L8016:VHDL reserved word",
    .reserved_ignore_case = true,
    .header_lead = "--",
    .comparison_nets = true,
    .one_bit_factor_nets = true,
    .reduction_nets = true,
    .state_mark = "v",
    .write_module = write_module,
    .on_declare = on_declare,
};
