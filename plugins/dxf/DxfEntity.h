#pragma once
// The entities of a DXF drawing as the reader reads them: the base every entity kind shares (its common
// groups and its type code) and the simple kinds, one class each. The kinds with lists (POLYLINE,
// LWPOLYLINE, INSERT, SPLINE) are in DxfPolyEntities.h. Values stay as the file gives them: drawing
// units, degrees. The document keeps of each entity read only what the conversion reads (DxfRecords.h).

#include <cstdint>
#include <string>

#include "plugins/dxf/DxfObject.h"
#include "plugins/dxf/DxfTokenizer.h"
#include "plugins/dxf/Point3D.h"

namespace strovex {

// Tells the converters which kind an entity is; the kinds they do not convert share -1.
namespace DxfTypeCode {
inline constexpr int32_t Line = 0;
inline constexpr int32_t Polyline = 1;
inline constexpr int32_t Circle = 2;
inline constexpr int32_t Arc = 3;
inline constexpr int32_t Insert = 4;
inline constexpr int32_t Point = 5;
inline constexpr int32_t LwPolyline = 6;
inline constexpr int32_t Trace = 7;
inline constexpr int32_t Spline = 8;
inline constexpr int32_t Other = -1;
}  // namespace DxfTypeCode

class CDxfEntity : public CDxfObject {
 public:
  // Reads the groups after the one that named the entity, up to the next group with code 0 or 9, which
  // it puts back. Common groups go to the base fields, the class's own codes to its fields; any other
  // group costs one warning.
  void Read(CDxfTokenizer& groups) override;
  // Takes a group of code 6, 8, 38, 39, 62, 210, 220 or 230 into the base fields.
  bool ReadCommonGroup(const CDxfTokenizer& groups);
  // Whether the code is one of those.
  static bool IsCommonGroup(int32_t code);

  int32_t TypeCode;
  std::string LineType = "BYLAYER";  // 6
  double Elevation = 0;              // 38
  double Thickness = 0;              // 39
  int32_t Color = 256;               // 62; 256 (BYLAYER) when the entity has none
  std::string Layer;                 // 8
  CPoint3D Extrusion;                // 210, 220, 230; (0, 0, 0) when the entity has none
  int64_t NameLine = 0;              // the line of the file that names the entity, for messages

 protected:
  explicit CDxfEntity(int32_t typeCode) : TypeCode(typeCode) {}
  // Takes a group of the class's own codes; false for any other code.
  virtual bool ReadOwnGroup(const CDxfTokenizer& groups) = 0;
  // Runs once the entity's groups are read: ended is true when the group that ends it was put back,
  // false when the input ended inside it.
  virtual void EndRead(CDxfTokenizer& groups, bool ended);
};

class CDxfLine : public CDxfEntity {
 public:
  CDxfLine() : CDxfEntity(DxfTypeCode::Line) {}
  CPoint3D StartPoint;  // 10, 20, 30
  CPoint3D EndPoint;    // 11, 21, 31

 protected:
  explicit CDxfLine(int32_t typeCode) : CDxfEntity(typeCode) {}
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

// 3DLINE: the groups of a LINE, not converted.
class CDxf3dLine : public CDxfLine {
 public:
  CDxf3dLine() : CDxfLine(DxfTypeCode::Other) {}
};

class CDxfCircle : public CDxfEntity {
 public:
  CDxfCircle() : CDxfEntity(DxfTypeCode::Circle) {}
  CPoint3D Center;  // 10, 20, 30
  double Radius = 0;  // 40

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

class CDxfArc : public CDxfEntity {
 public:
  CDxfArc() : CDxfEntity(DxfTypeCode::Arc) {}
  CPoint3D Center;        // 10, 20, 30
  double Radius = 0;      // 40
  double StartAngle = 0;  // 50, degrees
  double EndAngle = 0;    // 51, degrees

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

class CDxfPoint : public CDxfEntity {
 public:
  CDxfPoint() : CDxfEntity(DxfTypeCode::Point) {}
  double X = 0;      // 10
  double Y = 0;      // 20
  double Z = 0;      // 30
  double Angle = 0;  // 50

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

// TRACE, and the base of SOLID and 3DFACE: four corners.
class CDxfTrace : public CDxfEntity {
 public:
  CDxfTrace() : CDxfEntity(DxfTypeCode::Trace) {}
  CPoint3D Corner1;  // 10, 20, 30
  CPoint3D Corner2;  // 11, 21, 31
  CPoint3D Corner3;  // 12, 22, 32
  CPoint3D Corner4;  // 13, 23, 33

 protected:
  explicit CDxfTrace(int32_t typeCode) : CDxfEntity(typeCode) {}
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

class CDxfSolid : public CDxfTrace {
 public:
  CDxfSolid() : CDxfTrace(DxfTypeCode::Other) {}
};

class CDxf3dFace : public CDxfTrace {
 public:
  CDxf3dFace() : CDxfTrace(DxfTypeCode::Other) {}
  int32_t InvisibleEdges = 0;  // 70

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

class CDxfShape : public CDxfEntity {
 public:
  CDxfShape() : CDxfEntity(DxfTypeCode::Other) {}
  CPoint3D InsertionPoint;    // 10, 20, 30
  double Size = 0;            // 40
  std::string Name;           // 1
  double Rotation = 0;        // 50
  double XScale = 1.0;        // 41
  double ObliqueAngle = 0;    // 51

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

// What TEXT, ATTDEF and ATTRIBUTE share: where the text stands and how it is set.
class CDxfTextEntity : public CDxfEntity {
 public:
  CPoint3D InsertionPoint;              // 10, 20, 30
  double Height = 0;                    // 40
  double Rotation = 0;                  // 50
  double XScale = 1.0;                  // 41
  double ObliqueAngle = 0;              // 51
  std::string Style = "STANDART";       // 7
  int32_t GenerationFlags = 0;          // 71
  int32_t HorizontalJustification = 0;  // 72
  CPoint3D AlignmentPoint;              // 11, 21, 31

 protected:
  CDxfTextEntity() : CDxfEntity(DxfTypeCode::Other) {}
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

class CDxfText : public CDxfTextEntity {
 public:
  std::string Value;  // 1

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

class CDxfAttdef : public CDxfTextEntity {
 public:
  std::string DefaultValue;  // 1
  std::string Tag;           // 2
  std::string Prompt;        // 3
  int32_t Flags = 0;         // 70
  int32_t FieldLength = 0;   // 73

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

// An attribute, as an entity of its own or as a record of an INSERT's sequence (held by value there).
class CDxfAttribute : public CDxfTextEntity {
 public:
  std::string Value;        // 1
  std::string Tag;          // 2
  int32_t Flags = 0;        // 70
  int32_t FieldLength = 0;  // 73

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

class CDxfDimension : public CDxfEntity {
 public:
  CDxfDimension() : CDxfEntity(DxfTypeCode::Other) {}
  std::string BlockName;          // 2
  CPoint3D DefinitionPoint;       // 10, 20, 30
  CPoint3D TextMidpoint;          // 11, 21, 31
  CPoint3D ClonePoint;            // 12, 22, 32
  int32_t DimensionType = 0;      // 70
  std::string Text;               // 1
  CPoint3D DefinitionPoint2;      // 13, 23, 33
  CPoint3D DefinitionPoint3;      // 14, 24, 34
  CPoint3D DefinitionPoint4;      // 15, 25, 35
  CPoint3D DefinitionPoint5;      // 16, 26, 36
  double LeaderLength = 0;        // 40
  double Angle = 0;               // 50
  double HorizontalDirection = 0; // 51

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

}  // namespace strovex
