// The compiler driver: start-up, options, streams and the run's end.
#pragma once

#include <string>

struct symbol_entry;

// The first top-level entry of that name (any class), or null.
symbol_entry* find_module(const char* name);

// The parser's token source: the Velk or the SFL scanner by input language.
int yylex();

// The core's identification line printed under -d.
const char* core_revision_line();

// The exact text that -v prints.
extern const char* const help_text;

// Reads the command line into the settings (left to right, later options
// override earlier ones); ends the run on an unknown option.
void read_options(int argc, char** argv);

// The header text of generated files for a run started at `when`.
std::string build_output_header(long long when);

// Runs the compiler on a command line; returns the exit status (used by main
// and by tests that drive the whole program in-process).
int velkc_main(int argc, char** argv);
