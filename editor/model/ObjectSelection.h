#pragma once
// The objects selected in a document, in the order they were selected. Membership is mirrored in
// each object's ofSelected flag.

#include <vector>

namespace strovex {

class TGrObj;

class TObjectSelection {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TGrObj* Objects(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
  TGrObj* Last() const { return FItems.empty() ? nullptr : FItems.back(); }
  bool Contains(const TGrObj* object) const;
  // Adds the object; unless keep is set, the selection is replaced.
  void Add(TGrObj* object, bool keep = true);
  void Remove(TGrObj* object);
  void Clear();

 private:
  std::vector<TGrObj*> FItems;
};

}  // namespace strovex
