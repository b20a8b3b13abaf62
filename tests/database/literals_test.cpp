// Literal constructors: digit texts, the decimal conversion and its widths,
// integer saturation, resizing and IEEE bit patterns.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "database_fixture.h"

namespace {

using literals = database_test;

// One row: a constructor for one base, the digit text it reads and the bit text it must give.
struct digits_case {
  tree_node* (*make)(const char*);
  const char* digits;
  const char* expected;
};

// Binary digits give one character, octal digits three and hex digits four. Underscores are
// skipped, and x, z or u in either case become upper-case X, Z or U, repeated across the digit's
// width: hex zx gives ZZZZXXXX.
TEST_F(literals, based_digits_give_one_three_or_four_characters_each) {
  const digits_case cases[] = {
      {bits_from_binary, "10_1", "101"},
      {bits_from_binary, "1_0", "10"},
      {bits_from_binary, "u", "U"},
      {bits_from_binary, "1x0z", "1X0Z"},
      {bits_from_octal, "7", "111"},
      {bits_from_octal, "17", "001111"},
      {bits_from_octal, "z", "ZZZ"},
      {bits_from_hex, "0F", "00001111"},
      {bits_from_hex, "F_F", "11111111"},
      {bits_from_hex, "a", "1010"},
      {bits_from_hex, "Ab", "10101011"},
      {bits_from_hex, "x", "XXXX"},
      {bits_from_hex, "zx", "ZZZZXXXX"},
  };
  for (const digits_case& c : cases) {
    tree_node* n = c.make(c.digits);
    EXPECT_EQ(text_of(n), c.expected) << c.digits;
    // text_of reads exactly count characters, so count must equal the text's length.
    EXPECT_EQ(as_bits(n)->count, static_cast<int>(std::string(c.expected).size())) << c.digits;
  }
}

// Each decimal digit after the first adds width through the multiply by ten, and the result is
// never trimmed. For example, 10 becomes 0001, times 1010 is 0001010, and adding 0000 keeps seven
// characters.
TEST_F(literals, decimal_width_keeps_the_leading_zeros_of_the_conversion) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "0000"},
      {"5", "0101"},
      {"10", "0001010"},
      {"99", "1100011"},
      {"100", "0001100100"},
      {"255", "0011111111"},
      {"1000", "0001111101000"},
      {"65535", "1111111111111111"},
      {"65_535", "1111111111111111"},
      {"4294967295", "11111111111111111111111111111111"},
  };
  for (const auto& [digits, expected] : cases) EXPECT_EQ(text_of(bits_from_decimal(digits)), expected) << digits;
}

TEST_F(literals, decimal_conversion_is_exact_beyond_64_bits) {
  // 2^70 = 1180591620717411303424: a one followed by seventy zeros, after
  // the leading zeros the conversion keeps.
  std::string text = text_of(bits_from_decimal("1180591620717411303424"));
  std::string::size_type one = text.find('1');
  ASSERT_NE(one, std::string::npos);
  EXPECT_EQ(text.substr(one), "1" + std::string(70, '0'));
  // The width stays within four characters per decimal digit, and there are 22 digits here.
  EXPECT_LE(text.size(), 4u * 22u);
}

// The digit-by-digit rule itself: multiply the binary text by ten (1010)
// and add the next digit's four characters, keeping every leading zero.
std::string decimal_by_the_rule(const std::string& digits) {
  // Adds the binary text b into a in place. It pads a on the left to b's length first and grows a
  // by one character when a final carry remains.
  auto add = [](std::string& a, const std::string& b) {
    if (a.size() < b.size()) a.insert(0, b.size() - a.size(), '0');
    int carry = 0;
    std::size_t i = a.size();
    // The loop runs while b has digits left or a carry still has to move into a's higher
    // positions.
    for (std::size_t j = b.size(); j > 0 || (i > 0 && carry);) {
      --i;
      int sum = (a[i] - '0') + (j > 0 ? b[--j] - '0' : 0) + carry;
      a[i] = static_cast<char>('0' + (sum & 1));
      carry = sum >> 1;
    }
    if (carry) a.insert(0, 1, '1');
  };
  static const char* nibbles[10] = {"0000", "0001", "0010", "0011", "0100",
                                    "0101", "0110", "0111", "1000", "1001"};
  // The first digit gives its nibble. For each later digit, the four steps of 1010 append a zero
  // (doubling) and add the saved value on a 1, so x becomes x, 2x, 5x and then 10x.
  std::string result = nibbles[digits[0] - '0'];
  for (std::size_t k = 1; k < digits.size(); ++k) {
    const std::string source = result;
    result.clear();
    for (char f : std::string("1010")) {
      result.push_back('0');
      if (f == '1') add(result, source);
    }
    add(result, nibbles[digits[k] - '0']);
  }
  return result;
}

