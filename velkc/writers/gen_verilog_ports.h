// Verilog module header names, port declarations, submodule instances and
// their parameter overrides.
#pragma once

#include <vector>

struct symbol_entry;
struct tree_node;

// Port names written so far in the current module header.
extern int verilog_port_count;

enum verilog_walk_mode : int {
  VERILOG_PORTS = 0,
  VERILOG_INSTANCES = 1,
  VERILOG_PORTS_AND_INSTANCES = 2,
};

// The names of the terminal declarations found in a tree, for the header.
void print_verilog_port_list(tree_node* tree, tree_node* guard);
// Port declarations and/or submodule instances found in a tree.
void write_verilog_ports_or_instances(tree_node* tree, tree_node* guard, int mode);
// "[msb:lsb] " for a vector port, nothing for a plain one-bit port.
void print_verilog_range(symbol_entry* terminal);
// The defparam lines of one instance.
void write_verilog_defparams(symbol_entry* instance);

// The terminal symbols declared in a tree, in the order the header names them.
void collect_verilog_ports(tree_node* tree, std::vector<symbol_entry*>& ports);

// The terminal declaration statements (INPUT, OUTPUT, INOUT, FUNC_IN,
// FUNC_OUT) found in a tree, in that same order, and the terminal symbols of
// one statement in chain order.
std::vector<tree_node*> verilog_terminal_declarations(tree_node* tree);
std::vector<symbol_entry*> verilog_declared_terminals(tree_node* declaration);

// Cross-reference comments (under -xref) of a symbol's declaration and of a
// node's own position.
void print_verilog_xref(symbol_entry* symbol);
void print_verilog_xref_node(tree_node* node);
