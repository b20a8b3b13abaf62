// The run's source file names. Each name is kept once, when it becomes the
// current file (a line marker, the driver's input), and every record names
// its file by a 32-bit index into this table: an unrolled module has tens of
// millions of records, and a pointer in each was a fifth of an operator's.
#pragma once

#include <cstdint>
#include <string_view>

// Index 0 is "", the file before any marker names one (and that of a
// zeroed record).
enum class file_id : uint32_t { none = 0 };

// The index of a file name, added to the table the first time it is seen.
file_id intern_file_name(std::string_view name);

// The text of a file name: valid until the process ends.
const char* file_name(file_id file);
