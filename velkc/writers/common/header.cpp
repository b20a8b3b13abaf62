/*
 * Gathers what every writer prints alike: the header comment, a closing header stamped with the
 * current local time, a revision line reported as a warning, cross-reference comments, and the
 * test bench's checks.
 */
#include "writers/common/header.h"

#include <ctime>

#include "core/diagnostics.h"
#include "core/options.h"
#include "core/output_target.h"
#include "core/symbols.h"
#include "core/version.h"
#include "writers/common/emit.h"

void print_header_comment(writer_context& w, const char* form) { emit(w, form, output_header.c_str()); }

std::string closing_header_text() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's tm, so no shared static buffer is touched.
  localtime_r(&now, &local);
  // The 25-character local-time text of the output header.
  char when[64];
  std::strftime(when, sizeof when, "%a %b %e %H:%M:%S %Y\n", &local);
  // The leading word depends on the input language, and the target's header lead follows on its
  // own line.
  return format_text("%s ver %s\n%s  Date: %s", opts().velk_input ? "Velk Core" : "pelmor", velk_version,
                     module_target().header_lead, when);
}

void report_revision_line(const char* source_name) {
  report_warning(format_text("$Id: %s.cpp %d 2025-04-28 00:00:00 velk $", source_name, velk_build));
}

void print_xref_comment(writer_context& w, const char* lead, const tree_node* item) {
  emit_text(w, xref_comment_text(lead, item));
}

std::string xref_comment_text(const char* lead, const tree_node* item) {
  // A null item gives empty text, so printing it writes nothing.
  if (!item) return std::string();
  return format_text("\n%sVELKXREF:%s:%d:\n", lead, source_file(item), item->line);
}

bool accept_bench_target(symbol_entry* target) {
  if (!target) return false;
  if (target->sym_class != SYM_MODULE) {
    report_error("MG081:Specified symbol is not a module");
    return false;
  }
  return true;
}

void report_bench_name_clash(const std::string& name, const tree_node* at) {
  // Without a node, the message goes at the current position and the stack is left alone.
  if (at) push_linestack(at);
  report_error("MG085:Name is used twice in the test bench", near_name{name});
  if (at) pop_linestack();
}
