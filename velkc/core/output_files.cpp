#include "core/output_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "core/diagnostics.h"
#include "core/limits.h"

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

// The files the run reads: standard input, or every file named with -f.
std::vector<file_identity> protected_inputs;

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

// The permission bits a new file made by fopen would get.
mode_t default_file_mode() {
  constexpr mode_t everyone_read_write = 0666;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return everyone_read_write & ~mask;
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

// The path a write to `target` reaches: along its symbolic links to the file
// they name, which need not exist yet, so that the links themselves stay.
// Nothing when the links never end in a name (a loop).
std::optional<std::string> resolved_target(const std::string& target) {
  std::string path = target;
  for (int hop = 0; hop <= max_link_hops; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char link[PATH_MAX];
    ssize_t length = ::readlink(path.c_str(), link, sizeof link);
    // A link that cannot be read is left to the open, which reports it.
    if (length <= 0 || static_cast<size_t>(length) == sizeof link) return path;
    std::string named(link, static_cast<size_t>(length));
    path = named[0] == '/' ? named : directory_of(path) + "/" + named;
  }
  return std::nullopt;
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

// Async-signal-safe: a walk of the list and unlink only.
void unlink_temporaries() {
  for (pending_file* p = pending.load(); p; p = p->next) ::unlink(p->temporary);
}

void remove_all_temporaries() {
  // Removed while still on the list: a signal in between finds them.
  unlink_temporaries();
  for (pending_file* p : take_pending()) release(p);
}

// Every signal whose default action ends the process and that a process may
// catch (SIGKILL and SIGSTOP cannot be; SIGXFSZ is ignored instead).
constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM,
                                  SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS};

// A fault the processor raised at an instruction: returning runs the
// instruction again, which raises it again under the handler before ours.
bool is_fault_signal(int signal_number) {
  return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE || signal_number == SIGILL;
}

bool is_fault(int signal_number, const siginfo_t* info) {
  return is_fault_signal(signal_number) && info && info->si_code > 0;
}

// The handlers before ours (a sanitizer's, for the faults), by signal number.
struct sigaction earlier_actions[NSIG];

// Async-signal-safe: unlink, sigaction and raise only; the records are left
// to the process's end. The process then ends as the signal would have ended
// it: a fault goes on to the handler before ours (which reports it), a signal
// sent by a process ends it by the default action.
void on_ending_signal(int signal_number, siginfo_t* info, void*) {
  unlink_temporaries();
  if (is_fault(signal_number, info)) {
    ::sigaction(signal_number, &earlier_actions[signal_number], nullptr);
    return;
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void catch_ending_signal(int signal_number) {
  struct sigaction earlier;
  if (::sigaction(signal_number, nullptr, &earlier) != 0) return;
  bool has_handler = (earlier.sa_flags & SA_SIGINFO) || (earlier.sa_handler != SIG_DFL && earlier.sa_handler != SIG_IGN);
  // Ignored when the run began (nohup): the signal does not end the run. A
  // handler already there is left alone, but for the faults, whose handler
  // (a sanitizer's) still gets them after ours.
  if (!(earlier.sa_flags & SA_SIGINFO) && earlier.sa_handler == SIG_IGN) return;
  if (has_handler && !is_fault_signal(signal_number)) return;
  earlier_actions[signal_number] = earlier;
  struct sigaction action{};
  action.sa_sigaction = on_ending_signal;
  action.sa_flags = SA_SIGINFO;
  // A second signal waits until the temporaries are gone.
  sigfillset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

void protect_input_file(FILE* input) {
  struct stat st;
  if (input && ::fstat(::fileno(input), &st) == 0) protected_inputs.push_back(identity_of(st));
}

bool is_input_file(const std::string& path) {
  file_identity file = identity_of_path(path);
  for (const file_identity& input : protected_inputs)
    if (same_identity(file, input)) return true;
  return false;
}

bool same_file(const std::string& path, const std::string& input_path) {
  return same_identity(identity_of_path(path), identity_of_path(input_path));
}

void refuse_input_as_output(const std::string& path) {
  if (is_input_file(path)) report_command_fatal("AA140:Output file would replace the input file", path);
}

FILE* open_output_file(const std::string& target, const char* mode) {
  refuse_input_as_output(target);
  std::optional<std::string> resolved = resolved_target(target);
  if (!resolved) report_command_fatal("AA154:Output file is a loop of symbolic links", target);
  const std::string& path = *resolved;
  struct stat st;
  bool replaces = ::stat(path.c_str(), &st) == 0;
  if (replaces) {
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
  if (replaces) {
    // The file keeps its group (where the user may give it) and its mode;
    // the group first, since a change of group may clear mode bits.
    // A group the user is not in is refused: the file then has the user's.
    [[maybe_unused]] int group_given = ::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    ::fchmod(fd, st.st_mode & 07777);
  } else {
    ::fchmod(fd, default_file_mode());
  }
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
  for (int signal_number : ending_signals) catch_ending_signal(signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) catch_ending_signal(signal_number);
  // A file past the size limit (ulimit -f) fails its write, which the run
  // reports (AA120), instead of ending the process without a word.
  std::signal(SIGXFSZ, SIG_IGN);
}
