// Parse-tree helpers shared by the grammar actions: list building, parallel
// wrapping, the lowering of loops and delays inside seq blocks into labels and
// jumps, tree copying with substitution, structure initialisers and the scope
// ends of label and state names.
#pragma once

#include <optional>

#include "core/symbols.h"
#include "core/tree.h"

// A value that an action may give up: nullopt means the reduction is
// abandoned (its own message has already been reported).
using action_result = std::optional<tree_node*>;

// Label and state declarations read since the last clear of their marks.
extern int label_decl_count;
extern int state_decl_count;

// Appends opcode(null, item) at the end of a forward chain; returns the chain
// (or the new cell when list is null).
tree_node* list_append(int opcode, tree_node* list, tree_node* item);

// An initial-value list is read as a reverse chain of INITVAL(value,
// earlier cell) cells, so that the parser's stack does not grow with its
// length; this turns it, in place, into the right-nested list in written
// order that the rest of the compiler reads: INITVAL(first value, rest).
tree_node* initial_values_in_written_order(tree_node* reversed);

// PAR(null, OP_SEQ(OP_SEQ(null, a), b)): two statements of one step.
tree_node* wrap_par(tree_node* a, tree_node* b);

// 1 when the tree is or holds a GOTO node.
int contains_goto(const tree_node* tree);

// A copy of the operator nodes of tree in which every leaf that is the very
// record old_leaf is replaced by new_leaf; other leaves are shared.
tree_node* copy_tree_subst(tree_node* tree, const tree_node* old_leaf, tree_node* new_leaf);

// Step lists of seq blocks: reverse chains OP_SEQ(earlier steps, step, null).
tree_node* append_step(tree_node* steps, tree_node* step);

// The body of a for loop with its step and loop-back test merged in.
tree_node* lower_for(tree_node* body, tree_node* step, tree_node* cond, symbol_entry* label);

// The loops and delays of seq blocks, lowered into plain steps.
action_result lower_while_loop(tree_node* before, tree_node* cond, tree_node* body);
action_result lower_for_loop(tree_node* before, tree_node* start, tree_node* cond, tree_node* step,
                             tree_node* body);
action_result lower_counting_for(tree_node* before, tree_node* reg, tree_node* start, tree_node* end,
                                 tree_node* body);
tree_node* lower_delay(tree_node* before, tree_node* count);

// One bit-string constant from a structure's member list (reverse chain of
// TERM nodes) and an INITVAL chain of values; null after an error.
tree_node* pack_struct_init(tree_node* members, tree_node* values);

void clear_label_marks();
void clear_state_marks();
