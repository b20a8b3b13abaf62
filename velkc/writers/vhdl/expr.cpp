// VHDL expression printer: a direct, fully parenthesised rendering of an
// elaborated tree as the database holds it (the elaboration folds the
// one-bit constants), in the types of the dialect: std_logic_vector with
// the Synopsys arithmetic packages by default, unsigned with numeric_std
// under -ieee, comparisons as booleans under -vasy.
#include "writers/vhdl/expr.h"

#include <cstdlib>
#include <string>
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
#include "writers/common/emit.h"
#include "writers/common/header.h"
#include "writers/vhdl/names.h"

namespace {

tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

bool int_const(tree_node* e) { return e && is_const(e); }

bool vasy() { return opts().opt_vasy != 0; }
bool ieee() { return opts().opt_ieee != 0; }

// The errors of this printer end the run, at the operator's line.
[[noreturn]] void refuse(const tree_node* at, const char* message) {
  fatal_flag = 1;
  report_error_at(message, at ? at->line : cur_line);
  std::exit(1);  // not reached: a fatal report ends the run
}

// A tree no VHDL text exists for: a string or real expression, or an
// operator the writer does not know.
[[noreturn]] void internal_fault() {
  fatal_flag = 1;
  report_error("HF035:Internal Error");
  std::exit(1);  // not reached
}

void print_node(writer_context& w, tree_node* e);

// A binary operator printed as open, x, middle, y, close without a fold:
// these are printed left spine first without recursion, so that the long OR
// chains of guards print whatever their length.
struct infix_form {
  const char* open;
  const char* middle;
  const char* close;
};

bool plain_binary(tree_node* e, infix_form& form) {
  if (e->kind != NODE_OP) return false;
  const op_node* op = as_op(e);
  if (op->count < 2 || !op->operands[0] || !op->operands[1]) return false;
  tree_node* x = op->operands[0];
  tree_node* y = op->operands[1];
  if (int_const(y)) return false;  // sized to x: printed by print_operator
  const char* comparison_open = vasy() ? "(" : "(to_std_logic(";
  const char* comparison_close = vasy() ? ")" : "))";
  switch (op->opcode) {
    case OROP: form = {"(", " or ", ")"}; return true;
    case ANDOP: form = {"(", " and ", ")"}; return true;
    case XOROP: form = {"(", " xor ", ")"}; return true;
    case OP_MUL: form = {"(", " * ", ")"}; return true;
    case OP_ADD: form = {"(", " + ", ")"}; return true;
    case OP_SUB: form = {"(", " - ", ")"}; return true;
    case CONCAT:
      if (op->count != 2 || int_const(x)) return false;
      form = {"(", " & ", ")"};
      return true;
    case EQ: form = {comparison_open, " = ", comparison_close}; return true;
    case NE: form = {comparison_open, " /= ", comparison_close}; return true;
    case LE: form = {comparison_open, " <= ", comparison_close}; return true;
    case LT: form = {comparison_open, " < ", comparison_close}; return true;
    case GE: form = {comparison_open, " >= ", comparison_close}; return true;
    case GT: form = {comparison_open, " > ", comparison_close}; return true;
    default:
      return false;
  }
}

// y, or an integer constant y as a bit string of x's width.
void print_sized_operand(writer_context& w, tree_node* x, tree_node* y) {
  int xw = expr_width(x);
  if (int_const(y) && xw >= 1)
    print_node(w, resize_constant(y, xw));
  else
    print_node(w, y);
}

void print_infix(writer_context& w, tree_node* x, const char* text, tree_node* y) {
  print_node(w, x);
  emit_text(w, text);
  print_sized_operand(w, x, y);
}

// An integer for an index or address. numeric_std converts no std_logic
// and no integer: a one-bit value goes through a one-element unsigned, an
// integer constant stands as it is.
void print_index(writer_context& w, tree_node* e, bool always, bool blank) {
  if (int_const(e) && (!always || ieee())) {
    print_node(w, e);
    return;
  }
  emit_text(w, ieee() ? "to_integer(" : "conv_integer(");
  if (blank) emit_text(w, " ");
  if (ieee() && expr_width(e) == 1) {
    emit_text(w, "unsigned'(0 => ");
    print_node(w, e);
    emit_text(w, ")");
  } else {
    print_node(w, e);
  }
  emit_text(w, ")");
}

// The elements of a CONCAT of one operand (a list chain).
std::vector<tree_node*> concat_parts(tree_node* chain) {
  std::vector<tree_node*> parts;
  for (tree_node* cell = chain; cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
    tree_node* element = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
    if (element) parts.push_back(element);
  }
  return parts;
}

const char* concat_refusal = "HC001:Concatinate operator(||) cannot handle Integer value";

void print_concatenation(writer_context& w, tree_node* e) {
  const op_node* op = as_op(e);
  if (op->count == 1) {
    std::vector<tree_node*> parts = concat_parts(op->operands[0]);
    for (tree_node* p : parts)
      if (int_const(p)) refuse(e, concat_refusal);
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i) emit_text(w, " & ");
      print_node(w, parts[i]);
    }
    return;
  }
  if (op->count != 2) internal_fault();
  tree_node* x = op->operands[0];
  tree_node* y = op->operands[1];
  if (int_const(x) || int_const(y)) refuse(e, concat_refusal);
  print_node(w, x);
  emit_text(w, " & ");
  print_node(w, y);
}

