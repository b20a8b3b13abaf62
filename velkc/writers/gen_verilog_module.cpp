// The Verilog module writer: the order of the module text, the declarations,
// the simulation statements and the memories.
#include "gen_verilog_module.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "../core/consteval.h"
#include "../core/diagnostics.h"
#include "../core/settings.h"
#include "../core/symbols.h"
#include "../core/tokens.h"
#include "../core/tree.h"
#include "gen_verilog_assign.h"
#include "gen_verilog_expr.h"
#include "gen_verilog_ports.h"
#include "writer_common.h"
#include "writers.h"

namespace {

// Source name passed to report_revision_line when debug_flag is set.
constexpr const char* writer_source = "gen_verilog";
// Format given to print_header_comment twice: once before the module line and once after
// endmodule.
constexpr const char* header_form = "\n/*%s*/\n";

// The module being written.
struct module_context {
  // Set from FLAG_INTERFACE by set_verilog_module_context. When true, the module gets no implicit
  // reset and clock in its header, its input and wire lines, or the declared set.
  bool is_interface = false;
  // Rebuilt for each module by collect_declared_names. It is read through verilog_module_declares,
  // which decides whether a clock or reset may be named.
  std::unordered_set<std::string> declared;  // names the module text declares
};
// The one shared instance. set_verilog_module_context must fill it before any writer asks
// verilog_module_declares about this module.
module_context current;

tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

void expr(tree_node* e) { print_verilog_expr(e, const_one); }

// Every symbol of the module: local, terminals, top level.
template <typename F>
void for_all_symbols(F visit) {
  for_module_symbols(visit);
}

bool declared_in_body(const symbol_entry* s) {
  // A symbol with no definition that is not a local symbol is never declared in the body, whatever
  // its class.
  if (!s->definition && s->kind != NODE_LOCAL_SYMBOL) return false;
  // These are exactly the classes write_declarations prints as wire or reg. The declared set
  // therefore matches the names the body text declares.
  switch (s->sym_class) {
    case SYM_FUNC_SELF:
    case SYM_WIRE:
    case SYM_TRISTATE:
    case SYM_REG:
    case SYM_REG_INIT:
    case SYM_REG_TIME:
    case SYM_MEM:
      return true;
    default:
      return false;
  }
}

// The port source: the declare block's port list when the module has one,
// else the facility definitions.
tree_node* port_source(tree_node* node, symbol_entry* module) {
  // The declare block's operand 0 is used only when the module has both a value and a declaration.
  // Otherwise, or when that operand is null, the facility definitions in operand 2 serve.
  tree_node* ports = module->value && module->declaration ? arg(module->declaration, 0) : nullptr;
  return ports ? ports : arg(node, 2);
}

void collect_declared_names(tree_node* node, tree_node* ports) {
  // current persists from one module to the next, so the names of the previous module must be
  // dropped first.
  current.declared.clear();
  if (!current.is_interface) {
    current.declared.insert(clock_name);
    current.declared.insert(reset_name);
  }
  std::vector<symbol_entry*> terminals;
  collect_verilog_ports(ports, terminals);
  // Operands from 3 onward hold further port trees. write_module_text lists them in the header and
  // declares them in the same order.
  for (int i = 3; i < as_op(node)->count; ++i) collect_verilog_ports(arg(node, i), terminals);
  for (symbol_entry* t : terminals) current.declared.insert(t->name);
  for_all_symbols([](symbol_entry* s) {
    if (declared_in_body(s)) current.declared.insert(s->name);
  });
}

void write_parameters() {
  for_all_symbols([](symbol_entry* s) {
    switch (s->sym_class) {
      case SYM_CONSTANT:
        // A constant's value is its evaluated definition, or 0 when it has none. Unlike the
        // parameters below, its name goes through verilog_name.
        emit("  parameter %s = %d;\n", verilog_name(s->name).c_str(), s->definition ? eval_int(s->definition) : 0);
        break;
      case SYM_PARAM_STR:
        if (!name_prefix.empty()) check_verilog_plain_name(s->name, s);
        // A parameter needs a value in Verilog: the empty string by default.
        if (s->value && s->value->kind == NODE_STRING)
          emit("  parameter %s = %s;\n", s->name, verilog_string_text(as_string(s->value)->text).c_str());
        else
          emit("  parameter %s = \"\";\n", s->name);
        break;
      case SYM_PARAM_INT:
        // With a -p prefix, parameter names are printed raw, so here they are checked against the
        // Verilog keywords.
        if (!name_prefix.empty()) check_verilog_plain_name(s->name, s);
        // An integer parameter without a value is written as 0.
        emit("  parameter %s = %d;\n", s->name, s->value ? eval_int(s->value) : 0);
        break;
      default:
        break;
    }
  });
}

// "[msb:lsb] " of a declared net or register: a vector when it was declared
// with a width, is wider than one bit, or has a low index other than 0 (so
// that a select by its own index stays valid).
std::string body_range(const symbol_entry* s) {
  if (s->width == 1 && !(s->flags & FLAG_VECTOR) && s->lsb == 0) return std::string();
  // Example: width 8 with lsb 0 gives "[7:0] ", and width 1 with lsb 3 gives "[3:3] ". The cast to
  // long long keeps lsb + width - 1 from overflowing int.
  return format_text("[%lld:%d] ", static_cast<long long>(s->lsb) + s->width - 1, s->lsb);
}

// Wires and function-self nets become wire. Memories become reg arrays. Every other body-declared
// class (reg, reg with init, timed reg) becomes a plain reg with its range.
void write_declarations() {
  for_all_symbols([](symbol_entry* s) {
    if (!declared_in_body(s)) return;
    print_verilog_xref(s);
    std::string name = verilog_name(s->name);
    switch (s->sym_class) {
      case SYM_FUNC_SELF:
      case SYM_WIRE:
      case SYM_TRISTATE:
        emit("  wire %s%s;\n", body_range(s).c_str(), name.c_str());
        break;
      case SYM_MEM:
        // A memory always gets a word range, even one bit wide. Example: width 8, lsb 0, depth 16
        // gives "reg [7:0] m [0:15];".
        emit("  reg [%lld:%d] %s [0:%lld];\n", static_cast<long long>(s->lsb) + s->width - 1, s->lsb, name.c_str(),
             static_cast<long long>(s->depth) - 1);
        break;
      default:
        emit("  reg %s%s;\n", body_range(s).c_str(), name.c_str());
        break;
    }
  });
}

// The least A with 2 to the power A at least the number of words.
int address_width(const symbol_entry* memory) {
  int a = 0;
  while (a < 31 && (1LL << a) < memory->depth) ++a;
  return a;
}

// ",arg" for each element of a directive's argument chain.
void print_directive_args(tree_node* d) {
  // Operand 0 is the format string and operand 1 the argument chain, so a directive with fewer
  // operands has no arguments to print.
  if (as_op(d)->count < 2) return;
  // Each OP_LIST cell holds an element in operand 1 and the rest of the chain in operand 0. A
  // final cell that is not a list is itself the last element.
  for (tree_node* cell = arg(d, 1); cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
    tree_node* element = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
    // The leading comma puts each argument after the format string already printed.
    emit_text(",");
    expr(element);
  }
}

std::string format_text_of(tree_node* text) {
  // Any node that is not a string prints as the empty string.
  return text && text->kind == NODE_STRING ? verilog_string_text(as_string(text)->text) : std::string();
}

// A directive that runs at each clock edge needs the module's clock; in a
// module that declares none (an interface module) it is left out.
bool clock_for_directive(const symbol_entry* holder, const char* clock) {
  // A declared clock lets the directive be written. Otherwise warning VW074 is reported at the
  // holder's line with the clock as near text, and the caller drops the directive.
  if (verilog_module_declares(clock)) return true;
  push_linestack(holder);
  near_text = clock;
  report_warningf("VW074:Simulation directive left out: the module has no clock %s", clock);
  pop_linestack();
  return false;
}

// Operand 0 is the file name string, operand 1 the memory, and operands 2 onward the optional
// start and end addresses.
void write_readmem(symbol_entry* holder, tree_node* g, tree_node* d) {
  symbol_entry* memory = as_symbol(arg(d, 1));
  if (!memory || !arg(d, 0) || arg(d, 0)->kind != NODE_STRING) {
    report_error("VF026:Internal Error");
    return;
  }
  // The test is pointer identity with const_one. Only that exact guard node gives an initial
  // block. Any other guard gives a clocked always block guarded by it.
  bool on_load = g == const_one;
  // Only the clocked form needs a clock, which is the memory's own clock name or the implicit one.
  if (!on_load && !clock_for_directive(holder, raw_clock_name(memory))) return;
  print_verilog_xref_node(d);
  if (on_load) {
    emit_text("initial\n  begin\n");
  } else {
    // The edge comes from the module's clock option, while the signal is the memory's clock in its
    // Verilog form.
    emit("always @(%sedge %s)\n  begin\n", verilog_module_clock_edge(), verilog_clock_of(memory).c_str());
    emit_text("    if(");
    expr(g);
    emit_text(")\n    begin\n");
  }
  // READMEMH selects $readmemh; every other opcode reaching here selects $readmemb.
  emit("  $readmem%c(%s,", as_op(d)->opcode == READMEMH ? 'h' : 'b', format_text_of(arg(d, 0)).c_str());
  expr(memory);
  int a = address_width(memory);
  for (int i = 2; i < as_op(d)->count; ++i) {
    emit_text(",");
    // Constant addresses take the width of the memory's address; a memory
    // of one word has no address bits, so its address prints as it is.
    tree_node* address = arg(d, i);
    bool constant = address && (is_const(address) || address->kind == NODE_BITS);
    // Example: a 16-word memory gives a = 4, so a constant address 3 is printed as a 4-bit
    // constant.
    expr(a > 0 && constant ? resize_constant(address, a) : address);
  }
  // The initial form closes its single begin here. The clocked form also needs the outer " end"
  // below.
  emit_text(");\n  end\n");
  if (!on_load) emit_text(" end\n");
}

void write_simulation_statement(symbol_entry* holder) {
  // Only the first definition term is written. Operand 0 is the guard and operand 1 the directive
  // node.
  std::vector<tree_node*> terms = definition_terms(holder);
  if (terms.empty()) return;
  tree_node* g = arg(terms.front(), 0);
  tree_node* d = arg(terms.front(), 1);
  // A directive that is not an operator node produces no text.
  if (!d || d->kind != NODE_OP) return;
  int opcode = as_op(d)->opcode;
  switch (opcode) {
    case DISPLAY:
    case WRITE:
    case VFINISH:
    case VSTOP: {
      bool finishing = opcode == VFINISH || opcode == VSTOP;
      // $display and $write need a format string. $finish and $stop may have none.
      if (!finishing && (!arg(d, 0) || arg(d, 0)->kind != NODE_STRING)) {
        report_error("VF026:Internal Error");
        return;
      }
      // The implicit clock_name is checked here, because the always block below is driven by the
      // module clock.
      if (!clock_for_directive(holder, clock_name.c_str())) return;
      translate_off_begin();
      print_verilog_xref_node(d);
      emit("always @(%sedge %s)\n  begin\n", verilog_module_clock_edge(), clock_name.c_str());
      emit_text("    if(");
      expr(g);
      emit_text(")\n    begin\n");
      // For $finish and $stop, the message line is printed only when a format string is present.
      if (!finishing || (arg(d, 0) && arg(d, 0)->kind == NODE_STRING)) {
        emit("    $%s(%s", opcode == WRITE ? "write" : "display", format_text_of(arg(d, 0)).c_str());
        print_directive_args(d);
        emit_text(");\n");
      }
      // Under -psddly the $finish or $stop is delayed by "#1 ".
      if (finishing) emit("    %s$%s;\n", opt_psddly ? "#1 " : "", opcode == VFINISH ? "finish" : "stop");
      emit_text("    end\n  end\n");
      translate_off_end();
      return;
    }
    // $monitor goes in an initial block, so the guard g is not used and no clock is needed.
    case MONITOR:
      if (!arg(d, 0) || arg(d, 0)->kind != NODE_STRING) {
        report_error("VF026:Internal Error");
        return;
      }
      translate_off_begin();
      print_verilog_xref_node(d);
      emit("initial\n  begin\n  $monitor(%s", format_text_of(arg(d, 0)).c_str());
      print_directive_args(d);
      emit_text(");\n  end\n");
      translate_off_end();
      return;
    case READMEMH:
    case READMEMB:
      write_readmem(holder, g, d);
      return;
    default:
      return;  // hook records of the SystemC writer
  }
}

void write_memory(symbol_entry* memory) {
  // Example: depth 4 with two INITVAL cells gives m[0] and m[1] from the chain and 0 for m[2] and
  // m[3]. Chain values beyond the depth are not printed.
  if (memory->value) {
    emit_text("initial begin\n");
    std::string name = verilog_name(memory->name);
    tree_node* chain = memory->value;
    for (long long i = 0; i < memory->depth; ++i) {
      emit("    %s[%lld] = ", name.c_str(), i);
      // Each INITVAL cell holds a word value in operand 0 and the next cell in operand 1.
      if (is_opcode(chain, INITVAL)) {
        expr(arg(chain, 0));
        chain = arg(chain, 1);
      } else {
        emit_text("0");
      }
      emit_text(";\n");
    }
    emit_text("end\n");
  }
  std::vector<tree_node*> terms = definition_terms(memory);
  // Write terms need only the clock (with_reset false). A missing clock reports VB008 and skips
  // the always block but keeps the initial block.
  if (terms.empty() || !verilog_check_clocking(memory, false)) return;
  std::string name = verilog_name(memory->name);
  emit("always @(%sedge %s)\n  begin\n", verilog_module_clock_edge(), verilog_clock_of(memory).c_str());
  // Every write term shares one always block. Each term holds the guard in operand 0, the address
  // in operand 1 and the data in operand 2.
  for (tree_node* term : terms) {
    print_verilog_xref_node(term);
    // Unlike the pointer test in write_readmem, same_expr compares the guard with const_one. An
    // always-true guard gets no if line.
    if (!same_expr(arg(term, 0), const_one)) {
      emit_text("   if (");
      expr(arg(term, 0));
      emit_text(" )\n");
    }
    emit("     %s[", name.c_str());
    expr(arg(term, 1));
    emit_text("] <= ");
    expr(arg(term, 2));
    emit_text(";\n");
  }
  emit_text("end\n");
}

void write_assignments() {
  for_all_symbols([](symbol_entry* s) {
    switch (s->sym_class) {
      case SYM_FUNC_SELF:
      case SYM_FUNC_OUT:
        // Function-self and function-output symbols are driven by control assignments. The other
        // net classes below use net assignments.
        write_verilog_control_assign(s);
        break;
      case SYM_SIM_NET:
        write_simulation_statement(s);
        break;
      case SYM_OUTPUT:
      case SYM_INOUT:
      case SYM_WIRE:
      case SYM_TRISTATE:
        write_verilog_net_assign(s);
        break;
      default:
        break;
    }
  });
}

void write_registers_and_memories() {
  for_all_symbols([](symbol_entry* s) {
    switch (s->sym_class) {
      case SYM_REG:
      case SYM_REG_INIT:
        write_verilog_register(s);
        break;
      case SYM_REG_TIME:
        // A timed register first gets an initial block assigning its value, then the same register
        // block as other registers.
        emit("initial begin\n     %s = ", verilog_name(s->name).c_str());
        expr(s->value);
        emit_text(";\nend\n");
        std::fflush(output_stream);
        write_verilog_register(s);
        break;
      case SYM_MEM:
        write_memory(s);
        break;
      default:
        break;
    }
  });
}

int write_module_text(tree_node* node, tree_node* guard) {
  symbol_entry* module = as_symbol(arg(node, 0));
  if (!module) internal_error(node, "module node without its module symbol");
  bool simulation = (module->flags & FLAG_SIMULATION) != 0;

  if (debug_flag) report_revision_line(writer_source);
  split_file file;
  // In split mode each module goes to its own file named after the module with ".v". Only there
  // does it start with the timescale and default_nettype lines.
  if (opt_split) {
    file.open(split_file_name(module->name, ".v"), "VB006:Could not open output file");
    emit("\n`timescale\t1ns / 1ns\n`default_nettype %s\n\n", default_nettype.c_str());
  }
  print_header_comment(header_form);
  if (debug_flag) report_revision_line(writer_source);
  if (simulation && translate_off_depth == 0) {
    emit_text("\n// synthesis translate_off\n// synopsys translate_off\n");
    translate_off_depth = 1;
  }

  // With a count of zero the first header name gets no comma. After the implicit reset and clock
  // the count is 2, so the next port is preceded by ",".
  verilog_port_count = 0;
  // This must come before the port and body writers, which ask verilog_module_declares about this
  // module's names.
  set_verilog_module_context(node);
  tree_node* ports = port_source(node, module);
  // This snapshot lets the check after the ports tell apart new errors from ones reported before
  // this module.
  int errors_before = error_flag;

  // Module, instance and parameter names are printed as written: with the -p
  // prefix the scanner did not test them against the Verilog keywords.
  if (!name_prefix.empty()) check_verilog_plain_name(module->name, module);
  // So are the options' clock and reset names, which no scanner sees.
  if (!current.is_interface) {
    check_verilog_plain_name(clock_name.c_str(), module);
    check_verilog_plain_name(reset_name.c_str(), module);
  }

  emit("\nmodule %s (", module->name);
  if (!current.is_interface) {
    // The reset comes before the clock, both in the header and in the input and wire lines below.
    emit(" %s , %s ", reset_name.c_str(), clock_name.c_str());
    verilog_port_count = 2;
  }
  print_verilog_port_list(ports, guard);
  for (int i = 3; i < as_op(node)->count; ++i) print_verilog_port_list(arg(node, i), guard);
  emit_text(");\n");

  write_parameters();
  if (!current.is_interface) {
    emit("  input %s, %s;\n", reset_name.c_str(), clock_name.c_str());
    emit("  wire %s, %s;\n", reset_name.c_str(), clock_name.c_str());
  }
  // Only the port source's declarations are written here. Its instances, if any, come after the
  // body declarations.
  write_verilog_ports_or_instances(ports, const_one, VERILOG_PORTS);

  // An error while the header and ports were written: the module text stops
  // here and the run's status tells that it is incomplete.
  if (!errors_before && error_flag) return 1;

  write_declarations();
  // Instances always come from operand 2, even when the ports came from a declare block.
  write_verilog_ports_or_instances(arg(node, 2), const_one, VERILOG_INSTANCES);
  for (int i = 3; i < as_op(node)->count; ++i)
    write_verilog_ports_or_instances(arg(node, i), const_one, VERILOG_PORTS_AND_INSTANCES);
  emit_text("\n");
  write_assignments();
  write_registers_and_memories();

  emit_text("endmodule\n");
  // This closes only when a depth is open, and lowers it by one.
  if (simulation && translate_off_depth != 0) {
    emit_text("\n// synthesis translate_on\n// synopsys translate_on\n");
    --translate_off_depth;
  }
  print_header_comment(header_form);
  file.close();
  return 0;
}

}  // namespace

