// Compile-time evaluation of integer and real constant expressions.
#pragma once

#include <cstdint>

struct tree_node;

int is_const(tree_node* tree);
int32_t eval_int(tree_node* tree);
double eval_real(tree_node* tree);

// The value of a compile-time integer expression, evaluated without a
// message and without touching the near text: false where eval_int would
// report (a variable not yet given a value, a division by zero, a
// parameter that refers to itself ...). For questions that must not report,
// such as whether two operands are the same.
bool eval_int_quietly(tree_node* tree, int32_t& value);
