// Names that an output language reserves: a source name equal to one of them
// would make the generated text invalid, so the Velk scanner refuses it when
// it first meets the name.
#pragma once

#include <span>
#include <string_view>

// Every keyword of the generated Verilog dialect (IEEE 1364-2005), and the
// misspelt "scalered" that earlier releases refused.
extern const std::span<const std::string_view> velk_reserved_verilog;
// VHDL reserved words; VHDL names are compared without regard to case.
extern const std::span<const std::string_view> velk_reserved_vhdl;
// Keywords of the C++ language that SystemC modules are written in.
extern const std::span<const std::string_view> velk_reserved_cpp;

// Whether a new name may be used under the selected output. A reserved name is
// reported (L8003, L8016 or L8017) and refused. With the -p prefix every name
// is written prefixed, so nothing is refused; only the first selected of
// Verilog, VHDL and SystemC output is checked.
bool reserved_word_check(const char* name);
