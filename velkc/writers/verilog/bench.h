// The Verilog test bench of the -target module (the Verilog row's bench).
#pragma once

struct symbol_entry;

void write_verilog_testbench(symbol_entry* module);
