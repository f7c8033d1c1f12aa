#include "plugins/dxf/DxfPolyEntities.h"

#include <algorithm>
#include <array>

#include "plugins/dxf/DxfFields.h"
#include "plugins/dxf/DxfKeywords.h"

namespace strovex {

namespace {

using enum TDxfFieldType;

constexpr std::array PolylineFields = {
    IntField(70, "Flags", &CDxfPolyline::Flags),
    RealField(40, "DefaultStartWidth", &CDxfPolyline::DefaultStartWidth),
    RealField(41, "DefaultEndWidth", &CDxfPolyline::DefaultEndWidth),
    IntField(71, "MeshMCount", &CDxfPolyline::MeshMCount),
    IntField(72, "MeshNCount", &CDxfPolyline::MeshNCount),
    IntField(73, "SmoothMDensity", &CDxfPolyline::SmoothMDensity),
    IntField(74, "SmoothNDensity", &CDxfPolyline::SmoothNDensity),
    IntField(75, "SurfaceType", &CDxfPolyline::SurfaceType),
};

// Group 66 (vertices or attributes follow) of a POLYLINE or an INSERT.
constexpr int32_t FollowFlagCode = 66;

constexpr std::array LwPolylineFields = {
    IntField(70, "Flags", &CDxfLwPolyline::Flags),
    RealField(43, "ConstantWidth", &CDxfLwPolyline::ConstantWidth),
};

constexpr std::array InsertFields = {
    TextField(2, "BlockName", &CDxfInsert::BlockName),
    PointField(10, "InsertionPoint", &CDxfInsert::InsertionPoint, X),
    PointField(20, "InsertionPoint", &CDxfInsert::InsertionPoint, Y),
    PointField(30, "InsertionPoint", &CDxfInsert::InsertionPoint, Z),
    RealField(41, "XScale", &CDxfInsert::XScale),
    RealField(42, "YScale", &CDxfInsert::YScale),
    RealField(43, "ZScale", &CDxfInsert::ZScale),
    RealField(50, "Rotation", &CDxfInsert::Rotation),
    IntField(70, "ColumnCount", &CDxfInsert::ColumnCount),
    IntField(71, "RowCount", &CDxfInsert::RowCount),
    RealField(44, "ColumnSpacing", &CDxfInsert::ColumnSpacing),
    RealField(45, "RowSpacing", &CDxfInsert::RowSpacing),
};

constexpr std::array SplineFields = {
    IntField(70, "Flags", &CDxfSpline::Flags),
    IntField(71, "Degree", &CDxfSpline::Degree),
    IntField(72, "KnotCount", &CDxfSpline::KnotCount),
    IntField(73, "ControlPointCount", &CDxfSpline::ControlPointCount),
    IntField(74, "FitPointCount", &CDxfSpline::FitPointCount),
    RealField(42, "KnotTolerance", &CDxfSpline::KnotTolerance),
    RealField(43, "ControlPointTolerance", &CDxfSpline::ControlPointTolerance),
    RealField(44, "FitTolerance", &CDxfSpline::FitTolerance),
    PointField(12, "StartTangent", &CDxfSpline::StartTangent, X),
    PointField(22, "StartTangent", &CDxfSpline::StartTangent, Y),
    PointField(32, "StartTangent", &CDxfSpline::StartTangent, Z),
    PointField(13, "EndTangent", &CDxfSpline::EndTangent, X),
    PointField(23, "EndTangent", &CDxfSpline::EndTangent, Y),
    PointField(33, "EndTangent", &CDxfSpline::EndTangent, Z),
    RealField(41, "Weight", &CDxfSpline::Weight),
};

// A list of points built from groups: the code of X starts a new point, the codes of Y and Z (X + 10,
// X + 20) go to the last point. A Y or Z before any X has no point to go to and is not taken.
bool ReadListPoint(std::vector<CPoint3D>& points, int32_t xCode, const CDxfTokenizer& groups) {
  if (groups.Code == xCode) {
    points.push_back({groups.RealValue(), 0, 0});
    return true;
  }
  if (points.empty() || (groups.Code != xCode + 10 && groups.Code != xCode + 20)) return false;
  (groups.Code == xCode + 10 ? points.back().Y : points.back().Z) = groups.RealValue();
  return true;
}

}  // namespace

CDxfPolyline::CDxfPolyline(const CDxfLwPolyline& lightweight)
    : CDxfEntity(lightweight),
      Flags(lightweight.Flags),
      DefaultStartWidth(lightweight.ConstantWidth),
      DefaultEndWidth(lightweight.ConstantWidth),
      Vertices(lightweight.Vertices) {
  TypeCode = DxfTypeCode::Polyline;
}

bool CDxfPolyline::ReadOwnGroup(const CDxfTokenizer& groups) {
  return groups.Code == FollowFlagCode || ReadField(*this, PolylineFields, groups);
}

// The VERTEX records follow a POLYLINE whether or not it has a group 66: writers of later file versions
// leave that group out.
void CDxfPolyline::EndRead(CDxfTokenizer& groups, bool ended) {
  if (ended) ReadVertices(groups);
}

// Up to and including the SEQEND group; a sequence without one ends at the next group with code 0 that
// is no VERTEX, which is put back for the reader above.
void CDxfPolyline::ReadVertices(CDxfTokenizer& groups) {
  while (groups.Next()) {
    if (groups.Code != 0) continue;
    if (groups.Value == DxfKeyword::SeqEnd) return;
    if (groups.Value != DxfKeyword::Vertex) {
      groups.Unget();
      return;
    }
    CDxfVertex vertex;
    vertex.Read(groups);
    Vertices.push_back(vertex);
  }
}

bool CDxfLwPolyline::ReadOwnGroup(const CDxfTokenizer& groups) {
  switch (groups.Code) {
    case 10:
      if (FVertex) Vertices.push_back(*FVertex);
      return FVertex.emplace().ReadGroup(groups);
    case 20:
    case 40:
    case 41:
    case 42:
      return FVertex && FVertex->ReadGroup(groups);  // before the first 10: warned about
    case 90:
      // The vertex count comes before the vertices: room for them at once, within reason, as the list
      // is built from the groups 10 whatever the count says.
      VertexCount = groups.IntValue();
      if (Vertices.empty() && VertexCount > 0) Vertices.reserve(static_cast<std::size_t>(std::min(VertexCount, 4096)));
      return true;
    default:
      return ReadField(*this, LwPolylineFields, groups);
  }
}

// The vertex being read belongs to the polyline also when the input ends inside it.
void CDxfLwPolyline::EndRead(CDxfTokenizer&, bool) {
  if (FVertex) Vertices.push_back(*FVertex);
  FVertex.reset();
}

bool CDxfInsert::ReadOwnGroup(const CDxfTokenizer& groups) {
  if (groups.Code != FollowFlagCode) return ReadField(*this, InsertFields, groups);
  FFollowFlag = groups.IntValue();
  return true;
}

void CDxfInsert::EndRead(CDxfTokenizer& groups, bool ended) {
  if (ended && FFollowFlag == 1) ReadAttributes(groups);
  FFollowFlag = 0;
}

// Up to and including the SEQEND group. ATTRIBUTE records are kept; records named ATTRIB, as writers
// name them, are passed over with their groups. A sequence without SEQEND ends at the next group with
// code 0 that is neither, which is put back for the reader above.
void CDxfInsert::ReadAttributes(CDxfTokenizer& groups) {
  while (groups.Next()) {
    if (groups.Code != 0 || groups.Value == DxfKeyword::Attrib) continue;
    if (groups.Value == DxfKeyword::SeqEnd) return;
    if (groups.Value != DxfKeyword::Attribute) {
      groups.Unget();
      return;
    }
    Attributes.emplace_back().Read(groups);
  }
}

bool CDxfSpline::ReadOwnGroup(const CDxfTokenizer& groups) {
  if (groups.Code == 40) {
    Knots.push_back(groups.RealValue());
    return true;
  }
  return ReadListPoint(ControlPoints, 10, groups) || ReadListPoint(FitPoints, 11, groups) ||
         ReadField(*this, SplineFields, groups);
}

}  // namespace strovex
