// Width in bits of an expression: -1 for a plain integer literal, 0 for a
// null tree or after an error.
#pragma once

struct tree_node;

int expr_width(tree_node* tree);

// The elaboration and the writers ask the width of every level of an
// expression, and each answer walks the levels below it: a statement
// thousands of levels deep would cost the square of its depth. While a
// width_memo lasts (they nest), the width of each operator node whose rule
// reports nothing is computed once. It is made only where the trees it
// sees do not change under it: by the elaboration, whose rewrites finish a
// node before anything asks its width, and around a module's writer.
class width_memo {
 public:
  width_memo();
  ~width_memo();
  width_memo(const width_memo&) = delete;
  width_memo& operator=(const width_memo&) = delete;
};
