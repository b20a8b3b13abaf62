#include "driver/driver.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "frontend/reserved_words.h"
#include "frontend/token_value.h"
#include "writers/writers.h"
#include "core/diagnostics.h"
#include "core/options.h"
#include "core/output_files.h"
#include "core/output_target.h"
#include "core/symbols.h"
#include "core/version.h"

namespace {
FILE* input_file = nullptr;  // the -f file read: the last one named

// What the command line names, read ahead of the options: the input must be
// known before any option opens a file for writing.
struct command_line_preview {
  std::vector<std::string> inputs;  // every -f value
  const char* info = nullptr;       // the -info value that takes effect: the last one
};
command_line_preview preview;
}  // namespace

extern FILE* velk_in;
extern FILE* sfl_in;

const char* const help_text =
    "\nOPTIONS:\n"
    "  INPUT CONTROLS\n"
    "\t-sfl\tInput file is SFL format\n"
    "\t-sfl_only\tInput file is SFL format\n"
    "\t-f input_file_name\tDesignate input file\n"
    "\t-canreadoutput\tAllow to read output signal in source code\n"
    "  OUTPUT CONTROLS\n"
    "\t-o output_file_name\tDesignate output file or directory\n"
    "\t-binout\tmake binary mode output.\n"
    "\t-split\tMake a separate file for each module.\n"
    "\t-vhdl\tOutput VHDL file\n"
    "\t-vasy\tAlliance Vasy format VHDL\n"
    "\t-ieee\tOutput VHDL only with std_logic_1164 and numeric_std.\n"
    "\t-systemc\tOutput SystemC file\n"
    "\t-verisim\tOutput VerilogHDL simulation skelton\n"
    "\t-verisim2\tOutput VerilogHDL simulation skelton with VerilogHDL\n"
    "\t-scsim\tOutput SystemC simulation skelton\n"
    "\t-scsim2\tOutput SystemC simulation skelton with SystemC\n"
    "\t-sc_ext_cpp\tUse .cpp as SystemC extension(split only)\n"
    "\t-sc_bool\tSystemC use bool for 1bit wire\n"
    "\t-sc_split_header\tSystemC split header file as .sh\n"
    "\t-sc_trace\tSystemC sc_trace turn on\n"
    "\t-sc_trace_depth\tSystemC sc_trace traverse level\n"
    "\t-sc_output_lv\tUse sc_lv/sc_logic for output terminals\n"
    "\t-target target_name\tSimulation target module\n"
    "\t-test_bench test_bench_name\tSimulation test bench module\n"
    "\t-default_nettype type_name\tSimulation default type\n"
    "\t-p\tAdd prefix to signal names\n"
    "\t-clock_name clock_name\tChange generated clock name\n"
    "\t-reset_name reset_name\tChange generated reset name\n"
    "\t-subclock_subreset_buffer\tInsert buffers for submodule clock/reset signals\n"
    "\t-psddly\tAdd psudo delay for VerilogHDL ASSIGN statement\n"
    "\t-neg_clk\tUse negative edge clock\n"
    "\t-neg_res\tUse negative edge reset\n"
    "\t-sync_res\tUse syncronous reset\n"
    "\t-unclocked_fixreg\tMake unclocked registers for fixed value\n"
    "\t-und {0|1|u|x|z}\tDesignate signal value for undriven signal\n"
    "\t-start_init num\tDesignate start clock of _init block\n"
    "  OPTIMIZE CONTROLS\n"
    "\t-sim\tSimulation support mode\n"
    "\t-O0\tTurn off optimize and Simulation mode\n"
    "\t-O1\tTurn on opt_sel and opt_reg\n"
    "\t-O2\tTurn on opt_sel,opt_reg,opt_vhdl,gray,scond,opt_out_dontcare\n"
    "\t-O\tSame as O2\n"
    "\t-opt_sel\tGenerate AND/OR type selector\n"
    "\t-opt_reg\tGenerate AND/OR type selecting register\n"
    "\t-opt_vhdl\tUse AND/OR even for VHDL output\n"
    "\t-opt_out_dontcare\toutput don't care optimize\n"
    "\t-gray\tUse Gray code for state encoding\n"
    "\t-scond\tSimplify condition signals\n"
    "\t-verbose\tCheck for more warnings\n"
    "\t-check_hiz\tCheck for internal use of Hi-Z signal\n"
    "\t-regreport\tReport used regs and mem\n"
    "\t-xref\tReport associated line information\n";


