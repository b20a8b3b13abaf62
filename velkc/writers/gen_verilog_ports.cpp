// Verilog ports, instances and parameter overrides.
#include "gen_verilog_ports.h"

#include <functional>

#include "../core/consteval.h"
#include "../core/diagnostics.h"
#include "../core/settings.h"
#include "../core/symbols.h"
#include "../core/tokens.h"
#include "../core/tree.h"
#include "gen_verilog_expr.h"
#include "writer_common.h"

// This counts header names of the current module. A non-zero value puts a comma before the next
// name. The module writer resets it and sets it to 2 after the reset and clock.
int verilog_port_count = 0;

namespace {

bool is_terminal_decl(const tree_node* n) {
  // FUNC_IN and FUNC_OUT are the control terminals. The other three are data terminals.
  return is_opcode(n, INPUT) || is_opcode(n, OUTPUT) || is_opcode(n, INOUT) || is_opcode(n, FUNC_IN) ||
         is_opcode(n, FUNC_OUT);
}

tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

// The terminal symbols of one declaration statement, in chain order: the
// symbol of each term_definition (data terminals) or the chain's symbols
// themselves (control terminals).
std::vector<symbol_entry*> declared_terminals(tree_node* decl) {
  std::vector<symbol_entry*> terminals;
  bool control = is_opcode(decl, FUNC_IN) || is_opcode(decl, FUNC_OUT);
  for (tree_node* cell = arg(decl, 0); cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
    tree_node* element = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
    // A data terminal may be wrapped in a TERM node whose operand 0 is the symbol. Elements that
    // are not symbols are skipped.
    if (!control && is_opcode(element, TERM)) element = arg(element, 0);
    if (symbol_entry* t = as_symbol(element)) terminals.push_back(t);
  }
  return terminals;
}

// Visits the operator nodes of a tree in order, operands left to right;
// `visit` returns whether to go into the node's operands. Iterative: facility
// lists are long chains.
void walk_operators(tree_node* tree, const std::function<bool(tree_node*)>& visit) {
  // The explicit stack replaces recursion. Null and non-operator nodes are skipped, and a false
  // visit leaves that node's operands unvisited.
  std::vector<tree_node*> work{tree};
  while (!work.empty()) {
    tree_node* n = work.back();
    work.pop_back();
    if (!n || n->kind != NODE_OP) continue;
    if (!visit(n)) continue;
    const op_node* op = as_op(n);
    // Operands are pushed in reverse so that operand 0 is popped first, which gives a
    // left-to-right preorder.
    for (int i = op->count - 1; i >= 0; --i) work.push_back(op->operands[i]);
  }
}

void print_port_declarations(tree_node* decl) {
  int opcode = as_op(decl)->opcode;
  for (symbol_entry* t : declared_terminals(decl)) {
    print_verilog_xref(t);
    std::string name = verilog_name(t->name);
    // Data terminals get a direction line and a wire line, each with the terminal's range. Control
    // terminals get the same pair without a range.
    switch (opcode) {
      case INPUT:
      case OUTPUT:
      case INOUT:
        emit_text(opcode == INPUT ? "  input " : opcode == OUTPUT ? "  output " : "inout ");
        print_verilog_range(t);
        emit("%s;\n", name.c_str());
        emit_text(opcode == INOUT ? "wire " : "  wire ");
        print_verilog_range(t);
        emit("%s;\n", name.c_str());
        break;
      default:
        emit(opcode == FUNC_IN ? "  input %s;\n" : "  output %s;\n", name.c_str());
        emit("  wire %s;\n", name.c_str());
        break;
    }
  }
}

// Binds the submodule's implicit clock or reset; false when the instance
// cannot be finished (VB008 reported).
bool bind_clock_or_reset(symbol_entry* instance, const std::string& port, const char* what,
                         const char* direct_open, bool& first) {
  // The net is named "_<instance>_<port>". Example: instance u1 with clock clk looks up "_u1_clk".
  name_buffer = format_text("_%s_%s", instance->name, port.c_str());
  symbol_entry* net = find_symbol(name_buffer.c_str());
  // The net's definition holds a term in operand 1, whose guard is operand 0 and driving
  // expression operand 1.
  tree_node* term = net && net->definition ? arg(net->definition, 1) : nullptr;
  tree_node* guard = term && is_op_kind(term) ? arg(term, 0) : nullptr;
  // Without a net there is nothing to bind, whichever way the clock is wired.
  if (!net || (subclock_direct && !guard)) {
    name_buffer = format_text("%s %s", what, port.c_str());
    report_errorf("VB008:%s is used unexpectedly", name_buffer.c_str());
    // The missing net is fatal for the run, besides the VB008 error.
    fatal_flag = 1;
    return false;
  }
  if (!first) emit_text(", ");
  first = false;
  // The port is bound to the net by name, except under subclock_direct with a guard equal to
  // const_one. In that case the port is bound directly to the driving expression, opened with
  // direct_open.
  if (!subclock_direct || !same_expr(guard, const_one)) {
    emit(".%s(%s)", port.c_str(), verilog_name(net->name).c_str());
  } else {
    emit(direct_open, port.c_str());
    print_verilog_expr(arg(term, 1), const_one);
    emit_text(")");
  }
  return true;
}

// One SUBMODULE node: every instance of its list.
void write_instances(tree_node* node) {
  symbol_entry* type = as_symbol(arg(node, 0));
  if (!type) return;
  if (!name_prefix.empty()) check_verilog_plain_name(type->name, type);
  for (tree_node* cell = arg(node, 1); cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
    symbol_entry* instance = as_symbol(is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell);
    if (!instance) continue;
    if (!name_prefix.empty()) check_verilog_plain_name(instance->name, instance);
    print_verilog_xref(instance);
    emit("%s %s (", type->name, instance->name);
    bool first = true;
    if (!(type->flags & FLAG_INTERFACE)) {
      // A failed bind stops this SUBMODULE node. Its remaining instances are not written.
      if (!bind_clock_or_reset(instance, clock_name, "Clock Name", ".%s(", first)) return;
      if (!bind_clock_or_reset(instance, reset_name, "Reset Name", ".%s( ", first)) return;
    }
    // The declaration statements from the last to the first; a separator
    // stands only between two bindings.
    tree_node* decl_list = type->declaration && is_op_kind(type->declaration) ? arg(type->declaration, 0) : nullptr;
    while (decl_list) {
      tree_node* decl = decl_list;
      if (is_opcode(decl_list, OP_SEQ)) {
        decl = arg(decl_list, 1);
        decl_list = arg(decl_list, 0);
      } else {
        decl_list = nullptr;
      }
      if (!is_terminal_decl(decl)) continue;
      for (symbol_entry* t : declared_terminals(decl)) {
        if (!first) emit_text(", ");
        first = false;
        // Each port is bound to the net "_<instance>_<terminal>". Example: instance u1, terminal a
        // gives ".a(_u1_a)".
        emit(".%s(_%s_%s)", verilog_name(t->name).c_str(), instance->name, t->name);
      }
    }
    emit_text(");\n");
    // defparam lines follow the instance only when it carries parameter overrides in its
    // definition.
    if (instance->definition) write_verilog_defparams(instance);
  }
}

}  // namespace

