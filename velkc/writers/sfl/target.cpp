// The rows of the SFL writer and of the Velk declaration writer. Neither
// opens a file of its own, also under -split: their text goes to the run's
// output stream.
#include "core/module_view.h"
#include "core/output_target.h"
#include "writers/common/emit.h"
#include "writers/sfl/module.h"
#include "writers/sfl/velk_declare.h"
#include "writers/writers.h"

namespace {

int write_sfl(const module_view& module) {
  writer_context w = make_writer_context(&module);
  write_sfl_module(w);
  return 0;
}

void declare_sfl(tree_node* declare_node) {
  writer_context w = make_writer_context(nullptr);
  write_sfl_declare(w, declare_node);
}

int write_velk_declarations(const module_view& module) {
  writer_context w = make_writer_context(&module);
  write_velk_declare(w);
  return 0;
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
