#pragma once
// The objects selected in a document, in the order they were selected. Membership is mirrored in
// each object's ofSelected flag; the document's view hears of every change.

#include <vector>

namespace strovex {

class TGrObj;
class IDocumentView;

class TObjectSelection {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TGrObj* Objects(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
  const std::vector<TGrObj*>& Items() const { return FItems; }
  TGrObj* Last() const { return FItems.empty() ? nullptr : FItems.back(); }
  bool Contains(const TGrObj* object) const;
  // Adds the object; unless keep is set, the selection is replaced.
  void Add(TGrObj* object, bool keep = true);
  void Remove(TGrObj* object);
  void Clear();
  void SetView(IDocumentView* view) { FView = view; }

 private:
  // Each member points back at its selection, so that membership costs nothing to test and
  // selecting every object of a large drawing stays linear.
  std::vector<TGrObj*> FItems;
  IDocumentView* FView = nullptr;
};

}  // namespace strovex
