// The text of the SFL writer and of the Velk declaration writer compared
// line for line with golden files: the any blocks, the register keywords,
// the names of generated nets, the lines that connect an instance, and the
// order of a declare block.
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"

namespace {

struct golden_case {
  const char* name;
  const char* option;
  const char* source;
  const char* golden;
};

class Golden : public ::testing::TestWithParam<golden_case> {};

TEST_P(Golden, TextAsGolden) {
  const golden_case& c = GetParam();
  std::string dir = make_temp_dir();
  const std::string golden_dir = SFL_GOLDEN_DIR;
  run_result r = run_program({VELKC_PATH, c.option, "-f", golden_dir + "/" + c.source}, "", dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, read_file(golden_dir + "/" + c.golden));
}

const golden_case cases[] = {
    {"SflWriter", "-velk2sfl", "writer.velk", "writer.golden.sfl"},
    {"VelkDeclarationWriter", "-sfl2velk", "decls.sfl", "decls.golden.velk"},
};

INSTANTIATE_TEST_SUITE_P(Table, Golden, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
