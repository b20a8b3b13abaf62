// Width in bits of an expression: -1 for a plain integer literal, 0 for a
// null tree or after an error.
#pragma once

struct tree_node;

int expr_width(tree_node* tree);
