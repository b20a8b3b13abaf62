// velkc with a hook that prints every tree the grammar hands to the lowering,
// one per line on standard output, before the tree is lowered: the line of the
// tree's top node, the tree, after a module the count of _time uses, and the
// text of the last token the scanner had read by then.
#include <cstdio>
#include <string>

#include "core/diagnostics.h"
#include "driver/driver.h"
#include "frontend/grammar_actions.h"
#include "core/lower.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "frontend/velk_scanner.h"

namespace {

void print_tree(const tree_node* n, std::string& out) {
  if (!n) {
    out += "_";
    return;
  }
  switch (n->kind) {
    case NODE_INT:
      out += std::to_string(static_cast<const int_node*>(n)->value);
      return;
    case NODE_REAL:
      out += std::to_string(static_cast<const real_node*>(n)->value) + "r";
      return;
    case NODE_BITS:
      out += "'";
      out += as_bits(n)->text;
      return;
    case NODE_STRING:
      out += static_cast<const string_node*>(n)->text;
      return;
    case NODE_LOCAL_SYMBOL:
    case NODE_TOPLEVEL_SYMBOL:
      out += static_cast<const symbol_entry*>(n)->name;
      return;
    default:
      break;
  }
  const op_node* o = as_op(n);
  out += "(";
  if (n->kind == NODE_INT_EXPR) out += "I:";
  if (n->kind == NODE_REAL_EXPR) out += "R:";
  if (o->opcode < first_named_token)
    out += static_cast<char>(o->opcode);
  else
    out += token_name(o->opcode);
  for (int i = 0; i < o->count; ++i) {
    out += " ";
    print_tree(o->operands[i], out);
  }
  out += ")";
}

void print_statement(tree_node* stmt) {
  std::string text = stmt ? "L" + std::to_string(stmt->line) + " " : "";
  print_tree(stmt, text);
  if (is_opcode(stmt, MODULE)) text += " time_used=" + std::to_string(time_used);
  text += " near=(" + near_text + ")";
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  parse_tree_hook = print_statement;
  return velkc_main(argc, argv);
}
