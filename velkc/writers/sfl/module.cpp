// The SFL writer: declare blocks, the module with its terminals and internal
// facilities, and one par block with the drivers of every signal.
#include "writers/sfl/module.h"

#include <string>
#include <vector>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/instances.h"
#include "core/module_view.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "writers/common/emit.h"
#include "writers/sfl/expr.h"

namespace {

tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

// "<W>" of a name wider than one bit.
std::string width_text(const symbol_entry* s) { return s->width > 1 ? format_text("<%d>", s->width) : std::string(); }

bool is_sub_clock_or_reset(const symbol_entry* s) { return (s->flags & (FLAG_SUB_CLOCK | FLAG_SUB_RESET)) != 0; }

// The symbol's line and file current, and its name the near text, while
// one of its lines is written.
class symbol_position {
 public:
  explicit symbol_position(symbol_entry* s) {
    near_text = s->name;
    push_linestack(s);
  }
  ~symbol_position() { pop_linestack(); }
  symbol_position(const symbol_position&) = delete;
  symbol_position& operator=(const symbol_position&) = delete;
};

void write_ports(writer_context& w, tree_node* port_list) {
  for (tree_node* statement : terminal_declarations(port_list)) {
    int opcode = as_op(statement)->opcode;
    for (symbol_entry* t : declared_terminals(statement)) {
      switch (opcode) {
        case INPUT:
          emit(w, "input %s%s;\n", sfl_name(t).c_str(), width_text(t).c_str());
          break;
        case OUTPUT:
          emit(w, "output %s%s;\n", sfl_name(t).c_str(), width_text(t).c_str());
          break;
        case INOUT:
          emit(w, "bidirect %s%s;\n", sfl_name(t).c_str(), width_text(t).c_str());
          break;
        case FUNC_IN:
          emit(w, "instrin %s;\n", sfl_name(t).c_str());
          break;
        default:
          emit(w, "instrout %s;\n", sfl_name(t).c_str());
          break;
      }
    }
  }
}

// Every control input with an empty argument list: a caller hands the
// argument values over through the data terminals.
void write_instr_args(writer_context& w, tree_node* port_list) {
  for (tree_node* statement : terminal_declarations(port_list))
    if (is_opcode(statement, FUNC_IN))
      for (symbol_entry* t : declared_terminals(statement)) emit(w, "instr_arg %s();\n", sfl_name(t).c_str());
}

// Whether the module needs arithmetic or ordering comparisons, which a
// module may not hold and a circuit may.
bool needs_circuit(tree_node* module_node) {
  bool found = false;
  walk_operators(module_node, [&found](tree_node* n) {
    switch (as_op(n)->opcode) {
      case OP_MUL:
      case OP_ADD:
      case OP_SUB:
      case LE:
      case LT:
      case GE:
      case GT:
        found = true;
        return false;
      default:
        return !found;
    }
  });
  return found;
}

// The reset value of a register as binary digits of its width, or empty
// when it has no such form.
std::string reset_digits(const symbol_entry* reg) {
  tree_node* value = reg->value;
  if (!value) return std::string();
  if (value->kind == NODE_BITS) return as_bits(value)->text;
  if (value->kind == NODE_LOCAL_SYMBOL && as_symbol_entry(value)->sym_class == SYM_CONSTANT) {
    const symbol_entry* state = as_symbol_entry(value);
    return sfl_binary(state->definition ? eval_int(state->definition) : 0, reg->width);
  }
  if (is_const(value)) return sfl_binary(eval_int(value), reg->width);
  return std::string();
}

void write_preset_register(writer_context& w, symbol_entry* reg) {
  std::string digits = reset_digits(reg);
  std::string name = sfl_name(reg) + width_text(reg);
  if (digits.empty()) {
    report_sfl_unsupported(reg, false);
    return;
  }
  if (digits.find_first_not_of('0') == std::string::npos)
    emit(w, "reg_wr %s;\n", name.c_str());
  else if (digits.find_first_not_of('1') == std::string::npos)
    emit(w, "reg_ws %s;\n", name.c_str());
  else
    emit(w, "reg %s = 0b%s;\n", name.c_str(), digits.c_str());
}

// SFL registers and memories take the module's clock edge and reset: an
// attribute that says otherwise is lost in the text.
void warn_of_attributes(symbol_entry* s) {
  bool own_clock = opts().clock_name != clock_name_of(s);
  bool own_reset = s->sym_class == SYM_REG_INIT && opts().reset_name != reset_name_of(s);
  if (own_clock || own_reset || (s->flags & (FLAG_REV_CLK | FLAG_LATCH))) report_sfl_unsupported(s, true);
}

// A simulation directive (_display, _finish ...) has no SFL form: the text
// goes without it. (Its holder's one term carries it; hooks carry others.)
void warn_of_directive(writer_context& w, symbol_entry* holder) {
  term_list terms = w.module->signal(holder).terms;
  tree_node* directive = terms.empty() ? nullptr : arg(terms.front(), 1);
  // The directives stand together in the token list, _display to _readmemb.
  if (is_op_kind(directive) && as_op(directive)->opcode >= DISPLAY && as_op(directive)->opcode <= READMEMB)
    report_sfl_unsupported(directive, true);
}

// SFL has no parameters: the declare block of an instance's module holds
// its own widths, which the parameters of the instance may have changed
// (in a module whose text velkc does not write).
bool resizes_a_terminal(const symbol_entry* instance) {
  for (const symbol_entry* t = is_symbol(instance->value) ? as_symbol_entry(instance->value) : nullptr; t; t = t->next)
    if (t->sym_class != SYM_PARAM_INT && t->sym_class != SYM_PARAM_STR && resized_by_instance(instance, t)) return true;
  return false;
}

void write_internals(writer_context& w) {
  for (symbol_entry* s : w.module->symbols) {
    symbol_position at(s);
    if (is_register_class(s->sym_class) || s->sym_class == SYM_MEM) warn_of_attributes(s);
    switch (s->sym_class) {
      case SYM_FUNC_SELF:
        emit(w, "instrself %s;\n", sfl_name(s).c_str());
        break;
      case SYM_SUBMODULE: {
        symbol_entry* type = is_opcode(s->declaration, OP_PAIR) ? as_symbol(arg(s->declaration, 3)) : nullptr;
        if (!type || resizes_a_terminal(s)) {
          near_text = s->name;
          report_sfl_unsupported(s, false);
          break;
        }
        emit(w, "%s %s;\n", sfl_name(type).c_str(), sfl_name(s).c_str());
        break;
      }
      case SYM_REG:
        emit(w, "reg %s%s;\n", sfl_name(s).c_str(), width_text(s).c_str());
        break;
      case SYM_REG_INIT:
        write_preset_register(w, s);
        break;
      case SYM_REG_TIME:
      case SYM_REG_OTHER:
        report_sfl_unsupported(s, true);
        break;
      case SYM_MEM:
        emit(w, "mem %s[%d]%s;\n", sfl_name(s).c_str(), s->depth, width_text(s).c_str());
        break;
      case SYM_WIRE:
        if (!is_sub_clock_or_reset(s)) emit(w, "sel %s%s;\n", sfl_name(s).c_str(), width_text(s).c_str());
        break;
      case SYM_TRISTATE:
        report_sfl_unsupported(s, true);
        emit(w, "bus %s%s;\n", sfl_name(s).c_str(), width_text(s).c_str());
        break;
      default:
        break;
    }
  }
}

// The terms of one signal, newest first, each as a statement that
// `statement` writes, inside an any block with its guard when the newest
// term is guarded.
template <typename F>
void write_terms(writer_context& w, const symbol_entry* s, F statement) {
  term_list terms = w.module->signal(s).terms;
  if (terms.empty()) return;
  bool any = !same_expr(arg(terms.front(), 0), const_one);
  if (any) emit_text(w, "\t\tany {\n");
  for (tree_node* term : terms) {
    emit_text(w, "\t\t");
    if (any) {
      print_sfl_expr(w, arg(term, 0));
      emit_text(w, ": ");
    }
    statement(term);
    emit_text(w, ";\n");
  }
  if (any) emit_text(w, "\t\t}\n");
}

// The drivers of a net, register or control terminal: the name, then `text`
// ("=", ":=" or "()", a control terminal, whose term carries no value to
// write) and the value.
void write_drivers(writer_context& w, symbol_entry* s, const char* text, bool omit_value) {
  std::string name = sfl_name(s);
  write_terms(w, s, [&](tree_node* term) {
    emit(w, "%s %s ", name.c_str(), text);
    if (!omit_value) print_sfl_expr(w, arg(term, 1));
  });
}

// The writes of a memory: terms (guard, address, data).
void write_memory_writes(writer_context& w, symbol_entry* memory) {
  std::string name = sfl_name(memory);
  write_terms(w, memory, [&](tree_node* term) {
    emit(w, "%s[", name.c_str());
    print_sfl_expr(w, arg(term, 1));
    emit_text(w, "] := ");
    print_sfl_expr(w, arg(term, 2));
  });
}

// The SFL name of an instance's net of one terminal ("_<instance>_<terminal>").
std::string instance_net_name(const symbol_entry* instance, const symbol_entry* terminal) {
  std::string generated = format_text("_%s_%s", instance->name, terminal->name);
  const symbol_entry* net = find_symbol(generated.c_str());
  return net ? sfl_name(net) : "velk" + generated;
}

// The nets of an instance, named "velk_<instance>_<terminal>", tied to its
// terminals.
void write_submodule_terms(writer_context& w, symbol_entry* instance) {
  const char* u = instance->name;
  symbol_entry* list = is_symbol(instance->value) ? as_symbol_entry(instance->value) : nullptr;
  for (symbol_entry* t = list; t; t = t->next) {
    symbol_position at(t);
    const char* n = t->name;
    switch (t->sym_class) {
      case SYM_FUNC_IN:
        emit(w, "\t\tif(%s) %s.%s();\n", instance_net_name(instance, t).c_str(), u, n);
        break;
      case SYM_FUNC_OUT:
      case SYM_OUTPUT:
        if (!is_sub_clock_or_reset(t)) emit(w, "\t\t%s = %s.%s;\n", instance_net_name(instance, t).c_str(), u, n);
        break;
      case SYM_INPUT:
        if (opts().clock_name != n && opts().reset_name != n)
          emit(w, "\t\t%s.%s = %s;\n", u, n, instance_net_name(instance, t).c_str());
        break;
      case SYM_FUNC_SELF:
      case SYM_SUBMODULE:
      case SYM_INOUT:
      case SYM_REG:
      case SYM_REG_INIT:
      case SYM_REG_TIME:
      case SYM_REG_OTHER:
      case SYM_MEM:
      case SYM_WIRE:
      case SYM_TRISTATE:
        report_sfl_unsupported(t, true);
        break;
      default:
        break;
    }
  }
}

void write_behaviour(writer_context& w) {
  for (symbol_entry* s : w.module->symbols) {
    symbol_position at(s);
    switch (s->sym_class) {
      case SYM_FUNC_SELF:
      case SYM_FUNC_OUT:
        write_drivers(w, s, "()", true);
        break;
      case SYM_SUBMODULE:
        write_submodule_terms(w, s);
        break;
      case SYM_OUTPUT:
      case SYM_INOUT:
      case SYM_WIRE:
      case SYM_TRISTATE:
        if (!is_sub_clock_or_reset(s)) write_drivers(w, s, "=", false);
        break;
      case SYM_REG:
      case SYM_REG_INIT:
        write_drivers(w, s, ":=", false);
        break;
      case SYM_MEM:
        write_memory_writes(w, s);
        break;
      case SYM_SIM_NET:
        warn_of_directive(w, s);
        break;
      case SYM_REG_TIME:
      case SYM_REG_OTHER:
        report_sfl_unsupported(s, true);
        break;
      default:
        break;
    }
  }
}

}  // namespace

void write_sfl_declare(writer_context& w, tree_node* declare_node) {
  if (!is_opcode(declare_node, DECLARE)) return;
  symbol_entry* module = as_symbol(arg(declare_node, 0));
  if (!module) return;
  tree_node* ports = arg(declare_node, 1);
  emit(w, "\ndeclare %s {\n", sfl_name(module).c_str());
  write_ports(w, ports);
  write_instr_args(w, ports);
  emit_text(w, "}\n");
}

void write_sfl_module(writer_context& w) {
  // Every error from here on ends the run: no text SFL cannot read passes.
  ++fatal_flag;
  tree_node* node = w.module->node;
  if (!is_opcode(node, MODULE) && !is_opcode(node, CIRCUIT)) return;
  symbol_entry* module = w.module->module;
  emit(w, "\n%s %s {\n", needs_circuit(node) ? "circuit" : "module", sfl_name(module).c_str());
  write_ports(w, w.module->ports);
  write_internals(w);
  emit_text(w, "\tpar {\n");
  write_behaviour(w);
  emit_text(w, "\t}\n}\n");
}
