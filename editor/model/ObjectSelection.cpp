/*
 * Keeps the selection list, each member's FSelection back-pointer and its ofSelected flag in step,
 * and tells the view after every change to the list.
 */
#include "editor/model/ObjectSelection.h"

#include <algorithm>

#include "editor/model/DocumentView.h"
#include "editor/model/GrObj.h"

namespace strovex {

bool TObjectSelection::Contains(const TGrObj* object) const { return object && object->FSelection == this; }

void TObjectSelection::Add(TGrObj* object, bool keep) {
  if (!keep) Clear();
  // Already in this selection: nothing changes, not even the order, and the view is not told.
  if (Contains(object)) return;
  FItems.push_back(object);
  object->FSelection = this;
  object->SetFlags(object->Flags | ofSelected);
  if (FView) FView->SelectionChanged(object);
}

void TObjectSelection::Remove(TGrObj* object) {
  if (!Contains(object)) return;
  object->FSelection = nullptr;
  // Contains held, so find cannot return end here.
  FItems.erase(std::find(FItems.begin(), FItems.end(), object));
  object->SetFlags(object->Flags & ~ofSelected);
  if (FView) FView->SelectionChanged(nullptr);
}

void TObjectSelection::Clear() {
  if (FItems.empty()) return;
  for (TGrObj* object : FItems) {
    object->FSelection = nullptr;
    object->SetFlags(object->Flags & ~ofSelected);
  }
  FItems.clear();
  if (FView) FView->SelectionChanged(nullptr);
}

}  // namespace strovex
