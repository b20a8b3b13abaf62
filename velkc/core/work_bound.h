// The work of one run, counted in steps and bounded in proportion to the
// source read so far (limits.h names the bound): a design does work in
// proportion to its text, while a few bytes may ask for far more (a
// replication, an ascending range, generate rounds, instances of a large
// module), which is refused at the construct that passes the bound.
#pragma once

#include <cstdint>

// The scanners' measure of the source: one more token read.
void count_source_token();

// Adds the steps of a construct. False when the run's work then passes its
// bound: the caller reports the message of its construct with
// work_bound() and builds nothing more for it.
bool add_work(int64_t steps);

// The bound at this moment: the base and the steps allowed for every token
// read so far; and the steps done.
int64_t work_bound();
int64_t work_done();

// The message of a construct that passed the bound (a format whose one
// %lld is the bound), reported at the construct's line; within a
// work_scope, the message of the outermost scope at its line instead.
void report_work_bound(const char* message, int line);

// A construct that repeats the work inside it (a generate loop): while it
// lasts, passing the bound anywhere inside is reported as its own.
class work_scope {
 public:
  work_scope(const char* message, int line);
  ~work_scope();
  work_scope(const work_scope&) = delete;
  work_scope& operator=(const work_scope&) = delete;
};

// A run starts from no work and no source (for tests that play several).
void reset_work();
