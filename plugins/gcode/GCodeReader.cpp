#include "plugins/gcode/GCodeReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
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

// How far an arc's end may lie off the circle through its start (and a radius R fall short of half the
// distance between its end points): by rounding in the program, not more. Rounding every number of an
// arc to three decimals of an inch moves the two distances from the centre apart by up to 0.0028 inch
// (I and J alone by 0.0014 inch, 0.036 mm), so 0.003 inch is allowed, in the unit in force: 0.003 under
// G20, 0.0762 (millimetres) under G21 and without a unit word, which the "Tools" dialog takes as
// millimetres. A large arc may be off by a thousandth of its radius as well, of the larger of its two
// radii (of half the distance between its end points for R): controllers accept that much for an arc
// given by its centre, so that no program they run is refused for it. An R short by that much gives the
// half circle on its end points, less than a thousandth away from the arc meant.
constexpr double ArcEndToleranceInches = 0.003;
constexpr double ArcEndToleranceOfRadius = 0.001;

double ArcEndTolerance(int32_t units, double radius) {
  const double absolute = units == 0 ? ArcEndToleranceInches : ArcEndToleranceInches * MillimetresPerInch;
  return std::max(absolute, ArcEndToleranceOfRadius * radius);
}

// A length for a message: up to six significant digits, in the C locale whatever the program's locale.
std::string LengthText(double value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr);
}

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// A file that is no program written as text, told by its first 8 KiB: a UTF-16 byte order mark, a NUL
// byte outside the comments, or more than a few NUL bytes in all. Pictures, archives, executables and
// text in UTF-16 have NUL bytes among their first characters, each outside anything a comment would
// hold; a program in ASCII, UTF-8 or Latin-1 has none, but for a stray one some programs write into a
// comment. Further on, a NUL is read like any other character the reader does not take.
void RefuseBinaryFile(int descriptor) {
  constexpr int MostNulsInComments = 4;
  unsigned char head[8192];
  const ssize_t read = pread(descriptor, head, sizeof head, 0);
  const std::span<const unsigned char> bytes(head, read > 0 ? static_cast<std::size_t>(read) : 0);
  bool binary =
      bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
  char comment = 0;  // the character that ends the comment the byte is in: ")" or a line end
  int nuls = 0;
  for (const unsigned char c : bytes) {
    if (c == 0) {
      binary = binary || comment == 0 || ++nuls > MostNulsInComments;
    } else if (c == '\n' || c == '\r') {
      comment = 0;
    } else if (comment == 0 && (c == '(' || c == ';')) {
      comment = c == '(' ? ')' : '\n';
    } else if (c == ')' && comment == ')') {
      comment = 0;
    }
  }
  if (binary) throw EGCodeError("The file is a binary file, not a program written as text.");
}

void CheckRange(double value, uint32_t line) {
  if (!(std::fabs(value) <= CoordinateLimit)) throw EGCodeError(LineError(line, "the coordinates are out of range."));
}

