// The SystemC test bench and the memory-file loader.
#include "writers/systemc/bench.h"

#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/module_view.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "writers/common/emit.h"
#include "writers/common/files.h"
#include "writers/common/header.h"
#include "writers/systemc/expr.h"
#include "writers/systemc/members.h"
#include "writers/systemc/module.h"

namespace {

constexpr const char* writer_source = "gen_ssim";
constexpr const char* header_form = "\n/*%s*/\n";
// The bench's clock, reset, signals and instance live in a namespace of
// their own, which no user name can be (user names begin with a letter):
// at global scope a terminal named like a C library function (time, index,
// y0), or like a name of the reset driver, would collide, and inside sc_main
// one named like its variables (stop, tf, argc).
constexpr const char* bench_namespace = "_velk_bench";
// The reset driver is a module of its own at global scope, whose clock port
// takes the clock's name: the class, its method and the count it reads.
constexpr const char* reset_driver_class = "c_clock";
constexpr const char* reset_driver_method = "do_reset";
constexpr const char* reset_driver_count = "ctrl_clock";

// The loader: reads hexadecimal (sft 4) or binary (sft 1) words separated by
// blanks, tabs and newlines into array[start..end]. '_' and carriage returns
// are skipped, '#' begins a comment to the end of the line, x and z digits
// read as 0. Words keep the memory's own width, however wide. Any other
// character is reported with the file and line, and the load stops with
// result 1 (the words stored before it are kept); so does a file that does
// not open and a range that is no range.
constexpr const char* readmem_template =
    "\ntemplate<typename T> int _velk_readmem(T array[], const char *file, int start, int end, int sft) {\n"
    "\ttypename T::value_type data = 0;\n"
    "\tlong long addr = start;\n"
    "\tint c, v, line = 1, digits = 0, incomm = 0;\n"
    "\tFILE *fp;\n"
    "\tif(start < 0 || end < start) {\n"
    "\t\tfprintf(stderr, \"%s: bad address range %d:%d\\n\", file, start, end);\n"
    "\t\treturn 1;\n"
    "\t}\n"
    "\tif((fp = fopen(file, \"r\")) == NULL) {\n"
    "\t\tfprintf(stderr, \"Could not open file %s\\n\", file);\n"
    "\t\treturn 1;\n"
    "\t}\n"
    "\twhile(addr <= end) {\n"
    "\t\tc = fgetc(fp);\n"
    "\t\tif(incomm && c != EOF) {\n"
    "\t\t\tif(c == '\\n') { incomm = 0; line++; }\n"
    "\t\t\tcontinue;\n"
    "\t\t}\n"
    "\t\tif(c == '_' || c == '\\r') continue;\n"
    "\t\tv = -1;\n"
    "\t\tif(c == 'x' || c == 'X' || c == 'z' || c == 'Z') v = 0;\n"
    "\t\telse if(sft == 4 && c >= '0' && c <= '9') v = c - '0';\n"
    "\t\telse if(sft == 4 && c >= 'a' && c <= 'f') v = c - 'a' + 10;\n"
    "\t\telse if(sft == 4 && c >= 'A' && c <= 'F') v = c - 'A' + 10;\n"
    "\t\telse if(sft == 1 && (c == '0' || c == '1')) v = c - '0';\n"
    "\t\tif(v >= 0) {\n"
    "\t\t\tdata = (data << sft) + v;\n"
    "\t\t\tdigits = 1;\n"
    "\t\t\tcontinue;\n"
    "\t\t}\n"
    "\t\tif(c != EOF && c != '#' && c != ' ' && c != '\\t' && c != '\\n') {\n"
    "\t\t\tfprintf(stderr, \"%s:%d:bad character '%c' in memory file\\n\", file, line, c);\n"
    "\t\t\tfclose(fp);\n"
    "\t\t\treturn 1;\n"
    "\t\t}\n"
    "\t\tif(digits) {\n"
    "\t\t\tarray[addr++] = data;\n"
    "\t\t\tdata = 0;\n"
    "\t\t\tdigits = 0;\n"
    "\t\t}\n"
    "\t\tif(c == EOF) break;\n"
    "\t\tif(c == '#') incomm = 1;\n"
    "\t\tif(c == '\\n') line++;\n"
    "\t}\n"
    "\tfclose(fp);\n"
    "\treturn 0;\n"
    "}\n";

// A terminal's name in the bench.
std::string systemc_tb_name(const char* name) { return systemc_name(name); }

bool is_interface(const symbol_entry* m) { return (m->flags & FLAG_INTERFACE) != 0; }

tree_node* port_source(const symbol_entry* m) { return operand_or_null(m->declaration, 0); }

// The bench signal of a data terminal: the type of the module's port. One
// bit reads as bool under -sc_bool, as in the module; an input that clocks
// or resets a register is a bool port, so its signal is one too.
void print_tb_type(writer_context& w, symbol_entry* t, bool logic_vector) {
  if (t->kind != NODE_LOCAL_SYMBOL) {
    push_linestack(t);
    report_error("MG082:Width must be integer type");
    pop_linestack();
    return;
  }
  if (logic_vector)
    emit(w, "<sc_lv<%d> >", t->width);
  else if (t->width == 1 && (opts().opt_sc_bool || (t->sym_class == SYM_INPUT && is_clock_or_reset(t))))
    emit_text(w, "<bool>");
  else
    emit(w, "<%s >", systemc_bits_type(t->width).c_str());
}

const char* control_signal_type() { return opts().opt_sc_bool ? "sc_signal<bool>" : "sc_signal<sc_uint<1> >"; }

void write_tb_signals(writer_context& w, tree_node* ports) {
  if (!ports) return;
  if (ports->kind != NODE_OP) {
    report_error("MF083:invalid module");
    return;
  }
  for (tree_node* decl : terminal_declarations(ports)) {
    int opcode = as_op(decl)->opcode;
    for (symbol_entry* t : declared_terminals(decl)) {
      std::string name = systemc_tb_name(t->name);
      if (opcode == FUNC_IN || opcode == FUNC_OUT) {
        emit(w, "%s %s;\n", control_signal_type(), name.c_str());
        continue;
      }
      emit_text(w, "sc_signal");
      print_tb_type(w, t, opcode == INOUT || (opcode == OUTPUT && opts().opt_sc_output_lv));
      emit(w, " %s;\n", name.c_str());
    }
  }
}

void write_tb_binding(writer_context& w, const char* module, const std::string& port) {
  emit(w, "\t%s::%s.%s(%s::%s);\n", bench_namespace, module, port.c_str(), bench_namespace, port.c_str());
}

void write_tb_bindings(writer_context& w, const symbol_entry* m) {
  const char* module = m->name;
  if (!is_interface(m)) {
    write_tb_binding(w, module, opts().reset_name);
    write_tb_binding(w, module, opts().clock_name);
  }
  tree_node* ports = port_source(m);
  if (!ports || ports->kind != NODE_OP) return;
  for (tree_node* decl : terminal_declarations(ports))
    for (symbol_entry* t : declared_terminals(decl)) write_tb_binding(w, module, systemc_tb_name(t->name));
}

// The signals of a module and, while depth lasts, of its instances. The
// member is reached through the bench's namespace; its name in the trace is
// the plain path.
void write_tb_traces(writer_context& w, const std::string& path, tree_node* lists, int depth) {
  if (!lists || depth == 0) return;
  for (int list = 0; list < 2; ++list) {
    for (tree_node* head = operand_or_null(lists, list); is_symbol(head);) {
      symbol_entry* s = as_symbol_entry(head);
      if (is_systemc_signal_class(s->sym_class)) {
        std::string name = systemc_tb_name(s->name);
        emit(w, "\tsc_trace(tf,%s::%s.%s,\"%s.%s\");\n", bench_namespace, path.c_str(), name.c_str(), path.c_str(),
             name.c_str());
      } else if (s->sym_class == SYM_SUBMODULE && s->declaration) {
        symbol_entry* type = as_symbol(operand_or_null(s->declaration, 3));
        if (type && type->saved_lists) write_tb_traces(w, path + "." + s->name, type->saved_lists, depth - 1);
      }
      head = s->next;
    }
  }
}

void write_reset_driver(writer_context& w) {
  const char* clock = opts().clock_name.c_str();
  const char* reset = opts().reset_name.c_str();
  int on = opts().opt_neg_res ? 0 : 1;
  emit(w, "static int %s=0;\n", reset_driver_count);
  emit(w, "SC_MODULE (%s) {\n\tsc_in<bool> %s;\n", reset_driver_class, clock);
  emit(w, "\tvoid %s() {\n", reset_driver_method);
  emit(w, "\t\t%s++;\n\t\tif(%s<2) %s::%s=%d;\n", reset_driver_count, reset_driver_count, bench_namespace, reset, on);
  emit(w, "\t\telse %s::%s=%d;\n\t}\n", bench_namespace, reset, 1 - on);
  emit(w, "\tSC_CTOR(%s) {\n", reset_driver_class);
  emit(w, "\t\tSC_METHOD(%s);\n", reset_driver_method);
  emit(w, "\t\tsensitive << %s.%s();\n", clock, opts().opt_neg_res ? "neg" : "pos");
  emit_text(w, "\t}\n};\n\n");
}

// Names the bench would declare twice, which g++ refuses: a module of the
// design named like the reset driver's class, and a clock port of that
// class named like the class, its method or the count its method reads.
// The clock is reported at the target, whose implicit input it is. Only a
// target with a clock gets a reset driver. Returns whether there was no
// clash.
bool bench_names_are_unique(const symbol_entry* m) {
  if (is_interface(m)) return true;
  bool unique = true;
  symbol_entry* same = find_module(reset_driver_class);
  if (same && same->sym_class == SYM_MODULE) {
    report_bench_name_clash(reset_driver_class, same);
    unique = false;
  }
  const std::string& clock = opts().clock_name;
  if (clock == reset_driver_class || clock == reset_driver_method || clock == reset_driver_count) {
    report_bench_name_clash(clock, m);
    unique = false;
  }
  return unique;
}

}  // namespace

