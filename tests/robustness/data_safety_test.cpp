// What a run may do to the user's files: outputs replace older files only
// when the whole run succeeded (a failed, interrupted or killed run leaves
// them, and no temporary, behind), the input is never an output, and sizes
// past the compiler's limits are refused at their line before anything is
// built for them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "run_program.h"

namespace {

const std::string good = "declare t { input a[8]; output y[8]; }\nmodule t {\n  y = a;\n}\n";
const std::string bad = good + "declare u { input b; output z; }\nmodule u {\n  z = nosuch;\n}\n";
const std::string older = "older text of the user\n";

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

void expect_refused(const run_result& r, const std::string& near) {
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find(":AA140:Output file would replace the input file near (" + near + ")"), std::string::npos)
      << r.err;
}

// Runs a bash command in `dir`, VELKC standing for the compiler reading
// in.velk.
run_result run_command(const std::string& dir, std::string command) {
  command.replace(command.find("VELKC"), 5, std::string(VELKC_PATH) + " -f in.velk");
  return run_program({"/bin/bash", "-c", command}, "", dir);
}

TEST(DataSafety, TheInputIsNeverAnOutput) {
  std::string dir = make_temp_dir();
  write_file(dir + "/in.velk", good);
  ASSERT_EQ(::symlink("in.velk", (dir + "/link.velk").c_str()), 0);
  ASSERT_EQ(::mkdir((dir + "/out").c_str(), 0777), 0);
  write_file(dir + "/out/t.v", good);

  expect_refused(run_program({VELKC_PATH, "-f", "in.velk", "-o", "in.velk"}, "", dir), "in.velk");
  expect_refused(run_program({VELKC_PATH, "-f", "in.velk", "-o", "link.velk"}, "", dir), "link.velk");
  expect_refused(run_program({VELKC_PATH, "-f", "link.velk", "-o", "in.velk"}, "", dir), "in.velk");
  // The info file too, named before or after the input.
  expect_refused(run_program({VELKC_PATH, "-f", "in.velk", "-info", "in.velk"}, "", dir), "in.velk");
  expect_refused(run_program({VELKC_PATH, "-info", "link.velk", "-f", "in.velk"}, "", dir), "link.velk");
  // Every file named as an input, not only the one read (the last).
  write_file(dir + "/other.velk", good);
  expect_refused(run_program({VELKC_PATH, "-f", "in.velk", "-f", "other.velk", "-o", "in.velk"}, "", dir), "in.velk");
  expect_refused(run_program({VELKC_PATH, "-info", "in.velk", "-f", "in.velk", "-f", "other.velk"}, "", dir),
                 "in.velk");
  ::unlink((dir + "/other.velk").c_str());
  // Standard input read from the file.
  expect_refused(run_program({"/bin/sh", "-c", std::string(VELKC_PATH) + " -o in.velk < in.velk"}, "", dir),
                 "in.velk");
  // Standard input named as a descriptor, when it is a pipe.
  for (const char* name : {"/dev/stdin", "/proc/self/fd/0"})
    expect_refused(run_program({"/bin/sh", "-c", "cat in.velk | " + std::string(VELKC_PATH) + " -o " + name}, "", dir),
                   name);
  // A module's own file under -split, and the bench's file.
  expect_refused(run_program({VELKC_PATH, "-f", "out/t.v", "-split", "-o", "out"}, "", dir), "out/t.v");
  write_file(dir + "/out/t_sim.v", good);
  expect_refused(
      run_program({VELKC_PATH, "-f", "out/t_sim.v", "-split", "-o", "out", "-verisim", "-target", "t"}, "", dir),
      "out/t_sim.v");

  EXPECT_EQ(read_file(dir + "/in.velk"), good);
  EXPECT_EQ(read_file(dir + "/out/t.v"), good);
  EXPECT_EQ(read_file(dir + "/out/t_sim.v"), good);
  EXPECT_EQ(listing(dir), (std::set<std::string>{"in.velk", "link.velk", "out"}));
  EXPECT_EQ(listing(dir + "/out"), (std::set<std::string>{"t.v", "t_sim.v"}));
}

