// Records of the design database live until the process ends: they are
// carved from large blocks and never freed one by one.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>

void* arena_alloc(std::size_t bytes, std::size_t align = alignof(std::max_align_t));

// A zero-initialised record of type T.
template <typename T>
T* arena_new() {
  static_assert(std::is_trivially_destructible_v<T>, "arena records are never destroyed");
  return new (arena_alloc(sizeof(T), alignof(T))) T{};
}

template <typename T>
T* arena_array(std::size_t count) {
  static_assert(std::is_trivially_destructible_v<T>, "arena records are never destroyed");
  void* p = arena_alloc(sizeof(T) * (count ? count : 1), alignof(T));
  return new (p) T[count ? count : 1]{};
}

// Gives back the most recent allocation (p, bytes) when nothing was carved
// after it; any other block is left where it is, as before.
void arena_release(void* p, std::size_t bytes);

// An own, zero-terminated copy of a text.
char* arena_strdup(std::string_view text);

// The order in which records were carved: the position of the arena as it
// stands (the bytes handed out so far, blocks given up included), and the
// position at which a record was carved; false for memory the arena did not
// give.
using arena_mark = unsigned long long;
arena_mark arena_position();
bool arena_position_of(const void* record, arena_mark& position);

// A set of records the arena carved, a bit for every 8 bytes of it from
// position `from` on: a walk over a module's trees marks millions of
// records, and a table of their addresses would cost more than the walk.
// Records carved before `from` (those of earlier modules, which a module
// shares a few of) and records from elsewhere are kept by address, so that
// the bits cover the module's own records, not the whole run's.
class arena_record_set {
 public:
  explicit arena_record_set(arena_mark from = 0);
  ~arena_record_set();
  arena_record_set(const arena_record_set&) = delete;
  arena_record_set& operator=(const arena_record_set&) = delete;
  // Empties the set, its bits to start at `from` (their room is kept: a
  // set made anew for each of a million assignments would cost more).
  void reset(arena_mark from);
  // True when the record was not in the set (it is now).
  bool insert(const void* record);
  bool contains(const void* record) const;

 private:
  struct state;
  std::unique_ptr<state> state_;
};