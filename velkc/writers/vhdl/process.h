// VHDL processes: one per register (asynchronous reset, synchronous reset,
// no reset, reset only), one per memory for its writes, and the
// combinational process of a net that reads a memory, with its sensitivity
// list.
#pragma once

struct symbol_entry;
struct writer_context;

// The process of a register or memory (nothing for other classes).
// `labels` numbers the labelled processes of the whole run ("p_%d").
void write_vhdl_process(writer_context& w, symbol_entry* symbol, int& labels);

// The process of a net whose newest term reads a memory: every term of the
// net, newest first, sensitive to the memory and every signal the terms
// read.
void write_vhdl_memory_read(writer_context& w, symbol_entry* net);