int AxisOf(char letter) { return letter - 'X'; }
// The axes of the plane of arcs, whose start the reader must know to check an arc.
constexpr uint32_t PlaneAxes = Letters("XY");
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
  void UnknownStartArc(CGCodeReader& reader, const TGCodeStatement& statement, bool drawn) {
    int32_t& count = drawn ? reader.UnknownStartArcs : reader.UndrawnArcs;
    uint32_t& first = drawn ? reader.FirstUnknownStartArc : reader.FirstUndrawnArc;
    ++count;
    if (!first) first = statement.Line;
  }
  void Rapid(CGCodeReader& reader, const TGCodePoint& to) { reader.Widen(to); }
  void Line(CGCodeReader& reader, const TGCodePoint& to) {
    reader.Widen(to);
    CountPoints(reader, 1);
  }
  void Arc(CGCodeReader& reader, const TGCodeArc& arc, const TGCodePoint& to) {
    // The box of the projected centre ± 1.3 r holds the projection of any circle of radius r about it.
    const auto [px, py] = Project({arc.CentreX, arc.CentreY, reader.Position[2]});
    const double reach = 1.3 * std::max(arc.Radius, arc.EndRadius);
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
  void UnknownStartArc(CGCodeReader&, const TGCodeStatement&, bool) {}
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
  void UnknownStartArc(CGCodeReader&, const TGCodeStatement&, bool) {}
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
  const int descriptor = fileno(file.get());
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    RefuseBinaryFile(descriptor);
    StatementList.ReserveFor(static_cast<std::size_t>(status.st_size));
  }
  char* buffer = nullptr;
  std::size_t capacity = 0;
  const std::unique_ptr<char*, void (*)(char**)> release(&buffer, [](char** held) { std::free(*held); });
  uint32_t line = 0;
  const auto take = [&](std::string_view text) {
    if (line == std::numeric_limits<uint32_t>::max()) throw EGCodeError("The program has too many lines.");
    return TakeLine(text, ++line);
  };
  bool more = true;
  ssize_t length = 0;
  bool afterLineFeed = false;
  while (more && (length = getline(&buffer, &capacity, file.get())) >= 0) {
    std::string_view text(buffer, static_cast<std::size_t>(length));
    if (line == 0 && text.starts_with(Utf8ByteOrderMark)) text.remove_prefix(Utf8ByteOrderMark.size());
    // A carriage return next to a line feed, before it or after it, belongs to the same line end.
    if (afterLineFeed && text.starts_with('\r')) text.remove_prefix(1);
    afterLineFeed = text.ends_with('\n');
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    // A carriage return alone ends a line as well, as in programs saved with the old Macintosh line ends.
    for (std::size_t end = text.find('\r'); more && end != std::string_view::npos; end = text.find('\r')) {
      more = take(text.substr(0, end));
      text.remove_prefix(end + 1);
    }
    more = more && take(text);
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
    UnknownStartArcs = 0;
    FirstUnknownStartArc = 0;
    UndrawnArcs = 0;
    FirstUndrawnArc = 0;
    FUnknownAxes = FUnknownOffsetAxes = 0;
    FModalMotion.reset();
    FSubroutine.reset();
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
  const bool parsed = FBlock.Parse(text);
  // A subroutine's definition does not run where it is written: its lines are skipped, and change
  // nothing, up to the end of the definition of its label. A call of it runs where the reader does not
  // follow.
  if (FSubroutine) {
    if (block.OWord == EGCodeOWord::EndSub && block.OLabel == *FSubroutine) FSubroutine.reset();
    if (!parsed || block.HasWords()) SkipLine(line);
    return true;
  }
  if (block.OWord == EGCodeOWord::Sub) {
    FSubroutine = block.OLabel;
    SkipLine(line);
    return true;
  }
  // After the words of its line have taken effect.
  const auto followUnseenMoves = [&] {
    if (!block.MovesUnseen()) return;
    FUnknownAxes |= PlaneAxes;
    FModalMotion.reset();
  };
  // A line not taken whole leaves the motion mode unknown when it held a G word: it may have changed it.
  const auto reject = [&] {
    if (block.HasGWord) FModalMotion.reset();
    FUnknownAxes |= block.AxisWords() & PlaneAxes;
    followUnseenMoves();
    SkipLine(line);
    return true;
  };
  if (!parsed) return reject();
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
        if (!letters && !block.HasFeed) continue;  // the word only sets the motion mode
        break;
      case EGCodeRule::PNotNegative:
        if (!hasP || p < 0) return reject();
        break;
      case EGCodeRule::L2PFrom1To9: {
        // Only L2 sets a work offset to the values given; the other forms (tool tables, offsets taken
        // from where the tool stands) are not read, rather than taken for L2.
        double l = -1;
        if (!block.Lookup('L', l) || l != 2 || !hasP || p < 1 || p > 9) return reject();
        break;
      }
      case EGCodeRule::TNotNegative:
        if (t < 0) return reject();
        break;
    }
    planned[count++] = {*word, letters};
  }

  if (const auto explicitMotion = block.Word(EGCodeGroup::Motion)) FModalMotion = explicitMotion;
  uint32_t taken = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const EGCodeCommand command = planned[i].Command;
    const bool inMachine = machine && IsMotion(command);
    const uint32_t placed = PlacedAxes(command, inMachine, planned[i].Letters);
    const bool arc = (command == G2 || command == G3) && Plane == 17;
    StatementList.Append(command, inMachine, arc && FUnknownAxes != 0, arc && (FUnknownAxes & placed) != 0, line, block,
                         planned[i].Letters);
    Execute(StatementList.Last());
    FollowPlacedAxes(command, placed);
    taken |= planned[i].Letters;
  }
  // Axis words that no statement took (those of a canned cycle, say) may have moved the tool.
  FUnknownAxes |= block.Mask & PlaneAxes & ~taken;
  followUnseenMoves();
  if (partial) SkipLine(line);
  // M2 and M30 end the program: what follows them runs only when called, as other controllers' subprograms
  // written after M30 are.
  return !block.Word(EGCodeGroup::Stop);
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

