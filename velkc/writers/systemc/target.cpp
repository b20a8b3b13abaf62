// The SystemC row of the writer table. The writer and its bench are not
// built yet.
#include "core/output_target.h"
#include "writers/common/not_built.h"
#include "writers/systemc/reserved_words.h"
#include "writers/writers.h"

namespace {
int write_module(const module_view&) {
  report_not_built("SystemC");
  return -1;
}
void write_bench(symbol_entry*) { report_not_built("SystemC test bench"); }
}  // namespace

const output_target systemc_target{
    .name = "SystemC",
    .extension = "sc",
    .reserved_words = cpp_reserved_words,
    .reserved_message = "L8017:SystemC(C++) reserved word",
    .random_register = true,
    .output_lv_nets = true,
    .write_module = write_module,
    .write_bench = write_bench,
};
