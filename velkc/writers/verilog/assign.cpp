// Verilog assignments and register processes: a net is written as the OR of
// its guarded values, a register as an if/else chain over its guards (or one
// AND/OR mux under -opt_reg), newest definition first.
#include "writers/verilog/assign.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/module_view.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "core/widths.h"
#include "writers/verilog/expr.h"
#include "writers/verilog/module.h"
#include "writers/verilog/ports.h"
#include "writers/common/clocking.h"
#include "writers/common/emit.h"
#include "writers/verilog/text.h"

namespace {

tree_node* guard_of(tree_node* term) { return operand_or_null(term, 0); }
tree_node* value_of(tree_node* term) { return operand_or_null(term, 1); }

bool equals(tree_node* a, tree_node* b) { return same_expr(a, b) != 0; }

void expr(writer_context& w, tree_node* e) { print_verilog_expr(w, e, const_one); }

// A width usable in a sized literal ("1'bx" rather than "-1'bx" for an
// integer that has no width of its own).
int literal_width(tree_node* e) {
  int w = expr_width(e);
  return w < 1 ? 1 : w;
}

// Whether a term whose value is the one-bit 1 prints as its guard: only for
// a one-bit net. Verilog widens a guard such as ~g to a wider net before it
// inverts, where the value is 1 zero-extended.
bool guard_is_value(const symbol_entry* s, tree_node* value) { return s->width == 1 && equals(value, const_one); }

const char* module_name(const writer_context& w) { return w.module->module->name; }

// A signal's OR of guards and collision condition as the text prints them.
// For a few terms each is printed in place. For more, printed in place each
// would repeat every older guard at every term, a text that grows with the
// square of the terms (the cube for the collision condition); they are then
// built term by term in nets of their own, each a step on the one before:
// any_k = any_k-1 | g_k, coll_k = coll_k-1 | (any_k-1 & g_k), the same values
// the trees have. The nets are named after the signal with two leading
// underscores, which no name of the design and no other generated name has.
constexpr std::size_t max_inline_collision_terms = 3;

struct guard_text {
  tree_node* any = nullptr;
  tree_node* collision = nullptr;
  std::string any_net;        // empty: `any` is printed in place
  std::string collision_net;  // empty: `collision` is printed in place
};

// A value of the guard text: the net that carries it, or the value itself.
void print_shared(writer_context& w, tree_node* value, const std::string& net) {
  if (net.empty())
    expr(w, value);
  else
    emit_text(w, net);
}

void print_any(writer_context& w, const guard_text& g) { print_shared(w, g.any, g.any_net); }
void print_collision(writer_context& w, const guard_text& g) { print_shared(w, g.collision, g.collision_net); }

// The guard text of a signal whose collision condition is printed: the
// chain nets are declared here when it has more than max_inline_collision_terms
// terms, inside a simulation-only region unless `synthesized` (the -und
// register test, which every reader of the text sees).
guard_text declare_guard_text(writer_context& w, symbol_entry* s, term_list terms,
                              const guard_sets& sets, bool synthesized) {
  guard_text g{sets.any, sets.collision, {}, {}};
  if (terms.size() <= max_inline_collision_terms || sets.collision == const_zero) return g;
  int width = 1;
  for (tree_node* term : terms) width = std::max(width, literal_width(guard_of(term)));
  std::string range = width > 1 ? "[" + std::to_string(width - 1) + ":0] " : "";
  auto net = [&](const char* what, size_t k) { return "__" + std::string(what) + "_" + s->name + "_" + std::to_string(k); };
  if (!synthesized) translate_off_begin(w);
  std::string any = net("any", 1);
  emit(w, "   wire %s%s = ", range.c_str(), any.c_str());
  expr(w, guard_of(terms.front()));
  emit_text(w, ";\n");
  std::string collision;
  for (size_t k = 2; k <= terms.size(); ++k) {
    tree_node* guard = guard_of(terms[k - 1]);
    std::string next_collision = net("coll", k);
    emit(w, "   wire %s%s = (", range.c_str(), next_collision.c_str());
    if (!collision.empty()) emit(w, "%s|(", collision.c_str());
    emit(w, "%s&", any.c_str());
    expr(w, guard);
    emit_text(w, collision.empty() ? ");\n" : "));\n");
    std::string next_any = net("any", k);
    emit(w, "   wire %s%s = (%s|", range.c_str(), next_any.c_str(), any.c_str());
    expr(w, guard);
    emit_text(w, ");\n");
    collision = next_collision;
    any = next_any;
  }
  if (!synthesized) translate_off_end(w);
  g.any_net = any;
  g.collision_net = collision;
  return g;
}

// The "assert" line of each term inside a collision report.
void print_term_asserts(writer_context& w, term_list terms) {
  for (tree_node* term : terms) {
    emit_text(w, "if (");
    expr(w, guard_of(term));
    emit_text(w, ") $display(\"assert (");
    expr(w, guard_of(term));
    emit(w, ") line %d at %%d\\n\",$time);\n", term->line);
  }
}

void write_control_hazard_check(writer_context& w, symbol_entry* s, term_list terms) {
  std::string name = verilog_name(s->name);
  translate_off_begin(w);
  emit(w, "always @(posedge %s)\n  begin\n", name.c_str());
  emit(w, "#1 if (%s===1'bx)\n begin\n", name.c_str());
  emit(w, "$display(\"Warning: control hazard(%s:%s) at %%d\",$time);\n", module_name(w), s->name);
  emit_text(w, " end\n");
  for (tree_node* term : terms) {
    tree_node* g = guard_of(term);
    tree_node* v = value_of(term);
    emit_text(w, "#1 if (((");
    expr(w, g);
    emit(w, ")===%d'bx) || (", literal_width(g));
    expr(w, v);
    emit(w, ")===%d'bx) ", literal_width(v));
    emit_text(w, "$display(\"hazard (");
    expr(w, g);
    emit_text(w, " || ");
    expr(w, v);
    emit(w, ") line %d at %%d\\n\",$time);\n", term->line);
  }
  emit_text(w, " end\n");
  translate_off_end(w);
}

// A net's collision report at each edge of the module's clock. Left out in a
// module that declares no such clock (an interface module), since the check
// could not name it.
void write_collision_check(writer_context& w, symbol_entry* s, term_list terms,
                           const guard_text& g) {
  if (!w.module->declares(opts().clock_name.c_str())) return;
  if (!opts().opt_sync_res && !w.module->declares(opts().reset_name.c_str())) return;
  translate_off_begin(w);
  if (!opts().opt_sync_res)
    emit(w, "always @(%sedge %s or %sedge %s)\n  begin\n", verilog_module_clock_edge(), opts().clock_name.c_str(),
         verilog_reset_edge(), opts().reset_name.c_str());
  else
    emit(w, "always @(%sedge %s)\n  begin\n", verilog_module_clock_edge(), opts().clock_name.c_str());
  emit_text(w, "if (");
  print_collision(w, g);
  emit(w, ")\n begin $display(\"Warning: assign collision(%s:%s) at %%d\",$time);\n", module_name(w), s->name);
  print_term_asserts(w, terms);
  emit_text(w, " end\n end\n");
  translate_off_end(w);
}

void write_tristate_net(writer_context& w, symbol_entry* s, term_list terms) {
  std::string name = verilog_name(s->name);
  for (tree_node* term : terms) {
    emit(w, "   assign %s %s = ", verilog_delay(), name.c_str());
    if (equals(guard_of(term), const_one)) {
      expr(w, value_of(term));
      emit_text(w, ";\n");
    } else {
      emit_text(w, "(");
      expr(w, guard_of(term));
      emit_text(w, ")?");
      expr(w, value_of(term));
      emit(w, ":%d'b%s;\n", s->width, "Z");
    }
  }
}

}  // namespace