namespace {

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The leading decimal integer of a text, 0 when it begins with none; values
// beyond the int range are clamped instead of overflowing.
int leading_int(const char* text) {
  errno = 0;
  long long v = std::strtoll(text, nullptr, 10);
  if (v > 2147483647LL) return 2147483647;
  if (v < -2147483647LL - 1) return -2147483647 - 1;
  return static_cast<int>(v);
}

// The value of a numeric option that the generated text holds as a width:
// a whole decimal number of at least 1 (SystemC has no type of 0 bits, and
// "abc" is no width); anything else is refused as the options are read.
int width_option(const char* option, const char* text) {
  bool digits = text[0] != '\0' && std::all_of(text, text + std::strlen(text), [](char c) { return c >= '0' && c <= '9'; });
  int value = leading_int(text);
  if (!digits || value < 1) report_command_fatal(format_text("AA155:%s value is not a positive number", option), text);
  return value;
}

options& o() { return edit_options(); }

void select_output(int verilog, int vhdl, int systemc) {
  o().out_verilog = verilog;
  o().out_vhdl = vhdl;
  o().out_systemc = systemc;
}

[[noreturn]] void fatal_option(const char* arg, const char* message) { report_command_fatal(message, arg); }

struct option_row {
  const char* spelling;
  bool takes_value;
  std::function<void(const char* value)> apply;
};

std::vector<option_row> option_table() {
  auto flag = [](int& setting) { return [&setting](const char*) { setting = 1; }; };
  auto o2 = [](const char*) {
    o().opt_sel = o().opt_reg = o().opt_scond = o().opt_gray = o().opt_vhdl = o().opt_out_dontcare = 1;
    o().opt_sim = 0;
  };
  return {
      {"-v", false, [](const char*) {
         std::fputs(help_text, info_stream);
         std::exit(flush_info_stream() ? 0 : 1);
       }},
      {"-d", false, [](const char*) { debug_flag = 1; fatal_flag = 1; }},
      {"-sfl", false, [](const char*) { o().velk_input = 0; }},
      {"-sfl_only", false, [](const char*) { o().velk_input = 0; }},
      {"-sfl2velk", false, [](const char*) { o().velk_input = 0; o().opt_sfl2velk = 1; o().out_verilog = 0; }},
      {"-velk2sfl", false, [](const char*) { o().opt_velk2sfl = 1; o().out_verilog = 0; }},
      {"-gray", false, flag(o().opt_gray)},
      {"-neg_clk", false, flag(o().opt_neg_clk)},
      {"-neg_res", false, flag(o().opt_neg_res)},
      {"-sync_res", false, flag(o().opt_sync_res)},
      {"-unclocked_fixreg", false, flag(o().opt_unclocked_fixreg)},
      {"-auto_else", false, flag(o().opt_auto_else)},
      {"-check_hiz", false, flag(o().opt_check_hiz)},
      {"-subclock_subreset_buffer", false, [](const char*) { o().subclock_direct = 0; }},
      {"-binout", false, flag(o().opt_binout)},
      {"-dump", false, [](const char*) { o().opt_dump = 1; select_output(0, 0, 0); }},
      {"-vhdl", false, [](const char*) { select_output(0, 1, 0); }},
      {"-ieee", false, [](const char*) { o().opt_ieee = 1; select_output(0, 1, 0); }},
      {"-systemc", false, [](const char*) { select_output(0, 0, 1); o().subclock_direct = 0; }},
      {"-verisim", false, [](const char*) { o().opt_verisim = 1; select_output(0, 0, 0); }},
      {"-verisim2", false, [](const char*) { o().opt_verisim = 1; select_output(1, 0, 0); }},
      {"-scsim", false, [](const char*) { o().opt_scsim = 1; select_output(0, 0, 0); }},
      {"-scsim2", false, [](const char*) { o().opt_scsim = 1; select_output(0, 0, 1); }},
      {"-sc_hook", false, flag(o().opt_sc_hook)},
      {"-sc_bool", false, flag(o().opt_sc_bool)},
      {"-sc_ext_cpp", false, flag(o().opt_sc_ext_cpp)},
      {"-sc_split_header", false, flag(o().opt_sc_split_header)},
      {"-veri2k", false, flag(o().opt_veri2k)},
      {"-vasy", false, [](const char*) {
         o().opt_vasy = 1; o().opt_sync_res = 1; o().opt_binout = 1;
         select_output(0, 1, 0);
       }},
      {"-opt_sel", false, flag(o().opt_sel)},
      {"-opt_out_dontcare", false, flag(o().opt_out_dontcare)},
      {"-opt_reg", false, flag(o().opt_reg)},
      {"-opt_vhdl", false, flag(o().opt_vhdl)},
      {"-O0", false, [](const char*) { o().opt_sim = 0; }},
      {"-O1", false, [](const char*) { o().opt_sel = 1; o().opt_reg = 1; o().opt_sim = 0; }},
      {"-O2", false, o2},
      {"-O", false, o2},
      {"-p", false, [](const char*) { o().name_prefix = "n_"; }},
      {"-split", false, flag(o().opt_split)},
      {"-sim", false, [](const char*) { o().opt_sim = 1; }},
      {"-scond", false, flag(o().opt_scond)},
      {"-psddly", false, flag(o().opt_psddly)},
      {"-canreadoutput", false, flag(o().opt_canreadoutput)},
      {"-xref", false, flag(o().opt_xref)},
      {"-verbose", false, flag(o().opt_verbose)},
      {"-regreport", false, flag(o().opt_regreport)},
      {"-sc_output_lv", false, flag(o().opt_sc_output_lv)},
      {"-sc_trace", false, flag(o().opt_sc_trace)},
      {"-sc_trace_depth", true, [](const char* v) { o().sc_trace_depth = leading_int(v); }},
      {"-clock_name", true, [](const char* v) { o().clock_name = v; }},
      {"-target", true, [](const char* v) { o().target_name = v; o().target_given = true; }},
      {"-test_bench", true, [](const char* v) { o().test_bench_name = v; }},
      {"-default_nettype", true, [](const char* v) { o().default_nettype = v; }},
      {"-reset_name", true, [](const char* v) { o().reset_name = v; }},
      {"-f", true, [](const char* v) {
         // A directory opens here but cannot be read: it is refused like a
         // file that does not open, with the name, not as a scanner failure.
         FILE* f = is_directory(v) ? nullptr : std::fopen(v, "r");
         if (!f) fatal_option(v, "AA031:File open error");
         // The last -f is read; an earlier one stays open, unused, and is
         // never an output either: the user named it as an input.
         protect_input_file(f);
         input_file = f;
         cur_file = intern_file_name(v);
       }},
      {"-info", true, [](const char* v) {
         // A later -info overrides an earlier one, which is never opened:
         // opening it would empty a file that then gets nothing.
         if (v != preview.info || std::strcmp(v, "-") == 0) return;
         // Opened at once, so later option errors go to it: the inputs,
         // which may be named later, are known ahead.
         bool names_input = is_input_file(v);
         for (const std::string& input : preview.inputs) names_input = names_input || same_file(v, input);
         if (names_input) fatal_option(v, "AA140:Output file would replace the input file");
         FILE* f = std::fopen(v, "w");
         if (!f) {
           info_stream = stderr;
           fatal_option(v, "AA032:Info File open error");
         }
         info_stream = f;
         info_file_name = v;
       }},
      {"-o", true, [](const char* v) {
         // Refused now, not after the whole compile when the file is put in place.
         if (v[0] == '\0') fatal_option(v, "AA152:-o value is empty");
         o().output_path = v;
         o().opt_output_file = 1;
       }},
      {"-sc_biglen", true, [](const char* v) { o().sc_biglen = width_option("-sc_biglen", v); }},
      {"-start_init", true, [](const char* v) { o().start_init = leading_int(v); }},
      {"-und", true, [](const char* v) {
         // One character: "xyz" is not taken for x.
         if (v[0] == '\0' || v[1] != '\0' || !std::strchr("01UXZuxz", v[0]))
           fatal_option(v, "AA035:not allowed undriven option");
         o().opt_und = v[0];
       }},
  };
}

}  // namespace

