// Where a writer's text goes: the writer context, passed to every function
// of a writer, holds the stream being written, the run-wide writer state and
// the module being written.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

struct module_view;
struct symbol_entry;

// What the writers keep from one module to the next for the whole run.
struct writer_run_state {
  // Simulation-only regions open in the Verilog text: one count shared by
  // the module writer and the test bench.
  int translate_off_depth = 0;
  // The labels p_0, p_1, ... of the VHDL processes rise through the run.
  int vhdl_process_count = 0;
  // The VHDL design units of the run (entities written, and the modules
  // their components name) by the name VHDL compares them by: the module
  // that took each first.
  std::unordered_map<std::string, std::string> vhdl_unit_names;
  // The VHDL component declaration of each module, made at its declare
  // block (the VHDL row's act at each module declaration).
  std::unordered_map<const symbol_entry*, std::string> vhdl_components;
};

// The run's one writer state (test fixtures reset it with `= {}`).
writer_run_state& writer_state();

struct writer_context {
  FILE* stream;               // the run's output stream, or a split file
  int& translate_off_depth;   // writer_state()'s
  const module_view* module;  // null for a test bench
};

// A context writing to the run's output stream.
writer_context make_writer_context(const module_view* module);

// Formatted printing to the context's stream.
void emit(writer_context& w, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void emit_text(writer_context& w, std::string_view text);
