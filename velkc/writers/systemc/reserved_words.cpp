#include "writers/systemc/reserved_words.h"

#include <algorithm>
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

// Names that are no keywords but break a module class all the same: a member
// of that name hides the library name the class text uses after it (a port
// named sc_uint, then every later sc_uint<8>; sensitive, which SC_METHOD
// writes to; printf, rand, fprintf and stderr in the process bodies), or it is
// a macro, which the member's declaration or its initialiser name("name")
// expands.
constexpr std::array systemc_words = {
    // The SystemC types, macros and module members the text uses.
    "sc_in"sv, "sc_out"sv, "sc_inout"sv, "sc_signal"sv, "sc_uint"sv, "sc_int"sv, "sc_biguint"sv,
    "sc_bigint"sv, "sc_lv"sv, "sc_bv"sv, "SC_MODULE"sv, "SC_CTOR"sv, "SC_METHOD"sv,
    "SC_CURRENT_USER_MODULE"sv, "sensitive"sv, "sensitive_pos"sv, "sensitive_neg"sv, "SC_BIN_US"sv,
    "sc_stop"sv,
    // The C library names the process bodies call.
    "printf"sv, "fprintf"sv, "stderr"sv, "rand"sv,
    // The other macros of SystemC that look like names.
    "SC_THREAD"sv, "SC_CTHREAD"sv, "SC_HAS_PROCESS"sv, "SC_NAMED"sv, "SC_REPORT_INFO"sv,
    "SC_REPORT_INFO_VERB"sv, "SC_REPORT_WARNING"sv, "SC_REPORT_ERROR"sv, "SC_REPORT_FATAL"sv, "SC_WAIT"sv,
    "SC_WAITN"sv, "SC_WAIT_UNTIL"sv, "sc_assert"sv, "declare_method_process"sv,
    "declare_thread_process"sv, "declare_cthread_process"sv,
    // The macros of the C headers SystemC includes that look like names.
    "NULL"sv, "EOF"sv, "assert"sv, "errno"sv, "offsetof"sv, "alloca"sv};

// A class of one of these names at global scope is refused by g++, or makes
// a later use of the name ambiguous: the namespaces, the entry function,
// and the names of SystemC's header (which brings sc_core and sc_dt to
// global scope) that the class text, its macros and the bench use. Other
// names of the library are not checked.
constexpr std::array global_words = {
    "std"sv, "sc_core"sv, "sc_dt"sv, "sc_main"sv, "sc_module"sv, "sc_module_name"sv, "sc_clock"sv,
    "sc_time"sv, "SC_NS"sv, "sc_start"sv, "sc_trace"sv, "sc_trace_file"sv, "sc_create_vcd_trace_file"sv,
    "sc_close_vcd_trace_file"sv, "sc_logic"sv};

template <std::size_t N, std::size_t M>
constexpr std::array<std::string_view, N + M> joined(const std::array<std::string_view, N>& a,
                                                      const std::array<std::string_view, M>& b) {
  std::array<std::string_view, N + M> all{};
  for (std::size_t i = 0; i < N; ++i) all[i] = a[i];
  for (std::size_t i = 0; i < M; ++i) all[N + i] = b[i];
  return all;
}

constexpr auto all_words = joined(cpp_words, systemc_words);

}  // namespace

const std::span<const std::string_view> systemc_reserved_words{all_words};

bool is_systemc_reserved(std::string_view name) {
  return std::find(all_words.begin(), all_words.end(), name) != all_words.end();
}

bool is_systemc_global_name(std::string_view name) {
  return std::find(global_words.begin(), global_words.end(), name) != global_words.end();
}
