// VHDL concurrent assignments: a net is written as one conditional signal
// assignment over its terms, newest first, with '0' (or 'Z' for a tristate
// net) where no guard holds.
#include "writers/vhdl/assign.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics.h"
#include "core/module_view.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "core/widths.h"
#include "writers/common/emit.h"
#include "writers/vhdl/expr.h"
#include "writers/vhdl/names.h"
#include "writers/vhdl/process.h"

namespace {

tree_node* guard_of(tree_node* term) { return operand_or_null(term, 0); }
tree_node* value_of(tree_node* term) { return operand_or_null(term, 1); }

bool is_one(tree_node* e) { return same_expr(e, const_one) != 0; }

// A mismatch the dialect tolerates: the value is resized.
bool mismatch_tolerated(tree_node* value) {
  return opts().opt_vasy || is_opcode(value, OP_ADD) || is_opcode(value, OP_SUB);
}

// The line of a mismatch: the value's own when it is an operator node.
int value_line(tree_node* term, tree_node* value) { return value && value->kind == NODE_OP ? value->line : term->line; }

// A net or register the compiler made for a value of the elaboration
// (_net_N, _reg_N; no source name begins with "_"). What it is given is
// the elaboration's doing, not the design's: a value of another width is
// resized as the Verilog text resizes it, never refused.
bool is_temporary(const symbol_entry* s) {
  std::string_view name = s->name ? s->name : "";
  for (std::string_view prefix : {"_net_", "_reg_"}) {
    if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size()) continue;
    if (name.find_first_not_of("0123456789", prefix.size()) == std::string_view::npos) return true;
  }
  return false;
}

// A driver split off a net into selectors (-opt_sel -opt_vhdl) carries a
// value written for that net, and is checked as the net.
const symbol_entry* checked_net(const symbol_entry* s) {
  return (s->flags & FLAG_GENERATED) && is_symbol(s->auxiliary) ? as_symbol_entry(s->auxiliary) : s;
}

void check_width(writer_context& w, const symbol_entry* target, tree_node* term) {
  tree_node* value = value_of(term);
  int vw = expr_width(value);
  const symbol_entry* s = checked_net(target);
  if (vw == target->width || is_temporary(s)) return;
  push_linestack(term);
  int line = value_line(term, value);
  if (mismatch_tolerated(value)) {
    report_warning_at(format_text("HW074:Warning: bit length unmatch for (%s<%d>) <- %d", s->name, s->width, vw), line,
                      near_name{s->name});
    writer_context info{info_stream, w.translate_off_depth, w.module};
    print_vhdl_expr(info, value, const_one);
    emit_text(info, "\n");
  } else {
    fatal_flag = 1;
    report_error_at(format_text("HC011:Bit length unmatch for (%s<%d>) <-%d", s->name, s->width, vw), line,
                    near_name{s->name});
  }
  pop_linestack();
}

void write_conditional_assignment(writer_context& w, symbol_entry* s) {
  const signal_view& signal = w.module->signal(s);
  term_list terms = signal.terms;
  bool zform = expr_has_z(s->definition) || s->sym_class == SYM_TRISTATE || s->sym_class == SYM_INOUT;
  // The Verilog text assigns a tristate net term by term, any other net the
  // OR of all its terms, which computes every value in the widest width.
  int context = zform ? s->width : vhdl_assignment_width(s, terms);
  bool plain = !(s->flags & FLAG_GENERATED) && !zform;  // the forms without "when" may apply
  bool single = terms.size() == 1;
  bool selector;
  if (opts().opt_sim) {
    tree_node* any = signal.guards.any;
    if (opts().opt_out_dontcare && is_symbol(any)) any = const_one;
    selector = plain && (s->sym_class == SYM_WIRE || s->sym_class == SYM_OUTPUT) && opts().opt_sel && any == const_one;
  } else {
    // The Verilog text is the design's meaning: its values stand without
    // their guards where it writes them so.
    selector = signal.reading->values_unguarded;
  }
  // Where no guard holds: 0, high impedance, or (-und without simulation
  // support) the -und value of the Verilog text.
  char fill = zform ? 'Z' : signal.reading->undriven ? undriven_digit() : '0';

  emit(w, "  %s <= ", vhdl_name(s).c_str());
  int conditions = 0;
  for (size_t i = 0; i < terms.size(); ++i) {
    tree_node* term = terms[i];
    tree_node* g = guard_of(term);
    tree_node* v = value_of(term);
    print_vhdl_xref(w, term);
    check_width(w, s, term);
    if (plain && single && is_one(g) && comparison_op(v)) {
      print_vhdl_expr(w, g, const_one);
      emit_text(w, " when (");
      print_vhdl_expr(w, v, const_one);
      emit_text(w, ")");
      conditions = 1;
    } else if (plain && single && is_one(g)) {
      print_vhdl_value(w, v, s->width, context);
    } else if (plain && single && is_one(v) && g && g->kind != NODE_OP && s->width == 1 && !signal.reading->undriven) {
      print_vhdl_expr(w, g, const_one);
    } else if (selector && !opts().opt_sim && s->width == 1 && is_one(v)) {
      print_vhdl_expr(w, g, const_one);  // as the Verilog text: the guard is the value
    } else if (selector && !comparison_op(v)) {
      print_vhdl_value(w, v, s->width, context);
    } else {
      print_vhdl_value(w, v, s->width, context);
      if (!is_one(g)) {
        ++conditions;
        emit_text(w, " when ");
        print_vhdl_condition(w, g, "='1'");
      }
    }
    if (i + 1 < terms.size()) emit_text(w, conditions == 0 ? "\n  or " : "\n  else ");
  }
  if (conditions != 0) {
    emit_text(w, "\n  else ");
    print_vhdl_fill(w, fill, s->width);
    if (!zform) emit_text(w, " ");
  }
  emit_text(w, ";\n");
}

}  // namespace

int vhdl_assignment_width(const symbol_entry* target, term_list terms) {
  int width = target->width;
  for (tree_node* term : terms) {
    int own = verilog_length(value_of(term));
    if (own > width) width = own;
  }
  return width;
}

void print_vhdl_term_value(writer_context& w, const symbol_entry* target, tree_node* term, int context) {
  check_width(w, target, term);
  print_vhdl_value(w, value_of(term), target->width, context);
}

void write_vhdl_net(writer_context& w, symbol_entry* s) {
  int c = s->sym_class;
  bool control = c == SYM_FUNC_OUT || c == SYM_FUNC_SELF;
  term_list terms = w.module->signal(s).terms;
  if ((c == SYM_FUNC_OUT || c == SYM_OUTPUT) && (!terms.empty() || c == SYM_FUNC_OUT))
    emit(w, "  %s <= %s;\n", vhdl_port_name(s).c_str(), vhdl_name(s).c_str());
  if (!control && c != SYM_OUTPUT && c != SYM_INOUT && c != SYM_WIRE && c != SYM_TRISTATE) return;
  if (terms.empty()) {
    if (!control) return;
    report_warningf("HW070:one pin net %s is forced to set 0", s->name);
    emit(w, "  %s <= ", vhdl_name(s).c_str());
    print_vhdl_fill(w, '0', s->width);
    emit_text(w, ";\n");
    return;
  }
  if (is_opcode(value_of(terms.front()), REFMEM)) {
    write_vhdl_memory_read(w, s);
    return;
  }
  write_conditional_assignment(w, s);
}
