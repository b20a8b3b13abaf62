// Entry points of the output writers, called by the module generator and the
// driver.
#pragma once

struct symbol_entry;

void write_verilog_testbench(symbol_entry* module);
void write_systemc_testbench(symbol_entry* module);
