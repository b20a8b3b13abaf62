// The Velk declaration writer: the interface of an SFL module in Velk.
#include "writers/sfl/velk_declare.h"

#include <string>
#include <vector>

#include "core/module_view.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "writers/common/emit.h"

namespace {

tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

// The argument names an instr_arg statement gave a control terminal (a pair
// of the terminal and a chain of arguments whose head holds the last).
std::string argument_names(const symbol_entry* terminal) {
  tree_node* arguments = is_opcode(terminal->declaration, OP_PAIR) ? arg(terminal->declaration, 1) : nullptr;
  std::vector<const char*> names;
  for (tree_node* cell = arguments; cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
    tree_node* element = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
    if (symbol_entry* s = as_symbol(element)) names.push_back(s->name);
  }
  std::string text;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!text.empty()) text += ",";
    text += *it;
  }
  return text;
}

// The terminals of a control-terminal declaration in the order written (the
// grammar keeps them last first).
std::vector<symbol_entry*> control_terminals_in_order(tree_node* declaration) {
  std::vector<symbol_entry*> terminals = declared_terminals(declaration);
  return std::vector<symbol_entry*>(terminals.rbegin(), terminals.rend());
}

void write_data_terminals(writer_context& w, tree_node* declaration) {
  const char* keyword;
  switch (as_op(declaration)->opcode) {
    case INPUT: keyword = "input"; break;
    case OUTPUT: keyword = "output"; break;
    case INOUT: keyword = "inout"; break;
    default: return;
  }
  for (symbol_entry* t : declared_terminals(declaration)) {
    emit(w, "\t%s %s", keyword, t->name);
    if (t->width > 1) emit(w, "[%d]", t->width);
    emit_text(w, ";\n");
  }
}

void write_control_terminals(writer_context& w, tree_node* declaration) {
  int opcode = as_op(declaration)->opcode;
  if (opcode != FUNC_IN && opcode != FUNC_OUT) return;
  for (symbol_entry* t : control_terminals_in_order(declaration))
    emit(w, "\t%s %s(%s);\n", opcode == FUNC_IN ? "func_in" : "func_out", t->name, argument_names(t).c_str());
}

}  // namespace

void write_velk_declare(writer_context& w) {
  tree_node* node = w.module->node;
  if (!is_opcode(node, MODULE) && !is_opcode(node, CIRCUIT)) return;
  symbol_entry* module = w.module->module;
  // The module's port list: its declare block's terminals, all of them, also
  // where the body repeats only some.
  std::vector<tree_node*> declarations = terminal_declarations(w.module->ports);
  emit(w, "\ndeclare %s%s {\n", module->name, (module->flags & FLAG_INTERFACE) ? " interface" : "");
  // Velk reads a control terminal's arguments as terminals declared before it.
  for (tree_node* declaration : declarations) write_data_terminals(w, declaration);
  for (tree_node* declaration : declarations) write_control_terminals(w, declaration);
  emit_text(w, "}\n");
}