void write_verilog_control_assign(writer_context& w, symbol_entry* s) {
  term_list terms = w.module->signal(s).terms;
  std::string name = verilog_name(s->name);
  if (terms.empty()) {
    push_linestack(s);
    report_warning(format_text("VW070:one pin net %s is forced to set 0", s->name), near_name{s->name});
    emit(w, "   assign %s %s = %d'b0;\n", verilog_delay(), name.c_str(), s->width);
    pop_linestack();
    return;
  }
  if (opts().opt_sim) write_control_hazard_check(w, s, terms);
  emit(w, "   assign %s %s = ", verilog_delay(), name.c_str());
  bool first = true;
  for (tree_node* term : terms) {
    if (!first) emit_text(w, "|\n    ");
    first = false;
    print_verilog_xref_node(w, term);
    tree_node* g = guard_of(term);
    tree_node* v = value_of(term);
    if (guard_is_value(s, v)) {
      expr(w, g);
    } else if (equals(g, const_one)) {
      expr(w, v);
    } else {
      emit_text(w, "((");
      expr(w, g);
      emit_text(w, ")?");
      expr(w, v);
      emit(w, ":%d'b0)", s->width);
    }
  }
  emit_text(w, ";\n");
}

void write_verilog_net_assign(writer_context& w, symbol_entry* s) {
  const signal_view& signal = w.module->signal(s);
  term_list terms = signal.terms;
  if (terms.empty()) return;
  if (s->sym_class == SYM_TRISTATE || s->sym_class == SYM_INOUT ||
      (s->sym_class == SYM_OUTPUT && expr_has_z(s->definition))) {
    write_tristate_net(w, s, terms);
    return;
  }
  guard_sets sets{signal.guards.any, const_zero};
  if (opts().opt_sim || opts().opt_und) sets = signal.guards;
  // The collision condition is printed only in simulation-only regions.
  guard_text g{sets.any, sets.collision, {}, {}};
  if (opts().opt_sim) g = declare_guard_text(w, s, terms, sets, false);
  if (opts().opt_sim && g.collision != const_zero) write_collision_check(w, s, terms, g);

  std::string name = verilog_name(s->name);
  emit(w, "   assign %s %s = ", verilog_delay(), name.c_str());
  if ((opts().opt_sim || opts().opt_und) && g.any != const_one) {
    if (opts().opt_sim) {
      translate_off_begin(w);
      if (g.collision != const_zero) {
        emit_text(w, "(");
        print_collision(w, g);
        emit(w, ")? %d'bx :", s->width);
      }
    }
    if (opts().opt_und) {
      emit_text(w, "\n");
      if (opts().opt_sim && g.collision != const_zero) {
        emit_text(w, "(");
        print_collision(w, g);
        emit(w, ")? %s :", verilog_und_fill(s->width).c_str());
      }
    }
    emit_text(w, "(");
    print_any(w, g);
    emit_text(w, ")? ");
    if (opts().opt_sim) translate_off_end(w);
  }

  bool generated = (s->flags & FLAG_GENERATED) != 0;
  int guarded = 0;
  bool first = true;
  for (tree_node* term : terms) {
    if (!first) emit_text(w, "|\n    ");
    first = false;
    tree_node* gd = guard_of(term);
    tree_node* v = value_of(term);
    if (!generated && guarded == 0 && guard_is_value(s, v)) {
      expr(w, gd);
    } else if (equals(gd, const_one)) {
      expr(w, v);
    } else if (signal.reading->values_unguarded) {
      expr(w, v);
    } else {
      ++guarded;
      emit_text(w, "((");
      expr(w, gd);
      emit_text(w, ")?");
      expr(w, v);
      emit(w, ":%d'b0)", s->width);
    }
  }

  if ((opts().opt_sim || opts().opt_und) && g.any != const_one) {
    if (opts().opt_sim) {
      translate_off_begin(w);
      emit(w, ":%d'bx", s->width);
      translate_off_end(w);
    } else if (opts().opt_und) {
      emit(w, "\n:%s\n", verilog_und_fill(s->width).c_str());
    }
  }
  emit_text(w, ";\n");
}

