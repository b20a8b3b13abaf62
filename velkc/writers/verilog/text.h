// Verilog text helpers: the dialect's reserved words, names printed as
// written, string literals, and the simulation-only regions of the text.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct tree_node;
struct writer_context;

// Every keyword of the generated dialect (IEEE 1364-2005), and the misspelt
// "scalered" that earlier releases refused.
extern const std::span<const std::string_view> verilog_reserved_words;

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

// Opens and closes a simulation-only region; only the outermost region prints
// its comments.
void translate_off_begin(writer_context& w);
void translate_off_end(writer_context& w);
