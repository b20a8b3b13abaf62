// VHDL expression printer: a fully parenthesised rendering of an elaborated
// tree in the types of the dialect (std_logic_vector with the Synopsys
// arithmetic packages by default, unsigned with numeric_std under -ieee,
// comparisons as booleans under -vasy), each value in the width the Verilog
// text of the same design computes it in.
//
// Sizing. The Verilog text is what a design means. Verilog widens the
// operands of + - * & | ^ ~ and a shift's left operand to the width of the
// whole expression and its destination before it operates, sizes the two
// operands of a comparison to the wider of them, and takes everything else
// (concatenations, selects, reductions, indices, shift amounts) in its own
// width. The printer asks each node for the width it is computed in and
// prints each operand converted to exactly that width: a one-bit value as a
// std_logic, a wider one as a vector of the dialect, a narrower value
// widened with zeros in front, a wider one cut to its low bits. So
// carries, inverted upper bits and the one-bit operands of vector
// operators come out as in Verilog whatever the dialect.
#include "writers/vhdl/expr.h"

#include <cstdlib>
#include <functional>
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
#include "writers/common/verilog_size.h"
#include "writers/vhdl/names.h"

namespace {

// The libraries count shift amounts and indices in integers (to_integer,
// and SHL's 2**i): an amount wider than this many bits is cut to them, with
// every larger value saturated to all ones, which shifts everything out.
constexpr int widest_vhdl_amount = 30;
// A run of one digit longer than this many bits (the zeros or signs in
// front of a widened value, a reduction's bits) is written as one aggregate
// or one operator rather than bit by bit: a value made wide from a few
// bytes of source stays a few bytes of text.
constexpr int longest_spelled_run = 64;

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

bool is_comparison(const tree_node* e) { return comparison_op(const_cast<tree_node*>(e)) != 0; }

// Whether a value is a constant with an x or z digit, or a constant net of
// one: Verilog's equality of such a value is x where no known bit differs.
bool holds_unknown_digit(tree_node* e) {
  if (is_symbol(e)) {
    const symbol_entry* s = as_symbol_entry(e);
    if (s->sym_class != SYM_CONSTANT) return false;
    e = s->value;
  }
  if (!e || e->kind != NODE_BITS) return false;
  const bits_node* b = as_bits(e);
  for (int i = 0; i < b->count; ++i)
    if (b->text[i] != '0' && b->text[i] != '1') return true;
  return false;
}

// ---- Widths as the Verilog text gives them ----

// The VHDL text declares the state codes and literal nets as constants of
// their own width, and prints a unary plus and selects the Verilog writer
// has no text for.
verilog_sizer vhdl_sizer() { return verilog_sizer({.constants_in_own_width = true, .size_unprinted_forms = true}); }

// ---- Literal texts ----

// The low `width` bits of an integer constant as the Verilog text computes
// it: its decimal text in `width` bits (a negative one is a negation there,
// so its sign fills the upper bits).
std::string constant_bits(int64_t value, int width) {
  std::string digits(static_cast<size_t>(width), '0');
  for (int i = 0; i < width; ++i) {
    int shift = i < 63 ? i : 63;
    if ((value >> shift) & 1) digits[static_cast<size_t>(width - 1 - i)] = '1';
  }
  return digits;
}

// A bit string in `width` bits: its low bits, or zeros in front (Verilog
// widens a value with zeros whatever its first digit).
std::string resized_bits(const bits_node* b, int width) {
  std::string text(b->text, static_cast<size_t>(b->count));
  if (width <= b->count) return text.substr(static_cast<size_t>(b->count - width));
  return std::string(static_cast<size_t>(width - b->count), '0') + text;
}

void print_literal(writer_context& w, const std::string& digits) { print_vhdl_literal(w, digits); }

// `count` copies of the value `element` (a digit in quotes, or a bit's
// text) as a vector: an aggregate qualified with its type, which any
// operator takes.
void print_run(writer_context& w, const std::string& element, int count) {
  emit(w, "%s'(%d downto 0 => %s)", vhdl_vector_type(), count - 1, element.c_str());
}

// ---- The sized printer ----

class sized_printer {
  using closers = std::vector<std::function<void()>>;

