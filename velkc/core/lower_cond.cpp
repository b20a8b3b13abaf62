// Conditions and blocks: if, alt (priority), any (parallel alternatives),
// compile-time generate loops and par blocks. Hardware has no control flow,
// so each branch is lowered under the statement's guard ANDed with the
// condition that selects it; conditions that are not simple get a net of
// their own so that the guards on the definition lists stay small.
#include <cstdint>
#include <vector>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/limits.h"
#include "core/lower.h"
#include "core/lower_internal.h"
#include "core/options.h"
#include "core/state_machines.h"
#include "core/tokens.h"
#include "core/widths.h"
#include "core/work_bound.h"

namespace {

// The operator records of a tree as its text prints them and a copy of it
// makes them again (a shared operand once per use), counted up to one past
// `limit`.
int64_t operator_records(const tree_node* tree, int64_t limit = INT64_MAX) {
  int64_t count = 0;
  std::vector<const tree_node*> work{tree};
  while (!work.empty() && count <= limit) {
    const tree_node* n = work.back();
    work.pop_back();
    if (!n || n->kind != NODE_OP || is_shared_leaf(n)) continue;
    ++count;
    for (int i = 0; i < as_op(n)->count; ++i) work.push_back(as_op(n)->operands[i]);
  }
  return count;
}

tree_node* cell_next(tree_node* cell) { return is_op_kind(cell) && as_op(cell)->count > 0 ? operand(cell, 0) : nullptr; }
tree_node* cell_element(tree_node* cell) { return is_op_kind(cell) && as_op(cell)->count > 1 ? operand(cell, 1) : nullptr; }
tree_node* optional_operand(op_node* node, int i) { return node->count > i ? operand(node, i) : nullptr; }

tree_node* and_node(tree_node* a, tree_node* b) { return make_node(ANDOP, {a, b}); }
tree_node* not_node(tree_node* a) { return make_node(NOTOP, {a}); }

// Lowers '=' (net, value) under the guard with the current line set to the
// given one, so that the net's term names the condition's line.
void assign_at_line(symbol_entry* net, tree_node* value, int line, tree_node* guard) {
  push_line();
  cur_line = line;
  lower_elaborated_assign(make_node(OP_ASSIGN, {net, value}), guard);
  pop_line();
}

// A condition wider than one bit holds when any of its bits is 1.
tree_node* any_bit_set(tree_node* condition) { return make_node(NE, {condition, make_int_node(0)}); }

// A condition is read as one bit, where ~ of a one-bit constant is just the
// other constant: a written 1 or 0, negated any number of times, becomes the
// shared true or false, so that the guards built on it fold. Null for any
// other condition.
tree_node* constant_condition(tree_node* q) {
  bool negated = false;
  while (is_opcode(q, NOTOP) && as_op(q)->count >= 1) {
    negated = !negated;
    q = operand(q, 0);
  }
  if (!q || q->kind != NODE_BITS || as_bits(q)->count != 1) return nullptr;
  bool value;
  if (same_expr(q, const_one))
    value = true;
  else if (same_expr(q, const_zero))
    value = false;
  else
    return nullptr;  // an x or z bit
  return value != negated ? const_one : const_zero;
}

// The one-bit condition of an elaborated alt or any item under the guard.
// An operator expression gets a net of its own; a symbol or literal is used
// as it stands. Compile-time constants decide at once.
tree_node* item_condition(tree_node* q, tree_node* guard) {
  if (is_const(q)) return eval_int(q) != 0 ? const_one : const_zero;
  if (tree_node* constant = constant_condition(q)) return constant;
  int width = expr_width(q);
  tree_node* s = subst_variables(q);
  tree_node* condition = s;
  if (s && s->kind == NODE_OP) {
    symbol_entry* net = temp_symbol(SYM_WIRE);
    net->width = width > 1 ? width : 1;
    assign_at_line(net, subst_variables(q), s->line, guard);
    condition = net;
  }
  if (width > 1) condition = any_bit_set(condition);
  return condition;
}

int lower_if(op_node* stmt, tree_node* guard) {
  tree_node* q = elaborate_expr(operand(stmt, 0), guard, nullptr);
  stmt->operands[0] = q;
  tree_node* then_action = optional_operand(stmt, 1);
  tree_node* else_action = optional_operand(stmt, 2);
  if (is_const(q)) {
    if (opts().opt_verbose) report_warning("YI079:Information:Constant condition");
    lower_stmt(eval_int(q) != 0 ? then_action : else_action, guard);
    return error_flag ? 1 : 0;
  }
  if (tree_node* constant = constant_condition(q)) q = constant;
  tree_node* s = subst_variables(q);
  tree_node* condition;
  if (s && s->kind == NODE_OP) {
    int width = expr_width(q);
    symbol_entry* net = temp_symbol(SYM_WIRE);
    net->width = width > 1 ? width : 1;
    assign_at_line(net, subst_variables(q), s->line, guard);
    condition = width > 1 ? any_bit_set(net) : net;
  } else if (q && q->kind == NODE_BITS) {
    if (same_expr(q, const_zero)) {
      // Keeps the then-branch's terms under a guard that is always false
      // instead of dropping them.
      symbol_entry* net = temp_symbol(SYM_WIRE);
      net->flags |= FLAG_GENERATED;
      lower_stmt(make_node(OP_ASSIGN, {net, q}), guard);
      condition = net;
    } else {
      condition = as_bits(q)->count > 1 ? any_bit_set(q) : q;
    }
  } else {
    condition = subst_variables(any_bit_set(q));
  }
  if (error_flag) return 1;
  lower_stmt(then_action, and_node(guard, condition));
  if (error_flag) return 1;
  if (else_action) lower_stmt(else_action, and_node(guard, not_node(condition)));
  return error_flag ? 1 : 0;
}

// The items of an alt or any block in the order they are handled.
std::vector<tree_node*> block_items(tree_node* chain, bool written_order) {
  std::vector<tree_node*> cells;
  if (is_opcode(chain, OP_COND)) {
    cells.push_back(chain);
    return cells;
  }
  if (!written_order) {
    for (tree_node* cell = chain; cell; cell = cell_next(cell)) cells.push_back(cell_element(cell));
    return cells;
  }
  // The chain holds the item written last at its head: a marker and every
  // cell go on the work stack and come back in the order written.
  push_work(nullptr);
  for (tree_node* cell = chain; cell; cell = cell_next(cell)) push_work(cell);
  while (void* cell = pop_work()) cells.push_back(cell_element(static_cast<tree_node*>(cell)));
  return cells;
}

// ALT (priority: an item acts when its condition holds and no earlier one
// does) and ANY (every item whose condition holds acts); the else part acts
// when no condition holds.
int lower_alternatives(op_node* stmt, tree_node* guard, bool priority) {
  tree_node* rest = guard;
  for (tree_node* item : block_items(operand(stmt, 0), priority)) {
    if (!is_opcode(item, OP_COND)) continue;
    op_node* cond = as_op(item);
    if (!operand(cond, 0)) continue;
    tree_node* q = elaborate_expr(operand(cond, 0), guard, nullptr);
    cond->operands[0] = q;
    tree_node* condition = item_condition(q, guard);
    if (error_flag) return 1;
    lower_stmt(optional_operand(cond, 1), and_node(priority ? rest : guard, condition));
    if (error_flag) return 1;
    rest = bounded_guard(and_node(rest, not_node(condition)));
  }
  tree_node* else_part = optional_operand(stmt, 1);
  if (is_opcode(else_part, ELSE) && as_op(else_part)->count > 0) lower_stmt(operand(else_part, 0), rest);
  return error_flag ? 1 : 0;
}


// Whether lowering a statement leaves every record of it as it was: each
// statement is lowered from a one-level copy of its own (its frame), and
// expressions are elaborated and substituted into copies, so assignments,
// ifs, blocks, par blocks and loops of them change nothing they were given.
// Alternatives keep their elaborated conditions in their items, and
// declarations, state machines, stages and instances records of their own:
// a body holding any of them is copied.
bool lowered_in_place(const tree_node* body) {
  std::vector<const tree_node*> work{body};
  while (!work.empty()) {
    const tree_node* n = work.back();
    work.pop_back();
    if (!n || n->kind != NODE_OP) continue;
    const op_node* op = as_op(n);
    switch (op->opcode) {
      case OP_ASSIGN:
      case SETREG:
      case SETMEM:
      case RANGE:
      case PP:
      case MM:
        break;  // its operands are expressions
      case IF:
        for (int i = 1; i < op->count; ++i) work.push_back(op->operands[i]);
        break;
      case INTFOR:
        for (int i = 0; i < op->count; ++i)
          if (i != 1) work.push_back(op->operands[i]);
        break;
      case PAR:
        if (op->count >= 1 && declares_states(op->operands[0])) return false;
        for (int i = 0; i < op->count; ++i) work.push_back(op->operands[i]);
        break;
      case OP_SEQ:
      case OP_LIST:
        for (int i = 0; i < op->count; ++i) work.push_back(op->operands[i]);
        break;
      default:
        return false;
    }
  }
  return true;
}

// Compile-time loop over an integer variable: the body is lowered once per
// round, from a fresh copy where lowering may rewrite its records. A round
// is work of the run as large as that copy, made or not.
int lower_generate_loop(op_node* stmt, tree_node* guard) {
  tree_node* condition = optional_operand(stmt, 1);
  tree_node* step = optional_operand(stmt, 2);
  tree_node* body = optional_operand(stmt, 3);
  const int64_t round_steps = 1 + operator_records(body);
  // Passing a bound anywhere in the loop is the loop's, named by its
  // variable (the destination of its first statement).
  tree_node* start = optional_operand(stmt, 0);
  tree_node* variable = is_op_kind(start) && as_op(start)->count > 0 ? operand(start, 0) : nullptr;
  work_scope loop(generate_work_too_large, stmt->line, is_symbol(variable) ? as_symbol_entry(variable)->name : "");
  lower_stmt(optional_operand(stmt, 0), guard);
  const bool copy_body = body && body->kind == NODE_OP && !lowered_in_place(body);
  for (long rounds = 0; !error_flag && condition; ++rounds) {
    int32_t going = eval_int(condition);
    if (error_flag || going == 0) break;
    if (rounds == max_generate_iterations) {
      report_errorf("AA139:generate loop does not end within %ld iterations", max_generate_iterations);
      return 1;
    }
    if (!add_work(round_steps)) {
      report_work_bound(generate_work_too_large, stmt->line, "");
      return 1;
    }
    lower_stmt(copy_body ? copy_tree(body) : body, guard);
    if (error_flag) break;
    lower_stmt(step, guard);
  }
  return error_flag ? 1 : 0;
}

int lower_par(op_node* stmt, tree_node* guard) {
  lower_stmt(operand(stmt, 0), guard);
  for (int i = 1; i < stmt->count && !error_flag; ++i) lower_stmt(operand(stmt, i), guard);
  return error_flag ? 1 : 0;
}

}  // namespace

tree_node* bounded_guard(tree_node* guard) {
  if (!guard || guard->kind != NODE_OP || operator_records(guard, max_guard_operators) <= max_guard_operators)
    return guard;
  int width = expr_width(guard);
  symbol_entry* net = make_temp_net(width > 1 ? width : 1);
  // Elaborated as a value: a comparison in it (a wide condition tested
  // against 0) takes a net of its own where the output language reads
  // comparisons as conditions only (VHDL), as in any other value.
  lower_stmt(make_node(OP_ASSIGN, {net, guard}), const_one);
  return net;
}

int lower_condition_block(op_node* stmt, tree_node* guard) {
  switch (stmt->opcode) {
    case IF:
      return lower_if(stmt, guard);
    case ALT:
      return lower_alternatives(stmt, guard, true);
    case ANY:
      return lower_alternatives(stmt, guard, false);
    case INTFOR:
      return lower_generate_loop(stmt, guard);
    case PAR:
      if (has_statename_decl(optional_operand(stmt, 0))) return lower_state_statement(stmt, guard);
      return lower_par(stmt, guard);
    default:
      return 0;
  }
}
