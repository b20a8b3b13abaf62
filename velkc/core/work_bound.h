// The work of a run, counted in steps and bounded in proportion to the
// source (limits.h names the bounds): each description (a module, its
// declare block, a structure) may do a base of work and so much for every
// token of its own text, and the whole run a larger base and so much for
// every token read. A design does work in proportion to its text, however
// many modules it has, while a few bytes may ask for far more (a
// replication, an ascending range, generate rounds, instances of a large
// module), which is refused at the construct that passes the bound.
#pragma once

#include <cstdint>
#include <string_view>

// The messages of one kind of construct: the construct alone asks for more
// than its module may do, or it is the one at which the work of its module
// or of the whole run passes its bound. Each is a format whose one %lld is
// the bound that was passed.
struct work_messages {
  const char* alone;
  const char* module_total;
  const char* run_total;
};

// The scanners' measure of the source: one more token read.
void count_source_token();

// A new description begins (its opening keyword was read): its module's
// work starts from none, with the tokens read from here on.
void start_description_work();

// Adds the steps of a construct. False when the work of its module or of
// the run then passes its bound: the caller reports its construct's
// messages with report_work_bound and builds nothing more for it.
bool add_work(int64_t steps);

// The bound of the module's work at this moment (its base and the steps
// allowed for every token of the description read so far), the run's, and
// the steps done by each.
int64_t work_bound();
int64_t run_work_bound();
int64_t work_done();
int64_t run_work_done();

// Reports the construct that passed a bound, at its line and near a name
// the user wrote (its destination, loop variable, instance); the message
// says whether the construct alone, its module's work or the run's passed.
// Within a work_scope, the outermost scope's construct is reported instead.
void report_work_bound(const work_messages& messages, int line, std::string_view near);

// A construct that repeats the work inside it (a generate loop): while it
// lasts, passing a bound anywhere inside is reported as its own, with the
// work done since it began as the construct's.
class work_scope {
 public:
  work_scope(const work_messages& messages, int line, std::string_view near);
  ~work_scope();
  work_scope(const work_scope&) = delete;
  work_scope& operator=(const work_scope&) = delete;
};

// A run starts from no work and no source (for tests that play several).
void reset_work();