 public:
  explicit sized_printer(writer_context& w) : w_(w) {}


  // Prints e as a value of exactly `width` bits: a std_logic for one bit,
  // else a vector of the dialect.
  void print(tree_node* e, int width) {
    closers rest;
    // A left spine of operators is opened without recursion (the OR
    // chains of guards have any length); what follows each opened form
    // waits in `rest`, innermost last.
    while (e) {
      step next = open(e, width, rest);
      e = next.node;
      width = next.width;
    }
    close(rest);
  }

  void print_natural(tree_node* e) { print(e, natural_width(e)); }

  // e as one bit that names its type, as "=" needs: a digit ('X' = '1')
  // could also be a character.
  void print_bit(tree_node* e) {
    closers rest;
    if (!typed(e, 1)) open_qualified(1, rest);
    print(e, 1);
    close(rest);
  }

  // The width e is printed in by itself.
  int natural_width(tree_node* e) {
    int length = sizes_.of(e).width;
    return length < 1 ? 1 : length;
  }

  // Whether the text of e in `width` bits has a type of its own. GHDL
  // resolves an overloaded operator only where an operand names its type
  // plainly: a signal, a slice, an element, a function's result. Anything
  // else (a literal, a concatenation, an operator's result) takes its type
  // from where it stands, and of two such operands one is qualified.
  bool typed(tree_node* e, int width) {
    if (!e || int_const(e) || e->kind == NODE_BITS) return false;
    if (width == 1) return !is_opcode(e, CONCAT);  // the logic of bits gives bits
    int length = natural_width(e);
    if (width < length) return true;  // a slice, or numeric_std's resize
    // Zeros in front of a value are a concatenation, which could also be an
    // array of two vectors (the type of a memory).
    if (width > length && sizes_.of(e).invariant) return false;
    return names_type(e) || is_comparison(e) || is_opcode(e, LSHIFT) || is_opcode(e, RSHIFT);
  }
  static bool names_type(tree_node* e) {
    if (is_symbol(e)) return true;
    return is_opcode(e, OP_SELECT) || is_opcode(e, REFMEM) || is_opcode(e, REFTASK) || is_opcode(e, PP) || is_opcode(e, MM) ||
           is_opcode(e, WOR) || is_opcode(e, WAND) || is_opcode(e, WXOR);
  }

  void print_value(tree_node* value, int width, int context);
  void print_index(tree_node* e, bool always, bool blank);
  void print_amount(tree_node* y);
  void print_condition(tree_node* guard, const char* is_one);

 private:
  struct step {
    tree_node* node = nullptr;
    int width = 0;
  };
  static void close(closers& rest) {
    while (!rest.empty()) {
      std::function<void()> closer = std::move(rest.back());
      rest.pop_back();
      closer();
    }
  }

  void text(const char* t) { emit_text(w_, t); }
  void text(const std::string& t) { emit_text(w_, t); }

  // The qualified type of a value of `width` bits.
  static std::string qualifier(int width) { return std::string(width < 2 ? "std_logic" : vhdl_vector_type()) + "'("; }

  // Opens a type qualification of what is printed next.
  void open_qualified(int width, closers& rest) {
    text(qualifier(width));
    rest.push_back([this] { text(")"); });
  }

  // Opens the widening of a value with `fill` zero bits in front.
  void open_extension(int fill, closers& rest) {
    text("(");
    print_vhdl_fill(w_, '0', fill);
    text(" & ");
    rest.push_back([this] { text(")"); });
  }

  // Opens the cut of a vector to its low `width` bits. numeric_std's resize
  // keeps the low bits of an unsigned value; the qualification fixes the
  // type of a value such as a concatenation.
  void open_truncation(int width, closers& rest) {
    if (ieee()) {
      text(vhdl_library_function("resize") + "(unsigned'(");
      rest.push_back([this, width] { emit(w_, "), %d)%s", width, width == 1 ? "(0)" : ""); });
      return;
    }
    if (width > 1) text("std_logic_vector(");
    text("ieee.numeric_std.resize(ieee.numeric_std.unsigned(std_logic_vector'(");
    rest.push_back([this, width] {
      if (width == 1)
        text(")), 1)(0)");  // the one bit of a one-bit vector
      else
        emit(w_, ")), %d))", width);
    });
  }

