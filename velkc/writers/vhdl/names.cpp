#include "writers/vhdl/names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/diagnostics.h"
#include "core/module_view.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "writers/common/emit.h"
#include "writers/vhdl/entity.h"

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

// What VHDL compares a name by: a basic identifier without case, an
// extended one as written.
std::string name_key(const std::string& identifier) {
  if (!identifier.empty() && identifier.front() == '\\') return identifier;
  std::string key = identifier;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

struct module_names {
  bool active = false;
  // Who holds each name (by key) and as what text, for the messages; and
  // which are the libraries'.
  struct holding {
    std::string holder;      // "port shl"
    std::string identifier;  // shl
  };
  std::unordered_map<std::string, holding> holders;
  std::unordered_set<std::string> library_keys;
  // Library functions that a name of the interface hides, with its holder:
  // refused where the text calls one (HC013).
  std::unordered_map<std::string, holding> hidden_functions;
  // The texts (before they are made legal) of the symbols, memory types,
  // instance labels, process labels and comparison function of the module.
  std::unordered_map<const symbol_entry*, std::string> texts;
  std::unordered_map<const symbol_entry*, std::string> memory_types;
  std::unordered_map<const symbol_entry*, std::string> instance_labels;
  std::unordered_map<int, std::string> process_labels;
  std::string to_std_logic = "to_std_logic";
};

module_names& current_names() {
  static module_names names;
  return names;
}

// The text of a symbol's name before any move.
std::string own_name_text(const symbol_entry* s) {
  const char* name = s->name ? s->name : "";
  if (is_special(name)) return name;
  if (name[0] == '_') return std::string("v") + name;
  if (s->sym_class == SYM_OUTPUT || s->sym_class == SYM_FUNC_OUT) return "internal_" + opts().name_prefix + name;
  return opts().name_prefix + name;
}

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
  const auto& texts = current_names().texts;
  auto found = texts.find(s);
  return found != texts.end() ? found->second : own_name_text(s);
}

std::string vhdl_name(const symbol_entry* s) { return vhdl_identifier(vhdl_name_text(s)); }

std::string vhdl_port_name(const symbol_entry* s) {
  const char* name = s->name ? s->name : "";
  if (is_special(name)) return vhdl_identifier(name);
  if (name[0] == '_') return vhdl_identifier(std::string("v") + name);
  return vhdl_identifier(opts().name_prefix + name);
}

std::string vhdl_declared_name(const char* name) { return vhdl_identifier(name ? name : ""); }

// ---- The names of one module ----

