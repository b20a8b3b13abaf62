// Verilog assignments and register processes: a net is written as the OR of
// its guarded values, a register as an if/else chain over its guards (or one
// AND/OR mux under -opt_reg), newest definition first.
#include "gen_verilog_assign.h"

#include <vector>

#include "../core/diagnostics.h"
#include "../core/settings.h"
#include "../core/symbols.h"
#include "../core/tokens.h"
#include "../core/tree.h"
#include "../core/widths.h"
#include "gen_verilog_expr.h"
#include "gen_verilog_module.h"
#include "gen_verilog_ports.h"
#include "writer_common.h"

namespace {

// Each definition term is an operator node whose operand 0 is its guard and operand 1 its value;
// either accessor yields null when the term lacks that operand.
tree_node* guard_of(tree_node* term) { return operand_or_null(term, 0); }
tree_node* value_of(tree_node* term) { return operand_or_null(term, 1); }

// Compares trees with same_expr, not pointers, so a freshly built constant still matches const_one
// or const_zero.
bool equals(tree_node* a, tree_node* b) { return same_expr(a, b) != 0; }

// Prints with const_one as the guard argument, which print_verilog_expr only checks and does not
// print.
void expr(tree_node* e) { print_verilog_expr(e, const_one); }

// A width usable in a sized literal ("1'bx" rather than "-1'bx" for an
// integer that has no width of its own).
int literal_width(tree_node* e) {
  // An unsized integer can report a width below 1; clamping makes a guard like that compare
  // against "1'bx".
  int w = expr_width(e);
  return w < 1 ? 1 : w;
}

// Gives an empty name outside any module so the $display texts still format.
const char* module_name() { return cur_module ? cur_module->name : ""; }

// The OR of all guards and the collision condition (two guards at once).
struct guard_summary {
  tree_node* any;
  tree_node* coll;
};

// coll is extended before any, so each guard is ANDed only with the OR of the guards before it:
// for g1, g2, g3 coll is (0&g1)|((0|g1)&g2)|((0|g1|g2)&g3). The printer folds the constant
// operands away.
guard_summary summarize(const std::vector<tree_node*>& terms) {
  guard_summary s{const_zero, const_zero};
  for (tree_node* term : terms) {
    tree_node* g = guard_of(term);
    s.coll = make_node(OROP, {s.coll, make_node(ANDOP, {s.any, g})});
    s.any = make_node(OROP, {s.any, g});
  }
  return s;
}

// The same OR as summarize builds, without the collision tree, for when no collision text is
// written.
tree_node* any_guard(const std::vector<tree_node*>& terms) {
  tree_node* any = const_zero;
  for (tree_node* term : terms) any = make_node(OROP, {any, guard_of(term)});
  return any;
}

// The "assert" line of each term inside a collision report.
void print_term_asserts(const std::vector<tree_node*>& terms) {
  for (tree_node* term : terms) {
    emit_text("if (");
    expr(guard_of(term));
    emit_text(") $display(\"assert (");
    expr(guard_of(term));
    emit(") line %d at %%d\\n\",$time);\n", term->line);
  }
}

// Hidden from synthesis: at each rising edge of the net itself, after #1, reports an x on the net,
// then each term whose guard or value is x, with that term's source line.
void write_control_hazard_check(symbol_entry* s, const std::vector<tree_node*>& terms) {
  std::string name = verilog_name(s->name);
  translate_off_begin();
  emit("always @(posedge %s)\n  begin\n", name.c_str());
  emit("#1 if (%s===1'bx)\n begin\n", name.c_str());
  emit("$display(\"Warning: control hazard(%s:%s) at %%d\",$time);\n", module_name(), s->name);
  emit_text(" end\n");
  for (tree_node* term : terms) {
    tree_node* g = guard_of(term);
    tree_node* v = value_of(term);
    emit_text("#1 if (((");
    expr(g);
    emit(")===%d'bx) || (", literal_width(g));
    expr(v);
    emit(")===%d'bx) ", literal_width(v));
    emit_text("$display(\"hazard (");
    expr(g);
    emit_text(" || ");
    expr(v);
    emit(") line %d at %%d\\n\",$time);\n", term->line);
  }
  emit_text(" end\n");
  translate_off_end();
}

// A net's collision report at each edge of the module's clock. Left out in a
// module that declares no such clock (an interface module), since the check
// could not name it.
void write_collision_check(symbol_entry* s, const std::vector<tree_node*>& terms, tree_node* coll) {
  // The process names the clock, and with an asynchronous reset also the reset, so both must be
  // declared in the module or the check is skipped.
  if (!verilog_module_declares(clock_name.c_str())) return;
  if (!opt_sync_res && !verilog_module_declares(reset_name.c_str())) return;
  translate_off_begin();
  if (!opt_sync_res)
    emit("always @(%sedge %s or %sedge %s)\n  begin\n", verilog_module_clock_edge(), clock_name.c_str(),
         verilog_reset_edge(), reset_name.c_str());
  else
    emit("always @(%sedge %s)\n  begin\n", verilog_module_clock_edge(), clock_name.c_str());
  emit_text("if (");
  expr(coll);
  emit(")\n begin $display(\"Warning: assign collision(%s:%s) at %%d\",$time);\n", module_name(), s->name);
  print_term_asserts(terms);
  emit_text(" end\n end\n");
  translate_off_end();
}

// One continuous assign per term, so the net has one driver each: an always-on term drives its
// value, any other releases the net to all-Z of the net's width when its guard is off.
void write_tristate_net(symbol_entry* s, const std::vector<tree_node*>& terms) {
  std::string name = verilog_name(s->name);
  for (tree_node* term : terms) {
    emit("   assign %s %s = ", verilog_delay(), name.c_str());
    if (equals(guard_of(term), const_one)) {
      expr(value_of(term));
      emit_text(";\n");
    } else {
      emit_text("(");
      expr(guard_of(term));
      emit_text(")?");
      expr(value_of(term));
      emit(":%d'b%s;\n", s->width, "Z");
    }
  }
}

}  // namespace

