#include "plugins/dxf/DxfConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "plugins/dxf/DxfErrors.h"

namespace strovex {

namespace {

constexpr double DegToRad = std::numbers::pi / 180;
constexpr double RadToDeg = 180 / std::numbers::pi;
constexpr double Pi = std::numbers::pi;
constexpr double HalfPi = std::numbers::pi / 2;
constexpr double MaxArcStep = 10;  // degrees
// A bulge whose arc bows less than this far from its chord (in millimetres) leaves the segment straight.
constexpr double MinSagitta = 1e-6;
// The points of a long item are written this many at a time between the pacer's calls.
constexpr std::size_t PointsPerPoll = 4096;
// The scratch of an item's points keeps its room for the next item up to this many points.
constexpr std::size_t LargestScratchKept = 1 << 16;

std::string TooLarge(uint64_t limit, std::string_view what) {
  return "The drawing is too large to import: more than " + std::to_string(limit) + " " + std::string(what) + ".";
}

// Counts hold at their largest value instead of wrapping: nested INSERTs multiply them.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
  constexpr uint64_t largest = std::numeric_limits<uint64_t>::max();
  return a > largest - b ? largest : a + b;
}

bool IsMesh(const TDxfPolylineRecord& polyline) {
  return (polyline.Flags & (TDxfPolylineRecord::PolygonMesh | TDxfPolylineRecord::PolyfaceMesh)) != 0;
}

bool IsClosed(const TDxfPolylineRecord& polyline) { return (polyline.Flags & TDxfPolylineRecord::Closed) != 0; }

bool GivesItem(const TDxfEntityRecord& entity) {
  switch (entity.TypeCode) {
    case DxfTypeCode::Line:
    case DxfTypeCode::Circle:
    case DxfTypeCode::Arc:
    case DxfTypeCode::Point:
    case DxfTypeCode::LwPolyline:
    case DxfTypeCode::Trace:
      return true;
    case DxfTypeCode::Polyline:
      return !IsMesh(entity.As<TDxfPolylineRecord>());
    default:
      return false;
  }
}

// An angle in degrees within [0, 360).
double NormaliseAngle(double degrees) {
  double angle = std::fmod(degrees, 360.0);
  if (angle < 0) angle += 360;
  return angle < 360 ? angle : 0;
}

// Points of an arc of that sweep: trunc(sweep / step + 1), and at least its two end points.
int32_t SweepPointCount(double sweep, double step) {
  const double count = std::trunc(sweep / step + 1);
  return count >= 2 ? static_cast<int32_t>(std::min(count, 360 / 1.8 + 2)) : 2;
}

// How an arc is flattened: from Start toward End (degrees), Count points Step degrees apart, the last
// one at End. A radius of 0 gives its centre alone.
struct TArcSweep {
  double Start = 0;
  double End = 0;
  double Step = 0;
  int32_t Count = 1;
};

TArcSweep ArcSweep(const TDxfArcRecord& arc, double scaleFactor, bool entity) {
  TArcSweep sweep{arc.StartAngle, arc.EndAngle, 0, 1};
  if (arc.Radius == 0) return sweep;
  if (entity) {
    sweep.Start = NormaliseAngle(sweep.Start);
    sweep.End = NormaliseAngle(sweep.End);
    if (sweep.Start >= sweep.End) sweep.Start -= 360;
  }
  sweep.Step = ArcStep(arc.Radius, scaleFactor);
  sweep.Count = SweepPointCount(std::fabs(sweep.End - sweep.Start), sweep.Step);
  return sweep;
}

int32_t CirclePointCount(const TDxfCircleRecord& circle, double scaleFactor) {
  return circle.Radius == 0 ? 1 : SweepPointCount(360, ArcStep(circle.Radius, scaleFactor));
}

// The arc of the bulge from vertex to next, when the segment is drawn as one at that scale: not when the
// bulge is 0, when the arc bows less than 1e-6 mm away from its chord (its sagitta) or when its radius is
// not finite; such a segment is the straight one. A chord of length 0 keeps its arc of radius 0.
std::optional<TDxfArcRecord> BulgeArc(const TDxfVertexRecord& vertex, const TDxfVertexRecord& next, double scaleFactor) {
  if (vertex.Bulge == 0) return std::nullopt;
  const double chord = std::hypot(next.X - vertex.X, next.Y - vertex.Y);
  // The sagitta of the arc is chord / 2 × |bulge|, the bulge being the tangent of a quarter of its angle.
  if (chord > 0 && !(chord / 2 * std::fabs(vertex.Bulge) * std::fabs(scaleFactor) >= MinSagitta)) return std::nullopt;
  TDxfArcRecord arc = BulgeToArc(vertex, next);
  if (!std::isfinite(arc.Radius)) return std::nullopt;
  return arc;
}

// Walks the vertices of a polyline that give points of its outline, in order (not the faces of a
// polyface mesh nor the frame control points of a spline-fit polyline), each with the outline vertex its
// segment leads to: the next one, after the last the first again when the polyline is closed, else
// none. Returns the first outline vertex, nullptr when there is none.
template <class TVisit>
const TDxfVertexRecord* WalkOutline(std::span<const TDxfVertexRecord> vertices, bool closed, TVisit&& visit) {
  const auto outlineFrom = [&vertices](std::size_t i) {
    while (i < vertices.size() && !vertices[i].IsOutlinePoint()) ++i;
    return i;
  };
  const std::size_t first = outlineFrom(0);
  for (std::size_t k = first; k < vertices.size();) {
    const std::size_t next = outlineFrom(k + 1);
    visit(vertices[k], next < vertices.size() ? &vertices[next] : closed ? &vertices[first] : nullptr);
    k = next;
  }
  return first < vertices.size() ? &vertices[first] : nullptr;
}

// The outline vertices, each followed by the points of its bulge's arc when it has one, and the first
// vertex again when closed.
uint64_t OutlinePointCount(const TDxfPolylineRecord& polyline, double scaleFactor, TEventPacer& pacer) {
  const bool closed = IsClosed(polyline);
  uint64_t count = 0;
  const TDxfVertexRecord* first =
      WalkOutline(polyline.Vertices(), closed, [&](const TDxfVertexRecord& vertex, const TDxfVertexRecord* next) {
        ++count;
        pacer.Poll();
        if (next == nullptr) return;
        if (const std::optional<TDxfArcRecord> arc = BulgeArc(vertex, *next, scaleFactor))
          count += static_cast<uint64_t>(ArcPointCount(*arc, scaleFactor, false));
      });
  return count + (closed && first != nullptr ? 1 : 0);
}

// Finds the block an INSERT expands into, and keeps the blocks being expanded. Both passes ask it, so
// they follow the same rules: only the first block of a name is expanded, a block already being
// expanded is not expanded again (it inserts itself), and nesting stops at the depth limit.
class TBlockNesting {
 public:
  TBlockNesting(const CDxfDocument& document, std::size_t maxDepth) : FBlocks(*document.Blocks), FMaxDepth(maxDepth) {}

