/*
 * Gives token codes printable names: the tokens.def list is expanded twice, once to count its
 * entries and once into a name table indexed by code minus first_named_token; token_name falls
 * back to fixed words for special codes, else quotes the character.
 */
#include "core/tokens.h"

#include <array>
#include <string>

namespace {
// The list runs from the first code to the last without a gap.
constexpr int listed_tokens = 0
#define VELK_TOKEN(name, code) +1
#include "core/tokens.def"
#undef VELK_TOKEN
    ;
static_assert(listed_tokens == last_named_token - first_named_token + 1);

constexpr std::array<const char*, last_named_token - first_named_token + 1> named_tokens = {
#define VELK_TOKEN(name, code) #name,
#include "core/tokens.def"
#undef VELK_TOKEN
};
}  // namespace

const char* token_name(int code) {
  if (code >= first_named_token && code <= last_named_token)
    return named_tokens[code - first_named_token];
  if (code == 0) return "end of file";
  if (code == TOKEN_ERROR_TOKEN) return "error";
  if (code == TOKEN_INVALID) return "invalid token";
  // The buffer is reused, so the returned text stays valid only until the next call on the same
  // thread; code 59, for example, gives "';'".
  static thread_local std::string text;
  text = "'";
  text += static_cast<char>(code);
  text += "'";
  return text.c_str();
}