void print_verilog_xref(symbol_entry* symbol) {
  if (opt_xref) print_xref_comment("//", symbol);
}

void print_verilog_xref_node(tree_node* node) {
  if (opt_xref) print_xref_comment("//", node);
}

void print_verilog_range(symbol_entry* t) {
  // Example: width 1 with lsb 0 and no vector flag prints nothing, and width 4 with lsb 2 prints
  // "[5:2] ".
  if (t->lsb != 0 || t->width != 1 || (t->flags & FLAG_VECTOR))
    emit("[%lld:%d] ", static_cast<long long>(t->lsb) + t->width - 1, t->lsb);
}

void print_verilog_port_list(tree_node* tree, tree_node* guard) {
  if (!tree) return;
  check_node(tree);
  check_node(guard);
  walk_operators(tree, [](tree_node* n) {
    if (!is_terminal_decl(n)) return true;
    for (symbol_entry* t : declared_terminals(n)) {
      // Example: after the implicit reset and clock the count is 2, so terminal a prints as ", a
      // ".
      emit("%s %s ", verilog_port_count != 0 ? "," : "", verilog_name(t->name).c_str());
      ++verilog_port_count;
    }
    // The walk does not go into a declaration, so terminals nested inside it are not listed twice.
    return false;
  });
}

void collect_verilog_ports(tree_node* tree, std::vector<symbol_entry*>& ports) {
  walk_operators(tree, [&ports](tree_node* n) {
    if (!is_terminal_decl(n)) return true;
    for (symbol_entry* t : declared_terminals(n)) ports.push_back(t);
    return false;
  });
}

std::vector<tree_node*> verilog_terminal_declarations(tree_node* tree) {
  std::vector<tree_node*> declarations;
  walk_operators(tree, [&declarations](tree_node* n) {
    if (!is_terminal_decl(n)) return true;
    declarations.push_back(n);
    return false;
  });
  return declarations;
}

std::vector<symbol_entry*> verilog_declared_terminals(tree_node* declaration) {
  return declared_terminals(declaration);
}

void write_verilog_ports_or_instances(tree_node* tree, tree_node* guard, int mode) {
  if (!tree) return;
  check_node(tree);
  check_node(guard);
  walk_operators(tree, [mode](tree_node* n) {
    // The mode picks which found nodes are written. Declarations and SUBMODULE nodes are never
    // descended, whichever the mode.
    bool ports = mode == VERILOG_PORTS || mode == VERILOG_PORTS_AND_INSTANCES;
    bool instances = mode == VERILOG_INSTANCES || mode == VERILOG_PORTS_AND_INSTANCES;
    if (is_terminal_decl(n)) {
      if (ports) {
        push_linestack(n);
        print_port_declarations(n);
        pop_linestack();
      }
      return false;
    }
    if (is_opcode(n, SUBMODULE)) {
      if (instances) {
        push_linestack(n);
        write_instances(n);
        pop_linestack();
      }
      return false;
    }
    return true;
  });
}

void write_verilog_defparams(symbol_entry* instance) {
  // Each element of the definition chain is a PARAM_INT or PARAM_STR override. Other kinds are
  // passed over, and a malformed element reports an error and ends the list.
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
      if (!name_prefix.empty()) check_verilog_plain_name(param->name, param);
      // An integer override is written with its evaluated value. A string override uses the
      // Verilog string text.
      emit("defparam %s.%s = %d;\n", instance->name, param->name, eval_int(value));
    } else if (is_opcode(element, PARAM_STR)) {
      symbol_entry* param = as_symbol(arg(element, 0));
      tree_node* value = arg(element, 1);
      if (!param || !value || value->kind != NODE_STRING) {
        report_error("VF033:parametor crash");
        return;
      }
      if (!name_prefix.empty()) check_verilog_plain_name(param->name, param);
      emit("defparam %s.%s = %s;\n", instance->name, param->name,
           verilog_string_text(as_string(value)->text).c_str());
    }
  }
}
