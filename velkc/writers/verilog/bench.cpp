// The Verilog test bench of the -target module: a port-less module that
// declares one signal per terminal, instantiates the target with every
// terminal bound to the signal of its name, toggles the clock, pulses the
// reset once and dumps the instance into "<target>.vcd". The whole bench is
// simulation-only text.
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "writers/verilog/expr.h"
#include "core/module_view.h"
#include "writers/common/emit.h"
#include "writers/common/files.h"
#include "writers/common/header.h"
#include "writers/verilog/bench.h"
#include "writers/verilog/text.h"

namespace {

constexpr const char* writer_source = "gen_vsim";
constexpr const char* header_form = "\n/*%s*/\n";
constexpr const char* bench_file_suffix = "_sim.v";
constexpr const char* cycle_parameter = "tCYC";
constexpr const char* delay_parameter = "tPD";

// A terminal's name in the bench. The clock and reset names stay as they are,
// as in the module text: an interface module may declare terminals of those
// names, and a binding must name the port the module really has.
std::string verilog_tb_name(const char* name) { return verilog_name(name); }

// The terminal declarations of the target: its declare block's port list or,
// for a module without one, its facility definitions.
tree_node* port_source(const symbol_entry* m) { return operand_or_null(m->declaration, 0); }

// A terminal of the bench, in the order of the declare block's statements
// (within a control-terminal statement, chain order).
struct bench_signal {
  symbol_entry* terminal;
  bool driven;   // an input: a register of the bench
  bool control;  // a control terminal: one bit, no range
};

std::vector<bench_signal> bench_signals(tree_node* ports) {
  std::vector<bench_signal> signals;
  for (tree_node* decl : terminal_declarations(ports)) {
    int opcode = as_op(decl)->opcode;
    bool driven = opcode == INPUT || opcode == FUNC_IN;
    bool control = opcode == FUNC_IN || opcode == FUNC_OUT;
    for (symbol_entry* t : declared_terminals(decl)) signals.push_back({t, driven, control});
  }
  return signals;
}

// Whether the bench has a register of this name to drive: the implicit
// clock and reset of an ordinary module, or an input of that name declared
// by an interface module.
bool bench_drives(const char* name, bool is_interface, const std::vector<bench_signal>& signals) {
  if (!is_interface) return true;
  for (const bench_signal& s : signals)
    if (s.driven && verilog_tb_name(s.terminal->name) == name) return true;
  return false;
}

// "[msb:lsb] " of a vector terminal; a one-bit terminal gets none.
void print_verilog_tb_range(writer_context& w, symbol_entry* t) {
  if (t->kind != NODE_LOCAL_SYMBOL) {
    push_linestack(t);
    report_error("MG082:Width must be integer type");
    pop_linestack();
    return;
  }
  if (t->width > 1) emit(w, "[%lld:%d] ", static_cast<long long>(t->lsb) + t->width - 1, t->lsb);
}

void write_verilog_tb_signals(writer_context& w, tree_node* ports, const std::vector<bench_signal>& signals) {
  if (!ports) return;
  // Only a port source that is no statement list at all is refused: the
  // facility definitions of a module without a declare block hold names and
  // values besides the terminal declarations, and those are no fault.
  if (ports->kind != NODE_OP) {
    report_error("MF083:invalid module");
    return;
  }
  for (const bench_signal& s : signals) {
    emit_text(w, s.driven ? "\treg " : "\twire ");
    if (!s.control) print_verilog_tb_range(w, s.terminal);
    emit(w, "%s;\n", verilog_tb_name(s.terminal->name).c_str());
  }
}

void write_verilog_tb_instance(writer_context& w, const symbol_entry* m, const std::vector<bench_signal>& signals) {
  emit(w, "\t%s %s_instance(\n", m->name, m->name);
  int binding_count = 0;
  if (!(m->flags & FLAG_INTERFACE)) {
    ++binding_count;
    emit(w, "\t\t.%s(%s),\n\t\t.%s(%s)", opts().reset_name.c_str(), opts().reset_name.c_str(), opts().clock_name.c_str(),
         opts().clock_name.c_str());
  }
  for (const bench_signal& s : signals) {
    std::string name = verilog_tb_name(s.terminal->name);
    emit(w, "%s\n\t\t.%s(%s)", binding_count != 0 ? "," : "", name.c_str(), name.c_str());
    ++binding_count;
  }
  emit_text(w, "\n\t);\n");
}

// Names the bench would declare twice, which no simulator accepts: the bench
// module named like a module of the design (the target included), and a
// terminal, or the clock or reset the bench declares for the target, named
// like a parameter or the instance of the bench. Each clash is reported (a
// clock or reset at the target, whose implicit inputs they are); returns
// whether there was none.
bool bench_names_are_unique(const symbol_entry* m, const std::vector<bench_signal>& signals) {
  bool unique = true;
  symbol_entry* same = find_module(opts().test_bench_name.c_str());
  if (same && same->sym_class == SYM_MODULE) {
    report_bench_name_clash(opts().test_bench_name, same);
    unique = false;
  }
  std::string instance = std::string(m->name) + "_instance";
  auto check = [&](const std::string& name, const tree_node* at) {
    if (name != cycle_parameter && name != delay_parameter && name != instance) return;
    report_bench_name_clash(name, at);
    unique = false;
  };
  if (!(m->flags & FLAG_INTERFACE)) {
    check(opts().clock_name, m);
    check(opts().reset_name, m);
  }
  for (const bench_signal& s : signals) check(verilog_tb_name(s.terminal->name), s.terminal);
  return unique;
}

// Under -split the bench goes to "<target>_sim.v", which is also the file of
// a module named "<target>_sim": that module's file is never replaced.
bool bench_file_is_free(const symbol_entry* m) {
  std::string module_name = std::string(m->name) + "_sim";
  symbol_entry* owner = find_module(module_name.c_str());
  if (!owner || owner->sym_class != SYM_MODULE) return true;
  push_linestack(owner);
  report_error(format_text("MG084:Test bench file would overwrite the file of module %s", owner->name), near_name{split_file_name(m->name, bench_file_suffix)});
  pop_linestack();
  return false;
}

void write_clock_toggle(writer_context& w) {
  emit(w, "\tinitial forever #(%s/2) %s = ~%s;\n", cycle_parameter, opts().clock_name.c_str(), opts().clock_name.c_str());
  emit_text(w, "\n");
}

void write_dump(writer_context& w, const symbol_entry* m) {
  emit_text(w, "\tinitial begin\n");
  emit(w, "\t\t$dumpfile(\"%s.vcd\");\n", m->name);
  emit(w, "\t\t$dumpvars(0,%s_instance);\n", m->name);
  emit_text(w, "\tend\n\n");
}

// The reset at its active level for one cycle, the clock at the level before
// its active edge. A signal the bench does not have is left out.
void write_reset_pulse(writer_context& w, bool with_reset, bool with_clock) {
  if (!with_reset && !with_clock) return;
  int reset_on = opts().opt_neg_res ? 0 : 1;
  int clock_idle = opts().opt_neg_clk ? 1 : 0;
  emit(w, "\tinitial begin\n\t\t#(%s)\n", delay_parameter);
  if (with_reset) emit(w, "\t\t\t%s = %d;\n", opts().reset_name.c_str(), reset_on);
  if (with_clock) emit(w, "\t\t\t%s = %d;\n", opts().clock_name.c_str(), clock_idle);
  if (with_reset) emit(w, "\t\t#(%s)\n\t\t\t%s = %d;\n", cycle_parameter, opts().reset_name.c_str(), 1 - reset_on);
  emit_text(w, "\tend\n\n");
}

}  // namespace

