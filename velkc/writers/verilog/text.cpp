/*
 * Holds the Verilog keyword table and the text helpers built on it. A plain name is looked up in
 * that table and, on a hit, reported as L8003 at a tree node's position. A stored string literal
 * is turned into one-line Verilog text. A nesting counter in writer_context decides when the
 * synthesis translate_off/on comment pairs are printed, so each begin must be matched by one end.
 */
#include "writers/verilog/text.h"

#include <array>

#include "core/diagnostics.h"
#include "writers/common/emit.h"

namespace {

using namespace std::string_view_literals;

constexpr std::array verilog_words = {
    "always"sv, "and"sv, "assign"sv, "begin"sv, "buf"sv, "bufif0"sv, "bufif1"sv, "case"sv, "casex"sv,
    "casez"sv, "cmos"sv, "deassign"sv, "default"sv, "defparam"sv, "disable"sv, "edge"sv, "end"sv,
    "endcase"sv, "endfunction"sv, "endmodule"sv, "endprimitive"sv, "endspecify"sv, "endtable"sv,
    "endtask"sv, "event"sv, "force"sv, "forever"sv, "fork"sv, "highz0"sv, "highz1"sv, "initial"sv,
    "integer"sv, "join"sv, "large"sv, "localparam"sv, "macromodule"sv, "medium"sv, "nand"sv,
    "negedge"sv, "nmos"sv, "nor"sv, "not"sv, "notif0"sv, "notif1"sv, "or"sv, "parameter"sv, "pmos"sv,
    "posedge"sv, "primitive"sv, "pull0"sv, "pull1"sv, "pulldown"sv, "pullup"sv, "rcmos"sv, "real"sv,
    "realtime"sv, "release"sv, "repeat"sv, "rnmos"sv, "rpmos"sv, "rtran"sv, "rtranif0"sv, "rtranif1"sv,
    "scalered"sv, "signed"sv, "small"sv, "specify"sv, "specparam"sv, "strong0"sv, "strong1"sv,
    "supply0"sv, "supply1"sv, "table"sv, "time"sv, "tran"sv, "tranif0"sv, "tranif1"sv, "tri"sv,
    "tri0"sv, "tri1"sv, "triand"sv, "trior"sv, "trireg"sv, "vectored"sv, "wait"sv, "wand"sv, "weak0"sv,
    "weak1"sv, "wor"sv, "xnor"sv, "xor"sv,
    // The rest of the IEEE 1364-2005 keywords. Several are Velk keywords too,
    // but a name is also read where those keywords are not active.
    "automatic"sv, "cell"sv, "config"sv, "design"sv, "else"sv, "endconfig"sv, "endgenerate"sv, "for"sv,
    "function"sv, "generate"sv, "genvar"sv, "if"sv, "ifnone"sv, "incdir"sv, "include"sv, "inout"sv,
    "input"sv, "instance"sv, "liblist"sv, "library"sv, "module"sv, "noshowcancelled"sv, "output"sv,
    "pulsestyle_ondetect"sv, "pulsestyle_onevent"sv, "reg"sv, "scalared"sv, "showcancelled"sv, "task"sv,
    "unsigned"sv, "use"sv, "uwire"sv, "while"sv, "wire"sv};
// Counts of the two parts of the table above, in the order they are listed.
constexpr std::size_t listed_verilog_words = 91;
constexpr std::size_t ieee1364_2005_additions = 34;
// Fails the build when a keyword is added to or dropped from the table without updating the
// counts.
static_assert(verilog_words.size() == listed_verilog_words + ieee1364_2005_additions);

}  // namespace

const std::span<const std::string_view> verilog_reserved_words{verilog_words};

// Makes a linear, case-sensitive scan over all 125 entries, so a name differing only in case is
// not reserved.
bool is_verilog_reserved(std::string_view name) {
  for (std::string_view word : verilog_words)
    if (word == name) return true;
  return false;
}

bool check_verilog_plain_name(const char* name, const tree_node* at) {
  // A null name is accepted as if it were no keyword.
  if (!name || !is_verilog_reserved(name)) return true;
  // The node's position is pushed so the report is placed there, and popped afterwards.
  if (at) push_linestack(at);
  report_error("L8003:VerilogHDL reserved word", near_name{name});
  if (at) pop_linestack();
  return false;
}

std::string verilog_string_text(const char* stored) {
  std::string text;
  // A null text becomes the empty literal, quotes included.
  if (!stored) return "\"\"";
  for (const char* p = stored; *p; ++p) {
    // For example, a, newline, b becomes a, backslash, n, b; every other character, including the
    // quotes, is copied unchanged.
    if (*p == '\n')
      text += "\\n";
    else
      text += *p;
  }
  return text;
}

void translate_off_begin(writer_context& w) {
  // Only the step from depth 0 prints, so for begin, begin, end, end the pair of comments appears
  // once.
  if (w.translate_off_depth == 0) emit_text(w, "\n// synthesis translate_off\n// synopsys translate_off\n");
  ++w.translate_off_depth;
}

void translate_off_end(writer_context& w) {
  // Decrementing first means only the end that closes the outermost region prints the translate_on
  // comments.
  --w.translate_off_depth;
  if (w.translate_off_depth == 0) emit_text(w, "\n// synthesis translate_on\n// synopsys translate_on\n");
}
