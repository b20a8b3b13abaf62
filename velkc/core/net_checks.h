// Net checks run once per module after lowering: nets that nothing drives or
// nothing reads, registers never set or never read, unused inputs and
// control inputs, and combinational loops. All findings are warnings.
#pragma once

#include "core/arena.h"
#include "core/symbols.h"
#include "core/tree.h"

// Checks every symbol of the module in symbol-list order. The module's own
// records were carved from `records_from` on (the arena's position when its
// lowering began): the loop check keeps a bit for each of those.
void run_net_checks(arena_mark records_from = 0);

// 1 when the symbol counts as unused (see the rules in the source).
int is_unused_symbol(symbol_entry* symbol);
// Non-zero when the tree is the node or holds it at any depth.
int tree_refers_to(const tree_node* node, const tree_node* tree);
// 1 when the symbol's definitions reach a combinational loop.
int check_logic_loop(symbol_entry* symbol);
