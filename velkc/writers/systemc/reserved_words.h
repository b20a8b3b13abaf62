// The names a SystemC module cannot use: the keywords of C++, which SystemC
// modules are written in, and the library names and macros the generated
// class text relies on.
#pragma once

#include <span>
#include <string_view>

extern const std::span<const std::string_view> systemc_reserved_words;