// A control net is the OR of its terms; with no terms it is tied to 0 after warning VW070 at the
// symbol's position.
void write_verilog_control_assign(symbol_entry* s) {
  std::vector<tree_node*> terms = definition_terms(s);
  std::string name = verilog_name(s->name);
  if (terms.empty()) {
    push_linestack(s);
    near_text = s->name;
    report_warningf("VW070:one pin net %s is forced to set 0", s->name);
    emit("   assign %s %s = %d'b0;\n", verilog_delay(), name.c_str(), s->width);
    pop_linestack();
    return;
  }
  if (opt_sim) write_control_hazard_check(s, terms);
  emit("   assign %s %s = ", verilog_delay(), name.c_str());
  bool first = true;
  for (tree_node* term : terms) {
    // Terms are ORed, so each guarded value must fall to 0 when its guard is off, as the ":0" arm
    // below does.
    if (!first) emit_text("|\n    ");
    first = false;
    print_verilog_xref_node(term);
    tree_node* g = guard_of(term);
    tree_node* v = value_of(term);
    // A term whose value is 1 contributes its guard alone, and an always-on guard contributes its
    // value alone.
    if (equals(v, const_one)) {
      expr(g);
    } else if (equals(g, const_one)) {
      expr(v);
    } else {
      emit_text("((");
      expr(g);
      emit_text(")?");
      expr(v);
      emit(":%d'b0)", s->width);
    }
  }
  emit_text(";\n");
}

