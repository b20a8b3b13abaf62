// SystemC expression printer. Every operator is evaluated as its Verilog
// text is: at the width the Verilog sizing gives it (the widest of its
// context-determined expression and the destination), each operand first
// cast to the C++ type of that width, the result cast to it again, so that
// the C++ value keeps exactly the hardware's bits. Operators are printed in
// parentheses; signals are read with ".read()".
#include "writers/systemc/expr.h"

#include <algorithm>
#include <string>
#include <unordered_map>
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
// Constants of up to this many bits print with the "ul" suffix.
constexpr int long_suffix_limit = 32;
// The width of the values rand() gives.
constexpr int random_width = 32;
// The widest sc_uint: past it every value is an sc_biguint, whatever
// -sc_biglen says.
constexpr int widest_sc_uint = 64;
// The bits of an unsigned long long.
constexpr int machine_word = 64;
// An ascending range at least this long is reversed by a helper rather than
// written as a concatenation of its bits (below).
constexpr int shortest_reversed_run = 8;
// SystemC makes a proxy per comma of a concatenation and takes it from a
// pool of this many, reused in turn; the proxies of one concatenation refer
// to one another until its value is taken, so a concatenation that makes
// more while its first are still needed (its own commas and those of the
// concatenations inside its parts) reads overwritten ones and stops the
// model. It is written with shifts and ORs instead (below).
constexpr int concat_proxy_pool = 512;
// The most parts a logic-vector concatenation chains with commas (below).
constexpr size_t lv_concat_group = 16;

void print_value(sc_writer& c, tree_node* e, int width, bool is_signed);
void print_lv(sc_writer& c, tree_node* e, int width);

verilog_size size_of(sc_writer& c, tree_node* e) { return c.sizes.of(e); }

// A property of `e` kept per node in `known`: `compute` makes it from the
// properties of the operands of the nodes `descend` enters, which are known
// by then. Post-order without recursion: operator chains may be thousands
// deep.
template <class T, class Descend, class Compute>
T per_node(std::unordered_map<const tree_node*, T>& known, tree_node* e, Descend descend, Compute compute) {
  std::vector<tree_node*> work{e};
  while (!work.empty()) {
    tree_node* n = work.back();
    if (known.count(n)) {
      work.pop_back();
      continue;
    }
    bool ready = true;
    if (n->kind == NODE_OP && descend(n))
      for (int i = 0; i < as_op(n)->count; ++i) {
        tree_node* o = as_op(n)->operands[i];
        if (o && !known.count(o)) {
          work.push_back(o);
          ready = false;
        }
      }
    if (!ready) continue;
    work.pop_back();
    known[n] = compute(n);
  }
  return known[e];
}

// Under -sc_bool and in the body of a clock or reset net, a one-bit value
// whose C++ value can only be 0 or 1 is a bool.
bool bool_one_bit(const sc_writer& c, int width) { return width == 1 && (c.bool_mode || opts().opt_sc_bool); }

// The cast to the type of `width` bits; a one-bit result that can only be 0
// or 1 (a comparison, a reduction, a logic operation) may be a bool.
void print_cast(sc_writer& c, int width, bool may_be_bool) {
  if (may_be_bool && bool_one_bit(c, width))
    emit_text(c.w, "(bool)");
  else
    emit(c.w, "(%s)", systemc_bits_type(width).c_str());
}

void report_at_node(const tree_node* node, const std::string& message) { report_error_at(message, node->line); }

const char* operator_text(int opcode) {
  switch (opcode) {
    case OP_MUL: return "*";
    case OP_ADD: return "+";
    case OP_SUB: return "-";
    case OROP: return "|";
    case ANDOP: return "&";
    case XOROP: return "^";
    case EQ: return "==";
    case NE: return "!=";
    case LE: return "<=";
    case LT: return "<";
    case GE: return ">=";
    case GT: return ">";
    default: return nullptr;
  }
}

bool comparison(int opcode) {
  switch (opcode) {
    case EQ: case NE: case LE: case LT: case GE: case GT:
      return true;
    default:
      return false;
  }
}

// A binary node the printer prints: both operands present.
bool binary(const tree_node* e) { return as_op(e)->count >= 2 && arg(e, 0) && arg(e, 1); }

bool is_lv_symbol(const tree_node* e) {
  return is_symbol(e) && systemc_value_kind(as_symbol_entry(const_cast<tree_node*>(e))) == sc_value_kind::logic_vector;
}

