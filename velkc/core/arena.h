// Records of the design database live until the process ends: they are
// carved from large blocks and never freed one by one.
#pragma once

#include <cstddef>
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
