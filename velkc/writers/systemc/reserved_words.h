// The names a SystemC module cannot use: the keywords of C++, which SystemC
// modules are written in, and the library names and macros the generated
// class text relies on.
#pragma once

#include <span>
#include <string_view>

extern const std::span<const std::string_view> systemc_reserved_words;

// Whether a name is one of systemc_reserved_words (a module, instance or
// module type name under -p, which no scanner tested).
bool is_systemc_reserved(std::string_view name);

// Whether a module may not be named so: its class stands at global scope,
// beside the namespaces std, sc_core and sc_dt, the program's sc_main and
// the names SystemC's header brings there that the text and the bench use.
bool is_systemc_global_name(std::string_view name);
