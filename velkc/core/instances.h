// References to terminals and elements of submodule and struct instances.
#pragma once

struct tree_node;
struct symbol_entry;

// The net that stands for a terminal of an instance or of an element of an
// instance array, or null.
symbol_entry* find_instance_terminal(tree_node* reference, tree_node* terminal);