void print_select(writer_context& w, tree_node* e) {
  tree_node* x = arg(e, 0);
  tree_node* y = arg(e, 1);
  tree_node* z = arg(e, 2);
  if (!is_symbol(x)) refuse(e, "HC004:subrange <n:m> is only supported for identifires");
  print_node(w, x);
  // A one-bit symbol is a std_logic, which has no bits to select.
  if (as_symbol_entry(x)->width == 1 || !y) return;
  emit_text(w, "(");
  print_index(w, y, false, false);
  bool single = !z || (int_const(y) && int_const(z) && eval_int(y) == eval_int(z));
  if (!single) {
    emit_text(w, " downto ");
    print_index(w, z, false, false);
  }
  emit_text(w, ")");
}

void print_shift(writer_context& w, tree_node* e) {
  tree_node* x = arg(e, 0);
  tree_node* y = arg(e, 1);
  bool right = as_op(e)->opcode == RSHIFT;
  if (vasy() && !int_const(y)) refuse(e, "HC002:not supported operator \\");
  if (ieee())
    emit_text(w, right ? "SHIFT_RIGHT (" : "SHIFT_LEFT (");
  else
    emit_text(w, right ? "SHR (" : "SHL (");
  print_node(w, x);
  emit_text(w, ",");
  if (int_const(y)) {
    // An operand without a width of its own counts as one bit long.
    int xw = expr_width(x);
    if (ieee())
      print_node(w, y);
    else
      print_node(w, resize_constant(y, int_bit_length(xw < 1 ? 1 : xw) + 1));
  } else if (ieee()) {
    print_index(w, y, true, false);
  } else if (expr_width(y) == 1) {
    // SHL and SHR count in a vector: a one-bit amount gets a zero in front.
    emit_text(w, "('0' & ");
    print_node(w, y);
    emit_text(w, ")");
  } else {
    print_node(w, y);
  }
  emit_text(w, ")");
}

// The reductions read the net that the elaboration put into operand 1.
void print_reduction(writer_context& w, tree_node* e) {
  tree_node* t = arg(e, 1);
  if (!t && is_symbol(arg(e, 0))) t = arg(e, 0);
  if (!is_symbol(t)) internal_fault();
  const symbol_entry* s = as_symbol_entry(t);
  std::string name = vhdl_name(s);
  if (expr_width(t) < 2) {
    emit_text(w, name);
    return;
  }
  int opcode = as_op(e)->opcode;
  const char* joint = opcode == WOR ? " or " : opcode == WAND ? " and " : " xor ";
  for (int i = 0; i < s->width; ++i) {
    if (i) emit_text(w, joint);
    emit(w, "%s(%lld)", name.c_str(), static_cast<long long>(s->lsb) + i);
  }
}

