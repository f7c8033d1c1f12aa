/*
 * Recognizes the item names that StoredItemName writes and returns their index.
 */
#include "foundation/StoredList.h"

#include "platform/RegistryData.h"

namespace strovex {

int64_t StoredItemIndex(std::string_view name) {
  // At most ten digits follow "Item", so n cannot overflow int64_t; "Item01" fails below, since
  // to_string never writes a leading zero.
  if (name.size() < 5 || name.size() > 14 || !SameName(name.substr(0, 4), "Item")) return -1;
  std::string_view digits = name.substr(4);
  if (digits.size() > 1 && digits.front() == '0') return -1;
  int64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace strovex
