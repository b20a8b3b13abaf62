// SystemC processes, sensitivity and checks.
#include "writers/systemc/process.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/module_view.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "core/widths.h"
#include "writers/common/clocking.h"
#include "writers/systemc/context.h"
#include "writers/systemc/expr.h"
#include "writers/systemc/members.h"

namespace {

tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }
tree_node* guard_of(tree_node* term) { return arg(term, 0); }
tree_node* value_of(tree_node* term) { return arg(term, 1); }

bool unconditional(tree_node* term) { return same_expr(guard_of(term), const_one) != 0; }

// Digits of a memory file: 4 bits each for _readmemh, 1 for _readmemb.
constexpr int hex_digit_bits = 4;
constexpr int binary_digit_bits = 1;

// Hook attributes, as the hook function receives them.
enum hook_attribute { hook_write = 0, hook_read = 1, hook_control = 2, hook_procedure = 3, hook_activation = 4,
                      hook_definition = 5 };

const char* module_name(const sc_writer& c) { return c.w.module->module->name; }

// The clock and reset a symbol follows, as the ports are named: a register's
// own clock or reset is a user terminal and takes the -p prefix.
std::string clock_of(const symbol_entry* s) { return systemc_name(clock_name_of(s)); }
std::string reset_of(const symbol_entry* s) { return systemc_name(reset_name_of(s)); }

bool is_net(int k) {
  return k == SYM_FUNC_SELF || k == SYM_FUNC_OUT || k == SYM_OUTPUT || k == SYM_INOUT || k == SYM_WIRE ||
         k == SYM_TRISTATE;
}
bool is_written_register(int k) { return k == SYM_REG || k == SYM_REG_INIT || k == SYM_REG_TIME; }

bool is_logic_vector(const symbol_entry* s) {
  return s->sym_class == SYM_INOUT || s->sym_class == SYM_TRISTATE ||
         (s->sym_class == SYM_OUTPUT && opts().opt_sc_output_lv);
}

bool has_check(const sc_writer& c, const symbol_entry* s) {
  if (c.w.module->is_interface) return false;
  if (!opts().opt_verbose && !(s->flags & FLAG_DECLARED)) return false;
  return c.w.module->signal(s).terms.size() >= 2;
}

// The statement of a simulation holder, or null.
tree_node* statement_of(const sc_writer& c, const symbol_entry* holder) {
  term_list terms = c.w.module->signal(holder).terms;
  if (terms.empty()) return nullptr;
  tree_node* d = value_of(terms.front());
  return d && d->kind == NODE_OP ? d : nullptr;
}

bool has_method(int opcode) {
  switch (opcode) {
    case DISPLAY: case WRITE: case MONITOR: case VFINISH: case VSTOP: case READMEMH: case READMEMB: case FOOKR:
    case FOOKW: case FOOKF: case FOOKP: case FOOKD: case FOOKPD:
      return true;
    default:
      return false;
  }
}

const char* edge(bool negative) { return negative ? ".neg()" : ".pos()"; }

void write_method_reg(sc_writer& c, const symbol_entry* s) {
  std::string name = systemc_name(s->name);
  emit(c.w, "    SC_METHOD( _sc_method_%s ) ;\n", name.c_str());
  emit(c.w, "    sensitive << %s%s", clock_of(s).c_str(), edge((opts().opt_neg_clk != 0) != on_reversed_clock_edge(s)));
  // Under -sync_res the reset is sampled at the clock edge only.
  if (s->sym_class == SYM_REG_INIT && !opts().opt_sync_res)
    emit(c.w, " << %s%s \n", reset_of(s).c_str(), edge(opts().opt_neg_res));
  emit_text(c.w, ";\n");
  // Processes run once at start-up; a memory write there would write a
  // word (word 0, with the nets' first values) before any clock edge.
  if (s->sym_class == SYM_MEM) emit_text(c.w, "    dont_initialize();\n");
}

