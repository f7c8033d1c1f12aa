#include "plugins/gcode/GCodeReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_set>

namespace strovex {
namespace {

using enum EGCodeCommand;

// Program units from the origin beyond which a point is refused: a thousand kilometres or more is no
// machine's work, and every later product (scales, extents, steps) stays finite.
constexpr double CoordinateLimit = 1e9;

std::string LineError(uint32_t line, std::string_view what) {
  return "Error in line " + std::to_string(line) + ": " + std::string(what);
}

// How far the end of a centre-format arc may lie off its circle: its distance from the centre may
// differ from the start's by rounding in the program, not more. Rounding every number of the arc to
// three decimals of an inch moves the two distances apart by up to 0.0028 inch (I and J alone by
// 0.0014 inch, 0.036 mm), so 0.003 inch is allowed, in the unit in force: 0.003 under G20, 0.0762
// (millimetres) under G21 and without a unit word, which the "Tools" dialog takes as millimetres.
constexpr double ArcEndToleranceInches = 0.003;

double ArcEndTolerance(int32_t units) { return units == 0 ? ArcEndToleranceInches : ArcEndToleranceInches * MillimetresPerInch; }

// A length for a message: up to six significant digits, in the C locale whatever the program's locale.
std::string LengthText(double value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr);
}

void CheckRange(double value, uint32_t line) {
  if (!(std::fabs(value) <= CoordinateLimit)) throw EGCodeError(LineError(line, "the coordinates are out of range."));
}

int AxisOf(char letter) { return letter - 'X'; }
constexpr char AxisLetters3[] = {'X', 'Y', 'Z'};

// A pixel coordinate of the preview, clamped so that a far point stays a far point and converts safely.
int Pixel(double value) {
  constexpr double Limit = 1e6;
  return static_cast<int>(std::trunc(std::clamp(value, -Limit, Limit)));
}

}  // namespace

// Counts the runs and their points, registers the tools changed to and measures the projected toolpath.
// The runs are counted as the second pass hands them out: a run begins with the point where the tool
// stands, and a rapid move or a tool change ends it.
class CGCodeReader::TFirstPass {
 public:
  void ToolChange(CGCodeReader& reader) {
    CountRun(reader);
    if (reader.ToolMap) reader.ToolMap->try_emplace(reader.PendingTool, 0);
  }
  void RunStart(CGCodeReader& reader) { CountRun(reader); }
  void Rapid(CGCodeReader& reader, const TGCodePoint& to) { reader.Widen(to); }
  void Line(CGCodeReader& reader, const TGCodePoint& to) {
    reader.Widen(to);
    CountPoints(reader, 1);
  }
  void Arc(CGCodeReader& reader, const TGCodeArc& arc, const TGCodePoint& to) {
    // The box of the projected centre ± 1.3 r holds the projection of any circle of radius r about it.
    const auto [px, py] = Project({arc.CentreX, arc.CentreY, reader.Position[2]});
    const double reach = 1.3 * arc.Radius;
    reader.ViewMinX = std::min(reader.ViewMinX, px - reach);
    reader.ViewMaxX = std::max(reader.ViewMaxX, px + reach);
    reader.ViewMinY = std::min(reader.ViewMinY, py - reach);
    reader.ViewMaxY = std::max(reader.ViewMaxY, py + reach);
    reader.Widen(to);
    CountPoints(reader, ArcPointCount(arc));
  }

 private:
  static void CountRun(CGCodeReader& reader) {
    if (reader.RunCount == std::numeric_limits<int32_t>::max()) throw EGCodeError("The program has too many runs.");
    ++reader.RunCount;
    reader.EndRunCount();
  }
  static void CountPoints(CGCodeReader& reader, uint32_t count) {
    if (reader.FRunPointCount == 0) ++count;  // the point the run starts from
    reader.PointCount += count;
    if (reader.PointCount > reader.MaxPoints)
      throw EGCodeError("The program is too large to import: more than " + std::to_string(reader.MaxPoints) +
                        " points.");
    reader.FRunPointCount += count;  // at most MaxPoints
  }
};

// Writes each run's points straight into its item, which gets the count the first pass found for it.
class CGCodeReader::TSecondPass {
 public:
  TSecondPass(TPlugInItemArray& items, std::span<const uint32_t> runPoints) : FItems(items), FRunPoints(runPoints) {}

