// The Velk declaration writer (-sfl2velk): for each SFL module or circuit,
// the Velk declare block through which a Velk design instantiates it.
#pragma once

struct writer_context;

// The declare block of the module being written: its data terminals, then
// its control terminals with their arguments, each in the order written.
void write_velk_declare(writer_context& w);
