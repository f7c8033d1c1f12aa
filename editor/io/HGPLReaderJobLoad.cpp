// Loading a job file: the reader's command list replayed into polylines, drill points, manual
// commands, Z steps and offset counts.
#include <cmath>
#include <stdexcept>
#include <sys/stat.h>

#include "editor/io/HGPLReader.h"
#include "editor/io/ToolTable.h"
#include "editor/model/PaintingFlags.h"
#include "jobs/JobCommandTable.h"
#include "jobs/TKFFileReader.h"

namespace strovex {

namespace {

// Replays one job's command list into a document.
class TJobReplay {
 public:
  TJobReplay(THGPLReader& reader, TPolyLines& doc, const TEditorSettings& settings, const TToolTable& tools)
      : FReader(reader), FDoc(doc), FSettings(settings), FTools(tools) {}

  void Run(const TDrvCommandList& commands);

 private:
  void ComputeJobExtents(const TDrvCommandList& commands);
  void NewJobPolyline();
  TRealPoint Place() const { return {FSettings.cXOffset + FX - FOriginX, FSettings.cYOffset + FTopY - FY}; }
  void Execute(int index, const TDrvCommandRec& command);
  // The current object's first move (a vertex or the drill point) fixes its tool.
  void NoteMove() {
    if (FMovesTool < 0) FMovesTool = FTool;
  }
  void AssignCurrentTool() {
    if (FCurrent) FTools.AssignToolByNumber(*FCurrent, FMovesTool >= 0 ? FMovesTool : FTool);
  }

