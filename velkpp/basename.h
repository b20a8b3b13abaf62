// Path helpers of velkpp. Both slash and backslash separate directories,
// so sources written with either convention resolve alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velkpp {

// The part of path after its last separator; the whole path when it has none.
std::string_view path_basename(std::string_view path);

// The path up to its last separator, or "." when it has none or the only
// separator is the first character ("/x" gives ".", as includes rely on).
std::string path_dirname(std::string_view path);

bool path_is_absolute(std::string_view path);

// dir joined with name; name alone when it is absolute, and dir alone when
// name is "." (so traces and messages stay short).
std::string path_join(std::string_view dir, std::string_view name);

// The process's current directory, or nothing when it cannot be read
// (for example when it has been removed).
std::optional<std::string> current_directory();

bool is_directory(int fd);

}  // namespace velkpp
