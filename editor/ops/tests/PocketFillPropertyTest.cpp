// Both fills over random star-shaped polygons and a few drawn shapes: every path stays inside the
// contour (the raster fill within half a cell of it), every vertex is finite, the pocket is covered,
// and the result is written as a job file that the shared job reader accepts.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "OpsTestSupport.h"
#include "editor/io/HGPLReader.h"
#include "editor/ops/ContourGeometry.h"
#include "editor/ops/PocketFill.h"
#include "jobs/TKFFileReader.h"

namespace strovex {
namespace {

using namespace testing_support;

// A named outline; the name goes into the scoped trace of each check.
struct TShape {
  std::string Name;
  std::vector<TRealPoint> Points;
};

// Outlines in points with a neck, notches, many teeth, a curved edge and a sliver far thinner than
// it is long. The comb is left empty here because its points are built by the loop below.
std::vector<TShape> DrawnShapes() {
  std::vector<TShape> shapes = {
      {"rectangle", {{100, 100}, {900, 100}, {900, 500}, {100, 500}}},
      {"L", {{100, 100}, {500, 100}, {500, 300}, {300, 300}, {300, 900}, {100, 900}}},
      {"U", {{100, 100}, {300, 100}, {300, 600}, {700, 600}, {700, 100}, {900, 100}, {900, 800}, {100, 800}}},
      {"dumbbell", {{100, 100}, {500, 100}, {500, 260}, {700, 260}, {700, 100}, {1100, 100}, {1100, 500}, {700, 500}, {700, 340}, {500, 340}, {500, 500}, {100, 500}}},
      {"comb", {}},
      {"ellipse", Ellipse(1100, 800, 1000, 600, 240)},
      {"sliver", {{100, 100}, {2100, 100}, {2100, 134.9}}},
  };
  // Relies on the comb being entry 4 of the list above.
  std::vector<TRealPoint>& comb = shapes[4].Points;
  comb = {{100, 100}, {1300, 100}, {1300, 900}};
  // Teeth are added from right to left so the outline keeps one direction. For tooth 5, x is 1100,
  // giving a slot from (1250, 900) down to 300 and back up at 1150.
  for (int tooth = 5; tooth >= 0; --tooth) {
    const double x = 100 + tooth * 200;
    comb.push_back({x + 150, 900});
    comb.push_back({x + 150, 300});
    comb.push_back({x + 50, 300});
    comb.push_back({x + 50, 900});
  }
  comb.push_back({100, 900});
  return shapes;
}

// Projects p onto ab and clamps t to [0, 1], so points past an end measure to that end; a
// zero-length segment measures to a. Example: p (5, 5), a (0, 0), b (10, 0) gives t 0.5 and
// distance 5.
double SegmentDistance(const TRealPoint& p, const TRealPoint& a, const TRealPoint& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y, length = dx * dx + dy * dy;
  const double t = length > 0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length, 0.0, 1.0) : 0.0;
  return std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy);
}

class TContour {
 public:
  // Repeats the first point to close the ring, so FRing holds one point more than the polygon;
  // front() needs a non-empty polygon.
  explicit TContour(const std::vector<TRealPoint>& points) {
    for (const TRealPoint& p : points) FRing.Add(p);
    FRing.Add(points.front());
  }
  double BoundaryDistance(const TRealPoint& p) const {
    double best = 1e300;
    // Includes the closing edge from the last corner back to the first.
    for (int i = 0; i + 1 < FRing.Count(); ++i) best = std::min(best, SegmentDistance(p, FRing.Points(i), FRing.Points(i + 1)));
    return best;
  }
  // Passes the corner count without the repeated closing point.
  bool Inside(const TRealPoint& p) const { return !IsOutsideContour(p, FRing, FRing.Count() - 1); }

 private:
  TExPoints FRing;
};

// The segments the fill cuts: consecutive vertices of each new polyline, and a drill as a point.
std::vector<std::pair<TRealPoint, TRealPoint>> CutSegments(const TPolyLines& doc, int first) {
  std::vector<std::pair<TRealPoint, TRealPoint>> segments;
  for (int i = first; i < doc.Count(); ++i) {
    // One segment per consecutive vertex pair; a polyline with a single vertex adds none.
    if (auto* path = dynamic_cast<const TGrPolyLine*>(doc.Objects(i))) {
      for (int k = 1; k < path->VertexCount(); ++k)
        segments.push_back({{path->Vertex(k - 1)->X, path->Vertex(k - 1)->Y}, {path->Vertex(k)->X, path->Vertex(k)->Y}});
    } else {
      // Any other object, such as a drill, becomes a zero-length segment, so the distance checks
      // treat it as a point.
      const TRealPoint p = doc.Objects(i)->GetFirstPoint();
      segments.push_back({p, p});
    }
  }
  return segments;
}