  // The first block of the INSERT's block name; nullptr when there is none.
  const CDxfBlock* Find(const TDxfInsertRecord& insert) const { return FBlocks.Find(insert.BlockName()); }
  // Why the block is not expanded here, or nothing when it is.
  std::optional<std::string> Refusal(const CDxfBlock& block) const {
    if (std::find(FExpanding.begin(), FExpanding.end(), &block) != FExpanding.end())
      return "Block \"" + block.Name + "\" inserts itself: not expanded";
    if (FExpanding.size() >= FMaxDepth)
      return "Block \"" + block.Name + "\" is nested more than " + std::to_string(FMaxDepth) +
             " levels deep: not expanded";
    return std::nullopt;
  }
  void Enter(const CDxfBlock& block) { FExpanding.push_back(&block); }
  void Leave() { FExpanding.pop_back(); }
  std::size_t Depth() const { return FExpanding.size(); }
  std::size_t MaxDepth() const { return FMaxDepth; }

 private:
  const CDxfBlocksSection& FBlocks;
  std::size_t FMaxDepth;
  std::vector<const CDxfBlock*> FExpanding;
};

struct TDxfCount {
  uint64_t Entities = 0;
  uint64_t Items = 0;
  uint64_t Points = 0;
};

// Counts the entities walked, the items and the points of a list of entities with its INSERTs expanded,
// without making a point. A block whose expansion was refused nowhere counts the same wherever it is
// inserted, as long as its nesting fits below the depth limit there (had it reached a block being
// expanded around it, it would have reached itself): its count is kept and reused, so that a small file
// of nested INSERT grids is counted in about the time it takes to read. The count ends with EDxfError as
// soon as a part of the drawing passes a limit.
class TDrawingCounter {
 public:
  // A scale of 0 counts every arc at its largest step and every bulge straight: the fewest points any
  // unit gives. tools and warnings, when given, receive the colours walked and the refused INSERTs.
  TDrawingCounter(const CDxfDocument& document, const TDxfConversionLimits& limits, double scaleFactor,
                  TToolAssignmentMap* tools, TDxfWarnings* warnings, TEventPacer& pacer)
      : FLimits(limits),
        FScale(scaleFactor),
        FTools(tools),
        FWarnings(warnings),
        FPacer(pacer),
        FNesting(document, limits.MaxDepth) {}

