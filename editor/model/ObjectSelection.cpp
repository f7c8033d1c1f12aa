#include "editor/model/ObjectSelection.h"

#include <algorithm>

#include "editor/model/DocumentView.h"
#include "editor/model/GrObj.h"

namespace strovex {

void TObjectSelection::Add(TGrObj* object, bool keep) {
  if (!keep) Clear();
  if (Contains(object)) return;
  FItems.push_back(object);
  FMembers.insert(object);
  object->SetFlags(object->Flags | ofSelected);
  if (FView) FView->SelectionChanged(object);
}

void TObjectSelection::Remove(TGrObj* object) {
  if (!FMembers.erase(object)) return;
  FItems.erase(std::find(FItems.begin(), FItems.end(), object));
  object->SetFlags(object->Flags & ~ofSelected);
  if (FView) FView->SelectionChanged(nullptr);
}

void TObjectSelection::Clear() {
  if (FItems.empty()) return;
  for (TGrObj* object : FItems) object->SetFlags(object->Flags & ~ofSelected);
  FItems.clear();
  FMembers.clear();
  if (FView) FView->SelectionChanged(nullptr);
}

}  // namespace strovex
