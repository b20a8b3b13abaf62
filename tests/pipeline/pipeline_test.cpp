// velkpp feeding velkc: messages name the file and line where the text was
// written, through includes.
#include <gtest/gtest.h>

#include "run_program.h"

namespace {

// velkpp's standard output is fed to velkc as standard input, so velkc sees only the preprocessed
// text.
run_result preprocess_and_compile(const std::string& file, std::vector<std::string> velkc_args) {
  run_result pp = run_program({VELKPP_PATH, file});
  EXPECT_EQ(pp.status, 0) << pp.err;
  // The velkc path goes in front as the program to run, ahead of the caller's arguments.
  velkc_args.insert(velkc_args.begin(), VELKC_PATH);
  return run_program(velkc_args, pp.out);
}

TEST(Pipeline, ErrorInIncludedFileNamesThatFileAndLine) {
  run_result r = preprocess_and_compile(PIPELINE_FIXTURES "/top.velk", {"-dump"});
  EXPECT_EQ(r.status, 1);
  // The leading newline makes the match start a whole line. The message names body.velk, not the
  // top.velk that was passed in.
  EXPECT_NE(r.err.find("\nbody.velk:2:L8008:Undefined symbol near (nosuch)\n"), std::string::npos) << r.err;
}

TEST(Pipeline, ExampleDesignCompiles) {
  run_result r = preprocess_and_compile(EXAMPLES_DIR "/counter.velk", {"-dump"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The whole of standard error must equal the banner and a form feed, so any extra message fails
  // the test.
  EXPECT_EQ(r.err, "VELK CORE (version=20250428, build=101)\n\f\n");
}

}  // namespace
