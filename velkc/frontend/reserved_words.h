// Names that the output language reserves: a source name equal to one of
// them would make the generated text invalid, so the scanner refuses it when
// it first meets the name. The words themselves are the writers' (the row of
// the output language).
#pragma once

// Whether a new name may be used under the selected output. A reserved name is
// reported (with the language's message: L8003, L8016 or L8017) and refused.
// With the -p prefix every name is written prefixed, so nothing is refused.
bool reserved_word_check(const char* name);
