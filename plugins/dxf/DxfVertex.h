#pragma once
// The vertices of POLYLINEs and LWPOLYLINEs. A vertex is a plain value, no entity: CDxfVertex holds all
// a file gives of one; a polyline keeps its vertices in a TDxfVertexList, as plain records of what the
// conversion reads (position, bulge, flags) with the rest beside them for the few vertices that have any.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "plugins/dxf/DxfTokenizer.h"
#include "plugins/dxf/Point3D.h"

namespace strovex {

class CDxfVertex {
 public:
  // Reads the groups after the one that named the VERTEX record, up to the next group with code 0 or 9,
  // which it puts back; a group ReadGroup does not take costs one warning.
  void Read(CDxfTokenizer& groups);
  // Applies the tokenizer's current group to the vertex without reading another: 10, 20, 30, 40, 41, 42,
  // 50 and 70 go to its fields; the common groups of an entity (layer, colour, ...) are taken and not
  // kept, as nothing reads them. False for any other code, which the caller warns about. An LWPOLYLINE
  // builds its vertices from its own groups with it.
  bool ReadGroup(const CDxfTokenizer& groups);

  CPoint3D Location;            // 10, 20, 30
  double StartWidth = 0;        // 40
  double EndWidth = 0;          // 41
  double Bulge = 0;             // 42
  int32_t Flags = 0;            // 70
  double TangentDirection = 0;  // 50
};

// What the conversion reads of a vertex.
struct TDxfVertexRecord {
  // Flags of a vertex.
  static constexpr int32_t SplineFrameControlPoint = 16;
  static constexpr int32_t PolyfaceFace = 128;

  // Whether the vertex gives a point of its polyline's outline: the faces of a polyface mesh and the
  // frame control points of a spline-fit polyline give none.
  bool IsOutlinePoint() const { return Flags != PolyfaceFace && (Flags & SplineFrameControlPoint) == 0; }

  double X = 0;
  double Y = 0;
  double Bulge = 0;
  int32_t Flags = 0;
};

// The vertices of a polyline in file order. Each is kept as its record; its Z, widths and tangent
// direction are kept apart, and only for a vertex that has one of them other than 0.
class TDxfVertexList {
 public:
  std::size_t size() const { return FRecords.size(); }
  bool empty() const { return FRecords.empty(); }
  void reserve(std::size_t count) { FRecords.reserve(count); }
  void push_back(const CDxfVertex& vertex);
  // The whole vertex, as it was added.
  CDxfVertex operator[](std::size_t index) const;
  std::span<const TDxfVertexRecord> Records() const { return FRecords; }

 private:
  // The fields of a vertex beyond its record.
  struct TRest {
    std::size_t Index = 0;  // the vertex's
    double Z = 0;
    double StartWidth = 0;
    double EndWidth = 0;
    double TangentDirection = 0;
  };

  std::vector<TDxfVertexRecord> FRecords;
  std::vector<TRest> FRests;  // by ascending Index
};

}  // namespace strovex
