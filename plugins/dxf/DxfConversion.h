#pragma once
// The conversion of a DXF document's entities into plug-in items, in two passes over the same walk: the
// count pass registers every colour and counts the items, the conversion pass (after the operator has
// chosen tools and units) fills them. LINE, POLYLINE, LWPOLYLINE, CIRCLE, ARC, POINT and TRACE give one
// item each, arcs and bulges flattened into points; an INSERT gives the items of its block, placed.
// Every other kind gives no item.

#include <cstdint>
#include <string>

#include "plugins/common/PlugInItemArray.h"
#include "plugins/common/ToolAssignment.h"
#include "plugins/dxf/DxfDocument.h"
#include "plugins/dxf/DxfPlacement.h"
#include "plugins/dxf/DxfPolyEntities.h"
#include "plugins/dxf/DxfWarnings.h"

namespace strovex {

// Bounds that keep a drawing of nested blocks from growing without end. Both passes follow the same
// rules, so the conversion writes exactly the items the count pass counted.
struct TDxfConversionLimits {
  uint64_t MaxEntities = 100'000'000;  // entities walked, those of every INSERT's block included
  uint64_t MaxPoints = 100'000'000;    // points of all items
  std::size_t MaxDepth = 64;           // INSERTs inside blocks inside INSERTs
};

// Count pass over the document's ENTITIES: registers the colour of every entity walked (INSERTs and the
// entities of their blocks included) with tool 0 and returns the number of items the conversion gives.
// A block that inserts itself, directly or through others, or one nested deeper than the limit, is not
// expanded there, with a warning. Raises EDxfError when the drawing expands beyond the limits.
uint32_t CountPolylines(const CDxfDocument& document, TToolAssignmentMap& tools, const TDxfConversionLimits& limits,
                        TDxfWarnings& warnings);

// Conversion pass: fills items (all fields zero, as many as the count pass gave) in entity order. Each
// item's tool is the map's tool of its entity's colour (0 for a colour that is not there); its points
// are in drawing units, arcs flattened for a drawing scale of scaleFactor millimetres per unit, then
// mapped by output. Raises EDxfError when the points exceed the limit.
void ConvertEntities(const CDxfDocument& document, const TToolAssignmentMap& tools, double scaleFactor,
                     const TDxfPlacement& output, TPlugInItemArray& items, const TDxfConversionLimits& limits);

// The angle in degrees between two flattened points of an arc of that radius (drawing units) at that
// scale: about 1.57 mm of arc per started 50 mm of radius, at most 10 degrees.
double ArcStep(double radius, double scaleFactor);

// The arc a polyline vertex's bulge makes from it to the next vertex, in drawing units: counter-clockwise
// for a positive bulge, clockwise for a negative one.
CDxfArc BulgeToArc(const CDxfVertex& vertex, const CDxfVertex& next);

}  // namespace strovex
