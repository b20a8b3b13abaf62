// Submodule instances get one net per terminal ("_inst_term"), through which
// the parent module talks to them; simulation directives are kept as the
// single definition of an anonymous SYM_SIM_NET holder.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/lower.h"
#include "core/lower_internal.h"
#include "core/module_view.h"
#include "core/options.h"
#include "core/output_target.h"
#include "core/tokens.h"

namespace {

int net_class(const symbol_entry* terminal) {
  switch (terminal->sym_class) {
    case SYM_INOUT:
      return SYM_TRISTATE;
    case SYM_OUTPUT:
      return module_target().output_lv_nets && opts().opt_sc_output_lv ? SYM_TRISTATE : SYM_WIRE;
    case SYM_FUNC_IN:
      return SYM_FUNC_SELF;
    default:
      return SYM_WIRE;
  }
}

// Which checks the net is spared, and whether it is the submodule's clock
// or reset input (connected by the module generator).
uint32_t net_flags(const symbol_entry* terminal, const symbol_entry* submodule) {
  uint32_t flags;
  if (terminal->sym_class == SYM_OUTPUT || terminal->sym_class == SYM_FUNC_OUT)
    flags = FLAG_NO_ONEPIN_WARN;
  else if (terminal->sym_class == SYM_INOUT)
    flags = FLAG_INOUT_NET;
  else if (!(submodule->flags & FLAG_INTERFACE) && opts().clock_name == terminal->name)
    flags = FLAG_SUB_CLOCK;
  else if (!(submodule->flags & FLAG_INTERFACE) && opts().reset_name == terminal->name)
    flags = FLAG_SUB_RESET;
  else
    flags = FLAG_NO_UNUSED_WARN;
  if (terminal->flags & FLAG_CLOCK) flags = FLAG_SUB_CLOCK;
  if (terminal->flags & FLAG_RESET) flags = FLAG_SUB_RESET;
  return flags;
}

// The instance's parameter values, evaluated where it is written, in place
// of the module's own while the object lives.
class instance_parameter_values {
 public:
  instance_parameter_values(const symbol_entry* instance, symbol_entry* own_list) {
    for (tree_node* cell = instance->definition; is_opcode(cell, OP_LIST); cell = operand_or_null(cell, 0)) {
      tree_node* binding = operand_or_null(cell, 1);
      if (!is_opcode(binding, PARAM_INT) || !is_symbol(operand_or_null(binding, 0))) continue;
      symbol_entry* param = find_symbol_in_list(own_list, as_symbol_entry(operand(binding, 0))->name);
      tree_node* value = operand_or_null(binding, 1);
      if (!param || !param->value || !value) continue;
      int32_t given = eval_int(value);
      saved_.emplace_back(param, param->value);
      param->value = make_int_node(given);
    }
  }
  ~instance_parameter_values() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) it->first->value = it->second;
  }
  instance_parameter_values(const instance_parameter_values&) = delete;
  instance_parameter_values& operator=(const instance_parameter_values&) = delete;
  bool any() const { return !saved_.empty(); }

 private:
  std::vector<std::pair<symbol_entry*, tree_node*>> saved_;
};

// Whether the module's text is velkc's own: its body was read before the
// instance, or is the one being read.
bool body_read(const symbol_entry* module) {
  return module->saved_lists || (cur_module_node && operand_or_null(cur_module_node, 0) == module);
}

struct terminal_bits {
  int32_t width = 0;
  int32_t lsb = 0;
};
using resized_terminals = std::unordered_map<const symbol_entry*, terminal_bits>;

