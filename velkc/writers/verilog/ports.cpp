// Verilog ports, instances and parameter overrides.
#include "writers/verilog/ports.h"

#include <string>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "writers/verilog/expr.h"
#include "core/module_view.h"
#include "writers/common/emit.h"
#include "writers/common/header.h"
#include "writers/verilog/text.h"

namespace {

tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

// For each terminal of one declaration statement, prints a direction line and then a wire line.
// INPUT, OUTPUT and INOUT take their range from print_verilog_range; any other opcode prints an
// unranged input for FUNC_IN, and an unranged output otherwise.
void print_port_declarations(writer_context& w, tree_node* decl) {
  int opcode = as_op(decl)->opcode;
  for (symbol_entry* t : declared_terminals(decl)) {
    print_verilog_xref(w, t);
    std::string name = verilog_name(t->name);
    switch (opcode) {
      case INPUT:
      case OUTPUT:
      case INOUT:
        emit_text(w, opcode == INPUT ? "  input " : opcode == OUTPUT ? "  output " : "inout ");
        print_verilog_range(w, t);
        emit(w, "%s;\n", name.c_str());
        emit_text(w, opcode == INOUT ? "wire " : "  wire ");
        print_verilog_range(w, t);
        emit(w, "%s;\n", name.c_str());
        break;
      default:
        emit(w, opcode == FUNC_IN ? "  input %s;\n" : "  output %s;\n", name.c_str());
        emit(w, "  wire %s;\n", name.c_str());
        break;
    }
  }
}

// Binds the submodule's implicit clock or reset; false when the instance
// cannot be finished (VB008 reported).
bool bind_clock_or_reset(writer_context& w, symbol_entry* instance, const std::string& port, const char* what,
                         const char* direct_open, bool& first) {
  // The submodule's port is fed by the parent net "_<instance>_<port>". For example, instance u1
  // and port clk look up "_u1_clk". Operand 1 of that net's definition is the term, and the term's
  // operand 0 is its guard.
  std::string net_name = format_text("_%s_%s", instance->name, port.c_str());
  symbol_entry* net = find_symbol(net_name.c_str());
  tree_node* term = net && net->definition ? arg(net->definition, 1) : nullptr;
  tree_node* guard = term && is_op_kind(term) ? arg(term, 0) : nullptr;
  // Without a net there is nothing to bind, whichever way the clock is wired.
  if (!net || (opts().subclock_direct && !guard)) {
    report_errorf("VB008:%s %s is used unexpectedly", what, port.c_str());
    fatal_flag = 1;
    return false;
  }
  // `first` is shared with the terminal bindings in write_instances, so a comma goes only between
  // two bindings.
  if (!first) emit_text(w, ", ");
  first = false;
  // Only under subclock_direct, with a guard equal to const_one, is the port bound to the term's
  // expression itself, opened by `direct_open`. Every other case binds the port to the net's name.
  if (!opts().subclock_direct || !same_expr(guard, const_one)) {
    emit(w, ".%s(%s)", port.c_str(), verilog_name(net->name).c_str());
  } else {
    emit(w, direct_open, port.c_str());
    print_verilog_expr(w, arg(term, 1), const_one);
    emit_text(w, ")");
  }
  return true;
}

// One SUBMODULE node: every instance of its list.
void write_instances(writer_context& w, tree_node* node) {
  symbol_entry* type = as_symbol(arg(node, 0));
  if (!type) return;
  if (!opts().name_prefix.empty()) check_verilog_plain_name(type->name, type);
  // A list chain keeps the rest of the list in operand 0 and one element in operand 1. A cell that
  // is not OP_LIST is itself the final element.
  for (tree_node* cell = arg(node, 1); cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
    symbol_entry* instance = as_symbol(is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell);
    if (!instance) continue;
    if (!opts().name_prefix.empty()) check_verilog_plain_name(instance->name, instance);
    print_verilog_xref(w, instance);
    emit(w, "%s %s (", type->name, instance->name);
    bool first = true;
    if (!(type->flags & FLAG_INTERFACE)) {
      // A failed binding returns from the whole SUBMODULE node, so the instances after this one in
      // the list are not written.
      if (!bind_clock_or_reset(w, instance, opts().clock_name, "Clock Name", ".%s(", first)) return;
      if (!bind_clock_or_reset(w, instance, opts().reset_name, "Reset Name", ".%s( ", first)) return;
    }
    // The declaration statements from the last to the first; a separator
    // stands only between two bindings.
    tree_node* decl_list = type->declaration && is_op_kind(type->declaration) ? arg(type->declaration, 0) : nullptr;
    // Each OP_SEQ keeps the earlier statements in operand 0 and one statement in operand 1. A node
    // that is not OP_SEQ is the first statement, and the walk ends after it.
    while (decl_list) {
      tree_node* decl = decl_list;
      if (is_opcode(decl_list, OP_SEQ)) {
        decl = arg(decl_list, 1);
        decl_list = arg(decl_list, 0);
      } else {
        decl_list = nullptr;
      }
      if (!is_terminal_declaration(decl)) continue;
      for (symbol_entry* t : declared_terminals(decl)) {
        if (!first) emit_text(w, ", ");
        first = false;
        // The port name is printed in its verilog_name form, while the net is built from the raw
        // names. For example, terminal d of u1 prints ".d(_u1_d)" when no prefix changes d.
        emit(w, ".%s(_%s_%s)", verilog_name(t->name).c_str(), instance->name, t->name);
      }
    }
    emit_text(w, ");\n");
    // instance->definition holds the instance's parameter overrides, printed as defparam lines
    // after the instance.
    if (instance->definition) write_verilog_defparams(w, instance);
  }
}

}  // namespace

