// SystemC expression printer: every operator in parentheses, most of them
// behind a cast to the width the hardware expression has, so that the C++
// value keeps exactly the hardware's bits; signals read with ".read()".
#include "writers/systemc/expr.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/lower.h"
#include "core/module_view.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "core/widths.h"
#include "writers/common/header.h"
#include "writers/systemc/context.h"

namespace {

tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

// The backslash operator of the source, which has no C++ form.
constexpr int backslash_opcode = '\\';
// Bit strings up to this many characters print with the "ul" suffix.
constexpr int long_suffix_limit = 32;
// The width of the values rand() gives.
constexpr int random_width = 32;

bool big(long long width) { return width > opts().sc_biglen; }
const char* big_text(long long width) { return big(width) ? "big" : ""; }

void print_node(sc_writer& c, tree_node* e);

// "(sc_uint<W>)(" x text y ")": printed left spine first without recursion,
// so that long chains of operators print whatever their length. Null for
// an operator with a form of its own or a fold against a shared constant.
const char* plain_binary_text(tree_node* e) {
  if (!e || e->kind != NODE_OP || is_const(e)) return nullptr;
  const op_node* op = as_op(e);
  if (op->count < 2 || !op->operands[0] || !op->operands[1]) return nullptr;
  // The folds against the shared constants are core's, the same for every
  // output.
  auto folds = [e] { return resimplify(e) != e; };
  switch (op->opcode) {
    case OP_MUL: return "*";
    case OP_DIV: return "/";
    case OP_ADD: return "+";
    case OP_SUB: return "-";
    case EQ: return "==";
    case NE: return "!=";
    case LE: return "<=";
    case LT: return "<";
    case GE: return ">=";
    case GT: return ">";
    case RSHIFT: return ">>";
    case LSHIFT: return "<<";
    case OROP: return folds() ? nullptr : "|";
    case ANDOP: return folds() ? nullptr : "&";
    case XOROP: return folds() ? nullptr : "^";
    default: return nullptr;
  }
}

// Operators printed behind the cast of their own width.
bool cast_before(int opcode) {
  switch (opcode) {
    case OROP: case ANDOP: case XOROP: case EQ: case NE: case LE: case LT: case GE: case GT:
    case RSHIFT: case LSHIFT: case OP_MUL: case OP_DIV: case OP_ADD: case OP_SUB:
      return true;
    default:
      return false;
  }
}

void report_at_node(const tree_node* node, const std::string& message) { report_error_at(message, node->line); }

void print_bits(sc_writer& c, tree_node* e) {
  const bits_node* b = as_bits(e);
  if (bits_have_z(e)) {
    emit(c.w, "(sc_lv<%d>)\"%s\"", expr_width(e), b->text);
    return;
  }
  if (big(expr_width(e))) {
    // x and u digits add nothing, as in the value of a narrow constant
    // (a bit vector reads only 0 and 1).
    std::string digits(b->text, static_cast<size_t>(b->count));
    for (char& d : digits)
      if (d != '1') d = '0';
    emit(c.w, "(sc_biguint<%d>)(sc_bv<%d>)\"0b%s\"", b->count, b->count, digits.c_str());
    return;
  }
  unsigned long long value = 0;
  for (int32_t i = 0; i < b->count; ++i) value = (value << 1) + (b->text[i] == '1' ? 1 : 0);
  print_systemc_cast(c, e);
  emit(c.w, b->count <= long_suffix_limit ? "%lluul" : "%lluull", value);
}

void print_symbol(sc_writer& c, tree_node* e) {
  const symbol_entry* s = as_symbol_entry(e);
  emit_text(c.w, systemc_name(s->name));
  if (is_systemc_signal_class(s->sym_class)) emit_text(c.w, ".read()");
}

// One part of a concatenation. A one-bit part that is a C++ bool (under
// -sc_bool, or in the body of a clock or reset net) would make the comma
// the built-in one, which drops it: it is made a one-bit vector.
void print_concat_part(sc_writer& c, tree_node* part) {
  bool as_bool = (c.bool_mode || opts().opt_sc_bool) && expr_width(part) == 1 && !needs_sc_lv(part);
  if (as_bool) emit_text(c.w, "(sc_uint<1>)(");
  print_node(c, part);
  if (as_bool) emit_text(c.w, ")");
}

void print_concatenation(sc_writer& c, tree_node* e) {
  const op_node* op = as_op(e);
  if (op->count == 1) {
    print_systemc_cast(c, e);
    emit_text(c.w, "(");
    bool first = true;
    for (tree_node* cell = op->operands[0]; cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
      tree_node* part = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
      if (!part) continue;
      if (!first) emit_text(c.w, ",");
      first = false;
      print_concat_part(c, part);
    }
    emit_text(c.w, ")");
  } else if (op->count == 2) {
    print_systemc_cast(c, e);
    emit_text(c.w, "(");
    print_concat_part(c, op->operands[0]);
    emit_text(c.w, ",");
    print_concat_part(c, op->operands[1]);
    emit_text(c.w, ")");
  }
}

void print_select(sc_writer& c, tree_node* e) {
  tree_node* x = arg(e, 0);
  if (!is_symbol(x)) {
    report_at_node(e, "CD003:subrange <n:m> is only supported for identifires");
    return;
  }
  const symbol_entry* s = as_symbol_entry(x);
  std::string correction;
  if (x->kind == NODE_LOCAL_SYMBOL && s->lsb != 0) correction = format_text("-%dl", s->lsb);
  print_systemc_cast(c, e);
  emit_text(c.w, "(");
  print_node(c, x);
  emit_text(c.w, ").range(");
  print_node(c, arg(e, 1));
  emit_text(c.w, correction);
  emit_text(c.w, ",");
  print_node(c, arg(e, 2) ? arg(e, 2) : arg(e, 1));
  emit_text(c.w, correction);
  emit_text(c.w, ")");
}

void print_sign_extension(sc_writer& c, tree_node* e) {
  tree_node* n = arg(e, 0);
  tree_node* x = arg(e, 1);
  bool shape_ok = x && (is_symbol(x) || x->kind == NODE_BITS || is_opcode(x, OP_SELECT));
  if (!shape_ok || !n || !is_const(n)) {
    report_at_node(e, "CD002:# is not supported for operators");
    return;
  }
  long long width = eval_int(n);
  if (width > 1) {
    long long own = expr_width(x);
    emit(c.w, "(sc_%suint<%lld>)", big_text(width), width);
    emit(c.w, "(sc_%sint<%lld>)(", big_text(width), width);
    emit(c.w, "(sc_%sint<%lld>)(", big_text(own), own);
  }
  print_node(c, x);
  if (width > 1) emit_text(c.w, "))");
}

void print_not(sc_writer& c, tree_node* e) {
  tree_node* x = arg(e, 0);
  tree_node* folded = resimplify(e);
  if (folded != e) return print_node(c, folded);
  print_systemc_cast(c, e);
  emit_text(c.w, expr_width(e) == 1 ? "(!" : "(~");
  print_node(c, x);
  emit_text(c.w, ")");
}

void print_reduction(sc_writer& c, tree_node* e, const char* call) {
  // The vector cast binds before the call: ((sc_bv<W>)(x)).or_reduce().
  print_systemc_cast(c, e);
  emit(c.w, "((sc_bv<%d>)(", expr_width(arg(e, 0)));
  print_node(c, arg(e, 0));
  emit(c.w, ")).%s()", call);
}

void print_memory_read(sc_writer& c, tree_node* e) {
  print_node(c, arg(e, 0));
  int address_width = expr_width(arg(e, 1));
  if (address_width < 1) {
    emit_text(c.w, "[");
    print_node(c, arg(e, 1));
    emit_text(c.w, "].read()");
    return;
  }
  emit(c.w, "[(sc_uint<%d>)(", address_width);
  print_node(c, arg(e, 1));
  emit_text(c.w, ")].read()");
}

// The text between the parentheses of an operator with a form of its own.
void print_operator(sc_writer& c, tree_node* e) {
  tree_node* x = arg(e, 0);
  switch (as_op(e)->opcode) {
    case OP_SELECT:
      return print_select(c, e);
    case backslash_opcode:
      report_at_node(e, "CD001:not supported operator \\");
      return;
    case VTIME:
      if (symbol_entry* time = find_symbol("_time")) print_node(c, time);
      return;
    case RANDOM:
      emit(c.w, "((sc_%suint<%d>)rand())", opts().sc_biglen < random_width ? "big" : "", random_width);
      return;
    case CONCAT:
      return print_concatenation(c, e);
    case PP:
    case MM:
      return print_node(c, x);
    case REFMEM:
      return print_memory_read(c, e);
    case REFTASK:
      if (symbol_entry* net = task_register_of(e)) print_node(c, net);
      return;
    case OROP:
    case ANDOP:
    case XOROP:
      // Reached only for a fold (plain_binary_text prints the others).
      return print_node(c, resimplify(e));
    case WOR:
      return print_reduction(c, e, "or_reduce");
    case WAND:
      return print_reduction(c, e, "and_reduce");
    case WXOR:
      return print_reduction(c, e, "xor_reduce");
    case NOTOP:
      return print_not(c, e);
    case SEXT:
      return print_sign_extension(c, e);
    default:
      return;
  }
}

void print_leaf(sc_writer& c, tree_node* e) {
  if (is_const(e)) {
    emit(c.w, "%dl", eval_int(e));
    return;
  }
  if (is_real_node(e)) {
    emit(c.w, "%e", eval_real(e));
    return;
  }
  switch (e->kind) {
    case NODE_BITS:
      return print_bits(c, e);
    case NODE_LOCAL_SYMBOL:
    case NODE_TOPLEVEL_SYMBOL:
      return print_symbol(c, e);
    case NODE_STRING:
      emit_text(c.w, systemc_string_text(as_string(e)->text));
      return;
    default:
      fatal_flag = 1;
      report_error("CF038:Internal Error");
  }
}

void open_operator(sc_writer& c, tree_node* e) {
  print_systemc_xref_node(c, e);
  push_linestack(e);
  if (cast_before(as_op(e)->opcode)) print_systemc_cast(c, e);
  emit_text(c.w, "(");
}

void close_operator(sc_writer& c) {
  emit_text(c.w, ")");
  pop_linestack();
}

void print_node(sc_writer& c, tree_node* e) {
  if (!e) return;
  check_node(e);
  struct pending {
    const char* text;
    tree_node* right;
  };
  std::vector<pending> spine;
  while (const char* text = plain_binary_text(e)) {
    open_operator(c, e);
    spine.push_back({text, arg(e, 1)});
    e = arg(e, 0);
  }
  if (e->kind == NODE_OP && !is_const(e) && !is_real_node(e)) {
    open_operator(c, e);
    print_operator(c, e);
    close_operator(c);
  } else {
    print_leaf(c, e);
  }
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    emit_text(c.w, it->text);
    print_node(c, it->right);
    close_operator(c);
  }
}