// A constant's bits at `width`, most significant first: a bit string read
// as the Verilog text reads it where its value is defined (an x, z or u
// digit is 0: where it decides a bit, that bit is x in Verilog), zero
// extended; an integer as its 32 bits, sign-extended in a signed context.
std::string constant_digits(tree_node* e, int width, bool is_signed) {
  std::string digits;
  if (e->kind == NODE_BITS) {
    const bits_node* b = as_bits(e);
    for (int32_t i = 0; i < b->count; ++i) digits += b->text[i] == '1' ? '1' : '0';
  } else {
    uint32_t value = static_cast<uint32_t>(eval_int(e));
    for (int bit = 31; bit >= 0; --bit) digits += (value >> bit) & 1 ? '1' : '0';
  }
  int count = static_cast<int>(digits.size());
  if (count > width) return digits.substr(static_cast<size_t>(count - width));
  char fill = is_signed && e->kind != NODE_BITS && !digits.empty() ? digits[0] : '0';
  return std::string(static_cast<size_t>(width - count), fill) + digits;
}

void print_constant_digits(sc_writer& c, const std::string& digits) {
  int width = static_cast<int>(digits.size());
  size_t high = digits.size() > machine_word ? digits.size() - machine_word : 0;
  if (digits.find('1') < high) {
    emit(c.w, "(sc_biguint<%d>)(sc_bv<%d>)\"0b%s\"", width, width, digits.c_str());
    return;
  }
  unsigned long long value = 0;
  for (size_t i = high; i < digits.size(); ++i) value = (value << 1) + (digits[i] == '1' ? 1 : 0);
  print_cast(c, width, false);
  emit(c.w, width <= long_suffix_limit ? "%lluul" : "%lluull", value);
}

// A symbol's value as the type of `width` bits (at least its own).
void print_symbol_value(sc_writer& c, tree_node* e, int width) {
  symbol_entry* s = as_symbol_entry(e);
  std::string name = systemc_name(s->name);
  std::string type = systemc_bits_type(width);
  if (!is_systemc_signal_class(s->sym_class)) {
    emit(c.w, "(%s)(%s)", type.c_str(), name.c_str());
    return;
  }
  switch (systemc_value_kind(s)) {
    case sc_value_kind::logic_vector:
      emit(c.w, "_velk_num<%s >(%s.read())", type.c_str(), name.c_str());
      return;
    case sc_value_kind::boolean:
      if (bool_one_bit(c, width))
        emit(c.w, "%s.read()", name.c_str());
      else
        emit(c.w, "(%s)(%s.read())", type.c_str(), name.c_str());
      return;
    case sc_value_kind::bits:
      if (s->width == width)
        emit(c.w, "%s.read()", name.c_str());
      else
        emit(c.w, "(%s)(%s.read())", type.c_str(), name.c_str());
      return;
  }
}

void print_leaf(sc_writer& c, tree_node* e, int width, bool is_signed) {
  if (is_const(e) || e->kind == NODE_BITS) {
    print_constant_digits(c, constant_digits(e, width, is_signed));
    return;
  }
  switch (e->kind) {
    case NODE_REAL:
      emit(c.w, "%e", as_real(e)->value);
      return;
    case NODE_LOCAL_SYMBOL:
    case NODE_TOPLEVEL_SYMBOL:
      return print_symbol_value(c, e, width);
    case NODE_STRING:
      emit_text(c.w, systemc_string_text(as_string(e)->text));
      return;
    default:
      fatal_flag = 1;
      report_error("CF038:Internal Error");
  }
}

// A value of its own `length` bits widened to `width` bits.
template <class Print>
void widened(sc_writer& c, int length, int width, Print print) {
  if (length == width) return print();
  emit(c.w, "(%s)(", systemc_bits_type(width).c_str());
  print();
  emit_text(c.w, ")");
}

// Comparison: both operands at the wider of their lengths, signed when both
// are signed.
void print_comparison(sc_writer& c, tree_node* e, int width) {
  verilog_size x = size_of(c, arg(e, 0));
  verilog_size y = size_of(c, arg(e, 1));
  int operands = std::max(x.width, y.width);
  bool is_signed = x.is_signed && y.is_signed;
  widened(c, 1, width, [&] {
    print_cast(c, 1, true);
    emit_text(c.w, "(");
    for (int i = 0; i < 2; ++i) {
      if (i) emit_text(c.w, operator_text(as_op(e)->opcode));
      if (is_signed) emit(c.w, "(sc_%sint<%d>)(", systemc_big(operands) ? "big" : "", operands);
      print_value(c, arg(e, i), operands, is_signed);
      if (is_signed) emit_text(c.w, ")");
    }
    emit_text(c.w, ")");
  });
}