  void print_slice(const symbol_entry* s, int width) {
    text(vhdl_name(s));
    if (width == 1)
      emit(w_, "(%d)", s->lsb);
    else
      emit(w_, "(%lld downto %d)", static_cast<long long>(s->lsb) + width - 1, s->lsb);
  }

  step open(tree_node* e, int width, closers& rest);
  step open_operator(tree_node* e, int width, closers& rest);
  step open_binary(const char* middle, tree_node* x, int x_width, tree_node* y, int y_width, closers& rest);
  step open_product(tree_node* e, int width, closers& rest);
  step open_shift(tree_node* e, int width, closers& rest);
  int comparison_width(tree_node* x, tree_node* y);
  void print_matching(bool equal, tree_node* x, tree_node* y, int sized);
  int factor_width(tree_node* f, int width);
  void print_concatenation(tree_node* e);
  void print_select(tree_node* e);
  void print_reduction(tree_node* e);
  void print_sign_extension(tree_node* e);
  void print_leaf_symbol(tree_node* e);

  writer_context& w_;
  verilog_sizer sizes_ = vhdl_sizer();
};

sized_printer::step sized_printer::open(tree_node* e, int width, closers& rest) {
  if (width < 1) width = 1;
  if (int_const(e)) {
    print_literal(w_, constant_bits(eval_int(e), width));
    return {};
  }
  switch (e->kind) {
    case NODE_BITS:
      print_literal(w_, resized_bits(as_bits(e), width));
      return {};
    case NODE_REAL:
      return {};
    case NODE_LOCAL_SYMBOL:
    case NODE_TOPLEVEL_SYMBOL:
    case NODE_OP:
      break;
    default:
      internal_fault();
  }
  int length = natural_width(e);
  if (width < length) {
    if (is_symbol(e)) {
      print_slice(as_symbol_entry(e), width);
      return {};
    }
    open_truncation(width, rest);
    return {e, length};
  }
  if (width > length && sizes_.of(e).invariant) {
    open_extension(width - length, rest);
    return {e, length};
  }
  if (is_symbol(e)) {
    print_leaf_symbol(e);
    return {};
  }
  return open_operator(e, width, rest);
}

void sized_printer::print_leaf_symbol(tree_node* e) {
  const symbol_entry* s = as_symbol_entry(e);
  // Parameters are generics, named as declared.
  bool parameter = s->sym_class == SYM_PARAM_INT || s->sym_class == SYM_PARAM_STR;
  text(parameter ? vhdl_declared_name(s->name) : vhdl_name(s));
}

// x middle y, each in its width; one of two operands that take their type
// from where they stand is qualified.
sized_printer::step sized_printer::open_binary(const char* middle, tree_node* x, int x_width, tree_node* y,
                                               int y_width, closers& rest) {
  rest.push_back([this, middle, y, y_width] {
    text(middle);
    print(y, y_width);
  });
  if (!typed(x, x_width) && !typed(y, y_width)) open_qualified(x_width, rest);
  return {x, x_width};
}

// The width a comparison sizes both operands to: the wider of them. An
// integer constant that the other operand's own bits hold is compared in
// those bits, which gives the same answer without a 32-bit text.
int sized_printer::comparison_width(tree_node* x, tree_node* y) {
  int x_length = natural_width(x);
  int y_length = natural_width(y);
  auto fits = [this](tree_node* k, tree_node* other, int other_length) {
    if (!int_const(k) || !sizes_.of(other).invariant) return false;
    int64_t v = eval_int(k);
    return v >= 0 && (other_length >= widest_vhdl_amount || v < (int64_t{1} << other_length));
  };
  if (fits(y, x, x_length)) return x_length;
  if (fits(x, y, y_length)) return y_length;
  return x_length > y_length ? x_length : y_length;
}

// The width a factor of a product is printed in: its own where that gives
// its value in the product's width (a one-bit factor widened to two, since
// "*" takes vectors), else the product's.
int sized_printer::factor_width(tree_node* f, int width) {
  if (!sizes_.of(f).invariant) return width;
  int own = int_const(f) ? int_bit_length(eval_int(f)) : natural_width(f);
  return own < 2 ? 2 : own;
}

// A product of `width` bits: the factors' exact product, cut to its low
// bits or widened.
sized_printer::step sized_printer::open_product(tree_node* e, int width, closers& rest) {
  tree_node* x = arg(e, 0);
  tree_node* y = arg(e, 1);
  if (width == 1) return open_binary(" and ", x, 1, y, 1, rest);  // the low bit of a product
  int x_width = factor_width(x, width);
  int y_width = factor_width(y, width);
  int exact = x_width + y_width;
  if (exact > width)
    open_truncation(width, rest);
  else if (exact < width)
    open_extension(width - exact, rest);
  text("(");
  rest.push_back([this] { text(")"); });
  return open_binary(" * ", x, x_width, y, y_width, rest);
}

// SHL/SHR (SHIFT_LEFT/SHIFT_RIGHT under -ieee) of the left operand in the
// shift's width. The functions take vectors: a one-bit shift is the low bit
// of the shift of its one-bit operand with a zero in front.
sized_printer::step sized_printer::open_shift(tree_node* e, int width, closers& rest) {
  tree_node* x = arg(e, 0);
  tree_node* y = arg(e, 1);
  bool right = as_op(e)->opcode == RSHIFT;
  if (vasy() && !int_const(y)) refuse(e, "HC002:not supported operator \\");
  int shifted = width < 2 ? 2 : width;
  if (ieee())
    text(vhdl_library_function(right ? "SHIFT_RIGHT" : "SHIFT_LEFT") + " (");
  else
    text(vhdl_library_function(right ? "SHR" : "SHL") + " (");
  rest.push_back([this, y, shifted, width] {
    text(",");
    if (int_const(y)) {
      if (ieee())
        emit(w_, "%d", eval_int(y));
      else
        print_literal(w_, constant_bits(eval_int(y), int_bit_length(shifted) + 1));
    } else {
      print_amount(y);
    }
    text(")");
    if (width < 2) text("(0)");
  });
  if (width < 2) {
    open_qualified(shifted, rest);
    open_extension(shifted - width, rest);
    return {x, width};
  }
  if (!typed(x, shifted)) open_qualified(shifted, rest);
  return {x, shifted};
}

sized_printer::step sized_printer::open_operator(tree_node* e, int width, closers& rest) {
  const op_node* op = as_op(e);
  tree_node* x = arg(e, 0);
  tree_node* y = arg(e, 1);
  push_linestack(e);
  print_vhdl_xref(w_, e);
  text("(");
  rest.push_back([this] {
    text(")");
    pop_linestack();
  });
  switch (op->opcode) {
    case OROP:
    case ANDOP:
    case XOROP:
    case OP_ADD:
    case OP_SUB: {
      if (!x) break;
      if (!y) {
        if (op->opcode != OP_ADD) break;
        return {x, width};  // a unary plus
      }
      const char* middle = op->opcode == OROP    ? " or "
                           : op->opcode == ANDOP ? " and "
                           : op->opcode == XOROP ? " xor "
                           : width == 1          ? " xor "  // a one-bit sum or difference
                           : op->opcode == OP_ADD ? " + "
                                                  : " - ";
      // "+" and "-" widen a shorter vector operand with zeros themselves:
      // one that keeps its bits in a wider computation may stay as it is
      // while the other has the whole width.
      int x_width = width;
      int y_width = width;
      if ((op->opcode == OP_ADD || op->opcode == OP_SUB) && width > 1) {
        auto own = [this, width](tree_node* o) {
          int length = natural_width(o);
          return !int_const(o) && sizes_.of(o).invariant && length > 1 && length < width ? length : width;
        };
        y_width = own(y);
        if (y_width == width) x_width = own(x);
      }
      return open_binary(middle, x, x_width, y, y_width, rest);
    }
    case OP_MUL:
      if (!x || !y) break;
      return open_product(e, width, rest);
    case NOTOP:
      if (!x) break;
      text(" not ");
      if (!typed(x, width)) open_qualified(width, rest);
      return {x, width};
    case EQ:
    case NE:
    case LE:
    case LT:
    case GE:
    case GT: {
      if (!x || !y) break;
      const char* middle = op->opcode == EQ   ? " = "
                           : op->opcode == NE ? " /= "
                           : op->opcode == LE ? " <= "
                           : op->opcode == LT ? " < "
                           : op->opcode == GE ? " >= "
                                              : " > ";
      int sized = comparison_width(x, y);
      if ((op->opcode == EQ || op->opcode == NE) && (holds_unknown_digit(x) || holds_unknown_digit(y))) {
        print_matching(op->opcode == EQ, x, y, sized);
        return {};
      }
      if (!vasy()) {
        text(vhdl_to_std_logic_name() + "(");
        rest.push_back([this] { text(")"); });
      }
      return open_binary(middle, x, sized, y, sized, rest);
    }
    case CONCAT:
      if (op->count == 2) {
        if (!x || !y) break;
        if (int_const(x) || int_const(y)) refuse(e, "HC001:Concatinate operator(||) cannot handle Integer value");
        rest.push_back([this, y] {
          text(" & ");
          print_natural(y);
        });
        return {x, natural_width(x)};
      }
      if (op->count != 1) internal_fault();
      print_concatenation(e);
      return {};
    case OP_SELECT:
      if (!x) break;
      print_select(e);
      return {};
    case PP:
    case MM:
      if (!x) break;
      return {x, width};
    case REFMEM:
      if (!x || !y) break;
      print_natural(x);
      text("(");
      print_index(y, true, false);
      text(")");
      return {};
    case REFTASK:
      if (symbol_entry* net = task_register_of(e)) return {net, width};
      break;
    case RSHIFT:
    case LSHIFT:
      if (!x || !y) break;
      return open_shift(e, width, rest);
    case WOR:
    case WAND:
    case WXOR:
      print_reduction(e);
      return {};
    case SEXT:
      print_sign_extension(e);
      return {};
    default:
      break;
  }
  internal_fault();
}

// An equality of a value with x or z digits, as Verilog computes it: the
// bits' xor is X where a bit is unknown, so its or is 1 where a known bit
// differs, else X where a bit is unknown, else 0 (the matching operators
// ?= and ?/= would say the same, but GHDL cannot fold them on constants).
// Compared with '1' where the dialect needs a boolean.
void sized_printer::print_matching(bool equal, tree_node* x, tree_node* y, int sized) {
  if (vasy()) text("(");
  if (equal) text(" not ");
  if (sized > 1) text("(or ");
  closers rest;
  text("(");
  rest.push_back([this] { text(")"); });
  step next = open_binary(" xor ", x, sized, y, sized, rest);
  print(next.node, next.width);
  close(rest);
  if (sized > 1) text(")");
  if (vasy()) text(" = '1')");
}

void sized_printer::print_concatenation(tree_node* e) {
  std::vector<tree_node*> parts = concatenation_parts(e);
  for (tree_node* p : parts)
    if (int_const(p)) refuse(e, "HC001:Concatinate operator(||) cannot handle Integer value");
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) text(" & ");
    print_natural(parts[i]);
  }
}

