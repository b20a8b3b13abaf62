// What a run costs: a design's text grows with its statements, not with the
// square or cube of their count; a ROM image is read as the flat list it
// is; and the bound on a run's work refuses only what asks for far more
// than its text, each module within its own budget, reported at the
// construct the user wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/limits.h"
#include "run_program.h"

namespace {

struct compiled {
  run_result run;
  std::string text;
};

compiled compile(const std::string& source, const std::vector<std::string>& options = {}) {
  std::string dir = make_temp_dir();
  write_file(dir + "/in.velk", source);
  std::vector<std::string> argv{VELKC_PATH, "-f", "in.velk", "-o", "out"};
  argv.insert(argv.end(), options.begin(), options.end());
  compiled c;
  c.run = run_program(argv, "", dir);
  if (c.run.status == 0) c.text = read_file(dir + "/out");
  return c;
}

std::string lookup_table(int entries) {
  std::string s = "declare rom { input sel[12]; output y[32]; }\nmodule rom {\n  alt {\n";
  for (int i = 0; i < entries; ++i)
    s += "    sel == 12'd" + std::to_string(i) + ": y = 32'd" + std::to_string(i * 7919 + 13) + ";\n";
  return s + "    else: y = 0;\n  }\n}\n";
}

std::string if_chain(int items) {
  std::string s = "declare rom { input sel[12]; output y[32]; }\nmodule rom {\n";
  for (int i = 0; i < items; ++i)
    s += std::string(i ? "  else if" : "  if") + " (sel == 12'd" + std::to_string(i) + ") y = 32'd" +
         std::to_string(i * 31 + 5) + ";\n";
  return s + "  else y = 0;\n}\n";
}

std::string nested_alt(int depth) {
  std::string s = "declare deep { input c[" + std::to_string(depth) + "]; output y[16]; }\nmodule deep {\n";
  for (int i = 0; i < depth; ++i) s += "alt { c[" + std::to_string(i) + "]: y = " + std::to_string(i) + ";\nelse:\n";
  s += "y = 0;\n";
  for (int i = 0; i < depth; ++i) s += "}\n";
  return s + "}\n";
}

std::string state_machine(int states) {
  std::string s = "declare fsm { input go; output code[12]; }\nmodule fsm {\n  state_name S0";
  for (int i = 1; i < states; ++i) s += ", S" + std::to_string(i);
  s += ";\n  first_state S0;\n";
  for (int i = 0; i < states; ++i)
    s += "  state S" + std::to_string(i) + " { code = " + std::to_string(i) + "; if (go) goto S" +
         std::to_string((i + 1) % states) + "; }\n";
  return s + "}\n";
}

// Text that grows in proportion to the items grows by about as much from 24
// to 48 items as twice from 12 to 24; a square would grow four times as
// much, a cube eight.
struct growth_case {
  const char* name;
  std::function<std::string(int)> design;
  std::vector<std::string> options;
};

void PrintTo(const growth_case& c, std::ostream* os) { *os << c.name; }

class TextGrowth : public testing::TestWithParam<growth_case> {};

TEST_P(TextGrowth, InProportionToTheItems) {
  const growth_case& c = GetParam();
  std::vector<double> sizes;
  for (int n : {12, 24, 48}) {
    compiled out = compile(c.design(n), c.options);
    ASSERT_EQ(out.run.status, 0) << out.run.err.substr(0, 2000);
    sizes.push_back(static_cast<double>(out.text.size()));
  }
  double ratio = (sizes[2] - sizes[1]) / (sizes[1] - sizes[0]);
  EXPECT_LT(ratio, 2.6) << "sizes " << sizes[0] << " " << sizes[1] << " " << sizes[2];
}

INSTANTIATE_TEST_SUITE_P(Designs, TextGrowth,
                         testing::Values(growth_case{"AltTable", lookup_table, {}},
                                         growth_case{"AltTableO0", lookup_table, {"-O0"}},
                                         growth_case{"AltTableVhdl", lookup_table, {"-vhdl"}},
                                         growth_case{"AltTableSystemC", lookup_table, {"-systemc"}},
                                         growth_case{"IfChain", if_chain, {}},
                                         growth_case{"NestedAlt", nested_alt, {}},
                                         growth_case{"StateMachine", state_machine, {}}),
                         [](const testing::TestParamInfo<growth_case>& info) { return info.param.name; });

// A ROM image is a flat list of any length: no nesting limit, no parser
// stack per value, in every output; a value past the last word is refused.
TEST(Cost, RomImageOfAnyLength) {
  const int words = 10001;
  std::string values;
  for (int i = 0; i < words; ++i) values += (i ? ", " : "") + std::to_string(i % 256);
  std::string rom = "declare img { input addr[14]; output q[8]; }\nmodule img {\n  mem m[16384][8] = {" + values +
                    "};\n  q = m[addr];\n}\n";
  // The last value is there, in its word, in every output.
  const std::pair<std::vector<std::string>, std::string> outputs[] = {
      {{}, "m[10000] = 8'b00010000;"},
      {{"-vhdl"}, "10000 => \"00010000\""},
      {{"-systemc"}, "m[10000] = (sc_uint<8>)16ul;"},
  };
  for (const auto& [options, last_word] : outputs) {
    compiled out = compile(rom, options);
    ASSERT_EQ(out.run.status, 0) << out.run.err.substr(0, 2000);
    EXPECT_NE(out.text.find(last_word), std::string::npos) << last_word;
  }

  compiled longer = compile("declare img { input addr[2]; output q[8]; }\nmodule img {\n"
                            "  mem m[4][8] = {1, 2, 3, 4, 5};\n  q = m[addr];\n}\n");
  EXPECT_EQ(longer.run.status, 1);
  EXPECT_NE(longer.run.err.find("in.velk:3:AA131:memory address out of range near (m)"), std::string::npos)
      << longer.run.err;
}

// A memory image's text grows with its list, not with its memory: the words
// past the list are one loop in Verilog, as they are one OTHERS choice in
// VHDL and the zero every SystemC word starts from.
TEST(Cost, MemoryImageTextGrowsWithItsList) {
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-vhdl"}, {"-systemc"}}) {
    compiled out = compile("declare img { input addr[24]; output q[8]; }\nmodule img {\n"
                  "  mem r[16777216][8] = {1, 2, 3};\n  q = r[addr];\n}\n",
                  options);
    ASSERT_EQ(out.run.status, 0) << out.run.err.substr(0, 2000);
    EXPECT_LT(out.text.size(), 4096u) << (options.empty() ? "Verilog" : options[0]);
  }
}

