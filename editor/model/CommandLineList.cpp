/*
 * Keeps a window's command lines, their selection and nested update brackets, reporting changes
 * through callbacks only when the outermost update ends.
 */
#include "editor/model/CommandLineList.h"

namespace strovex {

void TCommandLineList::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate does nothing, so the count never goes below zero.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && OnChange) OnChange();
}

void TCommandLineList::SetItemIndex(int index) {
  if (index == ItemIndex) return;
  ItemIndex = index;
  // Inside an update the move is not reported on its own, since OnChange at the end covers it.
  if (FUpdateCount == 0 && OnItemIndexChange) OnItemIndexChange();
}

void TCommandLineList::Clear() {
  // Clearing inside an update makes emptying the list and dropping the selection one OnChange,
  // without an OnItemIndexChange.
  BeginUpdate();
  Lines.clear();
  ItemIndex = -1;
  EndUpdate();
}

int TCommandLineList::IndexOfVertex(const TGrVertex* vertex) const {
  for (int i = 0; i < Count(); ++i)
    if (Lines[i].Vertex == vertex) return i;
  return -1;
}

int TCommandLineList::IndexOfDrill(const TGrDrill* drill) const {
  for (int i = 0; i < Count(); ++i)
    if (Lines[i].Drill == drill) return i;
  return -1;
}

}  // namespace strovex