// A value for a target of `width` bits: computed in the Verilog width (the
// context, or the value's own if more), then cut to the target's low bits.
// A value that keeps its own bits in a wider computation is simply resized.
void sized_printer::print_value(tree_node* value, int width, int context) {
  int computed = natural_width(value);
  if (context > computed) computed = context;
  if (width > computed) computed = width;
  if (computed == width || sizes_.of(value).invariant) {
    print(value, width);
    return;
  }
  closers rest;
  open_truncation(width, rest);
  print(value, computed);
  close(rest);
}

// An integer for an index or address. numeric_std converts no std_logic
// and no integer: a one-bit value goes through a one-element unsigned, an
// integer constant stands as it is.
void sized_printer::print_index(tree_node* e, bool always, bool blank) {
  if (int_const(e) && (!always || ieee())) {
    emit(w_, "%d", eval_int(e));
    return;
  }
  text(vhdl_library_function(ieee() ? "to_integer" : "conv_integer") + "(");
  if (blank) text(" ");
  int width = natural_width(e);
  if (int_const(e)) {
    emit(w_, "%d", eval_int(e));
  } else if (ieee() && width == 1) {
    text("unsigned'(0 => ");
    print(e, 1);
    text(")");
  } else if (!typed(e, width)) {
    text(qualifier(width));
    print(e, width);
    text(")");
  } else {
    print(e, width);
  }
  text(")");
}