void write_verilog_net_assign(symbol_entry* s) {
  std::vector<tree_node*> terms = definition_terms(s);
  if (terms.empty()) return;
  // Tristate and inout nets, and outputs whose definition holds a z, take the multi-driver form
  // instead of the OR.
  if (s->sym_class == SYM_TRISTATE || s->sym_class == SYM_INOUT ||
      (s->sym_class == SYM_OUTPUT && expr_has_z(s->definition))) {
    write_tristate_net(s, terms);
    return;
  }
  // Without -sim or -und the collision tree stays const_zero and no collision text is built.
  guard_summary g{any_guard(terms), const_zero};
  if (opt_sim || opt_und) g = summarize(terms);
  if (opt_sim && g.coll != const_zero) write_collision_check(s, terms, g.coll);

  std::string name = verilog_name(s->name);
  emit("   assign %s %s = ", verilog_delay(), name.c_str());
  if (!opt_sim && !opt_und) {
    // Under don't-care output, a single term or a bare-symbol any-guard counts as always on, which
    // lets -sel print the first value without its guard; a memory read in the newest term
    // withdraws that.
    if (opt_out_dontcare) {
      if (is_symbol(g.any)) g.any = const_one;
      if (terms.size() == 1) g.any = const_one;
      tree_node* newest = terms.front();
      if (contains_memory_read(guard_of(newest)) || contains_memory_read(value_of(newest))) g.any = const_zero;
    }
  } else if (g.any != const_one) {
    if (opt_sim) {
      translate_off_begin();
      if (g.coll != const_zero) {
        emit_text("(");
        expr(g.coll);
        emit(")? %d'bx :", s->width);
      }
    }
    if (opt_und) {
      emit_text("\n");
      if (opt_sim && g.coll != const_zero) {
        emit_text("(");
        expr(g.coll);
        emit(")? %s :", verilog_und_fill(s->width).c_str());
      }
    }
    emit_text("(");
    expr(g.any);
    emit_text(")? ");
    if (opt_sim) translate_off_end();
  }

  // A generated net never takes the first-term shortcuts, so each of its guarded terms is printed
  // as a full mux.
  bool generated = (s->flags & FLAG_GENERATED) != 0;
  int guarded = 0;
  bool first = true;
  for (tree_node* term : terms) {
    if (!first) emit_text("|\n    ");
    first = false;
    tree_node* gd = guard_of(term);
    tree_node* v = value_of(term);
    // guarded counts the terms already printed as muxes; the bare-guard and bare-value shortcuts
    // apply only before the first of them.
    if (!generated && guarded == 0 && equals(v, const_one)) {
      expr(gd);
    } else if (equals(gd, const_one)) {
      expr(v);
    } else if (!generated && guarded == 0 && opt_sel && g.any == const_one) {
      expr(v);
    } else {
      ++guarded;
      emit_text("((");
      expr(gd);
      emit_text(")?");
      expr(v);
      emit(":%d'b0)", s->width);
    }
  }

  // Closes the default arm opened above: x for -sim, the -und fill pattern otherwise.
  if (g.any != const_one) {
    if (opt_sim) {
      translate_off_begin();
      emit(":%d'bx", s->width);
      translate_off_end();
    } else if (opt_und) {
      emit("\n:%s\n", verilog_und_fill(s->width).c_str());
    }
  }
  emit_text(";\n");
}

