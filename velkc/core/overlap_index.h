// The older terms of a signal that a new guard may evidently overlap.
//
// An assignment checks its guard against every older term of its
// destination (guards_overlap): for a signal of thousands of terms, a
// lookup table, that is millions of comparisons. Two guards evidently
// overlap only where they share a part the comparison looks at: the same
// guard, a guard and an operand of the other's AND, a part of an OR, the
// constant one, or two nets (whose definitions are compared). Each term is
// filed under the structural keys of those parts, so that a new guard is
// compared only with the terms that share one of its keys: the same terms,
// in the same order, give the same answer as the comparison with all.
// Constants are keyed by value, and a tree by its first nodes in text order,
// so that the guards of a table (s == 0, s == 1 ...) or the definitions of
// its condition nets share no key; the nets the compiler makes are found by
// the key of their definitions, the user's nets (whose definitions may still
// grow) are looked at one by one.
#pragma once

#include <vector>

struct symbol_entry;
struct tree_node;

// The guarded terms of the signal's definition list (newest first) that
// the guard may overlap, in list order. The signal's list is read as it
// stands: terms made anywhere are filed on the next call.
std::vector<tree_node*> overlap_candidates(symbol_entry* signal, tree_node* guard);

// A term whose guard was replaced by the OR of an added guard and the older
// one is filed under the keys the added guard brings too.
void refile_term(symbol_entry* signal, tree_node* term, tree_node* added_guard);

// Forgets every signal's index (a new module's definitions begin).
void reset_overlap_index();
