#include "core/work_bound.h"

#include <vector>

#include "core/diagnostics.h"
#include "core/limits.h"

namespace {

struct construct {
  const char* message;
  int line;
};

struct run_work {
  int64_t tokens = 0;
  int64_t steps = 0;
  std::vector<construct> scopes;  // outermost first
};

run_work& work() {
  static run_work state;
  return state;
}

}  // namespace

void count_source_token() { ++work().tokens; }

int64_t work_bound() { return work_steps_base + work_steps_per_token * work().tokens; }

int64_t work_done() { return work().steps; }

bool add_work(int64_t steps) {
  work().steps += steps;
  return work().steps <= work_bound();
}

void report_work_bound(const char* message, int line) {
  if (!work().scopes.empty()) {
    message = work().scopes.front().message;
    line = work().scopes.front().line;
  }
  report_error_at(format_text(message, static_cast<long long>(work_bound())), line);
}

work_scope::work_scope(const char* message, int line) { work().scopes.push_back({message, line}); }

work_scope::~work_scope() { work().scopes.pop_back(); }

void reset_work() { work() = {}; }
