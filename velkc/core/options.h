// The settings of one run: every command-line option, read once at start-up
// by the driver's option reader and read everywhere else through opts().
#pragma once

#include <string>

struct options {
  // Input and output languages (the last output option wins).
  int velk_input = 1;  // 1: Velk source; 0: SFL
  int out_verilog = 1;
  int out_vhdl = 0;
  int out_systemc = 0;
  int opt_sfl2velk = 0;
  int opt_velk2sfl = 0;
  int opt_dump = 0;

  // Optimisation and simulation switches.
  int opt_sim = 1;
  int opt_sel = 0;
  int opt_reg = 0;
  int opt_vhdl = 0;
  int opt_gray = 0;
  int opt_scond = 0;
  int opt_out_dontcare = 0;
  int opt_verbose = 0;
  int opt_check_hiz = 0;
  int opt_regreport = 0;
  int opt_xref = 0;
  int opt_canreadoutput = 0;
  int opt_auto_else = 0;

  // Clocks, resets and the shape of registers.
  int opt_neg_clk = 0;
  int opt_neg_res = 0;
  int opt_sync_res = 0;
  int opt_unclocked_fixreg = 0;
  int subclock_direct = 1;  // 0 under -subclock_subreset_buffer
  int opt_psddly = 0;
  char opt_und = 0;         // the -und character; 0 when not given
  int start_init = 2;

  // VHDL and SystemC dialects.
  int opt_ieee = 0;
  int opt_vasy = 0;
  int opt_sc_hook = 0;
  int opt_sc_bool = 0;
  int opt_sc_ext_cpp = 0;
  int opt_sc_split_header = 0;
  int opt_sc_output_lv = 0;
  int opt_sc_trace = 0;
  int sc_trace_depth = -1;  // 0 unless -sc_trace
  int sc_biglen = 64;
  int opt_veri2k = 0;

  // Test benches.
  int opt_verisim = 0;
  int opt_scsim = 0;
  std::string target_name;
  bool target_given = false;
  std::string test_bench_name = "tb";
  std::string default_nettype = "none";

  // Names and files.
  std::string clock_name = "m_clock";
  std::string reset_name = "p_reset";
  std::string name_prefix;        // "n_" under -p
  std::string output_path = ".";  // the -o value: a file, or the -split directory
  int opt_output_file = 0;        // -o names a file (not under -split)
  int opt_split = 0;
  int opt_binout = 0;
  const char* output_open_mode = "w";  // "wb" under -binout
};

// The run's settings.
const options& opts();

// For the option reader, and for test fixtures that reset the settings with
// `edit_options() = {}`; nothing else writes them.
options& edit_options();