  void ToolChange(CGCodeReader& reader) { Emit(reader); }
  void RunStart(CGCodeReader& reader) { Emit(reader); }
  void Rapid(CGCodeReader&, const TGCodePoint&) {}
  void Line(CGCodeReader& reader, const TGCodePoint& to) {
    StartAt(reader.Position);
    *Room(1) = {to[0], to[1], to[2]};
  }
  void Arc(CGCodeReader& reader, const TGCodeArc& arc, const TGCodePoint& to) {
    StartAt(reader.Position);
    ArcPoints(arc, reader.Position, to, Room(ArcPointCount(arc)));
  }

  void Emit(const CGCodeReader& reader) {
    if (FOut == nullptr) return;
    if (FOut != FEnd) throw std::logic_error("The second pass found fewer points in a run than the first.");
    FItems[FNext++].ToolNumber = reader.ActiveTool;
    FOut = FEnd = nullptr;
  }

 private:
  // A run begins where the tool stands: after a rapid move and after a tool change alike.
  void StartAt(const TGCodePoint& position) {
    if (FOut != nullptr) return;
    if (FNext >= FItems.Count() || FNext >= FRunPoints.size())
      throw std::logic_error("The second pass found more runs than the first.");
    FOut = FItems.AllocatePoints(FNext, FRunPoints[FNext]);
    FEnd = FOut + FRunPoints[FNext];
    *Room(1) = {position[0], position[1], position[2]};
  }
  // The place for the next count points of the run.
  PlugInPoint* Room(uint32_t count) {
    if (static_cast<std::size_t>(FEnd - FOut) < count)
      throw std::logic_error("The second pass found more points in a run than the first.");
    PlugInPoint* at = FOut;
    FOut += count;
    return at;
  }

  TPlugInItemArray& FItems;
  std::span<const uint32_t> FRunPoints;
  uint32_t FNext = 0;
  PlugInPoint* FOut = nullptr;  // where the open run's next point goes; none when no run is open
  PlugInPoint* FEnd = nullptr;
};

// Draws the toolpath in the isometric view: feed moves as polylines, rapid moves apart.
class CGCodeReader::TThirdPass {
 public:
  TThirdPass(IPreviewCanvas& canvas, double scale, double minX, double maxY)
      : FPath(canvas), FScale(scale), FMinX(minX), FMaxY(maxY) {}

  void Start(const CGCodeReader& reader) { FPath.MoveTo(Screen(reader.Position)); }
  void ToolChange(CGCodeReader&) {}
  void RunStart(CGCodeReader&) {}
  void Rapid(CGCodeReader&, const TGCodePoint& to) { FPath.Rapid(Screen(to)); }
  void Line(CGCodeReader&, const TGCodePoint& to) { FPath.Feed(Screen(to)); }
  void Arc(CGCodeReader& reader, const TGCodeArc& arc, const TGCodePoint& to) {
    // The same arc from the same place gives the same pixels, all of them drawn already: the path
    // only moves on to its end.
    if (!FArcsDrawn.Insert(reader.Position, arc, to)) {
      FPath.MoveTo(Screen(to));
      return;
    }
    FArc.resize(ArcPointCount(arc));
    ArcPoints(arc, reader.Position, to, FArc.data());
    for (const PlugInPoint& point : FArc) FPath.Feed(Screen({point.X, point.Y, point.Z}));
  }
  void Finish() { FPath.Finish(); }

 private:
  TScreenPoint Screen(const TGCodePoint& point) const {
    const auto [px, py] = Project(point);
    return {Pixel(FScale * (px - FMinX)), Pixel(FScale * (FMaxY - py))};
  }

  // The arcs drawn so far, up to MaxArcs of them.
  class TArcSet {
   public:
    bool Insert(const TGCodePoint& from, const TGCodeArc& arc, const TGCodePoint& to) {
      const TKey key{from[0], from[1], from[2], arc.CentreX, arc.CentreY, arc.Radius, arc.StartAngle, arc.Sweep,
                     to[0], to[1], to[2]};
      if (FArcs.size() < MaxArcs) return FArcs.insert(key).second;
      return !FArcs.contains(key);
    }