namespace {

// The row an argument names, or null.
const option_row* find_option(const std::vector<option_row>& table, int argc, char** argv, int i) {
  for (const option_row& row : table) {
    if (std::strcmp(row.spelling, argv[i]) != 0) continue;
    if (row.takes_value && i + 1 >= argc) continue;
    return &row;
  }
  return nullptr;
}

// The files the options name, without acting on any option: up to the end,
// an unknown option or -v, after which nothing is read.
command_line_preview preview_command_line(const std::vector<option_row>& table, int argc, char** argv) {
  command_line_preview seen;
  for (int i = 1; i < argc; ++i) {
    const option_row* row = find_option(table, argc, argv, i);
    if (!row || std::strcmp(row->spelling, "-v") == 0) break;
    if (!row->takes_value) continue;
    if (std::strcmp(row->spelling, "-f") == 0) seen.inputs.push_back(argv[i + 1]);
    if (std::strcmp(row->spelling, "-info") == 0) seen.info = argv[i + 1];
    ++i;
  }
  return seen;
}

// A name the generated text holds as it stands: a letter, then letters,
// digits and underscores. It is what a Velk source can name (a terminal that
// is the clock), and an identifier of Verilog, VHDL and C++ alike.
bool is_plain_name(const std::string& text) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (text.empty() || !letter(text[0])) return false;
  return std::all_of(text.begin(), text.end(), [&](char c) { return letter(c) || digit(c) || c == '_'; });
}