void print_verilog_xref(writer_context& w, symbol_entry* symbol) {
  if (opts().opt_xref) print_xref_comment(w, "//", symbol);
}

void print_verilog_xref_node(writer_context& w, tree_node* node) {
  if (opts().opt_xref) print_xref_comment(w, "//", node);
}

void print_verilog_range(writer_context& w, symbol_entry* t) {
  // A range is printed for a low index other than 0, a width other than 1, or a declared vector.
  // For example, lsb 4 and width 8 give "[11:4] ".
  if (t->lsb != 0 || t->width != 1 || (t->flags & FLAG_VECTOR))
    emit(w, "[%lld:%d] ", static_cast<long long>(t->lsb) + t->width - 1, t->lsb);
}

// port_count persists across calls, so the first name of the whole list gets no comma.
// write_module_text starts it at 2 after the clock and reset. The guard is only checked.
void print_verilog_port_list(writer_context& w, tree_node* tree, tree_node* guard, int& port_count) {
  if (!tree) return;
  check_node(tree);
  check_node(guard);
  walk_operators(tree, [&](tree_node* n) {
    if (!is_terminal_declaration(n)) return true;
    for (symbol_entry* t : declared_terminals(n)) {
      emit(w, "%s %s ", port_count != 0 ? "," : "", verilog_name(t->name).c_str());
      ++port_count;
    }
    return false;
  });
}

void write_verilog_ports_or_instances(writer_context& w, tree_node* tree, tree_node* guard, int mode) {
  if (!tree) return;
  check_node(tree);
  check_node(guard);
  // Declarations and SUBMODULE nodes return false whatever the mode, printed or not. Every other
  // node returns true. The mode only picks which of the two kinds print, each with its node on the
  // line stack.
  walk_operators(tree, [&w, mode](tree_node* n) {
    bool ports = mode == VERILOG_PORTS || mode == VERILOG_PORTS_AND_INSTANCES;
    bool instances = mode == VERILOG_INSTANCES || mode == VERILOG_PORTS_AND_INSTANCES;
    if (is_terminal_declaration(n)) {
      if (ports) {
        push_linestack(n);
        print_port_declarations(w, n);
        pop_linestack();
      }
      return false;
    }
    if (is_opcode(n, SUBMODULE)) {
      if (instances) {
        push_linestack(n);
        write_instances(w, n);
        pop_linestack();
      }
      return false;
    }
    return true;
  });
}

void write_verilog_defparams(writer_context& w, symbol_entry* instance) {
  // The overrides use the same list shape as the instance lists. A missing element, parameter or
  // value reports an error and stops the remaining overrides. Elements of other opcodes are passed
  // over.
  for (tree_node* cell = instance->definition; cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
    tree_node* element = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
    if (!element) {
      report_error("VF032:parametor crash");
      return;
    }
    if (is_opcode(element, PARAM_INT)) {
      symbol_entry* param = as_symbol(arg(element, 0));
      tree_node* value = arg(element, 1);
      if (!param || !value) {
        report_error("VF034:parametor crash");
        return;
      }
      if (!opts().name_prefix.empty()) check_verilog_plain_name(param->name, param);
      // An integer override is printed from eval_int of its value. A string override is printed in
      // verilog_string_text form.
      emit(w, "defparam %s.%s = %d;\n", instance->name, param->name, eval_int(value));
    } else if (is_opcode(element, PARAM_STR)) {
      symbol_entry* param = as_symbol(arg(element, 0));
      tree_node* value = arg(element, 1);
      if (!param || !value || value->kind != NODE_STRING) {
        report_error("VF033:parametor crash");
        return;
      }
      if (!opts().name_prefix.empty()) check_verilog_plain_name(param->name, param);
      emit(w, "defparam %s.%s = %s;\n", instance->name, param->name,
           verilog_string_text(as_string(value)->text).c_str());
    }
  }
}
