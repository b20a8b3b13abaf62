// The harness program: every bench of the suite runs its vector file; the
// outputs each saw go to LOGS/<name>.log for the cross-check.
// Usage: harness VECTOR_DIR LOG_DIR
#include "suite.h"

int sc_main(int argc, char* argv[]) {
  if (argc < 3) {
    std::printf("usage: harness VECTOR_DIR LOG_DIR\n");
    return 2;
  }
  std::vector<harness::entry> suite;
  add_core_a(suite);
  add_core_b(suite);
  add_layouts(suite);
  for (harness::entry& e : suite) harness::prepare(*e.d);
  int failures = 0;
  for (harness::entry& e : suite) {
    int failed = harness::run(*e.d, std::string(argv[1]) + "/" + e.vectors + ".vec",
                              std::string(argv[2]) + "/" + e.d->name + ".log");
    std::printf("%s %s\n", failed ? "FAILED" : "ok", e.d->name.c_str());
    failures += failed;
  }
  std::printf(failures ? "FAIL: %d checks failed\n" : "PASS\n", failures);
  return failures ? 1 : 0;
}
