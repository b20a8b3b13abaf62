// Verilog expression printer: a direct, fully parenthesised rendering of an
// elaborated tree with a few folds against the shared constants.
#include "writers/verilog/expr.h"

#include <string>
#include <vector>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/lower.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "core/module_view.h"
#include "writers/common/emit.h"

namespace {

// Operand i, or null when the node has fewer operands.
tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

char verilog_digit(char c) {
  if (c == 'U') return 'X';
  if (c == 'u') return 'x';
  return c;
}

void internal_fault() { report_error("VF026:Internal Error"); }

void print_node(writer_context& w, tree_node* e);
bool known_operator(tree_node* e);

// Prints a tree in place of an operator's own text.
bool shown(writer_context& w, tree_node* t) {
  print_node(w, t);
  return true;
}

// A binary operator printed as "(" x text y ")": these are printed left
// spine first without recursion, so that the long OR chains of
// guards print whatever their length.
const char* plain_binary_text(tree_node* e) {
  if (e->kind != NODE_OP) return nullptr;
  const op_node* op = as_op(e);
  if (op->count < 2 || !op->operands[0] || !op->operands[1]) return nullptr;
  switch (op->opcode) {
    case OP_MUL: return "*";
    case OP_ADD: return "+";
    case OP_SUB: return "-";
    case EQ: return "==";
    case NE: return " != ";
    case LE: return " <= ";
    case LT: return " < ";
    case GE: return " >= ";
    case GT: return " > ";
    case RSHIFT: return ">>";
    case LSHIFT: return "<<";
    case OROP:
      return "|";
    case ANDOP:
      return "&";
    case XOROP:
      return "^";
    default:
      return nullptr;
  }
}

void report_at_node(const tree_node* node, const char* message) { report_error_at(message, node->line); }

// SEXT (n, x): the sign bit replicated in front of x. Returns false when the
// text was cut short by an error.
bool print_sign_extension(writer_context& w, tree_node* e) {
  tree_node* n = arg(e, 0);
  tree_node* x = arg(e, 1);
  bool shape_ok = x && (is_symbol(x) || x->kind == NODE_BITS || is_opcode(x, OP_SELECT));
  if (!shape_ok || !n || !is_const(n)) {
    report_at_node(e, "VB003:# is not supported for operators");
    return false;
  }
  long long width = 0;
  tree_node* sign = nullptr;     // a tree for the sign bit
  std::string sign_text;         // or its text (a bit of a constant)
  if (is_opcode(x, OP_SELECT)) {
    tree_node* a = arg(x, 0);
    tree_node* m = arg(x, 1);
    tree_node* l = arg(x, 2);
    sign = make_node(OP_SELECT, {a, m, nullptr});
    width = l ? static_cast<long long>(eval_int(m)) - eval_int(l) + 1 : 1;
  } else if (x->kind == NODE_BITS) {
    const bits_node* b = as_bits(x);
    width = b->count;
    // The most significant digit itself, so that an x or z sign stays one.
    char msb = b->count > 0 ? verilog_digit(b->text[0]) : '0';
    sign_text = std::string("1'b") + msb;
  } else {
    symbol_entry* s = as_symbol_entry(x);
    width = s->width;
    if (width == 1)
      sign = x;
    else
      sign = make_node(OP_SELECT, {x, make_int_node(static_cast<int32_t>(local_symbol_lsb(x) + width - 1)), nullptr});
  }
  long long count = eval_int(n);
  emit_text(w, "{");
  if (count > width) {
    emit(w, "{%lld{", count - width);
    if (sign)
      print_node(w, sign);
    else
      emit_text(w, sign_text);
    emit_text(w, "}},");
  }
  print_node(w, x);
  emit_text(w, "}");
  return true;
}

// CONCAT: one operand (a list chain) or two (a right-nested pair chain).
// Returns false when the text was cut short by an error.
bool print_concatenation(writer_context& w, tree_node* e) {
  const op_node* op = as_op(e);
  if (op->count == 1) {
    // Unsized integers are not allowed in a Verilog concatenation.
    for (tree_node* cell = op->operands[0]; cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
      tree_node* element = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
      if (element && is_const(element)) {
        report_at_node(e, "VB001:Concatinate operator(||) cannot handle Integer value");
        return false;
      }
    }
    emit_text(w, "{");
    bool first = true;
    for (tree_node* cell = op->operands[0]; cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
      tree_node* element = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
      if (!element) continue;
      if (!first) emit_text(w, ",");
      first = false;
      print_node(w, element);
    }
    emit_text(w, "}");
    return true;
  }
  if (op->count == 2) {
    tree_node* x = op->operands[0];
    tree_node* y = op->operands[1];
    if ((x && is_const(x)) || (y && is_const(y))) {
      report_at_node(e, "VB001:Concatinate operator(||) cannot handle Integer value");
      return false;
    }
    emit_text(w, "{");
    print_node(w, x);
    emit_text(w, ",");
    while (is_opcode(y, CONCAT) && as_op(y)->count == 2) {
      print_node(w, arg(y, 0));
      emit_text(w, ",");
      y = arg(y, 1);
    }
    print_node(w, y);
    emit_text(w, "}");
    return true;
  }
  internal_fault();
  return true;
}

// The text between the parentheses of an operator node whose form is not a
// plain binary one. Returns false when the text was cut short by an error.
bool print_operator(writer_context& w, tree_node* e) {
  const op_node* op = as_op(e);
  tree_node* x = arg(e, 0);
  tree_node* y = arg(e, 1);
  tree_node* z = arg(e, 2);
  switch (op->opcode) {
    case NOTOP:
      if (!x) break;
      // ! stays one bit where Verilog widens the operand of ~ first.
      emit_text(w, is_logical_not(e) ? "!" : "~");
      print_node(w, x);
      return true;
    case WOR:
    case WAND:
    case WXOR:
      if (!x) break;
      emit_text(w, op->opcode == WOR ? "|" : op->opcode == WAND ? "&" : "^");
      print_node(w, x);
      return true;
    case OP_SELECT:
      if (!x || !y) break;
      if (!is_symbol(x)) {
        report_at_node(e, "VB004:subrange <n:m> is only supported for identifires");
        return false;
      }
      print_node(w, x);
      emit_text(w, "[");
      print_node(w, y);
      if (z) {
        emit_text(w, ":");
        print_node(w, z);
      }
      emit_text(w, "]");
      return true;
    case REFMEM:
      if (!x || !y) break;
      print_node(w, x);
      emit_text(w, "[");
      print_node(w, y);
      emit_text(w, "]");
      return true;
    case CONCAT:
      return print_concatenation(w, e);
    case SEXT:
      return print_sign_extension(w, e);
    case PP:
    case MM:
      if (!x) break;
      print_node(w, x);
      return true;
    case REFTASK:
      return shown(w, task_register_of(e));
    case VTIME:
      emit_text(w, "_time");
      return true;
    case RANDOM:
      emit_text(w, "$random");
      return true;
    default:
      break;
  }
  internal_fault();  // not reached: known_operator() let only these through
  return true;
}

// Whether the printer has a text for this operator node with the operands
// it carries. Anything else would print as "()", which no Verilog tool reads.
bool known_operator(tree_node* e) {
  const op_node* op = as_op(e);
  tree_node* x = arg(e, 0);
  tree_node* y = arg(e, 1);
  switch (op->opcode) {
    case OP_SELECT:
    case REFMEM:
      return x && y;
    case NOTOP:
    case WOR:
    case WAND:
    case WXOR:
    case PP:
    case MM:
      return x != nullptr;
    case CONCAT:
      return op->count == 1 || (op->count == 2 && x && y);
    case REFTASK:
      return task_register_of(e) != nullptr;
    case SEXT:
    case VTIME:
    case RANDOM:
      return true;
    default:
      return false;
  }
}

void print_leaf(writer_context& w, tree_node* e) {
  if (is_const(e)) {
    emit(w, "%d", eval_int(e));
    return;
  }
  switch (e->kind) {
    case NODE_REAL:
      emit(w, "%f", as_real(e)->value);
      return;
    case NODE_BITS:
      emit_text(w, verilog_bits_text(e));
      return;
    case NODE_LOCAL_SYMBOL:
    case NODE_TOPLEVEL_SYMBOL: {
      const symbol_entry* s = as_symbol_entry(e);
      // Parameters are declared without the -p prefix, so they are named
      // without it too (one without a value reaches here by name).
      bool parameter = s->sym_class == SYM_PARAM_INT || s->sym_class == SYM_PARAM_STR;
      emit_text(w, parameter ? std::string(s->name) : verilog_name(s->name));
      return;
    }
    default:
      push_linestack(e);
      internal_fault();
      pop_linestack();
      return;
  }
}

void print_node(writer_context& w, tree_node* e) {
  if (!e) return;
  struct pending {
    const char* text;
    tree_node* right;
  };
  std::vector<pending> spine;
  while (const char* text = plain_binary_text(e)) {
    emit_text(w, "(");
    spine.push_back({text, arg(e, 1)});
    e = arg(e, 0);
  }
  if (e->kind == NODE_OP && !is_const(e)) {
    push_linestack(e);
    if (known_operator(e)) {
      emit_text(w, "(");
      if (print_operator(w, e)) emit_text(w, ")");
    } else {
      internal_fault();
    }
    pop_linestack();
  } else {
    print_leaf(w, e);
  }
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    emit_text(w, it->text);
    print_node(w, it->right);
    emit_text(w, ")");
  }
}

}  // namespace

std::string verilog_name(const char* name) {
  if (!name) return std::string();
  if (opts().clock_name == name || opts().reset_name == name) return name;
  if (name[0] == '_') return name;
  return opts().name_prefix + name;
}

std::string verilog_bits_text(const tree_node* bits) {
  const bits_node* b = as_bits(bits);
  std::string text = std::to_string(b->count) + "'b";
  for (int32_t i = 0; i < b->count; ++i) text += verilog_digit(b->text[i]);
  return text;
}

std::string verilog_und_fill(int width) {
  char c = verilog_digit(opts().opt_und);
  if (width < 1) width = 1;
  // Verilog widens 0, x and z digits to the whole width by itself; a 1 must be
  // written for every bit.
  if (c == '1') return std::to_string(width) + "'b" + std::string(static_cast<size_t>(width), '1');
  return std::to_string(width) + "'b" + c;
}

void print_verilog_expr(writer_context& w, tree_node* expr, tree_node* guard) {
  if (!expr) return;
  check_node(expr);
  check_node(guard);
  print_node(w, expr);
}
