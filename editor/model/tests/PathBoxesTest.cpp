#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "editor/model/PathBoxes.h"
#include "editor/model/PolyLines.h"

namespace strovex {
namespace {

// A star of `lap` points (every other one far out), gone round `laps` times and closed; `moved`, when
// not negative, is a point moved off the repetition.
std::vector<TRealPoint> Star(int lap, int laps, int moved = -1) {
  std::vector<TRealPoint> points;
  for (int i = 0; i < lap * laps + 1; ++i) {
    const double angle = 2 * M_PI * (i % lap) / lap, radius = i % lap % 2 ? 30 : 100;
    points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
  }
  if (moved >= 0) points[static_cast<std::size_t>(moved)].Y += 7;
  return points;
}

// The walk over every box meets the runs in path order, each run's box holds the vertices of its
// segments, and the segments the walk leaves out (past the first lap of a path that repeats it) are
// those of vertices that stand where the vertex a lap before them stands.
TEST(PathBoxes, EachRunHoldsItsSegmentsAndOnlyRepeatedLapsAreLeftOut) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> jump(-500, 500);
  std::vector<TRealPoint> walk{{0, 0}};
  for (int i = 0; i < 700; ++i) walk.push_back({walk.back().X + jump(random), walk.back().Y + jump(random)});
  std::vector<TRealPoint> far;
  for (const TRealPoint& p : walk) far.push_back({p.X + 5e6 + 0.3, p.Y - 5e6 - 0.3});
  const struct {
    std::string name;
    std::vector<TRealPoint> points;
    std::size_t walked;  // segments
  } paths[] = {
      {"two vertices", {{0, 0}, {10, 5}}, 1},
      {"one run and one segment", std::vector<TRealPoint>(walk.begin(), walk.begin() + 18), 17},
      {"a random walk", walk, 700},
      {"far off, where a float is a quarter of a point wide", far, 700},
      {"a star gone round", Star(51, 9), 51},
      {"a closed star gone round once", Star(51, 1), 51},
      {"a star whose last lap breaks the repetition", Star(51, 9, 51 * 8 + 20), 51 * 9},
      {"a star whose second lap breaks it at once", Star(51, 9, 52), 51 * 9},
      {"a star whose last point breaks it", Star(51, 9, 51 * 9), 51 * 9},
      {"one point over and over", std::vector<TRealPoint>(40, TRealPoint{3, 4}), 1},
  };
  TEditorSettings settings;
  TPolyLines document(settings);
  for (const auto& path : paths) {
    TGrPolyLine& line = *document.AppendPolyLine();
    line.AppendVertices(path.points);
    const TPathBoxes boxes(line.Vertices());
    const TPathBoxes::TBox* box = nullptr;
    std::size_t next = 0;
    boxes.Walk([&](const TPathBoxes::TBox& met) { return box = &met, true; },
               [&](std::size_t first, std::size_t end) {
                 EXPECT_EQ(first, next) << path.name;
                 EXPECT_GT(end, first) << path.name;
                 next = end;
                 for (std::size_t i = first; i <= end; ++i) {
                   const TGrVertex& v = *line.Vertices()[i];
                   EXPECT_TRUE(box->Left <= v.X && v.X <= box->Right && box->Top <= v.Y && v.Y <= box->Bottom) << path.name << ", vertex " << i;
                 }
                 return false;
               });
    EXPECT_EQ(next, path.walked) << path.name;
    // A segment left out joins two vertices that stand where the two a lap before them stand.
    for (std::size_t i = next; next + 1 < line.Vertices().size() && i < line.Vertices().size(); ++i) {
      const TGrVertex& v = *line.Vertices()[i];
      const TGrVertex& before = *line.Vertices()[i - next];
      ASSERT_TRUE(v.X == before.X && v.Y == before.Y) << path.name << ", vertex " << i;
    }
  }
}

}  // namespace
}  // namespace strovex