// A shift: the operand at the context's width, the amount at its own; an
// amount at or past the width gives 0.
void print_shift(sc_writer& c, tree_node* e, int width, bool is_signed) {
  std::string type = systemc_bits_type(width);
  emit(c.w, "_velk_%s<%s >(", as_op(e)->opcode == LSHIFT ? "shl" : "shr", type.c_str());
  print_value(c, arg(e, 0), width, is_signed);
  emit_text(c.w, ",");
  print_systemc_expr(c, arg(e, 1));
  emit(c.w, ",%d)", width);
}

void print_select(sc_writer& c, tree_node* e, int width) {
  tree_node* x = arg(e, 0);
  if (!is_symbol(x)) {
    emit_text(c.w, "(");
    report_at_node(e, "CD003:subrange <n:m> is only supported for identifires");
    emit_text(c.w, ")");
    return;
  }
  symbol_entry* s = as_symbol_entry(x);
  int length = size_of(c, e).width;
  tree_node* high = arg(e, 1);
  tree_node* low = arg(e, 2) ? arg(e, 2) : high;
  long long lsb = x->kind == NODE_LOCAL_SYMBOL ? s->lsb : 0;
  widened(c, length, width, [&] {
    emit_text(c.w, "(");
    if (!is_const(high) || !is_const(low)) {
      // A bit picked by a value: out of the signal's range it is x in
      // Verilog; here 0, without SystemC's range check.
      emit_text(c.w, "_velk_bit(");
      print_symbol_value(c, x, s->width);
      emit_text(c.w, ",");
      print_systemc_expr(c, high);
      emit(c.w, ",%lldull,%d)", lsb, s->width);
    } else if (s->width == 1 && systemc_value_kind(s) == sc_value_kind::boolean) {
      print_symbol_value(c, x, 1);
    } else {
      std::string correction = lsb != 0 ? format_text("-%lldl", lsb) : std::string();
      print_cast(c, length, false);
      emit_text(c.w, "(");
      if (systemc_value_kind(s) == sc_value_kind::logic_vector)
        print_symbol_value(c, x, s->width);
      else
        print_leaf(c, x, s->width, false);
      emit_text(c.w, ").range(");
      print_systemc_expr(c, high);
      emit_text(c.w, correction);
      emit_text(c.w, ",");
      print_systemc_expr(c, low);
      emit_text(c.w, correction);
      emit_text(c.w, ")");
    }
    emit_text(c.w, ")");
  });
}

// One part of a concatenation at its own length. A one-bit part that may
// be a C++ bool would make the comma the built-in one, which drops it: it
// is made a one-bit vector.
void print_concat_part(sc_writer& c, tree_node* part) {
  verilog_size own = size_of(c, part);
  bool as_bool = bool_one_bit(c, own.width) || (is_symbol(part) && own.width == 1 &&
                                                 systemc_value_kind(as_symbol_entry(part)) == sc_value_kind::boolean);
  if (as_bool) emit_text(c.w, "(sc_uint<1>)(");
  print_value(c, part, own.width, own.is_signed);
  if (as_bool) emit_text(c.w, ")");
}

// An ascending range x[i:j], which the elaboration writes as the bits x[i],
// x[i+1], ..., x[j]: its symbol (sc_uint or sc_biguint), the index
// of its first bit counted from bit 0, and its length. SystemC keeps the
// temporaries of a concatenation in fixed pools, and an expression with
// several hundred of them alive (a replicated range of 49 bits) reads
// overwritten ones: a long range is reversed by _velk_rev instead.
struct ascending_run {
  tree_node* symbol = nullptr;
  long long first = 0;
  int length = 0;
};

ascending_run find_ascending_run(tree_node* e) {
  ascending_run run;
  if (!is_opcode(e, CONCAT)) return run;
  std::vector<tree_node*> parts = concatenation_parts(e);
  if (static_cast<int>(parts.size()) < shortest_reversed_run) return run;
  tree_node* x = nullptr;
  long long first = 0;
  for (size_t k = 0; k < parts.size(); ++k) {
    tree_node* part = parts[k];
    if (!is_opcode(part, OP_SELECT)) return run;
    tree_node* high = arg(part, 1);
    tree_node* low = arg(part, 2);
    if (!is_symbol(arg(part, 0)) || !high || !is_const(high) || (low && (!is_const(low) || eval_int(low) != eval_int(high))))
      return run;
    if (k == 0) {
      x = arg(part, 0);
      first = eval_int(high);
    } else if (arg(part, 0) != x || eval_int(high) != first + static_cast<long long>(k)) {
      return run;
    }
  }
  symbol_entry* s = as_symbol_entry(x);
  if (systemc_value_kind(s) != sc_value_kind::bits) return run;
  long long lsb = x->kind == NODE_LOCAL_SYMBOL ? s->lsb : 0;
  run.symbol = x;
  run.first = first - lsb;
  run.length = static_cast<int>(parts.size());
  return run;
}

