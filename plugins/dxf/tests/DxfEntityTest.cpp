/*
 * Tests of the single-entity readers. TReadEntity hands Read the groups that follow an entity's
 * name, then records which group is left for the reader above. The checks cover default field
 * values, the common and entity-specific groups, per-group warnings, the POLYLINE and INSERT
 * sequences that end at SEQEND or at the next entity, the LWPOLYLINE vertices and their conversion
 * to CDxfPolyline, and the SPLINE lists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DxfTestSupport.h"
#include "plugins/dxf/DxfPolyEntities.h"

namespace strovex {
namespace {

using dxf_test::DxfText;
using dxf_test::TGroups;
using dxf_test::TTextGroups;

// Reads an entity from the groups that follow its name, and says which group the reader above would
// read next ("" at the end of the input).
template <class TEntity>
struct TReadEntity {
  // Text is declared before Entity, so the group stream exists before Read consumes it. When Next
  // finds no further group, Following stays "".
  explicit TReadEntity(const TGroups& groups) : Text(DxfText(groups)) {
    Entity.Read(Text.Groups);
    if (Text.Groups.Next()) Following = std::to_string(Text.Groups.Code) + " " + Text.Groups.Value;
  }
  // Warnings are counted on the shared group stream, not on the entity.
  uint64_t Warnings() const { return Text.Groups.Warnings.Count; }

  TTextGroups Text;
  TEntity Entity;
  std::string Following;
};

// The first group already has code 0, so Read stops at once. The defaults include TypeCode 0,
// LineType "BYLAYER" and Color 256.
TEST(DxfEntity, ALineWithoutGroupsKeepsItsDefaultsAndLeavesTheNextGroup) {
  TReadEntity<CDxfLine> read({{0, "LINE"}});
  const CDxfLine& line = read.Entity;
  EXPECT_EQ(line.TypeCode, 0);
  EXPECT_EQ(line.StartPoint, CPoint3D());
  EXPECT_EQ(line.EndPoint, CPoint3D());
  EXPECT_EQ(line.Layer, "");
  EXPECT_EQ(line.LineType, "BYLAYER");
  EXPECT_EQ(line.Color, 256);
  EXPECT_EQ(line.Elevation, 0);
  EXPECT_EQ(line.Thickness, 0);
  EXPECT_EQ(line.Extrusion, CPoint3D());
  EXPECT_EQ(read.Following, "0 LINE");
}

TEST(DxfEntity, CommonAndOwnGroupsFillTheFieldsAndCodeNineEndsTheEntity) {
  // "  7" reads as 7 despite its leading spaces. Of the two 40 groups the second sets the radius.
  // A code 9 group ends the entity just as a code 0 does.
  TReadEntity<CDxfCircle> read({{8, "Cut"}, {6, "DASHED"}, {62, "  7"}, {38, "1.5"}, {39, "2"}, {10, "1"}, {20, "2"},
                                {30, "3"}, {40, "4"}, {40, "5"}, {210, "0"}, {220, "0"}, {230, "-1"}, {9, "$X"}});
  const CDxfCircle& circle = read.Entity;
  EXPECT_EQ(circle.Layer, "Cut");
  EXPECT_EQ(circle.LineType, "DASHED");
  EXPECT_EQ(circle.Color, 7);
  EXPECT_EQ(circle.Elevation, 1.5);
  EXPECT_EQ(circle.Thickness, 2);
  EXPECT_EQ(circle.Center, (CPoint3D{1, 2, 3}));
  EXPECT_EQ(circle.Radius, 5) << "the later group wins";
  EXPECT_EQ(circle.Extrusion, (CPoint3D{0, 0, -1}));
  EXPECT_EQ(read.Following, "9 $X");
  EXPECT_EQ(read.Warnings(), 0u);
}

TEST(DxfEntity, UnknownGroupsCostOneWarningEachAndNothingElse) {
  // Groups 5, 100 and 73 cost one warning each, giving 3. A group 62 of "abc" sets Color to 0
  // without a warning. The default Style is spelled "STANDART".
  TReadEntity<CDxfText> read({{5, "1F"}, {100, "AcDbText"}, {1, "Hello"}, {73, "2"}, {62, "abc"}, {0, "LINE"}});
  EXPECT_EQ(read.Entity.Value, "Hello");
  EXPECT_EQ(read.Entity.Color, 0) << "a colour that is not a number";
  EXPECT_EQ(read.Entity.XScale, 1.0);
  EXPECT_EQ(read.Entity.Style, "STANDART");
  EXPECT_EQ(read.Warnings(), 3u);
}

// TypeCode is 5. The input ends inside the entity, so no following group is left.
TEST(DxfEntity, APointTakesItsThreeSeparateCoordinates) {
  TReadEntity<CDxfPoint> read({{10, "1"}, {20, "2"}, {30, "3"}, {50, "45"}});
  EXPECT_EQ(read.Entity.TypeCode, 5);
  EXPECT_EQ(read.Entity.X, 1);
  EXPECT_EQ(read.Entity.Y, 2);
  EXPECT_EQ(read.Entity.Z, 3);
  EXPECT_EQ(read.Entity.Angle, 45);
  EXPECT_EQ(read.Following, "") << "the input ended inside the entity";
}

// The copy keeps TypeCode -1 along with the tag, value, scale, colour and default style.
TEST(DxfEntity, ACopiedAttributeHasTheSameFields) {
  TReadEntity<CDxfAttribute> read({{2, "TAG"}, {1, "value"}, {41, "2"}, {62, "3"}});
  const CDxfAttribute copy = read.Entity;
  EXPECT_EQ(copy.TypeCode, -1);
  EXPECT_EQ(copy.Tag, "TAG");
  EXPECT_EQ(copy.Value, "value");
  EXPECT_EQ(copy.XScale, 2);
  EXPECT_EQ(copy.Color, 3);
  EXPECT_EQ(copy.Style, "STANDART");
}

// The same vertices are read once after a head with group 66 and once after a head without it.
// Either way, the third vertex takes flags 16, the second takes bulge 1, and the groups after
// SEQEND are left for the caller.
TEST(DxfPolyline, ReadsItsVerticesUpToSeqEndWithOrWithoutGroup66) {
  const TGroups vertices = {{0, "VERTEX"}, {10, "1"}, {20, "2"}, {0, "VERTEX"}, {10, "3"}, {42, "1"},
                            {0, "VERTEX"}, {10, "5"}, {70, "16"}, {0, "SEQEND"}, {8, "0"}, {0, "LINE"}};
  for (const TGroups& head : {TGroups{{66, "1"}, {70, "1"}}, TGroups{{70, "1"}}}) {
    TGroups groups = head;
    groups.insert(groups.end(), vertices.begin(), vertices.end());
    TReadEntity<CDxfPolyline> read(groups);
    ASSERT_EQ(read.Entity.Vertices.size(), 3u);
    EXPECT_EQ(read.Entity.Vertices[0].Location, (CPoint3D{1, 2, 0}));
    EXPECT_EQ(read.Entity.Vertices[1].Bulge, 1);
    EXPECT_EQ(read.Entity.Vertices[2].Flags, 16);
    EXPECT_EQ(read.Entity.Flags, 1);
    EXPECT_EQ(read.Following, "8 0") << "the SEQEND's own groups are the caller's";
    EXPECT_EQ(read.Warnings(), 0u);
  }
}

// A vertex is kept compactly, but reads back whole: its Z, widths and tangent direction where it has
// them (a -0 included). The common groups of a VERTEX record are taken without a warning.
TEST(DxfPolyline, ItsVerticesKeepEveryFieldTheFileGivesThem) {
  // The -0 of the first Z keeps its sign bit. The second vertex has no group 20, so its Y is 0.
  // Records() exposes the compact rows, whose third row holds X 5 and bulge -1.
  TReadEntity<CDxfPolyline> read({{66, "1"}, {0, "VERTEX"}, {8, "Cut"}, {62, "3"}, {6, "DASHED"}, {39, "1"},
                                  {210, "0"}, {10, "1"}, {20, "2"}, {30, "-0"}, {0, "VERTEX"}, {10, "3"}, {30, "4"},
                                  {40, "0.5"}, {41, "0.25"}, {50, "90"}, {70, "32"}, {0, "VERTEX"}, {10, "5"}, {42, "-1"},
                                  {0, "SEQEND"}});
  EXPECT_EQ(read.Warnings(), 0u);
  const TDxfVertexList& vertices = read.Entity.Vertices;
  ASSERT_EQ(vertices.size(), 3u);
  EXPECT_EQ(vertices[0].Location, (CPoint3D{1, 2, 0}));
  EXPECT_TRUE(std::signbit(vertices[0].Location.Z));
  EXPECT_EQ(vertices[0].StartWidth, 0);
  EXPECT_EQ(vertices[1].Location, (CPoint3D{3, 0, 4}));
  EXPECT_EQ(vertices[1].StartWidth, 0.5);
  EXPECT_EQ(vertices[1].EndWidth, 0.25);
  EXPECT_EQ(vertices[1].TangentDirection, 90);
  EXPECT_EQ(vertices[1].Flags, 32);
  EXPECT_EQ(vertices[2].Location, (CPoint3D{5, 0, 0}));
  EXPECT_FALSE(std::signbit(vertices[2].Location.Z));
  EXPECT_EQ(vertices[2].Bulge, -1);
  EXPECT_EQ(vertices[2].StartWidth, 0);
  EXPECT_EQ(vertices[2].TangentDirection, 0);
  ASSERT_EQ(vertices.Records().size(), 3u);
  EXPECT_EQ(vertices.Records()[2].X, 5);
  EXPECT_EQ(vertices.Records()[2].Bulge, -1);
}

// With no SEQEND, the LINE's code 0 group ends the vertex sequence and is left for the caller.
TEST(DxfPolyline, ASequenceWithoutSeqEndEndsAtTheNextEntity) {
  TReadEntity<CDxfPolyline> read({{66, "1"}, {0, "VERTEX"}, {10, "1"}, {0, "VERTEX"}, {10, "2"}, {0, "LINE"}, {10, "9"}});
  EXPECT_EQ(read.Entity.Vertices.size(), 2u);
  EXPECT_EQ(read.Following, "0 LINE");
}

TEST(DxfPolyline, StructuralWordsCountOnlyInGroupsWithCodeZero) {
  // "1 SEQEND" does not end the sequence and "1 VERTEX" starts no vertex, so two vertices are read
  // and the input ends at SEQEND.
  TReadEntity<CDxfPolyline> read({{66, "1"}, {0, "VERTEX"}, {1, "SEQEND"}, {0, "VERTEX"}, {1, "VERTEX"}, {0, "SEQEND"}});
  EXPECT_EQ(read.Entity.Vertices.size(), 2u);
  EXPECT_EQ(read.Following, "");
}

TEST(DxfPolyline, KeepsTheMeshDensitiesApartAndWarnsAboutItsOwnPoint) {
  // Groups 73 and 74 set the two smoothing densities. The polyline's own 10, 20 and 30 cost the
  // three warnings, and no VERTEX follows.
  TReadEntity<CDxfPolyline> read({{73, "3"}, {74, "4"}, {10, "0"}, {20, "0"}, {30, "7"}, {0, "SEQEND"}});
  EXPECT_EQ(read.Entity.SmoothMDensity, 3);
  EXPECT_EQ(read.Entity.SmoothNDensity, 4);
  EXPECT_EQ(read.Warnings(), 3u);
  EXPECT_TRUE(read.Entity.Vertices.empty());
}

TEST(DxfInsert, HasItsDefaultsAndPassesOverAttribRecords) {
  // ATTRIB records are passed over up to SEQEND without a warning or a kept attribute. The scales,
  // column count and row count default to 1.
  TReadEntity<CDxfInsert> read({{2, "B"}, {66, "1"}, {0, "ATTRIB"}, {2, "TAG"}, {1, "x"}, {0, "ATTRIB"}, {2, "T2"},
                                {0, "SEQEND"}, {0, "LINE"}});
  const CDxfInsert& insert = read.Entity;
  EXPECT_EQ(insert.BlockName, "B");
  EXPECT_EQ(insert.XScale, 1);
  EXPECT_EQ(insert.YScale, 1);
  EXPECT_EQ(insert.ZScale, 1);
  EXPECT_EQ(insert.Rotation, 0);
  EXPECT_EQ(insert.ColumnCount, 1);
  EXPECT_EQ(insert.RowCount, 1);
  EXPECT_TRUE(insert.Attributes.empty());
  EXPECT_EQ(read.Warnings(), 0u);
  EXPECT_EQ(read.Following, "0 LINE");
}

TEST(DxfInsert, KeepsAttributeRecordsAndEndsASequenceWithoutSeqEndAtTheNextEntity) {
  // ATTRIBUTE records are kept as attributes. With no SEQEND, the CIRCLE ends the sequence and is
  // left for the caller.
  TReadEntity<CDxfInsert> read({{2, "B"}, {66, "1"}, {0, "ATTRIBUTE"}, {2, "TAG"}, {1, "x"}, {0, "CIRCLE"}});
  ASSERT_EQ(read.Entity.Attributes.size(), 1u);
  EXPECT_EQ(read.Entity.Attributes[0].Tag, "TAG");
  EXPECT_EQ(read.Following, "0 CIRCLE");
}

TEST(DxfInsert, WithoutGroup66TheFollowingRecordsAreTheCallers) {
  // Without group 66, an ATTRIBUTE record is not read into the insert and is left for the caller.
  TReadEntity<CDxfInsert> read({{2, "B"}, {0, "ATTRIBUTE"}, {0, "SEQEND"}});
  EXPECT_TRUE(read.Entity.Attributes.empty());
  EXPECT_EQ(read.Following, "0 ATTRIBUTE");
}

TEST(DxfLwPolyline, BuildsOneVertexPerGroup10) {
  // Group 90 says 4 while only three group 10s appear, so VertexCount stays 4 and three vertices
  // are built. Groups 42, 40 and 41 apply to the latest vertex, so the second vertex gets widths
  // 0.1 and 0.2 but no bulge.
  TReadEntity<CDxfLwPolyline> read({{90, "4"}, {70, "1"}, {43, "0.5"}, {38, "2"}, {10, "1"}, {20, "2"}, {42, "0.5"},
                                    {10, "3"}, {20, "4"}, {40, "0.1"}, {41, "0.2"}, {10, "5"}, {20, "6"}});
  const CDxfLwPolyline& polyline = read.Entity;
  EXPECT_EQ(polyline.VertexCount, 4);
  ASSERT_EQ(polyline.Vertices.size(), 3u);
  EXPECT_EQ(polyline.Vertices[0].Location, (CPoint3D{1, 2, 0}));
  EXPECT_EQ(polyline.Vertices[0].Bulge, 0.5);
  EXPECT_EQ(polyline.Vertices[1].Bulge, 0);
  EXPECT_EQ(polyline.Vertices[1].StartWidth, 0.1);
  EXPECT_EQ(polyline.Vertices[1].EndWidth, 0.2);
  EXPECT_EQ(polyline.Vertices[2].Location, (CPoint3D{5, 6, 0}));
  EXPECT_EQ(polyline.Elevation, 2);

  // The conversion sets TypeCode 1, copies the flags and elevation, and turns the constant width
  // 0.5 of group 43 into both default widths.
  const CDxfPolyline converted(polyline);
  EXPECT_EQ(converted.TypeCode, 1);
  EXPECT_EQ(converted.Flags, 1);
  EXPECT_EQ(converted.DefaultStartWidth, 0.5);
  EXPECT_EQ(converted.DefaultEndWidth, 0.5);
  EXPECT_EQ(converted.Elevation, 2);
  EXPECT_EQ(converted.Vertices.size(), 3u);
}

TEST(DxfLwPolyline, GroupsBeforeTheFirstVertexAreWarnedAbout) {
  // Groups 20 and 42 arrive before any group 10 has made a vertex, so each costs a warning. Group
  // 90 does not.
  TReadEntity<CDxfLwPolyline> read({{20, "1"}, {42, "1"}, {90, "0"}});
  EXPECT_TRUE(read.Entity.Vertices.empty());
  EXPECT_EQ(read.Warnings(), 2u);
}

// Five 40s fill the knots. Each 10/20/30 triple adds a control point and each 11/21/31 triple adds
// a fit point. Of the two 41s, 0.7 is kept, and 71 sets the degree.
TEST(DxfSpline, BuildsItsKnotsAndPointLists) {
  TGroups groups;
  for (int i = 0; i < 5; ++i) groups.push_back({40, std::to_string(i)});
  for (int i = 0; i < 4; ++i) groups.insert(groups.end(), {{10, std::to_string(i)}, {20, "1"}, {30, "2"}});
  for (int i = 0; i < 2; ++i) groups.insert(groups.end(), {{11, std::to_string(i)}, {21, "3"}, {31, "4"}});
  groups.insert(groups.end(), {{41, "0.5"}, {41, "0.7"}, {71, "3"}});
  TReadEntity<CDxfSpline> read(groups);
  EXPECT_EQ(read.Entity.TypeCode, 8);
  EXPECT_EQ(read.Entity.Knots.size(), 5u);
  ASSERT_EQ(read.Entity.ControlPoints.size(), 4u);
  // The fourth control point has X = 3 from the loop index, with the fixed Y of 1 and Z of 2.
  EXPECT_EQ(read.Entity.ControlPoints[3], (CPoint3D{3, 1, 2}));
  ASSERT_EQ(read.Entity.FitPoints.size(), 2u);
  EXPECT_EQ(read.Entity.FitPoints[1], (CPoint3D{1, 3, 4}));
  EXPECT_EQ(read.Entity.Weight, 0.7);
  EXPECT_EQ(read.Entity.Degree, 3);
  EXPECT_EQ(read.Warnings(), 0u);
}

}  // namespace
}  // namespace strovex
