#pragma once
// The tables of a DXF file's TABLES section that the reader keeps: LAYER, LTYPE, STYLE, VIEW, VPORT and
// UCS. Nothing converts them; what matters is that each table reads exactly its own groups, up to and
// including its ENDTAB.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/dxf/DxfKeywords.h"
#include "plugins/dxf/DxfObject.h"
#include "plugins/dxf/Point3D.h"

namespace strovex {

// An entry of a table: reads the groups after its own code-0 group up to the next group with code 0,
// which it puts back (a group with code 9 does not end an entry). Groups 2 and 70 are common to all.
class CDxfTableEntry : public CDxfObject {
 public:
  void Read(CDxfTokenizer& groups) override;
  bool ReadCommonGroup(const CDxfTokenizer& groups);

  std::string Name;   // 2
  int32_t Flags = 0;  // 70

 protected:
  virtual bool ReadOwnGroup(const CDxfTokenizer& groups) = 0;
};

class CDxfLayer : public CDxfTableEntry {
 public:
  static constexpr std::string_view Keyword = DxfKeyword::Layer;
  int32_t Color = 0;     // 62
  std::string LineType;  // 6

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

class CDxfLtype : public CDxfTableEntry {
 public:
  static constexpr std::string_view Keyword = DxfKeyword::Ltype;
  std::string Description;          // 3
  int32_t Alignment = 0;            // 72
  double PatternLength = 0;         // 40
  std::vector<double> DashLengths;  // one per group 49; the count in group 73 is passed over

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

class CDxfStyle : public CDxfTableEntry {
 public:
  static constexpr std::string_view Keyword = DxfKeyword::Style;
  double FixedHeight = 0;       // 40
  double WidthFactor = 0;       // 41
  double ObliqueAngle = 0;      // 50
  int32_t GenerationFlags = 0;  // 71
  double LastHeight = 0;        // 42
  std::string FontFile;         // 3
  std::string BigFontFile;      // 4

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

class CDxfUcs : public CDxfTableEntry {
 public:
  static constexpr std::string_view Keyword = DxfKeyword::Ucs;
  CPoint3D Origin;  // 10, 20, 30
  CPoint3D XAxis;   // 11, 21, 31
  CPoint3D YAxis;   // 12, 22, 32

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

// The four 2-D points take X and Y only.
class CDxfVport : public CDxfTableEntry {
 public:
  static constexpr std::string_view Keyword = DxfKeyword::Vport;
  CPoint3D LowerLeft;         // 10, 20
  CPoint3D UpperRight;        // 11, 21
  CPoint3D ViewCenter;        // 12, 22
  CPoint3D SnapBase;          // 13, 23
  double SnapSpacingX = 0;    // 14
  double SnapSpacingY = 0;    // 24
  double GridSpacingX = 0;    // 15
  double GridSpacingY = 0;    // 25
  CPoint3D ViewDirection;     // 16, 26, 36
  CPoint3D ViewTarget;        // 17, 27, 37
  double ViewHeight = 0;      // 40
  double AspectRatio = 0;     // 41
  double LensLength = 0;      // 42
  double FrontClip = 0;       // 43
  double BackClip = 0;        // 44
  double SnapRotation = 0;    // 50
  double ViewTwist = 0;       // 51
  int32_t ViewMode = 0;       // 71
  int32_t CircleZoom = 0;     // 72
  int32_t FastZoom = 0;       // 73
  int32_t UcsIcon = 0;        // 74
  int32_t SnapOn = 0;         // 75
  int32_t GridOn = 0;         // 76
  int32_t SnapStyle = 0;      // 77
  int32_t SnapIsoPair = 0;    // 78

 protected:
  bool ReadOwnGroup(const CDxfTokenizer& groups) override;
};

// Reads from right after its name group up to and including its ENDTAB group: each code-0 group named
// like the table's entries starts an entry; every other group is passed over without a warning. A table
// that occurs twice appends its entries.
template <class TEntry>
class CDxfTable : public CDxfObject {
 public:
  void Read(CDxfTokenizer& groups) override {
    while (groups.Next()) {
      if (groups.Code != 0) continue;
      if (groups.Value == DxfKeyword::EndTab) return;
      if (groups.Value == TEntry::Keyword) Entries.emplace_back().Read(groups);
    }
  }

  std::vector<TEntry> Entries;
};

using CDxfLayerTable = CDxfTable<CDxfLayer>;
using CDxfLtypeTable = CDxfTable<CDxfLtype>;
using CDxfStyleTable = CDxfTable<CDxfStyle>;
using CDxfVportTable = CDxfTable<CDxfVport>;
using CDxfUcsTable = CDxfTable<CDxfUcs>;

// The VIEW table keeps no entries: everything up to its ENDTAB is passed over.
class CDxfViewTable : public CDxfObject {
 public:
  void Read(CDxfTokenizer& groups) override;
};

}  // namespace strovex
