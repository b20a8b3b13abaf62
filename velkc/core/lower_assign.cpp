// Lowering of assignments: every value the hardware computes becomes a
// guarded term on the definition list of a wire, control terminal, register
// or memory. Widths are checked, conflicting drivers reported, equal values
// optionally merged, and the compile-time forms (integer and Velk
// variables, concatenated destinations) rewritten into ordinary terms.
#include <string>
#include <utility>
#include <vector>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/instances.h"
#include "core/limits.h"
#include "core/lower.h"
#include "core/lower_internal.h"
#include "core/options.h"
#include "core/overlap_index.h"
#include "core/tokens.h"
#include "core/widths.h"

namespace {

bool is_and_node(const tree_node* n) { return is_opcode(n, ANDOP) || is_opcode(n, LANDOP); }

// Whether a guard is an AND of a condition and its negation, which can
// never hold: an if expression under a guard of its own condition gives
// its else value such a guard. A bitwise ~ only where the negated operand
// is one bit (of a wider one, x && ~x may hold); the conjuncts are looked
// at up to a bound, as guards past a few operators are nets.
bool guard_never_holds(tree_node* guard) {
  constexpr std::size_t conjuncts_looked_at = 4 * max_guard_operators;
  std::vector<tree_node*> conjuncts;
  std::vector<tree_node*> work{guard};
  while (!work.empty() && conjuncts.size() < conjuncts_looked_at) {
    tree_node* n = work.back();
    work.pop_back();
    if (!n) continue;
    if (is_and_node(n) && as_op(n)->count >= 2) {
      work.push_back(operand(n, 0));
      work.push_back(operand(n, 1));
    } else {
      conjuncts.push_back(n);
    }
  }
  for (tree_node* c : conjuncts) {
    if (!is_opcode(c, NOTOP) || as_op(c)->count < 1) continue;
    tree_node* negated = operand(c, 0);
    if (!is_logical_not(c) && expr_width(negated) != 1) continue;
    for (tree_node* d : conjuncts)
      if (d != c && same_expr(d, negated)) return true;
  }
  return false;
}

// Whether two guards evidently overlap: the same guard, the constant one,
// a guard and an operand of the other's AND, a part of an OR, or two nets
// with the same definitions.
int evidently_overlap(tree_node* a, tree_node* b) {
  if (!a || !b) return 0;
  if (same_expr(a, b) || same_expr(a, const_one) || same_expr(b, const_one)) return 1;
  if (a->kind == NODE_LOCAL_SYMBOL && b->kind == NODE_LOCAL_SYMBOL) {
    symbol_entry* sa = as_symbol_entry(a);
    symbol_entry* sb = as_symbol_entry(b);
    if (sa->definition && sb->definition) {
      auto is_storage = [](const symbol_entry* s) { return s->sym_class >= SYM_REG && s->sym_class <= SYM_MEM; };
      if (is_storage(sa) || is_storage(sb)) return 0;
      return same_expr(sa->definition, sb->definition);
    }
  }
  auto is_or = [](tree_node* n) { return is_opcode(n, OROP) || is_opcode(n, LOROP); };
  auto is_and = [](tree_node* n) { return is_and_node(n); };
  auto first = [](tree_node* n) { return as_op(n)->count > 0 ? operand(n, 0) : nullptr; };
  auto second = [](tree_node* n) { return as_op(n)->count > 1 ? operand(n, 1) : nullptr; };
  if (is_or(b)) return evidently_overlap(a, first(b)) || evidently_overlap(a, second(b)) ? 1 : 0;
  if (is_and(b)) return same_expr(a, first(b)) || same_expr(a, second(b)) ? 1 : 0;
  if (is_or(a)) return evidently_overlap(b, first(a)) || evidently_overlap(b, second(a)) ? 1 : 0;
  if (is_and(a)) return same_expr(b, first(a)) || same_expr(b, second(a)) ? 1 : 0;
  return 0;
}

}  // namespace