// A module whose text asks for sign extensions to the widest value: each is
// a line of text and a step for every 64 bits.
std::string extending_module(const std::string& name, int extensions, const std::string& more_terminals = "",
                             const std::string& more_declarations = "", const std::string& more_body = "") {
  std::string s = "declare " + name + " { input a;" + more_terminals;
  for (int i = 0; i < extensions; ++i) s += " output y" + std::to_string(i) + "[16777216];";
  s += " }\nmodule " + name + " {\n" + more_declarations;
  for (int i = 0; i < extensions; ++i) s += "  y" + std::to_string(i) + " = 16777216#a;\n";
  return s + more_body + "}\n";
}

// Each module has a budget of its own: two modules that each fit compile,
// although together they do more than one module may.
TEST(Cost, EachModuleHasItsOwnBudget) {
  compiled two = compile(extending_module("m1", 24) + extending_module("m2", 24));
  EXPECT_EQ(two.run.status, 0) << two.run.err.substr(0, 2000);

  // One module that asks for more is refused at the extension that passes
  // its budget, near the name written there, as its module's total.
  compiled one = compile(extending_module("m1", 40));
  EXPECT_EQ(one.run.status, 1);
  EXPECT_NE(one.run.err.find(":AA144:Expression too large to elaborate (the work of its module passes "),
            std::string::npos)
      << one.run.err;
  EXPECT_NE(one.run.err.find("steps here) near (a)"), std::string::npos) << one.run.err;

  // Many modules that each fit pass the run's bound in the end.
  std::string many;
  for (int m = 0; m < 6; ++m) many += extending_module("m" + std::to_string(m), 30);
  compiled all = compile(many);
  EXPECT_EQ(all.run.status, 1);
  EXPECT_NE(all.run.err.find(":AA144:Expression too large to elaborate (the work of the run passes "),
            std::string::npos)
      << all.run.err;
}

