// The rows of the SFL writer and of the Velk declaration writer. Neither
// writer is built yet.
#include "core/output_target.h"
#include "writers/common/not_built.h"
#include "writers/writers.h"

namespace {
int write_sfl(const module_view&) {
  report_not_built("SFL");
  return -1;
}
void declare_sfl(tree_node*) { report_not_built("SFL"); }
int write_velk_declarations(const module_view&) {
  report_not_built("Velk declaration");
  return -1;
}
}  // namespace

const output_target sfl_target{
    .name = "SFL",
    .extension = "sfl",
    .write_module = write_sfl,
    .on_declare = declare_sfl,
};

const output_target velk_declaration_target{
    .name = "Velk declaration",
    .extension = "velk",
    .write_module = write_velk_declarations,
};
