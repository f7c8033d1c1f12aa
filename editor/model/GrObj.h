#pragma once
// A drawing object of a document: a polyline or a drill point, with the tool data the job writer
// needs and the rectangle of its control on the drawing surface (pixels).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "editor/model/CommandLineList.h"
#include "editor/model/EditorFunctions.h"
#include "editor/model/EditorSettings.h"
#include "editor/model/HandCommand.h"

namespace strovex {

class TDrawingPrint;
class TPolyLines;
class IDocumentView;
class TObjectControl;
class TObjectSelection;

// The rectangle a selection frame had before it was stretched and the one it has now (pixels).
struct TFrameStretch {
  int OldLeft = 0, OldTop = 0, OldWidth = 1, OldHeight = 1;
  int NewLeft = 0, NewTop = 0, NewWidth = 1, NewHeight = 1;
};

// A job-file or HPGL position: whole points, Y pointing up.
struct TJobPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

inline constexpr uint8_t ofEditing = 1;
inline constexpr uint8_t ofDragging = 2;
inline constexpr uint8_t ofSelected = 4;

class TGrObj {
 public:
  explicit TGrObj(TPolyLines* document);
  virtual ~TGrObj() = default;
  TGrObj(const TGrObj&) = delete;
  TGrObj& operator=(const TGrObj&) = delete;

  // Tool data, copied from a tool record when a tool is assigned. A drawing may hold a million
  // objects: the fields go from the widest to the narrowest (the byte fields at the end of the class,
  // after the private ones), so that the object packs without holes.
  double ToolDiameter = 0.1;  // mm
  double ToolDepth = 0;  // mm
  double ZStep = -1.0;   // mm; not above 0: one pass
  int Margin = 0;  // free pixels around the geometry inside the control
  TColor Color = 0;
  int PenNumber = 0;
  float ZToolOffset = 0;  // mm, approach height above the work

  // Control rectangle on the drawing surface, in pixels, and the view's control, if it made one.
  int Left = 0, Top = 0, Width = 0, Height = 0;
  TObjectControl* Control = nullptr;

  TPolyLines* Document() const { return FDocument; }
  IDocumentView* View() const;

  void SetToolNumber(uint8_t value);
  void SetColor(TColor value);
  void SetPenNumber(int value);
  void SetToolDiameter(double value);
  void SetToolDepth(double value) { ToolDepth = value; }
  void SetZToolOffset(float value) { ZToolOffset = value; }
  void SetZStep(double value) { ZStep = value; }
  void SetOffsetCount(uint8_t value) { OffsetCount = value; }
  void SetFlags(uint8_t value);

  virtual void StretchToFrame(const TFrameStretch& frame) = 0;
  virtual void MoveBy(double dx, double dy) = 0;
  // MoveBy, and the object's geometry as moved added to print, in one pass.
  virtual void MoveAndPrint(double dx, double dy, TDrawingPrint& print);
  virtual std::unique_ptr<TGrObj> CreateSameKind() const = 0;
  virtual void ScaleAndShift(double sx, double sy, double shift) = 0;
  // Copies the tool fields (not ZStep, not OffsetCount); the kinds add their geometry.
  virtual void AssignObject(TGrObj& source);
  virtual void Offset(int n);
  virtual TRealPoint GetLastPoint() const = 0;
  virtual TRealPoint GetFirstPoint() const = 0;
  virtual TObjectBounds RecalcBounds() = 0;
  // Enters or leaves the edit frame; the object's lines go into the document's command list.
  virtual void SetEditing(bool on);

  // The object's lines in the window's dialect: into strings, else into the list box (emptied
  // first), else into a scratch list; returns the target's lines, each followed by CR LF.
  std::string GenerateCommands(TCommandLineList* listBox, TCommandLineList* strings);
  // The object's lines after `previous` (nullptr for the first object).
  virtual void GenerateJobLines(const TGrObj* previous, TLineOutput out) = 0;
  virtual void GenerateHpglLines(const TGrObj* previous, TLineOutput out) const = 0;

  bool IsEditing() const { return (Flags & ofEditing) != 0; }

  // A document point as the writers give it: whole points, Y flipped against the page height.
  // Every move is the difference of two such points, so rounding never accumulates along a path.
  TJobPoint ToJobPoint(const TRealPoint& point) const;
  // Where the tool stands before this object, as a job point: the end of the last object up to
  // `previous` that has a point (empty polylines are passed over); the origin when none has.
  TJobPoint StartPoint(const TGrObj* previous) const;

 protected:
  // Margin and control rectangle from bounds in points; attaches the control unless it is edited.
  void LayOut(const TObjectBounds& bounds);
  void Repaint();
  // The ChangeTool line when the tool differs from the previous object's.
  void WriteToolChange(const TGrObj* previous, TLineOutput out) const;
  // The writer's two power switches: XY power (cUsePower and cPowerX or cPowerY), Z power.
  bool XYPower() const;
  bool ZPower() const;
  // PowerXYZ values for a move of (dx, dy): a drive is powered when the settings allow it and it moves.
  std::array<double, 3> MovePower(int32_t dx, int32_t dy, double z) const;
  // Sets the PowerXYZ manual command to values (removes it when power is off), then writes every
  // manual command of the list. This is the one place generation changes the document.
  static void EmitCommands(TAdditionalList& commands, bool power, const std::array<double, 3>& values, TLineOutput out);
  virtual void SelectEditedLine(TCommandLineList& listBox) = 0;

 private:
  friend class TPolyLines;
  friend class TObjectSelection;
  TPolyLines* FDocument;
  const TObjectSelection* FSelection = nullptr;  // the selection that holds it
  int FIndexHint = -1;  // the object's index in its document when last known

 public:
  uint8_t ToolNumber = 0;
  uint8_t Flags = 0;  // ofEditing | ofDragging | ofSelected
  uint8_t OffsetCount = 1;
};

// The relative move between two job points; raises when it does not fit a 32-bit number rather than
// writing a wrapped one.
TJobPoint JobMove(TJobPoint from, TJobPoint to);

// A job point as the writers put it into a line: "%*d, %*d" with the given width (0: none).
struct TPointText {
  TJobPoint Point;
  int Width;
};

inline void AppendPiece(std::string& text, const TPointText& piece) {
  if (piece.Width > 24) {
    AppendPieces(text, TPadded{piece.Point.X, piece.Width}, ", ", TPadded{piece.Point.Y, piece.Width});
    return;
  }
  // Both numbers are put together in place and appended at once: every vertex writes one.
  char buffer[2 * (24 + 20) + 2];
  char* end = WritePadded(buffer, {piece.Point.X, piece.Width});
  *end++ = ',';
  *end++ = ' ';
  end = WritePadded(end, {piece.Point.Y, piece.Width});
  text.append(buffer, static_cast<std::size_t>(end - buffer));
}

}  // namespace strovex