namespace {

// Names the text takes from the libraries, which a declaration of the
// module would hide: the types of every dialect, and the vector type of
// -ieee (numeric_std alone) or of the others (the Synopsys packages); and
// the functions of each, which only some texts call.
constexpr std::array library_types = {"ieee"sv, "std_logic"sv, "boolean"sv, "integer"sv, "string"sv};
constexpr std::array ieee_library_functions = {"to_integer"sv, "resize"sv, "shift_left"sv, "shift_right"sv};
constexpr std::array synopsys_library_functions = {"conv_integer"sv, "shl"sv, "shr"sv};
// The libraries every design unit's context names (std and work implicitly,
// ieee in the text): an entity of that name is declared where they are.
constexpr std::array library_names = {"ieee"sv, "std"sv, "work"sv};

// The two refusals of names, each of which ends the run: a name that hides
// one of the libraries (HC013), two that are one name (HC012).
void report_hidden_library_name(const std::string& holder, const std::string& hidden, const std::string& near) {
  fatal_flag = 1;
  report_error(format_text("HC013:%s would hide %s of the VHDL libraries, which the text uses", holder.c_str(),
                           hidden.c_str()),
               near_name{near});
}

void report_one_name(const std::string& first, const std::string& second, const std::string& near) {
  fatal_flag = 1;
  report_error(format_text("HC012:%s and %s are one name in VHDL, which does not tell case apart", first.c_str(),
                           second.c_str()),
               near_name{near});
}

// A name the interface fixes: two of them that are one name end the run.
void fix_name(module_names& names, const std::string& identifier, const std::string& holder, const tree_node* at) {
  std::string key = name_key(identifier);
  auto [it, added] = names.holders.emplace(key, module_names::holding{holder, identifier});
  if (added) return;
  if (at) push_linestack(at);
  if (names.library_keys.count(key))
    report_hidden_library_name(holder, identifier, identifier);
  else
    report_one_name(it->second.holder, holder, identifier);
  if (at) pop_linestack();
}

// A name that may move: its own text when free, else the first free of
// text_1, text_2 ...
std::string take_name(module_names& names, const std::string& text, const std::string& holder) {
  std::string candidate = text;
  for (int n = 1;
       !names.holders.emplace(name_key(vhdl_identifier(candidate)), module_names::holding{holder, candidate}).second; ++n)
    candidate = text + "_" + std::to_string(n);
  return candidate;
}

bool written_in_source(const symbol_entry* s) {
  const char* name = s->name ? s->name : "";
  return name[0] != '_' && s->sym_class != SYM_OUTPUT && s->sym_class != SYM_FUNC_OUT;
}

// The port and generic names of an interface, which must be apart within
// the entity or component that declares them.
void fix_interface(module_names& names, const symbol_entry* module, tree_node* body) {
  if (!(module->flags & FLAG_INTERFACE)) {
    fix_name(names, vhdl_declared_name(opts().reset_name.c_str()), "reset " + opts().reset_name, nullptr);
    fix_name(names, vhdl_declared_name(opts().clock_name.c_str()), "clock " + opts().clock_name, nullptr);
  }
  for (const symbol_entry* t : vhdl_port_terminals(module, body))
    fix_name(names, vhdl_port_name(t), std::string("port ") + t->name, t);
  for (const symbol_entry* p : vhdl_generics(module))
    fix_name(names, vhdl_declared_name(p->name), std::string("generic ") + p->name, p);
}

std::vector<const symbol_entry*> instance_types(const module_view& view) {
  std::vector<const symbol_entry*> types;
  std::unordered_set<const symbol_entry*> seen;
  for (tree_node* node : view.instances) {
    const symbol_entry* type = is_symbol(operand_or_null(node, 0)) ? as_symbol_entry(operand_or_null(node, 0)) : nullptr;
    if (vhdl_writes_instances_of(type) && seen.insert(type).second) types.push_back(type);
  }
  return types;
}

std::vector<const symbol_entry*> instances_of(tree_node* node) {
  std::vector<const symbol_entry*> instances;
  for (tree_node* cell = operand_or_null(node, 1); cell; cell = is_opcode(cell, OP_LIST) ? operand_or_null(cell, 0) : nullptr) {
    tree_node* element = is_opcode(cell, OP_LIST) ? operand_or_null(cell, 1) : cell;
    if (is_symbol(element)) instances.push_back(as_symbol_entry(element));
  }
  return instances;
}

// A module's name as the name of a design unit: one that differs from
// another module's only in case is that unit (the later analysed replaces
// the earlier), which ends the run (HC012) at the module's declaration.
void take_unit_name(const symbol_entry* module) {
  std::string identifier = vhdl_declared_name(module->name);
  auto [it, added] = writer_state().vhdl_unit_names.emplace(name_key(identifier), module->name);
  if (added || it->second == module->name) return;
  push_linestack(module);
  report_one_name("module " + it->second, std::string("module ") + module->name, module->name);
  pop_linestack();
}

// The module's own entity name is visible throughout its text, where it
// hides a library type or library of that name (HC013, which ends the run),
// or a library function of that name, refused where the text calls it.
void check_entity_name(module_names& names, const symbol_entry* module) {
  std::string identifier = vhdl_declared_name(module->name);
  std::string key = name_key(identifier);
  std::string holder = std::string("module ") + module->name;
  bool library_name = std::find(library_names.begin(), library_names.end(), key) != library_names.end();
  if (names.library_keys.count(key) || library_name) {
    push_linestack(module);
    report_hidden_library_name(holder, identifier, identifier);
    pop_linestack();
    return;
  }
  auto is_key = [&key](std::string_view function) { return function == key; };
  bool function = opts().opt_ieee
                      ? std::any_of(ieee_library_functions.begin(), ieee_library_functions.end(), is_key)
                      : std::any_of(synopsys_library_functions.begin(), synopsys_library_functions.end(), is_key);
  if (function) names.hidden_functions.emplace(key, module_names::holding{holder, identifier});
}

}  // namespace

bool vhdl_declares_signal(const symbol_entry* s) {
  if (s->sym_class == SYM_CONSTANT) return true;
  if (!s->definition && s->kind != NODE_LOCAL_SYMBOL) return false;
  switch (s->sym_class) {
    case SYM_FUNC_SELF:
    case SYM_FUNC_OUT:
    case SYM_OUTPUT:
    case SYM_REG:
    case SYM_REG_INIT:
    case SYM_WIRE:
    case SYM_TRISTATE:
    case SYM_MEM:
      return true;
    default:
      return false;
  }
}

