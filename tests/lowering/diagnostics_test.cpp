// The compiler run end to end under -dump on small Velk sources: the
// conflict, width and range messages of the lowering, each with its line
// and near text, and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace {

const std::string banner = "VELK CORE (version=20250428, build=101)\n\f\n";

struct diagnostics_case {
  const char* name;
  std::string source;
  int status;
  std::string messages;
  std::vector<std::string> options = {};  // besides -dump
};

void PrintTo(const diagnostics_case& c, std::ostream* os) { *os << c.name; }

class LoweringDiagnostics : public ::testing::TestWithParam<diagnostics_case> {};

TEST_P(LoweringDiagnostics, StatusAndMessages) {
  const diagnostics_case& c = GetParam();
  std::string dir = make_temp_dir();
  write_file(dir + "/t.velk", c.source);
  std::vector<std::string> args{VELKC_PATH, "-dump", "-f", "t.velk"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  run_result r = run_program(args, "", dir);
  std::string messages = r.err.compare(0, banner.size(), banner) == 0 ? r.err.substr(banner.size()) : r.err;
  EXPECT_EQ(messages, c.messages);
  EXPECT_EQ(r.status, c.status);
}

// Lines 1-5: module top with inputs a (8 bits), c and d and an 8-bit
// output b; the module's body starts on line 6.
const std::string top =
    "declare top {\n"
    "  input a[8], c, d;\n"
    "  output b[8];\n"
    "}\n"
    "module top {\n";

std::string body(const std::string& lines) { return top + lines + "}\n"; }

// Lines 1-7: a submodule sub with an 8-bit input x and output y.
const std::string sub =
    "declare sub {\n"
    "  input x[8];\n"
    "  output y[8];\n"
    "}\n"
    "module sub {\n"
    "  y = x;\n"
    "}\n";

// Lines 1-6: the declare block of a submodule psub whose terminals are as
// wide as its parameter N makes them (the input x and the output y as
// declared here), and whose parameter K is no width; `marks` follow the
// name (" interface").
std::string param_declare(const std::string& input, const std::string& marks = "",
                          const std::string& output = "output y[N-1:0]") {
  return "declare psub" + marks + " {\n"
         "  param_int N = 4;\n"
         "  param_int K = 1;\n"
         "  " + input + ";\n"
         "  " + output + ";\n"
         "}\n";
}

// Three lines: the body of psub.
const std::string param_body = "module psub {\n  y = x + K;\n}\n";

// Lines 1-9: psub declared and defined.
std::string param_sub(const std::string& input) { return param_declare(input) + param_body; }

const std::string unused_c = "t.velk:2:AW093:Unused input signal c near (c)\n";
const std::string unused_d = "t.velk:2:AW093:Unused input signal d near (d)\n";

// Eight lines that drive b under conditions of their own.
const std::string eight_drivers = [] {
  std::string lines;
  for (int k = 0; k < 8; ++k) lines += "  if (a[" + std::to_string(k) + "]) b = " + std::to_string(k + 1) + ";\n";
  return lines;
}();

const diagnostics_case conflicts[] = {
    {"wire_driven_twice", body("  b = a;\n  b = 8'h01;\n"), 1, "t.velk:7:AA088:wire assertion conflict near (b)\n"},
    {"wire_driven_under_an_overlapping_guard", body("  b = a;\n  if (c) b = 0;\n"), 1,
     "t.velk:7:AA088:wire assertion conflict near (b)\n"},
    {"then_and_else_do_not_conflict", body("  if (c) b = a;\n  else b = 0;\n"), 0, unused_d},
    {"two_conditions_do_not_evidently_overlap", body("  if (c) b = a;\n  if (d) b = 0;\n"), 0, ""},
    {"register_set_under_an_overlapping_guard", body("  reg r[8];\n  b = r;\n  r := a;\n  if (c) r := 0;\n"), 1,
     "t.velk:9:AA087:register assertion conflict near (r)\n"},
    {"submodule_terminal_driven_twice", sub + body("  sub u;\n  u.x = a;\n  if (c) u.x = 0;\n  b = u.y;\n"), 1,
     "t.velk:15:AA088:wire assertion conflict near (_u_x)\n"},
    // Older terms of a signal of many terms are found through what their
    // guards share with the new one: the right operand of an AND, the part
    // an -O1 merge adds to a term's guard, two nets with the same definition
    // (each statement under a guard of more than eight operators gets a net
    // of its own). Lines 6 to 13 drive b under other conditions.
    {"guard_and_its_and", body(eight_drivers + "  if (d) b = a;\n  if (c) { if (d) b = 0; }\n"), 1,
     "t.velk:15:AA088:wire assertion conflict near (b)\n"},
    {"guard_and_a_merged_term", body(eight_drivers + "  if (c) b = a;\n  if (d) b = a;\n  if (d) b = 0;\n"), 1,
     "t.velk:16:AA088:wire assertion conflict near (b)\n", {"-O1"}},
    {"statements_under_one_long_guard",
     body(eight_drivers + "  if (c) if (d) if (c) if (d) if (c) b = a;\n  if (c) if (d) if (c) if (d) if (c) b = 0;\n"),
     1, "t.velk:15:AA088:wire assertion conflict near (b)\n"},
    // An if expression under a guard of its own condition: its inner else
    // value can never be taken, and conflicts with nothing.
    {"if_expression_under_its_own_condition", body("  b = if (c) (if (c) a else 8'h01) else 0;\n"), 0, unused_d},
    {"if_expression_under_an_if_of_its_condition", body("  if (d) b = if (d) a else 0;\n"), 0, unused_c},
    // A real conflict at the value of an if expression names the
    // destination the user wrote, not the net the compiler made.
    {"conflict_at_an_if_expression", body("  b = a;\n  b = if (c) a else 0;\n"), 1,
     "t.velk:7:AA088:wire assertion conflict near (b)\n"},
};

const diagnostics_case widths[] = {
    {"concatenated_destination_of_another_width", body("  wire x[2], y[2];\n  .{x, y} = a;\n  b = {x, y, x, y};\n"), 1,
     "t.velk:7:AW069:Warning: Operand width unmatch near (a)\n"
     "t.velk:7:AA082:Operand width unmatch near (=)\n"},
    {"register_of_another_width", body("  reg r[4];\n  r := a;\n  b = 8'r;\n"), 0,
     "t.velk:7:AW069:Warning: Operand width unmatch near (r)\n" + unused_c + unused_d},
    {"sized_value_truncates", body("  b = 4'a;\n"), 0,
     "t.velk:6:AW096:Truncation will occur near (a)\n"
     "t.velk:6:AW069:Warning: Operand width unmatch near (_net_0)\n" +
         unused_c + unused_d},
    {"one_bit_addition", body("  b = 8'(c + d);\n"), 0,
     "t.velk:6:AW108:Warning: 1bit add will lost higher bit near (d)\n"
     "t.velk:2:AW093:Unused input signal a near (a)\n"},
    {"input_of_width_0", "declare top {\n  input a[0];\n  output b;\n}\nmodule top {\n  b = 1;\n}\n", 1,
     "t.velk:2:AA062:Integer must be greater than 0 near (a)\n"},
    {"input_range_running_upwards", "declare top {\n  input a[3:4];\n  output b;\n}\nmodule top {\n  b = 1;\n}\n", 1,
     "t.velk:2:AA062:Integer must be greater than 0 near (a)\n"},
    {"register_declared_with_a_range", body("  reg r[3:0];\n  b = a;\n"), 1, "t.velk:6:AA114:width must be scalar near (r)\n"},
    {"conditional_value_without_width", body("  b = 8'(if (c) 3 else 5);\n"), 1,
     "t.velk:6:AA091:Cannot assume operand width near ()\n"},
    {"cast_of_a_value_of_another_size", "struct s {\n  hi[4];\n  lo[3];\n};\n" + body("  b = 8'((s)(a).hi);\n"), 1,
     "t.velk:10:AA105:Struct size unmatch near (hi)\n"},
    // The module is written once, as wide as declared: an instance's
    // parameter cannot widen its terminals, a parameter that keeps them may
    // be set.
    {"instance_parameter_widening_an_input",
     param_sub("input x[N]") +
         body("  psub u4;\n  psub u6(N = 6);\n  u4.x = a[3:0];\n  u6.x = a[5:0];\n  b = {u6.y[1:0], 2'b0, u4.y};\n"),
     1,
     "t.velk:16:AA160:Parameters of instance u6 make terminal x 6 bits wide; module psub is written 4 bits wide, as "
     "declared near (u6)\n"},
    {"instance_parameter_widening_a_range", param_sub("input x[4]") + body("  psub u(K = 2, N = 8);\n  u.x = a[3:0];\n  b = u.y;\n"),
     1,
     "t.velk:15:AA160:Parameters of instance u make terminal y 8 bits wide; module psub is written 4 bits wide, as "
     "declared near (u)\n"},
    {"instance_parameters_keeping_the_widths",
     param_sub("input x[N]") + body("  psub u(N = 4, K = 3);\n  u.x = a[3:0];\n  b = {4'b0, u.y};\n"), 0,
     "t.velk:11:AW093:Unused input signal c near (c)\nt.velk:11:AW093:Unused input signal d near (d)\n"},
    // A module without a body in the run (an interface module, or one only
    // declared) has its text from elsewhere, which takes the parameters: the
    // instance's nets are as wide as they make the terminals (a width the
    // nets did not have would be warned of here), from their own low index.
    {"instance_parameters_sizing_a_module_without_body",
     param_declare("input x[N]") + body("  psub u4, u6(N = 6);\n  u4.x = a[3:0];\n  u6.x = a[5:0];\n"
                                        "  b = {u6.y[5:4], 2'b0, u4.y};\n"),
     0, "t.velk:8:AW093:Unused input signal c near (c)\nt.velk:8:AW093:Unused input signal d near (d)\n"},
    {"instance_parameters_sizing_an_interface_module",
     param_declare("input x[N]", " interface", "output y[2*N-1:N]") +
         body("  psub u(N = 6, K = 2);\n  u.x = a[5:0];\n  b = {u.y[11], 1'b0, u.y};\n"),
     0, "t.velk:8:AW093:Unused input signal c near (c)\nt.velk:8:AW093:Unused input signal d near (d)\n"},
    {"instance_parameters_giving_no_width", param_declare("input x[N]") + body("  psub u(N = 0);\n  b = 0;\n"), 1,
     "t.velk:12:AA062:Integer must be greater than 0 near (u)\n"},
    // A body read after such an instance would be written at its own
    // widths, which the instance's nets do not have: refused at the body.
    // One read after instances that keep its widths is written.
    {"body_after_an_instance_that_resized_it",
     param_declare("input x[N]") + body("  psub u6(N = 6);\n  u6.x = a[5:0];\n  b = {2'b0, u6.y};\n") + param_body,
     1,
     "t.velk:8:AW093:Unused input signal c near (c)\nt.velk:8:AW093:Unused input signal d near (d)\n"
     "t.velk:16:AA163:Parameters of instance u6 at t.velk:12 made terminal x 6 bits wide before the body of module "
     "psub; the module is written 4 bits wide, as declared near (psub)\n"},
    {"instance_of_the_module_being_read",
     param_declare("input x[N]") + "module psub {\n  psub u(N = 6);\n  u.x = x;\n  y = u.y[3:0] + K;\n}\n", 1,
     "t.velk:8:AA160:Parameters of instance u make terminal x 6 bits wide; module psub is written 4 bits wide, as "
     "declared near (u)\n"},
    {"body_after_instances_keeping_its_widths",
     param_declare("input x[N]") + body("  psub u(K = 2);\n  u.x = a[3:0];\n  b = {4'b0, u.y};\n") + param_body, 0,
     "t.velk:8:AW093:Unused input signal c near (c)\nt.velk:8:AW093:Unused input signal d near (d)\n"},
    {"real_value_for_a_16_bit_register", body("  reg r[16];\n  r := 1.5;\n  b = 8'r;\n"), 1,
     "t.velk:7:AA102:Destination must be 32 or 64bit near ()\n"},
};

const diagnostics_case ranges[] = {
    {"subrange_running_upwards", body("  variable v[8];\n  v[1:2] = c;\n  b = v;\n"), 1,
     "t.velk:7:AA063:Wrong subrange value near (:)\n"},
    {"subrange_beyond_the_variable", body("  variable v[8];\n  v[8] = c;\n  b = v;\n"), 1,
     "t.velk:7:AA063:Wrong subrange value near (:)\n"},
    {"instance_element_beyond_the_array",
     sub + body("  sub u[2];\n  u[0].x = a;\n  u[1].x = a;\n  u[2].x = a;\n  b = u[0].y;\n"), 1,
     "t.velk:16:AA077:module instance index exceed near (u_2)\n"},
    {"bit_select_beyond_the_signal", body("  b = 8'a[8];\n"), 1, "t.velk:6:AA099:index exceed near (a)\n"},
    {"memory_address_beyond_the_last_word", body("  mem m[4][8];\n  b = m[5];\n  m[c] := a;\n"), 1,
     "t.velk:7:AA131:memory address out of range near (m)\n"},
    {"memory_address_of_another_width", body("  mem m[16][8];\n  b = m[a];\n  m[c] := a;\n"), 0,
     "t.velk:7:AW106:Warning: memory address width unmatch near (m)\n"
     "t.velk:7:AW096:Truncation will occur near (a)\n"
     "t.velk:8:AW106:Warning: memory address width unmatch near (m)\n" +
         unused_d},
    // The write's address is not read at all: word 0 is the only word.
    {"one_word_memory_takes_any_address", body("  mem m[1][8];\n  b = m[a];\n  m[c] := a;\n"), 0,
     unused_c + unused_d},
    {"shift_by_a_negative_amount", body("  b = a >> -1;\n"), 1, "t.velk:6:AA132:shift amount must not be negative near (a)\n"},
    {"replication_count_0", body("  b = 0{a};\n"), 1, "t.velk:6:AA062:Integer must be greater than 0 near (a)\n"},
    {"sign_extension_to_its_own_width", body("  b = 8 # a;\n"), 1,
     "t.velk:6:AA062:Integer must be greater than 0 near (a)\n"},
    {"reduction_of_one_bit", body("  b = 8'(|c);\n"), 1, "t.velk:6:AA003:Reduction operator for single bit near (c)\n"},
    {"integer_variable_read_before_assignment", body("  integer i;\n  b = 8'a[i];\n"), 1,
     "t.velk:7:AA078:using un-initialized variable near (i)\n"},
    {"register_in_a_module_without_clock",
     "declare top interface {\n  input a;\n  output b;\n}\nmodule top {\n  reg r;\n  r := a;\n  b = r;\n}\n", 1,
     "t.velk:5:AI115:module sentence for <interface> module near ()\n"
     "t.velk:6:AA130:register needs a clock, but the module has no clock input near (r)\n"},
};

// Bit indices are the declared ones (the table of index cases is in
// elaboration_test.cpp): end to end, an index below the range is refused at
// the select's file and line in Velk and SFL, and the bounds themselves are
// bits of the signal.
struct select_case {
  bool sfl;
  const char* select;
  int width;  // of the select
};

std::string select_source(bool sfl, const std::string& body_lines, const std::string& outputs) {
  if (sfl) {
    return "declare top {\n  input a<8>;\n" + outputs + "}\ncircuit top {\n  input a<8>;\n" + outputs + body_lines +
           "}\n";
  }
  return "declare top {\n  input a[8], x[11:4];\n" + outputs + "}\nmodule top {\n" + body_lines + "}\n";
}

std::string select_output(const select_case& c, int i) {
  const std::string width = std::to_string(c.width);
  return "  output y" + std::to_string(i) + (c.sfl ? "<" + width + ">" : "[" + width + "]") + ";\n";
}

run_result compile_selects(bool sfl, const std::string& source) {
  std::string dir = make_temp_dir();
  const char* file = sfl ? "t.sfl" : "t.velk";
  write_file(dir + "/" + file, source);
  return run_program({VELKC_PATH, sfl ? "-sfl" : "-dump", "-dump", "-f", file}, "", dir);
}

TEST(SelectRanges, IndicesBelowTheDeclaredBitsAreRefusedAtTheirLine) {
  const select_case refused[] = {{false, "a[-1:-8]", 8}, {false, "x[3:0]", 4}, {true, "a<-1:-8>", 8}};
  for (const select_case& c : refused) {
    run_result r = compile_selects(c.sfl, select_source(c.sfl, "  y0 = " + std::string(c.select) + ";\n",
                                                        select_output(c, 0)));
    const std::string at = c.sfl ? "t.sfl:8:AA099:index exceed near (" : "t.velk:6:AA099:index exceed near (";
    EXPECT_NE(r.err.find(at), std::string::npos) << c.select << "\n" << r.err;
    EXPECT_EQ(r.status, 1) << c.select;
  }

  const select_case accepted[] = {
      {false, "a[7]", 1}, {false, "a[0]", 1}, {false, "a[7:0]", 8}, {false, "x[11:4]", 8},
      {false, "x[4]", 1}, {false, "x[11]", 1}, {true, "a<7>", 1},   {true, "a<0>", 1},
      {true, "a<7:0>", 8},
  };
  for (bool sfl : {false, true}) {
    std::string lines, outputs;
    int i = 0;
    for (const select_case& c : accepted) {
      if (c.sfl != sfl) continue;
      lines += "  y" + std::to_string(i) + " = " + c.select + ";\n";
      outputs += select_output(c, i);
      ++i;
    }
    run_result r = compile_selects(sfl, select_source(sfl, lines, outputs));
    EXPECT_EQ(r.err.find("AA099"), std::string::npos) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Conflicts, LoweringDiagnostics, ::testing::ValuesIn(conflicts),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Widths, LoweringDiagnostics, ::testing::ValuesIn(widths),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Ranges, LoweringDiagnostics, ::testing::ValuesIn(ranges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
