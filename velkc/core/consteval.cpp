// Compile-time arithmetic: integer constants in 32-bit two's complement with
// wrap-around, real constants in IEEE double precision.
#include "core/consteval.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"

namespace {

constexpr int32_t int_error = -1;
constexpr double real_error = -1.0;
constexpr int32_t int_min = std::numeric_limits<int32_t>::min();
constexpr uint32_t shift_mask = 31;  // shift counts are taken modulo 32

// Wrapping arithmetic is done on the unsigned pattern; converting back is
// modular (two's complement) since C++20.
uint32_t bits_of(int32_t v) { return static_cast<uint32_t>(v); }
int32_t from_bits(uint32_t v) { return static_cast<int32_t>(v); }

tree_node* arg(const op_node* n, int i) { return i < n->count ? n->operands[i] : nullptr; }

// Only a single operand makes OP_SUB a negation; binary nodes may carry a
// third, null operand.
bool is_unary(const op_node* n) { return n->count == 1; }

// While an evaluation is quiet, a failure is only noted: nothing is
// reported and the near text is left as it was.
struct quiet_state {
  int depth = 0;
  bool failed = false;
};
quiet_state quiet;

void report_failure(const char* message) {
  if (quiet.depth > 0)
    quiet.failed = true;
  else
    report_error(message);
}

int32_t int_failure(const char* message) {
  report_failure(message);
  return int_error;
}

double real_failure(const char* message) {
  report_failure(message);
  return real_error;
}

// A real truncated toward zero; what does not fit in 32 bits, and NaN, give
// the most negative integer.
int32_t real_to_int(double d) {
  constexpr double lowest = -2147483648.0;
  constexpr double highest = 2147483647.0;
  if (std::isnan(d)) return int_min;
  double t = std::trunc(d);
  if (t < lowest || t > highest) return int_min;
  return static_cast<int32_t>(t);
}

// Parameters whose value is being evaluated: a parameter whose value refers
// back to itself would otherwise never finish.
std::vector<const symbol_entry*>& params_in_progress() {
  static std::vector<const symbol_entry*> params;
  return params;
}

int32_t eval_param(const symbol_entry* param) {
  std::vector<const symbol_entry*>& active = params_in_progress();
  if (std::find(active.begin(), active.end(), param) != active.end()) {
    near_text = param->name;
    return int_failure("AA124:Parameter value refers to itself");
  }
  active.push_back(param);
  int32_t value = eval_int(param->value);
  active.pop_back();
  return value;
}

int32_t eval_int_expr(const op_node* n) {
  switch (n->opcode) {
    case OP_ADD: {
      int32_t a = eval_int(arg(n, 0));
      int32_t b = eval_int(arg(n, 1));
      return from_bits(bits_of(a) + bits_of(b));
    }
    case OP_SUB: {
      int32_t a = eval_int(arg(n, 0));
      if (is_unary(n)) return from_bits(0u - bits_of(a));
      int32_t b = eval_int(arg(n, 1));
      return from_bits(bits_of(a) - bits_of(b));
    }
    case OP_MUL: {
      int32_t a = eval_int(arg(n, 0));
      int32_t b = eval_int(arg(n, 1));
      return from_bits(bits_of(a) * bits_of(b));
    }
    case OP_DIV: {
      // The divisor is evaluated once, before the dividend: evaluated again
      // for the division, nested divisions would cost twice as much per level.
      int32_t b = eval_int(arg(n, 1));
      if (b == 0) return int_failure("AA103:Divided by zero");
      int32_t a = eval_int(arg(n, 0));
      if (a == int_min && b == -1) return int_min;  // the quotient wraps
      return a / b;
    }
    case ANDOP:
    case OROP:
    case XOROP: {
      int32_t a = eval_int(arg(n, 0));
      int32_t b = eval_int(arg(n, 1));
      if (n->opcode == ANDOP) return a & b;
      if (n->opcode == OROP) return a | b;
      return a ^ b;
    }
    case LANDOP:
      if (eval_int(arg(n, 0)) == 0) return 0;
      return eval_int(arg(n, 1)) != 0 ? 1 : 0;
    case LOROP:
      if (eval_int(arg(n, 0)) != 0) return 1;
      return eval_int(arg(n, 1)) != 0 ? 1 : 0;
    case EQ:
    case NE:
    case LT:
    case LE:
    case GT:
    case GE: {
      int32_t a = eval_int(arg(n, 0));
      int32_t b = eval_int(arg(n, 1));
      bool holds = n->opcode == EQ   ? a == b
                   : n->opcode == NE ? a != b
                   : n->opcode == LT ? a < b
                   : n->opcode == LE ? a <= b
                   : n->opcode == GT ? a > b
                                     : a >= b;
      return holds ? 1 : 0;
    }
    case RSHIFT: {
      int32_t a = eval_int(arg(n, 0));
      int32_t b = eval_int(arg(n, 1));
      return a >> (bits_of(b) & shift_mask);  // arithmetic: the sign bit is copied in
    }
    case LSHIFT: {
      int32_t a = eval_int(arg(n, 0));
      int32_t b = eval_int(arg(n, 1));
      return from_bits(bits_of(a) << (bits_of(b) & shift_mask));
    }
    case INT: {
      constexpr int32_t max_int_bits = 32;
      tree_node* x = arg(n, 0);
      if (is_real_node(x)) return real_to_int(eval_real(x));
      if (x && x->kind == NODE_BITS && as_bits(x)->count <= max_int_bits) return bits_to_int(x);
      return int_failure("AF024:non int type eval");
    }
    default:
      return int_failure("AF024:non int type eval");
  }
}

// How many times the real evaluation has named its near text so far: a
// division tells by it whether its divisor named one.
int near_names_set = 0;

void name_near(const char* text) {
  near_text = text;
  ++near_names_set;
}

// Every computed real is checked; the value is returned all the same.
double checked(double r) {
  if (!std::isfinite(r)) report_failure("AA104:Nan or infinit result");
  return r;
}

struct unary_function {
  int opcode;
  double (*apply)(double);
  const char* keyword;
};

constexpr unary_function unary_functions[] = {
    {ACOS, [](double x) { return std::acos(x); }, "_acos"},
    {ASIN, [](double x) { return std::asin(x); }, "_asin"},
    {ATAN, [](double x) { return std::atan(x); }, "_atan"},
    {CEIL, [](double x) { return std::ceil(x); }, "_ceil"},
    {COS, [](double x) { return std::cos(x); }, "_cos"},
    {COSH, [](double x) { return std::cosh(x); }, "_cosh"},
    {EXP, [](double x) { return std::exp(x); }, "_exp"},
    {FABS, [](double x) { return std::fabs(x); }, "_fabs"},
    {FLOOR, [](double x) { return std::floor(x); }, "_floor"},
    {LOG, [](double x) { return std::log(x); }, "_log"},
    {LOG10, [](double x) { return std::log10(x); }, "_log10"},
    {SIN, [](double x) { return std::sin(x); }, "_sin"},
    {SINH, [](double x) { return std::sinh(x); }, "_sinh"},
    {SQRT, [](double x) { return std::sqrt(x); }, "_sqrt"},
    {TAN, [](double x) { return std::tan(x); }, "_tan"},
    {TANH, [](double x) { return std::tanh(x); }, "_tanh"},
};

struct binary_function {
  int opcode;
  double (*apply)(double, double);
  const char* keyword;
};

constexpr binary_function binary_functions[] = {
    {ATAN2, [](double a, double b) { return std::atan2(a, b); }, "_atan2"},
    {FMOD, [](double a, double b) { return std::fmod(a, b); }, "_fmod"},
    {POW, [](double a, double b) { return std::pow(a, b); }, "_pow"},
};

double eval_real_expr(const op_node* n) {
  switch (n->opcode) {
    case OP_ADD: {
      double a = eval_real(arg(n, 0));
      double b = eval_real(arg(n, 1));
      return checked(a + b);
    }
    case OP_MUL: {
      double a = eval_real(arg(n, 0));
      double b = eval_real(arg(n, 1));
      return checked(a * b);
    }
    case OP_SUB: {
      double a = eval_real(arg(n, 0));
      if (is_unary(n)) return checked(-a);
      double b = eval_real(arg(n, 1));
      return checked(a - b);
    }
    case OP_DIV: {
      // The divisor once, then the dividend. The near text of a later
      // message is the divisor's last function, as when the divisor was
      // evaluated again after the dividend.
      name_near("/");
      int names_before = near_names_set;
      double b = eval_real(arg(n, 1));
      if (b == 0.0) return real_failure("AA103:Divided by zero");
      bool divisor_named = near_names_set != names_before;
      std::string divisor_near = near_text;
      double a = eval_real(arg(n, 0));
      if (divisor_named) near_text = divisor_near;
      return checked(a / b);
    }
    case REAL:
      name_near("_real");
      if (!is_const(arg(n, 0))) return real_failure("AA037:extension number must be an integer");
      return checked(static_cast<double>(eval_int(arg(n, 0))));
    default:
      break;
  }
  for (const unary_function& f : unary_functions) {
    if (f.opcode != n->opcode) continue;
    double r = f.apply(eval_real(arg(n, 0)));
    name_near(f.keyword);
    return checked(r);
  }
  for (const binary_function& f : binary_functions) {
    if (f.opcode != n->opcode) continue;
    double b = eval_real(arg(n, 1));
    double a = eval_real(arg(n, 0));
    double r = f.apply(a, b);
    name_near(f.keyword);
    return checked(r);
  }
  return real_failure("AF024:non int type eval");
}

}  // namespace

