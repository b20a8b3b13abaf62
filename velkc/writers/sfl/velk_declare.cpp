// The Velk declaration writer: the interface of an SFL module in Velk.
#include "writers/sfl/velk_declare.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/module_view.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "writers/common/emit.h"

namespace {

using namespace std::string_view_literals;

// The words the Velk scanner reads as keywords (names beginning with "_",
// its other keywords, are no SFL names), sorted for the search.
constexpr auto velk_keywords = [] {
  std::array words = {
      "alt"sv, "any"sv, "declare"sv, "else"sv, "finish"sv, "first_state"sv, "for"sv, "func"sv, "func_in"sv,
      "func_name"sv, "func_out"sv, "func_self"sv, "function"sv, "generate"sv, "goto"sv, "if"sv, "inout"sv,
      "input"sv, "integer"sv, "interface"sv, "invoke"sv, "label_name"sv, "mem"sv, "module"sv, "output"sv, "par"sv,
      "param_int"sv, "param_str"sv, "proc"sv, "proc_name"sv, "procedure"sv, "reg"sv, "return"sv, "seq"sv,
      "simulation"sv, "state"sv, "state_name"sv, "struct"sv, "variable"sv, "while"sv, "wire"sv};
  std::sort(words.begin(), words.end());
  return words;
}();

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

// The terminals of a declaration in the order written (the grammar keeps a
// control-terminal statement's names last first).
std::vector<symbol_entry*> terminals_in_order(tree_node* declaration) {
  std::vector<symbol_entry*> terminals = declared_terminals(declaration);
  if (is_opcode(declaration, FUNC_IN) || is_opcode(declaration, FUNC_OUT))
    std::reverse(terminals.begin(), terminals.end());
  return terminals;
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
  for (symbol_entry* t : terminals_in_order(declaration))
    emit(w, "\t%s %s(%s);\n", opcode == FUNC_IN ? "func_in" : "func_out", t->name, argument_names(t).c_str());
}

// Reports a name Velk reads as a keyword at its declaration; true when the
// name can be written.
bool velk_can_name(symbol_entry* s, const char* kind) {
  if (!is_velk_keyword(s->name)) return true;
  push_linestack(s);
  report_error(format_text("SE022:%s %s is a Velk keyword", kind, s->name), near_name{s->name});
  pop_linestack();
  return false;
}

// Whether every name of the block can be written; each one that cannot is
// reported.
bool names_can_be_written(symbol_entry* module, const std::vector<tree_node*>& declarations) {
  bool ok = velk_can_name(module, "module");
  for (tree_node* declaration : declarations)
    for (symbol_entry* t : terminals_in_order(declaration)) ok = velk_can_name(t, "terminal") && ok;
  return ok;
}

}  // namespace

bool is_velk_keyword(std::string_view name) {
  return std::binary_search(velk_keywords.begin(), velk_keywords.end(), name);
}

void write_velk_declare(writer_context& w) {
  tree_node* node = w.module->node;
  if (!is_opcode(node, MODULE) && !is_opcode(node, CIRCUIT)) return;
  symbol_entry* module = w.module->module;
  // The module's port list: its declare block's terminals, all of them, also
  // where the body repeats only some.
  std::vector<tree_node*> declarations = terminal_declarations(w.module->ports);
  if (!names_can_be_written(module, declarations)) return;
  emit(w, "\ndeclare %s%s {\n", module->name, (module->flags & FLAG_INTERFACE) ? " interface" : "");
  // Velk reads a control terminal's arguments as terminals declared before it.
  for (tree_node* declaration : declarations) write_data_terminals(w, declaration);
  for (tree_node* declaration : declarations) write_control_terminals(w, declaration);
  emit_text(w, "}\n");
}
