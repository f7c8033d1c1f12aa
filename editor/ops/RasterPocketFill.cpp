#include "editor/ops/RasterPocketFill.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "editor/io/ToolTable.h"
#include "editor/model/PolyLines.h"
#include "editor/ops/ContourGeometry.h"
#include "editor/ops/PocketFill.h"
#include "foundation/RealText.h"

namespace strovex {

namespace {

// The four headings of the walk: 0 towards +X, 1 towards -Y, 2 towards -X, 3 towards +Y.
constexpr int FillHeadings[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};

// A walk entry packed into 32 bits: the cell's index in the grid (fewer than 2^26 cells), its
// heading and its tries.
uint32_t PackEntry(std::size_t cell, int heading, int tries) {
  return static_cast<uint32_t>(cell << 5) | static_cast<uint32_t>(heading << 3) | static_cast<uint32_t>(tries);
}

static_assert(MaxGridCells < (int64_t{1} << 27), "a grid index must fit the walk entry");

[[noreturn]] void RefuseGrid(const std::string& columns, const std::string& rows) {
  throw std::runtime_error("The pocket fill needs a grid of " + columns + " x " + rows + " cells; at most " + std::to_string(MaxGridSide) +
                           " cells a side and " + std::to_string(MaxGridCells) + " cells in all can be filled.");
}

}  // namespace

void TWorkSpace::InitFillGrid(int nx, int ny) {
  const int64_t columns = int64_t{nx} + 2, rows = int64_t{ny} + 2;
  if (nx < 0 || ny < 0 || columns > MaxGridSide || rows > MaxGridSide || columns * rows > MaxGridCells)
    RefuseGrid(std::to_string(columns), std::to_string(rows));
  FColumns = static_cast<int>(columns);
  FRows = static_cast<int>(rows);
  FCells.assign(static_cast<std::size_t>(columns * rows), FreeCell);
}

void TWorkSpace::ClearFillGrid() {
  FCells.clear();
  FColumns = FRows = 0;
}

void TSimplePolyLine::AddPoint(uint16_t i, uint16_t j) {
  if (Points.size() < 2) {
    Points.push_back({i, j});
    return;
  }
  const TGridCell& p1 = Points[Points.size() - 2];
  const TGridCell& p2 = Points.back();
  const int di1 = p1.I - p2.I, dj1 = p1.J - p2.J;
  const int di2 = i - p2.I, dj2 = j - p2.J;
  bool runsOn;
  if (di1 == 0 && di2 == 0)
    runsOn = true;
  else if (di1 == 0 || di2 == 0)
    runsOn = false;
  else
    runsOn = static_cast<double>(dj1) / di1 == static_cast<double>(dj2) / di2;
  if (runsOn)
    Points.back() = {i, j};
  else
    Points.push_back({i, j});
}

void TSimplePolyLines::NewChain() {
  if (Chains.empty() || !Chains.back().Points.empty()) Chains.emplace_back();
}

void TSimplePolyLines::AddCell(int i, int j) {
  FGrid.Set(i, j, VisitedCell);
  Chains.back().AddPoint(static_cast<uint16_t>(i), static_cast<uint16_t>(j));
}

TRasterFill::TRasterFill(const std::vector<TRealPoint>& contour, double step) : FContour(contour), FStep(step) {
  if (!(step > 0) || !std::isfinite(step)) throw std::invalid_argument("The cell size of the fill must be above 0.");
  if (contour.empty()) throw std::invalid_argument("The contour of the fill has no vertices.");
  // ContourBounds
  double maxX = -2147483647.0, maxY = -2147483647.0;
  FMinX = FMinY = 2147483647.0;
  for (const TRealPoint& p : contour) {
    FMinX = std::min(FMinX, p.X);
    FMinY = std::min(FMinY, p.Y);
    maxX = std::max(maxX, p.X);
    maxY = std::max(maxY, p.Y);
  }
  // The cell counts are checked as reals first: a tiny step must give the grid message, not an
  // integer overflow.
  const double nx = (maxX - FMinX) / step, ny = (maxY - FMinY) / step;
  if (!(nx <= MaxGridSide) || !(ny <= MaxGridSide)) RefuseGrid(RealToText(std::nearbyint(nx) + 2), RealToText(std::nearbyint(ny) + 2));
  FGrid.InitFillGrid(RoundToInt(nx), RoundToInt(ny));
  FScanJ = FGrid.Rows() - 1;
}

void TRasterFill::Run() {
  RasterizeContour();
  TraceAllChains();
}

void TRasterFill::RasterizeContour() {
  DrawBoundary();
  FloodOutside();
  ClearOutsideCells();
}

namespace {

// The cells of a boundary line from (i1, j1) to (i2, j2), one step at a time: integer Bresenham along
// the longer axis, a diagonal step whenever the error falls below 0. The error is kept in [0, major)
// (what the drawing rule calls a negative error is held with major added), so after k steps it is
// (major div 2 - k × minor) mod major, and after all major steps it is back at major div 2. Walked
// backwards from the last cell, the error mirrored (major - 1 - error) follows the same rule, and the
// steps are the same steps undone: so the scan can draw every line from its lower end.
class TLineWalk {
 public:
  TLineWalk(int i1, int j1, int i2, int j2, bool fromLastCell) {
    const int di = i2 - i1, dj = j2 - j1, sign = fromLastCell ? -1 : 1;
    const int diagonalI = di < 0 ? -1 : 1, diagonalJ = dj < 0 ? -1 : 1;
    const bool alongI = std::abs(di) >= std::abs(dj);
    FMajor = alongI ? std::abs(di) : std::abs(dj);
    FMinor = alongI ? std::abs(dj) : std::abs(di);
    FDiagonalI = sign * diagonalI;
    FDiagonalJ = sign * diagonalJ;
    FStraightI = alongI ? FDiagonalI : 0;
    FStraightJ = alongI ? 0 : FDiagonalJ;
    FError = fromLastCell && FMajor > 0 ? FMajor - 1 - FMajor / 2 : FMajor / 2;
    FLeft = FMajor;
    FI = fromLastCell ? i2 : i1;
    FJ = fromLastCell ? j2 : j1;
  }
  int I() const { return FI; }
  int J() const { return FJ; }
  bool Done() const { return FLeft == 0; }
  void Step() {
    --FLeft;
    FError -= FMinor;
    const bool diagonal = FError < 0;
    if (diagonal) FError += FMajor;
    FI += diagonal ? FDiagonalI : FStraightI;
    FJ += diagonal ? FDiagonalJ : FStraightJ;
  }

