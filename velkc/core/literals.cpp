// Literal records: integers, reals, strings and bit strings, with the exact
// text rules that fix the widths of bit-string constants.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/arena.h"
#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/limits.h"
#include "core/lower_internal.h"
#include "core/options.h"
#include "core/tree.h"
#include "core/work_bound.h"

namespace {

// Digit texts: the last 1, 3 or 4 characters of an entry are the binary,
// octal or hexadecimal digit.
constexpr const char* nibble_texts[16] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                          "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
constexpr int nibble_bits = 4;
constexpr int binary_digit_bits = 1;
constexpr int octal_digit_bits = 3;
constexpr int hex_digit_bits = 4;
constexpr int decimal_base = 10;
// The first decimal digit is four characters; each further one adds three
// while the text starts with a zero (see the decimal conversion).
constexpr std::size_t decimal_digit_start_bits = 4;

constexpr int single_bits = 32;
constexpr int double_bits = 64;

template <typename T>
T* new_record(const char* out_of_memory) {
  try {
    return arena_new<T>();
  } catch (const std::bad_alloc&) {
    report_fatal(out_of_memory);
  }
}

template <typename T>
void stamp(T* node, node_kind kind) {
  node->kind = kind;
  node->line = cur_line;
  node->file = cur_file;
}

// A bit string holding exactly these characters.
tree_node* new_bits(std::string_view text, const char* out_of_memory) {
  bits_node* node = new_record<bits_node>(out_of_memory);
  stamp(node, NODE_BITS);
  node->count = static_cast<int32_t>(text.size());
  try {
    node->text = arena_strdup(text);
  } catch (const std::bad_alloc&) {
    report_fatal(out_of_memory);
  }
  return node;
}

// Appends the `bits`-character text of one digit; false for a character that
// is no digit.
bool append_digit(std::string& out, char digit, int bits) {
  char c = static_cast<char>(std::toupper(static_cast<unsigned char>(digit)));
  if (c == 'U' || c == 'X' || c == 'Z') {
    out.append(static_cast<std::size_t>(bits), c);
    return true;
  }
  int value;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'A' && c <= 'F')
    value = c - 'A' + decimal_base;
  else
    return false;
  out.append(nibble_texts[value] + (nibble_bits - bits), static_cast<std::size_t>(bits));
  return true;
}

[[noreturn]] void bad_digit(char c, const char* what) {
  internal_error(nullptr, format_text("character '%c' in the digits of a %s literal", c, what));
}

tree_node* bits_from_digits(const char* digits, int bits, const char* what, const char* work_out_of_memory) {
  std::string text;
  try {
    for (const char* p = digits ? digits : ""; *p; ++p) {
      if (*p == '_') continue;
      if (!append_digit(text, *p, bits)) bad_digit(*p, what);
    }
  } catch (const std::bad_alloc&) {
    report_fatal(work_out_of_memory);
  }
  return new_bits(text, "SF049:Out of memory");
}

// Decimal conversion. The digit-by-digit rule (multiply the binary text by
// ten, add the next digit's four characters) keeps its leading zeros, and
// the width it gives is max(bit length of the value, 3n + 1) for n digits:
// while the text starts with a zero it grows by exactly three characters a
// digit (4 for the first), and once it starts with a one it never again
// does, so it is then the value's own length. That width is computed here
// from the value, which is built by halves (the high digits times a power of
// ten, plus the low ones) with Karatsuba products, instead of the rule's
// quadratic walk over the text.
namespace decimal {

using limbs = std::vector<uint32_t>;  // a natural number, least significant first

constexpr uint64_t limb_base = uint64_t{1} << 32;
constexpr int limb_bits = 32;
constexpr int digits_per_limb_step = 9;  // 10^9 fits a limb
// Digit runs this long are converted a limb step at a time; longer ones are
// split.
constexpr std::size_t leaf_digits = 9 * 32;
// Products of operands shorter than this are computed directly.
constexpr std::size_t karatsuba_limbs = 32;

void trim(limbs& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

// a += b * base^shift
void add_shifted(limbs& a, const limbs& b, std::size_t shift) {
  if (a.size() < b.size() + shift) a.resize(b.size() + shift, 0);
  uint64_t carry = 0;
  std::size_t i = 0;
  for (; i < b.size(); ++i) {
    uint64_t sum = uint64_t{a[i + shift]} + b[i] + carry;
    a[i + shift] = static_cast<uint32_t>(sum);
    carry = sum >> limb_bits;
  }
  for (std::size_t j = i + shift; carry; ++j) {
    if (j == a.size()) a.push_back(0);
    uint64_t sum = uint64_t{a[j]} + carry;
    a[j] = static_cast<uint32_t>(sum);
    carry = sum >> limb_bits;
  }
}

// a -= b, where a >= b
void subtract(limbs& a, const limbs& b) {
  int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int64_t diff = int64_t{a[i]} - (i < b.size() ? int64_t{b[i]} : 0) - borrow;
    borrow = diff < 0 ? 1 : 0;
    a[i] = static_cast<uint32_t>(diff + (borrow ? static_cast<int64_t>(limb_base) : 0));
    if (i >= b.size() && !borrow) break;
  }
  trim(a);
}

limbs schoolbook(const limbs& a, const limbs& b) {
  limbs r(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      uint64_t t = uint64_t{a[i]} * b[j] + r[i + j] + carry;
      r[i + j] = static_cast<uint32_t>(t);
      carry = t >> limb_bits;
    }
    r[i + b.size()] = static_cast<uint32_t>(carry);
  }
  trim(r);
  return r;
}

