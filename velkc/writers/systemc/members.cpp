// SystemC members, constructor and bindings.
#include "writers/systemc/members.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/lower.h"
#include "core/module_view.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "writers/systemc/context.h"
#include "writers/systemc/expr.h"
#include "writers/systemc/process.h"

namespace {

// Gives operand i of n; callers test the result for null to end list walks and to skip parts that
// are absent.
tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

// A symbol carrying any one of these four flags counts as a clock or reset.
constexpr uint32_t clock_reset_mask = FLAG_SUB_CLOCK | FLAG_SUB_RESET | FLAG_CLOCK | FLAG_RESET;

// The module an instance symbol is of, or null.
symbol_entry* instance_module(const symbol_entry* instance) {
  // Operand 3 of an instance's declaration names its module symbol; an instance with no
  // declaration yields null.
  return instance->declaration ? as_symbol(arg(instance->declaration, 3)) : nullptr;
}

void print_value_type(sc_writer& c, const symbol_entry* s) { emit_text(c.w, systemc_bits_type(s->width)); }

// Declares the signal as the sc_uint or sc_biguint of the symbol's width, whatever its value kind,
// so the bool and sc_lv forms are left to callers that choose them.
void write_signal(sc_writer& c, const symbol_entry* s, const std::string& name) {
  emit_text(c.w, "  sc_signal<");
  print_value_type(c, s);
  emit(c.w, " > %s;\n", name.c_str());
}

// The initialiser entries: every member that has a name of its own.
bool named_member(int c) { return (is_systemc_signal_class(c) && c != SYM_FUNC_IN) || c == SYM_SUBMODULE; }

// The first named member opens the list with " : " and each later one is preceded by a comma. A
// module with no named member prints only the newline.
void write_ctor_inits(sc_writer& c) {
  bool first = true;
  for (symbol_entry* s : c.w.module->symbols) {
    if (!named_member(s->sym_class)) continue;
    emit_text(c.w, first ? " : \n" : ",\n");
    first = false;
    // Instances keep their raw name, as their declaration in write_systemc_member does; other
    // members take the prefixed name. The name is also passed as the SystemC object name.
    std::string name = s->sym_class == SYM_SUBMODULE ? std::string(s->name) : systemc_name(s->name);
    emit(c.w, "  %s(\"%s\")", name.c_str(), name.c_str());
  }
  emit_text(c.w, "\n");
}

// The signal a submodule's clock or reset port is bound to: the instance's
// terminal net, or under direct binding the symbol that drives that net.
std::string clock_or_reset_signal(const symbol_entry* instance, const std::string& port) {
  // The terminal net is named from the instance and the port, e.g. instance u1 and port clk give
  // _u1_clk.
  std::string net_name = format_text("_%s_%s", instance->name, port.c_str());
  if (!opts().subclock_direct) return net_name;
  symbol_entry* net = find_symbol(net_name.c_str());
  // Operand 1 of the net's definition is the terminal, and the terminal's operand 1 is its driver.
  // A missing net, definition or terminal leaves the driver null, so the net name is used.
  tree_node* term = net && net->definition ? arg(net->definition, 1) : nullptr;
  symbol_entry* driver = as_symbol(arg(term, 1));
  // A net driven by anything but a symbol is bound as it is.
  return driver ? systemc_name(driver->name) : net_name;
}

// Parameter settings cannot reach the submodule's class: its widths and
// values are numbers in its text, as in the Verilog text. They are kept as
// comments.
void write_param_settings(sc_writer& c, const symbol_entry* instance) {
  // The definition is a chain of OP_LIST cells, each holding the rest of the chain at operand 0
  // and one element at operand 1. A cell that is not a list is the last element, and it ends the
  // walk.
  for (tree_node* cell = instance->definition; cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
    tree_node* element = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
    // A missing element sets fatal_flag and returns, so no later setting of this instance is
    // written.
    if (!element) {
      fatal_flag = 1;
      report_error("CF044:parametor crash");
      return;
    }
    bool integer = is_opcode(element, PARAM_INT);
    // Elements that are neither integer nor string parameters are passed over silently.
    if (!integer && !is_opcode(element, PARAM_STR)) continue;
    symbol_entry* param = as_symbol(arg(element, 0));
    tree_node* value = arg(element, 1);
    if (!param || !value || (!integer && value->kind != NODE_STRING)) {
      fatal_flag = 1;
      report_error(integer ? "CF046:parametor crash" : "CF045:parametor crash");
      return;
    }
    if (integer)
      emit(c.w, "    // %s.%s ( %d );\n", instance->name, param->name, eval_int(value));
    else
      emit(c.w, "    // %s.%s ( %s );\n", instance->name, param->name, systemc_string_text(as_string(value)->text).c_str());
  }
}

// Operand 0 of the submodule node is the module type and operand 1 its instance chain, walked like
// the parameter chain.
void write_instance_bindings(sc_writer& c, tree_node* submodule) {
  symbol_entry* type = as_symbol(arg(submodule, 0));
  if (!type) return;
  tree_node* ports = type->declaration ? arg(type->declaration, 0) : nullptr;
  // The declarations from the last to the first.
  std::vector<tree_node*> declarations = terminal_declarations(ports);
  std::reverse(declarations.begin(), declarations.end());
  for (tree_node* cell = arg(submodule, 1); cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
    symbol_entry* instance = as_symbol(is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell);
    if (!instance) continue;
    // Interface types get no implicit clock or reset; other types bind the reset first, then the
    // clock.
    if (!(type->flags & FLAG_INTERFACE)) {
      for (const std::string& port : {opts().reset_name, opts().clock_name})
        emit(c.w, "    %s.%s(%s);\n", instance->name, port.c_str(), clock_or_reset_signal(instance, port).c_str());
    }
    // Each terminal is bound to the net _<instance>_<terminal>. Only the port side takes the
    // prefix, since the net is a generated name.
    for (tree_node* decl : declarations)
      for (symbol_entry* t : declared_terminals(decl))
        emit(c.w, "    %s.%s(_%s_%s);\n", instance->name, systemc_name(t->name).c_str(), instance->name, t->name);
    if (instance->definition) write_param_settings(c, instance);
  }
}

// A control terminal that nothing drives reads 0.
void write_undriven_control(sc_writer& c, symbol_entry* s) {
  // The pushed entry ties the warning to the symbol's source line; the pop after the write
  // restores the previous entry.
  push_linestack(s);
  near_text = s->name;
  report_warningf("CW070:one pin net %s is forced to set 0", s->name);
  // A port is not bound while the constructor runs: it is given its first
  // value with initialize(), which a write would refuse.
  if (s->sym_class == SYM_FUNC_OUT)
    emit(c.w, "   %s.initialize(0);\n", systemc_name(s->name).c_str());
  else
    emit(c.w, "   %s = 0;\n", systemc_name(s->name).c_str());
  pop_linestack();
}

// Walks the INITVAL chain, with the value at operand 0 and the next cell at operand 1. Three cells
// write words 0, 1 and 2, each value sized to the memory width as bits.
void write_memory_init(sc_writer& c, symbol_entry* memory) {
  std::string name = systemc_name(memory->name);
  int index = 0;
  for (tree_node* cell = memory->value; is_opcode(cell, INITVAL); cell = arg(cell, 1), ++index) {
    emit(c.w, "\t%s[%d] = ", name.c_str(), index);
    print_systemc_value(c, arg(cell, 0), memory->width, sc_value_kind::bits, memory->width);
    emit_text(c.w, ";\n");
  }
}

}  // namespace

