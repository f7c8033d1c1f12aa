/*
 * Checks hit testing of polylines and drills in a fixture document of its own. Small tables pin
 * single answers, while the long tests compare HitTestSegments with WholeWalk, a walk over every
 * segment, at probes that Probes places where answers switch. The paths are mixed, lapped,
 * degenerate or far from the origin, and they are tried at several zooms and tool widths. Each
 * path has RecalcBounds called after it is built or changed and before it is probed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "editor/model/PolyLines.h"
#include "editor/view/ObjectHitTest.h"
#include "editor/view/ObjectPainter.h"

namespace strovex {
namespace {

// Zoom 1, 40 points per mm: a 0.1 mm tool is 4 pixels wide, so T = 2 + 4 = 6 and vertices are near
// within 6 pixels; with thin, T = round(0.5) + 4 = 4.
class HitTest : public ::testing::Test {
 protected:
  // Appends a new polyline to the fixture's document and gives it the vertices in order. It does
  // not call RecalcBounds.
  TGrPolyLine* Line(std::initializer_list<TRealPoint> points) {
    TGrPolyLine* line = doc.AppendPolyLine();
    for (const TRealPoint& p : points) line->AppendVertex(p.X, p.Y);
    return line;
  }
  // settings must stay declared above doc: members are built in declaration order, and doc is
  // constructed from settings.
  TEditorSettings settings;
  TPolyLines doc{settings};
};

TEST_F(HitTest, SegmentTable) {
  TGrPolyLine* horizontal = Line({{0, 100}, {100, 100}, {100, 0}});
  TGrPolyLine* vertical = Line({{100, 0}, {100, 100}, {108, 0}});
  TGrPolyLine* single = Line({{50, 50}});
  const struct {
    const char* name;
    TGrPolyLine* line;
    QPoint probe;
    uint8_t kind;
    int segment;
  } cases[] = {
      {"on a horizontal segment", horizontal, {50, 104}, hkSegment, 1},
      {"beside a horizontal segment ends the search", horizontal, {50, 107}, hkNothing, 1},
      {"near an end of a horizontal segment", horizontal, {3, 107}, hkVertex, 1},
      {"outside every widened box", horizontal, {50, 130}, hkNothing, 0},
      {"on a vertical segment", vertical, {103, 50}, hkSegment, 1},
      {"near an end of a vertical segment", vertical, {98, 97}, hkVertex, 1},
      {"beside a vertical segment goes on to the next", vertical, {107, 50}, hkSegment, 2},
      {"one vertex never answers", single, {50, 50}, hkNothing, 0},
  };
  // The segment is checked only when something was hit, so a miss leaves it unchecked.
  for (const auto& c : cases) {
    const THitAnswer answer = HitTestSegments(*c.line, false, c.probe.x(), c.probe.y(), QPoint(0, 0));
    EXPECT_EQ(answer.Kind, c.kind) << c.name;
    if (c.kind != hkNothing) {
      EXPECT_EQ(answer.Segment, c.segment) << c.name;
    }
  }
}

// The probe (50, 9) lies about 4 pixels from segment 1 and about 3 from segment 2. The plain test
// stops at the first segment within the tolerance, while thin goes on and keeps the nearer one.
TEST_F(HitTest, ThinFindsTheNearestSegmentTheOtherTheFirst) {
  TGrPolyLine* line = Line({{0, 0}, {100, 10}, {0, 14}});
  const THitAnswer first = HitTestSegments(*line, false, 50, 9, QPoint(0, 0));
  EXPECT_EQ(first.Kind, hkSegment);
  EXPECT_EQ(first.Segment, 1);
  const THitAnswer nearest = HitTestSegments(*line, true, 50, 9, QPoint(0, 0));
  EXPECT_EQ(nearest.Kind, hkSegment);
  EXPECT_EQ(nearest.Segment, 2);
  // A vertex within half of cVertexRect ends the search at once.
  EXPECT_EQ(HitTestSegments(*line, true, 98, 10, QPoint(0, 0)).Kind, hkVertex);
  // The probe in document points, through the control's corner and the zoom.
  doc.SetZoom(2);
  // Worked: X = (100 + 10) / 2 = 55 and Y = (18 + 20) / 2 = 19.
  const THitAnswer zoomed = HitTestSegments(*line, true, 100, 18, QPoint(10, 20));
  EXPECT_DOUBLE_EQ(zoomed.X, 55);
  EXPECT_DOUBLE_EQ(zoomed.Y, 19);
}

TEST_F(HitTest, DrillSquare) {
  TGrDrill* drill = doc.AddDrill();
  drill->X = 50;
  drill->Y = 60;
  drill->ToolDiameter = 0;
  drill->RecalcBounds();
  ASSERT_EQ(drill->Margin, 5);  // round(2.5) = 2 is not above 2: the half-width is the margin
  const QPoint origin(drill->Left, drill->Top);
  // Probes are given in document pixels and turned into coordinates relative to the drill's bounds
  // corner, which is passed as the origin.
  auto hit = [&](int x, int y) { return HitTestDrill(*drill, x - origin.x(), y - origin.y(), origin); };
  // The hit area is a square with half-width 5 that is open at its edge: offsets of 4, even
  // diagonally, hit, and offsets of 5 miss.
  EXPECT_TRUE(hit(54, 60));
  EXPECT_TRUE(hit(46, 56));
  EXPECT_FALSE(hit(55, 60));
  EXPECT_FALSE(hit(50, 65));

  drill->ToolDiameter = 0.5;  // 20 points: margin 25, half-width 12
  drill->RecalcBounds();
  const QPoint wide(drill->Left, drill->Top);
  // 61 lies 11 from the centre and hits; 62 lies 12 away, equal to the half-width, and misses.
  EXPECT_TRUE(HitTestDrill(*drill, 61 - wide.x(), 60 - wide.y(), wide));
  EXPECT_FALSE(HitTestDrill(*drill, 62 - wide.x(), 60 - wide.y(), wide));
}

// The segment test as the rule reads, over every segment of the path in turn: what HitTestSegments
// must answer, whatever segments it leaves out.
THitAnswer WholeWalk(const TGrPolyLine& line, bool thin, int x, int y, QPoint origin) {
  const TPolyLines& document = *line.Document();
  const double zoom = document.Zoom;
  THitAnswer answer;
  // The probe in document points is the control pixel plus the origin, divided by the zoom.
  answer.X = (x + origin.x()) / zoom;
  answer.Y = (y + origin.y()) / zoom;
  // w is the tool's width in pixels, or 1 when thin.
  const double w = thin ? 1.0 : document.PointsPerMm * line.ToolDiameter * zoom;
  const double c = document.Settings().cCatchDotsPerSegment;
  const int v = document.Settings().cVertexRect;
  // With the fixture's numbers, a 0.1 mm tool at zoom 1 gives w = 4, t = 6 and reach = 8.
  const double t = RoundToInt(w / 2) + c, reach = w + c;
  // best starts at the int maximum, so the first segment within t always becomes the candidate.
  double best = 2147483647.0;
  int segment = -1;
  for (int i = 0; i + 1 < line.VertexCount(); ++i) {
    const QPoint a = PixelOf(line.Vertex(i)->X, line.Vertex(i)->Y, zoom, origin);
    const QPoint b = PixelOf(line.Vertex(i + 1)->X, line.Vertex(i + 1)->Y, zoom, origin);
    const int x1 = a.x(), y1 = a.y(), x2 = b.x(), y2 = b.y();
    // A segment whose box, widened by reach on every side, misses the probe is skipped.
    if (x > std::max(x1, x2) + reach || x < std::min(x1, x2) - reach || y > std::max(y1, y2) + reach || y < std::min(y1, y2) - reach)
      continue;
    // A vertical segment within t ends the walk, thin or not; it is a vertex when y is within
    // cVertexRect of either end.
    if (x1 == x2) {
      if (std::abs(x1 - x) > t) continue;
      answer.Kind = (std::abs(y - y1) < v || std::abs(y - y2) < v) ? hkVertex : hkSegment;
      segment = i;
      break;
    }
    // A horizontal segment ends the walk as soon as the probe is inside its widened box, even
    // farther than t, so later segments are never looked at.
    if (y1 == y2) {
      if (std::abs(y1 - y) <= t) answer.Kind = hkSegment;
      if (std::abs(x - x1) < v || std::abs(x - x2) < v) answer.Kind = hkVertex;
      segment = i;
      break;
    }
    const double dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    // ax and by are the probe's horizontal and vertical distances from the box's maximum corner.
    const double ax = std::max(x1, x2) - x, by = std::max(y1, y2) - y;
    const double shift = RoundToInt(by * dx / dy);
    // shift is the line's horizontal run over by. A rising line passes through the maximum corner,
    // and a falling one through (min x, max y), hence dx - ax. h is the horizontal gap to the
    // line.
    const double h = (x2 - x1) * (y2 - y1) >= 0 ? std::abs(ax - shift) : std::abs((dx - ax) - shift);
    // h scaled by dy over the length gives the perpendicular distance. Worked: (0,0)-(100,10) at
    // probe (50, 9) gives shift 10, h 40 and distance 400 / 100.5 ≈ 3.98.
    const double distance = h * dy / std::hypot(dx, dy);
    if (distance > t) continue;
    // Oblique segments test vertex nearness as a circle of radius cVertexRect / 2, unlike the
    // per-axis test of the axis-parallel branches.
    const bool nearVertex = std::hypot(x - x1, y - y1) <= v / 2.0 || std::hypot(x - x2, y - y2) <= v / 2.0;
    answer.Kind = nearVertex ? hkVertex : hkSegment;
    if (distance < best) {
      best = distance;
      segment = i;
    }
    // Thin goes on looking for a nearer segment, unless a vertex was hit.
    if (!thin || nearVertex) break;
  }
  // Segment counts from 1, so 0 means no segment.
  answer.Segment = segment + 1;
  return answer;
}

// Probes in control pixels where answers change: anywhere around the control; near every vertex, and
// closer still around some (cVertexRect); across segments at the tolerance's border (T) and at the
// widened box's (W + C), a pixel either side.
std::vector<QPoint> Probes(const TGrPolyLine& line, bool thin, std::mt19937& random) {
  const TPolyLines& document = *line.Document();
  const double zoom = document.Zoom;
  const QPoint origin(line.Left, line.Top);
  std::vector<QPoint> probes;
  // Random probes in a 12-pixel border around the control's box.
  std::uniform_int_distribution<int> across(-12, line.Width + 12), down(-12, line.Height + 12);
  for (int i = 0; i < 120; ++i) probes.emplace_back(across(random), down(random));
  const double w = thin ? 1.0 : document.PointsPerMm * line.ToolDiameter * zoom;
  const double c = document.Settings().cCatchDotsPerSegment;
  const double t = RoundToInt(w / 2) + c, reach = w + c;
  const int v = document.Settings().cVertexRect;
  std::uniform_int_distribution<int> segment(0, line.VertexCount() - 2), near(-v - 1, v + 1);
  std::uniform_real_distribution<double> along(0, 1);
  // Around each vertex (at most 400 of them), within the widened box.
  const int reachAround = static_cast<int>(reach) + 2;
  std::uniform_int_distribution<int> around(-reachAround, reachAround);
  // This limits the vertex probes to about 400 vertices; 1500 vertices give a step of 3.
  const int step = std::max(1, line.VertexCount() / 400);
  for (int i = 0; i < line.VertexCount(); i += step)
    for (int j = 0; j < 2; ++j)
      probes.push_back(PixelOf(line.Vertex(i)->X, line.Vertex(i)->Y, zoom, origin) + QPoint(around(random), around(random)));
  for (int k = 0; k < 30; ++k) {
    const int i = segment(random);
    const QPoint a = PixelOf(line.Vertex(i)->X, line.Vertex(i)->Y, zoom, origin);
    const QPoint b = PixelOf(line.Vertex(i + 1)->X, line.Vertex(i + 1)->Y, zoom, origin);
    for (int j = 0; j < 4; ++j) probes.push_back(a + QPoint(near(random), near(random)));
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    // The unit normal. A repeated point has length 0, and (0, 1) is used instead of dividing by
    // zero.
    const double nx = length > 0 ? (a.y() - b.y()) / length : 0, ny = length > 0 ? (b.x() - a.x()) / length : 1;
    const double f = along(random), px = a.x() + f * (b.x() - a.x()), py = a.y() + f * (b.y() - a.y());
    // Probes at distances just inside, at and just outside t and reach, on both sides of the
    // segment.
    for (const double d : {t - 1, t - 0.5, t, t + 0.5, t + 1, reach - 1, reach, reach + 1})
      for (const int side : {-1, 1})
        probes.emplace_back(static_cast<int>(std::lround(px + side * d * nx)), static_cast<int>(std::lround(py + side * d * ny)));
    // The two columns at the right border of the segment's widened box, where the box test
    // switches.
    const int edge = static_cast<int>(std::floor(std::max(a.x(), b.x()) + reach));
    for (const int x : {edge, edge + 1}) probes.emplace_back(x, static_cast<int>(std::lround(py)));
  }
  return probes;
}

// Every probe of the polyline answers as the whole walk does, thin and not.
::testing::AssertionResult AnswersAsTheWholeWalk(const TGrPolyLine& line, std::mt19937& random, const std::string& what) {
  const QPoint origin(line.Left, line.Top);
  // Both modes get their own probes, since t and reach differ between them.
  for (const bool thin : {false, true}) {
    for (const QPoint probe : Probes(line, thin, random)) {
      const THitAnswer expected = WholeWalk(line, thin, probe.x(), probe.y(), origin);
      const THitAnswer answer = HitTestSegments(line, thin, probe.x(), probe.y(), origin);
      // Kind, segment and the exact document point must all agree, and the first probe that
      // differs is reported.
      if (answer.Kind != expected.Kind || answer.Segment != expected.Segment || answer.X != expected.X || answer.Y != expected.Y)
        return ::testing::AssertionFailure() << what << (thin ? ", thin" : "") << ", at (" << probe.x() << ", " << probe.y()
                                             << "): kind " << int(answer.Kind) << " segment " << answer.Segment << " where the whole walk gives kind "
                                             << int(expected.Kind) << " segment " << expected.Segment;
    }
  }
  return ::testing::AssertionSuccess();
}

// A path of mixed steps: short and long, oblique, horizontal and vertical, and none (a repeated point).
std::vector<TRealPoint> MixedPath(std::mt19937& random, int count) {
  // Half the draws, kinds 5 to 9, are small oblique steps. Kind 2 repeats a point, and kinds 0, 1
  // and 4 give axis-parallel or whole-point steps.
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_real_distribution<double> small(-6, 6), large(-150, 150);
  std::vector<TRealPoint> points{{200, 200}};
  while (static_cast<int>(points.size()) < count) {
    TRealPoint p = points.back();
    switch (kind(random)) {
      case 0: p.X += std::round(small(random)); break;
      case 1: p.Y += std::round(small(random)); break;
      case 2: break;
      case 3: p = {p.X + large(random), p.Y + large(random)}; break;
      case 4: p = {std::round(p.X + small(random)), std::round(p.Y + small(random))}; break;
      default: p = {p.X + small(random), p.Y + small(random)}; break;
    }
    // Clamping to 0..400 makes further zero and axis-parallel steps at the border.
    points.push_back({std::clamp(p.X, 0.0, 400.0), std::clamp(p.Y, 0.0, 400.0)});
  }
  return points;
}

// A closed lap of `lap` points, a star, gone round `laps` times; with `broken`, a point of the last
// lap is moved, so that the path repeats its first lap only up to there.
std::vector<TRealPoint> LappedPath(std::mt19937& random, int lap, int laps, bool broken) {
  std::uniform_real_distribution<double> wobble(-3, 3);
  std::vector<TRealPoint> first;
  for (int i = 0; i < lap; ++i) {
    // Radii 150 and 50 alternate, giving a star with points wobbled by up to 3.
    const double angle = 2 * M_PI * i / lap, radius = i % 2 ? 50 : 150;
    first.push_back({200 + radius * std::cos(angle) + wobble(random), 200 + radius * std::sin(angle) + wobble(random)});
  }
  std::vector<TRealPoint> points;
  for (int k = 0; k < laps; ++k) points.insert(points.end(), first.begin(), first.end());
  points.push_back(first[0]);
  // The path has lap × laps + 1 points. For lap 53 and laps 5, that is 266, and point 249 is
  // moved.
  if (broken) points[points.size() - static_cast<std::size_t>(lap) / 3].X += 9;
  return points;
}

TEST_F(HitTest, LongPathsAnswerAsTheWholeWalkAtEveryZoom) {
  std::mt19937 random(11);
  struct TPath {
    std::string name;
    std::vector<TRealPoint> points;
  };
  std::vector<TPath> paths;
  // Lengths about the runs of 16 segments the boxes are made of.
  for (const int count : {TGrPolyLine::MinKeptBoundsVertices, 65, 97, 300, 1500}) paths.push_back({"mixed " + std::to_string(count), MixedPath(random, count)});
  paths.push_back({"laps", LappedPath(random, 37, 6, false)});
  paths.push_back({"laps broken", LappedPath(random, 53, 5, true)});
  paths.push_back({"laps of one point", std::vector<TRealPoint>(80, TRealPoint{120, 90})});
  // Where a float is a quarter of a point wide: the boxes must not round inward.
  std::vector<TRealPoint> far = MixedPath(random, 700);
  for (TRealPoint& p : far) p = {p.X + 5e6 + 0.3, p.Y + 5e6 + 0.7};
  paths.push_back({"far off", far});
  for (TPath& path : paths) {
    TGrPolyLine* line = doc.AppendPolyLine();
    line->AppendVertices(path.points);
    line->RecalcBounds();
  }
  // Every path is tried at every zoom and tool width. A tool of 0 gives w = 0 outside thin mode.
  for (const double zoom : {0.07, 0.6, 1.0, 3.3, 30.0}) {
    doc.SetZoom(zoom);
    for (const double tool : {0.0, 0.1, 0.7}) {
      for (std::size_t i = 0; i < paths.size(); ++i) {
        // Object i is path i, since this test appends only these lines to a fresh document.
        auto& line = static_cast<TGrPolyLine&>(*doc.Objects(static_cast<int>(i)));
        line.ToolDiameter = tool;
        EXPECT_TRUE(AnswersAsTheWholeWalk(line, random, paths[i].name + " at zoom " + std::to_string(zoom) + ", tool " + std::to_string(tool)));
      }
    }
  }
}

// Each change goes to a fresh copy of the same path. The answers are checked before the change, so
// a failure afterwards points at the change.
TEST_F(HitTest, EveryChangeOfAPathIsSeenByTheNextHitTest) {
  std::mt19937 random(12);
  const std::vector<TRealPoint> path = MixedPath(random, 150), other = MixedPath(random, 90);
  // Only a source for the copy change.
  TGrPolyLine* copied = Line({{10, 10}, {300, 20}});
  const struct {
    const char* name;
    std::function<void(TGrPolyLine&)> change;
  } changes[] = {
      {"a vertex set anew", [](TGrPolyLine& l) { l.Vertex(70)->SetX(l.Vertex(70)->X + 40), l.Vertex(71)->SetY(5); }},
      {"a vertex inserted", [](TGrPolyLine& l) { l.AddVertex(50, 390, 10); }},
      {"a vertex deleted", [](TGrPolyLine& l) { l.DeleteVertex(l.Vertex(80)); }},
      {"vertices deleted", [](TGrPolyLine& l) {
         std::vector<bool> remove(static_cast<std::size_t>(l.VertexCount()));
         // Marks every fifth vertex from index 3 for deletion.
         for (std::size_t i = 3; i < remove.size(); i += 5) remove[i] = true;
         l.DeleteVertices(remove);
       }},
      {"the order turned round", [](TGrPolyLine& l) { l.ReverseVertices(); }},
      {"a vertex appended", [](TGrPolyLine& l) { l.AppendVertex(5, 395); }},
      {"points appended", [&](TGrPolyLine& l) { l.AppendVertices(other); }},
      {"moved", [](TGrPolyLine& l) { l.MoveBy(13, -7); }},
      {"stretched", [](TGrPolyLine& l) { l.StretchToFrame({0, 0, 100, 100, 20, 10, 70, 130}); }},
      {"drawn anew", [&](TGrPolyLine& l) {
         l.ClearVertices();
         l.AppendVertices(other);
       }},
      {"a copy added", [&](TGrPolyLine& l) { l.AssignObject(*copied); }},
  };
  for (const auto& c : changes) {
    TGrPolyLine* line = doc.AppendPolyLine();
    line->AppendVertices(path);
    line->ToolDiameter = 0.1;
    line->RecalcBounds();
    ASSERT_TRUE(AnswersAsTheWholeWalk(*line, random, std::string("before ") + c.name));
    c.change(*line);
    // Bounds are recalculated after every change, as after building.
    line->RecalcBounds();
    EXPECT_TRUE(AnswersAsTheWholeWalk(*line, random, c.name));
  }
}

}  // namespace
}  // namespace strovex