// A refusal at its line with its message, and near the name given.
void expect_refused(const compiled& out, const std::string& message, const std::string& near) {
  EXPECT_EQ(out.run.status, 1);
  EXPECT_NE(out.run.err.find(message), std::string::npos) << message << "\n" << out.run.err;
  EXPECT_NE(out.run.err.find(near), std::string::npos) << near << "\n" << out.run.err;
}

// What passes a bound alone is refused at its line, near its name.
TEST(Cost, RefusalsNameTheConstruct) {
  // Instances are charged a net per terminal of every element: an array
  // whose elements alone would fit, but not with their nine terminals.
  expect_refused(
      compile("declare pe { input a[8], b[8], c[8], d[8], e, f, g; output q[8], r[8]; }\nmodule pe { q = a; r = b; }\n"
              "declare row { input x[8]; output y[8]; }\nmodule row {\n  pe u[120000];\n  u[0].a = x;\n"
              "  y = u[0].q;\n}\n"),
      "in.velk:5:AA146:Instances too large (more than ", "steps) near (u)");
  expect_refused(compile("declare t { input a[8]; output y; }\nmodule t {\n  wire w;\n"
                         "  w = ^(10000000{a[3]});\n  y = w;\n}\n"),
                 "in.velk:4:AA144:Expression too large to elaborate (more than ", "steps) near (a)");
  // A constant the compiler makes is named by the statement that asked for
  // it: here the one where the module's total passes its bound.
  expect_refused(compile(extending_module("m", 32, " output q;", "  wire w[16777216];\n", "  w = 0;\n  q = ^w;\n")), ":AA144:Expression too large to elaborate (the work of its module passes ",
                 "steps here) near (w)");
  // A replication of a replication is charged for every part it prints.
  expect_refused(compile("declare t { input a; output y; }\nmodule t {\n  wire w;\n"
                         "  w = ^(4096{(4096{a})});\n  y = w;\n}\n"),
                 "in.velk:4:AA144:Expression too large to elaborate (more than ", "steps) near (a)");
}

// A module's budget counts the tokens of its own text only. The replication
// asks for more steps than the base and a thousand tokens allow: its own
// module, of a few dozen tokens, is refused, whether it stands alone or
// after a module of several thousand tokens, whose tokens give it nothing.
TEST(Cost, AModuleBudgetCountsOnlyItsOwnTokens) {
  constexpr int64_t own_tokens_at_most = 1000;
  const int64_t parts = module_work_steps_base + work_steps_per_token * own_tokens_at_most;
  std::string long_module = "declare big { input a[8]; output y[8]; }\nmodule big {\n  y = a";
  for (int64_t i = 0; i < 2 * own_tokens_at_most; ++i) long_module += " + a";  // two tokens each
  long_module += ";\n}\n";
  const std::string replication = "declare t { input a; output y; }\nmodule t {\n  wire w;\n  w = ^(" +
                                  std::to_string(parts) + "{a});\n  y = w;\n}\n";
  for (const std::string& before : {std::string(), long_module}) {
    const long line = std::count(before.begin(), before.end(), '\n') + 4;
    expect_refused(compile(before + replication),
                   "in.velk:" + std::to_string(line) + ":AA144:Expression too large to elaborate (more than ",
                   "steps) near (a)");
  }
}

}  // namespace