void enter_vhdl_module_names(const module_view& view) {
  module_names& names = current_names();
  names = module_names{};
  names.active = true;
  auto hold_library_name = [&names](std::string_view library_name) {
    std::string name(library_name);
    names.holders.emplace(name, module_names::holding{name, name});
    names.library_keys.insert(std::string(library_name));
  };
  for (std::string_view type : library_types) hold_library_name(type);
  hold_library_name(opts().opt_ieee ? "unsigned" : "std_logic_vector");
  // The interface of each instantiated module is its component's, whose
  // ports and generics must be apart among themselves.
  for (const symbol_entry* type : instance_types(view)) {
    module_names component;
    component.library_keys = names.library_keys;
    component.holders = names.holders;
    fix_interface(component, type, nullptr);
  }
  fix_interface(names, view.module, view.ports);
  for (const symbol_entry* type : instance_types(view))
    fix_name(names, vhdl_declared_name(type->name), std::string("module ") + type->name, type);
  check_entity_name(names, view.module);
  take_unit_name(view.module);
  for (const symbol_entry* type : instance_types(view)) take_unit_name(type);

  // The library functions: a name of the interface may hide one the text
  // never calls; any other name moves away from them.
  auto hold_function = [&names](std::string_view function) {
    std::string key(function);
    auto holder = names.holders.find(key);
    if (holder != names.holders.end())
      names.hidden_functions.emplace(key, holder->second);
    else
      names.holders.emplace(key, module_names::holding{key, key});
  };
  if (opts().opt_ieee)
    for (std::string_view function : ieee_library_functions) hold_function(function);
  else
    for (std::string_view function : synopsys_library_functions) hold_function(function);

  // Then the names written in the source, then the writer's own.
  for (const symbol_entry* s : view.symbols)
    if (vhdl_declares_signal(s) && written_in_source(s))
      names.texts[s] = take_name(names, own_name_text(s), std::string("signal ") + s->name);
  for (tree_node* node : view.instances)
    if (is_symbol(operand_or_null(node, 0)) && vhdl_writes_instances_of(as_symbol_entry(operand_or_null(node, 0))))
      for (const symbol_entry* instance : instances_of(node))
      names.instance_labels[instance] = take_name(names, instance->name, std::string("instance ") + instance->name);
  for (const symbol_entry* s : view.symbols)
    if (vhdl_declares_signal(s) && !written_in_source(s))
      names.texts[s] = take_name(names, own_name_text(s), std::string("signal ") + s->name);
  for (const symbol_entry* s : view.symbols)
    if (s->sym_class == SYM_MEM && vhdl_declares_signal(s))
      names.memory_types[s] = take_name(names, "type_" + names.texts[s], std::string("type of ") + s->name);
  if (!opts().opt_vasy) names.to_std_logic = take_name(names, "to_std_logic", "function to_std_logic");
}

void leave_vhdl_module_names() { current_names() = module_names{}; }

std::string vhdl_memory_type_name(const symbol_entry* memory) {
  module_names& names = current_names();
  auto found = names.memory_types.find(memory);
  return vhdl_identifier(found != names.memory_types.end() ? found->second : "type_" + vhdl_name_text(memory));
}

std::string vhdl_instance_label(const symbol_entry* instance) {
  module_names& names = current_names();
  auto found = names.instance_labels.find(instance);
  return vhdl_identifier(found != names.instance_labels.end() ? found->second : instance->name);
}

std::string vhdl_process_label(int number) {
  module_names& names = current_names();
  std::string text = "p_" + std::to_string(number);
  if (!names.active) return text;
  auto found = names.process_labels.find(number);
  if (found == names.process_labels.end())
    found = names.process_labels.emplace(number, take_name(names, text, "process " + text)).first;
  return vhdl_identifier(found->second);
}

std::string vhdl_to_std_logic_name() { return vhdl_identifier(current_names().to_std_logic); }

std::string vhdl_library_function(const char* name) {
  module_names& names = current_names();
  auto hidden = names.hidden_functions.find(name_key(name));
  if (hidden != names.hidden_functions.end())
    report_hidden_library_name(hidden->second.holder, name, hidden->second.identifier);
  return name;
}