// A variable shift amount or bit index, as SHL and SHR take it (a vector)
// or, under -ieee, as an integer. One wider than the libraries count is cut
// to its low bits with all of them set when any bit above is, so that a
// large amount still shifts everything out, as in Verilog.
void sized_printer::print_amount(tree_node* y) {
  int width = natural_width(y);
  if (ieee()) text(vhdl_library_function("to_integer") + "(");
  auto operand = [this, y, width] {
    if (typed(y, width)) {
      print(y, width);
    } else {
      text(qualifier(width));
      print(y, width);
      text(")");
    }
  };
  if (width == 1) {
    text(ieee() ? "unsigned'(0 => " : "('0' & ");
    print(y, 1);
    text(")");
  } else if (width <= widest_vhdl_amount) {
    operand();
  } else if (ieee()) {
    text("(" + vhdl_library_function("resize") + "(");
    operand();
    emit(w_, ", %d) or (or %s(", widest_vhdl_amount, vhdl_library_function("SHIFT_RIGHT").c_str());
    operand();
    emit(w_, ", %d)))", widest_vhdl_amount);
  } else {
    text("(std_logic_vector(ieee.numeric_std.resize(ieee.numeric_std.unsigned(");
    operand();
    emit(w_, "), %d)) or (or %s(", widest_vhdl_amount, vhdl_library_function("SHR").c_str());
    operand();
    text(",");
    print_literal(w_, constant_bits(widest_vhdl_amount, int_bit_length(widest_vhdl_amount)));
    text(")))");
  }
  if (ieee()) text(")");
}