bool is_clock_or_reset(const symbol_entry* s) { return (s->flags & clock_reset_mask) != 0; }

bool is_resolved_net(const sc_writer& c, const symbol_entry* s) {
  // A net counts as resolved only when it carries the inout flag and the module view records at
  // least one terminal on its signal.
  return (s->flags & FLAG_INOUT_NET) && !c.w.module->signal(s).terms.empty();
}

void print_systemc_port_type(sc_writer& c, symbol_entry* s, bool bool_request) {
  if (!s) {
    report_error("AF025:non int type eval");
    return;
  }
  // A logic-vector kind, or a definition holding z, makes the type sc_lv even for one bit.
  // Otherwise one bit becomes bool when requested, in bool mode, or under -sc_bool.
  bool lv = systemc_value_kind(s) == sc_value_kind::logic_vector || expr_has_z(s->definition);
  if (lv)
    emit(c.w, "<sc_lv<%d> > ", s->width);
  else if (s->width == 1 && (bool_request || c.bool_mode || opts().opt_sc_bool))
    emit_text(c.w, "<bool> ");
  else
    emit(c.w, "<%s > ", systemc_bits_type(s->width).c_str());
}

void write_systemc_member(sc_writer& c, symbol_entry* s) {
  if (!s) return;
  int k = s->sym_class;
  bool declares = k == SYM_FUNC_IN || k == SYM_FUNC_OUT || k == SYM_INPUT || k == SYM_OUTPUT || k == SYM_INOUT ||
                  k == SYM_FUNC_SELF || k == SYM_WIRE || is_register_class(k) || k == SYM_MEM ||
                  k == SYM_TRISTATE || (k == SYM_SUBMODULE && instance_module(s));
  // SYM_REG_OTHER declares nothing even if is_register_class accepts it. An instance whose module
  // is unknown is dropped by the test above.
  if (!declares || k == SYM_REG_OTHER) return;
  print_systemc_xref(c, s);
  std::string name = systemc_name(s->name);
  // Function ports ignore their width and are always one bit.
  const char* one_bit = opts().opt_sc_bool ? "<bool >" : "<sc_uint<1> >";
  switch (k) {
    case SYM_FUNC_IN:
      emit(c.w, "sc_in%s %s;\n", one_bit, name.c_str());
      return;
    case SYM_FUNC_OUT:
      emit(c.w, "sc_out%s %s;\n", one_bit, name.c_str());
      return;
    case SYM_INPUT:
      emit_text(c.w, "sc_in ");
      // Clock and reset inputs are requested as bool.
      print_systemc_port_type(c, s, is_clock_or_reset(s));
      emit(c.w, " %s;\n", name.c_str());
      return;
    case SYM_OUTPUT:
    case SYM_INOUT:
      emit_text(c.w, k == SYM_OUTPUT ? "sc_out " : "sc_inout ");
      print_systemc_port_type(c, s, false);
      emit(c.w, "%s;\n", name.c_str());
      return;
    case SYM_FUNC_SELF:
    case SYM_WIRE:
      // A one-bit wire under -sc_bool, or a clock or reset wire, becomes a bool signal; other
      // wires take the bits type.
      if ((opts().opt_sc_bool && s->width == 1) || is_clock_or_reset(s))
        emit(c.w, "  sc_signal<bool > %s;\n", name.c_str());
      else
        write_signal(c, s, name);
      return;
    case SYM_MEM:
      emit_text(c.w, "  sc_signal<");
      print_value_type(c, s);
      // A memory is an array of depth signals, each of the memory's width.
      emit(c.w, " > %s [%d] ;\n", name.c_str(), s->depth);
      return;
    case SYM_TRISTATE:
      if (is_resolved_net(c, s))
        emit(c.w, "  sc_signal_rv<%d> %s;\n", s->width, name.c_str());
      else
        emit(c.w, "  sc_signal<sc_lv<%d> > %s;\n", s->width, name.c_str());
      return;
    case SYM_SUBMODULE:
      // Only reached when the instance's module is known, so the dereference has a target.
      emit(c.w, "%s  %s;\n", instance_module(s)->name, s->name);
      return;
    // The remaining declaring classes are the register classes.
    default:  // registers
      write_signal(c, s, name);
      return;
  }
}