// The data terminals to which an instance's parameters give another width
// than the module's own values do, with the bits they give; false after an
// error.
//
// A module whose body velkc reads is written once, its terminals as wide as
// its own values make them, and an instance's parameters are handed to that
// one text (defparam, a generic map), which they cannot widen: such a
// parameter is refused (AA160), and the nets keep the widths of the text.
// Any other module's text comes from elsewhere and takes the instance's
// parameters: the nets take the bits they give. The first instance that
// resizes a terminal so is kept on the module, whose body, if the run reads
// one later, would be written at its own widths and is refused there.
bool resize_terminals(symbol_entry* instance, symbol_entry* submodule, symbol_entry* own_list,
                      resized_terminals& resized) {
  instance_parameter_values values(instance, own_list);
  tree_node* port_list = operand_or_null(submodule->declaration, 0);
  if (!values.any() || !port_list) return true;
  for (tree_node* declaration : terminal_declarations(port_list)) {
    if (!is_opcode(declaration, INPUT) && !is_opcode(declaration, OUTPUT) && !is_opcode(declaration, INOUT))
      continue;
    for (tree_node* cell = operand_or_null(declaration, 0); is_opcode(cell, OP_LIST); cell = operand_or_null(cell, 0)) {
      tree_node* term = operand_or_null(cell, 1);
      symbol_entry* terminal = as_symbol(operand_or_null(term, 0));
      if (!is_opcode(term, TERM) || !terminal) continue;
      int32_t width = term_definition_width(term);
      if (width == terminal->width) continue;
      if (body_read(submodule)) {
        report_error(format_text("AA160:Parameters of instance %s make terminal %s %d bits wide; module %s is written "
                                 "%d bits wide, as declared",
                                 instance->name, terminal->name, width, submodule->name, terminal->width),
                     near_name{instance->name});
        return false;
      }
      terminal_bits bits;
      std::string near = std::exchange(near_text, instance->name);
      bool sized = range_bits(operand(term, 1), cur_line, bits.width, bits.lsb);
      near_text = near;
      if (!sized) return false;
      resized[terminal] = bits;
      if (!submodule->auxiliary)
        submodule->auxiliary = make_node(OP_PAIR, {instance, terminal, make_int_node(bits.width)});
    }
  }
  return true;
}

int lower_submodule(op_node* stmt, tree_node* guard) {
  if (stmt->count < 2 || !is_symbol(stmt->operands[0])) internal_error(stmt, "malformed submodule declaration");
  symbol_entry* submodule = as_symbol_entry(stmt->operands[0]);
  near_text = submodule->name;
  symbol_entry* own_list = is_symbol(submodule->value) ? as_symbol_entry(submodule->value) : nullptr;
  bool widths_stand = true;
  for (tree_node* cell = stmt->operands[1]; cell; cell = operand(cell, 0)) {
    if (!is_op_kind(cell) || as_op(cell)->count < 2 || !is_symbol(operand(cell, 1)))
      internal_error(cell, "malformed instance list");
    symbol_entry* instance = as_symbol_entry(operand(cell, 1));
    resized_terminals resized;
    if (!resize_terminals(instance, submodule, own_list, resized)) widths_stand = false;
    for (symbol_entry* terminal = own_list; terminal; terminal = terminal->next) {
      if (terminal->sym_class == SYM_PARAM_INT || terminal->sym_class == SYM_PARAM_STR) continue;
      symbol_entry* net = add_symbol(format_text("_%s_%s", instance->name, terminal->name).c_str());
      net->sym_class = net_class(terminal);
      if (terminal->sym_class == SYM_FUNC_OUT && terminal->auxiliary)
        net->auxiliary = elaborate_expr(make_node(REFTERM, {instance, terminal->auxiliary, nullptr}), guard, nullptr);
      symbol_entry* declared = find_symbol_in_list(own_list, terminal->name);
      if (!declared) {
        report_error(format_text("AA011:(%s).(%s) is not declared", instance->name, terminal->name));
        return 1;
      }
      net->flags = net_flags(declared, submodule);
      auto bits = resized.find(declared);
      net->width = bits == resized.end() ? declared->width : bits->second.width;
      net->lsb = bits == resized.end() ? declared->lsb : bits->second.lsb;
    }
  }
  return widths_stand ? 0 : 1;
}

// _display, _write, _monitor, _finish, _stop, _readmemh, _readmemb.
int lower_directive(op_node* stmt, tree_node* guard) {
  symbol_entry* holder = temp_symbol(SYM_SIM_NET);
  lower_stmt(make_node(OP_ASSIGN, {holder, stmt}), guard);
  return error_flag;
}

}  // namespace

int lower_instance_or_directive(op_node* stmt, tree_node* guard) {
  if (stmt->opcode == SUBMODULE) return lower_submodule(stmt, guard);
  return lower_directive(stmt, guard);
}

bool body_fits_earlier_instances(const symbol_entry* module) {
  tree_node* record = module->auxiliary;
  if (!is_opcode(record, OP_PAIR)) return true;
  const symbol_entry* instance = as_symbol(operand_or_null(record, 0));
  const symbol_entry* terminal = as_symbol(operand_or_null(record, 1));
  if (!instance || !terminal) internal_error(record, "malformed record of a resizing instance");
  report_error(format_text("AA163:Parameters of instance %s at %s:%d made terminal %s %d bits wide before the body "
                           "of module %s; the module is written %d bits wide, as declared",
                           instance->name, source_file(instance), instance->line, terminal->name,
                           eval_int(operand(record, 2)), module->name, terminal->width),
               near_name{module->name});
  return false;
}
