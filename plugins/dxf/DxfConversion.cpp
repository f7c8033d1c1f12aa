#include "plugins/dxf/DxfConversion.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "plugins/dxf/DxfErrors.h"

namespace strovex {

namespace {

// The conversion's own constants: degrees and radians, and π as the bulge computation takes it.
constexpr double DegToRad = 0.017453292519444445;
constexpr double RadToDeg = 57.29577951471995;
constexpr double Pi = 3.1415926535;
constexpr double HalfPi = 1.57079632675;
constexpr double MaxArcStep = 10;  // degrees

std::string TooLarge(uint64_t limit, std::string_view what) {
  return "The drawing is too large to import: more than " + std::to_string(limit) + " " + std::string(what) + ".";
}

bool GivesItem(int32_t typeCode) {
  return typeCode >= DxfTypeCode::Line && typeCode <= DxfTypeCode::Trace && typeCode != DxfTypeCode::Insert;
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

// Walks a list of entities and, through INSERTs, the entities of their blocks, telling the visitor of
// every entity walked, of every one that gives an item, and of every block entered and left. Both passes
// walk with it, so they follow the same rules: only the first block of a name is expanded, a block
// already being expanded is not expanded again (it inserts itself), nesting stops at the depth limit,
// and the walk ends with EDxfError beyond the limit of entities.
class TEntityWalker {
 public:
  TEntityWalker(const CDxfDocument& document, const TDxfConversionLimits& limits) : FLimits(limits) {
    for (const auto& block : document.Blocks->Items) FBlocks.try_emplace(block->Name, block.get());
  }

  template <class TVisitor>
  void Walk(const TDxfEntityList& entities, TVisitor& visitor) {
    for (const auto& entity : entities) {
      if (++FWalked > FLimits.MaxEntities) throw EDxfError(TooLarge(FLimits.MaxEntities, "entities"));
      visitor.Entity(*entity);
      if (entity->TypeCode == DxfTypeCode::Insert)
        Expand(static_cast<const CDxfInsert&>(*entity), visitor);
      else if (GivesItem(entity->TypeCode))
        visitor.Item(*entity);
    }
  }

 private:
  template <class TVisitor>
  void Expand(const CDxfInsert& insert, TVisitor& visitor) {
    const auto found = FBlocks.find(insert.BlockName);
    if (found == FBlocks.end()) return;
    const CDxfBlock* block = found->second;
    if (std::find(FExpanding.begin(), FExpanding.end(), block) != FExpanding.end()) {
      visitor.Warn("Block \"" + block->Name + "\" inserts itself: not expanded");
      return;
    }
    if (FExpanding.size() >= FLimits.MaxDepth) {
      visitor.Warn("Block \"" + block->Name + "\" is nested more than " + std::to_string(FLimits.MaxDepth) +
                   " levels deep: not expanded");
      return;
    }
    FExpanding.push_back(block);
    visitor.Enter(insert, *block);
    Walk(block->Entities, visitor);
    visitor.Leave();
    FExpanding.pop_back();
  }

  const TDxfConversionLimits& FLimits;
  std::unordered_map<std::string_view, const CDxfBlock*> FBlocks;  // the first block of each name
  std::vector<const CDxfBlock*> FExpanding;
  uint64_t FWalked = 0;
};

class TCountVisitor {
 public:
  TCountVisitor(TToolAssignmentMap& tools, TDxfWarnings& warnings) : FTools(tools), FWarnings(warnings) {}
  void Entity(const CDxfEntity& entity) { FTools.try_emplace(entity.Color, 0); }
  void Item(const CDxfEntity&) { ++Items; }
  void Enter(const CDxfInsert&, const CDxfBlock&) {}
  void Leave() {}
  void Warn(std::string text) { FWarnings.Add(std::move(text)); }

  uint64_t Items = 0;

 private:
  TToolAssignmentMap& FTools;
  TDxfWarnings& FWarnings;
};

// The placement of a block's points by an INSERT: scaled about the block's base point, rotated, moved
// to the insertion point, all in the INSERT's object coordinates.
TDxfPlacement InsertPlacement(const CDxfInsert& insert, const CDxfBlock& block) {
  const double r = insert.Rotation * DegToRad;
  TDxfPlacement place{insert.XScale * std::cos(r), -insert.YScale * std::sin(r), insert.XScale * std::sin(r),
                      insert.YScale * std::cos(r), 0, 0};
  place.E = insert.InsertionPoint.X - (place.A * block.BasePoint.X + place.B * block.BasePoint.Y);
  place.F = insert.InsertionPoint.Y - (place.C * block.BasePoint.X + place.D * block.BasePoint.Y);
  return ObjectToWorld(insert.Extrusion, insert.InsertionPoint.Z).After(place);
}

class TConvertVisitor {
 public:
  TConvertVisitor(const TToolAssignmentMap& tools, double scaleFactor, const TDxfPlacement& output,
                  TPlugInItemArray& items, const TDxfConversionLimits& limits)
      : FTools(tools), FScale(scaleFactor), FItems(items), FLimits(limits), FPlacements{output} {}

  void Entity(const CDxfEntity&) {}
  void Item(const CDxfEntity& entity);
  void Enter(const CDxfInsert& insert, const CDxfBlock& block) {
    FPlacements.push_back(FPlacements.back().After(InsertPlacement(insert, block)));
  }
  void Leave() { FPlacements.pop_back(); }
  void Warn(const std::string&) {}  // the count pass has recorded it

 private:
  // Raises EDxfError when count more points would pass the limit.
  void Reserve(std::size_t count) const {
    if (FPoints + FScratch.size() + count > FLimits.MaxPoints) throw EDxfError(TooLarge(FLimits.MaxPoints, "points"));
  }
  void Add(double x, double y) { FScratch.push_back({x, y}); }
  void AddArc(const CPoint3D& center, double radius, double start, double end, bool entity);
  void AddCircle(const CPoint3D& center, double radius);
  void AddPolyline(const std::vector<CDxfVertex>& vertices, bool closed);

  const TToolAssignmentMap& FTools;
  double FScale;
  TPlugInItemArray& FItems;
  const TDxfConversionLimits& FLimits;
  std::vector<TDxfPlacement> FPlacements;  // the innermost INSERT's placement last
  uint32_t FIndex = 0;
  uint64_t FPoints = 0;
  std::vector<TDxfXY> FScratch;  // the current item's points before placement
  std::vector<const CDxfVertex*> FOutline;
};

// An ARC entity runs counter-clockwise from its start angle to its end angle (equal angles: a full
// circle); an arc from a bulge runs from its start angle toward its end angle whichever way that is.
// Points lie every ArcStep degrees from the start; the last one is the end.
void TConvertVisitor::AddArc(const CPoint3D& center, double radius, double start, double end, bool entity) {
  radius = std::fabs(radius);
  if (radius == 0) {
    Reserve(1);
    Add(center.X, center.Y);
    return;
  }
  if (entity) {
    start = NormaliseAngle(start);
    end = NormaliseAngle(end);
    if (start >= end) start -= 360;
  }
  const double step = ArcStep(radius, FScale);
  const int32_t count = SweepPointCount(std::fabs(end - start), step);
  Reserve(static_cast<std::size_t>(count));
  const double direction = end < start ? -1 : 1;
  for (int32_t j = 0; j + 1 < count; ++j) {
    const double angle = (start + direction * j * step) * DegToRad;
    Add(center.X + radius * std::cos(angle), center.Y + radius * std::sin(angle));
  }
  Add(center.X + radius * std::cos(end * DegToRad), center.Y + radius * std::sin(end * DegToRad));
}

void TConvertVisitor::AddCircle(const CPoint3D& center, double radius) {
  radius = std::fabs(radius);
  if (radius == 0) {
    Reserve(1);
    Add(center.X, center.Y);
    return;
  }
  const double step = ArcStep(radius, FScale);
  const int32_t count = SweepPointCount(360, step);
  Reserve(static_cast<std::size_t>(count));
  for (int32_t j = 0; j + 1 < count; ++j) {
    const double angle = j * step * DegToRad;
    Add(center.X + radius * std::cos(angle), center.Y + radius * std::sin(angle));
  }
  Add(center.X + radius, center.Y);  // the point at angle 0 again
}

// The outline vertices in order, each followed by the arc of its bulge toward the next outline vertex
// (the first one again after the last when closed), and the first vertex again when closed. Faces of a
// polyface mesh and frame control points of a spline-fit polyline are no outline vertices.
void TConvertVisitor::AddPolyline(const std::vector<CDxfVertex>& vertices, bool closed) {
  FOutline.clear();
  for (const CDxfVertex& vertex : vertices)
    if (vertex.IsOutlinePoint()) FOutline.push_back(&vertex);
  Reserve(FOutline.size() + 1);
  for (std::size_t k = 0; k < FOutline.size(); ++k) {
    const CDxfVertex& vertex = *FOutline[k];
    Add(vertex.Location.X, vertex.Location.Y);
    const CDxfVertex* next = k + 1 < FOutline.size() ? FOutline[k + 1] : closed ? FOutline[0] : nullptr;
    if (vertex.Bulge == 0 || next == nullptr) continue;
    const CDxfArc arc = BulgeToArc(vertex, *next);
    AddArc(arc.Center, arc.Radius, arc.StartAngle, arc.EndAngle, false);
  }
  if (closed && !FOutline.empty()) Add(FOutline[0]->Location.X, FOutline[0]->Location.Y);
}

void TConvertVisitor::Item(const CDxfEntity& entity) {
  FScratch.clear();
  TDxfPlacement place = FPlacements.back();
  switch (entity.TypeCode) {
    case DxfTypeCode::Line: {
      const auto& line = static_cast<const CDxfLine&>(entity);
      Reserve(2);
      Add(line.StartPoint.X, line.StartPoint.Y);
      Add(line.EndPoint.X, line.EndPoint.Y);
      break;
    }
    case DxfTypeCode::Point: {
      const auto& point = static_cast<const CDxfPoint&>(entity);
      Reserve(1);
      Add(point.X, point.Y);
      break;
    }
    case DxfTypeCode::Circle: {
      const auto& circle = static_cast<const CDxfCircle&>(entity);
      place = place.After(ObjectToWorld(circle.Extrusion, circle.Center.Z));
      AddCircle(circle.Center, circle.Radius);
      break;
    }
    case DxfTypeCode::Arc: {
      const auto& arc = static_cast<const CDxfArc&>(entity);
      place = place.After(ObjectToWorld(arc.Extrusion, arc.Center.Z));
      AddArc(arc.Center, arc.Radius, arc.StartAngle, arc.EndAngle, true);
      break;
    }
    case DxfTypeCode::Polyline: {
      const auto& polyline = static_cast<const CDxfPolyline&>(entity);
      constexpr int32_t worldFlags = CDxfPolyline::Polyline3d | CDxfPolyline::PolygonMesh | CDxfPolyline::PolyfaceMesh;
      if ((polyline.Flags & worldFlags) == 0) place = place.After(ObjectToWorld(polyline.Extrusion, polyline.Elevation));
      AddPolyline(polyline.Vertices, (polyline.Flags & CDxfPolyline::Closed) != 0);
      break;
    }
    case DxfTypeCode::LwPolyline: {
      const auto& polyline = static_cast<const CDxfLwPolyline&>(entity);
      place = place.After(ObjectToWorld(polyline.Extrusion, polyline.Elevation));
      AddPolyline(polyline.Vertices, (polyline.Flags & CDxfPolyline::Closed) != 0);
      break;
    }
    case DxfTypeCode::Trace: {
      const auto& trace = static_cast<const CDxfTrace&>(entity);
      place = place.After(ObjectToWorld(trace.Extrusion, trace.Corner1.Z));
      Reserve(5);
      for (const CPoint3D* corner : {&trace.Corner1, &trace.Corner2, &trace.Corner4, &trace.Corner3, &trace.Corner1})
        Add(corner->X, corner->Y);
      break;
    }
    default:
      break;
  }
  const uint32_t index = FIndex++;
  const auto tool = FTools.find(entity.Color);
  FItems[index].ToolNumber = tool == FTools.end() ? 0 : tool->second;
  PlugInPoint* points = FItems.AllocatePoints(index, static_cast<uint32_t>(FScratch.size()));
  FPoints += FScratch.size();
  for (std::size_t i = 0; i < FScratch.size(); ++i) {
    const TDxfXY xy = place.Apply(FScratch[i].X, FScratch[i].Y);
    points[i].X = xy.X;
    points[i].Y = xy.Y;
  }
}

}  // namespace

uint32_t CountPolylines(const CDxfDocument& document, TToolAssignmentMap& tools, const TDxfConversionLimits& limits,
                        TDxfWarnings& warnings) {
  TEntityWalker walker(document, limits);
  TCountVisitor visitor(tools, warnings);
  walker.Walk(document.Entities->Items, visitor);
  return static_cast<uint32_t>(visitor.Items);  // at most the limit of entities walked
}

void ConvertEntities(const CDxfDocument& document, const TToolAssignmentMap& tools, double scaleFactor,
                     const TDxfPlacement& output, TPlugInItemArray& items, const TDxfConversionLimits& limits) {
  TEntityWalker walker(document, limits);
  TConvertVisitor visitor(tools, scaleFactor, output, items, limits);
  walker.Walk(document.Entities->Items, visitor);
}

double ArcStep(double radius, double scaleFactor) {
  const double r = std::fabs(radius * scaleFactor);
  const double step = std::ceil(0.02 * r) * 90 / r;
  return step > 0 && step < MaxArcStep ? step : MaxArcStep;  // a radius of 0 or beyond the reals: the largest step
}

CDxfArc BulgeToArc(const CDxfVertex& vertex, const CDxfVertex& next) {
  const double x1 = vertex.Location.X, y1 = vertex.Location.Y;
  const double x2 = next.Location.X, y2 = next.Location.Y;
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
  return CDxfArc(cx, cy, 0, radius, start * RadToDeg, end * RadToDeg);
}

}  // namespace strovex
