#include "writers/systemc/reserved_words.h"

#include <array>

namespace {

using namespace std::string_view_literals;

constexpr std::array cpp_words = {
    "nullptr"sv, "int"sv, "long"sv, "short"sv, "signed"sv, "unsigned"sv, "float"sv, "double"sv,
    "bool"sv, "true"sv, "false"sv, "char"sv, "wchar_t"sv, "char16_t"sv, "char32_t"sv, "void"sv,
    "auto"sv, "class"sv, "struct"sv, "union"sv, "enum"sv, "const"sv, "volatile"sv, "extern"sv,
    "register"sv, "static"sv, "mutable"sv, "thread_local"sv, "friend"sv, "typedef"sv, "constexpr"sv,
    "explicit"sv, "inline"sv, "virtual"sv, "public"sv, "protected"sv, "private"sv, "operator"sv,
    "this"sv, "if"sv, "else"sv, "for"sv, "while"sv, "do"sv, "switch"sv, "case"sv, "default"sv,
    "break"sv, "continue"sv, "goto"sv, "return"sv, "try"sv, "catch"sv, "new"sv, "delete"sv,
    "dynamic_cast"sv, "static_cast"sv, "const_cast"sv, "reinterpret_cast"sv, "alignof"sv,
    "decltype"sv, "sizeof"sv, "typeid"sv, "throw"sv, "noexcept"sv, "static_assert"sv, "template"sv,
    "typename"sv, "export"sv, "namespace"sv, "using"sv, "asm"sv, "final"sv, "override"sv, "and"sv,
    "and_eq"sv, "bitand"sv, "bitor"sv, "compl"sv, "not"sv, "not_eq"sv, "or"sv, "or_eq"sv, "xor"sv,
    "xor_eq"sv};
constexpr std::size_t listed_cpp_words = 85;
static_assert(cpp_words.size() == listed_cpp_words);

}  // namespace

const std::span<const std::string_view> cpp_reserved_words{cpp_words};
