// Submodule and struct instance references: the nets the lowering made for
// the terminals of each instance and of each element of an instance array.
#include "instances.h"

#include "consteval.h"
#include "diagnostics.h"
#include "symbols.h"
#include "tokens.h"
#include "tree.h"

namespace {

symbol_entry* sub_module_error() {
  report_error("AF084:sub module error");
  return nullptr;
}

}  // namespace

// Terminal t of instance m is the net "_m_t"; of element i (from 1) of an
// instance array m it is "_m_i_t"; element 0 is the instance itself.
symbol_entry* find_instance_terminal(tree_node* reference, tree_node* terminal) {
  check_node(reference);
  check_node(terminal);
  symbol_entry* term = as_symbol(terminal);
  if (!term) return sub_module_error();

  if (symbol_entry* instance = as_symbol(reference)) {
    name_buffer = format_text("_%s_%s", instance->name, term->name);
  } else if (is_opcode(reference, SUBMODULENAME) || is_opcode(reference, TAGNAME)) {
    const op_node* element = as_op(reference);
    symbol_entry* instance = element->count > 0 ? as_symbol(element->operands[0]) : nullptr;
    tree_node* index = element->count > 1 ? element->operands[1] : nullptr;
    if (!instance || !index) return sub_module_error();
    int32_t i = eval_int(index);
    if (i >= instance->width) {
      push_linestack(reference);
      report_error("AA077:module instance index exceed");
      pop_linestack();
      return nullptr;
    }
    if (i < 1)
      name_buffer = format_text("_%s_%s", instance->name, term->name);
    else
      name_buffer = format_text("_%s_%d_%s", instance->name, i, term->name);
  } else {
    return sub_module_error();
  }
  return find_symbol(name_buffer.c_str());
}
