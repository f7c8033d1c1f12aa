#pragma once
// How a string list is kept under a key or section: "Count" and one value per item, named "Item%d".

#include <cstdint>
#include <string>
#include <string_view>

namespace strovex {

inline std::string StoredItemName(int64_t index) { return "Item" + std::to_string(index); }

// The index n of a name "Item<n>" as StoredItemName writes it (letter case aside); -1 for any other name.
int64_t StoredItemIndex(std::string_view name);

}  // namespace strovex