TEST(DataSafety, AFailedRunLeavesOlderFilesAsTheyWere) {
  std::string dir = make_temp_dir();
  write_file(dir + "/bad.velk", bad);
  write_file(dir + "/good.velk", good);

  write_file(dir + "/out.v", older);
  run_result r = run_program({VELKC_PATH, "-f", "bad.velk", "-o", "out.v"}, "", dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("bad.velk:7:L8008:Undefined symbol near (nosuch)"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(dir + "/out.v"), older);

  // Under -split: the module written before the error does not replace its
  // older file, and no file appears for it either.
  ASSERT_EQ(::mkdir((dir + "/split").c_str(), 0777), 0);
  write_file(dir + "/split/t.v", older);
  write_file(dir + "/split/u.v", older);
  EXPECT_EQ(run_program({VELKC_PATH, "-f", "bad.velk", "-split", "-o", "split"}, "", dir).status, 1);
  EXPECT_EQ(read_file(dir + "/split/t.v"), older);
  EXPECT_EQ(read_file(dir + "/split/u.v"), older);
  ASSERT_EQ(::mkdir((dir + "/fresh").c_str(), 0777), 0);
  EXPECT_EQ(run_program({VELKC_PATH, "-f", "bad.velk", "-split", "-o", "fresh"}, "", dir).status, 1);
  EXPECT_TRUE(listing(dir + "/fresh").empty());

  // A run that succeeds replaces them, through a link to the file it names.
  ASSERT_EQ(::symlink("out.v", (dir + "/alias.v").c_str()), 0);
  EXPECT_EQ(run_program({VELKC_PATH, "-f", "good.velk", "-o", "alias.v"}, "", dir).status, 0);
  EXPECT_NE(read_file(dir + "/out.v").find("module t"), std::string::npos);
  struct stat st;
  ASSERT_EQ(::lstat((dir + "/alias.v").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(run_program({VELKC_PATH, "-f", "good.velk", "-split", "-o", "split"}, "", dir).status, 0);
  EXPECT_NE(read_file(dir + "/split/t.v").find("module t"), std::string::npos);
  EXPECT_EQ(read_file(dir + "/split/u.v"), older);
  EXPECT_EQ(listing(dir), (std::set<std::string>{"alias.v", "bad.velk", "fresh", "good.velk", "out.v", "split"}));
  EXPECT_EQ(listing(dir + "/split"), (std::set<std::string>{"t.v", "u.v"}));

  // A device is written as it is: it cannot be replaced.
  EXPECT_EQ(run_program({VELKC_PATH, "-f", "good.velk", "-o", "/dev/null"}, "", dir).status, 0);
}

// The file the messages go to is never an output either: replacing it would
// take the messages (the warnings of a run that succeeds) with it. The same
// file under any name, also the file behind standard output, or behind a
// descriptor of another process (the shell's).
struct messages_file_case {
  const char* name;
  std::string command;  // VELKC stands for the compiler, which reads in.velk
  std::string info;     // the file that takes the messages
  std::string near;     // PID stands for the shell's process number
};

void PrintTo(const messages_file_case& c, std::ostream* os) { *os << c.name; }

class MessagesFile : public testing::TestWithParam<messages_file_case> {};

TEST_P(MessagesFile, IsNeverAnOutput) {
  const messages_file_case& c = GetParam();
  std::string dir = make_temp_dir();
  // A warning the run must not lose.
  write_file(dir + "/in.velk", "declare t { input a[8]; output y[4]; }\nmodule t {\n  y = a;\n}\n");
  ASSERT_EQ(::mkdir((dir + "/out").c_str(), 0777), 0);
  // The shell stays while the compiler runs, its descriptors open.
  run_result r = run_command(dir, "echo -n $$ > pid; " + c.command + "; exit $?");
  EXPECT_EQ(r.status, 1) << r.err;
  std::string near = c.near;
  if (std::string::size_type at = near.find("PID"); at != std::string::npos) near.replace(at, 3, read_file(dir + "/pid"));
  EXPECT_NE(read_file(dir + "/" + c.info).find("velkc:AA162:Output file would replace the file the messages go to near (" + near + ")\n"),
            std::string::npos)
      << read_file(dir + "/" + c.info);
  // Nothing is written: out/ holds at most the messages.
  std::set<std::string> in_out;
  if (c.info.rfind("out/", 0) == 0) in_out.insert(c.info.substr(4));
  EXPECT_EQ(listing(dir + "/out"), in_out);
}

const messages_file_case messages_file_cases[] = {
    {"SameName", "VELKC -o F -info F", "F", "F"},
    {"OtherName", "VELKC -info ./F -o F", "F", "F"},
    {"ModuleFileUnderSplit", "VELKC -split -o out -info out/t.v", "out/t.v", "out/t.v"},
    {"BenchFileUnderSplit", "VELKC -verisim -target t -split -o out -info out/t_sim.v", "out/t_sim.v", "out/t_sim.v"},
    {"StandardOutput", "VELKC -info F -o /dev/stdout > F", "F", "/dev/stdout"},
    {"StandardErrorThroughTheShell", "exec 2>F; VELKC -o /proc/$$/fd/2", "F", "/proc/PID/fd/2"},
    {"InfoFileThroughTheShell", "exec 5>G; VELKC -info G -o /proc/$$/fd/5", "G", "/proc/PID/fd/5"},
    {"InfoFileThroughALinkToTheShell", "exec 5>G; ln -s /proc/$$/fd/5 L; VELKC -info G -o L", "G", "L"},
};

INSTANTIATE_TEST_SUITE_P(Table, MessagesFile, testing::ValuesIn(messages_file_cases),
                         [](const testing::TestParamInfo<messages_file_case>& info) { return info.param.name; });

// An open descriptor named as the output (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N) is written where it stands, as a shell redirect writes
// it: into a pipe, and into a file at its offset, so that text before and
// after the run's stays.
struct descriptor_case {
  const char* name;
  std::string command;  // VELKC stands for the compiler, which reads in.velk
  std::string before;   // what the file out.v begins with
  std::string after;    // what it ends with
};

void PrintTo(const descriptor_case& c, std::ostream* os) { *os << c.name; }

class DescriptorTarget : public testing::TestWithParam<descriptor_case> {};

TEST_P(DescriptorTarget, IsWrittenWhereItStands) {
  const descriptor_case& c = GetParam();
  std::string dir = make_temp_dir();
  write_file(dir + "/in.velk", good);
  run_result r = run_command(dir, "set -o pipefail; " + c.command);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string text = read_file(dir + "/out.v");
  EXPECT_EQ(text.substr(0, c.before.size()), c.before) << text;
  EXPECT_NE(text.find("module t"), std::string::npos) << text;
  ASSERT_GE(text.size(), c.after.size());
  EXPECT_EQ(text.substr(text.size() - c.after.size()), c.after) << text;
  EXPECT_EQ(listing(dir), (std::set<std::string>{"in.velk", "out.v"}));
}

const descriptor_case descriptor_cases[] = {
    {"StandardOutputIntoAPipe", "VELKC -o /dev/stdout | cat > out.v", "", "*/\n"},
    {"ProcDescriptorIntoAPipe", "VELKC -o /proc/self/fd/1 | cat > out.v", "", "*/\n"},
    {"DevDescriptorIntoAPipe", "VELKC -o /dev/fd/3 3>&1 | cat > out.v", "", "*/\n"},
    {"TextAfterTheRun", "{ VELKC -o /dev/stdout; echo footer; } > out.v", "", "*/\nfooter\n"},
    {"AppendedToAFile", "echo header > out.v; VELKC -o /dev/stdout >> out.v", "header\n", "*/\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, DescriptorTarget, testing::ValuesIn(descriptor_cases),
                         [](const testing::TestParamInfo<descriptor_case>& info) { return info.param.name; });

// A descriptor named as the output that cannot take text: the message says
// why, and nothing is written.
struct closed_descriptor_case {
  const char* name;
  std::string command;  // VELKC stands for the compiler, which reads in.velk
  std::string message;
};

void PrintTo(const closed_descriptor_case& c, std::ostream* os) { *os << c.name; }

class DescriptorThatTakesNoText : public testing::TestWithParam<closed_descriptor_case> {};

TEST_P(DescriptorThatTakesNoText, SaysWhy) {
  const closed_descriptor_case& c = GetParam();
  std::string dir = make_temp_dir();
  write_file(dir + "/in.velk", good);
  run_result r = run_command(dir, c.command);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "velkc:" + c.message + "\n");
  EXPECT_EQ(listing(dir), (std::set<std::string>{"in.velk"}));
}

const closed_descriptor_case closed_descriptor_cases[] = {
    // Closed well above the descriptors the run opens itself (the input's).
    {"Closed", "VELKC -o /dev/fd/57 57>&-", "AA034:File open error (descriptor 57 is not open) near (/dev/fd/57)"},
    {"ClosedUnderProc", "VELKC -o /proc/self/fd/57 57>&-",
     "AA034:File open error (descriptor 57 is not open) near (/proc/self/fd/57)"},
    {"ReadOnly", "VELKC -o /dev/fd/7 7</dev/null", "AA034:File open error (descriptor 7 is open for reading only) near (/dev/fd/7)"},
    {"ReadEndOfAPipe", "echo | VELKC -o /dev/stdin",
     "AA034:File open error (descriptor 0 is open for reading only) near (/dev/stdin)"},
};

INSTANTIATE_TEST_SUITE_P(Table, DescriptorThatTakesNoText, testing::ValuesIn(closed_descriptor_cases),
                         [](const testing::TestParamInfo<closed_descriptor_case>& info) { return info.param.name; });

// Any name the directory takes is written, however little room it leaves
// for the temporary's; a longer one is refused at once.
TEST(DataSafety, ALongNameIsWritten) {
  std::string dir = make_temp_dir();
  write_file(dir + "/in.velk", good);
  for (std::size_t length : {248u, 255u}) {
    std::string name(length - 2, 'n');
    name += ".v";
    run_result r = run_program({VELKC_PATH, "-f", "in.velk", "-o", name}, "", dir);
    EXPECT_EQ(r.status, 0) << length << " " << r.err;
    EXPECT_NE(read_file(dir + "/" + name).find("module t"), std::string::npos) << length;
    EXPECT_EQ(listing(dir), (std::set<std::string>{"in.velk", name}));
    ::unlink((dir + "/" + name).c_str());
  }
  std::string too_long(256, 'n');
  run_result r = run_program({VELKC_PATH, "-f", "in.velk", "-o", too_long}, "", dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "velkc:AA034:File open error (File name too long) near (" + too_long.substr(0, 256) + ")\n");
}

// A file the user may write, in a directory the user may not: the temporary
// that replaces the file has no place, and the message says so. Root writes
// any directory, so the run then drops to the unprivileged user.
TEST(DataSafety, ADirectoryThatRefusesTheTemporaryIsNamed) {
  constexpr uid_t unprivileged = 65534;
  std::string dir = make_temp_dir();
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  std::string locked = dir + "/locked";
  ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
  write_file(locked + "/in.velk", good);
  write_file(locked + "/out.v", older);
  ASSERT_EQ(::chmod((locked + "/out.v").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  std::string err_path = dir + "/err.txt";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || ::dup2(err, 2) < 0 || ::chdir(locked.c_str()) != 0) ::_exit(126);
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(unprivileged) != 0 || ::setuid(unprivileged) != 0))
      ::_exit(125);
    ::execl(VELKC_PATH, VELKC_PATH, "-f", "in.velk", "-o", "out.v", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 125) GTEST_SKIP() << "cannot drop to an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(read_file(err_path).find("velkc:AA161:Directory . refuses the temporary file that is to replace the "
                                     "output file (Permission denied) near (out.v)\n"),
            std::string::npos)
      << read_file(err_path);
  EXPECT_EQ(read_file(locked + "/out.v"), older);
  EXPECT_EQ(listing(locked), (std::set<std::string>{"in.velk", "out.v"}));
  ::chmod(locked.c_str(), 0755);
}