   private:
    static constexpr std::size_t MaxArcs = 65536;
    using TKey = std::array<double, 11>;
    struct THash {
      std::size_t operator()(const TKey& key) const {
        uint64_t hash = 0xcbf29ce484222325ULL;
        for (const double value : key) hash = (hash ^ std::bit_cast<uint64_t>(value)) * 0x100000001b3ULL;
        return static_cast<std::size_t>(hash);
      }
    };
    std::unordered_set<TKey, THash> FArcs;
  };

  TPreviewPath FPath;
  double FScale, FMinX, FMaxY;
  std::vector<PlugInPoint> FArc;
  TArcSet FArcsDrawn;
};

bool CGCodeReader::Load(const std::string& name) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"), &std::fclose);
  if (!file) return false;
  Reset(true);
  struct stat status {};
  if (fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode))
    StatementList.ReserveFor(static_cast<std::size_t>(status.st_size));
  char* buffer = nullptr;
  std::size_t capacity = 0;
  const std::unique_ptr<char*, void (*)(char**)> release(&buffer, [](char** held) { std::free(*held); });
  uint32_t line = 0;
  ssize_t length = 0;
  while ((length = getline(&buffer, &capacity, file.get())) >= 0) {
    if (line == std::numeric_limits<uint32_t>::max()) throw EGCodeError("The program has too many lines.");
    std::string_view text(buffer, static_cast<std::size_t>(length));
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!TakeLine(text, ++line)) break;
    Pacer.Poll();
  }
  if (std::ferror(file.get())) {
    Reset(true);
    return false;
  }
  EndRunCount();
  return true;
}

void CGCodeReader::Reset(bool full) {
  Position = {};
  DistanceMode = 0;
  Plane = 17;
  PendingTool = 0;
  ActiveTool = 0;
  RapidFlag = 1;
  WorkOffsetIndex = 0;
  G92Offset = {};
  G92Active = 0;
  FUnitsInForce = 2;
  if (full) {
    ViewMinX = ViewMinY = ViewMaxX = ViewMaxY = 0;
    Units = 2;
    RunCount = 0;
    RunPoints.clear();
    PointCount = 0;
    FRunPointCount = 0;
    StatementList.Clear();
    SkippedLines = 0;
    FirstSkippedLine = 0;
    FModalMotion.reset();
    FInitialOffsets = WorkOffsets;
    if (ToolMap) {
      ToolMap->clear();
      ToolMap->emplace(0, 0);
    }
  } else {
    WorkOffsets = FInitialOffsets;
  }
}

void CGCodeReader::SkipLine(uint32_t line) {
  ++SkippedLines;
  if (!FirstSkippedLine) FirstSkippedLine = line;
}

bool CGCodeReader::TakeLine(std::string_view text, uint32_t line) {
  const CGCodeBlock& block = FBlock;
  // A line not taken whole leaves the motion mode unknown when it held a G word: it may have changed it.
  const auto reject = [&] {
    if (block.HasGWord) FModalMotion.reset();
    SkipLine(line);
    return true;
  };
  if (!FBlock.Parse(text)) return reject();
  if (!block.HasWords()) return true;

  bool partial = block.UnknownG || block.UnknownM;
  if (block.UnknownG) FModalMotion.reset();
  std::optional<EGCodeCommand> motion = block.Word(EGCodeGroup::Motion);
  const std::optional<EGCodeCommand> nonModal = block.Word(EGCodeGroup::NonModal);
  const bool nonModalTakesAxes = nonModal && (CommandSpec(*nonModal).Takes & AxisLetters);
  const bool machine = block.Word(EGCodeGroup::MachineCoordinates).has_value();
  if (motion && nonModalTakesAxes) return reject();  // two words claim the axis values
  if (!motion && !nonModalTakesAxes && (block.Mask & AxisLetters)) {
    // Axis words alone continue the motion mode, unless a word the reader does not take may own them
    // (a canned cycle, a compensation move, a tool length offset).
    if (FModalMotion && !block.UnknownG)
      motion = FModalMotion;
    else
      partial = true;
  }
  if (machine && motion != G0 && motion != G1) return reject();

  struct TPlanned {
    EGCodeCommand Command;
    uint32_t Letters;
  };
  std::array<TPlanned, GCodeGroupCount> planned{};
  std::size_t count = 0;
  for (int g = 0; g < GCodeGroupCount; ++g) {
    const auto group = static_cast<EGCodeGroup>(g);
    const std::optional<EGCodeCommand> word = group == EGCodeGroup::Motion ? motion : block.Word(group);
    if (!word || group == EGCodeGroup::MachineCoordinates) continue;
    const TGCodeCommandSpec& spec = CommandSpec(*word);
    const uint32_t letters = block.Mask & spec.Takes;
    double p = -1;
    const bool hasP = block.Lookup('P', p);
    double t = -1;
    block.Lookup('T', t);
    switch (spec.Rule) {
      case EGCodeRule::Always:
        break;
      case EGCodeRule::AnyValue:
        if (!letters) return reject();
        break;
      case EGCodeRule::MoveValue:
        if (!letters) continue;  // the word only sets the motion mode
        break;
      case EGCodeRule::PNotNegative:
        if (!hasP || p < 0) return reject();
        break;
      case EGCodeRule::PFrom1To9:
        if (!hasP || p < 1 || p > 9) return reject();
        break;
      case EGCodeRule::TNotNegative:
        if (t < 0) return reject();
        break;
    }
    planned[count++] = {*word, letters};
  }

  if (const auto explicitMotion = block.Word(EGCodeGroup::Motion)) FModalMotion = explicitMotion;
  for (std::size_t i = 0; i < count; ++i) {
    StatementList.Append(planned[i].Command, machine && IsMotion(planned[i].Command), line, block, planned[i].Letters);
    Execute(StatementList.Last());
  }
  if (partial) SkipLine(line);
  return block.Word(EGCodeGroup::Stop) != M2;
}