  TDxfCount Count(const TDxfRecordList& entities) { return CountList(entities).Count; }

 private:
  struct TListCount {
    TDxfCount Count;
    std::size_t Height = 0;  // how many levels of INSERTs its expansion went down
    bool Refused = false;    // an INSERT of its expansion was not expanded
  };

  TListCount CountList(const TDxfRecordList& entities);
  void ExpandInsert(const TDxfInsertRecord& insert, TListCount& list);
  uint64_t ItemPoints(const TDxfEntityRecord& entity);
  void Add(TDxfCount& into, const TDxfCount& more) const;

  const TDxfConversionLimits& FLimits;
  double FScale;
  TToolAssignmentMap* FTools;
  TDxfWarnings* FWarnings;
  TEventPacer& FPacer;
  TBlockNesting FNesting;
  std::unordered_map<const CDxfBlock*, TListCount> FBlockCounts;  // blocks whose expansion was refused nowhere
  uint64_t FWalked = 0;
};

TDrawingCounter::TListCount TDrawingCounter::CountList(const TDxfRecordList& entities) {
  TListCount list;
  for (const TDxfEntityRecord& entity : entities) {
    if (++FWalked > FLimits.MaxEntities) throw EDxfError(TooLarge(FLimits.MaxEntities, "entities"));
    if (FTools != nullptr) FTools->try_emplace(entity.Color, 0);
    const bool item = GivesItem(entity);
    Add(list.Count, {1, item ? 1u : 0u, item ? ItemPoints(entity) : 0});
    if (entity.TypeCode == DxfTypeCode::Insert) ExpandInsert(entity.As<TDxfInsertRecord>(), list);
    FPacer.Poll();
  }
  return list;
}

void TDrawingCounter::ExpandInsert(const TDxfInsertRecord& insert, TListCount& list) {
  const CDxfBlock* block = FNesting.Find(insert);
  if (block == nullptr) return;
  if (std::optional<std::string> refusal = FNesting.Refusal(*block)) {
    if (FWarnings != nullptr) FWarnings->Add(std::move(*refusal));
    list.Refused = true;
    return;
  }
  TListCount inner;
  const auto known = FBlockCounts.find(block);
  if (known != FBlockCounts.end() && FNesting.Depth() + known->second.Height < FNesting.MaxDepth()) {
    inner = known->second;
  } else {
    FNesting.Enter(*block);
    inner = CountList(block->Entities);
    FNesting.Leave();
    if (!inner.Refused) FBlockCounts.insert_or_assign(block, inner);
  }
  Add(list.Count, inner.Count);
  list.Height = std::max(list.Height, inner.Height + 1);
  list.Refused = list.Refused || inner.Refused;
}

// The points the conversion gives the entity's item: the same formulas as its converter.
uint64_t TDrawingCounter::ItemPoints(const TDxfEntityRecord& entity) {
  switch (entity.TypeCode) {
    case DxfTypeCode::Line:
      return 2;
    case DxfTypeCode::Point:
      return 1;
    case DxfTypeCode::Trace:
      return 5;
    case DxfTypeCode::Circle:
      return static_cast<uint64_t>(CirclePointCount(entity.As<TDxfCircleRecord>(), FScale));
    case DxfTypeCode::Arc:
      return static_cast<uint64_t>(ArcPointCount(entity.As<TDxfArcRecord>(), FScale, true));
    case DxfTypeCode::Polyline:
    case DxfTypeCode::LwPolyline:
      return OutlinePointCount(entity.As<TDxfPolylineRecord>(), FScale, FPacer);
    default:
      return 0;
  }
}

void TDrawingCounter::Add(TDxfCount& into, const TDxfCount& more) const {
  into.Entities = SaturatingAdd(into.Entities, more.Entities);
  into.Items = SaturatingAdd(into.Items, more.Items);
  into.Points = SaturatingAdd(into.Points, more.Points);
  if (into.Entities > FLimits.MaxEntities) throw EDxfError(TooLarge(FLimits.MaxEntities, "entities"));
  if (into.Points > FLimits.MaxPoints) throw EDxfError(TooLarge(FLimits.MaxPoints, "points"));
}

// The placement of a block's points by an INSERT: scaled about the block's base point, rotated, moved
// to the insertion point, all in the INSERT's object coordinates.
TDxfPlacement InsertPlacement(const TDxfInsertRecord& insert, const CDxfBlock& block) {
  const double r = insert.Rotation * DegToRad;
  TDxfPlacement place{insert.XScale * std::cos(r), -insert.YScale * std::sin(r), insert.XScale * std::sin(r),
                      insert.YScale * std::cos(r), 0, 0};
  place.E = insert.InsertionPoint.X - (place.A * block.BasePoint.X + place.B * block.BasePoint.Y);
  place.F = insert.InsertionPoint.Y - (place.C * block.BasePoint.X + place.D * block.BasePoint.Y);
  return ObjectToWorld(insert.Extrusion(), insert.InsertionPoint.Z).After(place);
}

// Fills the items in entity order, one converter per entity kind. Each converter gathers its item's
// points in drawing units and the placement that takes them into the output; the item then gets exactly
// that many points, placed and checked.
class TConverter {
 public:
  TConverter(const CDxfDocument& document, const TToolAssignmentMap& tools, double scaleFactor,
             const TDxfPlacement& output, TPlugInItemArray& items, const TDxfConversionLimits& limits,
             TEventPacer& pacer)
      : FTools(tools),
        FScale(scaleFactor),
        FItems(items),
        FPacer(pacer),
        FNesting(document, limits.MaxDepth),
        FPlacements{output} {}