int is_const(tree_node* tree) {
  if (!tree) return 0;
  switch (tree->kind) {
    case NODE_INT:
    case NODE_INT_EXPR:
      return 1;
    case NODE_LOCAL_SYMBOL:
    case NODE_TOPLEVEL_SYMBOL: {
      const symbol_entry* s = as_symbol(tree);
      if (s->sym_class == SYM_PARAM_INT) return s->value ? 1 : 0;
      return tree->kind == NODE_LOCAL_SYMBOL && s->sym_class == SYM_INTEGER ? 1 : 0;
    }
    default:
      return 0;
  }
}

int32_t eval_int(tree_node* tree) {
  if (!tree) return int_failure("AF022:non int type eval");
  switch (tree->kind) {
    case NODE_INT:
      return as_int(tree)->value;
    case NODE_INT_EXPR:
      return eval_int_expr(as_op(tree));
    case NODE_LOCAL_SYMBOL:
    case NODE_TOPLEVEL_SYMBOL: {
      const symbol_entry* s = as_symbol(tree);
      if (s->sym_class == SYM_PARAM_INT) return eval_param(s);
      if (tree->kind == NODE_TOPLEVEL_SYMBOL) return int_failure("AF025:non int type eval");
      if (s->sym_class != SYM_INTEGER) return int_failure("AF023:non int type eval");
      if (!s->value) return int_failure("AA078:using un-initialized variable");
      return s->depth;
    }
    default:
      return int_failure("AF025:non int type eval");
  }
}

double eval_real(tree_node* tree) {
  if (!tree) return real_failure("AF022:non int type eval");
  switch (tree->kind) {
    case NODE_REAL:
      return as_real(tree)->value;
    case NODE_REAL_EXPR:
      return eval_real_expr(as_op(tree));
    case NODE_LOCAL_SYMBOL:
      return real_failure("AF023:non int type eval");
    default:
      return real_failure("AF025:non int type eval");
  }
}

bool eval_int_quietly(tree_node* tree, int32_t& value) {
  if (!is_const(tree)) return false;
  if (tree->kind == NODE_INT) {  // the common case: nothing can fail
    value = as_int(tree)->value;
    return true;
  }
  const std::string near_before = near_text;
  const int names_before = near_names_set;
  const quiet_state outer = quiet;
  ++quiet.depth;
  quiet.failed = false;
  value = eval_int(tree);
  const bool ok = !quiet.failed;
  quiet = outer;
  near_text = near_before;
  near_names_set = names_before;
  return ok;
}
