#include "core/arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "core/pointer_set.h"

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
  arena_mark first = 0;  // the position of its first byte: the sizes of the blocks before it
};

struct arena_state {
  std::vector<arena_block> blocks;
  std::vector<std::size_t> by_address;  // indices of blocks, by start address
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
    arena_mark first = a.blocks.empty() ? 0 : a.blocks.back().first + a.blocks.back().bytes;
    a.blocks.push_back(map_block(size));
    a.blocks.back().first = first;
    std::size_t index = a.blocks.size() - 1;
    auto at = std::upper_bound(a.by_address.begin(), a.by_address.end(), a.blocks.back().start,
                               [&a](const std::byte* p, std::size_t i) { return p < a.blocks[i].start; });
    a.by_address.insert(at, index);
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

arena_mark arena_position() {
  const arena_state& a = arena();
  if (a.blocks.empty()) return 0;
  const arena_block& b = a.blocks.back();
  return b.first + static_cast<arena_mark>(a.next - b.start);
}

bool arena_position_of(const void* record, arena_mark& position) {
  const arena_state& a = arena();
  const auto* p = static_cast<const std::byte*>(record);
  // The last block that starts at or before the record.
  auto at = std::upper_bound(a.by_address.begin(), a.by_address.end(), p,
                             [&a](const std::byte* q, std::size_t i) { return q < a.blocks[i].start; });
  if (at == a.by_address.begin()) return false;
  const arena_block& b = a.blocks[*(at - 1)];
  if (p >= b.start + b.bytes) return false;
  position = b.first + static_cast<arena_mark>(p - b.start);
  return true;
}

namespace {

// No record is shorter (each begins with tree.h's 12-byte head), so no two
// records start within one slot of a set's bit.
constexpr arena_mark record_alignment = 8;
constexpr arena_mark bits_per_word = 64;

}  // namespace

struct arena_record_set::state {
  arena_mark from = 0;
  std::vector<uint64_t> bits;  // by (position - from) / record_alignment
  pointer_set others;          // records carved before `from`, or not by the arena
};

arena_record_set::arena_record_set(arena_mark from) : state_(std::make_unique<state>()) { state_->from = from; }
arena_record_set::~arena_record_set() = default;

void arena_record_set::reset(arena_mark from) {
  state_->from = from;
  state_->bits.clear();
  state_->others = pointer_set{};
}

bool arena_record_set::insert(const void* record) {
  arena_mark at = 0;
  if (!arena_position_of(record, at) || at < state_->from) return state_->others.insert(record);
  arena_mark bit = (at - state_->from) / record_alignment;
  std::size_t word = static_cast<std::size_t>(bit / bits_per_word);
  uint64_t mask = uint64_t{1} << (bit % bits_per_word);
  std::vector<uint64_t>& bits = state_->bits;
  if (word >= bits.size()) bits.resize(std::max<std::size_t>(word + 1, bits.size() + bits.size() / 2), 0);
  if (bits[word] & mask) return false;
  bits[word] |= mask;
  return true;
}

bool arena_record_set::contains(const void* record) const {
  arena_mark at = 0;
  if (!arena_position_of(record, at) || at < state_->from) return state_->others.contains(record);
  arena_mark bit = (at - state_->from) / record_alignment;
  std::size_t word = static_cast<std::size_t>(bit / bits_per_word);
  return word < state_->bits.size() && (state_->bits[word] >> (bit % bits_per_word) & 1) != 0;
}
