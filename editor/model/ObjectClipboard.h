#pragma once
// The in-process object clipboard: clones that belong to no document and are never shown.

#include <memory>
#include <vector>

#include "editor/model/GrObj.h"

namespace strovex {

class TPolyLines;

class TGrObjClipoard {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TGrObj* Objects(int index) const { return FItems.at(static_cast<std::size_t>(index)).get(); }

  // Replaces the buffer by clones of the document's selection; an empty selection keeps it.
  void CopySelection(TPolyLines& document);
  // Appends copies of the buffered objects to the document and makes them its selection.
  void PasteInto(TPolyLines& document);
  void AddClone(TGrObj& object);
  void ClearBuffer() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TGrObj>> FItems;
};

// The editor's one clipboard; start-up code creates it.
extern std::unique_ptr<TGrObjClipoard> ObjectClipboard;

}  // namespace strovex