// The concatenation proxies SystemC makes while `e` is evaluated, as the
// printer writes it: a concatenation whose own commas and the proxies of its
// parts pass the pool is written without commas (none). Counted at most to
// one past the pool, per node, without recursion (chains may be thousands
// deep).
int concat_proxies(sc_writer& c, tree_node* e) {
  if (!e) return 0;
  std::unordered_map<const tree_node*, int>& known = c.concat_proxies;
  auto all_operands = [](tree_node*) { return true; };
  return per_node(known, e, all_operands, [&known](tree_node* n) {
    long long count = 0;
    if (n->kind == NODE_OP)
      for (int i = 0; i < as_op(n)->count; ++i)
        if (tree_node* o = as_op(n)->operands[i]) count += known[o];
    if (is_opcode(n, CONCAT)) {
      count += static_cast<long long>(concatenation_parts(n).size()) - 1;
      if (count > concat_proxy_pool || find_ascending_run(n).symbol) count = 0;
    }
    return static_cast<int>(std::min<long long>(count, concat_proxy_pool + 1));
  });
}

// Whether a concatenation is written without commas: its own proxies and
// those of its parts would pass SystemC's pool.
bool concatenation_passes_pool(sc_writer& c, const std::vector<tree_node*>& parts) {
  long long count = static_cast<long long>(parts.size()) - 1;
  for (tree_node* part : parts) count += concat_proxies(c, part);
  return count > concat_proxy_pool;
}

// A concatenation without proxies: each part widened to the whole length,
// shifted to its place and ORed in.
void print_shifted_concatenation(sc_writer& c, const std::vector<tree_node*>& parts, int length) {
  std::string type = systemc_bits_type(length);
  emit(c.w, "(%s)(", type.c_str());
  int offset = length;
  for (size_t k = 0; k < parts.size(); ++k) {
    verilog_size own = size_of(c, parts[k]);
    offset -= own.width;
    if (k) emit_text(c.w, "|");
    emit(c.w, "((%s)(", type.c_str());
    print_value(c, parts[k], own.width, own.is_signed);
    emit_text(c.w, ")");
    if (offset > 0) emit(c.w, "<<%d", offset);
    emit_text(c.w, ")");
  }
  emit_text(c.w, ")");
}

void print_concatenation(sc_writer& c, tree_node* e, int width) {
  int length = size_of(c, e).width;
  ascending_run run = find_ascending_run(e);
  if (run.symbol) {
    widened(c, length, width, [&] {
      std::string type = systemc_bits_type(run.length);
      emit(c.w, "_velk_rev<%s >(", type.c_str());
      print_leaf(c, run.symbol, as_symbol_entry(run.symbol)->width, false);
      emit(c.w, ",%lld,%d)", run.first, run.length);
    });
    return;
  }
  std::vector<tree_node*> parts = concatenation_parts(e);
  if (concatenation_passes_pool(c, parts)) {
    widened(c, length, width, [&] { print_shifted_concatenation(c, parts, length); });
    return;
  }
  widened(c, length, width, [&] {
    emit_text(c.w, "(");
    print_cast(c, length, false);
    emit_text(c.w, "(");
    bool first = true;
    for (tree_node* part : parts) {
      if (!first) emit_text(c.w, ",");
      first = false;
      print_concat_part(c, part);
    }
    emit_text(c.w, "))");
  });
}

void print_sign_extension(sc_writer& c, tree_node* e, int width) {
  tree_node* n = arg(e, 0);
  tree_node* x = arg(e, 1);
  bool shape_ok = x && (is_symbol(x) || x->kind == NODE_BITS || is_opcode(x, OP_SELECT));
  if (!shape_ok || !n || !is_const(n)) {
    emit_text(c.w, "(");
    report_at_node(e, "CD002:# is not supported for operators");
    emit_text(c.w, ")");
    return;
  }
  int length = size_of(c, e).width;
  int own = size_of(c, x).width;
  widened(c, length, width, [&] {
    emit_text(c.w, "(");
    if (length > own) {
      emit(c.w, "(sc_%suint<%d>)", systemc_big(length) ? "big" : "", length);
      emit(c.w, "(sc_%sint<%d>)(", systemc_big(length) ? "big" : "", length);
      emit(c.w, "(sc_%sint<%d>)(", systemc_big(own) ? "big" : "", own);
    }
    print_value(c, x, own, false);
    if (length > own) emit_text(c.w, "))");
    emit_text(c.w, ")");
  });
}