// A design that takes the compiler a while: a run can be caught in the act.
std::string large_design() {
  std::string text = "declare big { input a[8]; output y[8]; }\nmodule big {\n";
  constexpr int wires = 200000;
  for (int i = 0; i < wires; ++i) text += "  wire w" + std::to_string(i) + "[8];\n";
  text += "  w0 = a;\n";
  for (int i = 1; i < wires; ++i) text += "  w" + std::to_string(i) + " = w" + std::to_string(i - 1) + " + a;\n";
  text += "  y = w" + std::to_string(wires - 1) + ";\n}\n";
  return text;
}

TEST(DataSafety, AnInterruptedRunLeavesNoTrace) {
  std::string dir = make_temp_dir();
  write_file(dir + "/big.velk", large_design());
  write_file(dir + "/out.v", older);
  // Every signal that ends the process and can be caught.
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGQUIT, SIGALRM, SIGUSR1, SIGSEGV}) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // As a shell starts it, whatever this process ignores.
      ::signal(signal_number, SIG_DFL);
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::freopen("/dev/null", "w", stderr);
      ::execl(VELKC_PATH, VELKC_PATH, "-f", "big.velk", "-o", "out.v", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Wait until the run has begun to write: its temporary is there.
    bool writing = false;
    for (int i = 0; i < 6000 && !writing; ++i) {
      for (const std::string& name : listing(dir))
        if (name.rfind(".out.v.", 0) == 0) writing = true;
      if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, signal_number);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(writing) << "no temporary seen";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << strsignal(signal_number) << " " << status;
    EXPECT_EQ(read_file(dir + "/out.v"), older);
    EXPECT_EQ(listing(dir), (std::set<std::string>{"big.velk", "out.v"}));
  }
}

