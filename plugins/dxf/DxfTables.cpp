/*
 * Reads the entries of the TABLES section one group at a time. An entry's Read tries the common
 * name and flags fields first. A code-0 group ends the entry and is put back for the table's loop.
 * Any other group goes to the entry kind's ReadOwnGroup, and a group that is not taken draws a
 * warning. Each field array links a group code to a member and is handed to ReadField together
 * with the current group. The VIEW table keeps nothing and only passes over groups until its
 * ENDTAB.
 */
#include "plugins/dxf/DxfTables.h"

#include <array>

#include "plugins/dxf/DxfFields.h"

namespace strovex {

namespace {

using enum TDxfFieldType;

// Every kind of entry tries these two codes before its own array.
constexpr std::array EntryFields = {
    TextField(2, "Name", &CDxfTableEntry::Name),
    IntField(70, "Flags", &CDxfTableEntry::Flags),
};

constexpr std::array LayerFields = {
    IntField(62, "Color", &CDxfLayer::Color),
    TextField(6, "LineType", &CDxfLayer::LineType),
};

// Group 49 repeats once per dash, so it cannot be a single field and is handled in
// CDxfLtype::ReadOwnGroup.
constexpr std::array LtypeFields = {
    TextField(3, "Description", &CDxfLtype::Description),
    IntField(72, "Alignment", &CDxfLtype::Alignment),
    RealField(40, "PatternLength", &CDxfLtype::PatternLength),
};
constexpr int32_t DashLengthCode = 49;
constexpr int32_t DashCountCode = 73;

constexpr std::array StyleFields = {
    RealField(40, "FixedHeight", &CDxfStyle::FixedHeight),
    RealField(41, "WidthFactor", &CDxfStyle::WidthFactor),
    RealField(50, "ObliqueAngle", &CDxfStyle::ObliqueAngle),
    IntField(71, "GenerationFlags", &CDxfStyle::GenerationFlags),
    RealField(42, "LastHeight", &CDxfStyle::LastHeight),
    TextField(3, "FontFile", &CDxfStyle::FontFile),
    TextField(4, "BigFontFile", &CDxfStyle::BigFontFile),
};

// Each point is spread over three codes, with X at 1x, Y at 2x and Z at 3x; for example, group 21
// sets the Y of XAxis.
constexpr std::array UcsFields = {
    PointField(10, "Origin", &CDxfUcs::Origin, X), PointField(20, "Origin", &CDxfUcs::Origin, Y),
    PointField(30, "Origin", &CDxfUcs::Origin, Z), PointField(11, "XAxis", &CDxfUcs::XAxis, X),
    PointField(21, "XAxis", &CDxfUcs::XAxis, Y),   PointField(31, "XAxis", &CDxfUcs::XAxis, Z),
    PointField(12, "YAxis", &CDxfUcs::YAxis, X),   PointField(22, "YAxis", &CDxfUcs::YAxis, Y),
    PointField(32, "YAxis", &CDxfUcs::YAxis, Z),
};

// LowerLeft, UpperRight, ViewCenter and SnapBase have no 3x code, so no group here sets their Z.
constexpr std::array VportFields = {
    PointField(10, "LowerLeft", &CDxfVport::LowerLeft, X),
    PointField(20, "LowerLeft", &CDxfVport::LowerLeft, Y),
    PointField(11, "UpperRight", &CDxfVport::UpperRight, X),
    PointField(21, "UpperRight", &CDxfVport::UpperRight, Y),
    PointField(12, "ViewCenter", &CDxfVport::ViewCenter, X),
    PointField(22, "ViewCenter", &CDxfVport::ViewCenter, Y),
    PointField(13, "SnapBase", &CDxfVport::SnapBase, X),
    PointField(23, "SnapBase", &CDxfVport::SnapBase, Y),
    RealField(14, "SnapSpacingX", &CDxfVport::SnapSpacingX),
    RealField(24, "SnapSpacingY", &CDxfVport::SnapSpacingY),
    RealField(15, "GridSpacingX", &CDxfVport::GridSpacingX),
    RealField(25, "GridSpacingY", &CDxfVport::GridSpacingY),
    PointField(16, "ViewDirection", &CDxfVport::ViewDirection, X),
    PointField(26, "ViewDirection", &CDxfVport::ViewDirection, Y),
    PointField(36, "ViewDirection", &CDxfVport::ViewDirection, Z),
    PointField(17, "ViewTarget", &CDxfVport::ViewTarget, X),
    PointField(27, "ViewTarget", &CDxfVport::ViewTarget, Y),
    PointField(37, "ViewTarget", &CDxfVport::ViewTarget, Z),
    RealField(40, "ViewHeight", &CDxfVport::ViewHeight),
    RealField(41, "AspectRatio", &CDxfVport::AspectRatio),
    RealField(42, "LensLength", &CDxfVport::LensLength),
    RealField(43, "FrontClip", &CDxfVport::FrontClip),
    RealField(44, "BackClip", &CDxfVport::BackClip),
    RealField(50, "SnapRotation", &CDxfVport::SnapRotation),
    RealField(51, "ViewTwist", &CDxfVport::ViewTwist),
    IntField(71, "ViewMode", &CDxfVport::ViewMode),
    IntField(72, "CircleZoom", &CDxfVport::CircleZoom),
    IntField(73, "FastZoom", &CDxfVport::FastZoom),
    IntField(74, "UcsIcon", &CDxfVport::UcsIcon),
    IntField(75, "SnapOn", &CDxfVport::SnapOn),
    IntField(76, "GridOn", &CDxfVport::GridOn),
    IntField(77, "SnapStyle", &CDxfVport::SnapStyle),
    IntField(78, "SnapIsoPair", &CDxfVport::SnapIsoPair),
};

}  // namespace

void CDxfTableEntry::Read(CDxfTokenizer& groups) {
  while (groups.Next()) {
    if (ReadCommonGroup(groups)) continue;
    // Unget makes the next Next return this same group to CDxfTable::Read, which starts the next
    // entry or stops at ENDTAB. Without it, that entry or the ENDTAB would be lost.
    if (groups.Code == 0) {
      groups.Unget();
      return;
    }
    // A group that neither the common nor the own fields take is only reported as a warning, and
    // reading goes on.
    if (!ReadOwnGroup(groups)) groups.Warn();
  }
}

bool CDxfTableEntry::ReadCommonGroup(const CDxfTokenizer& groups) { return ReadField(*this, EntryFields, groups); }

bool CDxfLayer::ReadOwnGroup(const CDxfTokenizer& groups) { return ReadField(*this, LayerFields, groups); }

bool CDxfLtype::ReadOwnGroup(const CDxfTokenizer& groups) {
  // Lengths are appended in file order: the groups 49 0.5 and 49 -0.25 give DashLengths {0.5,
  // -0.25}.
  if (groups.Code == DashLengthCode) {
    DashLengths.push_back(groups.RealValue());
    return true;
  }
  // Group 73 returns true so that it draws no warning, though nothing keeps its count.
  return groups.Code == DashCountCode || ReadField(*this, LtypeFields, groups);
}

bool CDxfStyle::ReadOwnGroup(const CDxfTokenizer& groups) { return ReadField(*this, StyleFields, groups); }

bool CDxfUcs::ReadOwnGroup(const CDxfTokenizer& groups) { return ReadField(*this, UcsFields, groups); }

bool CDxfVport::ReadOwnGroup(const CDxfTokenizer& groups) { return ReadField(*this, VportFields, groups); }

void CDxfViewTable::Read(CDxfTokenizer& groups) {
  // The ENDTAB group is consumed here, so the section's reader goes on after it. If the input ends
  // first, the loop also stops.
  while (groups.Next())
    if (groups.Is(0, DxfKeyword::EndTab)) return;
}

}  // namespace strovex