class PocketFillProperties : public ::testing::TestWithParam<TPocketFillMethod> {
 protected:
  void Check(const std::vector<TRealPoint>& polygon, double diameter, const std::string& name) {
    SCOPED_TRACE(name + " with a " + std::to_string(diameter) + " mm tool");
    TEditorSettings settings;
    TToolTable tools;
    tools.Records = {PocketTool(1, diameter)};
    THGPLReader reader(settings, tools);
    // The document belongs to the reader, so the same reader can save the fill as a job file
    // afterwards.
    TPolyLines& doc = *reader.Document;
    doc.SetPageWidth(4000);
    doc.SetPageHeight(4000);
    TGrPolyLine* contour = doc.AppendPolyLine();
    for (const TRealPoint& p : polygon) contour->AddVertex(-1, p.X, p.Y);
    // Only the contour is selected, so it stays object 0 and everything from index 1 is fill
    // output.
    doc.Selects.Add(contour);
    const TPocketFillMethod method = GetParam();
    const double factor = 0.8;
    FillSelectedPolyLines(doc, tools, {1, factor, 0.5, method});

    // d is the tool diameter in points and step the fill spacing; at 40 points per mm, a 2 mm tool
    // gives d 80 and step 64.
    const double d = diameter * doc.PointsPerMm, step = d * factor;
    // Scale paths may run up to half a step outside the outline; Vector paths only by rounding.
    const double grown = method == TPocketFillMethod::Scale ? step / 2 + 1e-6 : 1e-6;
    const TContour shape(polygon);
    const auto segments = CutSegments(doc, 1);
    for (const auto& [a, b] : segments) {
      ASSERT_TRUE(std::isfinite(a.X) && std::isfinite(a.Y) && std::isfinite(b.X) && std::isfinite(b.Y));
      // Samples at least every quarter step plus both ends, so a segment that leaves and re-enters
      // between its vertices is caught.
      const int samples = 1 + static_cast<int>(std::hypot(b.X - a.X, b.Y - a.Y) / (step / 4));
      for (int s = 0; s <= samples; ++s) {
        const TRealPoint p{a.X + (b.X - a.X) * s / samples, a.Y + (b.Y - a.Y) * s / samples};
        if (!shape.Inside(p)) {
          ASSERT_LE(shape.BoundaryDistance(p), grown) << "outside at " << p.X << "," << p.Y;
        }
      }
    }

    // Every cell centre of a grid of the fill's step that lies deeper than a tool diameter inside
    // is within a tool diameter of a cut.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const TRealPoint& p : polygon) minX = std::min(minX, p.X), minY = std::min(minY, p.Y), maxX = std::max(maxX, p.X), maxY = std::max(maxY, p.Y);
    // Grid centres start half a step in from the bounding box corner.
    for (double y = minY + step / 2; y < maxY; y += step)
      for (double x = minX + step / 2; x < maxX; x += step) {
        const TRealPoint p{x, y};
        // Points outside, or within one diameter of the outline, need not be covered.
        if (!shape.Inside(p) || shape.BoundaryDistance(p) <= d) continue;
        double nearest = 1e300;
        for (const auto& [a, b] : segments) nearest = std::min(nearest, SegmentDistance(p, a, b));
        ASSERT_LE(nearest, d) << "uncovered at " << x << "," << y;
      }

    // Saving and reloading checks that the output, drills included, forms a job file the job
    // reader loads without throwing.
    const std::string file = TempFile("fill.kf");
    reader.SaveDrawing(file, nullptr);
    TKFFileReader check(40);
    EXPECT_NO_THROW(check.LoadFromFile(file));
  }
};

// Seven shapes times three diameters, for each method.
TEST_P(PocketFillProperties, DrawnShapes) {
  for (const TShape& shape : DrawnShapes())
    for (double diameter : {1.0, 2.0, 3.0}) Check(shape.Points, diameter, shape.Name);
}

// The fixed seed gives the same 150 polygons on every run. Radii up to 1400 around (1500, 1500)
// keep every star inside the 4000-point page.
TEST_P(PocketFillProperties, RandomStarPolygons) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> corners(3, 40);
  std::uniform_real_distribution<double> diameter(0.5, 3);
  for (int n = 0; n < 150; ++n) {
    const int k = corners(random);
    Check(RandomStarPolygon(random, k, 1500, 1500, 150, 1400), diameter(random), "star " + std::to_string(n) + " of " + std::to_string(k) + " corners");
  }
}

// Names the instances Vector and Scale in the test output.
INSTANTIATE_TEST_SUITE_P(BothMethods, PocketFillProperties, ::testing::Values(TPocketFillMethod::Vector, TPocketFillMethod::Scale),
                         [](const auto& info) { return info.param == TPocketFillMethod::Vector ? std::string("Vector") : std::string("Scale"); });

}  // namespace
}  // namespace strovex