// SEXT (count, value): the sign bit repeated in front of the value.
void print_sign_extension(writer_context& w, tree_node* e) {
  tree_node* n = arg(e, 0);
  tree_node* y = arg(e, 1);
  const char* refusal = "HC003:# is not supported for operators/integer";
  if (!int_const(n) || !y || int_const(y)) refuse(e, refusal);
  tree_node* sign = nullptr;
  long long width = 0;
  if (is_opcode(y, OP_SELECT)) {
    tree_node* msb = arg(y, 1);
    tree_node* lsb = arg(y, 2);
    sign = make_node(OP_SELECT, {arg(y, 0), msb, nullptr});
    width = lsb ? static_cast<long long>(eval_int(msb)) - eval_int(lsb) + 1 : 1;
  } else if (y->kind == NODE_BITS) {
    const bits_node* b = as_bits(y);
    sign = b->count > 0 && b->text[0] == '0' ? const_zero : const_one;
    width = b->count;
  } else if (is_symbol(y)) {
    const symbol_entry* s = as_symbol_entry(y);
    width = s->width;
    sign = width == 1 ? y : make_node(OP_SELECT, {y, make_int_node(local_symbol_lsb(y) + s->width - 1), nullptr});
  } else {
    // The elaboration puts any other value into a net of its own.
    internal_fault();
  }
  for (long long i = width; i < eval_int(n); ++i) {
    print_node(w, sign);
    emit_text(w, "&");
  }
  print_node(w, y);
}

// The text between the parentheses of an operator node.
void print_operator(writer_context& w, tree_node* e) {
  const op_node* op = as_op(e);
  tree_node* x = arg(e, 0);
  tree_node* y = arg(e, 1);
  switch (op->opcode) {
    case OROP:
    case ANDOP:
    case XOROP:
      if (!x || !y) break;
      return print_infix(w, x, op->opcode == OROP ? " or " : op->opcode == ANDOP ? " and " : " xor ", y);
    case NOTOP:
      if (!x) break;
      emit_text(w, " not ");
      return print_node(w, x);
    case OP_MUL:
    case OP_ADD:
    case OP_SUB:
      if (!x) break;
      if (!y) return print_node(w, x);  // a unary plus
      return print_infix(w, x, op->opcode == OP_MUL ? " * " : op->opcode == OP_ADD ? " + " : " - ", y);
    case EQ:
    case NE:
    case LE:
    case LT:
    case GE:
    case GT: {
      if (!x || !y) break;
      const char* text = op->opcode == EQ   ? " = "
                         : op->opcode == NE ? " /= "
                         : op->opcode == LE ? " <= "
                         : op->opcode == LT ? " < "
                         : op->opcode == GE ? " >= "
                                            : " > ";
      if (!vasy()) emit_text(w, "to_std_logic(");
      print_infix(w, x, text, y);
      if (!vasy()) emit_text(w, ")");
      return;
    }
    case CONCAT:
      return print_concatenation(w, e);
    case OP_SELECT:
      if (!x) break;
      return print_select(w, e);
    case PP:
    case MM:
      if (!x) break;
      return print_node(w, x);
    case REFMEM:
      if (!x || !y) break;
      print_node(w, x);
      emit_text(w, "(");
      print_index(w, y, true, false);
      emit_text(w, ")");
      return;
    case REFTASK:
      if (symbol_entry* net = task_register_of(e)) return print_node(w, net);
      break;
    case RSHIFT:
    case LSHIFT:
      if (!x || !y) break;
      return print_shift(w, e);
    case WOR:
    case WAND:
    case WXOR:
      return print_reduction(w, e);
    case SEXT:
      return print_sign_extension(w, e);
    default:
      break;
  }
  internal_fault();
}

void print_operator_node(writer_context& w, tree_node* e) {
  push_linestack(e);
  print_vhdl_xref(w, e);
  emit_text(w, "(");
  print_operator(w, e);
  emit_text(w, ")");
  pop_linestack();
}

