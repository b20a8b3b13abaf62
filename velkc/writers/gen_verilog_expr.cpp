// Verilog expression printer: a direct, fully parenthesised rendering of an
// elaborated tree with a few folds against the shared constants.
#include "gen_verilog_expr.h"

#include <vector>

#include "../core/consteval.h"
#include "../core/diagnostics.h"
#include "../core/settings.h"
#include "../core/symbols.h"
#include "../core/tokens.h"
#include "../core/tree.h"
#include "writer_common.h"

namespace {

// Operand i, or null when the node has fewer operands.
tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

bool equals(tree_node* a, tree_node* b) { return same_expr(a, b) != 0; }

char verilog_digit(char c) {
  if (c == 'U') return 'X';
  if (c == 'u') return 'x';
  return c;
}

void internal_fault() { report_error("VF026:Internal Error"); }

void print_node(tree_node* e);
symbol_entry* task_net(tree_node* e);
bool known_operator(tree_node* e);

// Prints a tree in place of an operator's own text (the folds).
bool shown(tree_node* t) {
  print_node(t);
  return true;
}

bool infix(tree_node* x, const char* text, tree_node* y) {
  print_node(x);
  emit_text(text);
  print_node(y);
  return true;
}

// A binary operator printed as "(" x text y ")" without any fold: these are
// printed left spine first without recursion, so that the long OR chains of
// guards print whatever their length.
const char* plain_binary_text(tree_node* e) {
  if (e->kind != NODE_OP) return nullptr;
  const op_node* op = as_op(e);
  if (op->count < 2 || !op->operands[0] || !op->operands[1]) return nullptr;
  tree_node* x = op->operands[0];
  tree_node* y = op->operands[1];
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
      if (equals(x, const_zero) || equals(x, const_one) || equals(y, const_zero) || equals(y, const_one))
        return nullptr;
      return "|";
    case ANDOP:
      if (equals(x, const_one) || equals(x, const_zero) || equals(y, const_one) || equals(y, const_zero))
        return nullptr;
      return "&";
    case XOROP:
      if (equals(x, const_zero) || equals(x, const_one) || equals(y, const_zero) || equals(y, const_one))
        return nullptr;
      return "^";
    default:
      return nullptr;
  }
}

void report_at_node(const tree_node* node, const char* message) {
  name_buffer = message;
  report_error_at(name_buffer, node->line);
}

// SEXT (n, x): the sign bit replicated in front of x. Returns false when the
// text was cut short by an error.
bool print_sign_extension(tree_node* e) {
  tree_node* n = arg(e, 0);
  tree_node* x = arg(e, 1);
  bool shape_ok = x && (is_symbol(x) || x->kind == NODE_BITS || is_opcode(x, OP_SELECT));
  if (!shape_ok || !n || !is_const(n)) {
    report_at_node(e, "VB003:# is not supported for operators");
    return false;
  }
  long long w = 0;
  tree_node* sign = nullptr;     // a tree for the sign bit
  std::string sign_text;         // or its text (a bit of a constant)
  if (is_opcode(x, OP_SELECT)) {
    tree_node* a = arg(x, 0);
    tree_node* m = arg(x, 1);
    tree_node* l = arg(x, 2);
    sign = make_node(OP_SELECT, {a, m, nullptr});
    w = l ? static_cast<long long>(eval_int(m)) - eval_int(l) + 1 : 1;
  } else if (x->kind == NODE_BITS) {
    const bits_node* b = as_bits(x);
    w = b->count;
    // The most significant digit itself, so that an x or z sign stays one.
    char msb = b->count > 0 ? verilog_digit(b->text[0]) : '0';
    sign_text = std::string("1'b") + msb;
  } else {
    symbol_entry* s = as_symbol_entry(x);
    w = s->width;
    if (w == 1)
      sign = x;
    else
      sign = make_node(OP_SELECT, {x, make_int_node(static_cast<int32_t>(local_symbol_lsb(x) + w - 1)), nullptr});
  }
  long long count = eval_int(n);
  emit_text("{");
  if (count > w) {
    emit("{%lld{", count - w);
    if (sign)
      print_node(sign);
    else
      emit_text(sign_text);
    emit_text("}},");
  }
  print_node(x);
  emit_text("}");
  return true;
}

