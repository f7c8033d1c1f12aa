#include "editor/model/PathBoxes.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "editor/model/EditorFunctions.h"
#include "editor/model/VertexStore.h"

namespace strovex {

namespace {

// The greatest float not above x, and the least not below it (beyond the floats' range, their end).
float Down(double x) {
  if (x > FLT_MAX) return FLT_MAX;
  if (x < -FLT_MAX) return -INFINITY;
  const auto f = static_cast<float>(x);
  return f > x ? std::nextafter(f, -INFINITY) : f;
}

float Up(double x) {
  if (x > FLT_MAX) return INFINITY;
  if (x < -FLT_MAX) return -FLT_MAX;
  const auto f = static_cast<float>(x);
  return f < x ? std::nextafter(f, INFINITY) : f;
}

// Out of the loops that widen runs, so that they stay small enough to be inlined.
[[gnu::noinline]] void AddRun(std::vector<TPathBoxes::TBox>& runs, double left, double top, double right, double bottom) {
  runs.push_back({Down(left), Down(top), Up(right), Up(bottom)});
}

// Takes the path's points in order, a chunk at a time: each point widens the box of its run, and every
// RunSegments-th point also ends that run and starts the next one (the last point starts none).
//
// Meanwhile it looks for laps. The first lap ends at the first point after the first that stands where
// the first one stands (if that comes within MaxLap segments); its points are kept aside. From there on
// the path repeats that lap as long as every point stands where the point a lap before it stood: such
// points are only compared with the kept ones and counted, as their segments repeat the first lap's.
// When a point breaks the repetition, the counted points are taken from the kept lap after all, so the
// boxes come out as if every point had been taken.
class TBoxBuilder {
 public:
  explicit TBoxBuilder(std::vector<TPathBoxes::TBox>& runs) : FRuns(runs) {}

  void Take(const TRealPoint* points, std::size_t count) {
    // The run is kept in locals, which the compiler keeps in registers through the loop.
    double left = FLeft, top = FTop, right = FRight, bottom = FBottom;
    std::size_t remaining = FRemaining;
    const auto widen = [&](double x, double y) {
      if (remaining != 0) {
        left = x < left ? x : left;
        right = x > right ? x : right;
        top = y < top ? y : top;
        bottom = y > bottom ? y : bottom;
        if (--remaining != 0) return;
        AddRun(FRuns, left, top, right, bottom);
      }
      left = right = x;
      top = bottom = y;
      remaining = TPathBoxes::RunSegments;
    };
    for (std::size_t i = 0; i < count; ++i) {
      const double x = points[i].X, y = points[i].Y;
      if (FLaps == TLaps::Repeating) {
        const TRealPoint& before = FFirstLap[FPlace];
        if (before.X == x && before.Y == y) {
          FPlace = FPlace + 1 == FFirstLap.size() ? 0 : FPlace + 1;
          ++FRepeated;
          continue;
        }
        FLaps = TLaps::None;
        for (std::size_t k = 1; k <= FRepeated; ++k) {
          const TRealPoint& point = FFirstLap[k % FFirstLap.size()];
          widen(point.X, point.Y);
        }
      } else if (FLaps == TLaps::Seeking) {
        Seek(x, y);
      }
      widen(x, y);
    }
    FLeft = left, FTop = top, FRight = right, FBottom = bottom;
    FRemaining = remaining;
  }
  // The last run; then the length of the lap that the whole path repeats, or 0. The runs are those of
  // the first lap then.
  std::size_t Finish() {
    if (FRemaining != TPathBoxes::RunSegments) AddRun(FRuns, FLeft, FTop, FRight, FBottom);
    return FLaps == TLaps::Repeating ? FFirstLap.size() : 0;
  }

 private:
  enum class TLaps : uint8_t { Seeking, Repeating, None };

  // A point while the first lap is open.
  void Seek(double x, double y) {
    if (!FFirstLap.empty() && x == FFirstLap[0].X && y == FFirstLap[0].Y) {
      FLaps = TLaps::Repeating;
      FPlace = 1 % FFirstLap.size();
    } else if (FFirstLap.size() < TPathBoxes::MaxLap) {
      FFirstLap.push_back({x, y});
    } else {
      FLaps = TLaps::None;
    }
  }

  std::vector<TPathBoxes::TBox>& FRuns;
  double FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;  // the run's bounds
  std::size_t FRemaining = 0;                           // segments the run still takes; 0 before the first point
  TLaps FLaps = TLaps::Seeking;
  std::vector<TRealPoint> FFirstLap;  // the first lap's points, its first point first
  std::size_t FPlace = 0;             // where the next point stands in the first lap, while repeating
  std::size_t FRepeated = 0;          // the points taken while repeating
};

}  // namespace

TPathBoxes::TPathBoxes(const TVertexStore& vertices) : FSegments(vertices.size() < 2 ? 0 : vertices.size() - 1) {
  if (FSegments == 0) throw std::invalid_argument("TPathBoxes: a path of at least 2 vertices is needed");
  std::vector<TBox>& runs = FLevels.emplace_back();
  runs.reserve((FSegments + RunSegments - 1) / RunSegments);
  // The points go to the builder through a small buffer: the walk over the vertices stays a tight loop
  // that reads memory ahead, and the builder works on points at hand.
  TBoxBuilder builder(runs);
  std::array<TRealPoint, 256> chunk;
  std::size_t filled = 0;
  vertices.ForEach([&](const TGrVertex& vertex) {
    chunk[filled++] = {vertex.X, vertex.Y};
    if (filled == chunk.size()) {
      builder.Take(chunk.data(), filled);
      filled = 0;
    }
  });
  builder.Take(chunk.data(), filled);
  // Later laps repeat the first lap's segments, which a walk meets first: only that lap is walked.
  if (const std::size_t lap = builder.Finish(); lap != 0) {
    FSegments = lap;
    runs.shrink_to_fit();
  }
  while (FLevels.back().size() > 1) {
    const std::vector<TBox>& below = FLevels.back();
    std::vector<TBox> level;
    level.reserve((below.size() + Fan - 1) / Fan);
    for (std::size_t first = 0; first < below.size(); first += Fan) {
      TBox box = below[first];
      for (std::size_t i = first + 1; i < std::min(first + Fan, below.size()); ++i) {
        box.Left = std::min(box.Left, below[i].Left);
        box.Top = std::min(box.Top, below[i].Top);
        box.Right = std::max(box.Right, below[i].Right);
        box.Bottom = std::max(box.Bottom, below[i].Bottom);
      }
      level.push_back(box);
    }
    FLevels.push_back(std::move(level));
  }
}

std::size_t TPathBoxes::Bytes() const {
  std::size_t bytes = sizeof(*this) + FLevels.capacity() * sizeof(FLevels[0]);
  for (const std::vector<TBox>& level : FLevels) bytes += level.capacity() * sizeof(TBox);
  return bytes;
}

}  // namespace strovex