bool is_lv_symbol(const tree_node* e) {
  const symbol_entry* s = as_symbol_entry(const_cast<tree_node*>(e));
  if (e->kind == NODE_TOPLEVEL_SYMBOL) return s->sym_class == SYM_INOUT;
  return s->sym_class == SYM_TRISTATE || s->sym_class == SYM_INOUT ||
         (s->sym_class == SYM_OUTPUT && opts().opt_sc_output_lv);
}

// Operators whose value is no logic vector whatever their operands carry.
bool ends_lv(int opcode) {
  switch (opcode) {
    case VTIME: case RANDOM: case REFMEM: case REFTASK: case EQ: case NE: case LE: case LT: case GE: case GT:
    case RSHIFT: case LSHIFT:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool is_systemc_signal_class(int c) {
  switch (c) {
    case SYM_FUNC_SELF: case SYM_FUNC_IN: case SYM_FUNC_OUT: case SYM_INPUT: case SYM_OUTPUT: case SYM_INOUT:
    case SYM_REG: case SYM_REG_INIT: case SYM_REG_TIME: case SYM_WIRE: case SYM_TRISTATE:
      return true;
    default:
      return false;
  }
}

std::string systemc_name(const char* name) {
  if (!name) return std::string();
  if (opts().clock_name == name || opts().reset_name == name || name[0] == '_') return name;
  return opts().name_prefix + name;
}

std::string systemc_string_text(const char* stored) {
  std::string text;
  if (!stored) return "\"\"";
  for (const char* p = stored; *p; ++p) text += *p == '\n' ? std::string("\\n") : std::string(1, *p);
  return text;
}

bool needs_sc_lv(tree_node* e) {
  std::vector<tree_node*> work{e};
  while (!work.empty()) {
    tree_node* n = work.back();
    work.pop_back();
    if (!n) continue;
    if (n->kind == NODE_BITS && bits_have_z(n)) return true;
    if (is_symbol(n) && is_lv_symbol(n)) return true;
    if (n->kind != NODE_OP || ends_lv(as_op(n)->opcode)) continue;
    for (int i = 0; i < as_op(n)->count; ++i) work.push_back(as_op(n)->operands[i]);
  }
  return false;
}

void print_systemc_cast(sc_writer& c, tree_node* e) {
  int width = expr_width(e);
  if (needs_sc_lv(e))
    emit(c.w, "(sc_lv<%d>)", width);
  else if (width == 1 && (c.bool_mode || opts().opt_sc_bool))
    emit_text(c.w, "(bool)");
  else if (width == 1)
    emit(c.w, "(sc_uint<%d>)", 1);
  else if (width < 1)
    return;  // an integer: C++ keeps its value as it is
  else if (big(width))
    emit(c.w, "(sc_biguint<%d>)", width);
  else
    emit(c.w, "(sc_uint<%d>)", width);
}

void print_systemc_expr(sc_writer& c, tree_node* e) { print_node(c, e); }

void print_systemc_hook_arg(sc_writer& c, tree_node* e) {
  if (!e) return;
  if (is_symbol(e))
    emit_text(c.w, systemc_name(as_symbol_entry(e)->name));
  else
    print_node(c, e);
}

systemc_sensitivity collect_systemc_sensitivity(tree_node* e) {
  systemc_sensitivity found;
  std::unordered_set<const symbol_entry*> memories;
  std::vector<tree_node*> work{e};
  while (!work.empty()) {
    tree_node* n = work.back();
    work.pop_back();
    if (!n) continue;
    if (is_symbol(n)) {
      symbol_entry* s = as_symbol_entry(n);
      if (is_systemc_signal_class(s->sym_class)) found.signals.push_back(systemc_name(s->name));
      continue;
    }
    if (n->kind != NODE_OP) continue;
    const op_node* op = as_op(n);
    if (op->opcode == VTIME) {
      found.signals.push_back("_time");
      continue;
    }
    if (op->opcode == REFTASK) {
      if (symbol_entry* net = task_register_of(n)) found.signals.push_back(systemc_name(net->name));
      continue;
    }
    if (op->opcode == REFMEM) {
      symbol_entry* memory = as_symbol(arg(n, 0));
      if (memory && memory->sym_class == SYM_MEM && memories.insert(memory).second) found.memories.push_back(memory);
    }
    for (int i = op->count - 1; i >= 0; --i) work.push_back(op->operands[i]);
  }
  return found;
}

void print_systemc_xref(sc_writer& c, symbol_entry* s) {
  if (opts().opt_xref) print_xref_comment(c.w, "//", s);
}

void print_systemc_xref_node(sc_writer& c, tree_node* n) {
  if (opts().opt_xref) print_xref_comment(c.w, "//", n);
}
