// Instance references: array elements (SUBMODULENAME / TAGNAME nodes) and
// the nets "_inst_term" / "_inst_i_term" that stand for instance terminals.
#include "core/instances.h"

#include <cstdlib>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"

// Requiring at least two operands makes operand 0 (the instance) and operand 1 (the index)
// readable by every caller that passes this test.
bool is_element_reference(const tree_node* n) {
  return (is_opcode(n, SUBMODULENAME) || is_opcode(n, TAGNAME)) && as_op(n)->count >= 2;
}

namespace {

// A reference whose operand 0 is not a symbol ends the run through internal_error, so callers
// never get null here.
symbol_entry* element_instance(const tree_node* reference) {
  tree_node* instance = operand(reference, 0);
  if (!is_symbol(instance)) internal_error(reference, "instance element without its instance");
  return as_symbol_entry(instance);
}

}  // namespace

// Returns 1 unless the reference has a symbol instance and a constant index inside its width; for
// a width of 4, indices 0 to 3 give 0, while 4 or -1 give 1.
int bad_instance_index(const tree_node* reference) {
  if (!is_element_reference(reference)) return 1;
  tree_node* instance = operand(reference, 0);
  tree_node* index = operand(reference, 1);
  if (!is_symbol(instance) || !index || !is_const(index)) return 1;
  int32_t i = eval_int(index);
  return i >= 0 && i < as_symbol_entry(instance)->width ? 0 : 1;
}

// Builds the terminal's net name and looks it up: instance "u" with terminal "d" gives "_u_d";
// element 0 of "u" also gives "_u_d", and element 2 gives "_u_2_d".
symbol_entry* find_instance_terminal(tree_node* reference, tree_node* terminal) {
  check_node(reference);
  check_node(terminal);
  symbol_entry* term = as_symbol(terminal);
  std::string net_name;
  if (reference && term && is_symbol(reference)) {
    net_name = format_text("_%s_%s", as_symbol_entry(reference)->name, term->name);
  } else if (term && is_element_reference(reference) && is_symbol(operand(reference, 0)) &&
             operand(reference, 1)) {
    symbol_entry* instance = as_symbol_entry(operand(reference, 0));
    int32_t i = eval_int(operand(reference, 1));
    // An index at or past the width is reported at the reference's own line and file, and no net
    // is looked up.
    if (i >= instance->width) {
      // Reported at the reference, in the file it was written in.
      push_linestack(reference);
      report_error("AA077:module instance index exceed");
      pop_linestack();
      return nullptr;
    }
    if (i < 1)
      net_name = format_text("_%s_%s", instance->name, term->name);
    else
      net_name = format_text("_%s_%d_%s", instance->name, i, term->name);
  } else {
    // Neither a plain instance nor an element reference with a terminal: AF084 is reported and
    // null returned.
    report_error("AF084:sub module error");
    return nullptr;
  }
  return find_symbol(net_name.c_str());
}

symbol_entry* instance_net(const symbol_entry* instance, const symbol_entry* terminal) {
  return find_symbol(format_text("_%s_%s", instance->name, terminal->name).c_str());
}

bool resized_by_instance(const symbol_entry* instance, const symbol_entry* terminal) {
  const symbol_entry* net = instance_net(instance, terminal);
  return net && net->width != terminal->width;
}

// Operands with a non-constant index are left for later. Element 0 becomes the instance symbol
// itself. Element 3 of "u" is looked up as "u_3". Its range is checked first, so an index past the
// width reports AA077, not `missing`.
bool resolve_element_operands(op_node* node, const char* missing) {
  for (int k = 0; k < node->count; ++k) {
    tree_node* element = node->operands[k];
    if (!is_element_reference(element) || !is_const(operand(element, 1))) continue;
    symbol_entry* instance = element_instance(element);
    int32_t i = eval_int(operand(element, 1));
    if (i == 0) {
      node->operands[k] = instance;
      continue;
    }
    std::string element_name = format_text("%s_%d", instance->name, i);
    if (bad_instance_index(element)) {
      report_error("AA077:module instance index exceed", near_name{element_name});
      return false;
    }
    symbol_entry* found = find_symbol(element_name.c_str());
    if (!found) {
      report_error(missing);
      return false;
    }
    node->operands[k] = found;
  }
  return true;
}

tree_node* resolve_instance_index(tree_node* node, tree_node* guard) {
  // Any earlier error ends the run with that error value before this node is touched.
  if (error_flag) std::exit(error_flag);
  check_node(node);
  check_node(guard);
  if (!node || node->kind != NODE_OP) return node;
  op_node* op = as_op(node);
  if (!resolve_element_operands(op, "AA077:module instance index exceed")) return node;
  // A constant index has already made operand 0 the element's symbol, whose auxiliary is returned;
  // a symbol left unresolved means the index was not constant.
  if (op->opcode == STRUCT) {
    tree_node* instance = op->count > 0 ? op->operands[0] : nullptr;
    if (is_symbol(instance)) return as_symbol_entry(instance)->auxiliary;
    // An element picked by a value known only in hardware has no single
    // carrier to stand for.
    report_error("AA133:structure instance index must be a constant");
    return node;
  }
  return node;
}
