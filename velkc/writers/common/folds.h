// The folds the expression printers make of logic operators against the
// one-bit constants: the same in every output language.
#pragma once

struct tree_node;

// What an OROP, ANDOP, XOROP or NOTOP node prints as when an operand is
// const_one or const_zero (or a NOTOP holds a NOTOP): an operand, a
// constant or a new NOTOP node. Null when it prints as itself, and for any
// other node or a missing operand.
tree_node* folded_logic(const tree_node* node);
