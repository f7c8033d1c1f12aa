#pragma once
// The entity kinds that carry lists: POLYLINE with the VERTEX records that follow it, LWPOLYLINE with
// its vertices in its own groups, INSERT with the ATTRIBUTE records that may follow it, and SPLINE with
// its knots and points.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plugins/dxf/DxfEntity.h"
#include "plugins/dxf/DxfVertex.h"

namespace strovex {

class CDxfLwPolyline;

class CDxfPolyline : public CDxfEntity {
 public:
  // Flags of a polyline.
  static constexpr int32_t Closed = 1;
  static constexpr int32_t Polyline3d = 8;
  static constexpr int32_t PolygonMesh = 16;
  static constexpr int32_t PolyfaceMesh = 64;

  CDxfPolyline() : CDxfEntity(DxfTypeCode::Polyline) {}
  // The POLYLINE an LWPOLYLINE stands for: the same base fields, flags and vertices, its constant width
  // as both default widths.
  explicit CDxfPolyline(const CDxfLwPolyline& lightweight);

  int32_t Flags = 0;               // 70
  double DefaultStartWidth = 0;    // 40
  double DefaultEndWidth = 0;      // 41
  int32_t MeshMCount = 0;          // 71
  int32_t MeshNCount = 0;          // 72
  int32_t SmoothMDensity = 0;      // 73
  int32_t SmoothNDensity = 0;      // 74
  int32_t SurfaceType = 0;         // 75
  TDxfVertexList Vertices;         // the VERTEX records that follow

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
  void EndRead(CDxfTokenizer& groups, bool ended) override;

 private:
  void ReadVertices(CDxfTokenizer& groups);
};

class CDxfLwPolyline : public CDxfEntity {
 public:
  CDxfLwPolyline() : CDxfEntity(DxfTypeCode::LwPolyline) {}

  int32_t Flags = 0;                 // 70
  int32_t VertexCount = 0;           // 90, stored only
  double ConstantWidth = 0;          // 43
  TDxfVertexList Vertices;           // one per group 10, with the 20, 40, 41 and 42 that follow it

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
  void EndRead(CDxfTokenizer& groups, bool ended) override;

 private:
  std::optional<CDxfVertex> FVertex;  // the vertex being read, kept while reading only
};

class CDxfInsert : public CDxfEntity {
 public:
  CDxfInsert() : CDxfEntity(DxfTypeCode::Insert) {}

  std::string BlockName;              // 2
  CPoint3D InsertionPoint;            // 10, 20, 30
  double XScale = 1.0;                // 41
  double YScale = 1.0;                // 42
  double ZScale = 1.0;                // 43
  double Rotation = 0;                // 50, degrees
  int32_t ColumnCount = 1;            // 70
  int32_t RowCount = 1;               // 71
  double ColumnSpacing = 0;           // 44
  double RowSpacing = 0;              // 45
  std::vector<CDxfAttribute> Attributes;  // the ATTRIBUTE records that follow when group 66 is 1

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
  void EndRead(CDxfTokenizer& groups, bool ended) override;

 private:
  void ReadAttributes(CDxfTokenizer& groups);
  int32_t FFollowFlag = 0;  // group 66, kept while reading only
};

class CDxfSpline : public CDxfEntity {
 public:
  CDxfSpline() : CDxfEntity(DxfTypeCode::Spline) {}

  int32_t Flags = 0;                   // 70
  int32_t Degree = 0;                  // 71
  int32_t KnotCount = 0;               // 72, stored only
  int32_t ControlPointCount = 0;       // 73, stored only
  int32_t FitPointCount = 0;           // 74, stored only
  double KnotTolerance = 0;            // 42
  double ControlPointTolerance = 0;    // 43
  double FitTolerance = 0;             // 44
  CPoint3D StartTangent;               // 12, 22, 32
  CPoint3D EndTangent;                 // 13, 23, 33
  double Weight = 0;                   // 41, the last one
  std::vector<double> Knots;           // one per group 40
  std::vector<CPoint3D> ControlPoints;  // one per group 10, with the 20 and 30 that follow it
  std::vector<CPoint3D> FitPoints;      // one per group 11, with the 21 and 31 that follow it

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

}  // namespace strovex
