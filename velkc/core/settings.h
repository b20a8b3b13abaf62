// One global per command-line option, set once by the driver at start-up and
// read all over the compiler.
#pragma once

#include <cstdio>
#include <string>

extern int velk_input;        // 1 = Velk source, 0 = SFL source
extern int out_verilog;
extern int out_vhdl;
extern int out_systemc;
extern int opt_sim;
extern int subclock_direct;
extern int sc_biglen;
extern int start_init;
extern int sc_trace_depth;
extern char opt_und;          // 0 when not given

extern int opt_sfl2velk, opt_velk2sfl, opt_gray, opt_neg_clk, opt_neg_res, opt_sync_res;
extern int opt_unclocked_fixreg, opt_auto_else, opt_check_hiz, opt_binout, opt_dump;
extern int opt_ieee, opt_verisim, opt_scsim, opt_sc_hook, opt_sc_bool, opt_sc_ext_cpp;
extern int opt_sc_split_header, opt_veri2k, opt_vasy, opt_sel, opt_out_dontcare, opt_reg;
extern int opt_vhdl, opt_split, opt_scond, opt_psddly, opt_canreadoutput, opt_xref;
extern int opt_verbose, opt_regreport, opt_sc_output_lv, opt_sc_trace;

extern std::string clock_name;
extern std::string reset_name;
extern std::string test_bench_name;
extern std::string default_nettype;
extern std::string name_prefix;
extern std::string output_path;
extern std::string target_name;
extern bool target_given;

extern int opt_output_file;
extern const char* output_open_mode;
extern std::string output_header;   // header text of generated files
extern int toplevel_flag;           // add_symbol makes top-level entries while set
extern FILE* input_file;

// The version of the compiler as printed in headers and the version line.
inline constexpr const char* velk_version = "20250428";
inline constexpr int velk_build = 101;
