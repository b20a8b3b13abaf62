/*
 * Runs a writer's module body only for a MODULE or CIRCUIT node, with the node's position pushed
 * for its messages.
 */
#include "writers/common/entry.h"

#include "core/diagnostics.h"
#include "core/module_view.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "writers/common/emit.h"

int write_module_entry(const module_view& view, int (*write)(writer_context& w)) {
  tree_node* node = view.node;
  if (!node) return 0;
  check_node(node);
  check_node(const_one);
  // Non-operator nodes return 0 before anything is pushed, so each push stays paired with its pop.
  if (node->kind != NODE_OP) return 0;
  push_linestack(node);
  int result = 0;
  if (as_op(node)->opcode == MODULE || as_op(node)->opcode == CIRCUIT) {
    writer_context w = make_writer_context(&view);
    result = write(w);
  }
  pop_linestack();
  return result;
}