  // The drawing's entities, each given back to the heap once its items are made.
  void ConvertDrawing(TDxfRecordList& entities);
  uint32_t ItemCount() const { return FIndex; }
  uint64_t PointCount() const { return FPoints; }

 private:
  void ConvertEntities(const TDxfRecordList& entities);
  void ConvertEntity(const TDxfEntityRecord& entity);
  void ConvertInsert(const TDxfInsertRecord& insert);
  void ConvertItem(const TDxfEntityRecord& entity);
  void ConvertLine(const TDxfLineRecord& line);
  void ConvertPoint(const TDxfPointRecord& point);
  void ConvertCircle(const TDxfCircleRecord& circle);
  void ConvertArc(const TDxfArcRecord& arc, bool entity);
  void ConvertPolyline(const TDxfPolylineRecord& polyline);
  void ConvertLwPolyline(const TDxfPolylineRecord& polyline);
  void ConvertOutline(const TDxfPolylineRecord& polyline);
  void ConvertTrace(const TDxfTraceRecord& trace);
  void Add(double x, double y) { FScratch.push_back({x, y}); }
  std::string OutOfRange(const TDxfEntityRecord& entity) const;

  const TToolAssignmentMap& FTools;
  double FScale;
  TPlugInItemArray& FItems;
  TEventPacer& FPacer;
  TBlockNesting FNesting;
  std::vector<TDxfPlacement> FPlacements;         // the innermost INSERT's placement last
  std::vector<const TDxfInsertRecord*> FInserts;  // the INSERTs being expanded, the outermost first
  TDxfPlacement FPlace;                           // the current item's
  std::vector<TDxfXY> FScratch;                   // the current item's points in drawing units
  uint32_t FIndex = 0;
  uint64_t FPoints = 0;
};

void TConverter::ConvertDrawing(TDxfRecordList& entities) {
  for (auto entity = entities.begin(); entity != entities.end();) {
    ConvertEntity(*entity);
    entities.ReleaseBefore(++entity);
  }
}

void TConverter::ConvertEntities(const TDxfRecordList& entities) {
  for (const TDxfEntityRecord& entity : entities) ConvertEntity(entity);
}

void TConverter::ConvertEntity(const TDxfEntityRecord& entity) {
  if (entity.TypeCode == DxfTypeCode::Insert)
    ConvertInsert(entity.As<TDxfInsertRecord>());
  else if (GivesItem(entity))
    ConvertItem(entity);
}

void TConverter::ConvertInsert(const TDxfInsertRecord& insert) {
  const CDxfBlock* block = FNesting.Find(insert);
  if (block == nullptr || FNesting.Refusal(*block)) return;  // the count pass has warned
  FNesting.Enter(*block);
  FPlacements.push_back(FPlacements.back().After(InsertPlacement(insert, *block)));
  FInserts.push_back(&insert);
  ConvertEntities(block->Entities);
  FInserts.pop_back();
  FPlacements.pop_back();
  FNesting.Leave();
}

void TConverter::ConvertItem(const TDxfEntityRecord& entity) {
  FScratch.clear();
  FPlace = FPlacements.back();
  switch (entity.TypeCode) {
    case DxfTypeCode::Line: ConvertLine(entity.As<TDxfLineRecord>()); break;
    case DxfTypeCode::Point: ConvertPoint(entity.As<TDxfPointRecord>()); break;
    case DxfTypeCode::Circle: ConvertCircle(entity.As<TDxfCircleRecord>()); break;
    case DxfTypeCode::Arc: ConvertArc(entity.As<TDxfArcRecord>(), true); break;
    case DxfTypeCode::Polyline: ConvertPolyline(entity.As<TDxfPolylineRecord>()); break;
    case DxfTypeCode::LwPolyline: ConvertLwPolyline(entity.As<TDxfPolylineRecord>()); break;
    case DxfTypeCode::Trace: ConvertTrace(entity.As<TDxfTraceRecord>()); break;
    default: break;
  }
  const uint32_t index = FIndex++;
  const auto tool = FTools.find(entity.Color);
  FItems[index].ToolNumber = tool == FTools.end() ? 0 : tool->second;
  PlugInPoint* points = FItems.AllocatePoints(index, static_cast<uint32_t>(FScratch.size()));
  for (std::size_t first = 0; first < FScratch.size(); first += PointsPerPoll) {
    const std::size_t end = std::min(FScratch.size(), first + PointsPerPoll);
    for (std::size_t i = first; i < end; ++i) {
      const TDxfXY xy = FPlace.Apply(FScratch[i].X, FScratch[i].Y);
      if (!(std::fabs(xy.X) <= MaxDxfCoordinate) || !(std::fabs(xy.Y) <= MaxDxfCoordinate))
        throw EDxfError(OutOfRange(entity));
      points[i] = {xy.X, xy.Y, 0};
    }
    FPacer.Poll();
  }
  FPoints += FScratch.size();
  if (FScratch.capacity() > LargestScratchKept) std::vector<TDxfXY>().swap(FScratch);
}

std::string TConverter::OutOfRange(const TDxfEntityRecord& entity) const {
  std::string where = "the entity at line " + std::to_string(entity.NameLine);
  if (!FInserts.empty())
    where += " (in the block inserted at line " + std::to_string(FInserts.front()->Entity.NameLine) + ")";
  return "The drawing cannot be imported: " + where + " gives a point that is not a number or lies beyond " +
         std::to_string(static_cast<int64_t>(MaxDxfCoordinate)) + " mm.";
}

void TConverter::ConvertLine(const TDxfLineRecord& line) {
  Add(line.StartPoint.X, line.StartPoint.Y);
  Add(line.EndPoint.X, line.EndPoint.Y);
}

void TConverter::ConvertPoint(const TDxfPointRecord& point) { Add(point.X, point.Y); }

void TConverter::ConvertCircle(const TDxfCircleRecord& circle) {
  FPlace = FPlace.After(ObjectToWorld(circle.Extrusion(), circle.Center.Z));
  const int32_t count = CirclePointCount(circle, FScale);
  if (count == 1) {
    Add(circle.Center.X, circle.Center.Y);
    return;
  }
  const double step = ArcStep(circle.Radius, FScale);
  const double radius = std::fabs(circle.Radius);
  for (int32_t j = 0; j + 1 < count; ++j) {
    const double angle = j * step * DegToRad;
    Add(circle.Center.X + radius * std::cos(angle), circle.Center.Y + radius * std::sin(angle));
  }
  Add(circle.Center.X + radius, circle.Center.Y);  // the point at angle 0 again
}

// An ARC entity lies in its object coordinates; an arc from a bulge in its polyline's, already placed.
void TConverter::ConvertArc(const TDxfArcRecord& arc, bool entity) {
  if (entity) FPlace = FPlace.After(ObjectToWorld(arc.Extrusion(), arc.Center.Z));
  const TArcSweep sweep = ArcSweep(arc, FScale, entity);
  if (sweep.Count == 1) {
    Add(arc.Center.X, arc.Center.Y);
    return;
  }
  const double radius = std::fabs(arc.Radius);
  const double direction = sweep.End < sweep.Start ? -1 : 1;
  for (int32_t j = 0; j + 1 < sweep.Count; ++j) {
    const double angle = (sweep.Start + direction * j * sweep.Step) * DegToRad;
    Add(arc.Center.X + radius * std::cos(angle), arc.Center.Y + radius * std::sin(angle));
  }
  Add(arc.Center.X + radius * std::cos(sweep.End * DegToRad), arc.Center.Y + radius * std::sin(sweep.End * DegToRad));
}

void TConverter::ConvertPolyline(const TDxfPolylineRecord& polyline) {
  if ((polyline.Flags & TDxfPolylineRecord::Polyline3d) == 0)
    FPlace = FPlace.After(ObjectToWorld(polyline.Extrusion(), polyline.Elevation));
  ConvertOutline(polyline);
}

// Converted as the POLYLINE it stands for, without copying its vertices into one.
void TConverter::ConvertLwPolyline(const TDxfPolylineRecord& polyline) {
  FPlace = FPlace.After(ObjectToWorld(polyline.Extrusion(), polyline.Elevation));
  ConvertOutline(polyline);
}

// Each outline vertex, then the points of its bulge's arc toward the next one (its first point is the
// vertex again and its last the next vertex); the first vertex again when closed. A long outline's
// points are counted first, so that they are gathered without being moved as the scratch grows.
void TConverter::ConvertOutline(const TDxfPolylineRecord& polyline) {
  const bool closed = IsClosed(polyline);
  if (polyline.VertexCount > LargestScratchKept) FScratch.reserve(OutlinePointCount(polyline, FScale, FPacer));
  const TDxfVertexRecord* first =
      WalkOutline(polyline.Vertices(), closed, [&](const TDxfVertexRecord& vertex, const TDxfVertexRecord* next) {
        Add(vertex.X, vertex.Y);
        FPacer.Poll();
        if (next == nullptr) return;
        if (const std::optional<TDxfArcRecord> arc = BulgeArc(vertex, *next, FScale)) ConvertArc(*arc, false);
      });
  if (closed && first != nullptr) Add(first->X, first->Y);
}

void TConverter::ConvertTrace(const TDxfTraceRecord& trace) {
  FPlace = FPlace.After(ObjectToWorld(trace.Extrusion(), trace.Corner1.Z));
  for (const CPoint3D* corner : {&trace.Corner1, &trace.Corner2, &trace.Corner4, &trace.Corner3, &trace.Corner1})
    Add(corner->X, corner->Y);
}

}  // namespace

