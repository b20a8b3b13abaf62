/*
 * Purely textual path helpers that cut at either slash or backslash, plus two POSIX wrappers:
 * getcwd with a growing buffer, and fstat to test for a directory.
 */
#include "basename.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace velkpp {

namespace {

constexpr std::string_view kSeparators = "/\\";

}  // namespace

std::string_view path_basename(std::string_view path) {
  const auto cut = path.find_last_of(kSeparators);
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string path_dirname(std::string_view path) {
  const auto cut = path.find_last_of(kSeparators);
  // For example, "a/b" gives "a", while "b" and "/b" both give ".".
  if (cut == std::string_view::npos || cut == 0) return ".";
  return std::string(path.substr(0, cut));
}

bool path_is_absolute(std::string_view path) {
  // Only "/" roots a path here; a leading backslash names a relative
  // directory on this platform.
  return !path.empty() && path.front() == '/';
}

std::string path_join(std::string_view dir, std::string_view name) {
  if (path_is_absolute(name)) return std::string(name);
  if (name == ".") return std::string(dir);
  std::string joined(dir);
  // A slash is added only to a non-empty dir that does not already end in one: "" and "x" give
  // "x", and "a" and "x" give "a/x".
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

std::optional<std::string> current_directory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(buffer.find('\0'));
      return buffer;
    }
    // ERANGE means the buffer is too short, so its size doubles and the call is retried.
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

bool is_directory(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace velkpp
