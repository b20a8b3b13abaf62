#include "reserved_words.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "../core/diagnostics.h"
#include "../core/settings.h"

namespace {

using namespace std::string_view_literals;

constexpr std::array verilog_words = {
    "always"sv, "and"sv, "assign"sv, "begin"sv, "buf"sv, "bufif0"sv, "bufif1"sv, "case"sv, "casex"sv,
    "casez"sv, "cmos"sv, "deassign"sv, "default"sv, "defparam"sv, "disable"sv, "edge"sv, "end"sv,
    "endcase"sv, "endfunction"sv, "endmodule"sv, "endprimitive"sv, "endspecify"sv, "endtable"sv,
    "endtask"sv, "event"sv, "force"sv, "forever"sv, "fork"sv, "highz0"sv, "highz1"sv, "initial"sv,
    "integer"sv, "join"sv, "large"sv, "localparam"sv, "macromodule"sv, "medium"sv, "nand"sv,
    "negedge"sv, "nmos"sv, "nor"sv, "not"sv, "notif0"sv, "notif1"sv, "or"sv, "parameter"sv, "pmos"sv,
    "posedge"sv, "primitive"sv, "pull0"sv, "pull1"sv, "pulldown"sv, "pullup"sv, "rcmos"sv, "real"sv,
    "realtime"sv, "release"sv, "repeat"sv, "rnmos"sv, "rpmos"sv, "rtran"sv, "rtranif0"sv, "rtranif1"sv,
    "scalered"sv, "signed"sv, "small"sv, "specify"sv, "specparam"sv, "strong0"sv, "strong1"sv,
    "supply0"sv, "supply1"sv, "table"sv, "time"sv, "tran"sv, "tranif0"sv, "tranif1"sv, "tri"sv,
    "tri0"sv, "tri1"sv, "triand"sv, "trior"sv, "trireg"sv, "vectored"sv, "wait"sv, "wand"sv, "weak0"sv,
    "weak1"sv, "wor"sv, "xnor"sv, "xor"sv,
    // The rest of the IEEE 1364-2005 keywords. Several are Velk keywords too,
    // but a name is also read where those keywords are not active.
    "automatic"sv, "cell"sv, "config"sv, "design"sv, "else"sv, "endconfig"sv, "endgenerate"sv, "for"sv,
    "function"sv, "generate"sv, "genvar"sv, "if"sv, "ifnone"sv, "incdir"sv, "include"sv, "inout"sv,
    "input"sv, "instance"sv, "liblist"sv, "library"sv, "module"sv, "noshowcancelled"sv, "output"sv,
    "pulsestyle_ondetect"sv, "pulsestyle_onevent"sv, "reg"sv, "scalared"sv, "showcancelled"sv, "task"sv,
    "unsigned"sv, "use"sv, "uwire"sv, "while"sv, "wire"sv};

constexpr std::array vhdl_words = {
    "abs"sv, "access"sv, "after"sv, "alias"sv, "all"sv, "architecture"sv, "array"sv, "assert"sv,
    "attribute"sv, "begin"sv, "block"sv, "body"sv, "buffer"sv, "bus"sv, "case"sv, "component"sv,
    "configuration"sv, "constant"sv, "disconnect"sv, "downto"sv, "else"sv, "elsif"sv, "end"sv,
    "entity"sv, "exit"sv, "file"sv, "for"sv, "function"sv, "generate"sv, "generic"sv, "guarded"sv,
    "if"sv, "impure"sv, "in"sv, "inertial"sv, "inout"sv, "is"sv, "label"sv, "library"sv, "linkage"sv,
    "literal"sv, "loop"sv, "map"sv, "mod"sv, "nand"sv, "new"sv, "next"sv, "nor"sv, "not"sv, "null"sv,
    "of"sv, "on"sv, "open"sv, "or"sv, "others"sv, "out"sv, "package"sv, "port"sv, "postponed"sv,
    "procedure"sv, "process"sv, "pure"sv, "range"sv, "record"sv, "register"sv, "reject"sv, "rem"sv,
    "report"sv, "return"sv, "rol"sv, "ror"sv, "select"sv, "severity"sv, "shared"sv, "signal"sv, "sla"sv,
    "sll"sv, "sra"sv, "srl"sv, "subtype"sv, "then"sv, "to"sv, "transport"sv, "type"sv, "unaffected"sv,
    "units"sv, "until"sv, "use"sv, "variable"sv, "wait"sv, "when"sv, "while"sv, "with"sv, "xnor"sv,
    "xor"sv,
    // Reserved in VHDL as well, missing from earlier lists.
    "and"sv, "group"sv};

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

constexpr std::size_t listed_verilog_words = 91;
constexpr std::size_t ieee1364_2005_additions = 34;
constexpr std::size_t listed_vhdl_words = 95;
constexpr std::size_t listed_cpp_words = 85;
static_assert(verilog_words.size() == listed_verilog_words + ieee1364_2005_additions);
static_assert(vhdl_words.size() == listed_vhdl_words + 2);
static_assert(cpp_words.size() == listed_cpp_words);

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool listed(std::span<const std::string_view> words, std::string_view name, bool ignore_case) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
    return ignore_case ? equal_ignoring_case(word, name) : word == name;
  });
}

}  // namespace

const std::span<const std::string_view> velk_reserved_verilog{verilog_words};
const std::span<const std::string_view> velk_reserved_vhdl{vhdl_words};
const std::span<const std::string_view> velk_reserved_cpp{cpp_words};

bool reserved_word_check(const char* name) {
  if (!name_prefix.empty()) return true;
  const char* message = nullptr;
  bool reserved = false;
  if (out_verilog) {
    reserved = listed(verilog_words, name, false);
    message = "L8003:VerilogHDL reserved word";
  } else if (out_vhdl) {
    reserved = listed(vhdl_words, name, true);
    message = "L8016:VHDL reserved word";
  } else if (out_systemc) {
    reserved = listed(cpp_words, name, false);
    message = "L8017:SystemC(C++) reserved word";
  }
  if (reserved) report_error(message);
  return !reserved;
}
