// The VHDL module writer: the order of the module text, the signal, memory
// and constant declarations, and the passes over the module's symbols.
#include "writers/vhdl/module.h"

#include <string>
#include <unordered_set>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/module_view.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "writers/common/emit.h"
#include "writers/common/entry.h"
#include "writers/common/files.h"
#include "writers/common/header.h"
#include "writers/vhdl/assign.h"
#include "writers/vhdl/entity.h"
#include "writers/vhdl/expr.h"
#include "writers/vhdl/names.h"
#include "writers/vhdl/process.h"

namespace {

constexpr const char* writer_source = "gen_vhdl";
constexpr const char* header_form = "\n--%s\n";

tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

std::string range_text(const symbol_entry* s) {
  return format_text("%s(%lld downto %d)", vhdl_vector_type(), static_cast<long long>(s->lsb) + s->width - 1, s->lsb);
}

void declare_memory(writer_context& w, const symbol_entry* m) {
  std::string type = vhdl_memory_type_name(m);
  long long last_word = static_cast<long long>(m->depth) - 1;
  if (m->width == 1)
    emit(w, "  TYPE %s is array (%lld downto 0) of std_logic;\n", type.c_str(), last_word);
  else
    emit(w, "  TYPE %s IS  ARRAY (%lld downto 0) OF %s;\n", type.c_str(), last_word, range_text(m).c_str());
  emit(w, "  signal %s: %s", vhdl_name(m).c_str(), type.c_str());
  if (m->value) {
    emit_text(w, " := (");
    long long index = 0;
    // Values beyond the last word have no word to go to.
    for (tree_node* chain = m->value; is_opcode(chain, INITVAL) && index < m->depth; chain = arg(chain, 1)) {
      if (index) emit_text(w, ",\n");
      emit(w, "    %lld => ", index++);
      print_vhdl_value(w, arg(chain, 0), m->width, m->width);
    }
    if (index < m->depth) {
      if (index) emit_text(w, ",\n");
      emit_text(w, "    OTHERS => ");
      print_vhdl_fill(w, '0', m->width);
    }
    emit_text(w, " )");
  }
  emit_text(w, ";\n");
}

// Pass 1: a signal per net, register and internal copy of an output, an
// array type and signal per memory.
void declare_signals(writer_context& w) {
  for (symbol_entry* s : w.module->symbols) {
    if (!vhdl_declares_signal(s) || s->sym_class == SYM_CONSTANT) continue;
    if (s->sym_class == SYM_MEM) {
      declare_memory(w, s);
      continue;
    }
    print_vhdl_xref(w, s);
    if (s->width == 1)
      emit(w, "  signal %s: std_logic;\n", vhdl_name(s).c_str());
    else
      emit(w, "  signal %s: %s;\n", vhdl_name(s).c_str(), range_text(s).c_str());
  }
}

// Pass 2: the state codes and the literal nets.
void declare_constants(writer_context& w) {
  for (symbol_entry* s : w.module->symbols) {
    if (s->sym_class != SYM_CONSTANT) continue;
    std::string name = vhdl_name(s);
    if (s->width < 2 && s->definition) {
      emit(w, "  constant %s: std_logic := '%d';\n", name.c_str(), eval_int(s->definition));
    } else if (s->definition) {
      emit(w, "  constant %s: %s := ", name.c_str(), range_text(s).c_str());
      print_vhdl_constant(w, eval_int(s->definition), s->width);
      emit_text(w, ";\n");
    } else if (s->value) {
      emit(w, "  constant %s: %s := ", name.c_str(), s->width < 2 ? "std_logic" : range_text(s).c_str());
      print_vhdl_expr(w, s->value, const_one);
      emit_text(w, ";\n");
    }
  }
}

int write_module_text(writer_context& w) {
  const module_view& view = *w.module;
  const symbol_entry* module = view.module;
  // An error while the view was made (a simulation directive where none
  // may stand): nothing of the module is written.
  if (error_flag) return -1;

  if (debug_flag) report_revision_line(writer_source);
  // Like every output, the file replaces an older one only when the whole
  // run succeeds: a fatal error in the middle of the module leaves none.
  split_file file(w);
  if (opts().opt_split) file.open(split_file_name(module->name, ".vhdl"), "HC009:Could not open output file");
  print_header_comment(w, header_form);
  if (debug_flag) report_revision_line(writer_source);

  if (view.is_simulation) {
    report_warning(format_text("HI075:Skipping simulation module (%s)", module->name), near_name{module->name});
    file.close();
    return 0;
  }

  // The names the module declares are made apart first (HC012 and HC013
  // end the run before any text of the module).
  struct names_scope {
    explicit names_scope(const module_view& v) { enter_vhdl_module_names(v); }
    ~names_scope() { leave_vhdl_module_names(); }
  } names(view);
  std::string name = vhdl_declared_name(module->name);
  write_vhdl_entity(w);
  emit(w, "\narchitecture RTL of %s is\n", name.c_str());
  emit_text(w, "\n ");
  if (!opts().opt_vasy) {
    std::string function = vhdl_to_std_logic_name();
    emit(w,
         "function %s(b: boolean) return std_logic is\nbegin\n"
         "if b then return '1'; else return '0'; end if;\nend %s;\n",
         function.c_str(), function.c_str());
  }
  emit_text(w, "\n");
  std::unordered_set<const symbol_entry*> printed_component_types;
  write_vhdl_components(w, printed_component_types);
  declare_signals(w);
  declare_constants(w);
  emit_text(w, "\nbegin\n");
  write_vhdl_instances(w);
  for (symbol_entry* s : view.symbols) write_vhdl_net(w, s);
  int& labels = writer_state().vhdl_process_count;
  for (symbol_entry* s : view.symbols) write_vhdl_process(w, s, labels);
  emit_text(w, "end RTL;\n\n\n");
  print_header_comment(w, header_form);
  file.close();
  return 0;
}

}  // namespace

int write_vhdl_module(const module_view& view) { return write_module_entry(view, write_module_text); }
