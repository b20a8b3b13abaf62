// Entry points of the output writers, called by the module generator, the
// lowering of declarations and the driver.
#pragma once

struct symbol_entry;
struct tree_node;

// Module writers: each writes one whole module (module_node is the MODULE or
// CIRCUIT node); the guard is const_one.
int write_verilog_module(tree_node* module_node, tree_node* guard);
void write_vhdl_module(tree_node* module_node, tree_node* guard);
void write_systemc_module(tree_node* module_node, tree_node* guard);
void write_velk_declare(tree_node* module_node, tree_node* guard);
void write_sfl_module(tree_node* module_node, tree_node* guard);

// Acting while the source is read: at each module declaration.
void make_vhdl_component(tree_node* declare_node);
void write_sfl_declare(tree_node* declare_node);

// Test benches for the -target module.
void write_verilog_testbench(symbol_entry* module);
void write_systemc_testbench(symbol_entry* module);
