// VHDL register and memory processes and the memory-read process with its
// sensitivity list.
#include "writers/vhdl/process.h"

#include <string>
#include <unordered_set>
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
#include "writers/common/emit.h"
#include "writers/vhdl/assign.h"
#include "writers/vhdl/expr.h"
#include "writers/vhdl/names.h"

namespace {

tree_node* guard_of(tree_node* term) { return operand_or_null(term, 0); }
tree_node* value_of(tree_node* term) { return operand_or_null(term, 1); }

bool is_one(tree_node* e) { return same_expr(e, const_one) != 0; }

// The active levels of the clock and reset tests.
int clock_level(const symbol_entry* s) {
  int level = 1 - (opts().opt_neg_clk ? 1 : 0);
  if (on_reversed_clock_edge(s)) level = 1 - level;
  return level;
}
int reset_level() { return 1 - (opts().opt_neg_res ? 1 : 0); }

// A register's own clock or reset is a signal of the module, named as the
// module names it (a declared input takes the -p prefix like any port);
// otherwise it is the module's implicit one.
std::string clock_of(const symbol_entry* s) {
  return s->clock ? vhdl_name(s->clock) : vhdl_declared_name(clock_name_of(s));
}
std::string reset_of(const symbol_entry* s) {
  return s->reset ? vhdl_name(s->reset) : vhdl_declared_name(reset_name_of(s));
}

void print_reset_value(writer_context& w, const symbol_entry* r) {
  if (r->value)
    print_vhdl_value(w, r->value, r->width, r->width);
  else
    print_vhdl_fill(w, '0', r->width);
}

void warn_always_true(const symbol_entry* r, const tree_node* term) {
  report_warning_at(format_text("HW073:Register has always true assetion condition (%s)", r->name), term->line,
                    near_name{r->name});
}

// The guarded terms of a register, newest first, as an if/elsif chain; an
// unconditional term ends it. `open` tells whether an if is already open
// (a synchronous reset's) and `conditions` how many conditions it has.
// Returns whether an if is open at the end.
bool write_chain(writer_context& w, const symbol_entry* r, bool open, int conditions) {
  const signal_view& signal = w.module->signal(r);
  term_list terms = signal.terms;
  std::string name = vhdl_name(r);
  // Verilog assigns each term on its own, or under -opt_reg all of them as
  // one OR, which computes every value in the widest width.
  int context = opts().opt_reg ? vhdl_assignment_width(r, terms) : r->width;
  if (signal.reading->und_collision && !opts().opt_sim) {
    // The Verilog text's -und test, before the terms: two at once give
    // the -und value.
    emit_text(w, conditions == 0 ? "\nif " : "");
    open = open || conditions == 0;
    ++conditions;
    print_vhdl_condition(w, signal.reading->und_collision, "='1'");
    emit(w, " then\n    %s <= ", name.c_str());
    print_vhdl_fill(w, undriven_digit(), r->width);
    emit_text(w, ";\n  elsif ");
  }
  auto warned = signal.reading->always_true_terms.begin();
  for (size_t i = 0; i < terms.size(); ++i) {
    tree_node* term = terms[i];
    tree_node* g = guard_of(term);
    print_vhdl_xref(w, term);
    // An unconditional term after a guarded one (the view tells which)
    // is a branch that always holds.
    bool always_true_branch = warned != signal.reading->always_true_terms.end() && *warned == static_cast<int>(i);
    if (always_true_branch) ++warned;
    if (!is_one(g)) {
      if (conditions == 0) {
        emit_text(w, "\nif ");
        open = true;
      }
      ++conditions;
      print_vhdl_condition(w, g, "='1'");
      emit(w, " then\n    %s <= ", name.c_str());
      print_vhdl_term_value(w, r, term, context);
      emit_text(w, ";\n");
    } else {
      if (conditions != 0 || always_true_branch) warn_always_true(r, term);
      emit(w, "    %s <= ", name.c_str());
      print_vhdl_term_value(w, r, term, context);
      emit_text(w, ";\n");
      // Later terms are never reached; the view's branches among them are
      // warned of all the same.
      for (; warned != signal.reading->always_true_terms.end(); ++warned) warn_always_true(r, terms[static_cast<size_t>(*warned)]);
      break;
    }
    if (i + 1 < terms.size()) {
      if (is_one(guard_of(terms[i + 1]))) {
        emit_text(w, "  else ");
        conditions = 0;
      } else {
        emit_text(w, "  elsif ");
      }
    }
  }
  return open;
}

void end_process(writer_context& w, bool open) {
  if (open) emit_text(w, "  end if;\n");
  emit_text(w, " end if;\n end process;\n");
}

// A register with a reset value and no terms under -unclocked_fixreg: it
// takes the value at the reset's active edge only.
void write_reset_only(writer_context& w, const symbol_entry* r, int label) {
  std::string reset = reset_of(r);
  emit(w, "%s: process(%s)\nbegin\n", vhdl_process_label(label).c_str(), reset.c_str());
  emit(w, "if (%s'event and %s = '%d') then \n     %s <= ", reset.c_str(), reset.c_str(), reset_level(),
       vhdl_name(r).c_str());
  print_reset_value(w, r);
  emit_text(w, ";\n  end if;\nend process;\n");
}

void write_asynchronous_reset(writer_context& w, const symbol_entry* r, int label) {
  std::string clock = clock_of(r);
  std::string reset = reset_of(r);
  emit(w, "%s: process(%s,%s)\nbegin\n", vhdl_process_label(label).c_str(), clock.c_str(), reset.c_str());
  emit(w, " if %s='%d' then\n    %s <= ", reset.c_str(), reset_level(), vhdl_name(r).c_str());
  print_reset_value(w, r);
  bool open = false;
  if (w.module->signal(r).terms.empty()) {
    emit_text(w, ";\n");
  } else {
    emit(w, ";\n elsif %s'event and %s='%d' then\n", clock.c_str(), clock.c_str(), clock_level(r));
    open = write_chain(w, r, false, 0);
  }
  end_process(w, open);
}

void write_clocked(writer_context& w, const symbol_entry* r, int label) {
  std::string clock = clock_of(r);
  emit(w, "%s: process(%s)\nbegin\nif %s'event and %s='%d' then\n", vhdl_process_label(label).c_str(), clock.c_str(), clock.c_str(),
       clock.c_str(), clock_level(r));
  bool open = false;
  term_list terms = w.module->signal(r).terms;
  if (r->sym_class == SYM_REG_INIT) {
    emit(w, "  if %s='%d' then\n    %s <= ", reset_of(r).c_str(), reset_level(), vhdl_name(r).c_str());
    print_reset_value(w, r);
    if (terms.empty()) {
      emit_text(w, ";\n  end if;\n");
    } else {
      emit_text(w, is_one(guard_of(terms.front())) ? ";\n  else " : ";\n  elsif ");
      open = write_chain(w, r, true, 1);
    }
  } else {
    open = write_chain(w, r, false, 0);
  }
  end_process(w, open);
}

void check_memory_data(const symbol_entry* m, tree_node* term) {
  tree_node* data = operand_or_null(term, 2);
  int dw = expr_width(data);
  if (dw == m->width) return;
  push_linestack(term);
  fatal_flag = 1;
  report_error_at(format_text("HC011:Bit length unmatch for (%s<%d>) <-%d", m->name, m->width, dw),
                  data && data->kind == NODE_OP ? data->line : term->line, near_name{m->name});
  pop_linestack();
}

// A memory whose word count is no power of two has addresses past its last
// word: Verilog reads x there and writes nothing, where a VHDL index past
// the array stops the simulation. An access at such an address is made
// only below the word count (a constant address is checked in range by the
// elaboration).
bool may_pass_last_word(const symbol_entry* m, tree_node* address) {
  return address && !is_const(address) && address->kind != NODE_BITS && m->depth > 0 &&
         (m->depth & (m->depth - 1)) != 0;
}

void open_address_test(writer_context& w, const symbol_entry* m, tree_node* address, const char* indent) {
  emit(w, "%sif ", indent);
  print_vhdl_index(w, address, true);
  emit(w, " < %d then\n", m->depth);
}

void write_memory_writes(writer_context& w, const symbol_entry* m, int label) {
  std::string clock = clock_of(m);
  emit(w, "%s: process(%s)\nbegin\nif %s'event and %s='%d' then\n", vhdl_process_label(label).c_str(), clock.c_str(), clock.c_str(),
       clock.c_str(), clock_level(m));
  std::string name = vhdl_name(m);
  for (tree_node* term : w.module->signal(m).terms) {
    check_memory_data(m, term);
    tree_node* g = guard_of(term);
    bool guarded = !is_one(g);
    if (guarded) {
      emit_text(w, "\nif ");
      print_vhdl_condition(w, g, "='1'");
      emit_text(w, " then\n");
    }
    tree_node* address = operand_or_null(term, 1);
    bool tested = may_pass_last_word(m, address);
    if (tested) open_address_test(w, m, address, "    ");
    emit(w, "    %s(", name.c_str());
    print_vhdl_index(w, address, true, guarded);
    emit_text(w, ") <= ");
    print_vhdl_value(w, operand_or_null(term, 2), m->width, m->width);
    emit_text(w, ";\n");
    if (tested) emit_text(w, "    end if;\n");
    if (guarded) emit_text(w, " end if;\n");
  }
  emit_text(w, " end if;\n end process;\n");
}

bool is_read_signal(const symbol_entry* s) {
  if (s->kind != NODE_LOCAL_SYMBOL) return false;
  switch (s->sym_class) {
    case SYM_FUNC_SELF:
    case SYM_FUNC_IN:
    case SYM_FUNC_OUT:
    case SYM_INPUT:
    case SYM_PROC:
    case SYM_OUTPUT:
    case SYM_INOUT:
    case SYM_REG:
    case SYM_REG_INIT:
    case SYM_REG_OTHER:
    case SYM_MEM:
    case SYM_WIRE:
    case SYM_TRISTATE:
      return true;
    default:
      return false;
  }
}

// The signals the terms read, the excluded one left out, each once, in
// the order they are found (terms in order, each guard and value depth
// first).
std::vector<const symbol_entry*> read_signals(term_list terms, const symbol_entry* excluded) {
  std::vector<const symbol_entry*> found;
  std::unordered_set<const symbol_entry*> seen{excluded};
  std::unordered_set<const tree_node*> walked;
  for (tree_node* term : terms) {
    std::vector<tree_node*> work{value_of(term), guard_of(term)};
    while (!work.empty()) {
      tree_node* n = work.back();
      work.pop_back();
      if (!n) continue;
      if (is_symbol(n)) {
        const symbol_entry* s = as_symbol_entry(n);
        if (is_read_signal(s) && seen.insert(s).second) found.push_back(s);
      } else if (n->kind == NODE_OP && walked.insert(n).second) {
        const op_node* op = as_op(n);
        for (int i = op->count - 1; i >= 0; --i) work.push_back(op->operands[i]);
      }
    }
  }
  return found;
}

}  // namespace

