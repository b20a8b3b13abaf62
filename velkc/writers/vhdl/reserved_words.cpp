/*
 * Keeps the VHDL reserved words in a constexpr array of string_view literals and publishes them
 * through a span, so users of the list need neither its type nor its length. Every word is spelled
 * in lower case, so any comparison that must ignore case has to fold the name being checked.
 */
#include "writers/vhdl/reserved_words.h"

#include <array>

namespace {

using namespace std::string_view_literals;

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
// The static_assert fixes the array at these 95 words plus the two appended after them, so adding
// or dropping a word without updating the count stops the build.
constexpr std::size_t listed_vhdl_words = 95;
static_assert(vhdl_words.size() == listed_vhdl_words + 2);

}  // namespace

const std::span<const std::string_view> vhdl_reserved_words{vhdl_words};
