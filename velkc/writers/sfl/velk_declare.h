// The Velk declaration writer (-sfl2velk): for each SFL module or circuit,
// the Velk declare block through which a Velk design instantiates it.
#pragma once

#include <string_view>

struct writer_context;

// The declare block of the module being written: its data terminals, then
// its control terminals with their arguments, each in the order written.
// A module or terminal named like a Velk keyword cannot be written (SE022,
// an error): the block is left out and the run fails.
void write_velk_declare(writer_context& w);

// Whether Velk reads a name as a keyword.
bool is_velk_keyword(std::string_view name);
