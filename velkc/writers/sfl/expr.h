// SFL expression printer and identifier form, for the SFL writer: guards and
// values of drivers in SFL notation, every operator inside its own pair of
// parentheses. What SFL has no operator for is still printed, with a
// comment, and warned of (SE008); what cannot be printed at all is an error
// (SE008), so that text SFL cannot read never passes for a result.
#pragma once

#include <cstdint>
#include <string>

struct symbol_entry;
struct tree_node;
struct writer_context;

// The SFL form of a name: a generated name (leading "_"), which SFL does not
// accept, gets "velk" in front ("velk1", "velk2" ... where the design already
// has a name of that form, so that the two never meet); every other name is
// written as declared. A name that SFL reads as a keyword or a reserved word
// cannot be written: it is reported (SE008, an error) at the symbol's
// declaration. Generated names are looked up in the module being written.
std::string sfl_name(const symbol_entry* symbol);

// `width` binary digits of `value`, most significant first.
std::string sfl_binary(int64_t value, int width);

// Prints one elaborated expression; null prints nothing.
void print_sfl_expr(writer_context& w, tree_node* expr);

// Reports "SE008:not supported feature for SFL" at a node's line and file:
// as a warning where the text was still printed, as an error where nothing
// could be.
void report_sfl_unsupported(const tree_node* at, bool printed);
