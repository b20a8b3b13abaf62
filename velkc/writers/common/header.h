// What every writer prints the same way: the header comment of generated
// text, the revision line under -d, cross-reference comments under -xref,
// and the checks of a test bench's target and names.
#pragma once

#include <string>

struct symbol_entry;
struct tree_node;
struct writer_context;

// The header comment of generated text in the given form (one %s).
void print_header_comment(writer_context& w, const char* form);

// The header text built like the run's output header, for the time of
// writing rather than the start of the run (the SystemC closing comment).
std::string closing_header_text();

// The identification line of a writer's source, reported under -d.
void report_revision_line(const char* source_name);

// Cross-reference comment: "\n<lead>VELKXREF:<file>:<line>:\n"; as text
// for what is built before it is printed.
void print_xref_comment(writer_context& w, const char* lead, const tree_node* item);
std::string xref_comment_text(const char* lead, const tree_node* item);

// The test-bench writers take only a module; anything else is refused with
// MG081. Returns whether the entry may be written.
bool accept_bench_target(symbol_entry* target);

// MG085 at `at` (its position; the current one when null), pointing at a
// name the bench would declare twice.
void report_bench_name_clash(const std::string& name, const tree_node* at);
