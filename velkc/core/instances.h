// Submodule and structure instance references: elements of instance arrays
// and the nets that stand for the terminals of an instance.
#pragma once

struct op_node;
struct symbol_entry;
struct tree_node;

// A SUBMODULENAME or TAGNAME node: (instance, index).
bool is_element_reference(const tree_node* n);

// Replaces, in place, the operands of `node` that name instance array
// elements with a constant index by the element's symbol (element 0 is the
// instance itself). False, after reporting, when an index is out of range
// (AA077) or no symbol has the element's name (`missing` is reported).
bool resolve_element_operands(op_node* node, const char* missing);

// 0 when the element reference (SUBMODULENAME or TAGNAME node: instance,
// index) names an element that exists: constant index, 0 <= index < count.
int bad_instance_index(const tree_node* reference);

// The net of terminal `terminal` of an instance (a plain instance symbol or
// an element reference), or null when there is none.
symbol_entry* find_instance_terminal(tree_node* reference, tree_node* terminal);

// The net of a terminal of an instance symbol ("_instance_terminal"), or
// null when there is none.
symbol_entry* instance_net(const symbol_entry* instance, const symbol_entry* terminal);

// Whether the instance's parameters gave its net of the terminal another
// width than the module's own values give the terminal. Only a module whose
// text velkc does not write is so resized: that text, from elsewhere, takes
// the parameters.
bool resized_by_instance(const symbol_entry* instance, const symbol_entry* terminal);

// Replaces, in place, the operands of `node` that name instance array
// elements with a constant index by the element's symbol; a STRUCT node
// gives the carrier of its instance instead.
tree_node* resolve_instance_index(tree_node* node, tree_node* guard);
