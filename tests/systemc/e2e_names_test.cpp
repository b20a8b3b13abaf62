// Names the SystemC text holds as declared, end to end: the module,
// instance and module type names that -p does not prefix, and module names
// that cannot name a class at global scope, are refused at their
// declaration; the names beside them are written, and g++ compiles the text
// (in the build that compiles SystemC).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace {

const std::string banner = "VELK CORE (version=20250428, build=101)\n\f\n";

// A module `sub` instantiated as `u` by `top`, with the names given.
std::string design(const std::string& sub, const std::string& instance) {
  return "declare " + sub + " { input a[4]; output q[4]; }\n"
         "module " + sub + " { q = a; }\n"
         "declare top { input a[4]; output q[4]; }\n"
         "module top {\n  " + sub + " " + instance + ";\n  " + instance + ".a = a;\n  q = " + instance + ".q;\n}\n";
}

run_result compile(const std::string& source, const std::vector<std::string>& options, const std::string& dir) {
  write_file(dir + "/t.velk", source);
  std::vector<std::string> argv{VELKC_PATH, "-f", "t.velk", "-systemc", "-o", "t.sc"};
  argv.insert(argv.end(), options.begin(), options.end());
  return run_program(argv, "", dir);
}

struct name_case {
  const char* name;
  std::string sub;
  std::string instance;
  std::vector<std::string> options;
  std::string message;  // "" when the text is written
};

void PrintTo(const name_case& c, std::ostream* os) { *os << c.name; }

class SystemcNames : public ::testing::TestWithParam<name_case> {};

TEST_P(SystemcNames, RefusedAtTheDeclarationOrCompiled) {
  const name_case& c = GetParam();
  std::string dir = make_temp_dir();
  run_result r = compile(design(c.sub, c.instance), c.options, dir);
  std::string messages = r.err.compare(0, banner.size(), banner) == 0 ? r.err.substr(banner.size()) : r.err;
  if (!c.message.empty()) {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(messages, c.message);
    EXPECT_TRUE(listing(dir).count("t.sc") == 0);
    return;
  }
  ASSERT_EQ(r.status, 0) << messages;
  EXPECT_EQ(messages, "");
#ifdef SYSTEMC_CXX
  run_result gxx = run_program({"/bin/sh", "-c", SYSTEMC_CXX " -std=c++17 -Wall -fsyntax-only -x c++ t.sc"}, "", dir);
  EXPECT_EQ(gxx.status, 0) << gxx.err;
  EXPECT_EQ(gxx.err, "");
#endif
}

const name_case name_cases[] = {
    // Under -p the scanner tests no name, and these are written unprefixed,
    // as in the Verilog text.
    {"InstanceInt", "sub", "int", {"-p"}, "t.velk:5:L8017:SystemC(C++) reserved word near (int)\n"},
    {"InstanceThis", "sub", "this", {"-p"}, "t.velk:5:L8017:SystemC(C++) reserved word near (this)\n"},
    {"InstanceNull", "sub", "NULL", {"-p"}, "t.velk:5:L8017:SystemC(C++) reserved word near (NULL)\n"},
    {"InstanceScMethod", "sub", "SC_METHOD", {"-p"}, "t.velk:5:L8017:SystemC(C++) reserved word near (SC_METHOD)\n"},
    {"InstanceSensitive", "sub", "sensitive", {"-p"}, "t.velk:5:L8017:SystemC(C++) reserved word near (sensitive)\n"},
    {"InstanceScUint", "sub", "sc_uint", {"-p"}, "t.velk:5:L8017:SystemC(C++) reserved word near (sc_uint)\n"},
    {"ModuleInt", "int", "u", {"-p"}, "t.velk:1:L8017:SystemC(C++) reserved word near (int)\n"},
    {"ModuleThis", "this", "u", {"-p"}, "t.velk:1:L8017:SystemC(C++) reserved word near (this)\n"},
    {"ModuleScMethod", "SC_METHOD", "u", {"-p"}, "t.velk:1:L8017:SystemC(C++) reserved word near (SC_METHOD)\n"},
    // A class at global scope beside the namespaces and the program's entry
    // function, with or without -p.
    {"ModuleScMain", "sc_main", "u", {}, "t.velk:1:L8017:SystemC(C++) reserved word near (sc_main)\n"},
    {"ModuleStd", "std", "u", {}, "t.velk:1:L8017:SystemC(C++) reserved word near (std)\n"},
    {"ModuleScCoreUnderPrefix", "sc_core", "u", {"-p"}, "t.velk:1:L8017:SystemC(C++) reserved word near (sc_core)\n"},
    // The implicit clock and reset are members of the class: a module of
    // their name is refused.
    {"ClockNamedLikeItsModule", "sub", "u", {"-clock_name", "top"},
     "t.velk:3:AA118:Previous defined symbol (top) near (top)\n"
     "t.velk:4:AW069:Warning: Operand width unmatch near (top)\n"
     "t.velk:3:CD009:Module top has a clock or reset input of its own name, which a C++ class cannot hold near (top)\n"},
    {"ResetNamedLikeASubmodule", "sub", "u", {"-reset_name", "sub"},
     "t.velk:1:AA118:Previous defined symbol (sub) near (sub)\n"
     "t.velk:1:CD009:Module sub has a clock or reset input of its own name, which a C++ class cannot hold near (sub)\n"
     "t.velk:1:AA118:Previous defined symbol (sub) near (sub)\n"},
    // A member may take those names, and a class a name that no library
    // holds at global scope.
    {"InstanceStd", "sub", "std", {}, ""},
    {"InstanceScMainUnderPrefix", "sub", "sc_main", {"-p"}, ""},
    {"ModuleMain", "main", "u", {}, ""},
};

// A module that nothing instantiates names a class all the same: its own
// name is refused at its declaration, and no text is written.
TEST(SystemcModuleNames, ALoneModuleIsRefusedByItsOwnName) {
  struct lone_case {
    const char* module;
    std::vector<std::string> options;
  };
  const lone_case cases[] = {
      {"std", {}},       {"sc_core", {}},   {"sc_dt", {}},           {"sc_main", {}},
      {"sc_module", {}}, {"std", {"-p"}},   {"int", {"-p"}},         {"SC_METHOD", {"-p"}},
      {"sc_uint", {"-p"}}, {"sensitive", {"-p"}},
  };
  for (const lone_case& c : cases) {
    const std::string name = c.module;
    std::string dir = make_temp_dir();
    run_result r = compile("declare " + name + " { input a[4]; output q[4]; }\nmodule " + name + " { q = a; }\n",
                           c.options, dir);
    std::string messages = r.err.compare(0, banner.size(), banner) == 0 ? r.err.substr(banner.size()) : r.err;
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(messages, "t.velk:1:L8017:SystemC(C++) reserved word near (" + name + ")\n") << name;
    EXPECT_EQ(listing(dir).count("t.sc"), 0u) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SystemcNames, ::testing::ValuesIn(name_cases),
                         [](const ::testing::TestParamInfo<name_case>& info) { return info.param.name; });

}  // namespace