void write_vhdl_process(writer_context& w, symbol_entry* s, int& labels) {
  term_list terms = w.module->signal(s).terms;
  bool synchronous = opts().opt_sync_res != 0;
  switch (s->sym_class) {
    case SYM_REG:
      if (terms.empty() && !synchronous) return;
      if (!clocking_declared(w, s, true, false, "HB008")) return;
      write_clocked(w, s, labels++);
      return;
    case SYM_REG_INIT: {
      bool reset_only = !synchronous && terms.empty() && opts().opt_unclocked_fixreg;
      if (!clocking_declared(w, s, !reset_only, true, "HB008")) return;
      if (synchronous)
        write_clocked(w, s, labels++);
      else if (terms.empty() && opts().opt_unclocked_fixreg)
        write_reset_only(w, s, labels++);
      else
        write_asynchronous_reset(w, s, labels++);
      return;
    }
    case SYM_MEM:
      if (!clocking_declared(w, s, true, false, "HB008")) return;
      write_memory_writes(w, s, labels++);
      return;
    default:
      return;
  }
}

namespace {

// One term of a net that reads a memory; a read past the last word gives X,
// as in Verilog.
void write_read_assignment(writer_context& w, const symbol_entry* s, tree_node* term, int context) {
  std::string name = vhdl_name(s);
  tree_node* value = value_of(term);
  const symbol_entry* m = is_opcode(value, REFMEM) ? as_symbol(operand_or_null(value, 0)) : nullptr;
  tree_node* address = operand_or_null(value, 1);
  bool tested = m && may_pass_last_word(m, address);
  if (tested) open_address_test(w, m, address, "      ");
  emit(w, "      %s <= ", name.c_str());
  print_vhdl_term_value(w, s, term, context);
  emit_text(w, ";\n");
  if (!tested) return;
  emit(w, "      else %s <= ", name.c_str());
  print_vhdl_fill(w, 'X', s->width);
  emit_text(w, ";\n      end if;\n");
}

}  // namespace