void print_not(sc_writer& c, tree_node* e, int width, bool is_signed) {
  if (is_logical_not(e) && width > 1) {
    // One bit in Verilog whatever its context: computed alone, then widened.
    widened(c, 1, width, [&] { print_not(c, e, 1, false); });
    return;
  }
  emit_text(c.w, "(");
  print_cast(c, width, true);
  emit_text(c.w, width == 1 ? "(!" : "(~");
  print_value(c, arg(e, 0), width, is_signed);
  emit_text(c.w, "))");
}

void print_reduction(sc_writer& c, tree_node* e, int width, const char* call) {
  verilog_size own = size_of(c, arg(e, 0));
  widened(c, 1, width, [&] {
    // The vector cast binds before the call: ((sc_bv<W>)(x)).or_reduce().
    emit_text(c.w, "(");
    print_cast(c, 1, true);
    emit(c.w, "((sc_bv<%d>)(", own.width);
    print_value(c, arg(e, 0), own.width, own.is_signed);
    emit(c.w, ")).%s())", call);
  });
}

void print_memory_read(sc_writer& c, tree_node* e, int width) {
  symbol_entry* memory = as_symbol(arg(e, 0));
  if (!memory) return;
  widened(c, memory->width, width, [&] {
    emit_text(c.w, "(");
    print_systemc_memory_word(c, memory, arg(e, 1), false);
    emit_text(c.w, ".read())");
  });
}

// An operator whose value has a length of its own (not the context's).
void print_own_length_operator(sc_writer& c, tree_node* e, int width, bool is_signed) {
  switch (as_op(e)->opcode) {
    case OP_SELECT:
      return print_select(c, e, width);
    case CONCAT:
      return print_concatenation(c, e, width);
    case SEXT:
      return print_sign_extension(c, e, width);
    case REFMEM:
      return print_memory_read(c, e, width);
    case WOR:
      return print_reduction(c, e, width, "or_reduce");
    case WAND:
      return print_reduction(c, e, width, "and_reduce");
    case WXOR:
      return print_reduction(c, e, width, "xor_reduce");
    case VTIME:
      if (symbol_entry* time = find_symbol("_time")) print_value(c, time, width, false);
      return;
    case REFTASK:
      if (symbol_entry* net = task_register_of(e)) print_value(c, net, width, false);
      return;
    case RANDOM:
      widened(c, random_width, width, [&] { emit(c.w, "((%s)rand())", systemc_bits_type(random_width).c_str()); });
      return;
    case PP:
    case MM:
      return print_value(c, arg(e, 0), width, is_signed);
    case NOTOP:
      return print_not(c, e, width, is_signed);
    case backslash_opcode:
      emit_text(c.w, "(");
      report_at_node(e, "CD001:not supported operator \\");
      emit_text(c.w, ")");
      return;
    default:
      emit_text(c.w, "()");
      return;
  }
}

// The value of `e` at `width` bits, in the type of that width (a bool for a
// one-bit value that can only be 0 or 1, under -sc_bool or in a clock or
// reset net's body).
void print_value(sc_writer& c, tree_node* e, int width, bool is_signed) {
  if (!e) return;
  check_node(e);
  if (e->kind != NODE_OP || is_const(e)) return print_leaf(c, e, width, is_signed);
  struct pending {
    const char* text;
    tree_node* right;
  };
  // A chain of operators of one context prints left spine first without
  // recursion, so that long chains (ORs of guards) print whatever their
  // length.
  std::vector<pending> spine;
  while (e->kind == NODE_OP && !is_const(e) && verilog_context_operator(as_op(e)->opcode) && binary(e)) {
    print_systemc_xref_node(c, e);
    push_linestack(e);
    int opcode = as_op(e)->opcode;
    print_cast(c, width, opcode == OROP || opcode == ANDOP || opcode == XOROP);
    emit_text(c.w, "(");
    spine.push_back({operator_text(opcode), arg(e, 1)});
    e = arg(e, 0);
  }
  if (e->kind != NODE_OP || is_const(e)) {
    print_leaf(c, e, width, is_signed);
  } else {
    print_systemc_xref_node(c, e);
    push_linestack(e);
    int opcode = as_op(e)->opcode;
    if (comparison(opcode) && binary(e))
      print_comparison(c, e, width);
    else if ((opcode == RSHIFT || opcode == LSHIFT) && binary(e))
      print_shift(c, e, width, is_signed);
    else
      print_own_length_operator(c, e, width, is_signed);
    pop_linestack();
  }
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    emit_text(c.w, it->text);
    print_value(c, it->right, width, is_signed);
    emit_text(c.w, ")");
    pop_linestack();
  }
}

