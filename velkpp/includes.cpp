// The include-directory table, the stack of included files and the line
// markers written on entering and leaving them.
//
// Included files are looked for by joining paths: the process never changes
// its directory, so a directory that does not exist simply yields no file
// instead of leaving the open to happen somewhere else.
#include <cstdlib>

#include "basename.h"
#include "tarnel.h"

namespace velkpp {

std::vector<std::string> include_dirs;
int include_depth = 0;

namespace {

struct InputSource {
  InputFile file;  // null while standard input is read
  ScanBuffer buffer;
};

// One record per open included file.
struct include_record {
  int line = 0;                       // the includer's line at its #include
  std::optional<std::string> file;    // the includer's name
  std::string directory;              // the includer's directory
  InputFile input;                    // the included file ...
  ScanBuffer buffer;                  // ... and its buffer, released first
};

InputSource main_input;
std::vector<include_record> include_stack;
// The directory in which the file being read was found; relative candidates
// of its includes are taken from here.
std::string current_dir;

void put_marker(int line, const std::optional<std::string>& file) {
  put_format("\n#  %d  \"", line);
  if (file) put_text(*file);
  put_text("\"\n");
}

void trace_directory(const std::string& directory) {
  if (pp_debug) std::fprintf(stderr, "change dir to %s\n", directory.c_str());
}

// Opens path when it names something readable that is not a directory.
InputFile open_candidate(const std::string& path) {
  InputFile file(std::fopen(path.c_str(), "rb"));
  if (file && is_directory(fileno(file.get()))) file.reset();
  return file;
}

}  // namespace

void add_include_dir(std::string_view dir) {
  if (pp_debug) {
    std::fprintf(stderr, "adding include directory %.*s\n",
                 static_cast<int>(dir.size()), dir.data());
  }
  // An empty entry would only end the search early and be taken over by the
  // next directory added, so it is not kept at all.
  if (dir.empty()) return;
  include_dirs.emplace_back(dir);
}

void set_startup_directory(std::string directory) {
  current_dir = std::move(directory);
}

void attach_main_input(InputFile file) {
  main_input.file = std::move(file);
  main_input.buffer =
      ScanBuffer(main_input.file ? main_input.file.get() : stdin);
  main_input.buffer.make_current();
}

void release_inputs() {
  include_stack.clear();
  main_input.buffer = ScanBuffer{};
  main_input.file.reset();
}

void push_include(const std::string& name) {
  // Reported at the #include line, while the includer is current.
  if (include_stack.size() >= static_cast<std::size_t>(kMaxIncludeDepth)) {
    pp_report_error("P0019:#include nested too deeply (more than " +
                    std::to_string(kMaxIncludeDepth) + " levels)");
  }
  ++include_depth;
  if (pp_debug) std::fprintf(stderr, "cwd is %s\n", current_dir.c_str());
  put_marker(1, name);

  include_record record;
  record.line = pp_line;
  record.file = pp_file_name;
  record.directory = or_out_of_memory("P0007:Out of memory",
                                      [&] { return current_dir; });

  or_out_of_memory("P0009:Out of memory", [&] { pp_file_name = name; });
  const std::string name_dir = or_out_of_memory(
      "P0010:Out of memory", [&] { return path_dirname(name); });
  const std::string base = or_out_of_memory(
      "P0011:Out of memory", [&] { return std::string(path_basename(name)); });

  if (pp_verbose) {
    std::fprintf(stderr, "%s#include \"%s\"\n",
                 std::string(static_cast<std::size_t>(include_depth - 1), '>')
                     .c_str(),
                 name.c_str());
    std::fflush(stderr);
  }

  // The name's own directory first (a directory written in the name counts
  // here alone), then the table in order; relative candidates are taken
  // from the includer's directory.
  std::vector<std::string_view> candidates;
  candidates.push_back(name_dir);
  for (const std::string& dir : include_dirs) candidates.push_back(dir);

  std::string found_dir;
  for (const std::string_view candidate : candidates) {
    trace_directory(record.directory);
    trace_directory(std::string(candidate));
    std::string directory = path_join(record.directory, candidate);
    InputFile file = open_candidate(path_join(directory, base));
    if (file) {
      record.input = std::move(file);
      found_dir = std::move(directory);
      break;
    }
  }
  if (!record.input) {
    // The #include that names the file is where the fault is.
    pp_file_name = std::move(record.file);
    pp_report_error("P0012:Could not open \"" + name + "\"");
  }

  record.buffer = ScanBuffer(record.input.get());
  or_out_of_memory("P0006:Out of memory",
                   [&] { include_stack.push_back(std::move(record)); });
  include_stack.back().buffer.make_current();
  current_dir = std::move(found_dir);
  pp_line = 1;
}

}  // namespace velkpp

extern "C" int pp_wrap(void) {
  using namespace velkpp;
  if (include_stack.empty()) return 1;

  --include_depth;
  include_record& ended = include_stack.back();
  put_marker(ended.line, ended.file);
  pp_file_name = std::move(ended.file);
  current_dir = std::move(ended.directory);
  trace_directory(current_dir);
  pp_line = ended.line;
  if (include_stack.size() > 1) {
    include_stack[include_stack.size() - 2].buffer.make_current();
  } else {
    main_input.buffer.make_current();
  }
  // Drops the ended file's buffer, then closes the file.
  include_stack.pop_back();
  return 0;
}
