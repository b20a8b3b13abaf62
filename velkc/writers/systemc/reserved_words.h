// The keywords of C++, which SystemC modules are written in.
#pragma once

#include <span>
#include <string_view>

extern const std::span<const std::string_view> cpp_reserved_words;
