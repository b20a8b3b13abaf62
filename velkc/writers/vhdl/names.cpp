#include "writers/vhdl/names.h"

#include <array>
#include <cctype>
#include <unordered_set>

#include "core/options.h"
#include "core/symbols.h"

namespace {

using namespace std::string_view_literals;

// Every word VHDL-2008 reserves, PSL's included (GHDL reserves them in
// VHDL-2008 text).
constexpr std::array vhdl2008_words = {
    "abs"sv, "access"sv, "after"sv, "alias"sv, "all"sv, "and"sv, "architecture"sv, "array"sv, "assert"sv,
    "assume"sv, "assume_guarantee"sv, "attribute"sv, "begin"sv, "block"sv, "body"sv, "buffer"sv, "bus"sv,
    "case"sv, "component"sv, "configuration"sv, "constant"sv, "context"sv, "cover"sv, "default"sv,
    "disconnect"sv, "downto"sv, "else"sv, "elsif"sv, "end"sv, "entity"sv, "exit"sv, "fairness"sv, "file"sv,
    "for"sv, "force"sv, "function"sv, "generate"sv, "generic"sv, "group"sv, "guarded"sv, "if"sv, "impure"sv,
    "in"sv, "inertial"sv, "inout"sv, "is"sv, "label"sv, "library"sv, "linkage"sv, "literal"sv, "loop"sv,
    "map"sv, "mod"sv, "nand"sv, "new"sv, "next"sv, "nor"sv, "not"sv, "null"sv, "of"sv, "on"sv, "open"sv,
    "or"sv, "others"sv, "out"sv, "package"sv, "parameter"sv, "port"sv, "postponed"sv, "procedure"sv,
    "process"sv, "property"sv, "protected"sv, "pure"sv, "range"sv, "record"sv, "register"sv, "reject"sv,
    "release"sv, "rem"sv, "report"sv, "restrict"sv, "restrict_guarantee"sv, "return"sv, "rol"sv, "ror"sv,
    "select"sv, "sequence"sv, "severity"sv, "shared"sv, "signal"sv, "sla"sv, "sll"sv, "sra"sv, "srl"sv,
    "strong"sv, "subtype"sv, "then"sv, "to"sv, "transport"sv, "type"sv, "unaffected"sv, "units"sv, "until"sv,
    "use"sv, "variable"sv, "vmode"sv, "vprop"sv, "vunit"sv, "wait"sv, "when"sv, "while"sv, "with"sv,
    "xnor"sv, "xor"sv};
constexpr std::size_t longest_reserved_word = 18;  // restrict_guarantee

bool is_reserved(std::string_view text) {
  static const std::unordered_set<std::string_view> words(vhdl2008_words.begin(), vhdl2008_words.end());
  if (text.size() > longest_reserved_word) return false;
  char lower[longest_reserved_word];
  for (std::size_t i = 0; i < text.size(); ++i) lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  return words.count(std::string_view(lower, text.size())) != 0;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_special(const char* name) { return opts().clock_name == name || opts().reset_name == name; }

}  // namespace

bool is_vhdl_basic_identifier(std::string_view text) {
  if (text.empty() || !is_letter(text.front()) || text.back() == '_') return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '_') {
      if (text[i - 1] == '_') return false;
    } else if (!is_letter(c) && !is_digit(c)) {
      return false;
    }
  }
  return !is_reserved(text);
}

std::string vhdl_identifier(std::string_view text) {
  if (is_vhdl_basic_identifier(text)) return std::string(text);
  // A backslash inside an extended identifier is written twice.
  std::string extended = "\\";
  for (char c : text) {
    extended += c;
    if (c == '\\') extended += c;
  }
  extended += '\\';
  return extended;
}

std::string vhdl_name_text(const symbol_entry* s) {
  const char* name = s->name ? s->name : "";
  if (is_special(name)) return name;
  if (name[0] == '_') return std::string("v") + name;
  if (s->sym_class == SYM_OUTPUT || s->sym_class == SYM_FUNC_OUT) return "internal_" + opts().name_prefix + name;
  return opts().name_prefix + name;
}

std::string vhdl_name(const symbol_entry* s) { return vhdl_identifier(vhdl_name_text(s)); }

std::string vhdl_port_name(const symbol_entry* s) {
  const char* name = s->name ? s->name : "";
  if (is_special(name)) return vhdl_identifier(name);
  if (name[0] == '_') return vhdl_identifier(std::string("v") + name);
  return vhdl_identifier(opts().name_prefix + name);
}

std::string vhdl_declared_name(const char* name) { return vhdl_identifier(name ? name : ""); }
