/*
 * Simplifies logic operators whose operands are the one-bit constants, comparing operands with
 * same_expr; a null result tells the printer to write the node unchanged.
 */
#include "writers/common/folds.h"

#include "core/module_view.h"
#include "core/tokens.h"
#include "core/tree.h"

namespace {

bool equals(tree_node* a, tree_node* b) { return same_expr(a, b) != 0; }

}  // namespace

tree_node* folded_logic(const tree_node* e) {
  if (e == nullptr || e->kind != NODE_OP) return nullptr;
  tree_node* x = operand_or_null(e, 0);
  tree_node* y = operand_or_null(e, 1);
  switch (as_op(e)->opcode) {
    case OROP:
      if (!x || !y) return nullptr;
      // Example: OROP(const_zero, a) folds to a, and OROP(a, const_one) folds to const_one; the
      // left operand is tested before the right.
      if (equals(x, const_zero)) return y;
      if (equals(x, const_one)) return const_one;
      if (equals(y, const_zero)) return x;
      if (equals(y, const_one)) return const_one;
      return nullptr;
    case ANDOP:
      if (!x || !y) return nullptr;
      if (equals(x, const_one)) return y;
      if (equals(x, const_zero)) return const_zero;
      if (equals(y, const_one)) return x;
      if (equals(y, const_zero)) return const_zero;
      return nullptr;
    case XOROP:
      if (!x || !y) return nullptr;
      if (equals(x, const_zero)) return y;
      // XOR with one is a negation, so a new NOTOP node is built rather than an existing one being
      // returned.
      if (equals(x, const_one)) return make_node(NOTOP, {y});
      if (equals(y, const_zero)) return x;
      if (equals(y, const_one)) return make_node(NOTOP, {x});
      return nullptr;
    case NOTOP:
      if (!x) return nullptr;
      if (equals(x, const_one)) return const_zero;
      if (equals(x, const_zero)) return const_one;
      // A double negation yields the inner operand.
      if (is_opcode(x, NOTOP)) return operand_or_null(x, 0);
      return nullptr;
    default:
      return nullptr;
  }
}
