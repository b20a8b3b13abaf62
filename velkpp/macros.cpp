// The macro list: one node per definition, never freed. A later definition
// of a name hides the older ones; #undef hides only the newest, so the
// previous definition comes back.
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

#include "tarnel.h"

namespace velkpp {

std::string value_buffer;

namespace {

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept {
    return std::hash<std::string_view>{}(name);
  }
};

// Definition order, oldest first: back() is the newest node. A deque keeps
// node addresses stable as it grows.
std::deque<macro_node> macro_list;
// For each name, its visible nodes, newest last.
std::unordered_map<std::string, std::vector<macro_node*>, NameHash,
                   std::equal_to<>>
    visible_macros;

}  // namespace

void define_macro(std::string_view name) {
  std::string own_name =
      or_out_of_memory("P0004:Out of memory", [&] { return std::string(name); });
  or_out_of_memory("P0003:Out of memory", [&] {
    macro_list.push_back(macro_node{own_name, std::nullopt});
    visible_macros[std::move(own_name)].push_back(&macro_list.back());
  });
}

void set_macro_value(std::string_view value) {
  if (macro_list.empty()) return;
  or_out_of_memory("P0005:Out of memory",
                   [&] { macro_list.back().value = std::string(value); });
}

const macro_node* lookup_macro(std::string_view name) {
  const auto found = visible_macros.find(name);
  if (found == visible_macros.end() || found->second.empty()) return nullptr;
  return found->second.back();
}

void hide_macro(std::string_view name) {
  const auto found = visible_macros.find(name);
  if (found == visible_macros.end() || found->second.empty()) return;
  found->second.back()->name.reset();
  found->second.pop_back();
}

void append_value(std::string_view text) {
  if (value_buffer.size() + text.size() > kMaxDefineValueLength) {
    pp_report_error("P0013:#define value too long (more than " +
                    std::to_string(kMaxDefineValueLength) + " characters)");
  }
  value_buffer.append(text);
}

}  // namespace velkpp
