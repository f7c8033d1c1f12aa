#pragma once
// The command list of a document window without the window: the lines the object in edit mode would
// write, which of the list's actions apply to the current line, and what they do to the edited object
// (move a vertex or drill point by a typed relative move, delete a vertex or a manual command, insert a
// vertex, attach a manual command). The window's list, tool bar and in-place editor only wire to it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editor/model/CommandLineList.h"

namespace strovex {

class TGrObj;
class TGrPolyLine;
class TGrVertex;
class TPolyLines;
struct THandCommandChoice;

// What the command list needs of its window and drawing surface.
class ICommandListHost {
 public:
  virtual ~ICommandListHost() = default;
  virtual void Beep() = 0;
  // Runs work after the current action has returned, from the event loop.
  virtual void Post(std::function<void()> work) = 0;
  // The vertex's handle on the drawing becomes the selected handle (unless it already is).
  virtual void SelectVertexHandle(TGrVertex& vertex) = 0;
  // The points of the edited object were moved: its handles follow and the edit frame repaints.
  virtual void EditedObjectMoved(TGrObj& object) = 0;
  // The edit frame deletes the vertex and its handle (only from a polyline of more than 2 vertices).
  virtual void DeleteVertex(TGrPolyLine& polyline, TGrVertex& vertex) = 0;
  // The edit frame inserts a vertex into the edited polyline at this index and point; the new vertex's
  // handle, and with it its line, becomes the selected one.
  virtual void InsertVertex(TGrPolyLine& polyline, int index, double x, double y) = 0;
  // The window's deletion of the selected objects, which asks the operator first.
  virtual void DeleteSelectedObjects() = 0;
};

// The in-place editor over a move line.
struct TInPlaceEdit {
  std::string Name;    // the line's text up to and including its first blank
  std::string Mask;    // "#####, #####": up to five digits or a sign, ", ", up to five digits or a sign
  std::string Suffix;  // the literal after the numbers: ";" in the HPGL dialect
  std::string Text;    // the rest of the line, trimmed
};

// What a key pressed in the list does.
enum class TListKeyAction { None, ChangeOneCmd, AddHand, AddOneVertex, DeleteOneLine };
enum class TListKey { Enter, Insert, Delete };

inline constexpr const char* MoveEditMask = "#####, #####";

class TCommandListEditor {
 public:
  // The lines are the document's command list; both must outlive the editor.
  TCommandListEditor(TCommandLineList& lines, ICommandListHost& host);
  ~TCommandListEditor();
  TCommandListEditor(const TCommandListEditor&) = delete;
  TCommandListEditor& operator=(const TCommandListEditor&) = delete;

  void SetDocument(TPolyLines* document) { FDocument = document; }
  TPolyLines* Document() const { return FDocument; }
  TCommandLineList& Lines() const { return FLines; }

  // The list was filled anew (the list's model resets).
  std::function<void()> OnListChanged;
  // The current line moved (-1: none); the list shows it.
  std::function<void(int)> OnCurrentChanged;

  // The window's dialect: job file (true) or HPGL. Switching it writes the edited object's lines
  // again in the new dialect.
  bool JobDialect() const { return FJobDialect; }
  void SetDialect(bool job);

  // Enabled states of the list's actions, following the current line.
  bool ChangeOneCmdEnabled() const { return FChangeOneCmd; }
  bool DeleteOneLineEnabled() const { return FDeleteOneLine; }
  bool AddOneVertexEnabled() const { return FAddOneVertex; }
  bool AddHandEnabled() const { return FAddHand; }
  int ObjectCount() const;

  bool IsObjectLine(int index) const;
  bool IsManualLine(int index) const;
  // Makes line `index` current, as a click or key in the list does; an index past the last line is
  // dropped.
  void SelectLine(int index);
  // The line of the vertex or drill point that owns the manual-command line `index`: the first object
  // line at or after it. Raises "Not found owner vertex!!!" when there is none.
  int FindOwnerLine(int index) const;

  TListKeyAction KeyAction(TListKey key, bool ctrl) const;

  // The in-place editor: opening it needs a current object line (else a beep and nothing).
  bool Editing() const { return FEditing; }
  std::optional<TInPlaceEdit> BeginEdit();
  void EndEdit() { FEditing = false; }
  // Enter in the in-place editor. In the job dialect the text "DX, DY" is the relative move to the
  // line's vertex or drill point (Y up): both numbers are read before anything changes, and text that
  // is not two integers raises "(KF mode) Error converting parameters ..." with nothing moved. In the
  // HPGL dialect nothing is applied.
  void ApplyEdit(std::string_view text);

  // Deletes the current line: a manual command from its vertex or drill point, or a vertex (once the
  // current action has returned, and only when the vertex still exists), or, for a polyline of fewer
  // than 3 vertices or a drill point, the selected objects through the window.
  void DeleteLine();
  // Inserts a vertex at the middle of the segment that ends at the current line's vertex (of the last
  // segment for the last vertex). True when the in-place editor should open on the current line next.
  bool AddVertex();
  // Attaches the chosen manual command to the current line's vertex or drill point, its line directly
  // above that object's other command lines, and makes the new line current. A value of -1 raises
  // "Uncorrect command value".
  void AddHandCommand(const THandCommandChoice& choice);

 private:
  void ListChanged();
  void CurrentLineChanged(int index);
  void MoveEditedPoint(int dx, int dy);

  TCommandLineList& FLines;
  ICommandListHost& FHost;
  TPolyLines* FDocument = nullptr;
  bool FJobDialect = true;
  bool FEditing = false;
  bool FChangeOneCmd = false, FDeleteOneLine = false, FAddOneVertex = false, FAddHand = false;
};

}  // namespace strovex