// The net types a Verilog `default_nettype directive takes.
bool is_verilog_net_type(const std::string& text) {
  static const char* const types[] = {"none", "wire", "tri", "tri0", "tri1", "wand",
                                      "triand", "wor", "trior", "trireg", "uwire"};
  return std::any_of(std::begin(types), std::end(types), [&](const char* t) { return text == t; });
}

// The names the options put into the generated text, checked once all
// options are read (the output language is known then) and before anything
// is written. The writers print them as they stand, without the -p prefix:
// a word the language reserves breaks its text. Only VHDL has a form for
// such a name (an extended identifier), which its writer uses under -p;
// without -p the word is refused there as the scanner refuses it in a source.
void check_option_names() {
  const options& opt = opts();
  struct named_value {
    const char* option;
    const std::string& value;
    bool given;       // a default is a name
    bool in_modules;  // printed by the module writer too, not only by the bench
  };
  const named_value names[] = {
      {"-clock_name", opt.clock_name, true, true},
      {"-reset_name", opt.reset_name, true, true},
      {"-test_bench", opt.test_bench_name, true, false},
      {"-target", opt.target_name, opt.target_given, false},
  };
  for (const named_value& n : names) {
    if (n.given && !is_plain_name(n.value))
      report_command_fatal(format_text("AA150:%s value is not a name", n.option), n.value);
  }
  if (!is_verilog_net_type(opt.default_nettype))
    report_command_fatal("AA151:-default_nettype value is not a net type", opt.default_nettype);

  const output_target& modules = module_target();
  const output_target* bench = output_targets().bench;
  bool modules_escape = &modules == &vhdl_target && !opt.name_prefix.empty();
  for (const named_value& n : names) {
    if (!n.given) continue;
    if (n.in_modules && !modules_escape && is_reserved_word(modules, n.value))
      report_command_fatal(modules.reserved_message, n.value);
    if (bench && is_reserved_word(*bench, n.value)) report_command_fatal(bench->reserved_message, n.value);
  }
}

}  // namespace

void read_options(int argc, char** argv) {
  const std::vector<option_row> table = option_table();
  preview = preview_command_line(table, argc, argv);
  // Standard input is the input when no -f names one: the run must not
  // replace it either.
  if (preview.inputs.empty()) protect_input_file(stdin);
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const option_row* match = find_option(table, argc, argv, i);
    if (!match) fatal_option(arg, "AA113:unknown option");
    if (match->takes_value) {
      match->apply(argv[i + 1]);
      ++i;
    } else {
      match->apply(nullptr);
    }
  }
  select_output_targets(choose_output_targets(opts()));
  check_option_names();
}

