/*
 * Carries out the property windows' changes on a document's selection. The Z step and offset mode
 * are written to each selected object, and then the edited object's command lines or the view's
 * frames are refreshed. The manual-command parameter text is toggled and read as a number here
 * too.
 */
#include "editor/ui/SelectionProperties.h"

#include "editor/model/EditorFunctions.h"
#include "editor/model/PolyLines.h"

namespace strovex {
namespace {

constexpr double NoZStep = -1.0;

}  // namespace

void SetSelectionZStep(TPolyLines& document, double zStep) {
  // Example: a requested 0 is stored as -1 and 2.5 as 2.5. The edited object's lines are written
  // again only in edit mode.
  const double stored = zStep == 0 ? NoZStep : zStep;
  for (int i = 0; i < document.Selects.Count(); ++i) document.Selects.Objects(i)->SetZStep(stored);
  if (!document.EditMode) return;
  if (TGrObj* edited = document.EditedObject()) edited->GenerateCommands(document.CommandListBox, nullptr);
}

int PreselectedOffsetMode(const TPolyLines& document) {
  if (document.Selects.Count() != 1) return OffsetNone;
  const int mode = document.Selects.Objects(0)->OffsetCount;
  return mode >= OffsetOutside && mode <= OffsetInside ? mode : OffsetNone;
}

void ApplyOffsetMode(TPolyLines& document, int mode) {
  for (int i = 0; i < document.Selects.Count(); ++i) {
    TGrObj* object = document.Selects.Objects(i);
    // Offset takes a relative step. An object at OffsetInside (2) set to OffsetOutside (0) gets
    // Offset(-2), and one already at the target gets Offset(0).
    object->Offset(mode - object->OffsetCount);
  }
  if (IDocumentView* view = document.View()) view->FramesChanged();
}

std::string ToggledHandParameter(std::string_view text) { return text == "1" ? "0" : "1"; }

int HandParameterValue(std::string_view text) { return StrToIntDef(text, -1); }

}  // namespace strovex