// A process that follows what a tree reads. One that reads nothing runs
// once, at start-up.
void write_method_net(sc_writer& c, const symbol_entry* s, tree_node* read) {
  std::string name = systemc_name(s->name);
  if (is_net(s->sym_class) && has_check(c, s)) {
    emit(c.w, "    SC_METHOD( _sc_check_%s ) ;\n", name.c_str());
    emit(c.w, "    sensitive << %s%s;\n", clock_of(s).c_str(), edge(opts().opt_neg_clk));
  }
  emit(c.w, "    SC_METHOD( _sc_method_%s ) ;\n", name.c_str());
  systemc_sensitivity sensitivity = collect_systemc_sensitivity(read);
  if (!sensitivity.signals.empty()) {
    emit_text(c.w, "    sensitive ");
    for (const std::string& signal : sensitivity.signals) emit(c.w, "<< %s ", signal.c_str());
    emit_text(c.w, ";\n");
  }
  for (const symbol_entry* memory : sensitivity.memories)
    emit(c.w, "    for (int _i = 0; _i < %d; ++_i) sensitive << %s[_i];\n", memory->depth,
         systemc_name(memory->name).c_str());
}

void write_method_reset(sc_writer& c, const symbol_entry* s) {
  emit(c.w, "    SC_METHOD( _sc_method_%s ) ;\n", systemc_name(s->name).c_str());
  emit(c.w, "    sensitive << %s%s;\n", reset_of(s).c_str(), edge(!opts().opt_neg_res));
}

void register_simulation(sc_writer& c, symbol_entry* holder) {
  term_list terms = c.w.module->signal(holder).terms;
  tree_node* d = statement_of(c, holder);
  if (!d) return;
  switch (as_op(d)->opcode) {
    case DISPLAY:
    case WRITE:
    case VFINISH:
    case VSTOP:
    case FOOKR:
      return write_method_reg(c, holder);
    case MONITOR:
      if (as_op(d)->count > 0) write_method_net(c, holder, arg(d, 1));
      return;
    case READMEMH:
    case READMEMB:
      if (guard_of(terms.front()) == const_one)
        write_method_reset(c, holder);
      else
        write_method_reg(c, holder);
      return;
    case FOOKW:
    case FOOKF:
    case FOOKD:
    case FOOKPD:
      return write_method_net(c, holder, arg(d, 0));
    case FOOKP:
      return write_method_net(c, holder, arg(d, 1));
    default:
      return;
  }
}

// A C string literal's text for a message printed by printf: quotes and
// backslashes escaped, % doubled.
std::string message_text(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    if (ch == '%') out += '%';
    out += ch;
  }
  return out;
}

// The two lines that count a term's guard and report a second true one.
void write_check_lines(sc_writer& c, const symbol_entry* s, tree_node* term) {
  emit_text(c.w, "\tif( (");
  print_systemc_condition(c, guard_of(term));
  // A line of its own: two statements on one line after an if read as
  // one guarded block (and -Wall says so).
  emit_text(c.w, ")) net++;\n");
  std::string message = format_text("%s:%d:%s(%s:%s)", source_file(term), term->line,
                                    "CD008:Multiple source signal ", module_name(c), s->name);
  emit(c.w, "\tif(net>1) fprintf(stderr,\"%s\\n\");\n", message_text(message).c_str());
}

// The width the Verilog text evaluates a value at: the widest of the
// destination and the values of one statement (a net's OR of its guarded
// values, one value of a register).
int statement_width(sc_writer& c, const symbol_entry* s, term_list values) {
  int width = s->width;
  for (tree_node* term : values) width = std::max(width, systemc_expr_length(c, value_of(term)));
  return width;
}

// The if/else chain over a net's or register's terms, newest first. It ends
// at the first unconditional term: later terms can never be chosen, and an
// else after a plain assignment would not compile. Each value is evaluated
// at the width of its own statement, or of all the terms when they are one
// Verilog statement (`shared`). Returns whether it ended so.
bool write_term_chain(sc_writer& c, const symbol_entry* s, term_list terms,
                      const char* unconditional_lead, bool shared) {
  std::string name = systemc_name(s->name);
  sc_value_kind kind = systemc_value_kind(s);
  int all = statement_width(c, s, terms);
  for (size_t i = 0; i < terms.size(); ++i) {
    tree_node* term = terms[i];
    int width = shared ? all : statement_width(c, s, term_list(&term, 1));
    print_systemc_xref_node(c, term);
    if (unconditional(term)) {
      emit(c.w, "%s%s = ", unconditional_lead, name.c_str());
      print_systemc_value(c, value_of(term), s->width, kind, width);
      emit_text(c.w, ";");
      return true;
    }
    emit_text(c.w, "\tif (");
    print_systemc_condition(c, guard_of(term));
    emit(c.w, ")\n      %s = ", name.c_str());
    print_systemc_value(c, value_of(term), s->width, kind, width);
    emit_text(c.w, ";");
    if (i + 1 < terms.size()) emit_text(c.w, "\n\telse ");
  }
  return false;
}

