// The compiler driver: start-up, options, streams and the run's end.
#pragma once

#include <string>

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
