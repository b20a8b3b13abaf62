/*
 * Runs the built velkpp binary in a forked child and returns its captured stdout, stderr and exit
 * status. Two TempFile objects receive the child's stdout and stderr; the parent reads them back
 * only after waitpid returns, and both files are closed and unlinked when run_velkpp returns.
 * Before execv the child sets its working directory and VELK_INCLUDE and redirects descriptors 0,
 * 1 and 2. Any step that fails in the child ends it with status 127 through child_fail.
 */
#include "run_velkpp.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace velkpp_test {

namespace {

class TempFile {
 public:
  TempFile() {
    char name[] = "/tmp/velkpp_test_XXXXXX";
    // mkstemp rewrites the X's of name in place, so path_ is taken only after the call succeeds.
    fd_ = ::mkstemp(name);
    if (fd_ < 0) throw std::runtime_error("mkstemp failed");
    path_ = name;
  }
  ~TempFile() {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  // Copying is deleted so that two objects never close and unlink the same file.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// _exit rather than exit, so the forked child does not run the parent's atexit handlers or flush
// stdio buffers it inherited.
[[noreturn]] void child_fail(const char* what) {
  ::dprintf(2, "test runner: %s failed\n", what);
  ::_exit(127);
}

}  // namespace

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string fixtures_dir() {
  char resolved[PATH_MAX];
  // When realpath fails, the configured path is returned as it is.
  if (::realpath(VELKPP_FIXTURES, resolved) == nullptr) return VELKPP_FIXTURES;
  return resolved;
}

std::string golden_dir() { return VELKPP_GOLDEN; }

std::string visible(const std::string& bytes) {
  std::string shown;
  for (const unsigned char c : bytes) {
    if (c == '\n') {
      // A newline shows as a literal \n and is also kept as a real line break, so multi-line
      // output stays readable.
      shown += "\\n\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c < 0x20 || c >= 0x7f) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", c);
      shown += code;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

RunResult run_velkpp(const std::vector<std::string>& args,
                     const RunOptions& options) {
  TempFile out;
  TempFile err;
  std::string gone_dir;
  // The parent creates the directory, and the child enters it and then removes it, so velkpp
  // starts in a directory that no longer exists; options.cwd is ignored in this case.
  if (options.remove_cwd) {
    char name[] = "/tmp/velkpp_gone_XXXXXX";
    if (::mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
    gone_dir = name;
  }

  std::vector<std::string> argv_text{VELKPP_BINARY};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers point into argv_text, which must not change size and must stay alive until execv.
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (options.remove_cwd) {
      if (::chdir(gone_dir.c_str()) != 0) child_fail("chdir");
      if (::rmdir(gone_dir.c_str()) != 0) child_fail("rmdir");
    } else if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) {
      child_fail("chdir");
    }
    if (options.velk_include) {
      ::setenv("VELK_INCLUDE", options.velk_include->c_str(), 1);
    } else {
      ::unsetenv("VELK_INCLUDE");
    }
    // Without a stdin_path the child reads /dev/null, so it never waits on the terminal.
    const std::string in_path = options.stdin_path.value_or("/dev/null");
    const int in = ::open(in_path.c_str(), O_RDONLY);
    if (in < 0 || ::dup2(in, 0) < 0) child_fail("stdin");
    if (options.stdout_path) {
      // Opened without O_CREAT, so the file must already exist.
      const int to = ::open(options.stdout_path->c_str(), O_WRONLY);
      if (to < 0 || ::dup2(to, 1) < 0) child_fail("stdout");
    } else if (::dup2(out.fd(), 1) < 0) {
      child_fail("stdout");
    }
    // Failures reported before this line go to the runner's own stderr; from here on, an exec
    // failure appears in result.err.
    if (::dup2(err.fd(), 2) < 0) child_fail("stderr");
    ::execv(argv[0], argv.data());
    child_fail("exec");
  }

  int wait_status = 0;
  if (::waitpid(pid, &wait_status, 0) != pid) {
    throw std::runtime_error("waitpid failed");
  }
  // status stays -1 if the child neither exited nor was killed by a signal.
  RunResult result;
  result.out = read_file(out.path());
  result.err = read_file(err.path());
  if (WIFEXITED(wait_status)) {
    result.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    // The signal number is negated: a child killed by signal 9 gives -9.
    result.status = -WTERMSIG(wait_status);
  }
  return result;
}

}  // namespace velkpp_test