// A term's value where the Verilog text writes it without its guard: the
// value, or for the one-bit value 1, the guard.
tree_node* unguarded_value(const symbol_entry* s, tree_node* term) {
  return s->width == 1 && same_expr(value_of(term), const_one) ? guard_of(term) : value_of(term);
}

// The Verilog text's OR of the values of the terms that hold (two may hold
// at once), gathered in a local of the destination's type and assigned
// where `any` holds (null: always). Without their guards where `unguarded`.
void write_ored_terms(sc_writer& c, const symbol_entry* s, term_list terms, tree_node* any,
                      bool unguarded) {
  std::string name = systemc_name(s->name);
  sc_value_kind kind = systemc_value_kind(s);
  bool lv = kind == sc_value_kind::logic_vector;
  std::string type = lv ? format_text("sc_lv<%d>", s->width) : systemc_bits_type(s->width);
  // The values are one Verilog statement.
  int width = statement_width(c, s, terms);
  if (any) {
    emit_text(c.w, "\tif (");
    print_systemc_condition(c, any);
    emit_text(c.w, ") {\n");
  } else {
    emit_text(c.w, "\t{\n");
  }
  emit(c.w, "\t  %s _velk_or = 0;\n", type.c_str());
  for (tree_node* term : terms) {
    print_systemc_xref_node(c, term);
    emit_text(c.w, "\t  ");
    if (!unguarded && !unconditional(term)) {
      emit_text(c.w, "if (");
      print_systemc_condition(c, guard_of(term));
      emit_text(c.w, ") ");
    }
    emit_text(c.w, "_velk_or |= ");
    if (lv) emit(c.w, "(%s)(", type.c_str());
    print_systemc_value(c, unguarded ? unguarded_value(s, term) : value_of(term), s->width, kind, width);
    emit_text(c.w, lv ? ");\n" : ";\n");
  }
  emit(c.w, "\t  %s = _velk_or;\n\t}", name.c_str());
}

// The -und value: x and z where the signal is a logic vector, else a number
// (x and z read as 0, as in every number of the text).
void print_undriven_value(sc_writer& c, const symbol_entry* s) {
  sc_value_kind kind = systemc_value_kind(s);
  char digit = undriven_digit();
  if (kind == sc_value_kind::logic_vector && (digit == 'X' || digit == 'Z'))
    emit(c.w, "sc_lv<%d>(SC_LOGIC_%c)", s->width, digit);
  else
    print_systemc_value(c, undriven_value(s->width), s->width, kind, s->width);
}

// What a net takes where none of its terms holds, without simulation
// support: the Verilog text's 0, or its -und value.
void write_undriven_value(sc_writer& c, const symbol_entry* s, const signal_view& signal) {
  emit(c.w, "\n\telse \n      %s = ", systemc_name(s->name).c_str());
  if (signal.reading->undriven)
    print_undriven_value(c, s);
  else
    emit_text(c.w, "0");
  emit_text(c.w, ";");
}

