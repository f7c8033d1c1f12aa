/*
 * Keeps the tool of each key in a hash map, beside a vector of keys in the order they first
 * appeared. Register and Assign append to that vector only when the map reports a new key, so each
 * key is listed once. Keys derives the dialog's order from that vector.
 */
#include "plugins/dxf/ToolAssignmentMap.h"

#include <algorithm>

namespace strovex {

void TToolAssignmentMap::Clear() {
  FTools.clear();
  FOrder.clear();
}

void TToolAssignmentMap::Register(int32_t key) {
  if (FTools.emplace(key, 0).second) FOrder.push_back(key);
}

void TToolAssignmentMap::Assign(int32_t key, int32_t toolNumber) {
  if (FTools.insert_or_assign(key, toolNumber).second) FOrder.push_back(key);
}

int32_t TToolAssignmentMap::ToolFor(int32_t key) const {
  const auto found = FTools.find(key);
  return found == FTools.end() ? 0 : found->second;
}

std::vector<int32_t> TToolAssignmentMap::Keys() const {
  constexpr uint32_t buckets = 17;
  const auto bucket = [](int32_t key) { return (static_cast<uint32_t>(key) >> 4) % buckets; };
  // Reversing and then sorting stably keeps the newest first within a bucket: 1 then 3, both in
  // bucket 0, give 3, 1; 256 falls in bucket 16 and comes after them.
  std::vector<int32_t> keys(FOrder.rbegin(), FOrder.rend());  // newest first
  std::stable_sort(keys.begin(), keys.end(), [&](int32_t a, int32_t b) { return bucket(a) < bucket(b); });
  return keys;
}

}  // namespace strovex