  THGPLReader& FReader;
  TPolyLines& FDoc;
  const TEditorSettings& FSettings;
  const TToolTable& FTools;
  double FX = 0, FY = 0, FZ = 0;
  // A Z-step cut first moves to the approach height ("MoveZ" then "ZStep" before the next move) and
  // plunges into the work later: moves at the approach height are travel, not cut.
  double FApproachZ = 0;
  double FLastPlungeFromTop = 0;  // the plunge from the top since the last move, else 0
  double FOriginX = 0, FTopY = 0;
  int FTool = 1;
  int FMovesTool = -1;  // the tool in force at the current object's first move; -1: no move yet
  TGrObj* FCurrent = nullptr;
  double FPendingZStep = -1.0;
  uint8_t FPendingOffset = 1;
  TAdditionalList FPending;
};

void TJobReplay::ComputeJobExtents(const TDrvCommandList& commands) {
  double x = 0, y = 0;
  bool any = false;
  for (int i = 0; i < commands.Count(); ++i) {
    const TDrvCommandRec& command = *commands.GetCommand(i);
    if (command.Id == cmdHome) x = y = 0;  // the replay goes back to the origin here too
    if (command.Id != cmdMoveXY && command.Id != cmdDrill) continue;
    x += command.Params[0];
    y += command.Params[1];
    FReader.MaxX = std::max(FReader.MaxX, x);
    FReader.MinX = std::min(FReader.MinX, x);
    FReader.MaxY = std::max(FReader.MaxY, y);
    FReader.MinY = std::min(FReader.MinY, y);
    any = true;
  }
  FReader.Width = any ? std::fabs(FReader.MaxX - FReader.MinX) : 0;
  FReader.Height = any ? std::fabs(FReader.MaxY - FReader.MinY) : 0;
  FOriginX = any ? RoundToInt(FReader.MinX) : 0;
  FTopY = any ? FReader.MaxY : 0;
}

// A polyline that the current object leaves unfinished (fewer than 2 vertices) takes the next moves,
// which is how a ChangeTool after a lift gives its tool to the polyline that follows. Only the last
// object is reused, so that the document keeps the order of the file. An object that already has
// moves keeps the tool they were made with, also when a ChangeTool ends it without a lift.
void TJobReplay::NewJobPolyline() {
  AssignCurrentTool();
  const bool reuse = FDoc.Count() > 0 && dynamic_cast<TGrPolyLine*>(FDoc.Objects(FDoc.Count() - 1));
  FCurrent = reuse ? FDoc.AddPolyLine() : FDoc.AppendPolyLine();
  FPending.Clear();
  FMovesTool = -1;
}

void TJobReplay::Execute(int index, const TDrvCommandRec& command) {
  const auto param = [&](std::size_t i) { return command.Params[i]; };
  switch (command.Id) {
    case cmdMoveXY: {
      auto* polyline = dynamic_cast<TGrPolyLine*>(FCurrent);
      if (!polyline)
        throw std::runtime_error("Command " + std::to_string(index + 1) +
                                 " (MoveXY) moves on from a drill point without lifting the tool first.");
      FX += param(0);
      FY += param(1);
      const TRealPoint at = Place();
      TGrVertex* vertex = polyline->AppendVertex(at.X, at.Y);
      NoteMove();
      vertex->Commands.AppendCopies(FPending);
      vertex->PenDown = FZ > FApproachZ;
      FPending.Clear();
      FLastPlungeFromTop = 0;
      break;
    }
    case cmdMoveZ:
      if (FZ <= 0 && param(0) > 0) FLastPlungeFromTop = param(0);
      FZ += param(0);
      if (FZ <= 0) FApproachZ = FLastPlungeFromTop = 0;
      if (FZ > 0) {
        auto* polyline = dynamic_cast<TGrPolyLine*>(FCurrent);
        if (polyline && polyline->VertexCount() == 0) {
          const TRealPoint at = Place();
          polyline->AppendVertex(at.X, at.Y)->Commands.AppendCopies(FPending);
          NoteMove();
          FPending.Clear();
        }
      } else if (param(0) < 0) {
        NewJobPolyline();
      }
      break;
    case cmdHome:
      FZ = FX = FY = 0;
      FApproachZ = FLastPlungeFromTop = 0;
      NewJobPolyline();
      break;
    case cmdHomeZ:
      FZ = 0;
      FApproachZ = FLastPlungeFromTop = 0;
      NewJobPolyline();
      break;
    case cmdPowerX:
    case cmdPowerY:
    case cmdPowerZ:
    case cmdAux1:
    case cmdAux2:
    case cmdAux3:
    case cmdPowerXYZ:
      // One command per id, the last values winning, in the order the file gives them.
      FPending.SetCommand(command.Id, command.Params.span(), TNewCommandPlace::Appended);
      break;
    case cmdChangeTool:
      if (param(0) != FTool) {
        FTool = RoundToInt(param(0));
        NewJobPolyline();
      }
      break;
    case cmdPointsPerMm:
      if (FDoc.PointsPerMm == -1) {
        const int pointsPerMm = RoundToInt(param(0));
        CheckPointsPerMm(pointsPerMm);
        FDoc.PointsPerMm = pointsPerMm;
      }
      break;
    case cmdZStep:
      FPendingZStep = param(0);
      if (FLastPlungeFromTop > 0) FApproachZ = FLastPlungeFromTop;
      break;
    case cmdObjectOffset:
      FPendingOffset = static_cast<uint8_t>(RoundToInt(param(0)));
      break;
    case cmdDrill: {
      if (FMovesTool >= 0) AssignCurrentTool();  // an object that a drill ends without a lift
      TGrDrill* drill = FDoc.AddDrill();
      FCurrent = drill;
      FMovesTool = -1;
      NoteMove();
      drill->Commands.AppendCopies(FPending);
      FTools.AssignToolByNumber(*drill, FTool);
      FX += param(0);
      FY += param(1);
      FLastPlungeFromTop = 0;
      const TRealPoint at = Place();
      drill->X = at.X;
      drill->Y = at.Y;
      FPending.Clear();
      break;
    }
    default:
      break;  // speeds, HomeXY: the document keeps the speeds of the editor's settings
  }
  if (FCurrent->ZStep <= 0 && FPendingZStep > 0) FCurrent->ZStep = FPendingZStep;
  if (FCurrent->OffsetCount == 1) FCurrent->OffsetCount = FPendingOffset;
  FPendingZStep = -1.0;
  FPendingOffset = 1;
}

void TJobReplay::Run(const TDrvCommandList& commands) {
  ComputeJobExtents(commands);
  FDoc.SetPageWidth(RoundToInt(2.0 * FSettings.cXOffset + FReader.Width));
  FDoc.SetPageHeight(RoundToInt(2.0 * FSettings.cYOffset + FReader.Height));
  NewJobPolyline();
  FDoc.PointsPerMm = -1;
  for (int i = 0; i < commands.Count(); ++i) Execute(i, *commands.GetCommand(i));
  // A file that does not end with a homing command still gives its last object its tool.
  AssignCurrentTool();
  FDoc.DeleteShortPolyLines();
}

}  // namespace

void THGPLReader::LoadJobFile(const std::string& fileName) {
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0) throw std::runtime_error("File " + fileName + " not found!");
  CheckPointsPerMm(FSettings.cPointsPerMm);
  TKFFileReader reader(FSettings.cPointsPerMm);
  reader.LoadFromFile(fileName);

  TPolyLines& doc = *Document;
  bool warn = false;
  {
    TDocumentUpdate update(doc);
    struct Restore {
      TPolyLines& doc;
      bool& warn;
      ~Restore() {
        PaintingSuspended = false;
        if (doc.PointsPerMm == -1) {
          doc.PointsPerMm = 40;
          warn = true;
        }
      }
    } restore{doc, warn};
    PaintingSuspended = true;
    TJobReplay(*this, doc, FSettings, FTools).Run(reader.Commands);
    doc.SetZoom(1.0);
  }
  if (warn && OnWarning) OnWarning("Not found command PointsPerMm! It set = 40.");
}

}  // namespace strovex