// A design of `count` small modules m0, m1 ...: as many -split files.
std::string many_modules(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string name = "m" + std::to_string(i);
    text += "declare " + name + " { input a[8]; output y[8]; }\nmodule " + name + " {\n  y = a ^ 8'd" +
            std::to_string(i % 256) + ";\n}\n";
  }
  return text;
}

// Starts "velkc -f big.velk -split -o out" in `dir` as a shell starts it
// (`signal_number` at its default action, whatever this process does with
// it), its messages thrown away.
pid_t start_split_run(const std::string& dir, int signal_number) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(signal_number, SIG_DFL);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::freopen("/dev/null", "w", stderr);
    ::execl(VELKC_PATH, VELKC_PATH, "-f", "big.velk", "-split", "-o", "out", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// The same under -split, where the run makes a temporary per module while
// the signal is handled: none is left.
TEST(DataSafety, AnInterruptedSplitRunLeavesNoTemporary) {
  constexpr int modules = 5000;
  constexpr std::size_t files_seen = 20;
  std::string dir = make_temp_dir();
  write_file(dir + "/big.velk", many_modules(modules));
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) {
    std::string out = dir + "/out";
    ASSERT_EQ(::mkdir(out.c_str(), 0777), 0);
    pid_t pid = start_split_run(dir, signal_number);
    ASSERT_GE(pid, 0);
    bool writing = false;
    for (int i = 0; i < 6000 && !writing; ++i) {
      writing = listing(out).size() >= files_seen;
      if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, signal_number);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(writing) << "no temporaries seen";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << strsignal(signal_number) << " " << status;
    std::set<std::string> left = listing(out);
    EXPECT_TRUE(left.empty()) << strsignal(signal_number) << ": " << left.size() << " left, " << (left.empty() ? "" : *left.begin());
    for (const std::string& name : left) ::unlink((out + "/" + name).c_str());
    ASSERT_EQ(::rmdir(out.c_str()), 0);
  }
}

