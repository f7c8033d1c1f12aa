#pragma once
// The vertices of POLYLINEs and LWPOLYLINEs. A vertex is a plain value, no entity: CDxfVertex holds all
// a file gives of one; a polyline keeps its vertices in a TDxfVertexList, as plain records of what the
// conversion reads (position, bulge, flags) with the rest beside them for the few vertices that have any.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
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

// Vertex records in memory of the C library's allocator, which can grow a large piece in place.
struct TDxfVertexFree {
  void operator()(TDxfVertexRecord* records) const noexcept { std::free(records); }
};
using TDxfVertexRecords = std::unique_ptr<TDxfVertexRecord[], TDxfVertexFree>;

// The vertices of a polyline in file order. Each is kept as its record; its Z, widths and tangent
// direction are kept apart, and only for a vertex that has one of them other than 0. The records grow
// without being copied where the allocator can move the pages of a large piece instead, so that reading
// a polyline of millions of vertices never stops to copy all those read so far.
class TDxfVertexList {
 public:
  TDxfVertexList() = default;
  TDxfVertexList(const TDxfVertexList& other);
  TDxfVertexList& operator=(const TDxfVertexList&) = delete;

  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  void reserve(std::size_t count);
  void push_back(const CDxfVertex& vertex);
  // The whole vertex, as it was added.
  CDxfVertex operator[](std::size_t index) const;
  std::span<const TDxfVertexRecord> Records() const { return {FRecords.get(), FSize}; }
  // The records, in memory of exactly their size, taken out of the list, which is then empty.
  TDxfVertexRecords TakeRecords();

 private:
  void Resize(std::size_t capacity);

  // The fields of a vertex beyond its record.
  struct TRest {
    std::size_t Index = 0;  // the vertex's
    double Z = 0;
    double StartWidth = 0;
    double EndWidth = 0;
    double TangentDirection = 0;
  };

  TDxfVertexRecords FRecords;
  std::size_t FSize = 0;
  std::size_t FCapacity = 0;
  std::vector<TRest> FRests;  // by ascending Index
};

}  // namespace strovex