// The conversion gives the rule's text, leading zeros and all, for digit
// strings of every shape: short and long (past the runs converted whole, so
// that the halves and their products are used), with leading zeros, runs
// of nines and of zeros.
TEST_F(literals, decimal_conversion_gives_the_digit_by_digit_text) {
  std::vector<std::string> inputs = {"0", "00", "000000", "7", "8", "0008", "09", "999999999", "1000000000",
                                     "4294967296", "18446744073709551616", std::string(300, '9'),
                                     "1" + std::string(700, '0'), std::string(40, '0') + "123456789"};
  // A fixed-seed linear congruential generator makes the random digit strings the same on every
  // run.
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (std::size_t length : {2u, 5u, 19u, 20u, 41u, 287u, 288u, 289u, 577u, 1500u, 2400u}) {
    std::string digits;
    // Shifting by 16 uses the generator's higher bits for each digit.
    for (std::size_t i = 0; i < length; ++i) digits.push_back(static_cast<char>('0' + (next() >> 16) % 10));
    inputs.push_back(digits);
  }
  for (const std::string& digits : inputs)
    EXPECT_EQ(text_of(bits_from_decimal(digits.c_str())), decimal_by_the_rule(digits)) << digits.substr(0, 40);
}

// The decimal digits of 2^n, made by squaring in base 10^9.
std::string decimal_power_of_two(int n) {
  using number = std::vector<uint64_t>;  // base 10^9, least significant first
  // Each limb holds nine decimal digits. A limb product plus a limb and a carry stays well below
  // 2^64.
  constexpr uint64_t base = 1000000000;
  // Schoolbook multiplication: the carry runs past b's end until it is spent, then zero limbs at
  // the high end are trimmed.
  auto multiply = [](const number& a, const number& b) {
    number r(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
      uint64_t carry = 0;
      for (std::size_t j = 0; j < b.size() || carry; ++j) {
        uint64_t t = r[i + j] + carry + (j < b.size() ? a[i] * b[j] : 0);
        r[i + j] = t % base;
        carry = t / base;
      }
    }
    while (r.size() > 1 && r.back() == 0) r.pop_back();
    return r;
  };
  number result{1}, square{2};
  // Binary exponentiation: square holds 2^(2^k) and is multiplied in where bit k of n is set. For
  // n = 5, 2 times 16 gives 32.
  for (; n > 0; n >>= 1, square = multiply(square, square))
    if (n & 1) result = multiply(result, square);
  // The top limb prints unpadded, and every lower limb is padded to nine digits so inner zeros
  // survive.
  std::string text = std::to_string(result.back());
  for (std::size_t i = result.size() - 1; i-- > 0;) {
    std::string limb = std::to_string(result[i]);
    text += std::string(9 - limb.size(), '0') + limb;
  }
  return text;
}

// Thirty thousand digits convert at once (the digit-by-digit rule takes
// seconds): 2^100000 is a one and 100000 zeros, in a text as wide as the
// rule makes it.
TEST_F(literals, a_long_decimal_literal_converts_exactly) {
  constexpr int exponent = 100000;
  std::string digits = decimal_power_of_two(exponent);
  ASSERT_GT(digits.size(), 30000u);
  std::string text = text_of(bits_from_decimal(digits.c_str()));
  // The rule's width is four characters for the first digit plus three per later digit, 3n + 1.
  // Carries can widen it up to the value's own bit length, exponent + 1, so the larger of the two
  // is expected.
  std::size_t width = std::max<std::size_t>(exponent + 1, 3 * digits.size() + 1);
  ASSERT_EQ(text.size(), width);
  // The only 1 lies exponent + 1 places from the right end.
  EXPECT_EQ(text.find('1'), width - exponent - 1);
  EXPECT_EQ(text.find('1', width - exponent), std::string::npos);
}