void write_systemc_ctor(sc_writer& c) {
  const module_view& view = *c.w.module;
  emit(c.w, "    SC_CTOR( %s )\n", view.module->name);
  write_ctor_inits(c);
  emit_text(c.w, "     {\n");
  // The _time member starts at -1 only when the text uses time.
  if (time_used) emit_text(c.w, "     _time = -1;\n");
  for (tree_node* submodule : view.instances) {
    // The pushed entry makes diagnostics raised while binding point at this instance.
    push_linestack(submodule);
    write_instance_bindings(c, submodule);
    pop_linestack();
  }
  for (symbol_entry* s : view.symbols) {
    int k = s->sym_class;
    // A function output or self terminal with no definition is tied to 0.
    if (!s->definition && (k == SYM_FUNC_OUT || k == SYM_FUNC_SELF)) write_undriven_control(c, s);
    bool initialised_memory = k == SYM_MEM && s->value;
    // A process is registered only for a local symbol with a definition, a SYM_REG_INIT symbol, or
    // a memory with initial contents. The contents are written first, so they come before the
    // memory's registration.
    if (!((s->kind == NODE_LOCAL_SYMBOL && s->definition) || k == SYM_REG_INIT || initialised_memory)) continue;
    if (initialised_memory) write_memory_init(c, s);
    register_systemc_process(c, s);
  }
  emit_text(c.w, "};\n");
}