void print_leaf(writer_context& w, tree_node* e) {
  if (is_const(e)) {
    emit(w, "%d", eval_int(e));
    return;
  }
  switch (e->kind) {
    case NODE_BITS: {
      const bits_node* b = as_bits(e);
      const char* quote = b->count == 1 ? "'" : "\"";
      emit_text(w, quote);
      emit_text(w, std::string_view(b->text, static_cast<size_t>(b->count)));
      emit_text(w, quote);
      return;
    }
    case NODE_LOCAL_SYMBOL:
    case NODE_TOPLEVEL_SYMBOL: {
      const symbol_entry* s = as_symbol_entry(e);
      // Parameters are generics, named as declared.
      bool parameter = s->sym_class == SYM_PARAM_INT || s->sym_class == SYM_PARAM_STR;
      emit_text(w, parameter ? vhdl_declared_name(s->name) : vhdl_name(s));
      return;
    }
    case NODE_REAL:
      return;
    default:
      internal_fault();
  }
}

bool is_logical(const tree_node* e) { return is_opcode(e, OROP) || is_opcode(e, ANDOP) || is_opcode(e, XOROP); }

// The width of a spine node from the widths of its operands, by the rules
// of expr_width for the operators a spine holds.
int combined_width(const tree_node* e, int x_width, int y_width) {
  if (comparison_op(e)) return 1;
  if (is_opcode(e, OP_MUL) || is_opcode(e, CONCAT)) return x_width + y_width;
  return x_width > y_width ? x_width : y_width;
}

void print_node(writer_context& w, tree_node* e) {
  if (!e) return;
  // A left spine of plain binary operators, top first.
  struct spine_node {
    tree_node* node;
    infix_form form;
    int left_fill = 0;   // zero bits in front of the left operand
    int right_fill = 0;  // and of the right one
  };
  std::vector<spine_node> spine;
  infix_form form{};
  bool logical = false;
  while (plain_binary(e, form)) {
    spine.push_back({e, form});
    logical = logical || is_logical(e);
    e = arg(e, 0);
  }
  // VHDL's logical operators take operands of one length: the shorter one
  // is widened with zeros, as the other languages widen it.
  if (logical) {
    int below = expr_width(e);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
      int right = expr_width(arg(it->node, 1));
      if (is_logical(it->node) && below >= 1 && right >= 1) {
        it->left_fill = right > below ? right - below : 0;
        it->right_fill = below > right ? below - right : 0;
      }
      below = combined_width(it->node, below, right);
    }
  }
  for (const spine_node& s : spine) {
    print_vhdl_xref(w, s.node);
    emit_text(w, s.form.open);
    if (s.left_fill) {
      emit_text(w, "(");
      print_vhdl_fill(w, '0', s.left_fill);
      emit_text(w, " & ");
    }
  }
  if (e->kind == NODE_OP)
    print_operator_node(w, e);
  else
    print_leaf(w, e);
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    if (it->left_fill) emit_text(w, ")");
    emit_text(w, it->form.middle);
    if (it->right_fill) {
      emit_text(w, "(");
      print_vhdl_fill(w, '0', it->right_fill);
      emit_text(w, " & ");
    }
    print_node(w, arg(it->node, 1));
    if (it->right_fill) emit_text(w, ")");
    emit_text(w, it->form.close);
  }
}

}  // namespace

void print_vhdl_expr(writer_context& w, tree_node* expr, tree_node* guard) {
  if (!expr) return;
  check_node(expr);
  check_node(guard);
  print_node(w, expr);
}

void print_vhdl_index(writer_context& w, tree_node* e, bool always_convert, bool blank) {
  print_index(w, e, always_convert, blank);
}

void print_vhdl_binary(writer_context& w, int64_t value, int width) {
  std::string digits;
  digits.reserve(static_cast<size_t>(width > 0 ? width : 0));
  for (int i = width - 1; i >= 0; --i) digits += i < 63 && ((value >> i) & 1) ? '1' : '0';
  emit_text(w, digits);
}

int int_bit_length(int64_t n) {
  int bits = 0;
  for (; n > 0; n >>= 1) ++bits;
  return bits;
}

const char* vhdl_vector_type() { return ieee() ? "unsigned" : "std_logic_vector"; }

