// Stand-in for the lowering walker until it lands: checks its arguments only.
#include "diagnostics.h"
#include "lower.h"
#include "tree.h"

int lower_stmt(tree_node* stmt, tree_node* guard) {
  if (error_flag) return 1;
  check_node(stmt);
  check_node(guard);
  return 0;
}