TGCodePoint CGCodeReader::Target(const TGCodeStatement& statement) const {
  TGCodePoint target = Position;
  const TGCodePoint& work = WorkOffsets[static_cast<std::size_t>(WorkOffsetIndex)];
  for (const char letter : AxisLetters3) {
    double value = 0;
    if (!StatementList.Lookup(statement, letter, value)) continue;
    const int axis = AxisOf(letter);
    if (statement.MachineCoordinates)
      target[axis] = value;
    else if (DistanceMode == 0)
      target[axis] = value + work[axis] - (G92Active ? G92Offset[axis] : 0);
    else
      target[axis] += value;
    CheckRange(target[axis], statement.Line);
  }
  return target;
}

TGCodeArc CGCodeReader::ArcOf(const TGCodeStatement& statement, const TGCodePoint& end) const {
  const bool clockwise = statement.Command == G2;
  double r = 0;
  double centreX = 0, centreY = 0;
  if (StatementList.Lookup(statement, 'R', r)) {
    const auto centre = CentreFromRadius(Position, end, r, clockwise);
    if (!centre)
      throw EGCodeError(
          LineError(statement.Line, "the arc's radius is shorter than half the distance between its end points."));
    std::tie(centreX, centreY) = *centre;
  } else if (statement.Has('I') || statement.Has('J')) {
    centreX = Position[0] + StatementList.ValueOr(statement, 'I', 0);
    centreY = Position[1] + StatementList.ValueOr(statement, 'J', 0);
  } else {
    throw EGCodeError(LineError(statement.Line, "the arc gives neither its centre (I, J) nor its radius (R)."));
  }
  CheckRange(centreX, statement.Line);
  CheckRange(centreY, statement.Line);
  const TGCodeArc arc = ArcAngles(Position, end, centreX, centreY, clockwise);
  CheckRange(arc.Radius, statement.Line);
  // A centre from R puts both ends on the circle; one from I and J may not.
  const double endRadius = std::hypot(end[0] - centreX, end[1] - centreY);
  if (std::fabs(endRadius - arc.Radius) > ArcEndTolerance(FUnitsInForce))
    throw EGCodeError(LineError(statement.Line, "the arc's end point is not on its circle (the radius is " +
                                                    LengthText(arc.Radius) + " at the start and " +
                                                    LengthText(endRadius) + " at the end)."));
  return arc;
}

void CGCodeReader::EndRunCount() {
  if (FRunPointCount == 0) return;
  RunPoints.push_back(FRunPointCount);
  FRunPointCount = 0;
}

void CGCodeReader::Widen(const TGCodePoint& point) {
  const auto [px, py] = Project(point);
  ViewMinX = std::min(ViewMinX, px);
  ViewMaxX = std::max(ViewMaxX, px);
  ViewMinY = std::min(ViewMinY, py);
  ViewMaxY = std::max(ViewMaxY, py);
}