void write_verilog_testbench(symbol_entry* m) {
  if (!m) return;
  check_node(m);
  if (!accept_bench_target(m)) return;

  bool is_interface = (m->flags & FLAG_INTERFACE) != 0;
  tree_node* ports = port_source(m);
  check_node(ports);
  std::vector<bench_signal> signals = bench_signals(ports);
  if (!bench_names_are_unique(m, signals)) return;
  // Names printed as they are must not be Verilog keywords: no scanner saw
  // the options' names.
  check_verilog_plain_name(opts().test_bench_name.c_str(), nullptr);
  if (!is_interface) {
    check_verilog_plain_name(opts().clock_name.c_str(), nullptr);
    check_verilog_plain_name(opts().reset_name.c_str(), nullptr);
  }

  writer_context w = make_writer_context(nullptr);
  split_file file(w);
  if (opts().opt_split) {
    if (!bench_file_is_free(m)) return;
    file.open(split_file_name(m->name, bench_file_suffix), "VB006:Could not open output file");
    emit(w, "\n`timescale\t1ns / 1ns\n`default_nettype %s\n\n", opts().default_nettype.c_str());
  }
  print_header_comment(w, header_form);
  if (debug_flag) report_revision_line(writer_source);
  if (w.translate_off_depth == 0) {
    emit_text(w, "\n//synthesis translate_off\n");
    w.translate_off_depth = 1;
  }

  emit(w, "module %s;\n", opts().test_bench_name.c_str());
  emit(w, "\tparameter %s=2;\n", cycle_parameter);
  emit(w, "\tparameter %s=(%s/10);\n\n", delay_parameter, cycle_parameter);
  if (!is_interface) {
    emit(w, "\treg %s;\n", opts().reset_name.c_str());
    emit(w, "\treg %s;\n", opts().clock_name.c_str());
  }
  write_verilog_tb_signals(w, ports, signals);
  emit_text(w, "\n");
  write_verilog_tb_instance(w, m, signals);
  emit_text(w, "\n");

  // An interface module has no implicit clock and reset: the bench drives
  // only those it declares as registers.
  bool with_clock = bench_drives(opts().clock_name.c_str(), is_interface, signals);
  bool with_reset = bench_drives(opts().reset_name.c_str(), is_interface, signals);
  if (with_clock) write_clock_toggle(w);
  write_dump(w, m);
  write_reset_pulse(w, with_reset, with_clock);

  emit_text(w, "endmodule\n");
  if (w.translate_off_depth != 0) {
    emit_text(w, "\n//synthesis translate_on\n");
    --w.translate_off_depth;
  }
  // Nothing follows the bench; closing its file here reports a write that
  // failed on the way.
  file.close();
}