// The logic-vector parts [begin, end) of a concatenation as one vector.
// SystemC nests the type of a chain of commas a level per part and walks the
// levels for every bit, which takes the square of the chain's length (a few
// hundred parts run for minutes): more parts than a group holds are
// concatenated in groups, each made a vector first.
void print_lv_parts(sc_writer& c, const std::vector<tree_node*>& parts, size_t begin, size_t end) {
  int length = 0;
  for (size_t k = begin; k < end; ++k) length += size_of(c, parts[k]).width;
  emit(c.w, "(sc_lv<%d>)(", length);
  size_t count = end - begin;
  size_t step = count <= lv_concat_group ? 1 : (count + lv_concat_group - 1) / lv_concat_group;
  for (size_t k = begin; k < end; k += step) {
    if (k > begin) emit_text(c.w, ",");
    if (step == 1)
      print_lv(c, parts[k], size_of(c, parts[k]).width);
    else
      print_lv_parts(c, parts, k, std::min(k + step, end));
  }
  emit_text(c.w, ")");
}

// A logic-vector value of `width` bits: z and x kept through the bitwise
// operators, concatenations and selects of logic vectors; anything else is
// computed as a number and made a vector.
void print_lv(sc_writer& c, tree_node* e, int width) {
  if (!e) return;
  verilog_size own = size_of(c, e);
  if (!needs_sc_lv(c, e)) {
    emit(c.w, "(sc_lv<%d>)(", width);
    print_value(c, e, width, own.is_signed);
    emit_text(c.w, ")");
    return;
  }
  if (e->kind == NODE_BITS) {
    std::string digits;
    const bits_node* b = as_bits(e);
    for (int32_t i = 0; i < b->count; ++i) {
      char d = static_cast<char>(std::toupper(static_cast<unsigned char>(b->text[i])));
      digits += d == 'U' ? 'X' : d;
    }
    int count = static_cast<int>(digits.size());
    digits = count > width ? digits.substr(static_cast<size_t>(count - width))
                           : std::string(static_cast<size_t>(width - count), '0') + digits;
    // SystemC reads a string that starts "0X" as a hexadecimal number (and
    // stops on its Z digits): such digits take the binary prefix.
    bool prefixed = digits.size() >= 2 && digits[0] == '0' && digits[1] == 'X';
    emit(c.w, "(sc_lv<%d>)\"%s%s\"", width, prefixed ? "0b" : "", digits.c_str());
    return;
  }
  if (is_symbol(e)) {
    std::string name = systemc_name(as_symbol_entry(e)->name);
    if (own.width == width)
      emit(c.w, "%s.read()", name.c_str());
    else
      emit(c.w, "(sc_lv<%d>)(%s.read())", width, name.c_str());
    return;
  }
  int opcode = e->kind == NODE_OP ? as_op(e)->opcode : 0;
  push_linestack(e);
  if ((opcode == OROP || opcode == ANDOP || opcode == XOROP) && binary(e)) {
    emit(c.w, "(sc_lv<%d>)(", width);
    print_lv(c, arg(e, 0), width);
    emit_text(c.w, operator_text(opcode));
    print_lv(c, arg(e, 1), width);
    emit_text(c.w, ")");
  } else if (opcode == NOTOP && arg(e, 0)) {
    emit(c.w, "(sc_lv<%d>)(~", width);
    print_lv(c, arg(e, 0), width);
    emit_text(c.w, ")");
  } else if ((opcode == PP || opcode == MM) && arg(e, 0)) {
    print_lv(c, arg(e, 0), width);
  } else if (opcode == CONCAT) {
    emit(c.w, "(sc_lv<%d>)(", width);
    std::vector<tree_node*> parts = concatenation_parts(e);
    print_lv_parts(c, parts, 0, parts.size());
    emit_text(c.w, ")");
  } else if (opcode == OP_SELECT && is_lv_symbol(arg(e, 0)) && is_const(arg(e, 1)) &&
             (!arg(e, 2) || is_const(arg(e, 2)))) {
    symbol_entry* s = as_symbol_entry(arg(e, 0));
    long long lsb = arg(e, 0)->kind == NODE_LOCAL_SYMBOL ? s->lsb : 0;
    long long high = eval_int(arg(e, 1)) - lsb;
    long long low = (arg(e, 2) ? eval_int(arg(e, 2)) : eval_int(arg(e, 1))) - lsb;
    emit(c.w, "(sc_lv<%d>)(%s.read().range(%lld,%lld))", width, systemc_name(s->name).c_str(), high, low);
  } else {
    emit(c.w, "(sc_lv<%d>)(", width);
    print_value(c, e, width, own.is_signed);
    emit_text(c.w, ")");
  }
  pop_linestack();
}

