#include "core/arena.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Blocks are whole huge pages where the system offers them: an unrolled
// module fills gigabytes of records, and faulting them in 4 KB at a time
// cost a large part of such a run.
constexpr std::size_t huge_page_bytes = std::size_t{1} << 21;
constexpr std::size_t arena_block_bytes = 8 * huge_page_bytes;

// A block of the arena: mapped memory, given back only when the process
// ends (records live as long as the run).
struct arena_block {
  std::byte* start = nullptr;
  std::size_t bytes = 0;
};

struct arena_state {
  std::vector<arena_block> blocks;
  std::byte* next = nullptr;
  std::size_t left = 0;
};

// A block of at least `bytes`, a whole number of huge pages. Mapped
// anonymous memory reads as zero and is touched only where records go.
arena_block map_block(std::size_t bytes) {
  std::size_t size = (bytes + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
  // One huge page more, so that the block can start on a huge-page
  // boundary; the part before and after it is never touched and costs no
  // memory (unmapping it would cost a flush of every core's tables).
  void* p = mmap(nullptr, size + huge_page_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  auto* raw = static_cast<std::byte*>(p);
  std::uintptr_t misalign = reinterpret_cast<std::uintptr_t>(raw) % huge_page_bytes;
  std::byte* start = raw + (misalign ? huge_page_bytes - misalign : 0);
  madvise(start, size, MADV_HUGEPAGE);  // a hint: without it, plain pages
  return {start, size};
}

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
    a.blocks.push_back(map_block(size));
    a.next = a.blocks.back().start;
    a.left = a.blocks.back().bytes;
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