void print_vhdl_fill(writer_context& w, char digit, int width) {
  if (width < 2) {
    emit(w, "'%c'", digit);
    return;
  }
  emit_text(w, "\"");
  emit_text(w, std::string(static_cast<size_t>(width), digit));
  emit_text(w, "\"");
}

namespace {

bool holds_comparison(tree_node* e) {
  bool found = false;
  walk_operators(e, [&found](tree_node* n) {
    found = found || comparison_op(n) != 0;
    return !found;
  });
  return found;
}

// A condition under -vasy that holds a comparison, which is a boolean there:
// the logic operators over it are the boolean ones, and every other operand
// is tested against '1'.
void print_boolean(writer_context& w, tree_node* e) {
  if (comparison_op(e) || !holds_comparison(e)) {
    if (comparison_op(e)) {
      print_node(w, e);
      return;
    }
    emit_text(w, "(");
    print_node(w, e);
    emit_text(w, " = '1')");
    return;
  }
  print_vhdl_xref(w, e);
  tree_node* x = arg(e, 0);
  tree_node* y = arg(e, 1);
  switch (as_op(e)->opcode) {
    case NOTOP:
      emit_text(w, "( not ");
      print_boolean(w, x);
      emit_text(w, ")");
      return;
    case OROP:
    case ANDOP:
    case XOROP:
      if (!x || !y) break;
      emit_text(w, "(");
      print_boolean(w, x);
      emit_text(w, is_opcode(e, OROP) ? " or " : is_opcode(e, ANDOP) ? " and " : " xor ");
      print_boolean(w, y);
      emit_text(w, ")");
      return;
    default:
      break;
  }
  // A comparison inside any other operator has no value under -vasy.
  internal_fault();
}

}  // namespace

void print_vhdl_condition(writer_context& w, tree_node* guard, const char* is_one) {
  check_node(guard);
  // Under -vasy a comparison is a boolean, which is the test itself.
  if (vasy() && holds_comparison(guard)) {
    emit_text(w, "(");
    print_boolean(w, guard);
    emit_text(w, ")");
    return;
  }
  emit_text(w, "(");
  print_vhdl_expr(w, guard, const_one);
  emit_text(w, ")");
  emit_text(w, is_one);
}

void print_vhdl_resized(writer_context& w, tree_node* value, int width) {
  int vw = expr_width(value);
  if (vw == width || width < 1) {
    print_vhdl_expr(w, value, const_one);
    return;
  }
  if (int_const(value) || (value && value->kind == NODE_BITS)) {
    print_vhdl_expr(w, resize_constant(value, width), const_one);
    return;
  }
  if (vw < width) {
    emit_text(w, "(");
    print_vhdl_fill(w, '0', width - vw);
    emit_text(w, " & ");
    print_vhdl_expr(w, value, const_one);
    emit_text(w, ")");
    return;
  }
  if (is_symbol(value)) {
    const symbol_entry* s = as_symbol_entry(value);
    emit_text(w, vhdl_name(s));
    if (width == 1)
      emit(w, "(%d)", s->lsb);
    else
      emit(w, "(%lld downto %d)", static_cast<long long>(s->lsb) + width - 1, s->lsb);
    return;
  }
  // numeric_std's resize keeps the low bits of an unsigned value; the
  // qualification fixes the type of a value such as a concatenation.
  if (ieee()) {
    emit_text(w, "resize(unsigned'(");
    print_vhdl_expr(w, value, const_one);
  } else {
    if (width > 1) emit_text(w, "std_logic_vector(");
    emit_text(w, "ieee.numeric_std.resize(ieee.numeric_std.unsigned(std_logic_vector'(");
    print_vhdl_expr(w, value, const_one);
    emit_text(w, ")");
  }
  if (width == 1) {
    emit_text(w, "), 1)(0)");  // the one bit of a one-bit vector
  } else {
    emit(w, "), %d)", width);
    if (!ieee()) emit_text(w, ")");
  }
}

void print_vhdl_xref(writer_context& w, const tree_node* item) {
  if (opts().opt_xref) print_xref_comment(w, "--", item);
}
