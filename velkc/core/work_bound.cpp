#include "core/work_bound.h"

#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/limits.h"

namespace {

struct construct {
  const work_messages* messages;
  int line;
  std::string near;
  int64_t module_steps_at_start;
};

struct run_work {
  int64_t tokens = 0;
  int64_t steps = 0;
  int64_t description_first_token = 0;  // tokens read before the description began
  int64_t module_steps = 0;
  int64_t last_added = 0;               // the steps of the last add_work
  std::vector<construct> scopes;        // outermost first
};

run_work& work() {
  static run_work state;
  return state;
}

}  // namespace

void count_source_token() { ++work().tokens; }

void start_description_work() {
  work().description_first_token = work().tokens;
  work().module_steps = 0;
}

int64_t work_bound() { return module_work_steps_base + work_steps_per_token * (work().tokens - work().description_first_token); }

int64_t run_work_bound() { return run_work_steps_base + work_steps_per_token * work().tokens; }

int64_t work_done() { return work().module_steps; }

int64_t run_work_done() { return work().steps; }

bool add_work(int64_t steps) {
  run_work& w = work();
  w.steps += steps;
  w.module_steps += steps;
  w.last_added = steps;
  return w.module_steps <= work_bound() && w.steps <= run_work_bound();
}

void report_work_bound(const work_messages& messages, int line, std::string_view near) {
  const run_work& w = work();
  const work_messages* reported = &messages;
  int64_t own_steps = w.last_added;
  if (!w.scopes.empty()) {
    const construct& outermost = w.scopes.front();
    reported = outermost.messages;
    line = outermost.line;
    near = outermost.near;
    own_steps = w.module_steps - outermost.module_steps_at_start;
  }
  // A construct made at once passed alone when it asks for more than the
  // bound; a loop, stopped before its end, when it did most of its module's
  // work.
  bool alone = w.scopes.empty() ? own_steps > work_bound() : own_steps > w.module_steps - own_steps;
  const char* format;
  int64_t bound;
  if (w.module_steps > work_bound()) {
    bound = work_bound();
    format = alone ? reported->alone : reported->module_total;
  } else {
    bound = run_work_bound();
    format = reported->run_total;
  }
  std::string text = format_text(format, static_cast<long long>(bound));
  // A name the compiler made (it begins with '_') would point nowhere in
  // the source: the near text at hand stays then.
  if (near.empty() || near.front() == '_')
    report_error_at(text, line);
  else
    report_error_at(text, line, near_name{near});
}

work_scope::work_scope(const work_messages& messages, int line, std::string_view near) {
  work().scopes.push_back({&messages, line, std::string(near), work().module_steps});
}

work_scope::~work_scope() { work().scopes.pop_back(); }

void reset_work() { work() = {}; }
