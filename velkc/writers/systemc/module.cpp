// The SystemC module writer: the order of the module text and its files.
#include "writers/systemc/module.h"

#include <algorithm>
#include <string>
#include <vector>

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
#include "writers/systemc/context.h"
#include "writers/systemc/expr.h"
#include "writers/systemc/members.h"
#include "writers/systemc/process.h"
#include "writers/systemc/reserved_words.h"
#include "writers/writers.h"

namespace {

constexpr const char* writer_source = "gen_sc";
constexpr const char* header_form = "\n/*%s*/\n";
constexpr const char* header_extension = "sh";
constexpr const char* open_failure = "CD006:Could not open output file";

// "<directory>/<module>.<extension>"; the header file of -sc_split_header
// without -split lies in the current directory.
std::string module_file_name(const char* module, const char* extension) {
  std::string directory = opts().opt_split ? opts().output_path : std::string(".");
  return directory + "/" + module + "." + extension;
}

// The module types of the instances, each once, the type met last first.
std::vector<const symbol_entry*> submodule_types(const module_view& view) {
  std::vector<const symbol_entry*> types;
  for (symbol_entry* s : view.symbols) {
    if (s->sym_class != SYM_SUBMODULE || !s->declaration) continue;
    const symbol_entry* type = as_symbol(operand_or_null(s->declaration, 3));
    if (type && std::find(types.begin(), types.end(), type) == types.end()) types.insert(types.begin(), type);
  }
  return types;
}

// Constants belong to the class, so that two modules in one text, or a
// module and the submodule it includes, do not define one name twice.
void write_constants(sc_writer& c) {
  for (symbol_entry* s : c.w.module->parameters) {
    if (s->sym_class == SYM_CONSTANT)
      emit(c.w, "  static const int %s = %d;\n", systemc_name(s->name).c_str(),
           s->definition ? eval_int(s->definition) : 0);
    else if (s->sym_class == SYM_PARAM_INT)
      emit(c.w, "  static const int %s = %d;\n", systemc_name(s->name).c_str(), s->value ? eval_int(s->value) : 0);
  }
}

// Names the class text holds as declared: the module's, its instances' and
// their module types' (the scanner tested none of them under -p, as for the
// Verilog text), and a module name that cannot name a class at global scope
// (with or without -p). Each is refused with the scanner's message at its
// declaration; returns whether none was.
bool class_names_are_plain(const module_view& view) {
  bool plain = true;
  auto check = [&plain](const symbol_entry* s, bool class_name) {
    bool reserved = !opts().name_prefix.empty() && is_systemc_reserved(s->name);
    if (!reserved && !(class_name && is_systemc_global_name(s->name))) return;
    push_linestack(s);
    report_error(systemc_target.reserved_message, near_name{s->name});
    pop_linestack();
    plain = false;
  };
  check(view.module, true);
  // The implicit clock and reset are members of the class: neither may take
  // its name (-clock_name or -reset_name equal to the module's name).
  for (const std::string& input : {opts().clock_name, opts().reset_name}) {
    if (input != view.module->name || !view.declares(input.c_str())) continue;
    push_linestack(view.module);
    report_error(format_text("CD009:Module %s has a clock or reset input of its own name, which a C++ class cannot hold",
                             view.module->name),
                 near_name{view.module->name});
    pop_linestack();
    plain = false;
  }
  for (const symbol_entry* type : submodule_types(view)) check(type, true);
  for (const symbol_entry* s : view.symbols)
    if (s->sym_class == SYM_SUBMODULE) check(s, false);
  return plain;
}

void write_module_text(sc_writer& c) {
  const module_view& view = *c.w.module;
  const char* name = view.module->name;
  const options& o = opts();
  if (debug_flag) report_revision_line(writer_source);

  split_file file(c.w);
  if (o.opt_split || o.opt_sc_split_header) {
    file.open(module_file_name(name, o.opt_sc_split_header ? header_extension : systemc_body_extension()),
              open_failure);
    const char* included = o.opt_sc_split_header ? header_extension : systemc_body_extension();
    for (const symbol_entry* type : submodule_types(view)) emit(c.w, "#include \"%s.%s\"\n", type->name, included);
  }
  print_header_comment(c.w, header_form);
  if (debug_flag) report_revision_line(writer_source);

  emit(c.w, "#ifndef %s_H\n#define %s_H\n", name, name);
  emit_text(c.w, "#include <systemc.h>\n");
  emit_text(c.w, "template<typename T> int _velk_readmem(T array[], const char *file, int start, int end, int sft) ;\n");
  if (o.opt_sc_hook)
    emit_text(c.w, "void _velk_hook(const char *file, int line, int attrib, const char *name) ;\n");

  emit(c.w, "\nSC_MODULE( %s ) {\n", name);
  write_constants(c);
  for (symbol_entry* s : view.symbols) write_systemc_member(c, s);
  emit_text(c.w, "\n");
  if (systemc_module_needs_helpers(c)) write_systemc_helpers(c);
  write_systemc_method_decls(c);
  write_systemc_ctor(c);
  emit_text(c.w, "};\n");

  if (o.opt_sc_split_header) {
    emit_text(c.w, "#endif\n");
    file.close();
    if (o.opt_split) file.open(module_file_name(name, systemc_body_extension()), open_failure);
    print_header_comment(c.w, header_form);
    emit(c.w, "#include \"%s.%s\"\n\n", name, header_extension);
  }
  write_systemc_bodies(c);
  emit(c.w, header_form, closing_header_text().c_str());
  if (!o.opt_sc_split_header) emit_text(c.w, "#endif\n");
  file.close();
}

}  // namespace

const char* systemc_body_extension() { return opts().opt_sc_ext_cpp ? "cpp" : "sc"; }

int write_systemc_module(const module_view& view) {
  return write_module_entry(view, [](writer_context& w) {
    if (!class_names_are_plain(*w.module)) return 0;
    sc_writer c{w};
    write_module_text(c);
    return 0;
  });
}