// Operators whose value is no logic vector whatever their operands carry.
bool ends_lv(int opcode) {
  switch (opcode) {
    case VTIME: case RANDOM: case REFMEM: case REFTASK: case EQ: case NE: case LE: case LT: case GE: case GT:
    case RSHIFT: case LSHIFT: case OP_ADD: case OP_SUB: case OP_MUL: case WOR: case WAND: case WXOR: case SEXT:
      return true;
    default:
      return false;
  }
}

constexpr uint32_t clock_reset_mask = FLAG_SUB_CLOCK | FLAG_SUB_RESET | FLAG_CLOCK | FLAG_RESET;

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

bool systemc_big(long long width) { return width > std::min(opts().sc_biglen, widest_sc_uint); }

std::string systemc_bits_type(int width) {
  return format_text("sc_%suint<%d>", systemc_big(width) ? "big" : "", width < 1 ? 1 : width);
}

sc_value_kind systemc_value_kind(const symbol_entry* s) {
  int k = s->sym_class;
  bool clock_or_reset = (s->flags & clock_reset_mask) != 0;
  switch (k) {
    case SYM_INOUT:
    case SYM_TRISTATE:
      return sc_value_kind::logic_vector;
    case SYM_OUTPUT:
      if (opts().opt_sc_output_lv || expr_has_z(s->definition)) return sc_value_kind::logic_vector;
      return s->width == 1 && opts().opt_sc_bool ? sc_value_kind::boolean : sc_value_kind::bits;
    case SYM_INPUT:
      return s->width == 1 && (clock_or_reset || opts().opt_sc_bool) ? sc_value_kind::boolean : sc_value_kind::bits;
    case SYM_FUNC_IN:
    case SYM_FUNC_OUT:
      return opts().opt_sc_bool ? sc_value_kind::boolean : sc_value_kind::bits;
    case SYM_FUNC_SELF:
    case SYM_WIRE:
      return (opts().opt_sc_bool && s->width == 1) || clock_or_reset ? sc_value_kind::boolean : sc_value_kind::bits;
    default:
      return sc_value_kind::bits;
  }
}

std::string systemc_string_text(const char* stored) {
  std::string text;
  if (!stored) return "\"\"";
  for (const char* p = stored; *p; ++p) text += *p == '\n' ? std::string("\\n") : std::string(1, *p);
  return text;
}

bool needs_sc_lv(sc_writer& c, tree_node* e) {
  if (!e) return false;
  // Kept per node: the logic-vector printer asks again at every operator of
  // a chain, which without it costs the square of the chain's length.
  std::unordered_map<const tree_node*, bool>& known = c.keeps_lv;
  auto carries = [](tree_node* n) { return !ends_lv(as_op(n)->opcode); };
  return per_node(known, e, carries, [&known, &carries](tree_node* n) {
    bool lv = (n->kind == NODE_BITS && bits_have_z(n)) || is_lv_symbol(n);
    if (n->kind == NODE_OP && carries(n))
      for (int i = 0; i < as_op(n)->count && !lv; ++i) {
        tree_node* o = as_op(n)->operands[i];
        lv = o && known[o];
      }
    return lv;
  });
}

int systemc_expr_length(sc_writer& c, tree_node* e) { return size_of(c, e).width; }

void print_systemc_value(sc_writer& c, tree_node* e, int width, sc_value_kind kind, int context) {
  if (!e) return;
  verilog_size own = size_of(c, e);
  context = std::max({context, width, own.width});
  if (kind == sc_value_kind::logic_vector && needs_sc_lv(c, e)) {
    if (context != width) emit(c.w, "(sc_lv<%d>)(", width);
    print_lv(c, e, context);
    if (context != width) emit_text(c.w, ")");
    return;
  }
  // A one-bit destination held as a bool takes the value's low bit, not its
  // truth.
  if (context != width) emit(c.w, "(%s)(", systemc_bits_type(width).c_str());
  print_value(c, e, context, own.is_signed);
  if (context != width) emit_text(c.w, ")");
}

void print_systemc_condition(sc_writer& c, tree_node* e) {
  if (!e) return;
  verilog_size own = size_of(c, e);
  bool big = systemc_big(own.width);
  if (big) emit_text(c.w, "((");
  print_value(c, e, own.width, own.is_signed);
  if (big) emit_text(c.w, ")!=0)");
}

void print_systemc_expr(sc_writer& c, tree_node* e) {
  if (!e) return;
  if (is_const(e)) {
    emit(c.w, "%dl", eval_int(e));
    return;
  }
  verilog_size own = size_of(c, e);
  print_value(c, e, own.width, own.is_signed);
}

bool systemc_address_may_pass(const symbol_entry* memory, int address_width) {
  if (address_width >= machine_word - 1) return true;
  return (1LL << address_width) > memory->depth;
}

