// The SystemC test bench of the -target module: global clock, reset and port
// signals, an instance of the module, a reset driver, sc_main with a trace
// file and a stop time, and the definitions of the hook and of the
// memory-file loader that every SystemC module declares.
#pragma once

#include <cstdio>

struct symbol_entry;

void write_systemc_testbench(symbol_entry* target);

// The loader's definition.
void write_readmem_template(FILE* stream);