void sized_printer::print_select(tree_node* e) {
  tree_node* x = arg(e, 0);
  tree_node* y = arg(e, 1);
  tree_node* z = arg(e, 2);
  if (!is_symbol(x)) refuse(e, "HC004:subrange <n:m> is only supported for identifires");
  const symbol_entry* s = as_symbol_entry(x);
  // A one-bit symbol is a std_logic, which has no bits to select.
  if (s->width == 1 || !y) {
    print_natural(x);
    return;
  }
  if (!z && !int_const(y)) {
    // A variable index: Verilog reads x past the declared bits, where a
    // VHDL index stops the simulation. An index whose every value is a
    // declared bit is used as it is; any other picks its bit as the low
    // bit of the signal shifted right, the bits below the low index filled.
    int index_width = natural_width(y);
    bool in_range = s->lsb == 0 && index_width < widest_vhdl_amount && (int64_t{1} << index_width) <= s->width;
    if (!in_range) {
      text(vhdl_library_function(ieee() ? "SHIFT_RIGHT" : "SHR") + " (");
      print_natural(x);
      if (s->lsb > 0) {
        text(" & ");
        print_vhdl_fill(w_, '0', s->lsb);
      }
      text(",");
      print_amount(y);
      text(")(0)");
      return;
    }
  }
  print_natural(x);
  text("(");
  print_index(y, false, false);
  bool single = !z || (int_const(y) && int_const(z) && eval_int(y) == eval_int(z));
  if (!single) {
    text(" downto ");
    print_index(z, false, false);
  }
  text(")");
}