void set_verilog_module_context(tree_node* node) {
  symbol_entry* module = as_symbol(arg(node, 0));
  if (!module) internal_error(node, "module node without its module symbol");
  cur_module = module;
  // is_interface must be set before collect_declared_names, which uses it to decide on the
  // implicit clock and reset.
  current.is_interface = (module->flags & FLAG_INTERFACE) != 0;
  collect_declared_names(node, port_source(node, module));
}

// A null name is never declared.
bool verilog_module_declares(const char* name) { return name && current.declared.count(name) != 0; }

const char* raw_clock_name(const symbol_entry* s) {
  // The option's clock name is used when there is no symbol, no clock entry, or an entry without a
  // name.
  return s && s->clock && s->clock->name ? s->clock->name : clock_name.c_str();
}

const char* raw_reset_name(const symbol_entry* s) {
  return s && s->reset && s->reset->name ? s->reset->name : reset_name.c_str();
}

std::string verilog_clock_of(const symbol_entry* s) { return verilog_name(raw_clock_name(s)); }
std::string verilog_reset_of(const symbol_entry* s) { return verilog_name(raw_reset_name(s)); }

bool verilog_check_clocking(const symbol_entry* s, bool with_reset) {
  const char* missing_what = nullptr;
  const char* missing = nullptr;
  // The clock is checked first. The reset is checked only with with_reset and a declared clock, so
  // at most one name is reported.
  if (!verilog_module_declares(raw_clock_name(s))) {
    missing_what = "Clock Name";
    missing = raw_clock_name(s);
  } else if (with_reset && !verilog_module_declares(raw_reset_name(s))) {
    missing_what = "Reset Name";
    missing = raw_reset_name(s);
  }
  if (!missing) return true;
  // A register of a module that declares no such clock or reset (an
  // interface module) could only be written naming an undeclared signal.
  push_linestack(s);
  near_text = s->name;
  // name_buffer is shared and is overwritten here with text such as "Clock Name clk" for the
  // message.
  name_buffer = format_text("%s %s", missing_what, missing);
  report_errorf("VB008:%s is used unexpectedly", name_buffer.c_str());
  pop_linestack();
  return false;
}

