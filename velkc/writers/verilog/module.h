// The Verilog module writer: its entry point, and the view of the module
// being written that its other components use.
#pragma once

#include <string>

struct module_view;
struct symbol_entry;
struct writer_context;

// Writes one generated module (the Verilog row's entry point). Only a
// MODULE or CIRCUIT node writes anything; its position is current meanwhile.
int write_verilog_module(const module_view& module);

// The clock or reset name of a register or memory in its Verilog form.
std::string verilog_clock_of(const symbol_entry* symbol);
std::string verilog_reset_of(const symbol_entry* symbol);

// "#1" under -psddly, else "": the delay of continuous assignments.
const char* verilog_delay();

// The edges used in always blocks.
const char* verilog_clock_edge(const symbol_entry* reg);  // "pos" or "neg"
const char* verilog_module_clock_edge();                 // -neg_clk: "neg"
const char* verilog_reset_edge();                        // -neg_res: "neg"
const char* verilog_reset_test();                        // -neg_res: "~"