// Out-of-range values clamp rather than wrap, a leading + is accepted, and parsing stops at the
// first non-digit, so 12abc gives 12.
TEST_F(literals, int_literal_saturates_at_the_32_bit_range) {
  const std::pair<const char*, int32_t> cases[] = {
      {"0", 0},
      {"42", 42},
      {"-17", -17},
      {"+9", 9},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"99999999999999999999999", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"-2147483649", std::numeric_limits<int32_t>::min()},
      {"-99999999999999999999999", std::numeric_limits<int32_t>::min()},
      {"12abc", 12},
  };
  for (const auto& [text, value] : cases) {
    tree_node* n = int_literal(text);
    ASSERT_EQ(n->kind, NODE_INT);
    EXPECT_EQ(as_int(n)->value, value) << text;
  }
}

// The string literal keeps its quotes and backslash escapes exactly as written.
TEST_F(literals, real_and_string_literals_keep_value_and_text) {
  EXPECT_EQ(as_real(real_literal("2.5e3"))->value, 2500.0);
  tree_node* s = string_literal("\"a \\\" b\"");
  ASSERT_EQ(s->kind, NODE_STRING);
  EXPECT_STREQ(as_string(s)->text, "\"a \\\" b\"");
}

// Each new node takes cur_line and cur_file when it is built.
TEST_F(literals, records_take_the_current_position) {
  cur_line = 77;
  cur_file = intern_file_name("sub/alu.velk");
  tree_node* n = bits_from_hex("f");
  EXPECT_EQ(n->line, 77);
  EXPECT_STREQ(source_file(n), "sub/alu.velk");
}

// A width below one gives a single character, and one_bits puts its 1 in the lowest position.
TEST_F(literals, zero_and_one_bits) {
  EXPECT_EQ(text_of(zero_bits(4)), "0000");
  EXPECT_EQ(text_of(zero_bits(0)), "0");
  EXPECT_EQ(text_of(zero_bits(-3)), "0");
  EXPECT_EQ(text_of(one_bits(4)), "0001");
  EXPECT_EQ(text_of(one_bits(1)), "1");
  EXPECT_EQ(text_of(one_bits(0)), "1");
}

// Narrowing keeps the rightmost characters (0110 to 2 gives 10). Widening pads with the lowest
// character when it is X, Z or U, and with 0 otherwise, so 1U gives U1U but Z1 gives 00Z1.
TEST_F(literals, resize_of_bit_strings_pads_with_the_low_undriven_letter) {
  struct resize_case {
    const char* source;
    int width;
    const char* expected;
  };
  const resize_case cases[] = {
      {"1X", 4, "XX1X"}, {"101", 5, "00101"}, {"0110", 2, "10"}, {"Z", 3, "ZZZ"},
      {"10", 3, "010"},  {"1U", 3, "U1U"},    {"Z1", 4, "00Z1"}, {"1010", 4, "1010"},
  };
  for (const resize_case& c : cases)
    EXPECT_EQ(text_of(resize_constant(bits(c.source), c.width)), c.expected) << c.source << " to " << c.width;
  // Lower-case letters written by other parts count as undriven too.
  bits_node* lower = as_bits(bits("1"));
  lower->text[0] = 'x';
  // The lower-case letter is copied as written, not upper-cased.
  EXPECT_EQ(text_of(resize_constant(lower, 3)), "xxx");
  EXPECT_EQ(messages(), "");
}

// Integers become their low bits in two's complement: 300 = 100101100 keeps 00101100. Under
// opt_verbose a value that does not fit gets a note without setting error_flag, and -1 into 4 bits
// is noted too.
TEST_F(literals, resize_of_integers_notes_truncation_only_under_verbose) {
  EXPECT_EQ(text_of(resize_constant(num(5), 2)), "01");
  EXPECT_EQ(text_of(resize_constant(num(5), 8)), "00000101");
  EXPECT_EQ(text_of(resize_constant(num(-1), 4)), "1111");
  EXPECT_EQ(messages(), "");

  edit_options().opt_verbose = 1;
  cur_line = 12;
  EXPECT_EQ(text_of(resize_constant(num(300), 8)), "00101100");
  EXPECT_EQ(text_of(resize_constant(num(-1), 4)), "1111");
  EXPECT_EQ(text_of(resize_constant(num(255), 8)), "11111111");  // fits: no note
  EXPECT_EQ(messages(),
            "top.velk:12:YI081:Constant value truncated value(300) near ()\n"
            "top.velk:12:YI081:Constant value truncated value(-1) near ()\n");
  EXPECT_EQ(error_flag, 0);

  cur_line = 0;  // no position: no note
  resize_constant(num(300), 8);
  // The first and last matches coincide, so only the earlier call reported value(300).
  EXPECT_EQ(messages().find("value(300)"), messages().rfind("value(300)"));
}