void write_verilog_register(symbol_entry* r) {
  std::vector<tree_node*> terms = definition_terms(r);
  // Only a SYM_REG_INIT register has a reset value, printed from r->value.
  bool has_reset = r->sym_class == SYM_REG_INIT;
  // A register with no definition gets at most a process that loads its reset value, sensitive to
  // the reset edge for an asynchronous reset or to the clock edge for a synchronous one.
  if (terms.empty() && (r->sym_class == SYM_REG_TIME || opt_unclocked_fixreg || r->sym_class == SYM_REG)) {
    if (!has_reset) return;
    if (!verilog_check_clocking(r, true)) return;
    if (!opt_sync_res)
      emit("always @(%sedge %s)\n begin\n", verilog_reset_edge(), verilog_reset_of(r).c_str());
    else
      emit("always @(%sedge %s)\n begin\n", verilog_clock_edge(r), verilog_clock_of(r).c_str());
    emit("if (%s%s)\n     %s <= ", verilog_reset_test(), verilog_reset_of(r).c_str(), verilog_name(r->name).c_str());
    expr(r->value);
    emit_text(";\nend\n");
    return;
  }
  // Nothing is printed for a register whose clocking does not check out.
  if (!verilog_check_clocking(r, has_reset)) return;

  std::string name = verilog_name(r->name);
  emit("always @(%sedge %s", verilog_clock_edge(r), verilog_clock_of(r).c_str());
  if (has_reset && !opt_sync_res) emit(" or %sedge %s", verilog_reset_edge(), verilog_reset_of(r).c_str());
  emit_text(")\n  begin\n");
  // The reset branch comes first so that it outranks every definition; the "else" hands over to
  // the term chain.
  if (has_reset) {
    emit("if (%s%s)\n     %s <= ", verilog_reset_test(), verilog_reset_of(r).c_str(), name.c_str());
    expr(r->value);
    emit_text(";\n");
    if (terms.empty()) {
      emit_text("end\n");
      return;
    }
    emit_text("else ");
  }

  guard_summary g{const_zero, const_zero};
  if (opt_sim || opt_und) g = summarize(terms);
  // g starts as constants, so without -sim or -und a collision is never considered.
  bool may_collide = g.any != const_one && g.coll != const_zero;
  // Under -sim a collision loads x, hidden from synthesis; under -und it loads the fill pattern
  // and stays in the synthesised text.
  if (opt_sim && may_collide) {
    translate_off_begin();
    emit_text("if (");
    expr(g.coll);
    emit(")   %s <= %d'bx; \n  else ", name.c_str(), r->width);
    translate_off_end();
  }
  if (opt_und && may_collide) {
    emit_text("\nif (");
    expr(g.coll);
    emit(")   %s <= %s; \n  else \n", name.c_str(), verilog_und_fill(r->width).c_str());
  }
  // Under -reg all guards are ORed into one condition, opened here unless the newest term is
  // unconditional.
  if (opt_reg && !equals(guard_of(terms.front()), const_one)) emit_text("if (");

  int guarded = 0;
  bool unconditional = false;
  for (size_t i = 0; i < terms.size(); ++i) {
    tree_node* term = terms[i];
    tree_node* gd = guard_of(term);
    print_verilog_xref_node(term);
    bool always_true = equals(gd, const_one);
    // An always-true guard after a guarded term is still printed as a condition, after warning
    // VW073 at the term's line.
    if (guarded != 0 && always_true) {
      name_buffer = format_text("VW073:Register has always true assetion condition (%s)", r->name);
      near_text = r->name;
      report_warning_at(name_buffer, term->line);
    }
    // An unconditional newest term makes every older term unreachable, so the loop stops after
    // assigning it.
    if (guarded == 0 && always_true) {
      unconditional = true;
      emit("  %s <= ", name.c_str());
      expr(value_of(term));
      emit_text(";");
      break;
    }
    ++guarded;
    bool more = i + 1 < terms.size();
    // Terms come newest first, so the if/else chain gives the newest active definition priority.
    if (!opt_reg) {
      emit_text("if (");
      expr(gd);
      emit(")\n      %s <= ", name.c_str());
      expr(value_of(term));
      emit_text(";");
      if (more) emit_text("\nelse ");
    } else {
      emit_text("(");
      expr(gd);
      emit_text(")");
      if (more) emit_text("|");
    }
  }

  if (opt_reg && !unconditional) {
    emit(") \n      %s <= ", name.c_str());
    // One term needs no mux, its guard being the whole condition; several are ORed as guard ?
    // value : 0 muxes.
    if (terms.size() > 1) {
      bool first = true;
      for (tree_node* term : terms) {
        if (!first) emit_text("|\n    ");
        first = false;
        emit_text("((");
        expr(guard_of(term));
        emit_text(") ?");
        expr(value_of(term));
        emit(":%d'b0)", r->width);
      }
      emit_text(";\n");
    } else {
      expr(value_of(terms.front()));
      emit_text(";");
    }
  }
  // Under -auto_else an explicit hold is written when some term was guarded; -reg has no chain to
  // end.
  if (opt_auto_else && guarded != 0 && !opt_reg) emit("\n  else %s <= %s ;", name.c_str(), name.c_str());
  emit_text("\nend\n");

  // At each clock edge, reports a collision with each term's guard line when the any-guard is 0 or
  // 1; an x or z any-guard makes both == tests false, so a set hazard is reported instead.
  if (opt_sim && may_collide) {
    translate_off_begin();
    emit("always @(%sedge %s)\n  begin\n", verilog_clock_edge(r), verilog_clock_of(r).c_str());
    emit_text("if ((");
    expr(g.any);
    emit_text("==1'b1) ||\n (");
    expr(g.any);
    emit_text("==1'b0) ) begin\n if (");
    expr(g.coll);
    emit(")\n begin $display(\"Warning: assign collision(%s:%s) at %%d\",$time);\n", module_name(), r->name);
    print_term_asserts(terms);
    emit_text("\n  end\n end\n else ");
    emit("\n $display(\"Warning: register set hazard(%s:%s) at %%d\",$time);\n", module_name(), r->name);
    emit_text("\n  end\n");
    translate_off_end();
  }
}
