#pragma once
// The raster pocket fill ("Scale method"): a square grid over the contour, the contour's cells and
// everything outside flagged, and the free cells inside covered by chains of neighbouring cells that
// become polylines (and, for lone cells, drill points) of the contour's document.

#include <cstdint>
#include <vector>

#include "editor/model/EditorFunctions.h"

namespace strovex {

class TGrPolyLine;
class TToolTable;

inline constexpr int16_t FreeCell = 0;
inline constexpr int16_t BoundaryCell = -1;  // the contour, or outside it
inline constexpr int16_t VisitedCell = 1;    // taken by a chain
inline constexpr int MaxGridSide = 32767;     // cells along one side: a 16-bit size
inline constexpr int64_t MaxGridCells = 50000000;

struct TGridCell {
  uint16_t I = 0;
  uint16_t J = 0;
  bool operator==(const TGridCell&) const = default;
};

// The fill grid: (nx + 2) × (ny + 2) signed 16-bit cells; cell (i, j) stands for the point
// (least X + i × step, least Y + j × step) of the contour's box.
class TWorkSpace {
 public:
  // All cells free. Raises, naming the size, for a grid beyond MaxGridSide cells a side or
  // MaxGridCells cells in all.
  void InitFillGrid(int nx, int ny);
  void ClearFillGrid();
  int Columns() const { return FColumns; }  // nx + 2
  int Rows() const { return FRows; }        // ny + 2
  bool Inside(int i, int j) const { return i >= 0 && j >= 0 && i < FColumns && j < FRows; }
  int16_t At(int i, int j) const { return FCells[Index(i, j)]; }
  void Set(int i, int j, int16_t value) { FCells[Index(i, j)] = value; }
  bool IsFreeCell(int i, int j) const { return Inside(i, j) && At(i, j) == FreeCell; }

 private:
  friend class TRasterFill;
  std::size_t Index(int i, int j) const { return static_cast<std::size_t>(j) * static_cast<std::size_t>(FColumns) + static_cast<std::size_t>(i); }
  int FColumns = 0, FRows = 0;
  std::vector<int16_t> FCells;
};

// A chain of cells; consecutive points are the corners of an axis-parallel path.
class TSimplePolyLine {
 public:
  std::vector<TGridCell> Points;
  // Appends the cell, or moves the last corner onto it while the path runs on in a straight line.
  void AddPoint(uint16_t i, uint16_t j);
};

// The chains of one fill; the last chain is the current one.
class TSimplePolyLines {
 public:
  explicit TSimplePolyLines(TWorkSpace& grid) : FGrid(grid) {}
  std::vector<TSimplePolyLine> Chains;
  // Starts a new current chain unless the current one is still empty.
  void NewChain();
  // Marks the cell taken and adds it to the current chain.
  void AddCell(int i, int j);

 private:
  TWorkSpace& FGrid;
};

// The grid and the chains of one contour.
class TRasterFill {
 public:
  // The contour's vertices in points (closed or not) and the cell size in points (above 0).
  TRasterFill(const std::vector<TRealPoint>& contour, double step);

  // RasterizeContour, FloodOutside and TraceAllChains, in this order.
  void Run();
  // Every edge of the contour, the one from the last vertex back to the first included, as
  // boundary cells; then everything outside the boundary, and every free cell whose point lies
  // outside the contour itself.
  void RasterizeContour();
  // Every cell on the line between two cells becomes boundary (integer Bresenham).
  void DrawBoundaryLine(int i1, int j1, int i2, int j2);
  // Every edge of the contour, the one from the last vertex back to the first included, as
  // DrawBoundaryLine draws it between the cells of its ends.
  void DrawBoundary();
  // Every free cell 4-connected to a free cell of the first column or the first row becomes
  // boundary, one row span at a time from an explicit work list.
  void FloodOutside();
  // The boundary runs between vertices rounded to cells, so near a sharp corner a free cell can lie
  // up to most of a cell outside the contour: such cells become boundary, so that no cut leaves the
  // contour by more than half a cell.
  void ClearOutsideCells();
  // Finds the next free cell from the bottom row up, left to right, resuming where the last search
  // stopped (cells never become free again) and starts a chain with it.
  bool FindChainStart(int& i, int& j);
  // The depth-first walk from a cell: turn right if free, else straight if free, else turn; five
  // tries per cell; a cell whose tries are used up starts a new chain.
  void TraceChain(int i, int j, int heading);
  void TraceAllChains();
  TRealPoint ChainPointPosition(const TGridCell& cell) const;

  const TWorkSpace& Grid() const { return FGrid; }
  TWorkSpace& Grid() { return FGrid; }
  const TSimplePolyLines& Chains() const { return FChains; }
  double Step() const { return FStep; }

 private:
  std::vector<TRealPoint> FContour;
  double FStep;
  double FMinX = 0, FMinY = 0;
  TWorkSpace FGrid;
  TSimplePolyLines FChains{FGrid};
  int FScanI = 0, FScanJ = 0;  // where FindChainStart resumes
  std::vector<uint32_t> FWalk;  // the walk's stack, kept between walks
};

// The heading turned a quarter clockwise on the screen (Y down): 0 → 3 → 2 → 1 → 0.
inline int TurnHeading(int heading) { return (heading + 3) % 4; }

// Fills one contour of a document. The contour gains a closing vertex when its ends are more than
// a tool diameter apart.
void RasterPocketFill(TGrPolyLine& line, const TToolTable& tools, uint16_t toolNumber, double factor, double zStep);

}  // namespace strovex
