// How the VHDL writer names things: signals, ports, and the names it prints
// as they were declared (modules, instances, parameters, clocks and resets).
// Every name leaves here as a legal VHDL identifier: a text that is no basic
// identifier (a reserved word in any case, a doubled or trailing underline,
// a character VHDL does not allow) becomes an extended identifier \text\.
#pragma once

#include <string>
#include <string_view>

struct symbol_entry;

// The text itself when it is a basic identifier, else \text\.
std::string vhdl_identifier(std::string_view text);
bool is_vhdl_basic_identifier(std::string_view text);

// The signal name of a symbol in the architecture: the clock and reset names
// unchanged, generated names ("_...") with a leading "v", outputs and
// control outputs as their "internal_" signal, other names with the -p
// prefix.
std::string vhdl_name(const symbol_entry* symbol);
// vhdl_name before it is made legal, for names built on it ("type_" + it).
std::string vhdl_name_text(const symbol_entry* symbol);

// The port name of a terminal (entity, component and port map): as
// vhdl_name, but an output keeps its own name.
std::string vhdl_port_name(const symbol_entry* symbol);

// A name printed as declared: modules, instances, parameters, the clock and
// reset of processes and port clauses.
std::string vhdl_declared_name(const char* name);
