// The SFL scanner is not built yet: SFL input is refused.
#include <cstdio>

#include "core/diagnostics.h"
#include "frontend/token_value.h"

FILE* sfl_in = nullptr;

int sfl_lex() {
  fatal_flag = 1;
  report_error("AA122:SFL input is not available in this build");
  return 0;
}
