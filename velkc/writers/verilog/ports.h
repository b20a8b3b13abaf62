// Verilog module header names, port declarations, submodule instances and
// their parameter overrides.
#pragma once

struct symbol_entry;
struct tree_node;
struct writer_context;

enum verilog_walk_mode : int {
  VERILOG_PORTS = 0,
  VERILOG_INSTANCES = 1,
  VERILOG_PORTS_AND_INSTANCES = 2,
};

// The names of the terminal declarations found in a tree, for the header;
// `port_count` counts the names written so far in the header.
void print_verilog_port_list(writer_context& w, tree_node* tree, tree_node* guard, int& port_count);
// Port declarations and/or submodule instances found in a tree.
void write_verilog_ports_or_instances(writer_context& w, tree_node* tree, tree_node* guard, int mode);
// "[msb:lsb] " for a vector port, nothing for a plain one-bit port.
void print_verilog_range(writer_context& w, symbol_entry* terminal);
// The defparam lines of one instance.
void write_verilog_defparams(writer_context& w, symbol_entry* instance);

// Cross-reference comments (under -xref) of a symbol's declaration and of a
// node's own position.
void print_verilog_xref(writer_context& w, symbol_entry* symbol);
void print_verilog_xref_node(writer_context& w, tree_node* node);