limbs part(const limbs& a, std::size_t from, std::size_t to) {
  from = std::min(from, a.size());
  to = std::min(to, a.size());
  limbs r(a.begin() + static_cast<std::ptrdiff_t>(from), a.begin() + static_cast<std::ptrdiff_t>(to));
  trim(r);
  return r;
}

limbs multiply(const limbs& a, const limbs& b) {
  if (a.empty() || b.empty()) return {};
  if (a.size() < karatsuba_limbs || b.size() < karatsuba_limbs) return schoolbook(a, b);
  if (a.size() * 2 <= b.size() || b.size() * 2 <= a.size()) {
    // Unequal lengths: the longer one in pieces of the shorter one's length.
    const limbs& small = a.size() < b.size() ? a : b;
    const limbs& large = a.size() < b.size() ? b : a;
    limbs r;
    for (std::size_t from = 0; from < large.size(); from += small.size())
      add_shifted(r, multiply(small, part(large, from, from + small.size())), from);
    trim(r);
    return r;
  }
  std::size_t half = std::max(a.size(), b.size()) / 2;
  limbs a0 = part(a, 0, half), a1 = part(a, half, a.size());
  limbs b0 = part(b, 0, half), b1 = part(b, half, b.size());
  limbs low = multiply(a0, b0);
  limbs high = multiply(a1, b1);
  add_shifted(a0, a1, 0);
  add_shifted(b0, b1, 0);
  limbs middle = multiply(a0, b0);
  subtract(middle, low);
  subtract(middle, high);
  limbs r = low;
  add_shifted(r, middle, half);
  add_shifted(r, high, 2 * half);
  trim(r);
  return r;
}

// The value of a short run of digits, a limb step at a time.
limbs small_value(std::string_view digits) {
  limbs r;
  std::size_t first = digits.size() % digits_per_limb_step;
  if (first == 0) first = digits_per_limb_step;
  for (std::size_t at = 0; at < digits.size(); at = first, first += digits_per_limb_step) {
    uint32_t chunk = 0;
    uint32_t scale = 1;
    for (std::size_t i = at; i < first; ++i) {
      chunk = chunk * 10 + static_cast<uint32_t>(digits[i] - '0');
      scale *= 10;
    }
    uint64_t carry = chunk;
    for (uint32_t& limb : r) {
      uint64_t t = uint64_t{limb} * scale + carry;
      limb = static_cast<uint32_t>(t);
      carry = t >> limb_bits;
    }
    if (carry) r.push_back(static_cast<uint32_t>(carry));
  }
  trim(r);
  return r;
}

// powers[j] = 10^(leaf_digits * 2^j), made as they are needed.
const limbs& power(std::vector<limbs>& powers, std::size_t j) {
  while (powers.size() <= j)
    powers.push_back(powers.empty() ? small_value("1" + std::string(leaf_digits, '0'))
                                    : multiply(powers.back(), powers.back()));
  return powers[j];
}

limbs value_of(std::string_view digits, std::vector<limbs>& powers) {
  if (digits.size() <= leaf_digits) return small_value(digits);
  // The low part is leaf_digits * 2^j digits, the most below the length.
  std::size_t j = 0;
  while ((leaf_digits << (j + 1)) < digits.size()) ++j;
  std::size_t low_digits = leaf_digits << j;
  std::string_view high = digits.substr(0, digits.size() - low_digits);
  std::string_view low = digits.substr(digits.size() - low_digits);
  limbs r = multiply(value_of(high, powers), power(powers, j));
  add_shifted(r, value_of(low, powers), 0);
  trim(r);
  return r;
}