// A guard that can never hold conflicts with nothing.
int guards_overlap(tree_node* a, tree_node* b) {
  return evidently_overlap(a, b) && !guard_never_holds(a) && !guard_never_holds(b) ? 1 : 0;
}

void lower_refterm_assign(tree_node* destination, tree_node* value, tree_node* guard) {
  if (!destination || !value || !guard) return;
  if (is_opcode(destination, REFTERM) && as_op(destination)->count == 3)
    lower_stmt(make_node(OP_ASSIGN, {operand(destination, 0), operand(destination, 1), value}), guard);
  else
    lower_stmt(make_node(OP_ASSIGN, {destination, value}), guard);
}

namespace {

constexpr const char* internal_fault = "AF085:Internal Error";

bool is_storage_class(int c) { return c >= SYM_REG && c <= SYM_MEM; }

symbol_entry* local_symbol(tree_node* n) {
  return n && n->kind == NODE_LOCAL_SYMBOL ? as_symbol_entry(n) : nullptr;
}

const char* name_of(tree_node* n) {
  if (is_symbol(n)) return as_symbol_entry(n)->name;
  if (is_op_kind(n) && as_op(n)->count > 0 && is_symbol(operand(n, 0))) return as_symbol_entry(operand(n, 0))->name;
  return "";
}

// Lowers '=' (destination, value) with the current line set to the line
// where `at` was written. A symbol's line is its declaration, not the
// statement at hand: messages then keep the statement's line.
void assign_at_line_of(tree_node* at, tree_node* destination, tree_node* value, tree_node* guard) {
  push_line();
  if (at && !is_symbol(at)) cur_line = at->line;
  lower_stmt(make_node(OP_ASSIGN, {destination, value}), guard);
  pop_line();
}

tree_node* resized_constant(tree_node* value, int width) {
  if (value && is_const(value) && width >= 1) return resize_constant(make_int_node(eval_int(value)), width);
  return value;
}

// -scond: a compound guard gets a net of its own.
tree_node* guard_net(tree_node* guard, bool exempt_nop) {
  if (!opts().opt_scond || !guard || guard == const_one || guard->kind != NODE_OP) return guard;
  if (exempt_nop && is_opcode(guard, NOP)) return guard;
  symbol_entry* net = temp_symbol(SYM_WIRE);
  lower_stmt(make_node(OP_ASSIGN, {net, guard}), const_one);
  return net;
}

// The destination parts of a concatenation, first written first.
std::vector<tree_node*> concat_parts(tree_node* concat) {
  std::vector<tree_node*> parts;
  const op_node* c = as_op(concat);
  if (c->count == 1) {
    for (tree_node* cell = c->operands[0]; is_op_kind(cell) && as_op(cell)->count >= 2; cell = operand(cell, 0))
      parts.push_back(operand(cell, 1));
  } else if (c->count == 2) {
    parts.push_back(c->operands[0]);
    parts.push_back(c->operands[1]);
  }
  return parts;
}

// A concatenated destination of width w: the value goes to a carrier net,
// and each part takes its slice of the carrier, most significant first.
// `register_parts` lowers SETREG for each part instead of '='.
void assign_concat(tree_node* destination, tree_node* value, tree_node* guard, bool register_parts) {
  int total = expr_width(destination);
  symbol_entry* carrier = temp_symbol(SYM_WIRE);
  carrier->width = total;
  assign_at_line_of(value, carrier, value, guard);
  near_text = register_parts ? ":=" : "=";
  if (expr_width(value) != total) {
    report_error("AA082:Operand width unmatch");
    return;
  }
  int remaining = total;
  for (tree_node* part : concat_parts(destination)) {
    int pw = expr_width(part);
    tree_node* slice = make_node(OP_SELECT, {carrier, make_int_node(remaining - 1), make_int_node(remaining - pw)});
    if (register_parts)
      lower_stmt(make_node(SETREG, {part, slice}), guard);
    else
      lower_refterm_assign(part, slice, guard);
    if (error_flag) return;
    remaining -= pw;
  }
}

// A Velk variable assigned: a new net carries its value from here on. Under
// a guard the variable keeps its previous value where the guard is false.
void assign_variable(symbol_entry* variable, tree_node* value, tree_node* guard) {
  symbol_entry* net = temp_symbol(SYM_WIRE);
  net->width = variable->width;
  assign_at_line_of(value, net, subst_variables(value), guard);
  if (error_flag) return;
  if (guard != const_one) {
    tree_node* previous = subst_variables(variable);
    assign_at_line_of(value, net, previous, make_node(NOTOP, {guard}));
    if (error_flag) return;
  }
  variable->definition = net;
}

// Set by lower_elaborated_assign for the one assignment it lowers.
bool value_is_elaborated = false;

int lower_wire_assign(op_node* stmt, tree_node* guard, bool value_elaborated = false) {
  settle_window window;
  const int value_index = stmt->count == 3 ? 2 : 1;
  if (stmt->count != 2 && stmt->count != 3) internal_error(stmt, "assignment with an unexpected operand count");
  for (;;) {
    tree_node* destination = stmt->operands[0];
    if (!destination) {
      report_error(internal_fault);
      return 1;
    }
    destination = stmt->operands[0] = resolve_instance_index(destination, guard);
    symbol_entry* dest = local_symbol(destination);
    tree_node* value = stmt->operands[value_index];
    if (stmt->count == 2 && dest && dest->sym_class == SYM_INTEGER) {
      // Compile time: the integer variable takes the value whatever the guard.
      dest->value = value;
      dest->depth = eval_int(value);
      return 0;
    }
    if (stmt->count == 2 && dest && dest->sym_class == SYM_VARIABLE) {
      assign_variable(dest, value, guard);
      return error_flag;
    }
    if (stmt->count == 2 && dest && dest->sym_class == SYM_WIRE && dest->width == -1) dest->width = expr_width(value);

    tree_node* target_width = nullptr;
    if (stmt->count == 3) {
      // Sized to the terminal's own net (decisions: not the instance entry).
      if (symbol_entry* net = find_instance_terminal(stmt->operands[0], stmt->operands[1]))
        target_width = width_node(net->width);
    } else if (destination) {
      target_width = width_node(expr_width(destination));
    }
    // Elaborated once: the operator rules applied to their own results
    // would change them (a one-bit sum, whose integer became a one-bit
    // constant, would turn into an exclusive or).
    if (!value_elaborated) value = stmt->operands[value_index] = elaborate_expr(value, guard, target_width);

    if (stmt->count == 2 && is_opcode(destination, CONCAT)) {
      assign_concat(destination, value, guard, false);
      return error_flag;
    }
    if (stmt->count == 2 && dest &&
        (dest->sym_class == SYM_WIRE || dest->sym_class == SYM_OUTPUT || dest->sym_class == SYM_INOUT))
      value = stmt->operands[value_index] = resized_constant(value, dest->width);
    guard = guard_net(guard, true);
    if (stmt->count == 2 && destination && destination->kind == NODE_OP) {
      // Only a concatenation is resolved further; anything else would be
      // taken again unchanged.
      report_error(internal_fault);
      return 1;
    }
    if (stmt->count == 2 && !destination) {
      report_error(internal_fault);
      return 1;
    }
    break;
  }

  symbol_entry* target = nullptr;
  tree_node* value = nullptr;
  if (stmt->count == 3) {
    target = find_instance_terminal(stmt->operands[0], stmt->operands[1]);
    if (!target) {
      report_error(format_text("AA016:(%s).(%s) is not declared", name_of(stmt->operands[0]), name_of(stmt->operands[1])));
      return 1;
    }
    near_text = target->name;
    if (is_storage_class(target->sym_class)) {
      report_error("AA085:register/memory not allowed here");
      return 1;
    }
    value = stmt->operands[2] = resized_constant(stmt->operands[2], target->width);
  } else {
    if (!is_symbol(stmt->operands[0])) internal_error(stmt, "assignment to something that is not a net");
    target = as_symbol_entry(stmt->operands[0]);
    near_text = target->name;
    value = stmt->operands[1];
  }

  if (opts().opt_sc_hook) {
    symbol_entry* d = as_symbol(stmt->operands[0]);
    if (!d || (d->sym_class != SYM_SIM_NET && d->sym_class != SYM_INTEGER)) {
      symbol_entry* hook = temp_symbol(SYM_SIM_NET);
      lower_stmt(make_node(OP_ASSIGN, {hook, make_node(FOOKW, {target, guard})}), guard);
      if (error_flag) return 1;
    }
  }

  point_near_text_at(value);  // the messages below name the value
  if (symbol_entry* v = local_symbol(value); v && v->width < 0) v->width = target->width;
  if (expr_width(value) != target->width) report_warning_at("AW069:Warning: Operand width unmatch", stmt->line);

  for (tree_node* term : overlap_candidates(target, guard)) {
    if (!guards_overlap(operand(term, 0), guard)) continue;
    if ((target->flags & FLAG_DECLARED) || !same_expr(operand(term, 1), value)) {
      point_near_user_destination();
      report_error("AA088:wire assertion conflict");
      return 1;
    }
    break;  // a generated net driven twice with the same value
  }

  if (opts().opt_sel && !(target->flags & FLAG_GENERATED)) {
    tree_node* substituted = subst_variables(value);
    for (tree_node* cell = target->definition; cell; cell = operand(cell, 0)) {
      op_node* term = as_op(operand(cell, 1));
      if (!same_expr(term->operands[1], substituted)) continue;
      if (!opts().opt_sim) {
        term->operands[0] = make_node(OROP, {guard, term->operands[0]});
        refile_term(target, term, guard);
        return 0;
      }
      if (same_expr(term->operands[0], guard)) return 0;
    }
  }
  prepend_definition(target, guard, settle_value(value));
  return 0;
}

int lower_register_assign(op_node* stmt, tree_node* guard) {
  settle_window window;
  if (stmt->count != 2 && stmt->count != 3) internal_error(stmt, "register assignment with an unexpected operand count");
  if (opts().opt_sc_hook) {
    if (symbol_entry* d = local_symbol(stmt->operands[0])) {
      symbol_entry* hook = temp_symbol(SYM_SIM_NET);
      hook->clock = d->clock;
      lower_stmt(make_node(OP_ASSIGN, {hook, make_node(FOOKR, {d, guard})}), guard);
      if (error_flag) return 1;
    }
  }
  for (;;) {
    if (stmt->count == 3) {
      symbol_entry* net = find_instance_terminal(stmt->operands[0], stmt->operands[1]);
      if (!net) {
        report_error(internal_fault);
        return 1;
      }
      near_text = net->name;
      stmt->operands[0] = net;
      stmt->operands[1] = stmt->operands[2];
      stmt->count = 2;
      if (!is_storage_class(net->sym_class)) {
        report_error("AA086:register/memory required");
        return 1;
      }
    }
    tree_node* destination = stmt->operands[0] = resolve_instance_index(stmt->operands[0], guard);
    if (!destination) {
      report_error(internal_fault);
      return 1;
    }
    int dw = expr_width(destination);
    tree_node* value = elaborate_expr(stmt->operands[1], guard, width_node(dw));
    value = stmt->operands[1] = resized_constant(value, dw);
    if (is_opcode(destination, CONCAT)) {
      assign_concat(destination, value, guard, true);
      return error_flag;
    }
    if (symbol_entry* v = local_symbol(value); v && v->width < 0) v->width = dw;
    guard = guard_net(guard, false);
    if (destination->kind == NODE_OP) {
      report_error(internal_fault);
      return 1;
    }
    break;
  }

  if (!is_symbol(stmt->operands[0])) internal_error(stmt, "register assignment to something that is not a register");
  symbol_entry* reg = as_symbol_entry(stmt->operands[0]);
  tree_node* value = stmt->operands[1];
  near_text = reg->name;
  int vw = expr_width(value);
  if (reg->width != vw && vw != 0) report_warning_at("AW069:Warning: Operand width unmatch", stmt->line);

  for (tree_node* term : overlap_candidates(reg, guard)) {
    if (!guards_overlap(operand(term, 0), guard)) continue;
    // Equal values are no excuse for a register.
    if (!debug_flag) {
      report_error("AA087:register assertion conflict");
      return 1;
    }
    report_warning("AA087:register assertion conflict");
  }

  if (opts().opt_sel && !(reg->flags & FLAG_GENERATED)) {
    tree_node* substituted = subst_variables(value);
    for (tree_node* cell = reg->definition; cell; cell = operand(cell, 0)) {
      op_node* term = as_op(operand(cell, 1));
      if (!same_expr(term->operands[1], substituted)) continue;
      term->operands[0] = make_node(OROP, {guard, term->operands[0]});
      refile_term(reg, term, guard);
      return 0;
    }
  }
  prepend_definition(reg, guard, settle_value(value));
  return 0;
}

// SETREGFLOAT / SETFLOAT: the real value becomes its IEEE bit pattern.
int lower_real_assign(op_node* stmt, tree_node* guard) {
  if (stmt->count != 2) internal_error(stmt, "real assignment with an unexpected operand count");
  if (stmt->opcode == SETREGFLOAT) stmt->operands[0] = resolve_instance_index(stmt->operands[0], guard);
  tree_node* bits = real_to_bits(expr_width(stmt->operands[0]), stmt->operands[1]);
  if (!bits) {
    report_error("AA102:Destination must be 32 or 64bit");
    return 1;
  }
  stmt->operands[1] = bits;
  if (stmt->opcode == SETREGFLOAT) {
    stmt->opcode = SETREG;
    return lower_register_assign(stmt, guard);
  }
  stmt->opcode = OP_ASSIGN;
  return lower_wire_assign(stmt, guard);
}

int lower_increment(op_node* stmt, tree_node* guard) {
  if (stmt->count < 1) internal_error(stmt, "increment without its register");
  tree_node* reg = resolve_instance_index(stmt->operands[0], guard);
  int opcode = stmt->opcode == PP ? OP_ADD : OP_SUB;
  lower_stmt(make_node(SETREG, {reg, make_node(opcode, {reg, one_bits(expr_width(reg))})}), guard);
  return error_flag;
}

// A carrier net of `bits` bits for a memory address that is not already one.
tree_node* address_carrier(tree_node* address, int bits, tree_node* guard) {
  symbol_entry* carrier = temp_symbol(SYM_WIRE);
  carrier->width = bits;
  lower_stmt(make_node(OP_ASSIGN, {carrier, make_node(OP_SIZED, {make_int_node(bits), subst_variables(address)})}), guard);
  return carrier;
}

int lower_memory_write(op_node* stmt, tree_node* guard) {
  settle_window window;
  if (stmt->count != 3 || !is_symbol(stmt->operands[0])) internal_error(stmt, "memory write without memory, address and data");
  symbol_entry* memory = as_symbol_entry(stmt->operands[0]);
  tree_node* address = stmt->operands[1];
  tree_node* data = stmt->operands[2];
  int bits = memory_address_bits(memory->depth);

  int64_t constant = 0;
  if (constant_address(address, constant) && (constant < 0 || constant >= memory->depth)) {
    report_error("AA131:memory address out of range", near_name{memory->name});
    return 1;
  }
  if (bits == 0) {
    // A one-word memory has a single word: every address writes word 0.
    address = make_int_node(0);
  } else if (is_const(address)) {
    address = resize_constant(make_int_node(eval_int(address)), bits);
  } else if (address && address->kind == NODE_OP) {
    address = address_carrier(address, bits, guard);
    if (error_flag) return 1;
  }
  data = resized_constant(data, memory->width);
  if (expr_width(data) != memory->width) {
    report_warning_at("AW069:Warning: Operand width unmatch", stmt->line, near_name{memory->name});
  }
  if (bits != 0 && expr_width(address) != bits) {
    report_warning_at("AW106:Warning: memory address width unmatch", stmt->line, near_name{memory->name});
    address = address_carrier(address, bits, guard);
    if (error_flag) return 1;
  }
  guard = guard_net(guard, false);
  address = elaborate_expr(address, guard, bits != 0 ? width_node(bits) : nullptr);
  data = elaborate_expr(data, guard, width_node(memory->width));
  hold_value(address);
  memory->definition = make_node(OP_LIST, {memory->definition, make_node(OP_PAIR, {guard, address, settle_value(data)})});
  return 0;
}

// x[msb:lsb] = value on a Velk variable: a new net for the whole variable,
// the range taken from the value and the rest from the previous value.
int lower_range_assign(op_node* stmt, tree_node* guard) {
  if (stmt->count != 3 || !is_op_kind(stmt->operands[1]) || as_op(stmt->operands[1])->count < 2)
    internal_error(stmt, "range assignment without variable, range and value");
  tree_node* variable = stmt->operands[0];
  tree_node* value = stmt->operands[2];
  tree_node* current = subst_variables(variable);
  int vw = expr_width(current);
  int32_t msb = eval_int(operand(stmt->operands[1], 0));
  int32_t lsb = eval_int(operand(stmt->operands[1], 1));
  near_text = ":";
  // A range beyond the variable's top bit would leave the rebuilt value
  // wider than the variable.
  if (msb < lsb || lsb < 0 || msb >= vw) {
    report_error_at("AA063:Wrong subrange value", stmt->line);
    return 1;
  }
  symbol_entry* range_net = temp_symbol(SYM_WIRE);
  range_net->width = msb - lsb + 1;
  assign_at_line_of(value, range_net, subst_variables(value), guard);
  if (error_flag) return 1;
  if (guard != const_one) {
    lower_stmt(make_node(OP_ASSIGN, {range_net, make_node(OP_SELECT, {current, make_int_node(msb), make_int_node(lsb)})}),
               make_node(NOTOP, {guard}));
    if (error_flag) return 1;
  }
  symbol_entry* whole = temp_symbol(SYM_WIRE);
  whole->width = vw;
  lower_stmt(make_node(OP_ASSIGN, {whole, current}), make_node(NOTOP, {guard}));
  if (error_flag) return 1;
  auto upper = [&] { return make_node(OP_SELECT, {current, make_int_node(vw - 1), make_int_node(msb + 1)}); };
  auto lower = [&] { return make_node(OP_SELECT, {current, make_int_node(lsb - 1), make_int_node(0)}); };
  tree_node* composed;
  if (msb == vw - 1 && lsb == 0)
    composed = range_net;
  else if (msb == vw - 1)
    composed = make_node(CONCAT, {range_net, lower()});
  else if (lsb == 0)
    composed = make_node(CONCAT, {upper(), range_net});
  else
    composed = make_node(CONCAT, {upper(), make_node(CONCAT, {range_net, lower()})});
  lower_stmt(make_node(OP_ASSIGN, {whole, composed}), guard);
  if (error_flag) return 1;
  if (symbol_entry* v = local_symbol(variable)) v->definition = whole;
  return 0;
}

}  // namespace

int lower_elaborated_assign(tree_node* assign, tree_node* guard) {
  value_is_elaborated = true;
  int result = lower_stmt(assign, guard);
  value_is_elaborated = false;
  return result;
}

int lower_assignment(op_node* stmt, tree_node* guard) {
  bool value_elaborated = std::exchange(value_is_elaborated, false);
  switch (stmt->opcode) {
    case OP_ASSIGN:
      return lower_wire_assign(stmt, guard, value_elaborated);
    case SETREG:
      return lower_register_assign(stmt, guard);
    case SETREGFLOAT:
    case SETFLOAT:
      return lower_real_assign(stmt, guard);
    case PP:
    case MM:
      return lower_increment(stmt, guard);
    case SETMEM:
      return lower_memory_write(stmt, guard);
    case RANGE:
      return lower_range_assign(stmt, guard);
    default:
      internal_error(stmt, "not an assignment");
  }
}