namespace {

// The -split directory, made when missing; a path that is no directory is
// refused.
void make_split_directory(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) report_command_fatal("AA033:cannot make directory", path);
  if (::mkdir(path.c_str(), 0777) != 0) {
    if (errno != EEXIST || !is_directory(path)) report_command_fatal("AA033:cannot make directory", path);
  }
}

// What the options imply once all are read.
void settle_options() {
  if (!o().opt_sc_trace) o().sc_trace_depth = 0;
  o().output_open_mode = o().opt_binout ? "wb" : "w";
  // Under -split the -o value names the directory of the module files.
  if (o().opt_split) o().opt_output_file = 0;
}

void open_output() {
  const options& opt = opts();
  if (opt.opt_split) {
    make_split_directory(opt.output_path);
    return;
  }
  // The -o file is a temporary until the run ends well (output_files.h):
  // a failed run leaves an older file of that name as it was.
  if (opt.opt_output_file) output_stream = open_output_file(opt.output_path, opt.output_open_mode, "AA034:File open error");
}

// The 25-character local-time text: "Www Mmm dd hh:mm:ss yyyy\n".
std::string local_time_text(std::time_t when) {
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  localtime_r(&when, &tm);
  return format_text("%s %s %2d %02d:%02d:%02d %04d\n", days[tm.tm_wday], months[tm.tm_mon], tm.tm_mday,
                     tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
}

// The files of a run that ended well are put in place; those of a failed run
// are thrown away, and every older file of their names stays as it was.
void finish_output_files() {
  if (error_flag) {
    discard_output_files();
    return;
  }
  std::string failed;
  if (!commit_output_files(failed)) {
    fatal_flag = 1;
    report_command_error("AA120:Output write error", failed);
  }
}

// A write error on the generated text must not pass as success.
void check_output_written(FILE* stream, bool close) {
  bool failed = std::fflush(stream) != 0 || std::ferror(stream);
  if (close && std::fclose(stream) != 0) failed = true;
  if (failed) {
    fatal_flag = 1;
    report_command_error("AA120:Output write error", opts().opt_output_file ? opts().output_path : "");
  }
}

}  // namespace

std::string build_output_header(long long when) {
  return format_text("%s ver %s\n%s  Date: %s", opts().velk_input ? "Velk Core" : "pelmor", velk_version,
                     module_target().header_lead, local_time_text(static_cast<std::time_t>(when)).c_str());
}

namespace {

int run(int argc, char** argv) {
  output_stream = stdout;
  info_stream = stderr;
  cur_file = intern_file_name("");
  near_text.clear();
  sfl_near_text.clear();
  install_output_cleanup();

  read_options(argc, argv);
  settle_options();
  open_output();
  const options& opt = opts();

  // Dates follow the system's zone, not one left in the environment.
  ::unsetenv("TZ");
  ::tzset();
  std::time_t start = std::time(nullptr);
  std::fprintf(info_stream, "VELK CORE (version=%s, build=%d)\n", velk_version, velk_build);
  output_header = build_output_header(start);

  if (input_file) {
    if (opt.velk_input)
      velk_in = input_file;
    else
      sfl_in = input_file;
  }
  if (debug_flag) report_warning(core_revision_line);
  std::fputs("\f\n", info_stream);
  flush_info_stream();

  toplevel_flag = 1;
  if (opt.opt_verisim && !opt.opt_split)
    std::fprintf(output_stream, "\n`timescale\t1ns / 1ns\n`default_nettype %s\n\n", opt.default_nettype.c_str());

  yyparse();

  if (!error_flag && output_targets().bench) {
    if (!opt.target_given)
      report_error("AA079:Simulation target name is required");
    else if (symbol_entry* entry = find_module(opt.target_name.c_str()))
      output_targets().bench->write_bench(entry);
    else
      report_error(format_text("MG086:Simulation target %s is not defined", opt.target_name.c_str()));
  }

  check_output_written(output_stream, opt.opt_output_file != 0);
  if (input_file) std::fclose(input_file);
  // Messages lost fail the run, which then leaves its files as they were.
  flush_info_stream();
  finish_output_files();
  flush_info_stream();
  return error_flag;
}

}  // namespace

int velkc_main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // A size no limit caught: the run fails like any other, and its files
    // are left as they were.
    report_fatal("AF015:out of memory");
  }
}
