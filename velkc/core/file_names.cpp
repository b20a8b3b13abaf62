#include "core/file_names.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace {

struct file_table {
  // A deque keeps every text where it is as the table grows: the keys of
  // `ids` and the texts handed out point into it.
  std::deque<std::string> names{std::string()};
  std::unordered_map<std::string_view, file_id> ids{{names.front(), file_id::none}};
};

file_table& table() {
  static file_table state;
  return state;
}

}  // namespace

file_id intern_file_name(std::string_view name) {
  file_table& t = table();
  if (auto found = t.ids.find(name); found != t.ids.end()) return found->second;
  auto id = static_cast<file_id>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(t.names.back(), id);
  return id;
}

const char* file_name(file_id file) {
  file_table& t = table();
  auto index = static_cast<std::size_t>(file);
  // An index the table never gave (a corrupt record) names no file.
  if (index >= t.names.size()) return "";
  return t.names[index].c_str();
}
