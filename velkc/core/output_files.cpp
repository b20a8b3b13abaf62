#include "core/output_files.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The files the run reads: standard input, or every file named with -f; and
// the descriptors they are read through.
std::vector<file_identity> protected_inputs;
std::vector<int> protected_descriptors;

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

bool is_protected_input(const file_identity& file) {
  for (const file_identity& input : protected_inputs)
    if (same_identity(file, input)) return true;
  return false;
}

// The file the messages go to (the -info file, or standard error): an output
// that replaced it would take the messages with it.
bool is_messages_file(const file_identity& file) {
  struct stat st;
  if (!info_stream || ::fstat(::fileno(info_stream), &st) != 0) return false;
  return same_identity(file, identity_of(st));
}

void refuse_messages_file_as_output(const file_identity& file, const std::string& target) {
  if (is_messages_file(file)) report_command_fatal("AA162:Output file would replace the file the messages go to", target);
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

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes the decimal number `text` begins with, up to `end`; false when it
// does not begin so.
bool take_number(std::string_view& text, char end, long long& number) {
  std::string_view::size_type stop = text.find(end);
  std::string_view digits = text.substr(0, stop);
  if (!all_digits(digits) || digits.size() > max_pid_digits) return false;
  number = std::stoll(std::string(digits));
  text = stop == std::string_view::npos ? std::string_view{} : text.substr(stop);
  return true;
}

// A link in a process's descriptor directory ("/proc/PID/fd/N", also reached
// as /dev/stdout, /dev/fd/N, /proc/self/fd/N or /proc/thread-self/fd/N)
// names an open file, not a path: its text ("pipe:[N]", or the name the file
// had when it was opened) is no name to follow.
struct descriptor_link {
  bool is_link = false;
  bool ours = false;  // a descriptor of this process
  int number = -1;
};

descriptor_link descriptor_link_of(const std::string& path) {
  std::string base = base_of(path);
  if (!all_digits(base) || base.size() > max_pid_digits) return {};
  char real[PATH_MAX];
  if (!::realpath(directory_of(path).c_str(), real)) return {};
  // "/proc/PID/fd" or "/proc/PID/task/TID/fd"
  std::string_view dir = real;
  constexpr std::string_view proc = "/proc/", task = "/task/", fd = "/fd";
  long long pid = 0, tid = 0;
  if (dir.substr(0, proc.size()) != proc) return {};
  dir.remove_prefix(proc.size());
  if (!take_number(dir, '/', pid)) return {};
  if (dir.substr(0, task.size()) == task) {
    dir.remove_prefix(task.size());
    if (!take_number(dir, '/', tid)) return {};
  }
  if (dir != fd) return {};
  return {true, pid == ::getpid(), static_cast<int>(std::stol(base))};
}

// Where a write to `target` goes: the file along its symbolic links, which
// need not exist yet (the links themselves stay), or an open descriptor.
// `loop` when the links never end in a name.
struct resolved_output {
  std::string path;
  descriptor_link descriptor;
  bool loop = false;
};

resolved_output resolved_target(const std::string& target) {
  std::string path = target;
  for (int hop = 0; hop <= max_link_hops; ++hop) {
    // Named before the link is looked at: a descriptor that is not open has
    // none, and is still no file to make.
    descriptor_link descriptor = descriptor_link_of(path);
    if (descriptor.is_link) return {path, descriptor};
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {path, {}};
    char link[PATH_MAX];
    ssize_t length = ::readlink(path.c_str(), link, sizeof link);
    // A link that cannot be read is left to the open, which reports it.
    if (length <= 0 || static_cast<size_t>(length) == sizeof link) return {path, {}};
    std::string named(link, static_cast<size_t>(length));
    path = named[0] == '/' ? named : directory_of(path) + "/" + named;
  }
  return {target, {}, true};
}

// Put after a temporary's name, it names the older file kept while the
// files of a run are put in place (".NAME.XXXXXX~").
constexpr std::string_view older_file_mark = "~";

// The temporary beside `path`: ".NAME.XXXXXX", NAME cut where the whole
// (with the older file's mark) would pass the directory's limit on the
// length of a name, so that any name the directory takes can be written.
// Nothing when the directory cannot take the name of the target itself: the
// rename would fail at the run's end.
std::optional<std::string> temporary_name(const std::string& path) {
  constexpr std::string_view lead = ".", tail = ".XXXXXX";
  std::string directory = directory_of(path);
  std::string base = base_of(path);
  long name_max = ::pathconf(directory.c_str(), _PC_NAME_MAX);
  if (name_max <= 0) name_max = NAME_MAX;
  if (base.size() > static_cast<std::size_t>(name_max)) return std::nullopt;
  std::size_t room = static_cast<std::size_t>(name_max) - lead.size() - tail.size() - older_file_mark.size();
  if (base.size() > room) base.resize(room);
  return directory + "/" + std::string(lead) + base + std::string(tail);
}

// Why an output could not be made: the system's reason, or one of ours
// where the system's would not say it.
struct open_failure {
  std::string reason;
};

open_failure system_reason(int error) { return {std::strerror(error)}; }

// An open descriptor of this process as the output: written where it
// stands, sharing its offset with whoever else writes it (a shell that adds
// text after the run's), never replaced. Null with the reason when it is
// not open for writing.
FILE* open_descriptor(const std::string& target, int number, const char* mode, open_failure& failure) {
  int flags = ::fcntl(number, F_GETFL);
  struct stat st;
  if (flags < 0 || ::fstat(number, &st) != 0) {
    failure.reason = format_text("descriptor %d is not open", number);
    return nullptr;
  }
  bool read_as_input = std::find(protected_descriptors.begin(), protected_descriptors.end(), number) !=
                       protected_descriptors.end();
  if (read_as_input || is_protected_input(identity_of(st)))
    report_command_fatal("AA140:Output file would replace the input file", target);
  if ((flags & O_ACCMODE) == O_RDONLY) {
    failure.reason = format_text("descriptor %d is open for reading only", number);
    return nullptr;
  }
  int fd = ::fcntl(number, F_DUPFD_CLOEXEC, 0);
  FILE* file = fd < 0 ? nullptr : ::fdopen(fd, mode);
  if (!file) {
    failure = system_reason(errno);
    if (fd >= 0) ::close(fd);
  }
  return file;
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
  pending_file* next = nullptr;
  for (pending_file* p = pending.exchange(nullptr); p; p = next) {
    next = p->next;
    release(p);
  }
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
  if (!input) return;
  protected_descriptors.push_back(::fileno(input));
  if (::fstat(::fileno(input), &st) == 0) protected_inputs.push_back(identity_of(st));
}

bool is_input_file(const std::string& path) { return is_protected_input(identity_of_path(path)); }

bool same_file(const std::string& path, const std::string& input_path) {
  return same_identity(identity_of_path(path), identity_of_path(input_path));
}

void refuse_input_as_output(const std::string& path) {
  if (is_input_file(path)) report_command_fatal("AA140:Output file would replace the input file", path);
}

namespace {

// The file behind `target`, or null with the reason it cannot be made.
FILE* make_output_file(const std::string& target, const char* mode, open_failure& failure) {
  refuse_input_as_output(target);
  // By the file's identity, whatever the name: a link, another name of the
  // file, or a descriptor of another process (/proc/PID/fd/N).
  refuse_messages_file_as_output(identity_of_path(target), target);
  resolved_output resolved = resolved_target(target);
  if (resolved.loop) report_command_fatal("AA154:Output file is a loop of symbolic links", target);
  const std::string& path = resolved.path;
  if (resolved.descriptor.ours) return open_descriptor(target, resolved.descriptor.number, mode, failure);
  struct stat st;
  bool replaces = ::stat(path.c_str(), &st) == 0;
  // Another process's descriptor is opened as a device is.
  if (resolved.descriptor.is_link || (replaces && !S_ISREG(st.st_mode))) {
    FILE* file = std::fopen(path.c_str(), mode);
    if (!file) failure = system_reason(errno);
    return file;
  }
  // A file the user may not write stays so, as an open for writing would
  // have refused it.
  if (replaces && ::access(path.c_str(), W_OK) != 0) {
    failure = system_reason(errno);
    return nullptr;
  }
  std::optional<std::string> name = temporary_name(path);
  if (!name) {
    failure = system_reason(ENAMETOOLONG);
    return nullptr;
  }
  char* temporary = ::strdup(name->c_str());
  if (!temporary) {
    failure = system_reason(ENOMEM);
    return nullptr;
  }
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
    // The file itself would take the text; it is its directory that does not
    // take the temporary: say so, or the refusal makes no sense.
    if (replaces && fd < 0)
      report_command_fatal(format_text("AA161:Directory %s refuses the temporary file that is to replace the "
                                       "output file (%s)",
                                       directory_of(path).c_str(), std::strerror(error)),
                           target);
    failure = system_reason(error);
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

}  // namespace

FILE* open_output_file(const std::string& target, const char* mode, const char* failure_message) {
  open_failure failure;
  FILE* file = make_output_file(target, mode, failure);
  if (!file) report_command_fatal(format_text("%s (%s)", failure_message, failure.reason.c_str()), target);
  return file;
}

namespace {

// How a file was put in place, which says how to take it back.
enum class placement {
  made,      // no file had its name: removing it takes it back
  kept,      // the older file is kept under a second name: renaming it back takes it back
  replaced,  // the older file is gone (a file system without hard links)
};

// A file of the run with the name its older file is kept under meanwhile.
struct commit_entry {
  pending_file* file;
  std::string older;
};

placement put_in_place(const commit_entry& entry, bool& failed) {
  const char* target = entry.file->target.c_str();
  struct stat st;
  bool older = ::lstat(target, &st) == 0;
  // The older file keeps a second name until every file of the run is in
  // place. A directory is not linked: the rename below refuses it.
  bool kept = older && S_ISREG(st.st_mode) && ::link(target, entry.older.c_str()) == 0;
  failed = ::rename(entry.file->temporary, target) != 0;
  if (failed && kept) ::unlink(entry.older.c_str());
  if (kept) return placement::kept;
  return older ? placement::replaced : placement::made;
}

void take_back(const commit_entry& entry, placement how) {
  if (how == placement::made) ::unlink(entry.file->target.c_str());
  // Should even this fail, the older text stays under its second name.
  if (how == placement::kept) ::rename(entry.older.c_str(), entry.file->target.c_str());
}

// Every signal is held off from the first file put in place until the list
// of temporaries is empty: one that comes meanwhile ends the process after
// that, with every file new (or every file old, when one could not be put
// in place), and its handler finds nothing left to remove.
class signals_held {
 public:
  signals_held() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before_);
  }
  ~signals_held() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  signals_held(const signals_held&) = delete;
  signals_held& operator=(const signals_held&) = delete;

 private:
  sigset_t before_;
};

}  // namespace

bool commit_output_files(std::string& failed_target) {
  // Every allocation before the first rename: nothing can end the commit
  // half way.
  std::vector<commit_entry> entries;
  for (pending_file* p = pending.load(); p; p = p->next)
    entries.push_back({p, std::string(p->temporary) + std::string(older_file_mark)});
  std::reverse(entries.begin(), entries.end());
  std::vector<placement> placed;
  placed.reserve(entries.size());
  signals_held held;

  bool failed = false;
  for (const commit_entry& entry : entries) {
    placement how = put_in_place(entry, failed);
    if (failed) break;
    placed.push_back(how);
  }
  if (failed) {
    // A file that cannot be put in place takes back every one before it, the
    // newest first (two files of one name come back in turn), and the new
    // text of the rest is removed.
    for (std::size_t i = placed.size(); i-- > 0;) take_back(entries[i], placed[i]);
    for (std::size_t i = placed.size(); i < entries.size(); ++i) ::unlink(entries[i].file->temporary);
    failed_target = entries[placed.size()].file->target;
  } else {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (placed[i] == placement::kept) ::unlink(entries[i].older.c_str());
  }
  pending.store(nullptr);
  for (const commit_entry& entry : entries) release(entry.file);
  return !failed;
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