// CONCAT: one operand (a list chain) or two (a right-nested pair chain).
// Returns false when the text was cut short by an error.
bool print_concatenation(tree_node* e) {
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
    emit_text("{");
    bool first = true;
    for (tree_node* cell = op->operands[0]; cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
      tree_node* element = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
      if (!element) continue;
      if (!first) emit_text(",");
      first = false;
      print_node(element);
    }
    emit_text("}");
    return true;
  }
  if (op->count == 2) {
    tree_node* x = op->operands[0];
    tree_node* y = op->operands[1];
    if ((x && is_const(x)) || (y && is_const(y))) {
      report_at_node(e, "VB001:Concatinate operator(||) cannot handle Integer value");
      return false;
    }
    emit_text("{");
    print_node(x);
    emit_text(",");
    while (is_opcode(y, CONCAT) && as_op(y)->count == 2) {
      print_node(arg(y, 0));
      emit_text(",");
      y = arg(y, 1);
    }
    print_node(y);
    emit_text("}");
    return true;
  }
  internal_fault();
  return true;
}

bool is_simulation_module() {
  symbol_entry* m = nullptr;
  if (cur_module_node && is_op_kind(cur_module_node) && as_op(cur_module_node)->count > 0)
    m = as_symbol(as_op(cur_module_node)->operands[0]);
  else
    m = cur_module;
  return m && (m->flags & FLAG_SIMULATION);
}

void check_simulation_directive(const char* what) {
  if (is_simulation_module()) return;
  near_text = what;
  report_errorf("AA100:Simulation directive(%s) cannot use here", what);
}

// The text between the parentheses of an operator node whose form is not a
// plain binary one. Returns false when the text was cut short by an error.
bool print_operator(tree_node* e) {
  const op_node* op = as_op(e);
  tree_node* x = arg(e, 0);
  tree_node* y = arg(e, 1);
  tree_node* z = arg(e, 2);
  switch (op->opcode) {
    case OROP:
      if (!x || !y) break;
      if (equals(x, const_zero)) return shown(y);
      if (equals(x, const_one)) return shown(const_one);
      if (equals(y, const_zero)) return shown(x);
      if (equals(y, const_one)) return shown(const_one);
      return infix(x, "|", y);
    case ANDOP:
      if (!x || !y) break;
      if (equals(x, const_one)) return shown(y);
      if (equals(x, const_zero)) return shown(const_zero);
      if (equals(y, const_one)) return shown(x);
      if (equals(y, const_zero)) return shown(const_zero);
      return infix(x, "&", y);
    case XOROP:
      if (!x || !y) break;
      if (equals(x, const_zero)) return shown(y);
      if (equals(x, const_one)) return shown(make_node(NOTOP, {y}));
      if (equals(y, const_zero)) return shown(x);
      if (equals(y, const_one)) return shown(make_node(NOTOP, {x}));
      return infix(x, "^", y);
    case NOTOP:
      if (!x) break;
      if (equals(x, const_one)) return shown(const_zero);
      if (equals(x, const_zero)) return shown(const_one);
      if (is_opcode(x, NOTOP)) return shown(arg(x, 0));
      emit_text("~");
      print_node(x);
      return true;
    case WOR:
    case WAND:
    case WXOR:
      if (!x) break;
      emit_text(op->opcode == WOR ? "|" : op->opcode == WAND ? "&" : "^");
      print_node(x);
      return true;
    case OP_SELECT:
      if (!x || !y) break;
      if (!is_symbol(x)) {
        report_at_node(e, "VB004:subrange <n:m> is only supported for identifires");
        return false;
      }
      print_node(x);
      emit_text("[");
      print_node(y);
      if (z) {
        emit_text(":");
        print_node(z);
      }
      emit_text("]");
      return true;
    case REFMEM:
      if (!x || !y) break;
      print_node(x);
      emit_text("[");
      print_node(y);
      emit_text("]");
      return true;
    case CONCAT:
      return print_concatenation(e);
    case SEXT:
      return print_sign_extension(e);
    case PP:
    case MM:
      if (!x) break;
      print_node(x);
      return true;
    case REFTASK:
      return shown(task_net(e));
    case VTIME:
      check_simulation_directive("_time");
      emit_text("_time");
      return true;
    case RANDOM:
      check_simulation_directive("_random");
      emit_text("$random");
      return true;
    default:
      break;
  }
  internal_fault();  // not reached: known_operator() let only these through
  return true;
}