// The reductions read the net that the elaboration put into operand 1. A
// net wider than the operand's Verilog width (a product, which the
// elaboration sizes by the sum of its factors) would reduce bits that
// Verilog does not have: the operand itself is reduced then, in its width.
void sized_printer::print_reduction(tree_node* e) {
  tree_node* x = arg(e, 0);
  tree_node* t = arg(e, 1);
  if (!t && is_symbol(x)) t = x;
  if (!is_symbol(t)) internal_fault();
  const symbol_entry* s = as_symbol_entry(t);
  int opcode = as_op(e)->opcode;
  int length = natural_width(x);
  if (x && t != x && s->width > length) {
    if (length == 1) {
      print(x, 1);  // the one bit is its own reduction
      return;
    }
    text(opcode == WOR ? "or " : opcode == WAND ? "and " : "xor ");
    closers rest;
    open_qualified(length, rest);
    print(x, length);
    close(rest);
    return;
  }
  std::string name = vhdl_name(s);
  if (s->width < 2) {
    text(name);
    return;
  }
  if (s->width > longest_spelled_run) {
    text(opcode == WOR ? "or " : opcode == WAND ? "and " : "xor ");
    text(name);
    return;
  }
  const char* joint = opcode == WOR ? " or " : opcode == WAND ? " and " : " xor ";
  for (int i = 0; i < s->width; ++i) {
    if (i) text(joint);
    emit(w_, "%s(%lld)", name.c_str(), static_cast<long long>(s->lsb) + i);
  }
}

// SEXT (count, value): the sign bit repeated in front of the value.
void sized_printer::print_sign_extension(tree_node* e) {
  tree_node* n = arg(e, 0);
  tree_node* y = arg(e, 1);
  const char* refusal = "HC003:# is not supported for operators/integer";
  if (!int_const(n) || !y || int_const(y)) refuse(e, refusal);
  tree_node* sign = nullptr;
  std::string sign_digit;  // or the first digit of a constant, x and z kept
  long long width = 0;
  if (is_opcode(y, OP_SELECT)) {
    tree_node* msb = arg(y, 1);
    tree_node* lsb = arg(y, 2);
    sign = make_node(OP_SELECT, {arg(y, 0), msb, nullptr});
    width = lsb ? static_cast<long long>(eval_int(msb)) - eval_int(lsb) + 1 : 1;
  } else if (y->kind == NODE_BITS) {
    const bits_node* b = as_bits(y);
    sign_digit = std::string(1, b->count > 0 ? b->text[0] : '0');
    width = b->count;
  } else if (is_symbol(y)) {
    const symbol_entry* s = as_symbol_entry(y);
    width = s->width;
    sign = width == 1 ? y : make_node(OP_SELECT, {y, make_int_node(local_symbol_lsb(y) + s->width - 1), nullptr});
  } else {
    // The elaboration puts any other value into a net of its own.
    internal_fault();
  }
  long long fill = eval_int(n) - width;
  if (fill > longest_spelled_run) {
    if (sign) {
      emit(w_, "%s'(%lld downto 0 => ", vhdl_vector_type(), fill - 1);
      print_natural(sign);
      text(")");
    } else {
      print_run(w_, "'" + sign_digit + "'", static_cast<int>(fill));
    }
    text(" & ");
    fill = 0;
  }
  for (long long i = 0; i < fill; ++i) {
    if (sign)
      print_natural(sign);
    else
      print_literal(w_, sign_digit);
    text("&");
  }
  print_natural(y);
}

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
void print_boolean(writer_context& w, sized_printer& p, tree_node* e) {
  if (is_comparison(e)) {
    p.print_natural(e);
    return;
  }
  if (!holds_comparison(e)) {
    emit_text(w, "(");
    p.print_bit(e);
    emit_text(w, " = '1')");
    return;
  }
  print_vhdl_xref(w, e);
  tree_node* x = arg(e, 0);
  tree_node* y = arg(e, 1);
  switch (as_op(e)->opcode) {
    case NOTOP:
      emit_text(w, "( not ");
      print_boolean(w, p, x);
      emit_text(w, ")");
      return;
    case OROP:
    case ANDOP:
    case XOROP:
      if (!x || !y) break;
      emit_text(w, "(");
      print_boolean(w, p, x);
      emit_text(w, is_opcode(e, OROP) ? " or " : is_opcode(e, ANDOP) ? " and " : " xor ");
      print_boolean(w, p, y);
      emit_text(w, ")");
      return;
    default:
      break;
  }
  // A comparison inside any other operator has no value under -vasy.
  internal_fault();
}

