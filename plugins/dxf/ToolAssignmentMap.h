#pragma once
// The tool chosen for each key of an import: a DXF colour number here. The count pass registers every
// colour with tool 0; the tool-assignment step writes the operator's choices; the conversion reads them.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace strovex {

class TToolAssignmentMap {
 public:
  void Clear();
  // Adds the key with tool 0 unless it is there.
  void Register(int32_t key);
  void Assign(int32_t key, int32_t toolNumber);
  // The tool of the key; 0 for a key that is not there.
  int32_t ToolFor(int32_t key) const;
  std::size_t Count() const { return FTools.size(); }
  // The keys in the order the tool-assignment dialog lists them: the iteration order of a hash map of
  // 17 buckets, bucket (key >> 4) mod 17 ascending, the newest key first within a bucket.
  std::vector<int32_t> Keys() const;

 private:
  std::unordered_map<int32_t, int32_t> FTools;
  std::vector<int32_t> FOrder;  // keys in the order they were added
};

}  // namespace strovex