// The task net that a REFTASK node stands for, or null.
symbol_entry* task_net(tree_node* e) {
  symbol_entry* stage = as_symbol(arg(e, 0));
  symbol_entry* task = as_symbol(arg(e, 1));
  if (!stage || !task) return nullptr;
  name_buffer = format_text("_task_%s_%s", stage->name, task->name);
  return find_symbol(name_buffer.c_str());
}

// Whether the printer has a text for this operator node with the operands
// it carries. Anything else would print as "()", which no Verilog tool reads.
bool known_operator(tree_node* e) {
  const op_node* op = as_op(e);
  tree_node* x = arg(e, 0);
  tree_node* y = arg(e, 1);
  switch (op->opcode) {
    case OROP:
    case ANDOP:
    case XOROP:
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
      return task_net(e) != nullptr;
    case SEXT:
    case VTIME:
    case RANDOM:
      return true;
    default:
      return false;
  }
}

void print_leaf(tree_node* e) {
  if (is_const(e)) {
    emit("%d", eval_int(e));
    return;
  }
  switch (e->kind) {
    case NODE_REAL:
      emit("%f", as_real(e)->value);
      return;
    case NODE_BITS:
      emit_text(verilog_bits_text(e));
      return;
    case NODE_LOCAL_SYMBOL:
    case NODE_TOPLEVEL_SYMBOL: {
      const symbol_entry* s = as_symbol_entry(e);
      // Parameters are declared without the -p prefix, so they are named
      // without it too (one without a value reaches here by name).
      bool parameter = s->sym_class == SYM_PARAM_INT || s->sym_class == SYM_PARAM_STR;
      emit_text(parameter ? std::string(s->name) : verilog_name(s->name));
      return;
    }
    default:
      push_linestack(e);
      internal_fault();
      pop_linestack();
      return;
  }
}

void print_node(tree_node* e) {
  if (!e) return;
  struct pending {
    const char* text;
    tree_node* right;
  };
  std::vector<pending> spine;
  while (const char* text = plain_binary_text(e)) {
    emit_text("(");
    spine.push_back({text, arg(e, 1)});
    e = arg(e, 0);
  }
  if (e->kind == NODE_OP && !is_const(e)) {
    push_linestack(e);
    if (known_operator(e)) {
      emit_text("(");
      if (print_operator(e)) emit_text(")");
    } else {
      internal_fault();
    }
    pop_linestack();
  } else {
    print_leaf(e);
  }
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    emit_text(it->text);
    print_node(it->right);
    emit_text(")");
  }
}

}  // namespace

std::string verilog_name(const char* name) {
  if (!name) return std::string();
  if (clock_name == name || reset_name == name) return name;
  if (name[0] == '_') return name;
  return name_prefix + name;
}

std::string verilog_bits_text(const tree_node* bits) {
  const bits_node* b = as_bits(bits);
  std::string text = std::to_string(b->count) + "'b";
  for (int32_t i = 0; i < b->count; ++i) text += verilog_digit(b->text[i]);
  return text;
}

std::string verilog_und_fill(int width) {
  char c = verilog_digit(opt_und);
  if (width < 1) width = 1;
  // Verilog widens 0, x and z digits to the whole width by itself; a 1 must be
  // written for every bit.
  if (c == '1') return std::to_string(width) + "'b" + std::string(static_cast<size_t>(width), '1');
  return std::to_string(width) + "'b" + c;
}

void print_verilog_expr(tree_node* expr, tree_node* guard) {
  if (!expr) return;
  check_node(expr);
  check_node(guard);
  print_node(expr);
}

int contains_memory_read(tree_node* tree) {
  std::vector<tree_node*> work{tree};
  while (!work.empty()) {
    tree_node* n = work.back();
    work.pop_back();
    if (!n || n->kind != NODE_OP) continue;
    if (as_op(n)->opcode == REFMEM) return 1;
    for (int i = 0; i < as_op(n)->count; ++i) work.push_back(as_op(n)->operands[i]);
  }
  return 0;
}