void sized_printer::print_condition(tree_node* guard, const char* is_one) {
  // Under -vasy a comparison is a boolean, which is the test itself.
  if (vasy() && holds_comparison(guard)) {
    text("(");
    print_boolean(w_, *this, guard);
    text(")");
    return;
  }
  int width = natural_width(guard);
  if (width > 1) {
    // A guard of several bits holds when any of them is 1.
    text(vasy() ? "(" : "(" + vhdl_to_std_logic_name() + "(");
    print(guard, width);
    text(vasy() ? " /= 0)" : " /= 0))");
    if (!vasy()) text(is_one);
    return;
  }
  text("(");
  print_bit(guard);
  text(")");
  text(is_one);
}

}  // namespace

void print_vhdl_expr(writer_context& w, tree_node* expr, tree_node* guard) {
  if (!expr) return;
  check_node(expr);
  check_node(guard);
  // An integer standing alone is its decimal value.
  if (int_const(expr)) {
    emit(w, "%d", eval_int(expr));
    return;
  }
  sized_printer p(w);
  p.print_natural(expr);
}

int verilog_length(tree_node* expr) { return vhdl_sizer().of(expr).width; }

void print_vhdl_value(writer_context& w, tree_node* value, int width, int context) {
  if (!value) return;
  check_node(value);
  sized_printer p(w);
  if (width < 1)
    p.print_natural(value);
  else
    p.print_value(value, width, context);
}

void print_vhdl_index(writer_context& w, tree_node* e, bool always_convert, bool blank) {
  sized_printer p(w);
  p.print_index(e, always_convert, blank);
}

int int_bit_length(int64_t n) {
  int bits = 0;
  for (; n > 0; n >>= 1) ++bits;
  return bits;
}

const char* vhdl_vector_type() { return ieee() ? "unsigned" : "std_logic_vector"; }

void print_vhdl_literal(writer_context& w, const std::string& digits) {
  if (digits.size() == 1) {
    emit(w, "'%c'", digits[0]);
    return;
  }
  // Runs too long to spell are aggregates; the digits between them one
  // string each, all joined with "&".
  struct piece {
    size_t start, length;
    bool run;
  };
  std::vector<piece> pieces;
  size_t spelled = 0;  // the start of the digits not yet in a piece
  for (size_t i = 0; i < digits.size();) {
    size_t j = i;
    while (j < digits.size() && digits[j] == digits[i]) ++j;
    if (j - i > static_cast<size_t>(longest_spelled_run)) {
      if (spelled < i) pieces.push_back({spelled, i - spelled, false});
      pieces.push_back({i, j - i, true});
      spelled = j;
    }
    i = j;
  }
  if (spelled < digits.size()) pieces.push_back({spelled, digits.size() - spelled, false});
  if (pieces.size() > 1) emit_text(w, "(");
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (k) emit_text(w, " & ");
    const piece& p = pieces[k];
    if (p.run) {
      print_run(w, std::string("'") + digits[p.start] + "'", static_cast<int>(p.length));
    } else {
      emit_text(w, "\"");
      emit_text(w, digits.substr(p.start, p.length));
      emit_text(w, "\"");
    }
  }
  if (pieces.size() > 1) emit_text(w, ")");
}

void print_vhdl_constant(writer_context& w, int64_t value, int width) {
  std::string digits;
  digits.reserve(static_cast<size_t>(width > 0 ? width : 0));
  for (int i = width - 1; i >= 0; --i) digits += i < 63 && ((value >> i) & 1) ? '1' : '0';
  print_vhdl_literal(w, digits);
}

void print_vhdl_fill(writer_context& w, char digit, int width) {
  if (width > longest_spelled_run) {
    print_run(w, std::string("'") + digit + "'", width);
    return;
  }
  if (width < 2) {
    emit(w, "'%c'", digit);
    return;
  }
  emit_text(w, "\"");
  emit_text(w, std::string(static_cast<size_t>(width), digit));
  emit_text(w, "\"");
}

void print_vhdl_condition(writer_context& w, tree_node* guard, const char* is_one) {
  check_node(guard);
  sized_printer p(w);
  p.print_condition(guard, is_one);
}

void print_vhdl_xref(writer_context& w, const tree_node* item) {
  if (opts().opt_xref) print_xref_comment(w, "--", item);
}