const char* verilog_delay() { return opt_psddly ? "#1" : ""; }

const char* verilog_clock_edge(const symbol_entry* reg) {
  bool reversed = reg && (reg->flags & FLAG_REV_CLK);
  // Without -neg_clk, a normal register gets "pos" and a reversed one "neg". With -neg_clk both
  // are swapped.
  return (opt_neg_clk != 0) == reversed ? "pos" : "neg";
}

// This ignores any per-register reversal; directives and memories use it.
const char* verilog_module_clock_edge() { return opt_neg_clk ? "neg" : "pos"; }
const char* verilog_reset_edge() { return opt_neg_res ? "neg" : "pos"; }
// Under -neg_res the reset test is inverted with "~", matching the "neg" reset edge.
const char* verilog_reset_test() { return opt_neg_res ? "~" : ""; }

int write_verilog_module(tree_node* node, tree_node* guard) {
  // A null node, a non-operator node or an operator other than MODULE or CIRCUIT writes nothing
  // and returns 0.
  if (!node) return 0;
  check_node(node);
  check_node(guard);
  if (node->kind != NODE_OP) return 0;
  // The module node is pushed on the line stack so that messages raised while writing refer to it.
  push_linestack(node);
  int result = 0;
  if (as_op(node)->opcode == MODULE || as_op(node)->opcode == CIRCUIT) result = write_module_text(node, guard);
  pop_linestack();
  return result;
}
