// Compile-time evaluation of integer and real constant expressions.
#pragma once

#include <cstdint>

struct tree_node;

int is_const(tree_node* tree);
int32_t eval_int(tree_node* tree);
double eval_real(tree_node* tree);