 private:
  int FDiagonalI = 1, FDiagonalJ = 1, FStraightI = 0, FStraightJ = 0;
  int FMajor = 0, FMinor = 0, FError = 0, FLeft = 0;
  int FI = 0, FJ = 0;
};

}  // namespace

void TRasterFill::DrawBoundaryLine(int i1, int j1, int i2, int j2) {
  for (TLineWalk walk(i1, j1, i2, j2, false);; walk.Step()) {
    if (FGrid.Inside(walk.I(), walk.J())) FGrid.Set(walk.I(), walk.J(), BoundaryCell);
    if (walk.Done()) break;
  }
}

void TRasterFill::DrawBoundary() {
  // All edges at once, row by row: each line is walked from its lower end (backwards when it was
  // drawn downwards), and a row takes the cells of every line that passes it before the next row.
  // A grid far larger than the cache is so written in order, not a row apart at each cell of each
  // steep line.
  auto cell = [&](const TRealPoint& p) { return std::pair{RoundToInt((p.X - FMinX) / FStep), RoundToInt((p.Y - FMinY) / FStep)}; };
  const std::size_t count = FContour.size();
  std::vector<TLineWalk> waiting;
  for (std::size_t k = 0; k < count; ++k) {
    // k = 0 draws the closing edge from the last vertex to the first: without it a gap at the
    // contour's ends would let the outside flood into the pocket.
    const auto [i1, j1] = cell(FContour[(k + count - 1) % count]);
    const auto [i2, j2] = cell(FContour[k]);
    waiting.emplace_back(i1, j1, i2, j2, j2 < j1);
  }
  std::sort(waiting.begin(), waiting.end(), [](const TLineWalk& a, const TLineWalk& b) { return a.J() > b.J(); });
  std::vector<TLineWalk> active;
  while (!waiting.empty() || !active.empty()) {
    const int j = active.empty() ? waiting.back().J() : active.front().J();
    for (; !waiting.empty() && waiting.back().J() == j; waiting.pop_back()) active.push_back(waiting.back());
    std::erase_if(active, [&](TLineWalk& walk) {
      for (;;) {
        if (FGrid.Inside(walk.I(), j)) FGrid.Set(walk.I(), j, BoundaryCell);
        if (walk.Done()) return true;
        walk.Step();
        if (walk.J() != j) return false;
      }
    });
  }
}

void TRasterFill::FloodOutside() {
  const int columns = FGrid.Columns(), rows = FGrid.Rows();
  std::vector<std::pair<int, int>> work;
  for (int j = 0; j < rows; ++j) work.emplace_back(0, j);
  for (int i = 1; i < columns; ++i) work.emplace_back(i, 0);
  // Each popped seed floods its whole free span along the row, then leaves one seed for every run
  // of free cells next to the span in the rows above and below.
  while (!work.empty()) {
    const auto [seedI, j] = work.back();
    work.pop_back();
    if (!FGrid.IsFreeCell(seedI, j)) continue;
    int left = seedI, right = seedI;
    while (FGrid.IsFreeCell(left - 1, j)) --left;
    while (FGrid.IsFreeCell(right + 1, j)) ++right;
    for (int i = left; i <= right; ++i) FGrid.Set(i, j, BoundaryCell);
    for (int nj : {j - 1, j + 1}) {
      if (nj < 0 || nj >= rows) continue;
      for (int i = left; i <= right; ++i)
        if (FGrid.IsFreeCell(i, nj) && (i == left || !FGrid.IsFreeCell(i - 1, nj))) work.emplace_back(i, nj);
    }
  }
}

void TRasterFill::ClearOutsideCells() {
  // A scan line from the first row to the last over an active edge list: the edges, sorted by the
  // first row whose line they can cross, join the list when the scan comes to that row and leave it
  // after their last. In each row every active edge that crosses the row's line is counted at the
  // cells it lies to the right of, and a sweep from the right end sums the counts: a cell whose
  // point has an even number of crossings to its right lies outside (the rule of IsOutsideContour,
  // to the last bit). A row thus costs its crossings and its cells, never every edge of the
  // contour, and nothing needs sorting along X. A level edge crosses no row's line.
  const int rows = FGrid.Rows(), columns = FGrid.Columns();
  const std::size_t count = FContour.size();
  struct TEdge {
    int First, Last;  // the rows it may cross, one more each way than its ends give
    TRealPoint A, B;
    double Slope;  // change of X along Y
  };
  std::vector<TEdge> edges;
  for (std::size_t k = 0; k < count; ++k) {
    const TRealPoint& a = FContour[k];
    const TRealPoint& b = FContour[(k + 1) % count];
    const double low = (std::min(a.Y, b.Y) - FMinY) / FStep, high = (std::max(a.Y, b.Y) - FMinY) / FStep;
    const int first = std::max(0, static_cast<int>(std::floor(low)) - 1), last = std::min(rows - 1, static_cast<int>(std::ceil(high)) + 1);
    if (first <= last && a.Y != b.Y) edges.push_back({first, last, a, b, (b.X - a.X) / (b.Y - a.Y)});
  }
  std::sort(edges.begin(), edges.end(), [](const TEdge& a, const TEdge& b) { return a.First < b.First; });
  auto cellX = [&](int i) -> long double { return FMinX + i * FStep; };
  // How many cells of the row have their point left of where the edge crosses the row's line. The
  // crossing is first taken in double arithmetic; only when a cell's point lies so near it that the
  // answer could depend on the last bits is it computed as the inside test computes it.
  double largest = std::fabs(FMinX) + columns * FStep;
  for (const TRealPoint& p : FContour) largest = std::max(largest, std::fabs(p.X));
  const double margin = 1e-9 * (1 + largest), perCell = 1 / FStep;
  auto cellsLeftOf = [&](double y, const TEdge& edge) {
    const double cells = (edge.A.X + (y - edge.A.Y) * edge.Slope - FMinX) * perCell;
    if (cells < 0) {
      if (-cells * FStep > margin) return 0;
    } else if (cells >= columns) {
      if ((cells - (columns - 1)) * FStep > margin) return columns;
    } else {
      const int below = static_cast<int>(cells);
      if ((cells - below) * FStep > margin && (below + 1 - cells) * FStep > margin) return below + 1;
    }
    const long double x = *RowCrossingX(y, edge.A, edge.B);
    int left = !(cells > 0) ? 0 : cells > columns ? columns : static_cast<int>(cells);
    while (left > 0 && !(cellX(left - 1) < x)) --left;
    while (left < columns && cellX(left) < x) ++left;
    return left;
  };
  std::vector<TEdge> active;
  std::vector<int> crossingsAt(static_cast<std::size_t>(columns) + 1);  // by the number of cells left of them
  std::size_t joined = 0;
  for (int j = 0; j < rows; ++j) {
    const double y = FMinY + j * FStep;
    std::erase_if(active, [j](const TEdge& edge) { return edge.Last < j; });
    for (; joined < edges.size() && edges[joined].First <= j; ++joined) active.push_back(edges[joined]);
    std::fill(crossingsAt.begin(), crossingsAt.end(), 0);
    for (const TEdge& edge : active)
      if ((edge.A.Y > y) != (edge.B.Y > y)) ++crossingsAt[static_cast<std::size_t>(cellsLeftOf(y, edge))];
    int right = 0;  // crossings right of the cell's point
    for (int i = columns - 1; i >= 0; --i) {
      right += crossingsAt[static_cast<std::size_t>(i) + 1];
      if (right % 2 == 0 && FGrid.At(i, j) == FreeCell) FGrid.Set(i, j, BoundaryCell);
    }
  }
}

bool TRasterFill::FindChainStart(int& i, int& j) {
  FChains.NewChain();
  for (; FScanJ >= 0; --FScanJ, FScanI = 0)
    for (; FScanI < FGrid.Columns(); ++FScanI)
      if (FGrid.IsFreeCell(FScanI, FScanJ)) {
        i = FScanI;
        j = FScanJ;
        FChains.AddCell(i, j);
        return true;
      }
  return false;
}

void TRasterFill::TraceChain(int startI, int startJ, int heading) {
  const auto columns = static_cast<std::size_t>(FGrid.Columns());
  std::vector<uint32_t>& stack = FWalk;
  stack.assign(1, PackEntry(FGrid.Index(startI, startJ), heading, 0));
  while (!stack.empty()) {
    uint32_t& top = stack.back();
    const std::size_t cell = top >> 5;
    int h = (top >> 3) & 3;
    const int tries = static_cast<int>(top & 7);
    if (tries == 5) {
      FChains.NewChain();
      stack.pop_back();
      continue;
    }
    const int i = static_cast<int>(cell % columns), j = static_cast<int>(cell / columns);
    const int turned = TurnHeading(h);
    const int ti = i + FillHeadings[turned][0], tj = j + FillHeadings[turned][1];
    const int si = i + FillHeadings[h][0], sj = j + FillHeadings[h][1];
    int pushI = -1, pushJ = 0, pushHeading = 0;
    if (FGrid.IsFreeCell(ti, tj)) {
      pushI = ti, pushJ = tj, pushHeading = turned;
    } else if (FGrid.IsFreeCell(si, sj)) {
      pushI = si, pushJ = sj, pushHeading = h;
    } else {
      h = turned;
    }
    top = PackEntry(cell, h, tries + 1);
    if (pushI >= 0) {
      FChains.AddCell(pushI, pushJ);
      stack.push_back(PackEntry(FGrid.Index(pushI, pushJ), pushHeading, 0));
    }
  }
}

void TRasterFill::TraceAllChains() {
  // A walk can hold every cell at once; reserved up front, the stack is never copied as it grows.
  FWalk.reserve(FGrid.FCells.size());
  int i = 0, j = 0;
  while (FindChainStart(i, j)) TraceChain(i, j, 0);
}

TRealPoint TRasterFill::ChainPointPosition(const TGridCell& cell) const { return {FMinX + cell.I * FStep, FMinY + cell.J * FStep}; }

namespace {

// Closes the contour when its ends are more than a tool diameter apart.
void CloseContour(TGrPolyLine& line, double toolDiameterPoints) {
  if (line.VertexCount() < 3) throw std::runtime_error(FewVerticesMessage);
  const TRealPoint first = line.GetFirstPoint(), last = line.GetLastPoint();
  if (PointDistance(first.X, first.Y, last.X, last.Y) > toolDiameterPoints) line.AddVertex(-1, first.X, first.Y);
}

}  // namespace

void RasterPocketFill(TGrPolyLine& line, const TToolTable& tools, uint16_t toolNumber, double factor, double zStep) {
  TPolyLines* document = line.Document();
  if (!document) throw std::invalid_argument("RasterPocketFill: the contour belongs to no document");
  TDocumentUpdate update(*document);
  const double step = PocketFillStep(tools.FindToolByNumber(toolNumber), document->PointsPerMm, factor);
  CloseContour(line, step / factor);
  std::vector<TRealPoint> contour;
  contour.reserve(static_cast<std::size_t>(line.VertexCount()));
  for (int i = 0; i < line.VertexCount(); ++i) contour.push_back({line.Vertex(i)->X, line.Vertex(i)->Y});
  TRasterFill fill(contour, step);
  fill.Run();
  // EmitChains: a lone cell is drilled, a longer chain is cut as a polyline through its corners.
  std::vector<TRealPoint> points;
  for (const TSimplePolyLine& chain : fill.Chains().Chains) {
    if (chain.Points.size() == 1) {
      TGrDrill* drill = document->AddDrill();
      const TRealPoint at = fill.ChainPointPosition(chain.Points.front());
      drill->X = at.X;
      drill->Y = at.Y;
      tools.AssignToolByNumber(*drill, toolNumber);
      drill->RecalcBounds();
    } else if (chain.Points.size() > 1) {
      points.clear();
      for (const TGridCell& cell : chain.Points) points.push_back(fill.ChainPointPosition(cell));
      AddFillPolyLine(*document, tools, toolNumber, zStep, points);
    }
  }
}

}  // namespace strovex
