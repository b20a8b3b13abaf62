// Verilog expression sizes over the tree as the Verilog writer prints it:
// every operator node as its own parenthesised operation, an integer as a
// plain decimal number, a sign extension as a replication of the sign bit.
#include "writers/common/verilog_size.h"

#include <algorithm>
#include <vector>

#include "core/consteval.h"
#include "core/lower.h"
#include "core/module_view.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "core/widths.h"

namespace {

// The length of an unsized decimal number, `$random` and an untyped
// parameter in Verilog.
constexpr int integer_width = 32;
// The `_time` register.
constexpr int time_width = 64;

tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

// A binary operator the Verilog writer prints: both operands present.
bool printed_binary(const tree_node* e) { return as_op(e)->count >= 2 && arg(e, 0) && arg(e, 1); }

bool bitwise_operator(int opcode) { return opcode == OROP || opcode == ANDOP || opcode == XOROP; }

// A leaf is sized afresh on every question; operator nodes are kept.
bool is_leaf(tree_node* e) { return e->kind != NODE_OP || is_const(e); }

// The operands whose sizes an operator node's size is made of.
std::vector<tree_node*> sized_operands(const tree_node* e) {
  std::vector<tree_node*> operands;
  auto add = [&operands](tree_node* o) {
    if (o) operands.push_back(o);
  };
  int opcode = as_op(e)->opcode;
  if (verilog_context_operator(opcode)) {
    add(arg(e, 0));
    add(arg(e, 1));
    return operands;
  }
  // A logical not is one bit, its operand self-determined.
  if (is_logical_not(e)) return operands;
  switch (opcode) {
    case NOTOP: case RSHIFT: case LSHIFT: case PP: case MM:
      add(arg(e, 0));
      break;
    case SEXT:
      add(arg(e, 1));
      break;
    case CONCAT:
      operands = concatenation_parts(e);
      break;
    default:
      break;
  }
  return operands;
}

}  // namespace

bool verilog_context_operator(int opcode) {
  switch (opcode) {
    case OP_MUL: case OP_ADD: case OP_SUB: case OROP: case ANDOP: case XOROP:
      return true;
    default:
      return false;
  }
}

std::vector<tree_node*> concatenation_parts(const tree_node* e) {
  std::vector<tree_node*> parts;
  const op_node* op = as_op(e);
  if (op->count == 1) {
    for (tree_node* cell = op->operands[0]; cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
      tree_node* part = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
      if (part) parts.push_back(part);
    }
  } else if (op->count == 2) {
    for (int i = 0; i < 2; ++i)
      if (op->operands[i]) parts.push_back(op->operands[i]);
  }
  return parts;
}

verilog_size verilog_sizer::leaf(tree_node* e) const {
  if (is_const(e)) return {integer_width, true, eval_int(e) >= 0};
  if (e->kind == NODE_BITS) return {as_bits(e)->count, false, true};
  if (!is_symbol(e)) return {};
  const symbol_entry* s = as_symbol_entry(e);
  bool parameter = s->sym_class == SYM_PARAM_INT || (s->sym_class == SYM_CONSTANT && !rules_.constants_in_own_width);
  if (parameter) return {integer_width, true, true};
  return {s->width, false, true};
}

verilog_size verilog_sizer::known(tree_node* e) const {
  if (!e) return {};
  if (is_leaf(e)) return leaf(e);
  return known_.at(e);
}

// The size of an operator node whose operands are sized.
verilog_size verilog_sizer::own(tree_node* e) const {
  int opcode = as_op(e)->opcode;
  tree_node* x = arg(e, 0);
  tree_node* y = arg(e, 1);
  bool unprinted = rules_.size_unprinted_forms;
  if (verilog_context_operator(opcode)) {
    bool printed = printed_binary(e);
    if (!printed && !unprinted) return {};
    verilog_size a = known(x);
    verilog_size b = known(y);
    bool bitwise = bitwise_operator(opcode);
    if (printed)
      return {std::max(a.width, b.width), a.is_signed && b.is_signed, bitwise && a.invariant && b.invariant};
    // A unary operator: zeros in front stay zeros under a plus only.
    if (!y) return bitwise ? a : verilog_size{a.width, false, opcode == OP_ADD && a.invariant};
    return {std::max(a.width, b.width), false, bitwise && a.invariant && b.invariant};
  }
  if (is_logical_not(e)) return {1, false, true};
  switch (opcode) {
    case NOTOP: case LSHIFT: {
      verilog_size a = known(x);
      return {a.width, a.is_signed, false};
    }
    case RSHIFT:
      return known(x);  // zeros shift in from the top either way
    case PP: case MM: {
      verilog_size a = known(x);
      return {a.width, a.is_signed, true};
    }
    case EQ: case NE: case LE: case LT: case GE: case GT: case WOR: case WAND: case WXOR:
      return {1, false, true};
    case OP_SELECT: {
      tree_node* z = arg(e, 2);
      if ((!x || !y) && !unprinted) return {};
      if (!z) return {1, false, true};
      if (is_const(y) && is_const(z)) {
        long long msb = eval_int(y);
        long long lsb = eval_int(z);
        return {static_cast<int>(msb >= lsb ? msb - lsb + 1 : lsb - msb + 1), false, true};
      }
      return {unprinted ? expr_width(e) : 0, false, true};
    }
    case REFMEM:
      if (is_symbol(x)) return {as_symbol_entry(x)->width, false, true};
      return {unprinted ? expr_width(e) : 0, false, true};
    case CONCAT: {
      int sum = 0;
      for (tree_node* part : concatenation_parts(e)) sum += known(part).width;
      return {sum, false, true};
    }
    case SEXT: {
      int own_width = known(y).width;
      int count = x && is_const(x) ? eval_int(x) : 0;
      return {std::max(own_width, count), false, true};
    }
    case REFTASK:
      if (symbol_entry* net = task_register_of(e)) return {net->width, false, true};
      return {unprinted ? 1 : 0, false, true};
    case VTIME:
      return {time_width, false, true};
    case RANDOM:
      return {integer_width, true, true};
    default:
      return {unprinted ? expr_width(e) : 0, false, true};
  }
}

verilog_size verilog_sizer::of(tree_node* root) {
  if (!root) return {};
  if (is_leaf(root)) return leaf(root);
  // Post-order without recursion: operator chains may be thousands deep.
  std::vector<tree_node*> work{root};
  while (!work.empty()) {
    tree_node* e = work.back();
    if (known_.count(e)) {
      work.pop_back();
      continue;
    }
    bool ready = true;
    for (tree_node* o : sized_operands(e))
      if (!is_leaf(o) && !known_.count(o)) {
        work.push_back(o);
        ready = false;
      }
    if (!ready) continue;
    work.pop_back();
    known_[e] = own(e);
  }
  return known_.at(root);
}
