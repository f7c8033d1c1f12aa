#pragma once
// What the machine did, compared with what was drawn. The machine's motion is the list of its axis
// positions in steps after every port write; the drawing is the list of its cut runs in job order, each
// with its vertices in steps and the depth of each of its passes. The check walks the motion while the
// tool is below its start height and requires it to follow every cut run, vertex after vertex, along
// straight step lines, at the depth of the pass it belongs to.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace strovex::e2e {

using TAxes = std::array<int64_t, 3>;  // X, Y, Z in steps
using TXY = std::array<int64_t, 2>;

// One cut of the job: a polyline's run of cut segments, or a drill (one vertex). Passes run the
// vertices alternately forward and backward, the first forward; passDepths holds the Z steps below the
// start height during each pass.
struct TCutRun {
  std::vector<TXY> vertices;
  std::vector<int64_t> passDepths;
};

// The positions after each write that moved an axis (writes that moved nothing are left out).
std::vector<TAxes> MovedPositions(const std::vector<TAxes>& afterEachWrite);

// One line of the simulated machine's trace file: a port write, its time in microseconds since the port
// library was loaded, and the positions after it.
struct TTraceWrite {
  uint64_t micros = 0;
  TAxes positions{};
};

// The trace file: one line per port write, "<µs>,<word in hex>,<x>,<y>,<z>". Raises std::runtime_error
// naming the first line that does not have that form; a last line still being written is left out.
std::vector<TTraceWrite> ReadTrace(const std::string& fileName);

// Where the tool is when each drive has play: a drive must take up `play` steps after reversing before
// the tool follows it. The play starts taken up toward negative positions, the way homing leaves it.
std::vector<TAxes> ToolPositions(const std::vector<TAxes>& motor, const TAxes& play);

// Compares the motion with the cut runs. The tool is down while Z differs from startZ; every such span
// must be the next cut run: it starts over the run's first vertex, every XY step lies on the straight
// line to the next vertex of the pass and moves toward it, every vertex is reached exactly, XY moves only
// at the depth of its pass, and the deepest point is the deepest pass. Empty when all runs match and no
// cut is left over; otherwise what differs first.
std::string CheckCuts(const std::vector<TAxes>& motion, const std::vector<TCutRun>& runs, int64_t startZ);

// CheckCuts on both sides of a moment the machine was held (a tool change, a stop): motion holds the
// positions before the first write and after each write, `at` is the index of the position during the
// hold. The first cutsBefore runs must be whole before it, the others whole after it.
std::string CheckCutsAroundHold(const std::vector<TAxes>& motion, size_t at, const std::vector<TCutRun>& runs,
                                size_t cutsBefore, int64_t startZ);

std::string AxesText(const TAxes& axes);

}  // namespace strovex::e2e