// A signal that comes while a -split run puts its files in place ends the
// run only once every file is in place: the files are never part old, part
// new. The signal is sent as soon as the first file is seen put in place
// (renamed into the directory), and then at later moments.
TEST(DataSafety, ASignalWhileTheSplitFilesArePutInPlaceLeavesThemAllNew) {
  constexpr int modules = 1000;
  constexpr int rounds = 4;
  std::string dir = make_temp_dir();
  write_file(dir + "/big.velk", many_modules(modules));
  std::string out = dir + "/out";
  ASSERT_EQ(::mkdir(out.c_str(), 0777), 0);
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < modules; ++i) write_file(out + "/m" + std::to_string(i) + ".v", older);
    int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, out.c_str(), IN_MOVED_TO), 0);
    pid_t pid = start_split_run(dir, SIGTERM);
    ASSERT_GE(pid, 0);
    // The first rename into the directory, then a little later each round.
    pollfd ready{watch, POLLIN, 0};
    constexpr int patience_ms = 120000;
    bool renaming = ::poll(&ready, 1, patience_ms) == 1;
    std::this_thread::sleep_for(std::chrono::microseconds(200 * round));
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(watch);
    EXPECT_TRUE(renaming) << "no file put in place";
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << status;
    int old_files = 0, new_files = 0, temporaries = 0, other = 0;
    for (const std::string& name : listing(out)) {
      std::string file_text = read_file(out + "/" + name);
      std::string module = name.substr(0, name.rfind('.'));
      if (name[0] == '.')
        ++temporaries;
      else if (file_text == older)
        ++old_files;
      else if (file_text.find("module " + module + " (") != std::string::npos)
        ++new_files;
      else
        ++other;
    }
    EXPECT_EQ(new_files, modules) << "round " << round << ": " << old_files << " files old";
    EXPECT_EQ(temporaries + other, 0) << "round " << round;
  }
}

