// A set and a map keyed by the address of a record, for the walks that mark
// records seen (shared subtrees once) and for the tables of one module. One
// flat table of slots, no allocation per entry: for the millions of nodes of
// an unrolled module, a node-based table costs more than the walk itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pointer_table_detail {

// Records are at least 4-byte aligned; a multiplicative hash spreads the
// rest of the address over the bits a table uses.
inline std::size_t hash(const void* p) {
  constexpr uint64_t multiplier = 0x9e3779b97f4a7c15ull;
  constexpr int shift = 29;
  uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) * multiplier;
  return static_cast<std::size_t>(h ^ (h >> shift));
}

constexpr std::size_t initial_slots = 64;  // a power of two

}  // namespace pointer_table_detail

// Address -> value, open addressing with linear probes; at most half of the
// slots in use. Keys are not null; entries are never removed.
template <typename Value>
class pointer_map {
 public:
  // The value of the key, made value-initialised when it was not there.
  Value& operator[](const void* key) { return slots_[insert_slot(key).first].value; }
  // Adds the key with the value unless it is there; true when it was added.
  bool insert(const void* key, Value value = Value{}) {
    auto [i, added] = insert_slot(key);
    if (added) slots_[i].value = std::move(value);
    return added;
  }
  const Value* find(const void* key) const {
    if (slots_.empty() || !key) return nullptr;
    for (std::size_t i = pointer_table_detail::hash(key) & mask();; i = (i + 1) & mask()) {
      if (slots_[i].key == key) return &slots_[i].value;
      if (slots_[i].key == nullptr) return nullptr;
    }
  }
  bool contains(const void* key) const { return find(key) != nullptr; }
  std::size_t size() const { return used_; }
  // Room for `count` entries without growing.
  void reserve(std::size_t count) {
    std::size_t slots = pointer_table_detail::initial_slots;
    while (slots < 2 * count) slots *= 2;
    if (slots > slots_.size()) rehash(slots);
  }

 private:
  struct slot {
    const void* key = nullptr;
    [[no_unique_address]] Value value{};
  };

  std::size_t mask() const { return slots_.size() - 1; }

  // The slot of a non-null key and whether it was just added.
  std::pair<std::size_t, bool> insert_slot(const void* key) {
    if (2 * (used_ + 1) > slots_.size())
      rehash(slots_.empty() ? pointer_table_detail::initial_slots : 2 * slots_.size());
    for (std::size_t i = pointer_table_detail::hash(key) & mask();; i = (i + 1) & mask()) {
      if (slots_[i].key == key) return {i, false};
      if (slots_[i].key == nullptr) {
        slots_[i].key = key;
        ++used_;
        return {i, true};
      }
    }
  }

  void rehash(std::size_t count) {
    std::vector<slot> old = std::move(slots_);
    slots_.assign(count, slot{});
    for (slot& s : old) {
      if (!s.key) continue;
      std::size_t i = pointer_table_detail::hash(s.key) & mask();
      while (slots_[i].key) i = (i + 1) & mask();
      slots_[i] = std::move(s);
    }
  }

  std::vector<slot> slots_;
  std::size_t used_ = 0;
};

// The set of addresses: a map whose values are empty.
class pointer_set {
 public:
  // True when the pointer was not in the set (it is now).
  bool insert(const void* p) { return map_.insert(p); }
  bool contains(const void* p) const { return map_.contains(p); }
  std::size_t size() const { return map_.size(); }

 private:
  struct nothing {};
  pointer_map<nothing> map_;
};
