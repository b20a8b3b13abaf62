// Rewriting of operator nodes by elaborate_expr, after their operands have
// been elaborated: constants sized to their context, sized values, sign
// extensions, constant shifts, ascending ranges, conditional values and
// negation made explicit, increments turned into register assignments, and
// the forms VHDL cannot print replaced by nets.
#include <algorithm>
#include <string>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/limits.h"
#include "core/lower.h"
#include "core/lower_internal.h"
#include "core/options.h"
#include "core/output_target.h"
#include "core/tokens.h"
#include "core/widths.h"
#include "core/work_bound.h"

namespace {

int w(tree_node* t) { return expr_width(t); }

tree_node* op(const op_node* node, int i) { return i < node->count ? node->operands[i] : nullptr; }

bool has_second_operand(const op_node* node) { return node->count >= 2 && node->operands[1] != nullptr; }

// (n, value): the value in exactly n bits.
tree_node* rewrite_sized(op_node* node) {
  tree_node* n = op(node, 0);
  tree_node* value = op(node, 1);
  if (!is_const(n)) {
    report_error_at("AA037:extension number must be an integer", node->line);
    return node;
  }
  int32_t count = eval_int(n);
  if (count < 1) {
    report_error_at("AA062:Integer must be greater than 0", node->line);
    return node;
  }
  if (count > max_width_bits) {
    report_error_at(width_too_large, node->line);
    return node;
  }
  if (is_const(value)) return resize_constant(make_int_node(eval_int(value)), count);
  int vw = w(value);
  symbol_entry* temp = make_temp_net(vw);
  set_single_definition(temp, value, const_one);
  if (vw > count) {
    report_warning("AW096:Truncation will occur");
    return make_node(OP_SELECT, {temp, make_int_node(count - 1), make_int_node(0)});
  }
  if (vw == count) return temp;
  return make_node(CONCAT, {zero_bits(count - vw), temp});
}

// OROP, ANDOP, XOROP and (without VHDL) the comparisons: a constant right
// operand takes the left operand's width.
tree_node* rewrite_logic(op_node* node) {
  tree_node* x = op(node, 0);
  tree_node* a = op(node, 1);
  if (a && is_const(a)) {
    int xw = w(x);
    if (xw >= 1) node->operands[1] = a = resize_constant(subst_variables(a), xw);
  }
  if (w(x) != w(a)) report_warning_at("AW069:Warning: Operand width unmatch", node->line);
  return node;
}

// The operand of a negation in `width` bits. Constants are resized; a
// one-bit signal is zero-extended, so that -x is the two's complement of x.
tree_node* negation_operand(tree_node* x, int width) {
  if (is_const(x) || (x && x->kind == NODE_BITS)) return resize_constant(x, width);
  if (width <= 1) return x;
  return make_node(CONCAT, {zero_bits(width - 1), x});
}

tree_node* rewrite_add(op_node* node, tree_node* width) {
  bool binary = has_second_operand(node);
  if (!binary && node->opcode == OP_ADD) return node;
  if (width) {
    int target = as_int(width)->value;
    // The operands are elaborated already: they are sized, not elaborated
    // again (the rules would apply to their own results).
    if (target > w(op(node, 0)))
      node->operands[0] = resimplify(rewrite_sized(as_op(make_node(OP_SIZED, {width, op(node, 0)}))));
    if (binary && target > w(op(node, 1)))
      node->operands[1] = resimplify(rewrite_sized(as_op(make_node(OP_SIZED, {width, op(node, 1)}))));
  }
  if (binary && w(op(node, 0)) == 1 && w(op(node, 1)) == 1) {
    report_warning("AW108:Warning: 1bit add will lost higher bit");
    node->opcode = XOROP;
  }
  if (!binary) {
    tree_node* x = op(node, 0);
    int xw = w(x);
    if (xw >= 2) {
      symbol_entry* temp = make_temp_net(xw);
      set_single_definition(temp, make_node(OP_SUB, {zero_bits(xw), x}), const_one);
      return temp;
    }
    if (width) {
      int target = as_int(width)->value;
      symbol_entry* temp = make_temp_net(target);
      set_single_definition(temp, make_node(OP_SUB, {zero_bits(target), negation_operand(x, target)}), const_one);
      return temp;
    }
    // No net is made for a result that is x itself: a net without a driver
    // would only be reported as a one-pin net the source never wrote.
    report_warning_at("AW069:Warning: Operand width unmatch", node->line);
    return x;
  }
  return rewrite_logic(node);
}

tree_node* rewrite_comparison(op_node* node, tree_node* guard) {
  // Verilog sizes the two operands to the wider of them, no more.
  if (node->count >= 2 && node->operands[0] && node->operands[1]) {
    int64_t context = std::max(verilog_self_width(node->operands[0]), verilog_self_width(node->operands[1]));
    node->operands[0] = in_own_width(node->operands[0], context);
    node->operands[1] = in_own_width(node->operands[1], context);
  }
  if (!module_target().comparison_nets) return rewrite_logic(node);
  // VHDL has no one-bit value for a comparison: a control net carries the
  // guard where the comparison holds.
  symbol_entry* temp = temp_symbol(SYM_FUNC_SELF);
  temp->width = 1;
  temp->flags |= FLAG_GENERATED | FLAG_REFERENCED;
  tree_node* x = op(node, 0);
  tree_node* a = op(node, 1);
  if (a && is_const(a)) a = resize_constant(a, w(x));
  tree_node* comparison = node->count >= 3
                              ? make_node(node->opcode, {subst_variables(x), subst_variables(a), nullptr})
                              : make_node(node->opcode, {subst_variables(x), subst_variables(a)});
  hold_value(comparison);
  temp->definition = make_node(OP_LIST, {nullptr, make_node(OP_PAIR, {comparison, guard})});
  if (guard) {
    temp->line = guard->line;
    temp->file = guard->file;
  }
  return temp;
}

// A product stays as written: the VHDL writer gives a one-bit factor its
// zero in front itself. The -vasy dialect has no "*".
tree_node* rewrite_product(op_node* node) {
  if (module_target().vasy_refuses_products && opts().opt_vasy) report_error("AA004:vasy does not support *");
  return node;
}

tree_node* single_bit(tree_node* x, int32_t k) { return make_node(OP_SELECT, {x, make_int_node(k), nullptr}); }

tree_node* rewrite_select(op_node* node) {
  tree_node* x = op(node, 0);
  tree_node* a = op(node, 1);
  tree_node* b = op(node, 2);
  // The bits of x are its declared indices: lsb to lsb + width - 1.
  int64_t low = local_symbol_lsb(x);
  int64_t limit = int64_t{w(x)} + low;
  auto outside = [&](tree_node* bound) {
    if (!bound || !is_const(bound)) return false;
    int64_t index = eval_int(bound);
    return index < low || index >= limit;
  };
  if (outside(a) || outside(b)) {
    report_error("AA099:index exceed");
    return node;
  }
  tree_node* named = x;  // what the user wrote, before it is put in a net
  node->operands[0] = x = selectable(x);
  if (a && !b) node->operands[1] = a = in_own_width(a);  // an index stands by itself
  if (b && a && is_const(a) && is_const(b) && eval_int(a) < eval_int(b)) {
    // An ascending range [i:j]: bit i is the most significant. One flat
    // concatenation of the bits, whose depth does not grow with the range.
    int64_t first = eval_int(a);
    if (!add_work(int64_t{eval_int(b)} - first + 1)) {
      report_work_bound(expression_work_too_large, node->line, user_name_near(named));
      return node;
    }
    tree_node* parts = nullptr;
    for (int64_t k = eval_int(b); k >= first; --k)
      parts = make_node(OP_LIST, {parts, single_bit(x, static_cast<int32_t>(k))});
    return make_node(CONCAT, {parts});
  }
  return node;
}

tree_node* rewrite_shift(op_node* node, tree_node* width) {
  tree_node* x = op(node, 0);
  tree_node* k = op(node, 1);
  if (!is_const(k)) {
    report_warning("AW109:Warning: SHIFT AMOUNT is not an integer expression");
    // The amount stands by itself; the high bits of a right shift's operand
    // come down into the destination's width.
    if (node->count >= 2) node->operands[1] = in_own_width(k);
    if (node->opcode == RSHIFT) node->operands[0] = in_own_width(x, width ? as_int(width)->value : 0);
    return node;
  }
  int32_t n = eval_int(k);
  int xw = w(x);
  if (n < 0) {
    report_error("AA132:shift amount must not be negative");
    return node;
  }
  if (xw < 1) return node;
  if (n >= xw) return zero_bits(xw);
  x = in_own_width(x);  // a part of the widened operand below
  // A w-bit window of the operand widened with w zeros.
  if (node->opcode == RSHIFT) {
    symbol_entry* widened = temp_net_for_expr(make_node(CONCAT, {zero_bits(xw), x}));
    return make_node(OP_SELECT, {widened, make_int_node(xw + n - 1), make_int_node(n)});
  }
  symbol_entry* widened = temp_net_for_expr(make_node(CONCAT, {x, zero_bits(xw)}));
  return make_node(OP_SELECT, {widened, make_int_node(2 * xw - n - 1), make_int_node(xw - n)});
}

tree_node* rewrite_reduction(op_node* node, tree_node* guard) {
  if (node->count >= 1) node->operands[0] = in_own_width(node->operands[0]);
  tree_node* x = op(node, 0);
  int xw = w(x);
  if (module_target().reduction_nets && node->count >= 2) {
    symbol_entry* temp = make_temp_net(xw);
    set_single_definition(temp, subst_variables(x), guard);
    node->operands[1] = temp;
  }
  if (xw == 1) {
    // A reduction the grammar built for a logical operator (three operands)
    // of one bit is that bit; one written in the source is reported.
    if (node->count < 3) report_error_at("AA003:Reduction operator for single bit", node->line);
    return x;
  }
  return node;
}

tree_node* rewrite_sign_extension(op_node* node) {
  tree_node* n = op(node, 0);
  tree_node* x = op(node, 1);
  if (!is_const(n)) {
    report_error_at("AA005:# extension number must be an integer", node->line);
    return node;
  }
  int xw = w(x);
  int32_t target = eval_int(n);
  if (target > max_width_bits) {
    report_error_at(width_too_large, node->line);
    return node;
  }
  if (xw > target) {
    report_warning("AW095:Smaller expansion bit than the signal");
    return node;
  }
  if (!add_work(target / constant_bits_per_step)) {
    report_work_bound(expression_work_too_large, node->line, user_name_near(x));
    return node;
  }
  if (xw == target) {
    // No copy of the sign bit to put in front.
    report_error_at("AA062:Integer must be greater than 0", node->line);
    return node;
  }
  if (!(is_symbol(x) || (x && x->kind == NODE_BITS) || is_opcode(x, OP_SELECT))) {
    symbol_entry* temp = make_temp_net(xw);
    if (x) {
      x->line = node->line;
      x->file = node->file;
    }
    set_single_definition(temp, x, const_one);
    x = temp;
  }
  // The extension stays one node, which every writer prints with the sign
  // bit (the top bit of the declared range: b[7] for input b[7:4]) repeated
  // in front: a replication of the bit would be a part per bit, millions
  // of them for a wide one.
  return make_node(SEXT, {make_int_node(target), x});
}

tree_node* rewrite_increment(op_node* node, tree_node* guard) {
  tree_node* x = op(node, 0);
  int opcode = node->opcode == PP ? OP_ADD : OP_SUB;
  lower_stmt(make_node(SETREG, {x, make_node(opcode, {x, one_bits(w(x))})}), guard);
  return x;
}

tree_node* rewrite_conditional(op_node* node, tree_node* guard, tree_node* width) {
  tree_node* condition = op(node, 0);
  tree_node* a = op(node, 1);
  tree_node* b = op(node, 2);
  if (is_const(condition)) {
    // The chosen value is not sized here, but it is elaborated like every
    // operand, so no raw memory read or reference reaches a definition.
    return elaborate_expr(eval_int(condition) != 0 ? a : b, guard, nullptr);
  }
  int target = 0;
  if (width)
    target = as_int(width)->value;
  else if (!is_const(a))
    target = w(a);
  else if (!is_const(b))
    target = w(b);
  if (target == 0) {
    report_error("AA091:Cannot assume operand width");
    return node;
  }
  if (is_const(a)) a = resize_constant(make_int_node(eval_int(a)), target);
  if (is_const(b)) b = resize_constant(make_int_node(eval_int(b)), target);
  symbol_entry* temp = temp_symbol(expr_has_z(a) || expr_has_z(b) ? SYM_TRISTATE : SYM_WIRE);
  temp->flags |= FLAG_REFERENCED;
  temp->width = target;
  lower_stmt(make_node(IF, {condition, make_node(OP_ASSIGN, {temp, a}), make_node(OP_ASSIGN, {temp, b})}), guard);
  return temp;
}

}  // namespace

tree_node* rewrite_operator(op_node* node, tree_node* guard, tree_node* width) {
  switch (node->opcode) {
    case OP_SIZED:
      return rewrite_sized(node);
    case OP_ADD:
    case OP_SUB:
      return rewrite_add(node, width);
    case OROP:
    case ANDOP:
    case XOROP:
      return rewrite_logic(node);
    case EQ:
    case NE:
    case LT:
    case LE:
    case GT:
    case GE:
      return rewrite_comparison(node, guard);
    case OP_MUL:
      return rewrite_product(node);
    case OP_SELECT:
      return rewrite_select(node);
    case RSHIFT:
    case LSHIFT:
      return rewrite_shift(node, width);
    case WOR:
    case WAND:
    case WXOR:
      return rewrite_reduction(node, guard);
    case SEXT:
      return rewrite_sign_extension(node);
    case PP:
    case MM:
      return rewrite_increment(node, guard);
    case IF:
      return rewrite_conditional(node, guard, width);
    default:
      return node;
  }
}
