#include "core/arena.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t arena_block_bytes = 1 << 20;

struct arena_state {
  std::vector<std::unique_ptr<std::byte[]>> blocks;
  std::byte* next = nullptr;
  std::size_t left = 0;
};

arena_state& arena() {
  static arena_state state;
  return state;
}

}  // namespace

void* arena_alloc(std::size_t bytes, std::size_t align) {
  arena_state& a = arena();
  auto aligned = [&]() -> std::size_t {
    std::size_t misalign = reinterpret_cast<std::uintptr_t>(a.next) % align;
    return misalign ? align - misalign : 0;
  };
  if (a.next == nullptr || aligned() + bytes > a.left) {
    std::size_t size = bytes + align > arena_block_bytes ? bytes + align : arena_block_bytes;
    // Left uninitialised: every record is value-initialised where it is
    // placed, so zeroing the block first would only touch every page twice.
    a.blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    a.next = a.blocks.back().get();
    a.left = size;
  }
  std::size_t pad = aligned();
  void* p = a.next + pad;
  a.next += pad + bytes;
  a.left -= pad + bytes;
  return p;
}

void arena_release(void* p, std::size_t bytes) {
  arena_state& a = arena();
  std::byte* start = static_cast<std::byte*>(p);
  if (start + bytes != a.next) return;
  a.next = start;
  a.left += bytes;
}

char* arena_strdup(std::string_view text) {
  char* copy = static_cast<char*>(arena_alloc(text.size() + 1, 1));
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}
