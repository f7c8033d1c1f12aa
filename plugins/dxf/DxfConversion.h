#pragma once
// The conversion of a DXF document's entities into plug-in items, in two passes: the count pass registers
// every colour and counts the entities, items and points the drawing expands to; the conversion pass
// (after the operator has chosen tools and units) counts the points again at the chosen scale and then
// fills the items. LINE, POLYLINE, LWPOLYLINE, CIRCLE, ARC, POINT and TRACE give one item each, arcs and
// bulges flattened into points; an INSERT gives the items of its block, placed. Every other kind gives no
// item, and neither do POLYLINEs that are meshes (polyface or polygon): their vertices are no outline.

#include <cstdint>
#include <string>

#include "platform/EventPacer.h"
#include "plugins/common/PlugInItemArray.h"
#include "plugins/common/ToolAssignment.h"
#include "plugins/dxf/DxfDocument.h"
#include "plugins/dxf/DxfPlacement.h"
#include "plugins/dxf/DxfRecords.h"
#include "plugins/dxf/DxfWarnings.h"

namespace strovex {

// Bounds that keep a drawing of nested blocks from growing without end. Both passes follow the same
// rules, so the conversion writes exactly the items and points the counts gave.
struct TDxfConversionLimits {
  uint64_t MaxEntities = 100'000'000;  // entities walked, those of every INSERT's block included
  uint64_t MaxPoints = 100'000'000;    // points of all items
  std::size_t MaxDepth = 64;           // INSERTs inside blocks inside INSERTs
};

// The largest coordinate a converted point may have (in the units of the output placement: millimetres
// for the editor): the 32-bit range of the editor's drawings.
inline constexpr double MaxDxfCoordinate = 2147483647.0;

// Count pass over the document's ENTITIES: registers the colour of every entity walked (INSERTs and the
// entities of their blocks included) with tool 0 and returns the number of items the conversion gives.
// A block that inserts itself, directly or through others, or one nested deeper than the limit, is not
// expanded there, with a warning. Raises EDxfError when the drawing expands beyond the limit of entities,
// or beyond the limit of points whatever unit the operator chooses (every arc at its largest step). The
// counts are arithmetic and each block is counted once, so a small file of nested INSERTs is refused at
// once, before anything is allocated. The count hands control to the pacer as it goes.
uint32_t CountPolylines(const CDxfDocument& document, TToolAssignmentMap& tools, const TDxfConversionLimits& limits,
                        TDxfWarnings& warnings, TEventPacer& pacer);

// Conversion pass: counts the points at this scale (raising EDxfError beyond the limit before any point
// is made, the document untouched), then fills items (all fields zero, as many as the count pass gave) in
// entity order. Each item's tool is the map's tool of its entity's colour (0 for a colour that is not
// there); its points are in drawing units, arcs flattened for a drawing scale of scaleFactor millimetres
// per unit, then mapped by output. A point that is not finite or lies beyond MaxDxfCoordinate raises
// EDxfError naming the entity's line in the file. The conversion uses the drawing up: the memory of the
// document's entities goes back as their items are made (also when it then fails), and that of its
// blocks once all are (CDxfDocument::ReleaseDrawing). Both hand control to the pacer as they go, also
// inside a long item.
void ConvertEntities(CDxfDocument& document, const TToolAssignmentMap& tools, double scaleFactor,
                     const TDxfPlacement& output, TPlugInItemArray& items, const TDxfConversionLimits& limits,
                     TEventPacer& pacer);

// The angle in degrees between two flattened points of an arc of that radius (drawing units) at that
// scale: about 1.57 mm of arc per started 50 mm of radius, at most 10 degrees (also at a scale of 0).
double ArcStep(double radius, double scaleFactor);

// The arc a polyline vertex's bulge makes from it to the next vertex, in drawing units: counter-clockwise
// for a positive bulge, clockwise for a negative one. An ARC record with the entity part's defaults.
TDxfArcRecord BulgeToArc(const TDxfVertexRecord& vertex, const TDxfVertexRecord& next);

// The number of points an arc is flattened into at that scale: 1 for a radius of 0, else one every
// ArcStep degrees from its start and its end. entity: an ARC entity, which runs counter-clockwise from
// its start angle to its end angle (equal angles: a full circle); else an arc from a bulge, which runs
// from its start angle toward its end angle whichever way that is.
int32_t ArcPointCount(const TDxfArcRecord& arc, double scaleFactor, bool entity);

}  // namespace strovex