void write_readmem_template(FILE* stream) { std::fputs(readmem_template, stream); }

void write_systemc_testbench(symbol_entry* m) {
  if (!m) return;
  check_node(m);
  if (!accept_bench_target(m) || !bench_names_are_unique(m)) return;
  const options& o = opts();
  const char* module = m->name;
  bool with_clock = !is_interface(m);

  writer_context w = make_writer_context(nullptr);
  split_file file(w);
  if (o.opt_split)
    file.open(split_file_name(module, format_text("_sim.%s", systemc_body_extension()).c_str()),
              "VB006:Could not open output file");
  print_header_comment(w, header_form);
  if (debug_flag) report_revision_line(writer_source);
  if (!o.out_systemc || o.opt_split) {
    emit_text(w, "#include <systemc.h>\n");
    emit(w, "#include \"%s.%s\"\n", module, systemc_body_extension());
  }
  emit_text(w, "#include <stdio.h>\n#include <stdlib.h>\n#include <stdint.h>\n");
  emit_text(w, "template<typename T> int _velk_readmem(T array[], const char *file, int start, int end, int sft) ;\n");
  emit(w, "namespace %s {\n", bench_namespace);
  if (with_clock) {
    emit(w, "sc_clock %s(\"%s\",10, SC_NS, 0.5,0, SC_NS, false);\n", o.clock_name.c_str(), o.clock_name.c_str());
    emit(w, "sc_signal<bool> %s;\n", o.reset_name.c_str());
  }
  write_tb_signals(w, port_source(m));
  emit_text(w, "\n");
  emit(w, "%s %s(\"%s\");\n", module, module, module);
  emit_text(w, "}\n\n");
  if (with_clock) write_reset_driver(w);

  emit_text(w, "int sc_main(int argc, char *argv[])\n{\n");
  emit_text(w, "\tint stop;\n");
  emit_text(w, "\tif(argc<2 || (stop=atoi(argv[1]))<=0) stop=1000000;\n");
  emit(w, "\tsc_trace_file *tf = sc_create_vcd_trace_file(\"%s\");\n", module);
  emit_text(w, "\ttf->set_time_unit(1, SC_NS);\n");
  write_tb_traces(w, module, m->saved_lists, o.sc_trace_depth);
  if (with_clock) {
    emit_text(w, "\tc_clock cclk(\"cclk\");\n");
    emit(w, "\tcclk.%s(%s::%s);\n", o.clock_name.c_str(), bench_namespace, o.clock_name.c_str());
  }
  write_tb_bindings(w, m);
  emit_text(w, "\tsc_start(stop, SC_NS);\n\tsc_close_vcd_trace_file(tf);\n\treturn 0;\n}\n");
  emit_text(w, "\nvoid _velk_hook(const char *file, int line, int attrib, const char *name) {}\n");
  write_readmem_template(w.stream);
  file.close();
}
