#include "core/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/diagnostics.h"

namespace {

// A file being written: its temporary and the target it becomes. The
// temporary's name is a plain C string, so that a signal handler may remove
// it; a record is complete before it is put on the list.
struct pending_file {
  char* temporary;
  std::string target;
  pending_file* next;
};

std::atomic<pending_file*> pending{nullptr};

struct file_identity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
};

file_identity protected_input;

file_identity identity_of(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return {};
  return {true, st.st_dev, st.st_ino};
}

file_identity identity_of_path(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return identity_of(st);
}

bool same_identity(const file_identity& a, const file_identity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

// The permission bits a file made by fopen would get.
mode_t default_file_mode() {
  constexpr mode_t everyone_read_write = 0666;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return everyone_read_write & ~mask;
}

// The path a write to `target` would reach: through a symbolic link to the
// file it names, so that the link itself stays.
std::string resolved_target(const std::string& target) {
  struct stat st;
  if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
  char* real = ::realpath(target.c_str(), nullptr);
  if (!real) return target;
  std::string path = real;
  std::free(real);
  return path;
}

std::string directory_of(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Takes every record off the list, oldest first.
std::vector<pending_file*> take_pending() {
  std::vector<pending_file*> files;
  for (pending_file* p = pending.exchange(nullptr); p; p = p->next) files.push_back(p);
  return {files.rbegin(), files.rend()};
}

void release(pending_file* p) {
  std::free(p->temporary);
  delete p;
}

void remove_all_temporaries() {
  for (pending_file* p : take_pending()) {
    ::unlink(p->temporary);
    release(p);
  }
}

// Async-signal-safe: unlink and the list walk only; the records are left to
// the process's end.
void on_fatal_signal(int signal_number) {
  for (pending_file* p = pending.load(); p; p = p->next) ::unlink(p->temporary);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

void protect_input_file(FILE* input) {
  protected_input = {};
  struct stat st;
  if (input && ::fstat(::fileno(input), &st) == 0) protected_input = identity_of(st);
}

bool is_input_file(const std::string& path) { return same_identity(identity_of_path(path), protected_input); }

bool same_file(const std::string& path, const std::string& input_path) {
  return same_identity(identity_of_path(path), identity_of_path(input_path));
}

void refuse_input_as_output(const std::string& path) {
  if (is_input_file(path)) report_fatal("AA140:Output file would replace the input file", near_name{path});
}

FILE* open_output_file(const std::string& target, const char* mode) {
  refuse_input_as_output(target);
  std::string path = resolved_target(target);
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return std::fopen(path.c_str(), mode);
    // A file the user may not write stays so, as an open for writing would
    // have refused it.
    if (::access(path.c_str(), W_OK) != 0) return nullptr;
  }
  std::string name = directory_of(path) + "/." + base_of(path) + ".XXXXXX";
  char* temporary = ::strdup(name.c_str());
  if (!temporary) return nullptr;
  // On the list before the file exists: mkstemp fills in the name the
  // record holds, so a signal at any moment finds the file to remove.
  pending_file* record = new pending_file{temporary, path, pending.load()};
  pending.store(record);
  int fd = ::mkstemp(temporary);
  FILE* file = fd < 0 ? nullptr : ::fdopen(fd, mode);
  if (!file) {
    int error = errno;
    if (fd >= 0) {
      ::close(fd);
      ::unlink(temporary);
    }
    pending.store(record->next);
    release(record);
    errno = error;
    return nullptr;
  }
  ::fchmod(fd, default_file_mode());
  return file;
}

bool commit_output_files(std::string& failed_target) {
  // The records stay on the list while the files are renamed: a signal in
  // between still finds the temporaries not yet in place.
  std::vector<pending_file*> files;
  for (pending_file* p = pending.load(); p; p = p->next) files.insert(files.begin(), p);
  bool ok = true;
  for (pending_file* p : files) {
    if (ok && ::rename(p->temporary, p->target.c_str()) != 0) {
      ok = false;
      failed_target = p->target;
    }
    if (!ok) ::unlink(p->temporary);
  }
  for (pending_file* p : take_pending()) release(p);
  return ok;
}

void discard_output_files() { remove_all_temporaries(); }

void install_output_cleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(remove_all_temporaries);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGABRT}) std::signal(signal_number, on_fatal_signal);
}