template <class Pass>
void CGCodeReader::Feed(const TGCodeStatement& statement, Pass& pass) {
  if (RapidFlag) {
    RapidFlag = 0;
    pass.RunStart(*this);
  }
  const TGCodePoint to = Target(statement);
  // Arcs in the XZ and YZ planes are drawn as their projection on XY: the line from start to end.
  if (statement.Command == G1 || Plane != 17)
    pass.Line(*this, to);
  else
    pass.Arc(*this, ArcOf(statement, to), to);
  Position = to;
}

template <class Pass>
void CGCodeReader::Step(const TGCodeStatement& statement, Pass& pass) {
  const auto value = [&](char letter) { return StatementList.ValueOr(statement, letter, 0); };
  switch (statement.Command) {
    case T:
      PendingTool = static_cast<int32_t>(value('T'));
      break;
    case M6:
      pass.ToolChange(*this);
      ActiveTool = PendingTool;
      break;
    case G0: {
      RapidFlag = 1;
      const TGCodePoint to = Target(statement);
      pass.Rapid(*this, to);
      Position = to;
      break;
    }
    case G1:
    case G2:
    case G3:
      Feed(statement, pass);
      break;
    case G28:
    case G30: {
      // To the point as written: no offsets, whatever the distance mode.
      RapidFlag = 1;
      TGCodePoint to = Position;
      for (const char letter : AxisLetters3)
        if (StatementList.Lookup(statement, letter, to[AxisOf(letter)])) CheckRange(to[AxisOf(letter)], statement.Line);
      pass.Rapid(*this, to);
      Position = to;
      break;
    }
    case G10:
      WorkOffsets[static_cast<std::size_t>(value('P'))] = {value('X'), value('Y'), value('Z')};
      break;
    case G17:
    case G18:
    case G19:
      Plane = 17 + static_cast<int32_t>(statement.Command) - static_cast<int32_t>(G17);
      break;
    case G20:
    case G21:
      Units = FUnitsInForce = statement.Command == G20 ? 0 : 1;
      break;
    case G54: case G55: case G56: case G57: case G58: case G59: case G59_1: case G59_2: case G59_3:
      WorkOffsetIndex = 1 + static_cast<int32_t>(statement.Command) - static_cast<int32_t>(G54);
      break;
    case G90:
    case G91:
      DistanceMode = statement.Command == G90 ? 0 : 1;
      break;
    case G92: {
      // The current point takes the given values: with targets at value + work offset − G92 offset, the
      // offset of each given axis becomes value + work offset − position.
      const TGCodePoint& work = WorkOffsets[static_cast<std::size_t>(WorkOffsetIndex)];
      for (const char letter : AxisLetters3) {
        double given = 0;
        const int axis = AxisOf(letter);
        if (StatementList.Lookup(statement, letter, given)) G92Offset[axis] = given + work[axis] - Position[axis];
      }
      G92Active = 1;
      break;
    }
    case G92_1:
      G92Offset = {};
      G92Active = 0;
      break;
    case G92_2:
      G92Active = 0;
      break;
    case G92_3:
      G92Active = 1;
      break;
    case G4: case G53: case M2: case M3: case M5: case M30:
      break;
  }
}

void CGCodeReader::Execute(const TGCodeStatement& statement) {
  TFirstPass pass;
  Step(statement, pass);
}

void CGCodeReader::BuildPolylines(TPlugInItemArray& items) {
  EndRunCount();
  Reset(false);
  TSecondPass pass(items, RunPoints);
  for (const TGCodeStatement& statement : StatementList) {
    Step(statement, pass);
    Pacer.Poll();
  }
  pass.Emit(*this);
}

void CGCodeReader::Draw(IPreviewCanvas& canvas, int width) {
  if (StatementList.Empty()) return;
  Reset(false);
  const double span = std::max(ViewMaxX - ViewMinX, ViewMaxY - ViewMinY);
  if (!(span > 0) || width <= 0) return;  // a program whose whole path projects onto one point
  TThirdPass pass(canvas, width / span, ViewMinX, ViewMaxY);
  pass.Start(*this);
  for (const TGCodeStatement& statement : StatementList) {
    Step(statement, pass);
    Pacer.Poll();
  }
  pass.Finish();
}

}  // namespace strovex
