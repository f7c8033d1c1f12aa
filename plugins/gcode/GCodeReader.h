#pragma once
// The G-code plug-in's reader and interpreter. It reads a program line by line, keeps the valid
// statements, and interprets them with one modal state machine in three passes over the same statements:
// the first, while loading, measures the projected toolpath for the preview, counts the runs of feed
// moves and registers the tools changed to; the second turns every run into one plug-in item; the third
// draws the preview. A run is a sequence of feed moves (G1, G2, G3) between two rapid moves or tool
// changes. Coordinates stay in program units here.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/EventPacer.h"
#include "plugins/common/PlugInInterface.h"
#include "plugins/common/PlugInItemArray.h"
#include "plugins/common/ToolAssignment.h"
#include "plugins/gcode/GCodeBlock.h"
#include "plugins/gcode/GCodeGeometry.h"
#include "plugins/gcode/GCodeStatementList.h"
#include "plugins/gcode/PreviewPath.h"

namespace strovex {

// A program the reader cannot follow; the message names the line.
class EGCodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CGCodeReader {
 public:
  // Reads the program. False when the file cannot be opened or read; raises EGCodeError for a binary
  // file before any line is read, for a program whose geometry cannot be followed (an arc radius too
  // short for its end points, an arc centre that leaves the end off the circle, both where the arc's
  // start is known; an arc in the XY plane without I, J or R, coordinates out of range) or whose runs
  // have more than MaxPoints points, before any of them is made. Lines end with LF, CR LF or CR alone;
  // a UTF-8 byte order mark is passed over. Reading stops after the first line holding M2 or M30.
  bool Load(const std::string& name);

  // Back to the start of the program. A full reset also forgets the program and the first pass's results.
  void Reset(bool full);
  // The first pass for one statement of StatementList.
  void Execute(const TGCodeStatement& statement);
  // The second pass: fills the items (RunCount of them, all zero) with the runs in program order, each
  // with the program's tool number; items beyond the last run keep no points. Each run's points are
  // written straight into its item, allocated with the count the first pass found.
  void BuildPolylines(TPlugInItemArray& items);
  // The third pass: the toolpath in the isometric view, scaled so that the extents' larger side fills
  // `width` pixels, drawn through a TPreviewPath. Nothing is drawn when the program has no statements or
  // its extents are a point.
  void Draw(IPreviewCanvas& canvas, int width);

  // The end point of a move, in program units with the work offsets applied.
  TGCodePoint Target(const TGCodeStatement& statement) const;

  int32_t DistanceMode = 0;  // 0 absolute (G90), 1 incremental (G91)
  int32_t Units = 2;         // 0 after G20 (inches), 1 after G21 (millimetres), 2 without either
  int32_t Plane = 17;        // 17, 18 or 19: the plane of arcs
  TGCodeStatementList StatementList;
  TGCodePoint Position{};
  int32_t RunCount = 0;
  // The points of the runs the second pass hands out, in order, and of all of them (first pass).
  std::vector<uint32_t> RunPoints;
  uint64_t PointCount = 0;
  // The most points a program may have: a program beyond it is refused while it is read.
  uint64_t MaxPoints = 100'000'000;
  int32_t PendingTool = 0;
  int32_t ActiveTool = 0;
  int32_t RapidFlag = 1;
  // Entry 0 is never written; 1 to 9 belong to G54 … G59.3 and are set by G10. They live on from one
  // program to the next.
  std::array<TGCodePoint, 10> WorkOffsets{};
  int32_t WorkOffsetIndex = 0;
  TGCodePoint G92Offset{};
  int32_t G92Active = 0;
  double ViewMinX = 0, ViewMinY = 0, ViewMaxX = 0, ViewMaxY = 0;
  // Keys: the program's tool numbers, 0 for the moves before the first tool change.
  TToolAssignmentMap* ToolMap = nullptr;
  // Lines not read, in whole or in part (a word or a character the reader does not take, a statement
  // outside its rules), and the first of them (0: none).
  int32_t SkippedLines = 0;
  uint32_t FirstSkippedLine = 0;
  // Arcs whose start is not known, as a skipped line may have moved the tool (TGCodeStatement's
  // UnknownStart), drawn from where the reader stands, and the line of the first of them (0: none);
  // those not drawn, as they cannot reach their end from there, and the first of them.
  int32_t UnknownStartArcs = 0;
  uint32_t FirstUnknownStartArc = 0;
  int32_t UndrawnArcs = 0;
  uint32_t FirstUndrawnArc = 0;
  // Reading and every pass hand control to it after each line or statement.
  TEventPacer Pacer;

 private:
  class TFirstPass;
  class TSecondPass;
  class TThirdPass;
  template <class Pass>
  void Step(const TGCodeStatement& statement, Pass& pass);
  template <class Pass>
  void Feed(const TGCodeStatement& statement, Pass& pass);

  // Takes one line of the program: its statements join StatementList and run through the first pass.
  // False when the line ends the program.
  bool TakeLine(std::string_view text, uint32_t line);
  void SkipLine(uint32_t line);
  void Widen(const TGCodePoint& point);
  // The first pass's count of the run it is in is complete.
  void EndRunCount();
  TGCodeArc ArcOf(const TGCodeStatement& statement, const TGCodePoint& end, bool& reaches) const;
  // While loading: the axes X and Y that a statement gives the tool a known place on (a move to an
  // absolute or machine coordinate, G28, G30, G92), and what it does to FUnknownAxes once executed.
  uint32_t PlacedAxes(EGCodeCommand command, bool inMachine, uint32_t letters) const;
  void FollowPlacedAxes(EGCodeCommand command, uint32_t placed);

  CGCodeBlock FBlock;
  // The motion mode the lines have set while loading; none before the first motion word and after a G
  // word the reader does not take, so that axis words alone are never read as a move they were not.
  std::optional<EGCodeCommand> FModalMotion;
  // The work offsets as the program found them; every pass starts from them.
  std::array<TGCodePoint, 10> FInitialOffsets{};
  uint32_t FRunPointCount = 0;  // the points of the run the first pass is in
  // The unit the statements up to the one a pass is at have set, as Units counts it. Units itself
  // keeps the program's last unit word for the "Tools" dialog.
  int32_t FUnitsInForce = 2;
  // While loading: the axes (letter bits of X and Y) on which a skipped line may have left the tool
  // elsewhere than the reader has it, until a statement places it there again; and those whose G92
  // offset was taken at such a place.
  uint32_t FUnknownAxes = 0;
  uint32_t FUnknownOffsetAxes = 0;
  // While loading: the label of the subroutine whose definition the lines are in.
  std::optional<std::string> FSubroutine;
};

}  // namespace strovex