// The expression is evaluated to 5 before it is resized to four characters.
TEST_F(literals, resize_of_integer_expressions_evaluates_them) {
  EXPECT_EQ(text_of(resize_constant(ie(OP_ADD, {num(2), num(3)}), 4)), "0101");
}

// A width below one reports an error and yields a one-character zero string instead of resizing.
TEST_F(literals, resize_to_a_width_below_one_is_an_error_not_a_crash) {
  for (int width : {0, -1, -100}) {
    tree_node* n = resize_constant(bits("1011"), width);
    EXPECT_EQ(text_of(n), "0") << width;
  }
  resize_constant(num(3), 0);
  EXPECT_EQ(error_flag, 1);
  EXPECT_NE(messages().find("top.velk:1:AA123:Constant width must be greater than 0"), std::string::npos);
}

TEST_F(literals, resize_of_a_signal_stops_the_run) {
  symbol_entry* wire = local("w");
  // Resizing a symbol ends the process with exit code 1 and an internal-error message.
  DIES_WITH(resize_constant(wire, 4), "AF120:internal error");
}

TEST_F(literals, real_to_bits_follows_ieee_754) {
  // 3F800000: sign 0, exponent 01111111, fraction all zeros.
  EXPECT_EQ(text_of(real_to_bits(32, real_literal("1.0"))), "00111111100000000000000000000000");
  EXPECT_EQ(text_of(real_to_bits(32, real_literal("-2.0"))), "11000000000000000000000000000000");
  // 0.1 rounds to single precision: 3DCCCCCD.
  EXPECT_EQ(text_of(real_to_bits(32, real_literal("0.1"))), "00111101110011001100110011001101");
  // 1.0 as a double: 3FF0000000000000.
  EXPECT_EQ(text_of(real_to_bits(64, real_literal("1.0"))), "00" + std::string(10, '1') + std::string(52, '0'));
  // Widths other than 32 and 64 return null without a message.
  EXPECT_EQ(real_to_bits(16, real_literal("1.0")), nullptr);
  EXPECT_EQ(real_to_bits(0, real_literal("1.0")), nullptr);
  EXPECT_EQ(messages(), "");
}

// Conversion to single precision rounds to nearest, ties to even. Below halfway it rounds down to
// the largest finite single, and exactly halfway it goes to infinity, because the all-ones
// fraction is odd. 1e300 overflows to infinity of its own sign.
TEST_F(literals, real_to_bits_rounds_beyond_the_single_range_as_ieee_does) {
  const std::string infinity = "0" + std::string(8, '1') + std::string(23, '0');
  const std::string largest = "0" + std::string(7, '1') + "0" + std::string(23, '1');
  EXPECT_EQ(text_of(real_to_bits(32, make_real_node(1e300))), infinity);
  EXPECT_EQ(text_of(real_to_bits(32, make_real_node(-1e300))), "1" + infinity.substr(1));
  EXPECT_EQ(text_of(real_to_bits(32, make_real_node(0x1.fffffe8p127))), largest);  // below halfway
  EXPECT_EQ(text_of(real_to_bits(32, make_real_node(0x1.ffffffp127))), infinity);  // halfway: to even
}

// A character that is not a digit of the base ends the process with an internal error that quotes
// the character.
TEST_F(literals, a_character_that_is_no_digit_stops_the_run) {
  DIES_WITH(bits_from_hex("1g"), "AF120:internal error \\(character 'g'");
  DIES_WITH(bits_from_decimal("1a"), "AF120:internal error \\(character 'a'");
}

}  // namespace
