/*
 * Copies a document's selection into owned clones and pastes them back as new document objects.
 * CopySelection leaves edit mode during the copy and restores it even when a clone throws.
 * AddClone makes each clone through CreateSameKind and AssignObject. PasteInto creates a drill or
 * polyline for each clone, copies it in and selects what was pasted.
 */
#include "editor/model/ObjectClipboard.h"

#include "editor/model/PolyLines.h"

namespace strovex {

std::unique_ptr<TGrObjClipoard> ObjectClipboard;

void TGrObjClipoard::AddClone(TGrObj& object) {
  std::unique_ptr<TGrObj> clone = object.CreateSameKind();
  clone->AssignObject(object);
  FItems.push_back(std::move(clone));
}

void TGrObjClipoard::CopySelection(TPolyLines& document) {
  const bool editMode = document.EditMode;
  document.SetEditMode(false);
  try {
    if (document.Selects.Count() > 0) {
      ClearBuffer();
      for (int i = 0; i < document.Selects.Count(); ++i) AddClone(*document.Selects.Objects(i));
    }
  } catch (...) {
    document.SetEditMode(editMode);
    throw;
  }
  document.SetEditMode(editMode);
}

void TGrObjClipoard::PasteInto(TPolyLines& document) {
  document.Selects.Clear();
  for (auto& buffered : FItems) {
    // A drill clone becomes a new drill; every other kind is pasted as a polyline.
    TGrObj* object = dynamic_cast<TGrDrill*>(buffered.get()) ? static_cast<TGrObj*>(document.AddDrill())
                                                               : static_cast<TGrObj*>(document.AddPolyLine());
    object->AssignObject(*buffered);
    object->RecalcBounds();
    document.Selects.Add(object, true);
  }
  if (IDocumentView* view = document.View()) view->FramesChanged();
}

}  // namespace strovex