// An arc that ends absolutely on an axis whose start is not known is checked for nothing but its centre
// or radius being given: what would be wrong with it from where the reader stands may be the skipped
// line's doing. Whether it can reach its end from there is told in `reaches`.
TGCodeArc CGCodeReader::ArcOf(const TGCodeStatement& statement, const TGCodePoint& end, bool& reaches) const {
  const bool clockwise = statement.Command == G2;
  const bool check = !statement.Unchecked;
  reaches = true;
  double r = 0;
  double centreX = 0, centreY = 0;
  if (StatementList.Lookup(statement, 'R', r)) {
    std::tie(centreX, centreY) = CentreFromRadius(Position, end, r, clockwise);
    const double half = std::hypot(end[0] - Position[0], end[1] - Position[1]) / 2;
    reaches = half - std::fabs(r) <= ArcEndTolerance(FUnitsInForce, half);
    if (check && !reaches)
      throw EGCodeError(
          LineError(statement.Line, "the arc's radius is shorter than half the distance between its end points."));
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
  reaches = reaches && std::fabs(arc.EndRadius - arc.Radius) <=
                           ArcEndTolerance(FUnitsInForce, std::max(arc.Radius, arc.EndRadius));
  if (check && !reaches)
    throw EGCodeError(LineError(statement.Line, "the arc's end point is not on its circle (the radius is " +
                                                    LengthText(arc.Radius) + " at the start and " +
                                                    LengthText(arc.EndRadius) + " at the end)."));
  return arc;
}

uint32_t CGCodeReader::PlacedAxes(EGCodeCommand command, bool inMachine, uint32_t letters) const {
  switch (command) {
    case G0: case G1: case G2: case G3:
      return inMachine || DistanceMode == 0 ? letters & PlaneAxes : 0;
    case G28: case G30: case G92:
      return letters & PlaneAxes;
    default:
      return 0;
  }
}

// A G92 offset taken where the tool may not be is as unsure as that place: whatever the program does
// after it in the frame of the offset is consistent, but dropping, suspending or restoring the offset
// moves the frame by an unknown amount.
void CGCodeReader::FollowPlacedAxes(EGCodeCommand command, uint32_t placed) {
  switch (command) {
    case G92:
      FUnknownOffsetAxes = (FUnknownOffsetAxes & ~placed) | (FUnknownAxes & placed);
      FUnknownAxes &= ~placed;
      break;
    case G92_1:
      FUnknownAxes |= FUnknownOffsetAxes;
      FUnknownOffsetAxes = 0;
      break;
    case G92_2:
    case G92_3:
      FUnknownAxes |= FUnknownOffsetAxes;
      break;
    default:
      FUnknownAxes &= ~placed;
      break;
  }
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

// An arc from an unknown start that cannot reach its end from where the reader stands (its end off the
// circle about the centre its I and J give from there, or its R too short) would be drawn as a spiral
// or a half circle no machine cuts: it is not drawn, and the path moves on to its end as a rapid move
// does, ending the run.
template <class Pass>
void CGCodeReader::Feed(const TGCodeStatement& statement, Pass& pass) {
  const TGCodePoint to = Target(statement);
  // Arcs in the XZ and YZ planes are drawn as their projection on XY: the line from start to end.
  const bool line = statement.Command == G1 || Plane != 17;
  bool reaches = true;
  const TGCodeArc arc = line ? TGCodeArc{} : ArcOf(statement, to, reaches);
  if (statement.UnknownStart) pass.UnknownStartArc(*this, statement, reaches);
  if (!reaches) {
    RapidFlag = 1;
    pass.Rapid(*this, to);
  } else {
    if (RapidFlag) {
      RapidFlag = 0;
      pass.RunStart(*this);
    }
    if (line)
      pass.Line(*this, to);
    else
      pass.Arc(*this, arc, to);
  }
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