// A file-size limit (ulimit -f) makes the write fail, which fails the run
// with a message; nothing is left of the file that did not fit.
TEST(DataSafety, AFileSizeLimitFailsTheWrite) {
  std::string dir = make_temp_dir();
  std::string text = "declare t { input a[8]; output y[8]; }\nmodule t {\n";
  constexpr int wires = 100;  // several kilobytes of text, well past the limit
  for (int i = 0; i < wires; ++i) text += "  wire w" + std::to_string(i) + "[8];\n";
  text += "  w0 = a;\n";
  for (int i = 1; i < wires; ++i) text += "  w" + std::to_string(i) + " = w" + std::to_string(i - 1) + " ^ a;\n";
  text += "  y = w" + std::to_string(wires - 1) + ";\n}\n";
  write_file(dir + "/in.velk", text);
  write_file(dir + "/out.v", older);
  // 512-byte blocks: the messages on standard error still fit.
  const std::string limit = "ulimit -f 1; exec ";

  run_result compiled = run_program({"/bin/sh", "-c", limit + VELKC_PATH + " -f in.velk -o out.v"}, "", dir);
  EXPECT_EQ(compiled.status, 1);
  EXPECT_NE(compiled.err.find(":AA120:Output write error near (out.v)"), std::string::npos) << compiled.err;
  EXPECT_EQ(read_file(dir + "/out.v"), older);
  EXPECT_EQ(listing(dir), (std::set<std::string>{"in.velk", "out.v"}));

  run_result preprocessed = run_program({"/bin/sh", "-c", limit + VELKPP_PATH + " in.velk"}, "", dir);
  EXPECT_EQ(preprocessed.status, 1);
  EXPECT_NE(preprocessed.err.find(":P0018:Could not write the output"), std::string::npos) << preprocessed.err;
}

