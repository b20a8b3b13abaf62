/*
 * Checks a new source name against the selected target's reserved words, folding case when the
 * target ignores it, and reports a match with the target's own message.
 */
#include "frontend/reserved_words.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "core/diagnostics.h"
#include "core/options.h"
#include "core/output_target.h"

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // Equal sizes are checked first, so std::equal never reads past the end of b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool is_reserved_word(const output_target& target, std::string_view name) {
  return std::any_of(target.reserved_words.begin(), target.reserved_words.end(), [&](std::string_view word) {
    return target.reserved_ignore_case ? equal_ignoring_case(word, name) : word == name;
  });
}

bool reserved_word_check(const char* name) {
  // A set name prefix accepts every name without checking it.
  if (!opts().name_prefix.empty()) return true;
  const output_target& target = module_target();
  bool reserved = is_reserved_word(target, name);
  if (reserved) report_error(target.reserved_message);
  return !reserved;
}
