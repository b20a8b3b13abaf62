// The Verilog module writer's view of the module being written, used by its
// other components. (The entry point itself is declared in writers.h.)
#pragma once

#include <string>

struct symbol_entry;
struct tree_node;

// Makes a module node the one being written: cur_module and the names its
// text declares (the module writer calls it before the module line).
void set_verilog_module_context(tree_node* module_node);

// Whether the module being written declares a net or port of this name, so
// that a clock or reset of that name may be used in its text. Outside an
// interface module the implicit clock and reset are always declared.
bool verilog_module_declares(const char* name);

// The clock or reset name of a register or memory: the name of its clock or
// reset entry, or the module's implicit name when it has none; as written
// and in its Verilog form.
const char* raw_clock_name(const symbol_entry* symbol);
const char* raw_reset_name(const symbol_entry* symbol);
std::string verilog_clock_of(const symbol_entry* symbol);
std::string verilog_reset_of(const symbol_entry* symbol);

// For a register or memory: whether its clock (and, with `with_reset`, its
// reset) is declared in the module; otherwise VB008 is reported.
bool verilog_check_clocking(const symbol_entry* symbol, bool with_reset);

// "#1 " style delay of assignments under -psddly ("#1"), else "".
const char* verilog_delay();

// The edges used in always blocks.
const char* verilog_clock_edge(const symbol_entry* reg);  // "pos" or "neg"
const char* verilog_module_clock_edge();                 // -neg_clk: "neg"
const char* verilog_reset_edge();                        // -neg_res: "neg"
const char* verilog_reset_test();                        // -neg_res: "~"