// The binary text of the value, padded on the left to at least `width`.
std::string binary_text(const limbs& value, std::size_t width) {
  std::size_t length = 0;
  if (!value.empty()) {
    length = (value.size() - 1) * limb_bits;
    for (uint32_t top = value.back(); top; top >>= 1) ++length;
  }
  std::string text(std::max(length, width), '0');
  for (std::size_t bit = 0; bit < length; ++bit)
    if ((value[bit / limb_bits] >> (bit % limb_bits)) & 1u) text[text.size() - 1 - bit] = '1';
  return text;
}

}  // namespace decimal

bool is_undriven_letter(char c) { return c && std::strchr("UXZuxz", c) != nullptr; }

// The single-precision value nearest to d. Finite values beyond the single
// range round to the largest single or to infinity as IEEE 754 rounding to
// nearest does (a plain conversion of such a value is undefined).
float to_single(double d) {
  // Halfway between the largest single and the next power of two.
  constexpr double single_overflow = 0x1.ffffffp127;
  if (std::isfinite(d) && std::fabs(d) > static_cast<double>(FLT_MAX)) {
    float big = std::fabs(d) >= single_overflow ? std::numeric_limits<float>::infinity() : FLT_MAX;
    return std::signbit(d) ? -big : big;
  }
  return static_cast<float>(d);
}

template <typename U>
std::string bit_text(U pattern, int bits) {
  std::string text(static_cast<std::size_t>(bits), '0');
  for (int i = 0; i < bits; ++i)
    if ((pattern >> (bits - 1 - i)) & 1u) text[static_cast<std::size_t>(i)] = '1';
  return text;
}

// A constant the compiler makes (a sized or resized value, a run of zeros)
// is a character per bit and printed bit by bit: its bits are work of the
// run. Passing the bound is reported at the construct at hand; the constant
// is still made, and the run ends at the next elaboration.
void add_constant_work(int64_t bits) {
  if (!add_work(bits / constant_bits_per_step))
    report_work_bound(expression_work_too_large, cur_line, user_name_near(nullptr));
}

tree_node* new_int(int32_t value, const char* out_of_memory) {
  int_node* node = new_record<int_node>(out_of_memory);
  stamp(node, NODE_INT);
  node->value = value;
  return node;
}

tree_node* new_real(double value, const char* out_of_memory) {
  real_node* node = new_record<real_node>(out_of_memory);
  stamp(node, NODE_REAL);
  node->value = value;
  return node;
}

}  // namespace

// The plain constructor has no message of its own: it ends the run with the
// checked one's.
tree_node* make_int_node(int32_t value) { return new_int(value, "AF061:Out of memory"); }
tree_node* make_int_node_checked(int32_t value) { return new_int(value, "AF061:Out of memory"); }
tree_node* make_int_node_printer(int32_t value) { return new_int(value, "AF016:out of memory"); }
tree_node* make_real_node(double value) { return new_real(value, "SF048:Out of memory"); }

tree_node* int_literal(const char* text) {
  // The magnitude saturates one past the largest int, enough to tell both
  // ends of the 32-bit range.
  constexpr int64_t magnitude_limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  const char* p = text ? text : "";
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t magnitude = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    magnitude = magnitude * decimal_base + (*p - '0');
    if (magnitude > magnitude_limit) magnitude = magnitude_limit;
  }
  int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  return new_int(static_cast<int32_t>(value), "SF048:Out of memory");
}

tree_node* real_literal(const char* text) {
  return new_real(text ? std::strtod(text, nullptr) : 0.0, "SF048:Out of memory");
}

tree_node* string_literal(std::string_view text) {
  string_node* node = new_record<string_node>("SF047:Out of memory");
  stamp(node, NODE_STRING);
  try {
    node->text = arena_strdup(text);
  } catch (const std::bad_alloc&) {
    report_fatal("SF047:Out of memory");
  }
  return node;
}

tree_node* bits_from_binary(const char* digits) {
  return bits_from_digits(digits, binary_digit_bits, "binary", "SF049:Out of memory");
}

tree_node* bits_from_octal(const char* digits) {
  return bits_from_digits(digits, octal_digit_bits, "octal", "SF051:Out of memory");
}

