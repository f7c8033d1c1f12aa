#pragma once
// An ordered list of texts, as settings objects hold lists (recent files, folders and the like).

#include <string>
#include <vector>

namespace strovex {

class TStringList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  void Add(std::string item) { FItems.push_back(std::move(item)); }
  void Clear() { FItems.clear(); }
  const std::string& operator[](int index) const { return FItems.at(static_cast<size_t>(index)); }
  std::string& operator[](int index) { return FItems.at(static_cast<size_t>(index)); }
  const std::vector<std::string>& Items() const { return FItems; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }
  bool operator==(const TStringList&) const = default;

 private:
  std::vector<std::string> FItems;
};

}  // namespace strovex