void write_net_bodies(sc_writer& c, symbol_entry* s) {
  const signal_view& signal = c.w.module->signal(s);
  term_list terms = signal.terms;
  std::string name = systemc_name(s->name);
  if (s->sym_class == SYM_OUTPUT && !opts().opt_sc_output_lv && expr_has_z(s->definition))
    report_error("CD007:output cannot handle \"Z\", use inout instead");
  if (has_check(c, s)) {
    emit(c.w, "   void %s::_sc_check_%s() {\nint net=0;\n", module_name(c), name.c_str());
    for (tree_node* term : terms) write_check_lines(c, s, term);
    emit_text(c.w, "}\n");
  }
  emit(c.w, "   void %s::_sc_method_%s() {\n", module_name(c), name.c_str());
  if (is_clock_or_reset(s)) ++c.bool_mode;
  // A net's terms are one Verilog statement (the OR of its guarded
  // values); those of a net the Verilog text drives as a tristate, one
  // statement each.
  bool tristate = s->sym_class == SYM_TRISTATE || s->sym_class == SYM_INOUT ||
                  (s->sym_class == SYM_OUTPUT && expr_has_z(s->definition));
  // Without simulation support the Verilog text is the design's meaning:
  // its OR of the values that hold, and its value where none holds.
  bool as_verilog = !opts().opt_sim && is_ored_net(s) && !is_resolved_net(c, s) && !terms.empty();
  bool printed_unconditional;
  if (as_verilog && (signal.reading->values_ored || (signal.reading->values_unguarded && terms.size() > 1))) {
    write_ored_terms(c, s, terms, signal.reading->undriven, signal.reading->values_unguarded);
    printed_unconditional = !signal.reading->undriven;
  } else if (as_verilog && signal.reading->values_unguarded) {
    print_systemc_xref_node(c, terms.front());
    emit(c.w, "  %s = ", name.c_str());
    print_systemc_value(c, unguarded_value(s, terms.front()), s->width, systemc_value_kind(s),
                        statement_width(c, s, terms));
    emit_text(c.w, ";");
    printed_unconditional = true;
  } else {
    printed_unconditional = write_term_chain(c, s, terms, "  ", !tristate);
  }
  if (!terms.empty() && !printed_unconditional) {
    // An inout terminal, and a net its instance drives too, is released
    // (high impedance) where none of this process's guards holds, so that
    // the other side's value is the one read; any other logic-vector net
    // keeps its value (with simulation support, where the Verilog text's
    // is x).
    if (s->sym_class == SYM_INOUT || is_resolved_net(c, s))
      emit(c.w, "\n\telse \n      %s = sc_lv<%d>(SC_LOGIC_Z);", name.c_str(), s->width);
    else if (as_verilog)
      write_undriven_value(c, s, signal);
    else if (!is_logic_vector(s))
      emit(c.w, "\n\telse \n      %s = 0;", name.c_str());
  }
  emit_text(c.w, "\n}\n");
  c.bool_mode = 0;
}

void write_register_body(sc_writer& c, symbol_entry* r) {
  const signal_view& signal = c.w.module->signal(r);
  term_list terms = signal.terms;
  std::string name = systemc_name(r->name);
  emit(c.w, "void %s::_sc_method_%s() {\n", module_name(c), name.c_str());
  if (terms.size() >= 2) {
    emit_text(c.w, "\tint net=0;\n");
    for (tree_node* term : terms) write_check_lines(c, r, term);
  }
  if (r->sym_class == SYM_REG_INIT) {
    emit(c.w, "\tif (%s%s)\n     %s = ", opts().opt_neg_res ? "!" : "", reset_of(r).c_str(), name.c_str());
    print_systemc_value(c, r->value, r->width, sc_value_kind::bits, r->width);
    emit_text(c.w, ";\n");
    if (terms.empty()) {
      emit_text(c.w, "\n }\n");
      return;
    }
    emit_text(c.w, "\telse\n");
  }
  for (int i : signal.reading->always_true_terms) {
    near_text = r->name;
    report_warning_at(format_text("CW073:Register has always true assetion condition (%s)", r->name), terms[i]->line);
  }
  // Without simulation support the Verilog text is the design's meaning:
  // its -und test of two terms at once, and under -opt_reg the OR of the
  // values that hold.
  if (signal.reading->und_collision && !opts().opt_sim) {
    // Two at once: the count of the terms whose guard holds, made above
    // for the multiple-source check, is the condition's value.
    emit(c.w, "\tif (net>1)\n      %s = ", name.c_str());
    print_undriven_value(c, r);
    emit_text(c.w, ";\n\telse ");
  }
  if (signal.reading->values_ored && !opts().opt_sim) {
    write_ored_terms(c, r, terms, signal.guards.any, false);
  } else {
    // Under -opt_reg the register's guarded values are one Verilog statement.
    bool shared = opts().opt_reg && terms.size() > 1 && !unconditional(terms.front());
    write_term_chain(c, r, terms, "      ", shared);
  }
  emit_text(c.w, "\n}\n");
}

