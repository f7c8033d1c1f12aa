#include "editor/model/ObjectSelection.h"

#include <algorithm>

#include "editor/model/GrObj.h"

namespace strovex {

bool TObjectSelection::Contains(const TGrObj* object) const { return std::find(FItems.begin(), FItems.end(), object) != FItems.end(); }

void TObjectSelection::Add(TGrObj* object, bool keep) {
  if (!keep) Clear();
  if (Contains(object)) return;
  FItems.push_back(object);
  object->SetFlags(object->Flags | ofSelected);
}

void TObjectSelection::Remove(TGrObj* object) {
  auto found = std::find(FItems.begin(), FItems.end(), object);
  if (found == FItems.end()) return;
  FItems.erase(found);
  object->SetFlags(object->Flags & ~ofSelected);
}

void TObjectSelection::Clear() {
  for (TGrObj* object : FItems) object->SetFlags(object->Flags & ~ofSelected);
  FItems.clear();
}

}  // namespace strovex
