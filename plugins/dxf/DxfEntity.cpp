/*
 * Reads the groups of the simple entity kinds by looking each group code up in a constant table
 * per class, whose rows name the member the value goes to. CDxfEntity::Read drives the loop: each
 * group is offered to the common table, then to the class's ReadOwnGroup, and a kind that extends
 * another tries its parent's table before its own. Reading stops at the next code-0 or code-9
 * group, which is put back for the caller, and EndRead then lets a subclass finish the entity. The
 * tables hold no state; every value lands in the entity being read.
 */
#include "plugins/dxf/DxfEntity.h"

#include <algorithm>
#include <array>

#include "plugins/dxf/DxfFields.h"

namespace strovex {

namespace {

using enum TDxfFieldType;

// Groups every entity kind takes. Read offers a group here before the class's own table, so a code
// listed both here and in a class table would always go to the base field. A group that never
// appears leaves the member's default.
constexpr std::array CommonFields = {
    TextField(6, "LineType", &CDxfEntity::LineType),
    TextField(8, "Layer", &CDxfEntity::Layer),
    RealField(38, "Elevation", &CDxfEntity::Elevation),
    RealField(39, "Thickness", &CDxfEntity::Thickness),
    IntField(62, "Color", &CDxfEntity::Color),
    PointField(210, "Extrusion", &CDxfEntity::Extrusion, X),
    PointField(220, "Extrusion", &CDxfEntity::Extrusion, Y),
    PointField(230, "Extrusion", &CDxfEntity::Extrusion, Z),
};

constexpr std::array LineFields = {
    PointField(10, "StartPoint", &CDxfLine::StartPoint, X),
    PointField(20, "StartPoint", &CDxfLine::StartPoint, Y),
    PointField(30, "StartPoint", &CDxfLine::StartPoint, Z),
    PointField(11, "EndPoint", &CDxfLine::EndPoint, X),
    PointField(21, "EndPoint", &CDxfLine::EndPoint, Y),
    PointField(31, "EndPoint", &CDxfLine::EndPoint, Z),
};

constexpr std::array CircleFields = {
    PointField(10, "Center", &CDxfCircle::Center, X),
    PointField(20, "Center", &CDxfCircle::Center, Y),
    PointField(30, "Center", &CDxfCircle::Center, Z),
    RealField(40, "Radius", &CDxfCircle::Radius),
};

constexpr std::array ArcFields = {
    PointField(10, "Center", &CDxfArc::Center, X),
    PointField(20, "Center", &CDxfArc::Center, Y),
    PointField(30, "Center", &CDxfArc::Center, Z),
    RealField(40, "Radius", &CDxfArc::Radius),
    RealField(50, "StartAngle", &CDxfArc::StartAngle),
    RealField(51, "EndAngle", &CDxfArc::EndAngle),
};

// POINT keeps its position as three separate reals rather than a CPoint3D, so its rows are real
// fields, not point fields.
constexpr std::array PointFields = {
    RealField(10, "X", &CDxfPoint::X),
    RealField(20, "Y", &CDxfPoint::Y),
    RealField(30, "Z", &CDxfPoint::Z),
    RealField(50, "Angle", &CDxfPoint::Angle),
};

// TRACE's four corners. SOLID reads with this table alone, and 3DFACE tries it before its own code
// 70.
constexpr std::array TraceFields = {
    PointField(10, "Corner1", &CDxfTrace::Corner1, X), PointField(20, "Corner1", &CDxfTrace::Corner1, Y),
    PointField(30, "Corner1", &CDxfTrace::Corner1, Z), PointField(11, "Corner2", &CDxfTrace::Corner2, X),
    PointField(21, "Corner2", &CDxfTrace::Corner2, Y), PointField(31, "Corner2", &CDxfTrace::Corner2, Z),
    PointField(12, "Corner3", &CDxfTrace::Corner3, X), PointField(22, "Corner3", &CDxfTrace::Corner3, Y),
    PointField(32, "Corner3", &CDxfTrace::Corner3, Z), PointField(13, "Corner4", &CDxfTrace::Corner4, X),
    PointField(23, "Corner4", &CDxfTrace::Corner4, Y), PointField(33, "Corner4", &CDxfTrace::Corner4, Z),
};

constexpr std::array FaceFields = {
    IntField(70, "InvisibleEdges", &CDxf3dFace::InvisibleEdges),
};

constexpr std::array ShapeFields = {
    PointField(10, "InsertionPoint", &CDxfShape::InsertionPoint, X),
    PointField(20, "InsertionPoint", &CDxfShape::InsertionPoint, Y),
    PointField(30, "InsertionPoint", &CDxfShape::InsertionPoint, Z),
    RealField(40, "Size", &CDxfShape::Size),
    TextField(1, "Name", &CDxfShape::Name),
    RealField(50, "Rotation", &CDxfShape::Rotation),
    RealField(41, "XScale", &CDxfShape::XScale),
    RealField(51, "ObliqueAngle", &CDxfShape::ObliqueAngle),
};

// Rows shared by TEXT, ATTDEF and ATTRIBUTE, each of which tries this table first. Their own
// tables use codes 1, 2, 3, 70 and 73, none of which is here, so the order of the two lookups
// never changes which field a group fills.
constexpr std::array TextEntityFields = {
    PointField(10, "InsertionPoint", &CDxfTextEntity::InsertionPoint, X),
    PointField(20, "InsertionPoint", &CDxfTextEntity::InsertionPoint, Y),
    PointField(30, "InsertionPoint", &CDxfTextEntity::InsertionPoint, Z),
    RealField(40, "Height", &CDxfTextEntity::Height),
    RealField(50, "Rotation", &CDxfTextEntity::Rotation),
    RealField(41, "XScale", &CDxfTextEntity::XScale),
    RealField(51, "ObliqueAngle", &CDxfTextEntity::ObliqueAngle),
    TextField(7, "Style", &CDxfTextEntity::Style),
    IntField(71, "GenerationFlags", &CDxfTextEntity::GenerationFlags),
    IntField(72, "HorizontalJustification", &CDxfTextEntity::HorizontalJustification),
    PointField(11, "AlignmentPoint", &CDxfTextEntity::AlignmentPoint, X),
    PointField(21, "AlignmentPoint", &CDxfTextEntity::AlignmentPoint, Y),
    PointField(31, "AlignmentPoint", &CDxfTextEntity::AlignmentPoint, Z),
};

constexpr std::array TextFields = {
    TextField(1, "Value", &CDxfText::Value),
};

constexpr std::array AttdefFields = {
    TextField(1, "DefaultValue", &CDxfAttdef::DefaultValue),
    TextField(2, "Tag", &CDxfAttdef::Tag),
    TextField(3, "Prompt", &CDxfAttdef::Prompt),
    IntField(70, "Flags", &CDxfAttdef::Flags),
    IntField(73, "FieldLength", &CDxfAttdef::FieldLength),
};

constexpr std::array AttributeFields = {
    TextField(1, "Value", &CDxfAttribute::Value),
    TextField(2, "Tag", &CDxfAttribute::Tag),
    IntField(70, "Flags", &CDxfAttribute::Flags),
    IntField(73, "FieldLength", &CDxfAttribute::FieldLength),
};

// Code 2 is the block name and code 1 the text. A repeated group overwrites the earlier value, as
// ReadField does for every table.
constexpr std::array DimensionFields = {
    TextField(2, "BlockName", &CDxfDimension::BlockName),
    PointField(10, "DefinitionPoint", &CDxfDimension::DefinitionPoint, X),
    PointField(20, "DefinitionPoint", &CDxfDimension::DefinitionPoint, Y),
    PointField(30, "DefinitionPoint", &CDxfDimension::DefinitionPoint, Z),
    PointField(11, "TextMidpoint", &CDxfDimension::TextMidpoint, X),
    PointField(21, "TextMidpoint", &CDxfDimension::TextMidpoint, Y),
    PointField(31, "TextMidpoint", &CDxfDimension::TextMidpoint, Z),
    PointField(12, "ClonePoint", &CDxfDimension::ClonePoint, X),
    PointField(22, "ClonePoint", &CDxfDimension::ClonePoint, Y),
    PointField(32, "ClonePoint", &CDxfDimension::ClonePoint, Z),
    IntField(70, "DimensionType", &CDxfDimension::DimensionType),
    TextField(1, "Text", &CDxfDimension::Text),
    PointField(13, "DefinitionPoint2", &CDxfDimension::DefinitionPoint2, X),
    PointField(23, "DefinitionPoint2", &CDxfDimension::DefinitionPoint2, Y),
    PointField(33, "DefinitionPoint2", &CDxfDimension::DefinitionPoint2, Z),
    PointField(14, "DefinitionPoint3", &CDxfDimension::DefinitionPoint3, X),
    PointField(24, "DefinitionPoint3", &CDxfDimension::DefinitionPoint3, Y),
    PointField(34, "DefinitionPoint3", &CDxfDimension::DefinitionPoint3, Z),
    PointField(15, "DefinitionPoint4", &CDxfDimension::DefinitionPoint4, X),
    PointField(25, "DefinitionPoint4", &CDxfDimension::DefinitionPoint4, Y),
    PointField(35, "DefinitionPoint4", &CDxfDimension::DefinitionPoint4, Z),
    PointField(16, "DefinitionPoint5", &CDxfDimension::DefinitionPoint5, X),
    PointField(26, "DefinitionPoint5", &CDxfDimension::DefinitionPoint5, Y),
    PointField(36, "DefinitionPoint5", &CDxfDimension::DefinitionPoint5, Z),
    RealField(40, "LeaderLength", &CDxfDimension::LeaderLength),
    RealField(50, "Angle", &CDxfDimension::Angle),
    RealField(51, "HorizontalDirection", &CDxfDimension::HorizontalDirection),
};

}  // namespace

// The tokenizer still stands on the group that named the entity, so ValueLine is that group's
// line. Every later group is consumed by this loop until an end marker.
void CDxfEntity::Read(CDxfTokenizer& groups) {
  NameLine = groups.ValueLine;
  while (groups.Next()) {
    // Common codes are tried first; none of them is 0 or 9, so this step cannot swallow the group
    // that ends the entity.
    if (ReadCommonGroup(groups)) continue;
    // Code 0 starts the next entity or ends the section, and code 9 names a header variable.
    // Putting the group back lets the section reader see it; without Unget it would be lost.
    if (groups.Code == 0 || groups.Code == 9) {
      groups.Unget();
      EndRead(groups, true);
      return;
    }
    // An unplaced code costs one warning and does not stop the entity.
    if (!ReadOwnGroup(groups)) groups.Warn();
  }
  // The input ran out inside the entity. EndRead learns this through false, and what was read so
  // far is kept.
  EndRead(groups, false);
}

// The simple kinds need no finishing work; subclasses override this.
void CDxfEntity::EndRead(CDxfTokenizer&, bool) {}

bool CDxfEntity::ReadCommonGroup(const CDxfTokenizer& groups) { return ReadField(*this, CommonFields, groups); }

// A linear scan over the eight common rows.
bool CDxfEntity::IsCommonGroup(int32_t code) {
  return std::any_of(CommonFields.begin(), CommonFields.end(), [code](const auto& field) { return field.Code == code; });
}

bool CDxfLine::ReadOwnGroup(const CDxfTokenizer& groups) { return ReadField(*this, LineFields, groups); }

bool CDxfCircle::ReadOwnGroup(const CDxfTokenizer& groups) { return ReadField(*this, CircleFields, groups); }

bool CDxfArc::ReadOwnGroup(const CDxfTokenizer& groups) { return ReadField(*this, ArcFields, groups); }

bool CDxfPoint::ReadOwnGroup(const CDxfTokenizer& groups) { return ReadField(*this, PointFields, groups); }

bool CDxfTrace::ReadOwnGroup(const CDxfTokenizer& groups) { return ReadField(*this, TraceFields, groups); }

// 3DFACE tries the corner codes first, then code 70 for the invisible edges; || stops at the first
// table that takes the group.
bool CDxf3dFace::ReadOwnGroup(const CDxfTokenizer& groups) {
  return CDxfTrace::ReadOwnGroup(groups) || ReadField(*this, FaceFields, groups);
}

bool CDxfShape::ReadOwnGroup(const CDxfTokenizer& groups) { return ReadField(*this, ShapeFields, groups); }

bool CDxfTextEntity::ReadOwnGroup(const CDxfTokenizer& groups) { return ReadField(*this, TextEntityFields, groups); }

// Position and layout codes go through the shared text table, and only code 1 reaches TextFields.
bool CDxfText::ReadOwnGroup(const CDxfTokenizer& groups) {
  return CDxfTextEntity::ReadOwnGroup(groups) || ReadField(*this, TextFields, groups);
}

bool CDxfAttdef::ReadOwnGroup(const CDxfTokenizer& groups) {
  return CDxfTextEntity::ReadOwnGroup(groups) || ReadField(*this, AttdefFields, groups);
}

bool CDxfAttribute::ReadOwnGroup(const CDxfTokenizer& groups) {
  return CDxfTextEntity::ReadOwnGroup(groups) || ReadField(*this, AttributeFields, groups);
}

bool CDxfDimension::ReadOwnGroup(const CDxfTokenizer& groups) { return ReadField(*this, DimensionFields, groups); }

}  // namespace strovex
