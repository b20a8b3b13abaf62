// Names that the output language reserves: a source name equal to one of
// them would make the generated text invalid, so the scanner refuses it when
// it first meets the name. The words themselves are the writers' (the row of
// the output language).
#pragma once

#include <string_view>

struct output_target;

// Whether a new name may be used under the selected output. A reserved name is
// reported (with the language's message: L8003, L8016 or L8017) and refused.
// With the -p prefix every name is written prefixed, so nothing is refused.
bool reserved_word_check(const char* name);

// Whether `name` is one of the words the language of `target` reserves (in
// any case, where the language ignores case).
bool is_reserved_word(const output_target& target, std::string_view name);
