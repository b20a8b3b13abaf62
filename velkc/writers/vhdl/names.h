// How the VHDL writer names things: signals, ports, and the names it prints
// as they were declared (modules, instances, parameters, clocks and resets).
// Every name leaves here as a legal VHDL identifier: a text that is no basic
// identifier (a reserved word in any case, a doubled or trailing underline,
// a character VHDL does not allow) becomes an extended identifier \text\.
#pragma once

#include <string>
#include <string_view>

struct module_view;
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

// The names one module's text declares, made apart. VHDL does not tell the
// case of a basic identifier apart, so Data and data are one name, and a
// declaration hides a name of the libraries the text calls (resize ...).
// While a module is written (between enter and leave), every name its
// architecture declares is one of its own: a name the interface fixes (a
// port, a generic, the implicit clock and reset, the module type of an
// instance, which is a component name) stays as it is; two such that are
// one name end the run (HC012), as does one that hides a library name
// (HC013), the module's own name among them, and a module named, apart
// from case, like another module of the run (HC012). Every other name keeps its text when that is free and else
// takes the first free "_1", "_2" ... after it: the names written in the
// source in the order of the module walk, then the writer's own
// (internal_, type_, v_, process labels, to_std_logic).
void enter_vhdl_module_names(const module_view& view);
void leave_vhdl_module_names();

// Whether the module's architecture declares a signal for a symbol.
bool vhdl_declares_signal(const symbol_entry* symbol);

// The type name of a memory's array, an instance's label, the label of
// process number n, and the name of the comparison function.
std::string vhdl_memory_type_name(const symbol_entry* memory);
std::string vhdl_instance_label(const symbol_entry* instance);
std::string vhdl_process_label(int number);
std::string vhdl_to_std_logic_name();

// A function of the libraries (conv_integer, resize, SHL ...) as the text
// calls it; one that a port or generic of the module hides ends the run
// (HC013).
std::string vhdl_library_function(const char* name);