uint32_t CountPolylines(const CDxfDocument& document, TToolAssignmentMap& tools, const TDxfConversionLimits& limits,
                        TDxfWarnings& warnings, TEventPacer& pacer) {
  TDrawingCounter counter(document, limits, 0, &tools, &warnings, pacer);
  return static_cast<uint32_t>(counter.Count(document.Entities->Items).Items);  // at most the limit of entities
}

void ConvertEntities(CDxfDocument& document, const TToolAssignmentMap& tools, double scaleFactor,
                     const TDxfPlacement& output, TPlugInItemArray& items, const TDxfConversionLimits& limits,
                     TEventPacer& pacer) {
  TDrawingCounter counter(document, limits, scaleFactor, nullptr, nullptr, pacer);
  const TDxfCount count = counter.Count(document.Entities->Items);
  TConverter converter(document, tools, scaleFactor, output, items, limits, pacer);
  converter.ConvertDrawing(document.Entities->Items);
  document.ReleaseDrawing(pacer);
  if (converter.ItemCount() != count.Items || converter.PointCount() != count.Points)
    throw std::logic_error("The conversion made other items or points than it counted.");
}

double ArcStep(double radius, double scaleFactor) {
  const double r = std::fabs(radius * scaleFactor);
  const double step = std::ceil(0.02 * r) * 90 / r;
  return step > 0 && step < MaxArcStep ? step : MaxArcStep;  // a radius of 0 or beyond the reals: the largest step
}

