// The output languages as core and the front end see them: one row per
// language, with the facts about it that the compiler asks for (file
// extension, reserved words, comment lead, the rules of elaboration that
// differ by language) and the writer's entry points. The writers define the
// rows (writers/writers.h); the driver picks the rows of a run once, from the
// options, and hands them here. Core reaches the writers only through them.
#pragma once

#include <span>
#include <string_view>

struct module_view;
struct symbol_entry;
struct tree_node;

// A row states what differs from these defaults.
struct output_target {
  const char* name = "";       // for messages: "Verilog"
  const char* extension = "";  // of split-mode files, without the dot

  // Names a source may not use while no -p prefix is given, the message that
  // refuses one, and whether the language compares names without case.
  std::span<const std::string_view> reserved_words = {};
  const char* reserved_message = "";
  bool reserved_ignore_case = false;

  // The lead of the header comment's second line ("--" in VHDL).
  const char* header_lead = "";

  // Rules of elaboration that depend on the language written.
  bool comparison_nets = false;      // a comparison has no one-bit value: it becomes a control net
  bool vasy_refuses_products = false;  // under -vasy a product is refused (AA004)
  bool reduction_nets = false;       // a reduction carries a net of its operand as operand 1
  const char* state_mark = "";       // put into the names of state constants ("v")
  bool random_register = false;      // _random is a register loaded every clock
  bool output_lv_nets = false;       // -sc_output_lv makes submodule output nets tristate nets
  // Rewrites of a generated module's definitions before it is written.
  // -opt_sel with -opt_vhdl, and without simulation support where two
  // drivers may act at once: several drivers become an OR of one net each.
  bool selector_nets = false;
  bool literal_nets = false;   // multi-bit literals in definitions become named constant nets

  // Entry points; null where the language has none.
  int (*write_module)(const module_view& module) = nullptr;  // one generated module
  void (*on_declare)(tree_node* declare_node) = nullptr;    // at each module declaration
  void (*write_bench)(symbol_entry* target) = nullptr;       // the -target test bench
};

// The rows of one run: which writer writes the modules, which acts at each
// module declaration, and which writes the bench (null: none).
struct output_selection {
  const output_target* modules = nullptr;
  const output_target* declarations = nullptr;
  const output_target* bench = nullptr;
};

void select_output_targets(const output_selection& selection);
const output_selection& output_targets();

// The module writer's row, or a row of no language (no reserved words, no
// special rules, no entry points) when the run writes no module text.
const output_target& module_target();