void write_memory_body(sc_writer& c, symbol_entry* m) {
  term_list terms = c.w.module->signal(m).terms;
  std::string name = systemc_name(m->name);
  if (!terms.empty()) print_systemc_xref_node(c, terms.front());
  emit(c.w, "void %s::_sc_method_%s() {\n", module_name(c), name.c_str());
  for (tree_node* term : terms) {
    tree_node* address = arg(term, 1);
    // A write past the last word changes nothing, as in Verilog.
    bool may_pass = !is_const(address) && systemc_address_may_pass(m, systemc_expr_length(c, address));
    bool guarded = !unconditional(term);
    if (guarded || may_pass) {
      emit_text(c.w, "   if (");
      if (guarded) print_systemc_condition(c, guard_of(term));
      if (guarded && may_pass) emit_text(c.w, " && ");
      if (may_pass) {
        emit_text(c.w, "_velk_clip(");
        print_systemc_expr(c, address);
        emit(c.w, ",%dull) < %dull", m->depth, m->depth);
      }
      emit_text(c.w, " )\n");
    }
    // An unguarded write stands at the level of the if before it (g++ -Wall
    // warns of misleading indentation otherwise).
    emit_text(c.w, guarded || may_pass ? "     " : "   ");
    print_systemc_memory_word(c, m, address, true);
    emit_text(c.w, " = ");
    tree_node* data = arg(term, 2);
    print_systemc_value(c, data, m->width, sc_value_kind::bits, systemc_expr_length(c, data));
    emit_text(c.w, ";\n");
  }
  emit_text(c.w, "}\n");
}

// A directive's format as printf reads it, and how each argument it takes
// is printed. printf must get exactly the arguments its format asks for, of
// the type each conversion reads, whatever the source wrote (a mismatch is
// undefined behaviour at run time). So the Verilog-style conversions are
// changed to the printf ones their argument needs: %h to %x, %d, %t and the
// like to %u (the values are printed unsigned, as in Verilog), %b to %s with
// the argument's binary digits, any conversion of a string to %s and of a
// real to %g unless it is %e, %f or %g. Conversions without an argument, and
// conversions printf does not have (%m, %l, ...), are printed as text;
// arguments beyond the format's conversions are left out, as printf left
// them.
enum class printed_as { as_is, binary, unsigned_value };

struct printf_format {
  std::string text;  // with its double quotes, as the source's string has them
  std::vector<std::pair<tree_node*, printed_as>> args;
};

std::vector<tree_node*> directive_args(tree_node* d) {
  std::vector<tree_node*> values;
  if (as_op(d)->count < 2) return values;
  for (tree_node* cell = arg(d, 1); cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
    tree_node* value = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
    if (value) values.push_back(value);
  }
  return values;
}

bool takes_argument(char conversion) {
  return std::strchr("hxdobcsteufgvz", conversion) != nullptr;
}

