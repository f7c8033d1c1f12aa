#include "plugins/dxf/DxfVertex.h"

#include <algorithm>
#include <array>

#include "plugins/dxf/DxfEntity.h"
#include "plugins/dxf/DxfFields.h"

namespace strovex {

namespace {

using enum TDxfFieldType;

constexpr std::array VertexFields = {
    PointField(10, "Location", &CDxfVertex::Location, X),
    PointField(20, "Location", &CDxfVertex::Location, Y),
    PointField(30, "Location", &CDxfVertex::Location, Z),
    RealField(40, "StartWidth", &CDxfVertex::StartWidth),
    RealField(41, "EndWidth", &CDxfVertex::EndWidth),
    RealField(42, "Bulge", &CDxfVertex::Bulge),
    IntField(70, "Flags", &CDxfVertex::Flags),
    RealField(50, "TangentDirection", &CDxfVertex::TangentDirection),
};

}  // namespace

void CDxfVertex::Read(CDxfTokenizer& groups) {
  while (groups.Next()) {
    if (groups.Code == 0 || groups.Code == 9) {
      groups.Unget();
      return;
    }
    if (!ReadGroup(groups)) groups.Warn();
  }
}

bool CDxfVertex::ReadGroup(const CDxfTokenizer& groups) {
  return CDxfEntity::IsCommonGroup(groups.Code) || ReadField(*this, VertexFields, groups);
}

void TDxfVertexList::push_back(const CDxfVertex& vertex) {
  FRecords.push_back({vertex.Location.X, vertex.Location.Y, vertex.Bulge, vertex.Flags});
  if (!IsPositiveZero(vertex.Location.Z) || !IsPositiveZero(vertex.StartWidth) || !IsPositiveZero(vertex.EndWidth) ||
      !IsPositiveZero(vertex.TangentDirection))
    FRests.push_back({FRecords.size() - 1, vertex.Location.Z, vertex.StartWidth, vertex.EndWidth, vertex.TangentDirection});
}

CDxfVertex TDxfVertexList::operator[](std::size_t index) const {
  const TDxfVertexRecord& record = FRecords[index];
  CDxfVertex vertex;
  vertex.Location = {record.X, record.Y, 0};
  vertex.Bulge = record.Bulge;
  vertex.Flags = record.Flags;
  const auto rest = std::lower_bound(FRests.begin(), FRests.end(), index,
                                     [](const TRest& kept, std::size_t wanted) { return kept.Index < wanted; });
  if (rest != FRests.end() && rest->Index == index) {
    vertex.Location.Z = rest->Z;
    vertex.StartWidth = rest->StartWidth;
    vertex.EndWidth = rest->EndWidth;
    vertex.TangentDirection = rest->TangentDirection;
  }
  return vertex;
}

}  // namespace strovex