void print_systemc_memory_word(sc_writer& c, symbol_entry* memory, tree_node* address, bool write) {
  emit_text(c.w, systemc_name(memory->name));
  int width = size_of(c, address).width;
  if (is_const(address) || width < 1) {
    emit_text(c.w, "[");
    print_systemc_expr(c, address);
    emit_text(c.w, "]");
    return;
  }
  if (!systemc_address_may_pass(memory, width) && !systemc_big(width)) {
    emit(c.w, write ? "[((sc_uint<%d>)(" : "[(sc_uint<%d>)(", width);
    print_systemc_expr(c, address);
    emit_text(c.w, write ? "))]" : ")]");
    return;
  }
  // A read past the last word is x in Verilog (here the last word); a write
  // there changes nothing (the caller tests the clipped index).
  emit_text(c.w, "[_velk_clip(");
  print_systemc_expr(c, address);
  emit(c.w, ",%dull)]", write ? memory->depth : memory->depth - 1);
}

void print_systemc_hook_arg(sc_writer& c, tree_node* e) {
  if (!e) return;
  if (is_symbol(e))
    emit_text(c.w, systemc_name(as_symbol_entry(e)->name));
  else
    print_systemc_expr(c, e);
}

bool systemc_module_needs_helpers(sc_writer& c) {
  const module_view& view = *c.w.module;
  auto address_may_pass = [&c](symbol_entry* memory, tree_node* address) {
    int width = size_of(c, address).width;
    return memory && !is_const(address) && width >= 1 &&
           (systemc_address_may_pass(memory, width) || systemc_big(width));
  };
  std::vector<tree_node*> work;
  for (symbol_entry* s : view.symbols) {
    for (tree_node* term : view.signal(s).terms) {
      if (s->sym_class == SYM_MEM && address_may_pass(s, arg(term, 1))) return true;
      work.push_back(term);
    }
    if (s->value) work.push_back(s->value);
  }
  std::unordered_set<const tree_node*> seen;
  while (!work.empty()) {
    tree_node* n = work.back();
    work.pop_back();
    if (!n || !seen.insert(n).second) continue;
    if (is_lv_symbol(n)) return true;
    if (n->kind != NODE_OP) continue;
    const op_node* op = as_op(n);
    if (op->opcode == RSHIFT || op->opcode == LSHIFT) return true;
    if (find_ascending_run(n).symbol) return true;
    if (op->opcode == REFMEM && address_may_pass(as_symbol(arg(n, 0)), arg(n, 1))) return true;
    if (op->opcode == OP_SELECT && (!is_const(arg(n, 1)) || (arg(n, 2) && !is_const(arg(n, 2))))) return true;
    for (int i = 0; i < op->count; ++i) work.push_back(op->operands[i]);
  }
  return false;
}

void write_systemc_helpers(sc_writer& c) {
  emit_text(c.w,
            "  // Where C++ means another thing than Verilog: a shift by the width or\n"
            "  // more gives 0; an index past the end is clipped (_velk_clip: a read\n"
            "  // takes the last word, a bit 0, where Verilog reads x); a logic vector\n"
            "  // reads as a number with its x and z bits 0.\n"
            "  static unsigned long long _velk_clip(unsigned long long v, unsigned long long n) "
            "{ return v < n ? v : n; }\n"
            "  template <int N> static unsigned long long _velk_clip(const sc_biguint<N>& v, unsigned long long n) "
            "{ return v < n ? v.to_uint64() : n; }\n"
            "  template <class T, class S> static T _velk_shl(const T& x, const S& s, unsigned w) "
            "{ unsigned long long n = _velk_clip(s, w); return n >= w ? T(0) : T(x << n); }\n"
            "  template <class T, class S> static T _velk_shr(const T& x, const S& s, unsigned w) "
            "{ unsigned long long n = _velk_clip(s, w); return n >= w ? T(0) : T(x >> n); }\n"
            "  template <class T, class I> static sc_uint<1> _velk_bit(const T& x, const I& i, unsigned long long lsb, "
            "unsigned w) { unsigned long long n = _velk_clip(i, lsb + w); "
            "return n < lsb || n >= lsb + w ? sc_uint<1>(0) : sc_uint<1>((bool)x[n - lsb]); }\n"
            "  template <class R, class T> static R _velk_rev(const T& x, int low, int n) "
            "{ R r = 0; for (int k = 0; k < n; ++k) r[n - 1 - k] = (bool)x[low + k]; return r; }\n"
            "  template <class T, int W> static T _velk_num(const sc_lv<W>& v) "
            "{ sc_bv<W> b; for (int i = 0; i < W; ++i) b[i] = v[i] == SC_LOGIC_1; return T(b); }\n");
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
