#pragma once
// The boxes of a long path, so that the segments of a polyline of millions of vertices that lie near
// a point are found without looking at the others (hit testing).
//
// The segments are taken in runs of RunSegments consecutive ones (segment i joins vertex i to vertex
// i + 1), and each run gets the bounding box of its vertices; every Fan consecutive boxes then get the
// box around them, and so on up to one box around the whole path: a tree whose leaves are the runs in
// path order. A walk goes down only into the boxes that its test accepts, first to last, and stops
// when a run tells it to: a point costs the boxes around it, and the runs come in the order a walk
// over every segment would meet them, so that the first answer found is that walk's first answer.
// A consecutive path stays close to itself, so a run's box is small for any drawing a machine cuts.
//
// A path that goes round one lap over and over (a contour cut in several passes, a circle programmed a
// hundred thousand times) keeps the boxes of its first lap alone, and the walk covers only that lap's
// segments: every later segment joins the same two points as one met before it, so a walk that takes
// the first answer, or the first of the nearest, answers the same without it.
//
// Boxes are in points, so they hold at every zoom. They are floats rounded outward (a box never
// leaves out a vertex of its run): 16 bytes a run, about one byte a vertex.

#include <cstddef>
#include <vector>

namespace strovex {

class TVertexStore;

class TPathBoxes {
 public:
  static constexpr std::size_t RunSegments = 16;
  static constexpr std::size_t Fan = 16;
  // The longest lap looked for, in segments.
  static constexpr std::size_t MaxLap = std::size_t{1} << 16;

  struct TBox {
    float Left, Top, Right, Bottom;
  };

  // The boxes of a path of at least 2 vertices.
  explicit TPathBoxes(const TVertexStore& vertices);

  // Calls visit(first, end) for the runs whose box and every box above it meets(box) accepts, in path
  // order, with the run's segments first to end - 1, until visit returns true; returns whether it did.
  template <class Meets, class Visit>
  bool Walk(Meets&& meets, Visit&& visit) const {
    return WalkBox(FLevels.size() - 1, 0, meets, visit);
  }

  // The memory the boxes take.
  std::size_t Bytes() const;

 private:
  template <class Meets, class Visit>
  bool WalkBox(std::size_t level, std::size_t index, Meets& meets, Visit& visit) const {
    if (!meets(FLevels[level][index])) return false;
    if (level == 0) {
      const std::size_t first = index * RunSegments;
      return visit(first, first + RunSegments < FSegments ? first + RunSegments : FSegments);
    }
    const std::size_t below = FLevels[level - 1].size();
    for (std::size_t child = index * Fan, end = child + Fan < below ? child + Fan : below; child < end; ++child)
      if (WalkBox(level - 1, child, meets, visit)) return true;
    return false;
  }

  std::size_t FSegments;
  // FLevels[0] the runs' boxes; each further level one box for every Fan boxes of the one below; the
  // last level holds one box.
  std::vector<std::vector<TBox>> FLevels;
};

}  // namespace strovex