printf_format format_of(tree_node* d) {
  tree_node* stored = arg(d, 0);
  std::string source = systemc_string_text(stored && stored->kind == NODE_STRING ? as_string(stored)->text : "\"\"");
  std::vector<tree_node*> values = directive_args(d);
  printf_format f;
  for (size_t i = 0; i < source.size(); ++i) {
    char ch = source[i];
    if (ch != '%') {
      f.text += ch;
      continue;
    }
    size_t j = i + 1;
    std::string flags;
    while (j < source.size() &&
           (std::isdigit(static_cast<unsigned char>(source[j])) || source[j] == '.' || source[j] == '-'))
      flags += source[j++];
    if (j >= source.size()) {
      f.text += "%%" + flags;
      break;
    }
    char written = source[j];
    char conversion = static_cast<char>(std::tolower(static_cast<unsigned char>(written)));
    i = j;
    if (written == '%') {
      f.text += "%%";
      continue;
    }
    if (!takes_argument(conversion) || f.args.size() >= values.size()) {
      f.text += "%%" + flags + written;
      continue;
    }
    tree_node* value = values[f.args.size()];
    char printed;
    printed_as how = printed_as::unsigned_value;
    if (value->kind == NODE_STRING) {
      printed = 's';
      how = printed_as::as_is;
    } else if (is_real_node(value)) {
      printed = std::strchr("efg", conversion) ? conversion : 'g';
      how = printed_as::as_is;
    } else if (conversion == 'b' && expr_width(value) >= 1) {
      printed = 's';
      how = printed_as::binary;
    } else if (conversion == 'h' || conversion == 'x') {
      printed = written == 'H' || written == 'X' ? 'X' : 'x';
    } else if (conversion == 'o' || conversion == 'c') {
      printed = conversion;
    } else {
      printed = 'u';
    }
    // The zero flag belongs to numbers only.
    if (printed == 's' || printed == 'c') flags.erase(std::remove(flags.begin(), flags.end(), '0'), flags.end());
    f.text += '%' + flags + printed;
    f.args.emplace_back(value, how);
  }
  return f;
}

// ",value" for each argument the directive's format takes.
void print_directive_args(sc_writer& c, const printf_format& format, bool parenthesised) {
  for (const auto& [value, how] : format.args) {
    emit_text(c.w, ",");
    if (how == printed_as::as_is) {
      print_systemc_expr(c, value);
      continue;
    }
    int width = expr_width(value);
    if (how == printed_as::binary) {
      emit(c.w, "%s(", systemc_bits_type(width).c_str());
      print_systemc_expr(c, value);
      emit_text(c.w, ").to_string(SC_BIN_US,false).c_str()");
      continue;
    }
    emit_text(c.w, parenthesised ? "(unsigned int)(sc_uint<32>)(" : "(unsigned int)(sc_uint<32>)");
    if (systemc_big(width)) emit_text(c.w, "(sc_int<64>)");
    print_systemc_expr(c, value);
    if (parenthesised) emit_text(c.w, ")");
  }
}

// The file of a memory load, as the source gives it.
std::string file_name_of(tree_node* d) {
  tree_node* text = arg(d, 0);
  return text && text->kind == NODE_STRING ? systemc_string_text(as_string(text)->text) : std::string("\"\"");
}

void print_guard_open(sc_writer& c, tree_node* g, const char* after) {
  emit_text(c.w, "if (");
  print_systemc_condition(c, g);
  emit(c.w, ")%s", after);
}

// The range of a memory load: as the source gives it, the last word
// clamped to the memory, so that a load never writes outside it.
void print_load_range(sc_writer& c, tree_node* d, const symbol_entry* memory) {
  int last = memory->depth - 1;
  int operands = as_op(d)->count;
  if (operands < 3) {
    emit(c.w, "0,%d", last);
    return;
  }
  print_systemc_expr(c, arg(d, 2));
  if (operands == 3) {
    emit(c.w, ",%d", last);
    return;
  }
  tree_node* end = arg(d, 3);
  emit_text(c.w, ",");
  if (is_const(end)) {
    int value = eval_int(end);
    emit(c.w, "%d", value > last ? last : value);
    return;
  }
  emit_text(c.w, "(int)std::min<long long>((long long)(");
  print_systemc_expr(c, end);
  emit(c.w, "), %d)", last);
}

