// SFL expression printer: a direct, fully parenthesised rendering of an
// elaborated tree in SFL notation (| & @ ^ for or, and, exclusive or and
// not, /| /& /@ for the reductions, || for concatenation, <> for bit selects
// and [] for memory words; equality as the negated or-reduction of an
// exclusive or).
#include "writers/sfl/expr.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/lower.h"
#include "core/module_view.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "core/widths.h"
#include "writers/common/emit.h"

namespace {

using namespace std::string_view_literals;

constexpr const char* unsupported = "SE008:not supported feature for SFL";

// Names SFL reads as keywords or reserves, which a name of the design
// therefore cannot be: the keywords, SFL's own reserved words and the words
// of Verilog, which the scanner also refuses (sorted for the search).
constexpr auto sfl_words = [] {
  std::array words = {
      // keywords
      "alt"sv, "any"sv, "bidirect"sv, "bus"sv, "bus_v"sv, "call"sv, "circuit"sv, "control_in"sv, "control_out"sv,
      "declare"sv, "else"sv, "finish"sv, "first_state"sv, "generate"sv, "goto"sv, "if"sv, "inout"sv, "input"sv,
      "instr_arg"sv, "instrin"sv, "instrout"sv, "instrself"sv, "instruct"sv, "interface"sv, "mem"sv, "module"sv,
      "output"sv, "par"sv, "param_int"sv, "param_str"sv, "reg"sv, "reg_wr"sv, "reg_ws"sv, "relay"sv, "return"sv,
      "segment"sv, "segment_name"sv, "sel"sv, "sel_v"sv, "stage"sv, "stage_name"sv, "state"sv, "state_name"sv,
      "task"sv, "task_name"sv, "wire"sv,
      // reserved by SFL
      "VDD"sv, "VSS"sv, "b_clock"sv, "s_clock"sv, "scan_clock"sv, "scan_enb"sv, "scan_in"sv, "scan_out"sv,
      "t_adrs_"sv,
      // Verilog
      "always"sv, "and"sv, "assign"sv, "automatic"sv, "begin"sv, "buf"sv, "bufif0"sv, "bufif1"sv, "case"sv,
      "casex"sv, "casez"sv, "cell"sv, "cmos"sv, "config"sv, "deassign"sv, "default"sv, "defparam"sv, "design"sv,
      "disable"sv, "edge"sv, "end"sv, "endcase"sv, "endconfig"sv, "endfunction"sv, "endgenerate"sv, "endmodule"sv,
      "endprimitive"sv, "endspecify"sv, "endtable"sv, "endtask"sv, "event"sv, "for"sv, "force"sv, "forever"sv,
      "fork"sv, "function"sv, "genvar"sv, "highz0"sv, "highz1"sv, "ifnone"sv, "incdir"sv, "include"sv, "initial"sv,
      "instance"sv, "integer"sv, "join"sv, "large"sv, "liblist"sv, "library"sv, "localparam"sv, "macromodule"sv,
      "medium"sv, "nand"sv, "negedge"sv, "nmos"sv, "noshowcancelled"sv, "nor"sv, "not"sv, "notif0"sv, "notif1"sv,
      "or"sv, "parameter"sv, "pmos"sv, "posedge"sv, "primitive"sv, "pull0"sv, "pull1"sv, "pulldown"sv, "pullup"sv,
      "pulsestyle_ondetect"sv, "pulsestyle_onevent"sv, "rcmos"sv, "real"sv, "realtime"sv, "release"sv, "repeat"sv,
      "rnmos"sv, "rpmos"sv, "rtran"sv, "rtranif0"sv, "rtranif1"sv, "scalared"sv, "scalered"sv, "showcancelled"sv,
      "signed"sv, "small"sv, "specify"sv, "specparam"sv, "strong0"sv, "strong1"sv, "supply0"sv, "supply1"sv,
      "table"sv, "time"sv, "tran"sv, "tranif0"sv, "tranif1"sv, "tri"sv, "tri0"sv, "tri1"sv, "triand"sv, "trior"sv,
      "trireg"sv, "unsigned"sv, "use"sv, "uwire"sv, "vectored"sv, "wait"sv, "wand"sv, "weak0"sv, "weak1"sv,
      "while"sv, "wor"sv, "xnor"sv, "xor"sv};
  std::sort(words.begin(), words.end());
  return words;
}();

bool is_sfl_word(std::string_view name) { return std::binary_search(sfl_words.begin(), sfl_words.end(), name); }

tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

// `at` is the operator node the printed tree stands in, which names the
// line of a message about a leaf (a symbol would name its declaration).
void print_node(writer_context& w, tree_node* e, const tree_node* at);

// The three texts of an operator printed as "(" before x between y after ")".
struct operator_form {
  std::string before;
  const char* between = nullptr;
  const char* after = "";
  bool warn = false;  // SFL (PARTHENON) has no such operator: SE008, a warning
};

// The form of a two-operand operator whose operands are printed as they
// are, or false for every other node. These are printed down their left
// operand without recursion, so long chains of guards print whatever their
// length.
bool binary_form(tree_node* e, operator_form& form) {
  if (e->kind != NODE_OP) return false;
  const op_node* op = as_op(e);
  if (op->count < 2 || !op->operands[0] || !op->operands[1]) return false;
  switch (op->opcode) {
    case OROP: form.between = "|"; return true;
    case ANDOP: form.between = "&"; return true;
    case XOROP: form.between = "@"; return true;
    case RSHIFT: form.between = ">>"; return true;
    case LSHIFT: form.between = "<<"; return true;
    case CONCAT: form.between = "||"; return op->count == 2;
    case OP_MUL: form = {"", "*/* NOT SUPPORTED BY PARTHENON */", "", true}; return true;
    case OP_ADD: form = {"", "+/* NOT SUPPORTED FOR SYNTHESIS BY PARTHENON */", "", true}; return true;
    case OP_SUB: form = {"", "-/* NOT SUPPORTED BY PARTHENON */", "", true}; return true;
    case LE: form = {"", " .le. /* NOT SUPPORTED BY PARTHENON */", "", true}; return true;
    case LT: form = {"", " .lt. /* NOT SUPPORTED BY PARTHENON */", "", true}; return true;
    case GE: form = {"", " .ge. /* NOT SUPPORTED BY PARTHENON */", "", true}; return true;
    case GT: form = {"", " .gt. /* NOT SUPPORTED BY PARTHENON */", "", true}; return true;
    case EQ:
    case NE: {
      // Equality is the negated or-reduction of the exclusive or, inequality
      // the or-reduction; a one-bit exclusive or needs no reduction.
      bool wide = expr_width(op->operands[0]) > 1;
      form.before = std::string(op->opcode == EQ ? "^" : "") + (wide ? "/|" : "") + "(";
      form.between = "@";
      form.after = ")";
      return true;
    }
    default:
      return false;
  }
}

// One bound of a select, relative to the operand's own low index.
void print_bound(writer_context& w, tree_node* bound, int32_t low, const tree_node* select) {
  if (is_const(bound)) {
    emit(w, "%lld", static_cast<long long>(eval_int(bound)) - low);
    return;
  }
  report_sfl_unsupported(select, false);
  print_node(w, bound, select);
}

// The text between the parentheses of an operator node that is not a plain
// binary one; false when there is none.
bool print_operator(writer_context& w, tree_node* e) {
  const op_node* op = as_op(e);
  tree_node* x = arg(e, 0);
  tree_node* y = arg(e, 1);
  tree_node* z = arg(e, 2);
  switch (op->opcode) {
    case CONCAT: {
      if (op->count != 1) return false;
      bool first = true;
      for (tree_node* cell = x; cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
        tree_node* part = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
        if (!part) continue;
        if (!first) emit_text(w, "||");
        first = false;
        print_node(w, part, e);
      }
      return !first;
    }
    case OP_SUB:
      // Negation.
      if (op->count != 1 || !x) return false;
      report_sfl_unsupported(e, true);
      emit_text(w, "-");
      print_node(w, x, e);
      return true;
    case OP_SELECT: {
      if (!x || !y) return false;
      int32_t low = local_symbol_lsb(x);
      print_node(w, x, e);
      emit_text(w, "<");
      print_bound(w, y, low, e);
      if (z) {
        emit_text(w, ":");
        print_bound(w, z, low, e);
      }
      emit_text(w, ">");
      return true;
    }
    case PP:
    case MM:
      if (!x) return false;
      print_node(w, x, e);
      return true;
    case REFMEM:
      if (!x || !y) return false;
      print_node(w, x, e);
      emit_text(w, "[");
      print_node(w, y, e);
      emit_text(w, "]");
      return true;
    case WOR:
    case WAND:
    case WXOR:
      if (!x) return false;
      emit_text(w, op->opcode == WOR ? "/|" : op->opcode == WAND ? "/&" : "/@");
      print_node(w, x, e);
      return true;
    case NOTOP:
      if (!x) return false;
      emit_text(w, "^");
      print_node(w, x, e);
      return true;
    case SEXT:
      if (!x || !y) return false;
      print_node(w, x, e);
      emit_text(w, "#(");
      print_node(w, y, e);
      emit_text(w, ")");
      return true;
    case REFTASK: {
      // A task's activity register, read as stage.task.
      symbol_entry* reg = task_register_of(e);
      if (!reg) return false;
      emit_text(w, sfl_name(reg));
      return true;
    }
    default:
      return false;
  }
}

void print_leaf(writer_context& w, tree_node* e, const tree_node* at) {
  // Integers, integer parameters and constant expressions: their value.
  if (is_const(e)) {
    emit(w, "%d", eval_int(e));
    return;
  }
  switch (e->kind) {
    case NODE_BITS:
      emit(w, "0b%s", as_bits(e)->text);
      return;
    case NODE_LOCAL_SYMBOL: {
      const symbol_entry* s = as_symbol_entry(e);
      if (s->sym_class == SYM_CONSTANT) {
        // A state: its code.
        emit(w, "0b%s", sfl_binary(s->definition ? eval_int(s->definition) : 0, s->width).c_str());
        return;
      }
      emit_text(w, sfl_name(s));
      return;
    }
    default:
      // Top-level symbols, reals, strings: SFL has no text for them.
      if (at)
        report_sfl_unsupported(at, false);
      else
        report_error(unsupported);
      return;
  }
}

void print_node(writer_context& w, tree_node* e, const tree_node* at) {
  if (!e) return;
  std::vector<operator_form> spine;
  std::vector<tree_node*> rights;
  std::vector<const tree_node*> parents;
  operator_form form;
  while (binary_form(e, form)) {
    if (form.warn) report_sfl_unsupported(e, true);
    emit_text(w, "(");
    emit_text(w, form.before);
    spine.push_back(form);
    parents.push_back(e);
    rights.push_back(arg(e, 1));
    e = arg(e, 0);
    form = {};
  }
  if (e->kind == NODE_OP) {
    emit_text(w, "(");
    if (!print_operator(w, e)) report_sfl_unsupported(e, false);
    emit_text(w, ")");
  } else {
    print_leaf(w, e, spine.empty() ? at : parents.back());
  }
  for (size_t i = spine.size(); i-- > 0;) {
    emit_text(w, spine[i].between);
    print_node(w, rights[i], parents[i]);
    emit_text(w, spine[i].after);
    emit_text(w, ")");
  }
}

}  // namespace

void report_sfl_unsupported(const tree_node* at, bool printed) {
  push_linestack(at);
  if (printed)
    report_warning(unsupported);
  else
    report_error(unsupported);
  pop_linestack();
}

std::string sfl_name(const symbol_entry* symbol) {
  if (symbol->name[0] == '_') {
    // "velk" in front, or "velk1", "velk2" ... where the design names that
    // form itself: the digits, ended by the name's "_", keep two generated
    // names apart, and a name of the design never begins with "_".
    std::string name = std::string("velk") + symbol->name;
    for (int k = 1; find_symbol(name.c_str()); ++k) name = "velk" + std::to_string(k) + symbol->name;
    return name;
  }
  if (is_sfl_word(symbol->name)) {
    near_text = symbol->name;
    report_sfl_unsupported(symbol, false);
  }
  return symbol->name;
}

std::string sfl_binary(int64_t value, int width) {
  std::string digits;
  for (int i = width - 1; i >= 0; --i) digits += i < 63 && ((value >> i) & 1) ? '1' : '0';
  return digits;
}

void print_sfl_expr(writer_context& w, tree_node* expr) {
  if (!expr) return;
  check_node(expr);
  print_node(w, expr, nullptr);
}