void write_verilog_register(writer_context& w, symbol_entry* r) {
  const signal_view& signal = w.module->signal(r);
  term_list terms = signal.terms;
  bool has_reset = r->sym_class == SYM_REG_INIT;
  if (terms.empty() && (r->sym_class == SYM_REG_TIME || opts().opt_unclocked_fixreg || r->sym_class == SYM_REG)) {
    if (!has_reset) return;
    if (!clocking_declared(w, r, true, true, "VB008")) return;
    if (!opts().opt_sync_res)
      emit(w, "always @(%sedge %s)\n begin\n", verilog_reset_edge(), verilog_reset_of(r).c_str());
    else
      emit(w, "always @(%sedge %s)\n begin\n", verilog_clock_edge(r), verilog_clock_of(r).c_str());
    emit(w, "if (%s%s)\n     %s <= ", verilog_reset_test(), verilog_reset_of(r).c_str(), verilog_name(r->name).c_str());
    expr(w, r->value);
    emit_text(w, ";\nend\n");
    return;
  }
  if (!clocking_declared(w, r, true, has_reset, "VB008")) return;

  guard_sets sets{const_zero, const_zero};
  if (opts().opt_sim || opts().opt_und) sets = signal.guards;
  bool may_collide = sets.any != const_one && sets.collision != const_zero;
  guard_text g{sets.any, sets.collision, {}, {}};
  // Declared before the always block that reads them; the -und test reads
  // the collision condition outside a simulation-only region.
  if (may_collide) g = declare_guard_text(w, r, terms, sets, opts().opt_und);

  std::string name = verilog_name(r->name);
  emit(w, "always @(%sedge %s", verilog_clock_edge(r), verilog_clock_of(r).c_str());
  if (has_reset && !opts().opt_sync_res) emit(w, " or %sedge %s", verilog_reset_edge(), verilog_reset_of(r).c_str());
  emit_text(w, ")\n  begin\n");
  if (has_reset) {
    emit(w, "if (%s%s)\n     %s <= ", verilog_reset_test(), verilog_reset_of(r).c_str(), name.c_str());
    expr(w, r->value);
    emit_text(w, ";\n");
    if (terms.empty()) {
      emit_text(w, "end\n");
      return;
    }
    emit_text(w, "else ");
  }

  if (opts().opt_sim && may_collide) {
    translate_off_begin(w);
    emit_text(w, "if (");
    print_collision(w, g);
    emit(w, ")   %s <= %d'bx; \n  else ", name.c_str(), r->width);
    translate_off_end(w);
  }
  if (opts().opt_und && may_collide) {
    emit_text(w, "\nif (");
    print_collision(w, g);
    emit(w, ")   %s <= %s; \n  else \n", name.c_str(), verilog_und_fill(r->width).c_str());
  }
  if (opts().opt_reg && !equals(guard_of(terms.front()), const_one)) emit_text(w, "if (");

  int guarded = 0;
  bool unconditional = false;
  auto warned = signal.reading->always_true_terms.begin();
  for (size_t i = 0; i < terms.size(); ++i) {
    tree_node* term = terms[i];
    tree_node* gd = guard_of(term);
    print_verilog_xref_node(w, term);
    bool always_true = equals(gd, const_one);
    if (warned != signal.reading->always_true_terms.end() && *warned == static_cast<int>(i)) {
      ++warned;
      report_warning_at(format_text("VW073:Register has always true assetion condition (%s)", r->name), term->line, near_name{r->name});
    }
    if (guarded == 0 && always_true) {
      unconditional = true;
      emit(w, "  %s <= ", name.c_str());
      expr(w, value_of(term));
      emit_text(w, ";");
      break;
    }
    ++guarded;
    bool more = i + 1 < terms.size();
    if (!opts().opt_reg) {
      emit_text(w, "if (");
      expr(w, gd);
      emit(w, ")\n      %s <= ", name.c_str());
      expr(w, value_of(term));
      emit_text(w, ";");
      if (more) emit_text(w, "\nelse ");
    } else {
      emit_text(w, "(");
      expr(w, gd);
      emit_text(w, ")");
      if (more) emit_text(w, "|");
    }
  }

  if (opts().opt_reg && !unconditional) {
    emit(w, ") \n      %s <= ", name.c_str());
    if (terms.size() > 1) {
      bool first = true;
      for (tree_node* term : terms) {
        if (!first) emit_text(w, "|\n    ");
        first = false;
        emit_text(w, "((");
        expr(w, guard_of(term));
        emit_text(w, ") ?");
        expr(w, value_of(term));
        emit(w, ":%d'b0)", r->width);
      }
      emit_text(w, ";\n");
    } else {
      expr(w, value_of(terms.front()));
      emit_text(w, ";");
    }
  }
  if (opts().opt_auto_else && guarded != 0 && !opts().opt_reg) emit(w, "\n  else %s <= %s ;", name.c_str(), name.c_str());
  emit_text(w, "\nend\n");

  if (opts().opt_sim && may_collide) {
    translate_off_begin(w);
    emit(w, "always @(%sedge %s)\n  begin\n", verilog_clock_edge(r), verilog_clock_of(r).c_str());
    emit_text(w, "if ((");
    print_any(w, g);
    emit_text(w, "==1'b1) ||\n (");
    print_any(w, g);
    emit_text(w, "==1'b0) ) begin\n if (");
    print_collision(w, g);
    emit(w, ")\n begin $display(\"Warning: assign collision(%s:%s) at %%d\",$time);\n", module_name(w), r->name);
    print_term_asserts(w, terms);
    emit_text(w, "\n  end\n end\n else ");
    emit(w, "\n $display(\"Warning: register set hazard(%s:%s) at %%d\",$time);\n", module_name(w), r->name);
    emit_text(w, "\n  end\n");
    translate_off_end(w);
  }
}