void write_simulation_body(sc_writer& c, symbol_entry* holder) {
  tree_node* d = statement_of(c, holder);
  if (!d || !has_method(as_op(d)->opcode)) return;
  tree_node* term = c.w.module->signal(holder).terms.front();
  tree_node* g = guard_of(term);
  int opcode = as_op(d)->opcode;
  printf_format format = format_of(d);
  emit(c.w, "void %s::_sc_method_%s() {\n", module_name(c), systemc_name(holder->name).c_str());
  print_systemc_xref_node(c, term);
  switch (opcode) {
    case DISPLAY:
    case WRITE:
      print_guard_open(c, g, " {");
      emit(c.w, "\n      printf(%s ", format.text.c_str());
      print_directive_args(c, format, true);
      emit_text(c.w, ");");
      if (opcode == DISPLAY) emit_text(c.w, "\n        printf(\"\\n\");");
      emit_text(c.w, "}\n}\n");
      return;
    case MONITOR:
      emit(c.w, "\n      printf(%s ", format.text.c_str());
      print_directive_args(c, format, false);
      emit_text(c.w, ");\n        printf(\"\\n\");\n}\n");
      return;
    case VFINISH:
    case VSTOP:
      print_guard_open(c, g, " ");
      if (!arg(d, 0) || arg(d, 0)->kind != NODE_STRING) {
        emit_text(c.w, "\nsc_stop();\n}\n");
        return;
      }
      emit(c.w, "{\n      printf(%s ", format.text.c_str());
      print_directive_args(c, format, false);
      emit_text(c.w, ");\n       printf(\"\\n\");\nsc_stop();\n}\n}\n");
      return;
    case READMEMH:
    case READMEMB: {
      symbol_entry* memory = as_symbol(arg(d, 1));
      print_guard_open(c, g, " {");
      if (memory) {
        bool wide = systemc_big(memory->width);
        emit(c.w, "\n      _velk_readmem<sc_signal< sc_%suint<%d> > >( %s, %s,  ", wide ? "big" : "", memory->width,
             systemc_name(memory->name).c_str(), file_name_of(d).c_str());
        print_load_range(c, d, memory);
        emit(c.w, ",%d);", opcode == READMEMH ? hex_digit_bits : binary_digit_bits);
      }
      emit_text(c.w, "}\n}\n");
      return;
    }
    default: {  // the hooks
      static const int attributes[] = {hook_read, hook_write, hook_control, hook_procedure, hook_activation,
                                       hook_definition};
      int attribute = attributes[opcode - FOOKR];
      print_guard_open(c, g, " {");
      symbol_entry* hooked = as_symbol(arg(d, 0));
      const char* file = source_file(d);
      if (hooked && (hooked->flags & FLAG_DECLARED)) emit(c.w, "\n#line      %d  \"%s\"\n", d->line, file);
      emit(c.w, "\n      _velk_hook( \"%s\", %d, %d, \"", file, d->line, attribute);
      print_systemc_hook_arg(c, arg(d, 0));
      emit_text(c.w, "\");\n}\n}\n");
      return;
    }
  }
}

}  // namespace

void write_systemc_method_decls(sc_writer& c) {
  for (symbol_entry* s : c.w.module->symbols) {
    if (!is_net(s->sym_class)) continue;
    std::string name = systemc_name(s->name);
    if (has_check(c, s)) emit(c.w, "   void _sc_check_%s();\n", name.c_str());
    emit(c.w, "   void _sc_method_%s();\n", name.c_str());
  }
  for (symbol_entry* s : c.w.module->symbols) {
    int k = s->sym_class;
    tree_node* d = k == SYM_SIM_NET ? statement_of(c, s) : nullptr;
    if ((d && has_method(as_op(d)->opcode)) || is_written_register(k) || k == SYM_MEM)
      emit(c.w, "void _sc_method_%s() ;\n", systemc_name(s->name).c_str());
  }
}

void register_systemc_process(sc_writer& c, symbol_entry* s) {
  int k = s->sym_class;
  if (is_net(k)) {
    write_method_net(c, s, s->definition);
  } else if (is_written_register(k)) {
    write_method_reg(c, s);
  } else if (k == SYM_MEM) {
    if (!c.w.module->signal(s).terms.empty()) write_method_reg(c, s);
  } else if (k == SYM_SIM_NET) {
    register_simulation(c, s);
  }
}

void write_systemc_bodies(sc_writer& c) {
  for (symbol_entry* s : c.w.module->symbols)
    if (is_net(s->sym_class)) write_net_bodies(c, s);
  for (symbol_entry* s : c.w.module->symbols) {
    int k = s->sym_class;
    if (k == SYM_SIM_NET)
      write_simulation_body(c, s);
    else if (is_written_register(k))
      write_register_body(c, s);
    else if (k == SYM_MEM)
      write_memory_body(c, s);
  }
}
