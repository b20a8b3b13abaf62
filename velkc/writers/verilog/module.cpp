// The Verilog module writer: the order of the module text, the declarations,
// the simulation statements and the memories.
#include "writers/verilog/module.h"

#include <string>
#include <vector>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "writers/verilog/assign.h"
#include "writers/verilog/expr.h"
#include "writers/verilog/ports.h"
#include "core/module_view.h"
#include "writers/common/clocking.h"
#include "writers/common/emit.h"
#include "writers/common/entry.h"
#include "writers/common/files.h"
#include "writers/common/header.h"
#include "writers/verilog/text.h"

namespace {

constexpr const char* writer_source = "gen_verilog";
constexpr const char* header_form = "\n/*%s*/\n";

tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

void expr(writer_context& w, tree_node* e) { print_verilog_expr(w, e, const_one); }

void write_parameters(writer_context& w) {
  for (symbol_entry* s : w.module->parameters) {
    switch (s->sym_class) {
      case SYM_CONSTANT:
        emit(w, "  parameter %s = %d;\n", verilog_name(s->name).c_str(), s->definition ? eval_int(s->definition) : 0);
        break;
      case SYM_PARAM_STR:
        if (!opts().name_prefix.empty()) check_verilog_plain_name(s->name, s);
        // A parameter needs a value in Verilog: the empty string by default.
        if (s->value && s->value->kind == NODE_STRING)
          emit(w, "  parameter %s = %s;\n", s->name, verilog_string_text(as_string(s->value)->text).c_str());
        else
          emit(w, "  parameter %s = \"\";\n", s->name);
        break;
      case SYM_PARAM_INT:
        if (!opts().name_prefix.empty()) check_verilog_plain_name(s->name, s);
        emit(w, "  parameter %s = %d;\n", s->name, s->value ? eval_int(s->value) : 0);
        break;
      default:
        break;
    }
  }
}

// "[msb:lsb] " of a declared net or register: a vector when it was declared
// with a width, is wider than one bit, or has a low index other than 0 (so
// that a select by its own index stays valid).
std::string body_range(const symbol_entry* s) {
  if (s->width == 1 && !(s->flags & FLAG_VECTOR) && s->lsb == 0) return std::string();
  return format_text("[%lld:%d] ", static_cast<long long>(s->lsb) + s->width - 1, s->lsb);
}

// The words a memory's initial list sets (a list is never longer than the
// memory).
long long listed_words(const symbol_entry* memory) {
  long long words = 0;
  for (tree_node* chain = memory->value; is_opcode(chain, INITVAL) && words < memory->depth; chain = arg(chain, 1))
    ++words;
  return words;
}

// Whether the memory's words past its initial list are set to 0 by a loop.
bool fills_past_list(const symbol_entry* memory) {
  return memory->value && listed_words(memory) < memory->depth;
}

// The loop variable of that fill: a name of the compiler's own form (no
// source name begins with "_"), lengthened while the module has it already.
std::string fill_variable(const writer_context& w, const symbol_entry* memory) {
  std::string name = format_text("_%s_word", memory->name);
  auto taken = [&](const std::string& n) {
    if (w.module->declares(n.c_str())) return true;
    for (const symbol_entry* p : w.module->parameters)
      if (n == p->name) return true;
    return false;
  };
  while (taken(name)) name += '_';
  return name;
}

void write_declarations(writer_context& w) {
  for (symbol_entry* s : w.module->body_declarations) {
    print_verilog_xref(w, s);
    std::string name = verilog_name(s->name);
    switch (s->sym_class) {
      case SYM_FUNC_SELF:
      case SYM_WIRE:
      case SYM_TRISTATE:
        emit(w, "  wire %s%s;\n", body_range(s).c_str(), name.c_str());
        break;
      case SYM_MEM:
        emit(w, "  reg [%lld:%d] %s [0:%lld];\n", static_cast<long long>(s->lsb) + s->width - 1, s->lsb, name.c_str(),
             static_cast<long long>(s->depth) - 1);
        if (fills_past_list(s)) emit(w, "  integer %s;\n", fill_variable(w, s).c_str());
        break;
      default:
        emit(w, "  reg %s%s;\n", body_range(s).c_str(), name.c_str());
        break;
    }
  }
}

// The least A with 2 to the power A at least the number of words.
int address_width(const symbol_entry* memory) {
  int a = 0;
  while (a < 31 && (1LL << a) < memory->depth) ++a;
  return a;
}

// ",arg" for each element of a directive's argument chain.
void print_directive_args(writer_context& w, tree_node* d) {
  if (as_op(d)->count < 2) return;
  for (tree_node* cell = arg(d, 1); cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
    tree_node* element = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
    emit_text(w, ",");
    expr(w, element);
  }
}

std::string format_text_of(tree_node* text) {
  return text && text->kind == NODE_STRING ? verilog_string_text(as_string(text)->text) : std::string();
}

// A directive that runs at each clock edge needs the module's clock; in a
// module that declares none (an interface module) it is left out.
bool clock_for_directive(writer_context& w, const symbol_entry* holder, const char* clock) {
  if (w.module->declares(clock)) return true;
  push_linestack(holder);
  report_warning(format_text("VW074:Simulation directive left out: the module has no clock %s", clock), near_name{clock});
  pop_linestack();
  return false;
}

void write_readmem(writer_context& w, symbol_entry* holder, tree_node* g, tree_node* d) {
  symbol_entry* memory = as_symbol(arg(d, 1));
  if (!memory || !arg(d, 0) || arg(d, 0)->kind != NODE_STRING) {
    report_error("VF026:Internal Error");
    return;
  }
  bool on_load = g == const_one;
  if (!on_load && !clock_for_directive(w, holder, clock_name_of(memory))) return;
  print_verilog_xref_node(w, d);
  if (on_load) {
    emit_text(w, "initial\n  begin\n");
  } else {
    emit(w, "always @(%sedge %s)\n  begin\n", verilog_module_clock_edge(), verilog_clock_of(memory).c_str());
    emit_text(w, "    if(");
    expr(w, g);
    emit_text(w, ")\n    begin\n");
  }
  emit(w, "  $readmem%c(%s,", as_op(d)->opcode == READMEMH ? 'h' : 'b', format_text_of(arg(d, 0)).c_str());
  expr(w, memory);
  int a = address_width(memory);
  for (int i = 2; i < as_op(d)->count; ++i) {
    emit_text(w, ",");
    // Constant addresses take the width of the memory's address; a memory
    // of one word has no address bits, so its address prints as it is.
    tree_node* address = arg(d, i);
    bool constant = address && (is_const(address) || address->kind == NODE_BITS);
    expr(w, a > 0 && constant ? resize_constant(address, a) : address);
  }
  emit_text(w, ");\n  end\n");
  if (!on_load) emit_text(w, " end\n");
}

void write_simulation_statement(writer_context& w, symbol_entry* holder) {
  term_list terms = w.module->signal(holder).terms;
  if (terms.empty()) return;
  tree_node* g = arg(terms.front(), 0);
  tree_node* d = arg(terms.front(), 1);
  if (!d || d->kind != NODE_OP) return;
  int opcode = as_op(d)->opcode;
  switch (opcode) {
    case DISPLAY:
    case WRITE:
    case VFINISH:
    case VSTOP: {
      bool finishing = opcode == VFINISH || opcode == VSTOP;
      if (!finishing && (!arg(d, 0) || arg(d, 0)->kind != NODE_STRING)) {
        report_error("VF026:Internal Error");
        return;
      }
      if (!clock_for_directive(w, holder, opts().clock_name.c_str())) return;
      translate_off_begin(w);
      print_verilog_xref_node(w, d);
      emit(w, "always @(%sedge %s)\n  begin\n", verilog_module_clock_edge(), opts().clock_name.c_str());
      emit_text(w, "    if(");
      expr(w, g);
      emit_text(w, ")\n    begin\n");
      if (!finishing || (arg(d, 0) && arg(d, 0)->kind == NODE_STRING)) {
        emit(w, "    $%s(%s", opcode == WRITE ? "write" : "display", format_text_of(arg(d, 0)).c_str());
        print_directive_args(w, d);
        emit_text(w, ");\n");
      }
      if (finishing) emit(w, "    %s$%s;\n", opts().opt_psddly ? "#1 " : "", opcode == VFINISH ? "finish" : "stop");
      emit_text(w, "    end\n  end\n");
      translate_off_end(w);
      return;
    }
    case MONITOR:
      if (!arg(d, 0) || arg(d, 0)->kind != NODE_STRING) {
        report_error("VF026:Internal Error");
        return;
      }
      translate_off_begin(w);
      print_verilog_xref_node(w, d);
      emit(w, "initial\n  begin\n  $monitor(%s", format_text_of(arg(d, 0)).c_str());
      print_directive_args(w, d);
      emit_text(w, ");\n  end\n");
      translate_off_end(w);
      return;
    case READMEMH:
    case READMEMB:
      write_readmem(w, holder, g, d);
      return;
    default:
      return;  // hook records of the SystemC writer
  }
}

// The listed words one by one; the words past the list (0, as in the other
// outputs) in one loop, so that the text grows with the list and not with
// the memory.
void write_memory_image(writer_context& w, const symbol_entry* memory) {
  emit_text(w, "initial begin\n");
  std::string name = verilog_name(memory->name);
  long long words = listed_words(memory);
  tree_node* chain = memory->value;
  for (long long i = 0; i < words; ++i, chain = arg(chain, 1)) {
    emit(w, "    %s[%lld] = ", name.c_str(), i);
    expr(w, arg(chain, 0));
    emit_text(w, ";\n");
  }
  if (words < memory->depth) {
    std::string word = fill_variable(w, memory);
    emit(w, "    for (%s = %lld; %s < %lld; %s = %s + 1)\n      %s[%s] = 0;\n", word.c_str(), words, word.c_str(),
         static_cast<long long>(memory->depth), word.c_str(), word.c_str(), name.c_str(), word.c_str());
  }
  emit_text(w, "end\n");
}

void write_memory(writer_context& w, symbol_entry* memory) {
  if (memory->value) write_memory_image(w, memory);
  term_list terms = w.module->signal(memory).terms;
  if (terms.empty() || !clocking_declared(w, memory, true, false, "VB008")) return;
  std::string name = verilog_name(memory->name);
  emit(w, "always @(%sedge %s)\n  begin\n", verilog_module_clock_edge(), verilog_clock_of(memory).c_str());
  for (tree_node* term : terms) {
    print_verilog_xref_node(w, term);
    if (!same_expr(arg(term, 0), const_one)) {
      emit_text(w, "   if (");
      expr(w, arg(term, 0));
      emit_text(w, " )\n");
    }
    emit(w, "     %s[", name.c_str());
    expr(w, arg(term, 1));
    emit_text(w, "] <= ");
    expr(w, arg(term, 2));
    emit_text(w, ";\n");
  }
  emit_text(w, "end\n");
}

void write_assignments(writer_context& w) {
  for (symbol_entry* s : w.module->symbols) {
    switch (s->sym_class) {
      case SYM_FUNC_SELF:
      case SYM_FUNC_OUT:
        write_verilog_control_assign(w, s);
        break;
      case SYM_SIM_NET:
        write_simulation_statement(w, s);
        break;
      case SYM_OUTPUT:
      case SYM_INOUT:
      case SYM_WIRE:
      case SYM_TRISTATE:
        write_verilog_net_assign(w, s);
        break;
      default:
        break;
    }
  }
}

void write_registers_and_memories(writer_context& w) {
  for (symbol_entry* s : w.module->symbols) {
    switch (s->sym_class) {
      case SYM_REG:
      case SYM_REG_INIT:
        write_verilog_register(w, s);
        break;
      case SYM_REG_TIME:
        emit(w, "initial begin\n     %s = ", verilog_name(s->name).c_str());
        expr(w, s->value);
        emit_text(w, ";\nend\n");
        std::fflush(w.stream);
        write_verilog_register(w, s);
        break;
      case SYM_MEM:
        write_memory(w, s);
        break;
      default:
        break;
    }
  }
}

int write_module_text(writer_context& w, tree_node* guard) {
  const module_view& view = *w.module;
  symbol_entry* module = view.module;
  bool simulation = view.is_simulation;

  if (debug_flag) report_revision_line(writer_source);
  split_file file(w);
  if (opts().opt_split) {
    file.open(split_file_name(module->name, ".v"), "VB006:Could not open output file");
    emit(w, "\n`timescale\t1ns / 1ns\n`default_nettype %s\n\n", opts().default_nettype.c_str());
  }
  print_header_comment(w, header_form);
  if (debug_flag) report_revision_line(writer_source);
  if (simulation && w.translate_off_depth == 0) {
    emit_text(w, "\n// synthesis translate_off\n// synopsys translate_off\n");
    w.translate_off_depth = 1;
  }

  int port_count = 0;
  tree_node* node = view.node;
  tree_node* ports = view.ports;
  int errors_before = error_flag;

  // Module, instance and parameter names are printed as written: with the -p
  // prefix the scanner did not test them against the Verilog keywords.
  if (!opts().name_prefix.empty()) check_verilog_plain_name(module->name, module);
  // So are the options' clock and reset names, which no scanner sees.
  if (!view.is_interface) {
    check_verilog_plain_name(opts().clock_name.c_str(), module);
    check_verilog_plain_name(opts().reset_name.c_str(), module);
  }

  emit(w, "\nmodule %s (", module->name);
  if (!view.is_interface) {
    emit(w, " %s , %s ", opts().reset_name.c_str(), opts().clock_name.c_str());
    port_count = 2;
  }
  print_verilog_port_list(w, ports, guard, port_count);
  for (int i = 3; i < as_op(node)->count; ++i) print_verilog_port_list(w, arg(node, i), guard, port_count);
  emit_text(w, ");\n");

  write_parameters(w);
  if (!view.is_interface) {
    emit(w, "  input %s, %s;\n", opts().reset_name.c_str(), opts().clock_name.c_str());
    emit(w, "  wire %s, %s;\n", opts().reset_name.c_str(), opts().clock_name.c_str());
  }
  write_verilog_ports_or_instances(w, ports, const_one, VERILOG_PORTS);

  // An error while the header and ports were written: the module text stops
  // here and the run's status tells that it is incomplete.
  if (!errors_before && error_flag) return 1;

  write_declarations(w);
  write_verilog_ports_or_instances(w, arg(node, 2), const_one, VERILOG_INSTANCES);
  for (int i = 3; i < as_op(node)->count; ++i)
    write_verilog_ports_or_instances(w, arg(node, i), const_one, VERILOG_PORTS_AND_INSTANCES);
  emit_text(w, "\n");
  write_assignments(w);
  write_registers_and_memories(w);

  emit_text(w, "endmodule\n");
  if (simulation && w.translate_off_depth != 0) {
    emit_text(w, "\n// synthesis translate_on\n// synopsys translate_on\n");
    --w.translate_off_depth;
  }
  print_header_comment(w, header_form);
  file.close();
  return 0;
}

}  // namespace

std::string verilog_clock_of(const symbol_entry* s) { return verilog_name(clock_name_of(s)); }
std::string verilog_reset_of(const symbol_entry* s) { return verilog_name(reset_name_of(s)); }

const char* verilog_delay() { return opts().opt_psddly ? "#1" : ""; }

const char* verilog_clock_edge(const symbol_entry* reg) {
  return (opts().opt_neg_clk != 0) == on_reversed_clock_edge(reg) ? "pos" : "neg";
}

const char* verilog_module_clock_edge() { return opts().opt_neg_clk ? "neg" : "pos"; }
const char* verilog_reset_edge() { return opts().opt_neg_res ? "neg" : "pos"; }
const char* verilog_reset_test() { return opts().opt_neg_res ? "~" : ""; }

int write_verilog_module(const module_view& view) {
  return write_module_entry(view, [](writer_context& w) { return write_module_text(w, const_one); });
}