// A replaced file keeps its mode and group; a new one gets the mode any
// new file of the user gets.
TEST(DataSafety, AReplacedFileKeepsItsModeAndGroup) {
  std::string dir = make_temp_dir();
  write_file(dir + "/in.velk", good);
  gid_t other_group = ::getegid();
  if (::geteuid() == 0) {
    other_group = ::getegid() + 1;
  } else {
    std::vector<gid_t> groups(static_cast<size_t>(::getgroups(0, nullptr)));
    ::getgroups(static_cast<int>(groups.size()), groups.data());
    for (gid_t g : groups)
      if (g != ::getegid()) other_group = g;
  }
  for (mode_t mode : {0600, 0640, 0604}) {
    write_file(dir + "/out.v", older);
    ASSERT_EQ(::chmod((dir + "/out.v").c_str(), mode), 0);
    ASSERT_EQ(::chown((dir + "/out.v").c_str(), static_cast<uid_t>(-1), other_group), 0);
    EXPECT_EQ(run_program({VELKC_PATH, "-f", "in.velk", "-o", "out.v"}, "", dir).status, 0);
    struct stat st;
    ASSERT_EQ(::stat((dir + "/out.v").c_str(), &st), 0);
    EXPECT_NE(read_file(dir + "/out.v"), older);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(st.st_gid, other_group);
  }
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(run_program({VELKC_PATH, "-f", "in.velk", "-o", "new.v"}, "", dir).status, 0);
  struct stat st;
  ASSERT_EQ(::stat((dir + "/new.v").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
}

// A target that is a symbolic link is written through it, to the file it
// names, made when missing; a loop of links is refused.
TEST(DataSafety, ALinkedTargetIsWrittenWhereTheLinkPoints) {
  std::string dir = make_temp_dir();
  write_file(dir + "/in.velk", good);
  ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0777), 0);
  ASSERT_EQ(::symlink("sub/made.v", (dir + "/dangling.v").c_str()), 0);
  ASSERT_EQ(::symlink("../dangling.v", (dir + "/sub/chain.v").c_str()), 0);
  EXPECT_EQ(run_program({VELKC_PATH, "-f", "in.velk", "-o", "sub/chain.v"}, "", dir).status, 0);
  EXPECT_NE(read_file(dir + "/sub/made.v").find("module t"), std::string::npos);
  struct stat st;
  ASSERT_EQ(::lstat((dir + "/dangling.v").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::lstat((dir + "/sub/chain.v").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  ASSERT_EQ(::symlink("loop_b.v", (dir + "/loop_a.v").c_str()), 0);
  ASSERT_EQ(::symlink("loop_a.v", (dir + "/loop_b.v").c_str()), 0);
  ASSERT_EQ(::symlink("loop_a.v", (dir + "/into_loop.v").c_str()), 0);
  for (const char* target : {"loop_a.v", "into_loop.v"}) {
    run_result r = run_program({VELKC_PATH, "-f", "in.velk", "-o", target}, "", dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "velkc:AA154:Output file is a loop of symbolic links near (" + std::string(target) + ")\n");
  }
  EXPECT_EQ(listing(dir), (std::set<std::string>{"dangling.v", "in.velk", "into_loop.v", "loop_a.v", "loop_b.v", "sub"}));
  EXPECT_EQ(listing(dir + "/sub"), (std::set<std::string>{"chain.v", "made.v"}));
}

struct size_case {
  const char* name;
  std::string body;     // statements of module t, from line 5 of the design
  const char* message;  // "" when the design compiles
};

void PrintTo(const size_case& c, std::ostream* os) { *os << c.name; }

const std::string wide = std::to_string(1 << 23);  // half the widest value

// Each limit just past and just within; within it the designs stay cheap
// (a few wide parts rather than many narrow ones).
const std::vector<size_case> size_cases = {
    {"RegisterTooWide", "reg c[16777217];\n  y = a;\n", "in.velk:5:AA141:Width too large (at most 16777216 bits)"},
    {"RegisterAtTheLimit", "reg c[16777216];\n  y = a;\n", ""},
    {"RegisterOfSaturatedWidth", "reg c[4294967296];\n  y = a;\n", "in.velk:5:AA141:Width too large"},
    {"TerminalTooWide", "y = a;\n}\ndeclare v { input b[16777217:0]; }\nmodule v {\n",
     "in.velk:7:AA141:Width too large"},
    {"MemoryWordTooWide", "mem m[4][100000000000000000000000000000000];\n  y = a;\n", "in.velk:5:AA141:Width too large"},
    {"MemoryTooDeep", "mem m[16777217][8];\n  y = a;\n", "in.velk:5:AA142:Memory too large (at most 16777216 words)"},
    {"MemoryAtTheLimit", "mem m[16777216][8];\n  y = a;\n", ""},
    {"ReplicationTooWide", "wire w;\n  w = ^(2147483647{a});\n  y = a;\n", "in.velk:6:AA141:Width too large"},
    {"ReplicationsTogetherTooWide", "wire w;\n  w = ^{2000000{a}, 2000000{a}, 2000000{a}};\n  y = a;\n",
     "in.velk:6:AA141:Width too large"},
    {"ReplicationAtTheLimit", "wire h[" + wide + "];\n  wire w;\n  h = 0;\n  w = ^{2{h}};\n  y = a;\n", ""},
    {"ConcatenationTooWide", "wire h[" + wide + "];\n  wire w;\n  h = 0;\n  w = ^{h, h, a[0]};\n  y = a;\n",
     "in.velk:8:AA141:Width too large"},
    {"SizedValueTooWide", "wire w;\n  w = ^(16777217'a);\n  y = a;\n", "in.velk:6:AA141:Width too large"},
    {"SignExtensionTooWide", "wire w;\n  w = ^(16777217#a);\n  y = a;\n", "in.velk:6:AA141:Width too large"},
    {"SignExtensionAtTheLimit", "wire w;\n  w = ^(16777216#a[0]);\n  y = a;\n", ""},
    // The work of a module (a bound that grows with its source): what asks
    // for more than it is refused where it is written, before it is built.
    {"ReplicationPastTheWorkBound", "wire w;\n  w = ^(9000000{a[0]});\n  y = a;\n",
     "in.velk:6:AA144:Expression too large to elaborate (more than "},
    {"AscendingRangePastTheWorkBound", "wire h[9000000];\n  wire w;\n  h = 0;\n  w = ^(h[0:8999999]);\n  y = a;\n",
     "in.velk:8:AA144:Expression too large to elaborate (more than "},
    {"InstancesPastTheWorkBound", "s u[1048576], v[1048576];\n  y = a;\n", "in.velk:5:AA146:Instances too large (more than "},
    {"InstanceArrayTooLarge", "s u[1048577];\n  y = a;\n", "in.velk:5:Y9091:Instance array too large (at most 1048576 elements)"},
};

class SizeLimits : public testing::TestWithParam<size_case> {};

TEST_P(SizeLimits, RefusedAtItsLineBeforeAnythingIsBuilt) {
  const size_case& c = GetParam();
  std::string dir = make_temp_dir();
  write_file(dir + "/in.velk", "declare s interface { input b; }\nmodule s { }\n"
                               "declare t { input a[8]; output y[8]; }\nmodule t {\n  " + c.body + "}\n");
  run_result r = run_program({VELKC_PATH, "-f", "in.velk", "-o", "out.v"}, "", dir);
  if (*c.message == '\0') {
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
    EXPECT_TRUE(exists(dir + "/out.v"));
  } else {
    EXPECT_EQ(r.status, 1) << r.err.substr(0, 2000);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << "\n" << r.err.substr(0, 2000);
    EXPECT_FALSE(exists(dir + "/out.v"));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SizeLimits, testing::ValuesIn(size_cases),
                         [](const testing::TestParamInfo<size_case>& info) { return info.param.name; });

// A register or memory word past the width limit is refused by its width
// before its initial value is extended to it: that message alone, where the
// value made first cost gigabytes and the work bound's message.
TEST(SizeLimits, NoInitialValueIsMadeForAWidthPastTheLimit) {
  const std::string ports = "declare t { input a; output y; }\nmodule t {\n";
  const std::pair<std::string, std::string> cases[] = {
      {ports + "  reg ph[4294967295] = 0;\n  ph := ph + 1;\n  y = a;\n}\n", "in.velk:3:AA141:Width too large (at most 16777216 bits) near (ph)\n"},
      {ports + "  mem m[4][4294967295] = {1, 2};\n  y = a;\n}\n", "in.velk:3:AA141:Width too large (at most 16777216 bits) near (m)\n"},
      // A structure refused at its member: its register's value is not made.
      {"struct s {\n  a[4294967295];\n  b[4];\n};\n" + ports + "  s reg x = {0, 1};\n  y = a;\n}\n",
       "in.velk:2:AA141:Width too large (at most 16777216 bits) near (a)\n"},
      {"struct s {\n  a[16777216];\n  b[4];\n};\n" + ports + "  s reg x = {0, 1};\n  y = a;\n}\n",
       "in.velk:4:AA141:Width too large (at most 16777216 bits) near (s)\n"},
  };
  for (const auto& [source, message] : cases) {
    std::string dir = make_temp_dir();
    write_file(dir + "/in.velk", source);
    run_result r = run_program({VELKC_PATH, "-f", "in.velk", "-o", "out.v"}, "", dir);
    EXPECT_EQ(r.status, 1);
    std::size_t messages = r.err.find("\f\n");
    ASSERT_NE(messages, std::string::npos) << r.err.substr(0, 2000);
    EXPECT_EQ(r.err.substr(messages + 2), message) << source;
  }
}

// A sign extension to the widest value is one replication in the text, not
// a part per bit (which made a hundred megabytes of text and gigabytes of
// memory).
TEST(SizeLimits, SignExtensionToTheLimitIsWrittenCompactly) {
  std::string dir = make_temp_dir();
  write_file(dir + "/in.velk", "declare t { input a; output y[16777216]; }\nmodule t {\n  y = 16777216#a;\n}\n");
  run_result r = run_program({VELKC_PATH, "-f", "in.velk", "-o", "out.v"}, "", dir);
  ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
  std::string text = read_file(dir + "/out.v");
  EXPECT_LT(text.size(), 1000u);
  EXPECT_NE(text.find("assign  y = ({{16777215{a}},a});"), std::string::npos) << text;
}

}  // namespace