int32_t ArcPointCount(const TDxfArcRecord& arc, double scaleFactor, bool entity) {
  return ArcSweep(arc, scaleFactor, entity).Count;
}

TDxfArcRecord BulgeToArc(const TDxfVertexRecord& vertex, const TDxfVertexRecord& next) {
  const double x1 = vertex.X, y1 = vertex.Y;
  const double x2 = next.X, y2 = next.Y;
  const double b = vertex.Bulge;
  const double theta = 4 * std::fabs(std::atan(b));  // the included angle
  const double s = b > 0 ? 1 : -1;
  const double chord = std::sqrt((y1 - y2) * (y1 - y2) + (x1 - x2) * (x1 - x2));
  const double radius = chord / (2 * std::sin(theta / 2));
  const double d = chord / (2 * std::tan(theta / 2));  // from the chord's midpoint to the centre
  const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  double cx = mx, cy = my, alpha = 0, base = 0;
  if (y1 == y2) {
    const double s2 = x2 < x1 ? -1 : 1;
    cy = my + s2 * s * d;
    base = s2 * s > 0 ? -HalfPi : HalfPi;
  } else if (x1 == x2) {
    const double s2 = y2 < y1 ? -1 : 1;
    cx = mx - s2 * s * d;
    base = s2 * s > 0 ? 0 : Pi;
  } else {
    alpha = std::atan((x1 - x2) / (y2 - y1));  // the direction of the chord's perpendicular, in [0, π)
    if (alpha < 0) alpha += Pi;
    const double s2 = x2 < x1 ? -1 : 1;
    cx = mx + s2 * s * d * std::cos(alpha);
    cy = my + s2 * s * d * std::sin(alpha);
    base = s2 * s > 0 ? -Pi : 0;
  }
  const double start = alpha + base - s * theta / 2;
  const double end = alpha + base + s * theta / 2;
  TDxfArcRecord arc;
  arc.Entity.TypeCode = DxfTypeCode::Arc;
  arc.Center = {cx, cy, 0};
  arc.Radius = radius;
  arc.StartAngle = start * RadToDeg;
  arc.EndAngle = end * RadToDeg;
  return arc;
}

}  // namespace strovex
