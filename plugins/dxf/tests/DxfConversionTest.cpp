/*
 * Tests the conversion of a DXF drawing into plug-in items. Each test builds the drawing as lists
 * of groups with the helpers below, reads it into a document, runs the count pass, which registers
 * colours and sizes the item array, and then the conversion, and checks the points, tools,
 * warnings or error texts. The cases cover arc flattening, bulges, extrusions, nested and mirrored
 * inserts, self-inserting blocks, nesting depth, and the limits on points and entities.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "DxfTestSupport.h"
#include "platform/testing/TestSupport.h"
#include "plugins/dxf/DxfConversion.h"
#include "plugins/dxf/DxfErrors.h"

namespace strovex {
namespace {

using dxf_test::DrawingText;
using dxf_test::Join;
using dxf_test::TGroups;
using test_support::ErrorOf;

// Points come from sines and cosines of angles in degrees: a few units in the last place.
constexpr double Tolerance = 1e-9;

// One converted item: its tool number and its points in X and Y.
struct TItem {
  int32_t tool = 0;
  std::vector<TDxfXY> points;
};

// The drawing's items in drawing units (Y not negated), with the tools of the map after the count pass
// and the given assignments.
struct TConverted {
  std::vector<TItem> items;
  TToolAssignmentMap tools;
  TDxfWarnings warnings;
};

// Runs the two passes in the order they must run: the count pass returns the number of items,
// which sizes the item array, and it registers every colour with tool 0, so the given assignments
// are written after it and overwrite those zeros. It then checks that the conversion used the
// document up, that every point has Z 0, and that Points is null exactly when PointCount is 0.
TConverted Convert(const std::string& text, double scaleFactor = 1, const TDxfConversionLimits& limits = {},
                   const std::vector<std::pair<int32_t, int32_t>>& assignments = {}) {
  CDxfDocument document;
  dxf_test::ReadText(document, text);
  TConverted result;
  TEventPacer pacer;
  const uint32_t count = CountPolylines(document, result.tools, limits, result.warnings, pacer);
  for (const auto& [colour, tool] : assignments) result.tools[colour] = tool;
  TPlugInItemArray items(count);
  ConvertEntities(document, result.tools, scaleFactor, {}, items, limits, pacer);
  EXPECT_TRUE(document.Entities->Items.empty() && document.Blocks->Items.empty()) << "the drawing is used up";
  for (uint32_t i = 0; i < count; ++i) {
    const PlugInItem& item = items[i];
    TItem& converted = result.items.emplace_back();
    converted.tool = item.ToolNumber;
    for (uint32_t i = 0; i < item.PointCount; ++i) {
      converted.points.push_back({item.Points[i].X, item.Points[i].Y});
      EXPECT_EQ(item.Points[i].Z, 0);
    }
    EXPECT_EQ(item.Points == nullptr, item.PointCount == 0);
  }
  return result;
}

// Only the items, for tests that need neither tools nor warnings.
std::vector<TItem> Items(const TGroups& entities, const TGroups& blocks = {}, double scaleFactor = 1) {
  return Convert(DrawingText(entities, blocks), scaleFactor).items;
}

// Tolerance of 1e-9 in each coordinate.
void ExpectPoint(const TDxfXY& point, double x, double y, const std::string& what = "") {
  EXPECT_NEAR(point.X, x, Tolerance) << what;
  EXPECT_NEAR(point.Y, y, Tolerance) << what;
}

// The points lie on the circle around (cx, cy) and their angles, seen from its centre, are these.
void ExpectArc(const std::vector<TDxfXY>& points, double cx, double cy, double radius, const std::vector<double>& angles) {
  ASSERT_EQ(points.size(), angles.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double a = angles[i] * M_PI / 180;
    ExpectPoint(points[i], cx + radius * std::cos(a), cy + radius * std::sin(a), "point " + std::to_string(i));
  }
}

// Centre in 10 and 20, radius in 40, start and end angles in degrees in 50 and 51; more adds
// groups such as an extrusion.
TGroups Arc(double x, double y, double radius, double start, double end, const TGroups& more = {}) {
  return Join({{{0, "ARC"}, {10, std::to_string(x)}, {20, std::to_string(y)}, {40, std::to_string(radius)},
                {50, std::to_string(start)}, {51, std::to_string(end)}},
               more});
}

// A BLOCK with its name in 2 and its base point in 10 and 20, then its entities, then ENDBLK.
TGroups Block(const std::string& name, double baseX, double baseY, const TGroups& entities) {
  return Join({{{0, "BLOCK"}, {2, name}, {10, std::to_string(baseX)}, {20, std::to_string(baseY)}}, entities,
               {{0, "ENDBLK"}}});
}

// The one scale is written as both the X scale (41) and the Y scale (42); rotation in degrees goes
// in 50.
TGroups Insert(const std::string& name, double x, double y, double scale = 1, double rotation = 0,
               const TGroups& more = {}) {
  return Join({{{0, "INSERT"}, {2, name}, {10, std::to_string(x)}, {20, std::to_string(y)},
                {41, std::to_string(scale)}, {42, std::to_string(scale)}, {50, std::to_string(rotation)}},
               more});
}

// Radius 10 at 1 mm per unit flattens in 9-degree steps: 90 degrees give 10 steps and 11 points,
// both ends included.
TEST(DxfConversion, AnArcIsFlattenedEveryArcStepFromItsStartToItsEnd) {
  const auto items = Items(Arc(10, 10, 10, 0, 90));
  ASSERT_EQ(items.size(), 1u);
  ExpectArc(items[0].points, 10, 10, 10, {0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90});
}

struct TArcCase {
  const char* name;
  double radius, start, end;
  std::vector<double> angles;  // expected
};

class ArcCases : public testing::TestWithParam<TArcCase> {};

TEST_P(ArcCases, RunCounterClockwiseFromStartToEnd) {
  const TArcCase& c = GetParam();
  const auto items = Items(Arc(0, 0, c.radius, c.start, c.end));
  ASSERT_EQ(items.size(), 1u);
  ExpectArc(items[0].points, 0, 0, std::fabs(c.radius), c.angles);
}

// count - 1 angles in steps from the start, then the exact end: Angles(-10, 9, 3, 10) is -10, -1,
// 10, as the last step is shorter.
std::vector<double> Angles(double from, double step, int count, double last) {
  std::vector<double> angles;
  for (int i = 0; i + 1 < count; ++i) angles.push_back(from + i * step);
  angles.push_back(last);
  return angles;
}

// 350 to 10 crosses 0 as a 20-degree arc starting at -10; 10 to 350 runs 340 degrees
// counter-clockwise, 37 steps from 10 to 334, then 350; equal angles give a full turn from -330
// (30 - 360) with 40 full steps and then 30; 360 to 378 is treated as 0 to 18.
INSTANTIATE_TEST_SUITE_P(
    DxfConversion, ArcCases,
    testing::Values(TArcCase{"ThroughZero", 10, 350, 10, Angles(-10, 9, 3, 10)},
                    TArcCase{"TheLongWayRound", 10, 10, 350, Angles(10, 9, 38, 350)},
                    TArcCase{"EqualAnglesAreAFullCircle", 10, 30, 30, Angles(-330, 9, 41, 30)},
                    TArcCase{"ShorterThanOneStepGivesBothEnds", 10, 0, 5, {0, 5}},
                    TArcCase{"NegativeRadiusIsItsSize", -10, 0, 18, {0, 9, 18}},
                    TArcCase{"AnglesBeyondATurnAreNormalised", 10, 360, 378, {0, 9, 18}},
                    TArcCase{"NegativeAngles", 10, -18, 0, {-18, -9, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DxfConversion, CirclesAreClosedRingsWhoseStepFollowsTheRadiusInMillimetres) {
  // Radius 5 flattens in 10-degree steps: 37 points with the last on the first, closing the ring.
  const auto small = Items({{0, "CIRCLE"}, {10, "1"}, {20, "2"}, {40, "5"}});
  ASSERT_EQ(small.size(), 1u);
  ExpectArc(small[0].points, 1, 2, 5, Angles(0, 10, 37, 0));

  // Radius 10 gives 9-degree steps: 40 steps, 41 points.
  EXPECT_EQ(Items({{0, "CIRCLE"}, {40, "10"}})[0].points.size(), 41u);
  // 100 inches: R = 2540 mm, step = 51 * 90 / 2540 degrees.
  const auto large = Items({{0, "CIRCLE"}, {40, "100"}}, {}, 25.4);
  EXPECT_EQ(large[0].points.size(), static_cast<std::size_t>(std::trunc(360 / (51.0 * 90 / 2540) + 1)));
  // ArcStep takes the radius in drawing units and the millimetres per unit, and gives the step in
  // degrees.
  EXPECT_NEAR(ArcStep(100, 25.4), 51.0 * 90 / 2540, 1e-12);
}

// The CIRCLE and ARC have no 40 group, so their radius is 0 and each gives its centre; the POINT's
// Z of 7 is dropped, giving (1, 2), (3, 4) and (5, 6).
TEST(DxfConversion, ZeroRadiiAndPointsGiveOnePointItems) {
  const auto items = Items({{0, "CIRCLE"}, {10, "1"}, {20, "2"}, {0, "ARC"}, {10, "3"}, {20, "4"}, {51, "90"},
                            {0, "POINT"}, {10, "5"}, {20, "6"}, {30, "7"}});
  ASSERT_EQ(items.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(items[i].points.size(), 1u);
    ExpectPoint(items[i].points[0], 1 + 2.0 * i, 2 + 2.0 * i);
  }
}

// The LINE's Z of 9 is not in its points. The TRACE's corners are given as (0, 0), (1, 0), (0, 1),
// (1, 1) and drawn in the order 1, 2, 4, 3 and back to 1, which goes round the square.
TEST(DxfConversion, LinesAndTraces) {
  const auto items = Items({{0, "LINE"}, {10, "1"}, {20, "2"}, {30, "9"}, {11, "3"}, {21, "4"},
                            {0, "TRACE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"}, {13, "1"}, {23, "1"}});
  ASSERT_EQ(items.size(), 2u);
  ASSERT_EQ(items[0].points.size(), 2u);
  ExpectPoint(items[0].points[1], 3, 4);
  ASSERT_EQ(items[1].points.size(), 5u);
  const double expected[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};  // corners 1, 2, 4, 3, 1
  for (int i = 0; i < 5; ++i) ExpectPoint(items[1].points[i], expected[i][0], expected[i][1]);
}

// Bulge and flags are written even when 0, as a file may give them.
TGroups Vertex(double x, double y, double bulge = 0, int flags = 0) {
  return {{0, "VERTEX"}, {10, std::to_string(x)}, {20, std::to_string(y)}, {42, std::to_string(bulge)},
          {70, std::to_string(flags)}};
}

// A POLYLINE with its flags in 70, then its VERTEX records, then SEQEND.
TGroups Polyline(int flags, std::initializer_list<TGroups> vertices) {
  TGroups groups{{0, "POLYLINE"}, {70, std::to_string(flags)}};
  for (const TGroups& vertex : vertices) groups.insert(groups.end(), vertex.begin(), vertex.end());
  groups.push_back({0, "SEQEND"});
  return groups;
}

// Flag 1 closes the polyline by repeating its first point: 3 vertices give 4 points. A closed
// polyline without vertices still gives an item, with no points.
TEST(DxfConversion, APolylineGivesItsVerticesAndClosesWhenFlagged) {
  const auto items = Items(Join({Polyline(1, {Vertex(0, 0), Vertex(1, 0), Vertex(1, 1)}),
                                 Polyline(0, {Vertex(0, 0), Vertex(1, 0), Vertex(1, 1)}), Polyline(1, {})}));
  ASSERT_EQ(items.size(), 3u);
  ASSERT_EQ(items[0].points.size(), 4u);
  ExpectPoint(items[0].points[3], 0, 0);
  EXPECT_EQ(items[1].points.size(), 3u);
  EXPECT_TRUE(items[2].points.empty()) << "a closed polyline without vertices";
}

// The chord from (0, 0) to (2, 0) with bulge 1 is a half circle of radius 1 around (1, 0); +1 runs
// counter-clockwise from (0, 0), through (1, -1) at point 10, and -1 runs through (1, 1). The
// bulge of the second vertex is dropped, as the polyline is open.
TEST(DxfConversion, ABulgeOfOneIsAHalfCircleOnTheSideItsSignGives) {
  for (const double bulge : {1.0, -1.0}) {
    const auto items = Items(Polyline(0, {Vertex(0, 0, bulge), Vertex(2, 0, bulge)}));
    ASSERT_EQ(items.size(), 1u);
    const std::vector<TDxfXY>& points = items[0].points;
    // the vertex, the arc from it to the next vertex in 10-degree steps (both ends included), the next vertex
    ASSERT_EQ(points.size(), 2 + 19u);
    ExpectPoint(points[0], 0, 0);
    ExpectPoint(points[1], 0, 0);
    ExpectPoint(points[10], 1, -bulge, "the middle of the arc");
    ExpectPoint(points[19], 2, 0);
    ExpectPoint(points[20], 2, 0);
    for (const TDxfXY& point : points) EXPECT_NEAR(std::hypot(point.X - 1, point.Y), 1, 1e-9);
  }
}

// The arc of a bulge is an ARC of its own: the type code 3 and the entity part's defaults.
TEST(DxfConversion, TheArcOfABulgeIsAnArcWithTheEntityDefaults) {
  const TDxfArcRecord arc = BulgeToArc({0, 0, 1, 0}, {2, 0, 0, 0});
  EXPECT_EQ(arc.Entity.TypeCode, DxfTypeCode::Arc);
  EXPECT_EQ(arc.Entity.Color, 256);
  EXPECT_EQ(arc.Entity.NameLine, 0);
  EXPECT_FALSE(arc.Entity.HasExtrusion);
  EXPECT_NEAR(arc.Center.X, 1, Tolerance);
  EXPECT_NEAR(arc.Center.Y, 0, Tolerance);
  EXPECT_EQ(arc.Center.Z, 0);
  EXPECT_NEAR(arc.Radius, 1, Tolerance);
  EXPECT_NEAR(arc.StartAngle, -180, Tolerance);
  EXPECT_NEAR(arc.EndAngle, 0, Tolerance);
}

// From (0, 0) to (2, 2) with bulge 1: centre (1, 1), radius sqrt(2), middle point (2, 0). In the
// closed polyline the last vertex (2, 0) bows toward the first: points 0 and 1 are the vertices,
// the arc starts at index 2, and its middle at 2 + 9 is (1, 1).
TEST(DxfConversion, BulgesOnSlopedAndVerticalChordsAndOnTheClosingSegment) {
  const auto items = Items(Join({Polyline(0, {Vertex(0, 0, 1), Vertex(2, 2)}), Polyline(0, {Vertex(0, 0, 1), Vertex(0, 2)}),
                                 Polyline(1, {Vertex(0, 0), Vertex(2, 0, 1)})}));
  ASSERT_EQ(items.size(), 3u);
  for (const TDxfXY& point : items[0].points) EXPECT_NEAR(std::hypot(point.X - 1, point.Y - 1), std::sqrt(2), 1e-9);
  ExpectPoint(items[0].points[items[0].points.size() / 2], 2, 0, "counter-clockwise from (0, 0) to (2, 2)");
  ExpectPoint(items[1].points[items[1].points.size() / 2], 1, 1, "counter-clockwise from (0, 0) to (0, 2)");
  const auto& closing = items[2].points;
  ExpectPoint(closing[2 + 9], 1, 1, "the bulge of the last vertex runs to the first");
  ExpectPoint(closing.back(), 0, 0);
}

// An open polyline has no segment after its last vertex, so that vertex's bulge bows nothing and
// the two vertices are its only points.
TEST(DxfConversion, ABulgeOnTheLastVertexOfAnOpenPolylineIsIgnored) {
  EXPECT_EQ(Items(Polyline(0, {Vertex(0, 0), Vertex(2, 0, 1)}))[0].points.size(), 2u);
}

// Polyline flag 4 is spline-fit: its flag-16 vertices, the frame control points, give no points,
// and its three flag-8 vertices do, starting at (1, 1). A vertex with flags exactly 128, a face
// record, is left out of an ordinary polyline.
TEST(DxfConversion, SplineFrameControlPointsAndFaceRecordsGiveNoPoints) {
  const auto items = Items(Join({Polyline(4, {Vertex(0, 0, 0, 16), Vertex(9, 9, 0, 16), Vertex(1, 1, 0, 8),
                                              Vertex(2, 1, 0, 8), Vertex(3, 0, 0, 8)}),
                                 Polyline(0, {Vertex(0, 0), Vertex(1, 0), Vertex(5, 5, 0, 128)})}));
  ASSERT_EQ(items.size(), 2u);
  ASSERT_EQ(items[0].points.size(), 3u);
  ExpectPoint(items[0].points[0], 1, 1);
  EXPECT_EQ(items[1].points.size(), 2u);
}

// A mesh's vertices in file order are no outline: drawn as one chain they cut across its faces.
TEST(DxfConversion, MeshPolylinesGiveNoItemsButShowTheirColours) {
  // Flag 64 marks a polyface mesh and flag 16 a polygon mesh; their colours 3 and 4 are still
  // registered, both at the top and through the block, and the LINE and the INSERT, having no
  // colour, register 256.
  const TGroups polyface = Join({{{0, "POLYLINE"}, {62, "3"}, {70, "64"}, {71, "4"}, {72, "1"}},
                                 Vertex(0, 0, 0, 192), Vertex(105, 0, 0, 192), Vertex(105, 50, 0, 192),
                                 Vertex(0, 50, 0, 192), Vertex(0, 0, 0, 128), {{0, "SEQEND"}}});
  const TGroups polygonMesh = Join({{{0, "POLYLINE"}, {62, "4"}, {70, "16"}, {71, "2"}, {72, "2"}},
                                    Vertex(0, 0, 0, 64), Vertex(0, 9, 0, 64), Vertex(9, 0, 0, 64), Vertex(9, 9, 0, 64),
                                    {{0, "SEQEND"}}});
  const TConverted converted =
      Convert(DrawingText(Join({polyface, polygonMesh, Insert("M", 0, 0), {{0, "LINE"}, {11, "1"}}}),
                          Block("M", 0, 0, Join({polyface, polygonMesh}))));
  ASSERT_EQ(converted.items.size(), 1u) << "the LINE only";
  EXPECT_EQ(converted.items[0].points.size(), 2u);
  EXPECT_EQ(converted.tools, (TToolAssignmentMap{{3, 0}, {4, 0}, {256, 0}}));
}

// A bulge that is 0 in all but its last bits is a straight segment; taken as an arc it has a radius of
// kilometres, and any rounding in its angles throws its points far off the chord.
TEST(DxfConversion, ABulgeTooSmallToBowTheSegmentLeavesItStraight) {
  // Chords along X, sloping and along -Y, each tried with every bulge.
  const std::pair<double, double> chords[] = {{100, 0}, {60, 80}, {0, -100}};
  for (const double bulge : {1e-9, 1e-12, 6.123e-17, -1e-15}) {
    for (const auto& [x, y] : chords) {
      char text[32];
      // to_chars writes the shortest text that reads back as the same double, so the file holds
      // exactly that bulge.
      const std::string value(text, std::to_chars(text, text + sizeof text, bulge).ptr);
      const auto items =
          Items({{0, "LWPOLYLINE"}, {10, "0"}, {20, "0"}, {42, value}, {10, std::to_string(x)}, {20, std::to_string(y)}});
      ASSERT_EQ(items.size(), 1u);
      EXPECT_EQ(items[0].points.size(), 2u) << bulge;
      // The cross product of the point with the chord's end is 0 only on the line through both
      // ends.
      for (const TDxfXY& point : items[0].points)
        EXPECT_NEAR(point.X * y - point.Y * x, 0, 1e-9) << "on the chord; bulge " << bulge << " to " << x << ", " << y;
    }
  }
  // The limit is 1e-6 mm of bow: 2e-6 drawing units are an arc at 1 mm per unit, not at 0.25 mm.
  const TGroups bowed = {{0, "LWPOLYLINE"}, {10, "0"}, {20, "0"}, {42, "4e-8"}, {10, "100"}, {20, "0"}};
  // The arc is shorter than one step, so it gives only its two ends.
  EXPECT_EQ(Items(bowed, {}, 1)[0].points.size(), 4u) << "the vertex, the arc's two ends, the next vertex";
  EXPECT_EQ(Items(bowed, {}, 0.25)[0].points.size(), 2u);
}

TEST(DxfConversion, APointThatIsNotFiniteOrBeyondTheDrawingsRangeEndsTheConversionNamingItsEntity) {
  // A circle of radius 1e308 around 1e308 has points beyond 2147483647 mm.
  EXPECT_EQ(ErrorOf<EDxfError>([] { Items({{0, "CIRCLE"}, {10, "1e308"}, {20, "0"}, {40, "1e308"}}); }),
            "The drawing cannot be imported: the entity at line 6 gives a point that is not a number or lies beyond "
            "2147483647 mm.");
  EXPECT_EQ(ErrorOf<EDxfError>([] { Items({{0, "POINT"}, {0, "LINE"}, {11, "2147483648"}}); }),
            "The drawing cannot be imported: the entity at line 8 gives a point that is not a number or lies beyond "
            "2147483647 mm.");
  // Out of range in Y alone is refused as in X.
  for (const char* y : {"2147483648", "-2147483648", "1e300"})
    EXPECT_EQ(ErrorOf<EDxfError>([&] { Items({{0, "POINT"}, {0, "LINE"}, {11, "5"}, {21, y}}); }),
              "The drawing cannot be imported: the entity at line 8 gives a point that is not a number or lies beyond "
              "2147483647 mm.")
        << y;
  // The range is symmetric: -2147483647 is taken, while 2147483648 and -2147483648 are refused.
  EXPECT_EQ(Items({{0, "LINE"}, {11, "-2147483647"}})[0].points[1].X, -2147483647.0) << "the range's end";
  EXPECT_EQ(Items({{0, "LINE"}, {21, "-2147483647"}})[0].points[1].Y, -2147483647.0) << "the range's end in Y";

  // Two nested INSERTs of scale 1e200: the block's entity is named, and where the outermost INSERT stands.
  const TGroups blocks = Join({Block("Inner", 0, 0, {{0, "LINE"}, {11, "1"}}), Block("Outer", 0, 0, Insert("Inner", 0, 0, 1e200))});
  const std::string drawing = DrawingText(Join({{{0, "POINT"}}, Insert("Outer", 0, 0, 1e200)}), blocks);
  EXPECT_EQ(ErrorOf<EDxfError>([&] { Convert(drawing); }),
            "The drawing cannot be imported: the entity at line 14 (in the block inserted at line 52) gives a point "
            "that is not a number or lies beyond 2147483647 mm.");
}

TEST(DxfConversion, AnLwPolylineConvertsLikeAPolyline) {
  // Closed, with a bulge of 1 on the first vertex.
  const auto items = Items({{0, "LWPOLYLINE"}, {70, "1"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "2"}, {20, "0"}});
  ASSERT_EQ(items.size(), 1u);
  // vertex, half circle down to (2, 0), vertex, closing point
  ASSERT_EQ(items[0].points.size(), 1 + 19 + 1 + 1u);
  ExpectPoint(items[0].points[10], 1, -1);
  ExpectPoint(items[0].points.back(), 0, 0);
}

TEST(DxfConversion, ObjectCoordinatesAreTakenToTheWorldByTheExtrusion) {
  // An extrusion of (0, 0, -1) takes object X to world -X and leaves Y as it is.
  const TGroups mirrored = {{210, "0"}, {220, "0"}, {230, "-1"}};
  const auto items =
      Items(Join({Arc(10, 0, 5, 0, 90, mirrored),
                  {{0, "LWPOLYLINE"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}, {210, "0"}, {220, "0"}, {230, "-2"}},
                  {{0, "CIRCLE"}, {10, "1"}, {20, "1"}, {40, "0"}, {210, "0"}, {220, "0"}, {230, "0"}},
                  {{0, "LINE"}, {10, "1"}, {20, "1"}, {11, "2"}, {21, "2"}, {210, "0"}, {220, "0"}, {230, "-1"}}}));
  ASSERT_EQ(items.size(), 4u);
  // The arc around object (10, 0) has world centre (-10, 0); its start at object angle 0, (15, 0),
  // is at world (-15, 0). Radius 5 steps by 10 degrees, so point 5 is at object angle 50.
  ExpectPoint(items[0].points.front(), -15, 0, "a mirrored arc runs clockwise in the world");
  ExpectPoint(items[0].points[5], -10 - 5 * std::cos(50 * M_PI / 180), 5 * std::sin(50 * M_PI / 180));
  ExpectPoint(items[0].points.back(), -10, 5);
  // The extrusion (0, 0, -2) acts like (0, 0, -1): only its direction counts.
  ExpectPoint(items[1].points[0], -1, 2);
  ExpectPoint(items[1].points[1], -3, 4);
  ExpectPoint(items[2].points[0], 1, 1, "an extrusion of (0, 0, 0) is (0, 0, 1)");
  ExpectPoint(items[3].points[1], 2, 2, "a line is in world coordinates");

  // A 2-D POLYLINE and a TRACE lie in object coordinates, a 3-D POLYLINE in the world.
  const auto polylines = Items(Join({{{0, "POLYLINE"}, {70, "0"}}, mirrored, Vertex(1, 2), Vertex(3, 4), {{0, "SEQEND"}},
                                     {{0, "POLYLINE"}, {70, "8"}}, mirrored, Vertex(1, 2), {{0, "SEQEND"}},
                                     {{0, "TRACE"}, {10, "1"}, {20, "1"}}, mirrored}));
  ASSERT_EQ(polylines.size(), 3u);
  ExpectPoint(polylines[0].points[1], -3, 4);
  ExpectPoint(polylines[1].points[0], 1, 2);
  ExpectPoint(polylines[2].points[0], -1, 1);

  // An extrusion along world X: object X is world Y, object Y is world Z, the height is world X.
  const auto tilted = Items({{0, "CIRCLE"}, {10, "1"}, {20, "2"}, {30, "3"}, {210, "1"}, {220, "0"}, {230, "0"}});
  ExpectPoint(tilted[0].points[0], 3, 1);
}

TEST(DxfConversion, AnInsertPlacesTheItemsOfItsBlock) {
  // The point (11, 0) less the base (10, 0) is (1, 0); scaled by 2 it is (2, 0), turned by 90
  // degrees (0, 2), and moved by (100, 100) it is (100, 102).
  const auto items = Items(Insert("B", 100, 100, 2, 90), Block("B", 10, 0, {{0, "POINT"}, {10, "11"}, {20, "0"}}));
  ASSERT_EQ(items.size(), 1u);
  ExpectPoint(items[0].points[0], 100, 102);
}

TEST(DxfConversion, NestedAndRepeatedInsertsEachPlaceTheirOwnCopy) {
  const TGroups blocks = Join({Block("Inner", 0, 0, {{0, "POINT"}, {10, "1"}, {20, "0"}}),
                               Block("Outer", 0, 0, Join({Insert("Inner", 10, 0, 2), {{0, "LINE"}, {11, "1"}}}))});
  // The INSERT of an undefined block gives no items, so the two Outer inserts give 4: Inner's
  // point and Outer's line from each.
  const auto items = Items(Join({Insert("Outer", 0, 100, 1, 90), Insert("Outer", 0, 0), Insert("Missing", 0, 0)}), blocks);
  ASSERT_EQ(items.size(), 4u);
  ExpectPoint(items[0].points[0], 0, 112, "(1, 0) in Inner is (12, 0) in Outer, turned and moved");
  // The line's end (1, 0), turned by 90 degrees to (0, 1) and moved by (0, 100).
  ExpectPoint(items[1].points[1], 0, 101);
  ExpectPoint(items[2].points[0], 12, 0);
  ExpectPoint(items[3].points[1], 1, 0);
}

// X and Y scales apply in the block's coordinates, before the rotation: a circle becomes the ellipse it is.
TEST(DxfConversion, AnInsertScalesItsBlockAlongTheBlocksAxesBeforeTurningIt) {
  // X scale 2 and Y scale 1, so the stretch shows which axis it runs along.
  const auto stretched = [](const std::string& name, double rotation) {
    return TGroups{{0, "INSERT"}, {2, name}, {41, "2"}, {42, "1"}, {50, std::to_string(rotation)}};
  };
  const TGroups blocks = Join({Block("Dot", 0, 0, {{0, "POINT"}, {10, "1"}, {20, "0"}}),
                               Block("Ring", 0, 0, {{0, "CIRCLE"}, {40, "10"}}),
                               Block("Both", 0, 0, Join({stretched("Dot", 90), stretched("Ring", 0)}))});
  const TGroups moved = {{0, "INSERT"}, {2, "Both"}, {10, "100"}, {20, "50"}};
  // Both at (100, 50) repeats the two stretched inserts one level down, so nested inserts get the
  // same scale-then-turn order.
  const auto items = Items(Join({stretched("Dot", 90), stretched("Ring", 0), moved}), blocks);
  ASSERT_EQ(items.size(), 4u);
  for (const std::size_t i : {0u, 2u}) {
    ASSERT_EQ(items[i].points.size(), 1u);
    const double x = i == 0 ? 0 : 100, y = i == 0 ? 0 : 50;
    ExpectPoint(items[i].points[0], x + 0, y + 2, "(1, 0) stretched to (2, 0), then turned");
  }
  for (const std::size_t i : {1u, 3u}) {
    const double x = i == 1 ? 0 : 100, y = i == 1 ? 0 : 50;
    double widest = 0, highest = 0;
    for (const TDxfXY& point : items[i].points) {
      // Each point is divided by its half-axes; a point on the ellipse then lies on the unit
      // circle.
      const double u = (point.X - x) / 20, v = (point.Y - y) / 10;
      EXPECT_NEAR(u * u + v * v, 1, 1e-9) << "on the ellipse of half-axes 20 and 10";
      widest = std::max(widest, std::fabs(point.X - x));
      highest = std::max(highest, std::fabs(point.Y - y));
    }
    EXPECT_NEAR(widest, 20, 1e-9);
    EXPECT_NEAR(highest, 10, 1e-9);
  }
}

TEST(DxfConversion, AMirroredInsertMirrorsItsBlock) {
  // The INSERT's point (5, 0) is mirrored to world (-5, 0); the block's (1, 1) becomes object (6,
  // 1), and that becomes (-6, 1).
  const auto items = Items(Insert("B", 5, 0, 1, 0, {{210, "0"}, {220, "0"}, {230, "-1"}}),
                           Block("B", 0, 0, {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}));
  ExpectPoint(items[0].points[0], -5, 0);
  ExpectPoint(items[0].points[1], -6, 1);
}

TEST(DxfConversion, OnlyTheFirstBlockOfANameIsUsedInBothPasses) {
  // The second block B, with a LINE of colour 2, is never used: colour 2 is not registered and no
  // line appears.
  const auto converted = Convert(DrawingText(Insert("B", 0, 0), Join({Block("B", 0, 0, {{0, "POINT"}, {62, "1"}}),
                                                                      Block("B", 0, 0, {{0, "LINE"}, {62, "2"}})})));
  ASSERT_EQ(converted.items.size(), 1u);
  EXPECT_EQ(converted.items[0].points.size(), 1u);
  EXPECT_EQ(converted.tools.size(), 2u) << "the INSERT's colour and the point's";
}

TEST(DxfConversion, ABlockThatInsertsItselfIsExpandedNoFurther) {
  // A inserts B; B inserts A and B again. From the top INSERT of A, both of B's inserts meet a
  // block already being expanded above them, so each is refused with one warning.
  const TGroups blocks = Join({Block("A", 0, 0, Join({{{0, "POINT"}}, Insert("B", 1, 0)})),
                               Block("B", 0, 0, Join({{{0, "LINE"}}, Insert("A", 0, 1), Insert("B", 0, 2)}))});
  const TConverted converted = Convert(DrawingText(Insert("A", 0, 0), blocks));
  // A: its point, B's line; B inserts A and B, both being expanded.
  ASSERT_EQ(converted.items.size(), 2u);
  // B's line starts at (0, 0) in B, moved by the INSERT of B at (1, 0).
  ExpectPoint(converted.items[1].points[0], 1, 0);
  ASSERT_EQ(converted.warnings.Texts.size(), 2u);
  EXPECT_EQ(converted.warnings.Texts[0], "Block \"A\" inserts itself: not expanded");
}

TEST(DxfConversion, NestingStopsAtTheDepthLimit) {
  TGroups blocks;
  // L0 to L69, each holding a point at (1, 0) and inserting the next level at (1, 0).
  for (int level = 0; level < 70; ++level)
    blocks = Join({blocks, Block("L" + std::to_string(level), 0, 0,
                                 Join({{{0, "POINT"}, {10, "1"}}, Insert("L" + std::to_string(level + 1), 1, 0)}))});
  const TConverted converted = Convert(DrawingText(Insert("L0", 0, 0), blocks));
  // L0 to L63 are expanded, 64 levels; L64 is refused and nothing below it is reached, so there is
  // only one warning.
  ASSERT_EQ(converted.items.size(), 64u);
  // L63's point at (1, 0) moved by 63 inserts of (1, 0) each.
  ExpectPoint(converted.items.back().points[0], 64, 0);
  ASSERT_EQ(converted.warnings.Texts.size(), 1u);
  EXPECT_EQ(converted.warnings.Texts[0], "Block \"L64\" is nested more than 64 levels deep: not expanded");
}

TEST(DxfConversion, ADrawingBeyondTheLimitsEndsWithAMessageAndWithoutWaiting) {
  TDxfConversionLimits limits;
  limits.MaxPoints = 30;
  // Each half arc of radius 10 has 180 / 9 + 1 = 21 points, 42 in all, more than 30.
  EXPECT_EQ(ErrorOf<EDxfError>([&] { Convert(DrawingText(Join({Arc(0, 0, 10, 0, 180), Arc(0, 0, 10, 0, 180)})), 1, limits); }),
            "The drawing is too large to import: more than 30 points.");

  // Forty levels of blocks, each inserting the next ten times, the last one empty: 10^40 entities to walk.
  TGroups blocks;
  for (int level = 0; level < 40; ++level) {
    TGroups inserts;
    for (int copy = 0; copy < 10; ++copy) inserts = Join({inserts, Insert("L" + std::to_string(level + 1), copy, 0)});
    blocks = Join({blocks, Block("L" + std::to_string(level), 0, 0, inserts)});
  }
  blocks = Join({blocks, Block("L40", 0, 0, {})});
  limits = {};
  limits.MaxEntities = 1'000'000;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ErrorOf<EDxfError>([&] { Convert(DrawingText(Insert("L0", 0, 0), blocks), 1, limits); }),
            "The drawing is too large to import: more than 1000000 entities.");
  // The limit on entities has to stop the walk long before 10^40, or the test would not end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "no hang";
}

// Levels of blocks, each inserting the next `copies` times; the last level holds these entities.
TGroups BlockGrid(int levels, int copies, const TGroups& entities) {
  TGroups blocks;
  for (int level = 0; level < levels; ++level) {
    TGroups inserts;
    for (int copy = 0; copy < copies; ++copy) inserts = Join({inserts, Insert("L" + std::to_string(level + 1), 3.0 * copy, 0)});
    blocks = Join({blocks, Block("L" + std::to_string(level), 0, 0, inserts)});
  }
  return Join({blocks, Block("L" + std::to_string(levels), 0, 0, entities)});
}

// Ten million circles from a file of 2 KB: the count pass, before the operator is asked anything and
// before any item exists, finds that even at the largest arc step they have 370 million points.
TEST(DxfConversion, TheCountPassRefusesADrawingWhosePointsPassTheLimitWhateverTheUnit) {
  CDxfDocument document;
  // Seven levels of ten give 10^7 circles of radius 1; at 37 points each that is 370 million,
  // beyond the default limit of 100 million.
  dxf_test::ReadText(document, DrawingText(Insert("L0", 0, 0), BlockGrid(7, 10, {{0, "CIRCLE"}, {40, "1"}})));
  TToolAssignmentMap tools;
  TDxfWarnings warnings;
  TEventPacer pacer;
  EXPECT_EQ(ErrorOf<EDxfError>([&] { CountPolylines(document, tools, {}, warnings, pacer); }),
            "The drawing is too large to import: more than 100000000 points.");

  // 16^30 points: the counts hold at their largest value rather than wrap around to a small one.
  dxf_test::ReadText(document, DrawingText(Insert("L0", 0, 0), BlockGrid(30, 16, {{0, "POINT"}})));
  TDxfConversionLimits limits;
  // Without this the entity limit, also passed, would be the one reported; at the largest value
  // the saturated entity count does not exceed it.
  limits.MaxEntities = std::numeric_limits<uint64_t>::max();
  // 16^30 = 2^120 points do not fit in 64 bits; a count held at the largest value is still beyond
  // this limit, while one that wrapped could fall below it.
  limits.MaxPoints = std::numeric_limits<uint64_t>::max() - 1;
  EXPECT_EQ(ErrorOf<EDxfError>([&] { CountPolylines(document, tools, limits, warnings, pacer); }),
            "The drawing is too large to import: more than 18446744073709551614 points.");
}

// At the operator's unit an arc may need more points than at the largest step: they are counted again
// before the first point is made.
TEST(DxfConversion, TheConversionCountsThePointsAtTheChosenScaleBeforeMakingAny) {
  CDxfDocument document;
  dxf_test::ReadText(document, DrawingText({{0, "CIRCLE"}, {40, "100"}}));
  TDxfConversionLimits limits;
  limits.MaxPoints = 100;
  TToolAssignmentMap tools;
  TDxfWarnings warnings;
  TEventPacer pacer;
  TPlugInItemArray items(CountPolylines(document, tools, limits, warnings, pacer));  // 37 points at 10 degrees
  ASSERT_EQ(items.Count(), 1u);
  // Radius 100 at 1 mm per unit needs 201 points, beyond the limit, so the conversion refuses
  // before it makes any item.
  EXPECT_EQ(ErrorOf<EDxfError>([&] { ConvertEntities(document, tools, 1, {}, items, limits, pacer); }),
            "The drawing is too large to import: more than 100 points.");  // 201 points at 1.8 degrees
  EXPECT_EQ(items[0].Points, nullptr);
  EXPECT_EQ(document.Entities->Items.size(), 1u) << "refused before the conversion used anything up";
  // At 0.05 mm per unit the radius is 5 mm, and the circle takes 37 points again.
  ConvertEntities(document, tools, 0.05, {}, items, limits, pacer);
  EXPECT_EQ(items[0].PointCount, 37u);
  EXPECT_TRUE(document.Entities->Items.empty()) << "the conversion gives the drawing's memory back";
}

// Blocks inserted many times are counted once; nesting and refusals still follow the walk's rules.
TEST(DxfConversion, CountsOfRepeatedBlocksEqualTheItemsAndPointsTheConversionMakes) {
  // A circle, a closed LWPOLYLINE with one bulge, and an arc: three items per copy.
  const TGroups cell = {{0, "CIRCLE"}, {40, "2"}, {0, "LWPOLYLINE"}, {70, "1"}, {10, "0"}, {20, "0"}, {42, "0.5"},
                        {10, "4"}, {20, "0"}, {10, "4"}, {20, "4"}, {0, "ARC"}, {40, "3"}, {50, "10"}, {51, "100"}};
  const TConverted grid = Convert(DrawingText(Join({Insert("L0", 0, 0), Insert("L2", 0, 0)}), BlockGrid(3, 4, cell)), 25.4);
  // L3's cell is reached 4^3 = 64 times through L0 and 4 times through L2, so 68 copies of 3
  // items.
  EXPECT_EQ(grid.items.size(), 3u * (64 + 4));

  // A block met again below itself is refused there, but counted whole where it is inserted elsewhere.
  const TGroups blocks = Join({Block("A", 0, 0, Join({{{0, "POINT"}}, Insert("B", 1, 0)})),
                               Block("B", 0, 0, Join({{{0, "LINE"}}, Insert("A", 0, 1)}))});
  // Each top INSERT expands its block and the other once and then meets its own block again: 2
  // items and 1 warning each, so 6 and 3.
  const TConverted cycle = Convert(DrawingText(Join({Insert("A", 0, 0), Insert("B", 0, 0), Insert("A", 0, 0)}), blocks));
  EXPECT_EQ(cycle.items.size(), 6u);
  EXPECT_EQ(cycle.warnings.Count, 3u);

  // A block counted near the top is nested too deep where it is inserted lower down.
  TGroups chain = Join({Block("Leaf", 0, 0, Join({{{0, "POINT"}}, Insert("Tip", 0, 0)})), Block("Tip", 0, 0, {{0, "POINT"}})});
  // C0 to C62 are 63 levels and C62 inserts Leaf, which is the 64th level, so Leaf's own insert of
  // Tip is refused although Leaf was counted whole at the top.
  for (int level = 0; level < 63; ++level)
    chain = Join({chain, Block("C" + std::to_string(level), 0, 0,
                              Insert(level == 62 ? "Leaf" : "C" + std::to_string(level + 1), 0, 0))});
  const TConverted deep = Convert(DrawingText(Join({Insert("Leaf", 0, 0), Insert("C0", 0, 0)}), chain));
  EXPECT_EQ(deep.items.size(), 3u) << "Leaf's point and Tip's at the top; below 63 levels, Leaf's point only";
  EXPECT_EQ(deep.warnings.Count, 1u);
}

TEST(DxfConversion, EveryColourIsRegisteredAndEachItemGetsItsColoursTool) {
  const TConverted converted =
      Convert(DrawingText(Join({{{0, "LINE"}, {62, "1"}}, {{0, "TEXT"}, {62, "5"}}, {{0, "POINT"}},
                                Insert("B", 0, 0, 1, 0, {{62, "3"}})}),
                          Block("B", 0, 0, {{0, "CIRCLE"}, {62, "1"}, {40, "0"}})),
              1, {}, {{1, 7}, {256, 9}});
  EXPECT_EQ(converted.tools, (TToolAssignmentMap{{1, 7}, {3, 0}, {5, 0}, {256, 9}}));
  ASSERT_EQ(converted.items.size(), 3u);
  EXPECT_EQ(converted.items[0].tool, 7);
  EXPECT_EQ(converted.items[1].tool, 9) << "an entity without colour has colour 256";
  EXPECT_EQ(converted.items[2].tool, 7) << "the block's entity keeps its own colour";
}

TEST(DxfConversion, KindsThatDoNotConvertGiveNoItems) {
  // None of these kinds gives an item.
  EXPECT_TRUE(Items({{0, "TEXT"}, {0, "SPLINE"}, {10, "1"}, {0, "3DFACE"}, {0, "SOLID"}, {0, "DIMENSION"}}).empty());
}

}  // namespace
}  // namespace strovex
