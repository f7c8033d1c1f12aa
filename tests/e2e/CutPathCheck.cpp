/*
 * Compares what a simulated machine did with the cuts a drawing asks for, and reads the machine's
 * trace file. ReadTrace parses the trace into timed positions. MovedPositions drops writes that
 * moved no axis, and ToolPositions derives the tool's position from drives that have play.
 * CheckCuts cuts the motion into spans where Z differs from the start height and matches each
 * span, in order, against the next cut run. That match expands the run's passes into a waypoint
 * list and tests every XY step against the current segment. CheckCutsAroundHold splits the motion
 * and the runs at a hold and checks each side on its own.
 */
#include "tests/e2e/CutPathCheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace strovex::e2e {

namespace {

TXY XY(const TAxes& axes) { return {axes[0], axes[1]}; }

std::string XYText(const TXY& p) { return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ")"; }

// The vertices one run visits in all its passes, each turning vertex once, with the pass of the segment
// that starts at each of them. Repeated vertices give no segment.
struct TWaypoints {
  std::vector<TXY> points;
  std::vector<size_t> passOfSegment;
};

// Example: vertices (0,0),(10,0) with two passes give the points (0,0),(10,0),(0,0) and
// passOfSegment 0,1, because the reversed second pass starts on the vertex where the first ended.
TWaypoints Waypoints(const TCutRun& run) {
  TWaypoints w;
  for (size_t pass = 0; pass < run.passDepths.size(); ++pass) {
    std::vector<TXY> order = run.vertices;
    if (pass % 2 == 1) std::reverse(order.begin(), order.end());
    for (const TXY& p : order) {
      // Skipping a repeat merges each pass's turning vertex into one waypoint. A drill's single
      // vertex collapses to one point with no segment.
      if (!w.points.empty() && w.points.back() == p) continue;
      if (!w.points.empty()) w.passOfSegment.push_back(pass);
      w.points.push_back(p);
    }
  }
  return w;
}

// A step of the straight step line from a to b: no farther from b on either axis than the position
// before it, and off the ideal line by at most half a step along the axis that moves less (the line's
// points rounded to whole steps). |cross| / (the longer axis's distance) is that offset.
bool StepsAlong(const TXY& a, const TXY& b, const TXY& before, const TXY& p) {
  for (size_t i = 0; i < 2; ++i)
    if (std::llabs(b[i] - p[i]) > std::llabs(b[i] - before[i])) return false;
  const long double dx = static_cast<long double>(b[0] - a[0]), dy = static_cast<long double>(b[1] - a[1]);
  // Example: a=(0,0), b=(10,4), p=(3,1) gives cross = 10*1 - 4*3 = -2, and 4 <= 10 passes. p=(5,3)
  // gives cross = 10, and 20 > 10 fails.
  const long double cross = dx * static_cast<long double>(p[1] - a[1]) - dy * static_cast<long double>(p[0] - a[0]);
  return 2 * std::fabs(cross) <= std::max(std::fabs(dx), std::fabs(dy));
}

// One span of the tool below its start height against one run; empty when they match.
std::string CheckSpan(const std::vector<TAxes>& motion, size_t first, size_t last, const TCutRun& run, int64_t startZ) {
  const TWaypoints w = Waypoints(run);
  // A non-empty waypoint list implies at least one pass, so passDepths is not empty when
  // max_element runs below.
  if (w.points.empty()) return "the drawn cut has no vertex";
  if (XY(motion[first]) != w.points[0])
    return "the tool went down at " + XYText(XY(motion[first])) + " instead of " + XYText(w.points[0]);
  size_t reached = 0;  // index of the last waypoint reached
  int64_t deepest = 0;
  for (size_t k = first; k <= last; ++k) {
    deepest = std::max(deepest, motion[k][2] - startZ);
    // Z-only moves (plunges, lifts, changes between passes) skip the XY checks but still count
    // toward the deepest point.
    if (k == first || XY(motion[k]) == XY(motion[k - 1])) continue;
    const TXY p = XY(motion[k]);
    // Any further XY move after the final waypoint is an error.
    if (reached + 1 >= w.points.size())
      return "the tool moved on to " + XYText(p) + " after the last vertex " + XYText(w.points.back());
    const TXY& from = w.points[reached];
    const TXY& to = w.points[reached + 1];
    if (!StepsAlong(from, to, XY(motion[k - 1]), p))
      return "the tool left the segment " + XYText(from) + " - " + XYText(to) + " at " + XYText(p);
    const int64_t depth = run.passDepths[w.passOfSegment[reached]];
    // Every XY move must sit exactly at the depth of the pass its segment belongs to.
    if (motion[k][2] - startZ != depth)
      return "the segment " + XYText(from) + " - " + XYText(to) + " was cut " + std::to_string(motion[k][2] - startZ) +
             " steps deep instead of " + std::to_string(depth);
    // The run only advances on an exact hit of the vertex, so each vertex must be reached, not
    // passed near.
    if (p == to) ++reached;
  }
  if (reached + 1 != w.points.size())
    return "the tool came up at " + XYText(XY(motion[last])) + " before the vertex " + XYText(w.points[reached + 1]);
  const int64_t wanted = *std::max_element(run.passDepths.begin(), run.passDepths.end());
  if (deepest != wanted) return "the deepest point is " + std::to_string(deepest) + " steps instead of " + std::to_string(wanted);
  return {};
}

}  // namespace

