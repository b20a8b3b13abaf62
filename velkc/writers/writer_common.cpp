#include "writer_common.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "../core/diagnostics.h"
#include "../core/settings.h"
#include "../core/symbols.h"
#include "../core/tokens.h"
#include "../core/tree.h"
#include "../frontend/reserved_words.h"

int translate_off_depth = 0;

void emit(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::vfprintf(output_stream, fmt, args);
  va_end(args);
}

void emit_text(std::string_view text) { std::fwrite(text.data(), 1, text.size(), output_stream); }

void translate_off_begin() {
  // Begin and end calls must pair up; an end without a begin drives the count negative, and the
  // closing comments then never print.
  if (translate_off_depth == 0) emit_text("\n// synthesis translate_off\n// synopsys translate_off\n");
  ++translate_off_depth;
}

void translate_off_end() {
  --translate_off_depth;
  if (translate_off_depth == 0) emit_text("\n// synthesis translate_on\n// synopsys translate_on\n");
}

std::string split_file_name(const std::string& module_name, const char* suffix) {
  return output_path + "/" + module_name + suffix;
}

void split_file::open(const std::string& file_name, const char* open_failure) {
  // Closing first flushes and checks any file this object already had open, so one object can be
  // reused for module after module.
  close();
  FILE* f = std::fopen(file_name.c_str(), output_open_mode);
  if (!f) {
    near_text = file_name;
    fatal_flag = 1;
    report_error(open_failure);
    return;  // not reached: the fatal report ends the run
  }
  file_ = f;
  name_ = file_name;
  output_stream = f;
}

void split_file::close() {
  if (!file_) return;
  // A module file that could not be written completely must not pass as
  // written: the run ends with an error, as for the -o file.
  bool failed = std::fflush(file_) != 0 || std::ferror(file_);
  // fclose can fail even after a successful flush, so its result is checked as well.
  if (std::fclose(file_) != 0) failed = true;
  file_ = nullptr;
  output_stream = stdout;
  if (failed) {
    near_text = name_;
    fatal_flag = 1;
    report_error("AA120:Output write error");
  }
}

void print_header_comment(const char* form) { emit(form, output_header.c_str()); }

void report_revision_line(const char* source_name) {
  report_warning(format_text("$Id: %s.cpp %d 2025-04-28 00:00:00 velk $", source_name, velk_build));
}

void print_xref_comment(const char* lead, const tree_node* item) {
  if (!item) return;
  emit("\n%sVELKXREF:%s:%d:\n", lead, item->file ? item->file : "", item->line);
}

tree_node* operand_or_null(const tree_node* node, int i) {
  if (!is_op_kind(node) || i < 0) return nullptr;
  const op_node* op = as_op(node);
  return i < op->count ? op->operands[i] : nullptr;
}

std::vector<tree_node*> definition_terms(const symbol_entry* symbol) {
  std::vector<tree_node*> terms;
  // Follows the OP_LIST chain through operand 0 and collects operand 1 of each cell. The walk
  // stops at the first node that is not an OP_LIST, and a cell with no operand 1 adds nothing.
  for (tree_node* cell = symbol->definition; is_opcode(cell, OP_LIST); cell = operand_or_null(cell, 0))
    if (tree_node* term = operand_or_null(cell, 1)) terms.push_back(term);
  return terms;
}

bool accept_bench_target(symbol_entry* target) {
  if (!target) return false;
  if (target->sym_class != SYM_MODULE) {
    report_error("MG081:Specified symbol is not a module");
    return false;
  }
  return true;
}

bool is_verilog_reserved(std::string_view name) {
  for (std::string_view word : velk_reserved_verilog)
    if (word == name) return true;
  return false;
}

bool check_verilog_plain_name(const char* name, const tree_node* at) {
  if (!name || !is_verilog_reserved(name)) return true;
  near_text = name;
  if (at) push_linestack(at);
  report_error("L8003:VerilogHDL reserved word");
  if (at) pop_linestack();
  return false;
}

std::string verilog_string_text(const char* stored) {
  std::string text;
  // A null text gives an empty quoted literal, while stored text already carries its quotes. For
  // example, "a", newline, "b" becomes "a\nb" on one line.
  if (!stored) return "\"\"";
  for (const char* p = stored; *p; ++p) {
    if (*p == '\n')
      text += "\\n";
    else
      text += *p;
  }
  return text;
}