void write_vhdl_memory_read(writer_context& w, symbol_entry* s) {
  term_list terms = w.module->signal(s).terms;
  const symbol_entry* memory = as_symbol(operand_or_null(value_of(terms.front()), 0));
  emit(w, "  process(%s ", memory ? vhdl_name(memory).c_str() : "");
  // Each signal found goes to the front of the list: the last found first.
  std::vector<const symbol_entry*> signals = read_signals(terms, memory);
  for (auto it = signals.rbegin(); it != signals.rend(); ++it) emit(w, ",%s", vhdl_name(*it).c_str());
  emit_text(w, ") begin\n");
  std::string name = vhdl_name(s);
  int context = vhdl_assignment_width(s, terms);
  bool open = false;
  for (size_t i = 0; i < terms.size(); ++i) {
    tree_node* g = guard_of(terms[i]);
    if (!is_one(g)) {
      emit_text(w, open ? "    elsif " : "    if ");
      print_vhdl_condition(w, g, " = '1'");
      emit_text(w, " then\n");
      open = true;
    } else if (open) {
      emit_text(w, "    else\n");
    }
    write_read_assignment(w, s, terms[i], context);
    if (is_one(g)) {
      if (open) emit_text(w, "  end if;\n");
      open = false;
      break;
    }
  }
  if (open) {
    // Where no guard holds: 0, or the -und value of the Verilog text.
    char fill = w.module->signal(s).reading->undriven ? undriven_digit() : '0';
    if (s->width < 2)
      emit(w, "    else %s <= '%c';\n", name.c_str(), fill);
    else
      emit(w, "    else %s <= (others => '%c');\n", name.c_str(), fill);
    emit_text(w, "  end if;\n");
  }
  emit_text(w, "  end process;\n");
}
