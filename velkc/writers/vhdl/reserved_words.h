// The words VHDL reserves; VHDL compares names without regard to case.
#pragma once

#include <span>
#include <string_view>

extern const std::span<const std::string_view> vhdl_reserved_words;