std::string AxesText(const TAxes& axes) {
  return "(" + std::to_string(axes[0]) + ", " + std::to_string(axes[1]) + ", " + std::to_string(axes[2]) + ")";
}

std::vector<TAxes> MovedPositions(const std::vector<TAxes>& afterEachWrite) {
  std::vector<TAxes> moved;
  for (const TAxes& axes : afterEachWrite)
    if (moved.empty() || moved.back() != axes) moved.push_back(axes);
  return moved;
}

std::vector<TTraceWrite> ReadTrace(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the trace " + fileName);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  std::vector<TTraceWrite> trace;
  size_t start = 0;
  for (int number = 1;; ++number) {
    const size_t end = text.find('\n', start);
    // Text after the last newline, a line still being written, is left out.
    if (end == std::string::npos) break;
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    std::vector<std::string> fields;
    for (size_t from = 0;;) {
      const size_t comma = line.find(',', from);
      // Empty fields are kept, so a doubled comma changes the field count and fails the line.
      fields.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    TTraceWrite write;
    bool ok = fields.size() == 5;
    // A field must parse in full, with nothing left over. The second field, the written word, is
    // counted but never parsed.
    auto number64 = [&](const std::string& field, auto& value) {
      const auto [last, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
      ok = ok && ec == std::errc() && last == field.data() + field.size();
    };
    if (ok) {
      number64(fields[0], write.micros);
      for (size_t i = 0; i < 3; ++i) number64(fields[i + 2], write.positions[i]);
    }
    // Line numbers start at 1.
    if (!ok) throw std::runtime_error("trace line " + std::to_string(number) + " is not \"µs,word,x,y,z\": " + line);
    trace.push_back(write);
  }
  return trace;
}

std::vector<TAxes> ToolPositions(const std::vector<TAxes>& motor, const TAxes& play) {
  std::vector<TAxes> tool;
  tool.reserve(motor.size());
  // Starting at the first motor position means the play is taken up toward negative positions.
  TAxes at = motor.empty() ? TAxes{} : motor.front();
  for (const TAxes& m : motor) {
    for (size_t i = 0; i < 3; ++i) {
      // Example: with play 3 and the tool at 0, the motor at 5 moves the tool to 2. The motor back
      // at 4 leaves it at 2, and the motor at 1 pulls it to 1.
      if (m[i] > at[i] + play[i]) at[i] = m[i] - play[i];
      if (m[i] < at[i]) at[i] = m[i];
    }
    tool.push_back(at);
  }
  return tool;
}

std::string CheckCuts(const std::vector<TAxes>& motion, const std::vector<TCutRun>& runs, int64_t startZ) {
  size_t run = 0;
  for (size_t k = 0; k < motion.size();) {
    if (motion[k][2] == startZ) {
      ++k;
      continue;
    }
    size_t last = k;
    while (last + 1 < motion.size() && motion[last + 1][2] != startZ) ++last;
    // A span that never returns to startZ is an error, even if runs remain.
    if (last + 1 == motion.size()) return "the tool is still down at the end, at " + AxesText(motion.back());
    if (run >= runs.size()) return "a cut that was not drawn, down at " + AxesText(motion[k]);
    const std::string error = CheckSpan(motion, k, last, runs[run], startZ);
    if (!error.empty()) return "cut " + std::to_string(run + 1) + ": " + error;
    ++run;
    k = last + 1;
  }
  // Fewer spans than runs leaves the first unmade run reported.
  if (run != runs.size()) return "cut " + std::to_string(run + 1) + " of " + std::to_string(runs.size()) + " was never made";
  return {};
}

std::string CheckCutsAroundHold(const std::vector<TAxes>& motion, size_t at, const std::vector<TCutRun>& runs,
                                size_t cutsBefore, int64_t startZ) {
  if (at >= motion.size() || cutsBefore > runs.size()) return "the hold lies outside the job";
  const auto split = runs.begin() + static_cast<std::ptrdiff_t>(cutsBefore);
  const auto middle = motion.begin() + static_cast<std::ptrdiff_t>(at);
  // The hold position belongs to both halves, ending the first and starting the second. Each half
  // is reduced by MovedPositions separately.
  std::string error = CheckCuts(MovedPositions({motion.begin(), middle + 1}), {runs.begin(), split}, startZ);
  if (!error.empty()) return "before the hold: " + error;
  error = CheckCuts(MovedPositions({middle, motion.end()}), {split, runs.end()}, startZ);
  if (!error.empty()) return "after the hold: " + error;
  return {};
}

}  // namespace strovex::e2e
