// Machinery shared by the output writers: where their text goes (the current
// output stream or a file of their own per module under -split), the header
// comment and revision lines, simulation-only regions of Verilog text,
// cross-reference comments and the reserved-word test for names that are
// printed without the -p prefix.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// cur_module (the module being read, set again by the module writers) lives
// with the scanners' classification state, cur_module_node with the module
// generator.
#include "../core/lower.h"
#include "../frontend/classify.h"

struct symbol_entry;
struct tree_node;

// Number of simulation-only regions open in the Verilog text: one counter for
// the whole run, shared by the module writer and the test bench.
extern int translate_off_depth;

// Formatted printing to output_stream.
void emit(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void emit_text(std::string_view text);

// Opens and closes a simulation-only region; only the outermost region prints
// its comments.
void translate_off_begin();
void translate_off_end();

// Under -split, a module's own file "<output_path>/<name>.<extension>":
// while the object lives it is output_stream; it is closed (and the stream
// set back to standard output) when the object goes away. An open that fails
// ends the run with `open_failure`.
class split_file {
 public:
  split_file() = default;
  split_file(const split_file&) = delete;
  split_file& operator=(const split_file&) = delete;
  ~split_file() { close(); }

  void open(const std::string& file_name, const char* open_failure);
  // Closes now; a write that failed on the way is reported (AA120).
  void close();
  bool is_open() const { return file_ != nullptr; }

 private:
  FILE* file_ = nullptr;
  std::string name_;
};

// "<directory>/<module><suffix>" for split files.
std::string split_file_name(const std::string& module_name, const char* suffix);

// The header comment of generated text in the given form (one %s).
void print_header_comment(const char* form);

// The identification line of a writer's source, reported under -d.
void report_revision_line(const char* source_name);

// Cross-reference comment: "\n<lead>VELKXREF:<file>:<line>:\n".
void print_xref_comment(const char* lead, const tree_node* item);

// Operand i of an operator node; null for a missing operand or a node that
// is no operator.
tree_node* operand_or_null(const tree_node* node, int i);

// The guarded terms of a definition_list, in list order (newest first).
std::vector<tree_node*> definition_terms(const symbol_entry* symbol);

// The test-bench writers take only a module; anything else is refused with
// MG081. Returns whether the entry may be written.
bool accept_bench_target(symbol_entry* target);

// A Verilog keyword (IEEE 1364-2005)?
bool is_verilog_reserved(std::string_view name);

// A name the writer prints as written (module, instance, parameter, clock and
// reset names) must not be a Verilog keyword; the scanner checks source names
// only when no -p prefix is given, so the writer checks these itself.
// Reports L8003 at `at` (its position) and returns false for a keyword.
bool check_verilog_plain_name(const char* name, const tree_node* at);

// A string literal's stored text (quotes included) as a Verilog string: a
// newline kept from the source becomes the escape \n, since a Verilog string
// must stand on one line.
std::string verilog_string_text(const char* stored);
