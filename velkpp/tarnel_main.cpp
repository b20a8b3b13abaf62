// velkpp driver: command line, start-up, the error reporter and the output
// primitives.
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "basename.h"
#include "tarnel.h"

namespace velkpp {

std::optional<std::string> pp_file_name;
int pp_line = 1;
bool opt_nest_comment = false;
bool pp_verbose = false;
bool pp_debug = false;

namespace {

// The source is read from the first line marker to the end of the input:
// only then has a message a file and line.
bool reading_source = false;

constexpr const char* kUsage =
    "usage: velkpp {options} filename or -\n"
    "option: \n"
    "\t-nest_comment: comment nesting mode \n"
    "\t-v: verbose mode \n"
    "\t-d: debug mode \n";

bool starts_with(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// -DNAME or -DNAME=VALUE (the text after "-D"); a name alone gets the
// empty value.
void define_from_option(std::string_view text) {
  const auto equals = text.find('=');
  define_macro(text.substr(0, equals));
  set_macro_value(equals == std::string_view::npos ? std::string_view{}
                                                   : text.substr(equals + 1));
}

void open_main_input(const char* name, InputFile& input) {
  pp_file_name = name;
  add_include_dir(path_dirname(name));
  input.reset(std::fopen(name, "r"));
  // A directory opens on this platform but cannot be read as text.
  if (input && is_directory(fileno(input.get()))) input.reset();
  if (!input) {
    pp_report_error(std::string("P0015:Could not open \"") + name + "\"");
  }
}

// Output that could not be written must not pass for a finished run.
void check_output_written() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    pp_report_error("P0018:Could not write the output");
  }
}

}  // namespace

void pp_report_error(std::string_view message) {
  if (reading_source) {
    const std::string& file = pp_file_name ? *pp_file_name : std::string();
    std::fprintf(stderr, "%s:%d:%.*s\n", file.c_str(), pp_line,
                 static_cast<int>(message.size()), message.data());
  } else {
    std::fprintf(stderr, "velkpp:%.*s\n", static_cast<int>(message.size()), message.data());
  }
  std::exit(kStatusError);
}

void put_text(std::string_view text) {
  if (text.empty()) return;  // an empty view may carry no buffer at all
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void put_format(const char* format, int value) {
  std::fprintf(stdout, format, value);
}

int pp_main(int argc, char** argv) {
  // Output past the file-size limit (ulimit -f) fails its write, which is
  // reported (P0018), instead of ending the process without a word. velkpp
  // writes no file of its own: nothing else is left behind by a signal.
  std::signal(SIGXFSZ, SIG_IGN);
  or_out_of_memory("P0013:Out of memory",
                   [] { value_buffer.reserve(kMaxDefineValueLength + 1); });
  std::optional<std::string> startup_dir = or_out_of_memory(
      "P0013:Out of memory", [] { return current_directory(); });
  if (!startup_dir) pp_report_error("P0014:too long cwd");
  add_include_dir(*startup_dir);
  set_startup_directory(std::move(*startup_dir));

  if (const char* dir = std::getenv("VELK_INCLUDE")) add_include_dir(dir);

  InputFile input;  // none: standard input
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "-h") == 0) {
      put_text(kUsage);
      check_output_written();
      return 0;
    }
    if (std::strcmp(arg, "-nest_comment") == 0) {
      opt_nest_comment = true;
    } else if (std::strcmp(arg, "-v") == 0) {
      pp_verbose = true;
    } else if (starts_with(arg, "-d")) {
      pp_debug = true;
      std::fputs("Debug mode on\n", stderr);
    } else if (starts_with(arg, "-I")) {
      add_include_dir(arg + 2);
    } else if (starts_with(arg, "-D")) {
      define_from_option(arg + 2);
    } else if (std::strcmp(arg, "-") == 0) {
      break;
    } else {
      open_main_input(arg, input);
    }
  }

  attach_main_input(std::move(input));
  put_text("\n#  1  \"");
  if (pp_file_name) put_text(*pp_file_name);
  put_text("\"\n");

  reading_source = true;
  pp_lex();
  reading_source = false;

  put_text("\n");
  check_output_written();
  release_inputs();
  release_scanner();
  return 0;
}

}  // namespace velkpp

int main(int argc, char** argv) { return velkpp::pp_main(argc, argv); }