tree_node* bits_from_hex(const char* digits) {
  return bits_from_digits(digits, hex_digit_bits, "hexadecimal", "SF050:Out of memory");
}

// Decimal digits become a binary text as the digit-by-digit rule gives it:
// the value with the leading zeros the rule keeps, which fix the literal's
// width (5 gives 0101, 10 gives 0001010, 99 gives 1100011).
tree_node* bits_from_decimal(const char* digits) {
  std::string plain;
  try {
    for (const char* p = digits ? digits : ""; *p; ++p)
      if (*p != '_') plain.push_back(*p);
  } catch (const std::bad_alloc&) {
    report_fatal("SF052:Out of memory");
  }
  for (char c : plain)
    if (c < '0' || c > '9') bad_digit(c, "decimal");

  std::string result;
  try {
    std::vector<decimal::limbs> powers;
    if (!plain.empty())
      result = decimal::binary_text(decimal::value_of(plain, powers), decimal_digit_start_bits + 3 * (plain.size() - 1));
  } catch (const std::bad_alloc&) {
    report_fatal("SF053:Out of memory");
  }
  return bits_from_binary(result.c_str());
}

tree_node* zero_bits(int n) {
  if (n <= 0) return new_bits("0", "SF049:Out of memory");
  add_constant_work(n);
  try {
    return new_bits(std::string(static_cast<std::size_t>(n), '0'), "SF049:Out of memory");
  } catch (const std::bad_alloc&) {
    report_fatal("SF049:Out of memory");
  }
}

tree_node* one_bits(int n) {
  if (n <= 0) return new_bits("1", "SF049:Out of memory");
  add_constant_work(n);
  try {
    std::string text(static_cast<std::size_t>(n), '0');
    text.back() = '1';
    return new_bits(text, "SF049:Out of memory");
  } catch (const std::bad_alloc&) {
    report_fatal("SF049:Out of memory");
  }
}

tree_node* resize_constant(tree_node* node, int width) {
  // A constant has at least one bit; a smaller width is a fault of the
  // caller's sizing, reported instead of building an empty constant.
  if (width < 1) {
    report_error("AA123:Constant width must be greater than 0");
    return zero_bits(1);
  }
  add_constant_work(width);
  std::string text;
  try {
    text.assign(static_cast<std::size_t>(width), '0');
  } catch (const std::bad_alloc&) {
    report_fatal("SF049:Out of memory");
  }

  if (node && node->kind == NODE_BITS) {
    const bits_node* source = as_bits(node);
    std::string_view chars(source->text, static_cast<std::size_t>(source->count));
    if (chars.size() > text.size()) {
      chars.remove_prefix(chars.size() - text.size());
      text.assign(chars);
    } else {
      // Undriven bits stay undriven when widened: pad with the low letter.
      char pad = !chars.empty() && is_undriven_letter(chars.back()) ? chars.back() : '0';
      std::size_t fill = text.size() - chars.size();
      text.assign(fill, pad);
      text.append(chars);
    }
    return new_bits(text, "SF049:Out of memory");
  }

  if (is_const(node)) {
    int32_t v = eval_int(node);
    for (std::size_t i = text.size(); i > 0; --i) {
      text[i - 1] = (v & 1) ? '1' : '0';
      v >>= 1;  // arithmetic: a negative value keeps its sign bits
    }
    if (v != 0 && cur_line != 0 && opts().opt_verbose)
      report_warningf("YI081:Constant value truncated %s", format_text("value(%d)", eval_int(node)).c_str());
    return new_bits(text, "SF049:Out of memory");
  }

  // Only constants have bits to resize; a signal here would silently become
  // a constant.
  internal_error(node, "resize of a value that is not a constant");
}

tree_node* real_to_bits(int width, tree_node* expr) {
  if (width == single_bits) {
    float single = to_single(eval_real(expr));
    uint32_t pattern;
    static_assert(sizeof pattern == sizeof single);
    std::memcpy(&pattern, &single, sizeof pattern);
    return new_bits(bit_text(pattern, single_bits), "SF049:Out of memory");
  }
  if (width == double_bits) {
    double value = eval_real(expr);
    uint64_t pattern;
    static_assert(sizeof pattern == sizeof value);
    std::memcpy(&pattern, &value, sizeof pattern);
    return new_bits(bit_text(pattern, double_bits), "SF049:Out of memory");
  }
  return nullptr;
}
