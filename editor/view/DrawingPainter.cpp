#include "editor/view/DrawingPainter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>
#include <utility>

#include "editor/model/PaintingFlags.h"
#include "editor/view/ObjectItem.h"

namespace strovex {

namespace {

// Room for what was met: short calls in a table of up to this many slots, filled at most half;
// polylines of at least MinRemembered vertices, up to these many of them, and the points of those met
// again.
constexpr std::size_t FirstShortCallSlots = 1024;
constexpr std::size_t MaxShortCallSlots = std::size_t{1} << 16;
constexpr std::size_t MinRemembered = 8;
constexpr std::size_t MaxRememberedPolyLines = std::size_t{1} << 16;
constexpr std::size_t MaxRememberedPoints = std::size_t{1} << 20;
// How many short calls are made between two looks at the clock.
constexpr int CallsPerClockLook = 64;
// A polyline of at least HugePoints vertices is listed ListPiece at a time between looks at the clock,
// and its runs are stroked on the stroke's thread.
constexpr std::size_t HugePoints = std::size_t{1} << 18;
constexpr std::size_t ListPiece = std::size_t{1} << 16;
// A run of at least this many points is drawn only near the clip; one that still has at least
// BackgroundPoints there is stroked on a thread of its own (about a hundredth of a second's work and
// more for a wide pen).
constexpr std::size_t PartedRunPoints = 4096;
constexpr std::size_t BackgroundPoints = 16384;
// How far an arrow (its tip on the segment's end) and a skeleton line reach beyond their segment.
constexpr int ArrowReach = 8;
constexpr int LineReach = 1;

uint64_t Mix(uint64_t hash, uint64_t value) {
  hash ^= value + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
  return hash * 0xFF51AFD7ED558CCDULL;
}

uint64_t PointValue(QPoint p) { return (static_cast<uint64_t>(static_cast<uint32_t>(p.x())) << 32) | static_cast<uint32_t>(p.y()); }

// Short calls: a skeleton segment (by the kind of its segment) or an arrow.
enum TShortKind : int32_t { skSkeletonTravel = 1, skSkeletonCut = 2, skArrow = 3 };

// The polyline of an item that is drawn call by call, or nullptr.
const TGrPolyLine* DrawnPolyLine(const TObjectItem& item) {
  const auto* line = dynamic_cast<const TGrPolyLine*>(&item.Object());
  return line && PaintingEnabled && !PaintingSuspended && !line->IsEditing() ? line : nullptr;
}

// What two polylines with the same calls share, and a few of their vertices: a hash to find the
// candidates, whose vertices are then compared whole.
uint64_t ObjectKey(const TObjectItem& item, const TGrPolyLine& line) {
  uint64_t key = Mix(Mix(PointValue(QPoint(item.Left(), item.Top())), line.Color), std::bit_cast<uint64_t>(line.ToolDiameter));
  const int n = line.VertexCount();
  key = Mix(key, static_cast<uint32_t>(n));
  for (const int i : {0, 1, n / 4, n / 2, 3 * n / 4, n - 1}) {
    const TGrVertex& vertex = *line.Vertex(i);
    key = Mix(Mix(key, std::bit_cast<uint64_t>(vertex.X)), std::bit_cast<uint64_t>(vertex.Y) + vertex.PenDown);
  }
  return key;
}

// Candidates looked at for one polyline: equal keys of different polylines are rare.
constexpr int MaxMetCandidates = 4;

// How many short calls marking looks at between two looks at the clock.
constexpr int MarksPerClockLook = 1 << 16;

// The parts of a long wide run that can reach `area` (the control's pixels); false when the run is
// drawn as it is.
bool NearParts(const TPolyLineStrokes& strokes, std::size_t run, const QRect& area, std::vector<QPoint>& points,
               std::vector<uint32_t>& starts) {
  const TPolyLineStrokes::TRun& r = strokes.Runs[run];
  return r.Count >= PartedRunPoints && r.Cut && strokes.Width > 1 &&
         WideRunParts(strokes.RunPoints.data() + r.First, r.Count, strokes.Width, area, points, starts);
}

void DrawParts(QPainter& painter, const std::vector<QPoint>& points, const std::vector<uint32_t>& starts) {
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const uint32_t end = i + 1 < starts.size() ? starts[i + 1] : static_cast<uint32_t>(points.size());
    painter.drawPolyline(points.data() + starts[i], static_cast<int>(end - starts[i]));
  }
}

}  // namespace

void TDrawingPainter::Start(QImage& picture, QPoint origin, const QRect& clip, std::vector<TObjectItem*> items,
                            const TObjectPaintContext& context) {
  Stop();
  FStrokes = std::make_shared<TPolyLineStrokes>();
  FPicture = &picture;
  FOrigin = origin;
  FClip = clip;
  FContext = context;
  FItems = std::move(items);
  FMarks.assign(FItems.size(), TItemMarks{});
  FPhase = TPhase::Marking;
  FNext = FItems.size();
  FMade = FSkipped = 0;
}

void TDrawingPainter::Stop() {
  FPicture = nullptr;
  FItems = {};
  FMarks = {};
  FMarkBits = {};
  FPhase = TPhase::Marking;
  FNext = 0;
  FStrokes.reset();
  FListItem = NoMarks;
  ForgetMet();
  FListCount = 0;
  FStroke.Finish();
  FMarkItem = NoMarks;
}

void TDrawingPainter::ForgetMet() {
  FShortCalls = {};
  FShortCallCount = 0;
  FDrawnPolyLines = {};
  FDrawnIndex = {};
  FMetIndex = {};
  FDrawnPoints = {};
  FDrawnCut = {};
  FOther = {};
}

// The painter as the surface placed it for an object: moved to the surface's origin, clipped, then
// moved to the object's control, so that every call has the offsets of the drawing painted whole.
void TDrawingPainter::PlacePainter(QPainter& painter, QPoint offset) const {
  painter.resetTransform();
  painter.translate(-FOrigin);
  painter.translate(offset);
}

bool TDrawingPainter::Run(TClock::time_point until) {
  if (!FPicture) return true;
  while (FPhase == TPhase::Marking) {
    if (FNext == 0) {
      FPhase = TPhase::NextItem;
      ForgetMet();
      break;
    }
    if (!MarkItem(FNext - 1, until)) return false;
    --FNext;
    if (TClock::now() >= until) return false;
  }
  QPainter painter(FPicture);
  painter.translate(-FOrigin);
  painter.setClipRect(FClip);
  if (FPhase != TPhase::NextItem) PlacePainter(painter, FOffset);
  int sinceClockLook = 0;
  const auto timeUp = [&](int cost) {
    sinceClockLook += cost;
    if (sinceClockLook < CallsPerClockLook) return false;
    sinceClockLook = 0;
    return TClock::now() >= until;
  };
  for (;;) {
    const int segments = FStrokes->SegmentCount();
    switch (FPhase) {
      case TPhase::Marking:
      case TPhase::NextItem: {
        if (FNext == FItems.size()) return true;
        const TListed begun = BeginDrawing(painter, until);
        if (begun == TListed::Later) return false;
        if (begun == TListed::Nothing) ++FNext;
        if (timeUp(CallsPerClockLook)) return false;
        break;
      }
      case TPhase::ItemStroke:
        if (!FStroke.Wait(until)) return false;
        if (!LayStroke(painter)) {
          // No room for the stroke's picture: drawn here, in pieces as on its thread.
          TPieceTarget target{FPicture, FOffset - FOrigin, FClip.translated(-FOrigin) & FPicture->rect()};
          FStrokes->StrokeRunsInPieces(painter, target);
        }
        ++FMade;
        FPhase = FStrokes->Arrows ? TPhase::Arrows : TPhase::Skeleton;
        FIndex = 0;
        break;
      case TPhase::Runs:
        if (FStroke.Busy()) {
          if (!FStroke.Wait(until)) return false;
          if (!LayStroke(painter)) FStrokes->DrawRun(painter, static_cast<std::size_t>(FIndex));
        } else if (FIndex == static_cast<int>(FStrokes->Runs.size())) {
          FPhase = FStrokes->Arrows ? TPhase::Arrows : TPhase::Skeleton;
          FIndex = 0;
          break;
        } else if (!DrawRun(painter)) {
          break;
        }
        ++FIndex;
        ++FMade;
        if (timeUp(CallsPerClockLook)) return false;
        break;
      case TPhase::Arrows:
        if (FIndex == segments) {
          FPhase = TPhase::Skeleton;
          FIndex = 0;
          break;
        }
        if (!Marked((FStrokes->Skeleton ? segments : 0) + FIndex) && SegmentNearClip(FIndex, ArrowReach)) {
          FStrokes->DrawArrow(painter, FIndex);
          ++FMade;
        }
        ++FIndex;
        if (timeUp(1)) return false;
        break;
      case TPhase::Skeleton:
        if (!FStrokes->Skeleton || FIndex == segments) {
          FPhase = TPhase::NextItem;
          ++FNext;
          break;
        }
        if (!Marked(FIndex) && SegmentNearClip(FIndex, LineReach)) {
          FStrokes->DrawSkeletonBackground(painter, FIndex);
          FStrokes->DrawSkeletonDots(painter, FIndex);
          FMade += 2;
        }
        ++FIndex;
        if (timeUp(1)) return false;
        break;
    }
  }
}

bool TDrawingPainter::DrawRun(QPainter& painter) {
  const auto run = static_cast<std::size_t>(FIndex);
  const TPolyLineStrokes::TRun& r = FStrokes->Runs[run];
  std::vector<QPoint> points;
  std::vector<uint32_t> starts;
  const bool parted = NearParts(*FStrokes, run, FClip.translated(-FOffset), points, starts);
  if ((parted ? points.size() : r.Count) < BackgroundPoints) {
    if (parted) {
      painter.setPen(FStrokes->RunPen(run));
      DrawParts(painter, points, starts);
    } else {
      FStrokes->DrawRun(painter, run);
    }
    return true;
  }
  if (!parted) {
    points.assign(FStrokes->RunPoints.begin() + r.First, FStrokes->RunPoints.begin() + r.First + r.Count);
    starts.assign(1, 0);
  }
  StartStroke([pen = FStrokes->RunPen(run), points = std::move(points), starts = std::move(starts)](QPainter& painter,
                                                                                                      TPieceTarget& target) {
                  for (std::size_t i = 0; i < starts.size(); ++i) {
                    const uint32_t end = i + 1 < starts.size() ? starts[i + 1] : static_cast<uint32_t>(points.size());
                    if (!StrokeInPieces(painter, pen, points.data() + starts[i], end - starts[i], target)) return;
                  }
                });
  return false;
}

void TDrawingPainter::StrokeItem() {
  // The listing is shared, not copied: it is not changed until the stroke has ended or been given up
  // (ListPolyLine and Stop list into a new one meanwhile).
  FStrokedListing = FStrokes;
  StartStroke([strokes = std::shared_ptr<const TPolyLineStrokes>(FStrokes)](QPainter& painter, TPieceTarget& target) {
                  strokes->StrokeRunsInPieces(painter, target);
                });
}

// The stroke's picture covers only the part of the clip where the current item's control lies: what
// it draws stays inside the control.
void TDrawingPainter::StartStroke(TBackgroundStroke::TDraw draw) {
  const TObjectItem& item = *FItems[FNext];
  FStrokeArea = FClip & QRect(FOffset, QSize(item.Width(), item.Height()));
  FStroke.Start(FStrokeArea.size(), -FStrokeArea.topLeft(), FStrokeArea, FOffset, std::move(draw));
}

bool TDrawingPainter::LayStroke(QPainter& painter) {
  const bool drawn = !FStroke.Picture().isNull();
  if (drawn) {
    const QTransform placed = painter.transform();
    painter.resetTransform();
    painter.drawImage(FStrokeArea.topLeft() - FOrigin, FStroke.Picture());
    painter.setTransform(placed);
  }
  FStroke.Finish();
  return drawn;
}

bool TDrawingPainter::SegmentNearClip(int segment, int margin) const {
  const auto s = static_cast<std::size_t>(segment);
  return SegmentNear(FStrokes->Points[s], FStrokes->Points[s + 1], FClip.translated(-FOffset), margin);
}

TDrawingPainter::TListed TDrawingPainter::ListPolyLine(std::size_t index, TClock::time_point until) {
  const TObjectItem& item = *FItems[index];
  const TGrPolyLine* line = DrawnPolyLine(item);
  if (!line) return TListed::Nothing;
  const auto count = static_cast<std::size_t>(line->VertexCount());
  // A polyline whose vertices were added or taken away between two pieces is listed afresh.
  if (FListItem != index || FListCount != count) {
    // A given-up stroke of a huge polyline holds its listing until its piece ends, a fraction of a
    // second: a new listing waits for that, so that no more than one is held (a call without an end
    // waits here).
    if (count >= HugePoints) {
      if (until != TClock::time_point::max() && !FStrokedListing.expired()) return TListed::Later;
      while (!FStrokedListing.expired()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FOffset = QPoint(item.Left(), item.Top());
    if (FStrokes.use_count() > 1) FStrokes = std::make_shared<TPolyLineStrokes>();
    if (count < HugePoints) {
      FListItem = NoMarks;
      FStrokes->List(*line, FOffset, FContext);
      return FStrokes->SegmentCount() > 0 ? TListed::Listed : TListed::Nothing;
    }
    FStrokes->BeginList(*line, FOffset, FContext);
    FListItem = index;
    FListCount = count;
    FListedTo = 0;
  }
  // What follows the listing walks every point again, tens of milliseconds for millions of them: unless
  // the call has no end, that waits for a call of its own.
  if (FListedTo < count) {
    do {
      const std::size_t to = std::min(count, FListedTo + ListPiece);
      FStrokes->ListVertices(*line, FListedTo, to);
      FListedTo = to;
    } while (FListedTo < count && TClock::now() < until);
    if (FListedTo < count || until != TClock::time_point::max()) return TListed::Later;
  }
  FListItem = NoMarks;
  return TListed::Listed;
}

bool TDrawingPainter::MarkItem(std::size_t index, TClock::time_point until) {
  if (FMarkItem == index) return MarkShortCalls(until);
  if (FListItem != index) {
    FListKey = 0;
    if (SameAsMet(index, FListKey)) return true;
  }
  const TListed listed = ListPolyLine(index, until);
  if (listed != TListed::Listed) return listed == TListed::Nothing;
  TItemMarks& marks = FMarks[index];
  const int segments = FStrokes->SegmentCount();
  marks.Segments = segments;
  const int skeletonCalls = FStrokes->Skeleton ? segments : 0;
  const int64_t calls = FStrokes->CountRuns() + 2 * skeletonCalls + (FStrokes->Arrows ? segments : 0);
  RememberMet(index, FListKey, calls);
  if (PolyLineMet(index)) {
    marks.Whole = true;
    FSkipped += calls;
    return true;
  }
  FMarkItem = index;
  FMarkSkeleton = skeletonCalls;
  FMarkArrows = FStrokes->Arrows ? segments : 0;
  return MarkShortCalls(until);
}

// Going backwards: the skeleton segments from the last, then the arrows from the last (the order of
// the calls in painting order, reversed; calls of different kinds never repeat one another).
bool TDrawingPainter::MarkShortCalls(TClock::time_point until) {
  TItemMarks& marks = FMarks[FMarkItem];
  const std::vector<QPoint>& p = FStrokes->Points;
  int sinceClockLook = 0;
  const auto timeUp = [&] {
    if (++sinceClockLook < MarksPerClockLook) return false;
    sinceClockLook = 0;
    return TClock::now() >= until;
  };
  while (FMarkSkeleton > 0) {
    const int s = --FMarkSkeleton;
    const auto i = static_cast<std::size_t>(s);
    const int32_t kind = FStrokes->Cut[i] ? skSkeletonCut : skSkeletonTravel;
    if (SegmentNearClip(s, LineReach) && ShortCallMet({kind, FOffset.x(), FOffset.y(), p[i].x(), p[i].y(), p[i + 1].x(), p[i + 1].y()})) {
      SetMark(marks, s);
      FSkipped += 2;
    }
    if (timeUp()) return false;
  }
  const int skeletonCalls = FStrokes->Skeleton ? marks.Segments : 0;
  while (FMarkArrows > 0) {
    const int s = --FMarkArrows;
    const auto i = static_cast<std::size_t>(s);
    if (p[i] != p[i + 1] && SegmentNearClip(s, ArrowReach) &&
        ShortCallMet({skArrow, FOffset.x(), FOffset.y(), p[i].x(), p[i].y(), p[i + 1].x(), p[i + 1].y()})) {
      SetMark(marks, skeletonCalls + s);
      ++FSkipped;
    }
    if (timeUp()) return false;
  }
  FMarkItem = NoMarks;
  return true;
}

void TDrawingPainter::SetMark(TItemMarks& marks, int call) {
  if (marks.First == NoMarks) {
    marks.First = FMarkBits.size();
    FMarkBits.resize(marks.First + static_cast<std::size_t>((FStrokes->Skeleton ? marks.Segments : 0) + (FStrokes->Arrows ? marks.Segments : 0)));
  }
  FMarkBits[marks.First + static_cast<std::size_t>(call)] = true;
}

bool TDrawingPainter::Marked(int call) const {
  const TItemMarks& marks = FMarks[FNext];
  return marks.First != NoMarks && FMarkBits[marks.First + static_cast<std::size_t>(call)];
}

TDrawingPainter::TListed TDrawingPainter::BeginDrawing(QPainter& painter, TClock::time_point until) {
  TObjectItem& item = *FItems[FNext];
  TItemMarks& marks = FMarks[FNext];
  if (!dynamic_cast<const TGrPolyLine*>(&item.Object())) {
    PlacePainter(painter, QPoint(item.Left(), item.Top()));
    item.Paint(painter);
    ++FMade;
    return TListed::Nothing;
  }
  if (marks.Whole) return TListed::Nothing;
  const TListed listed = ListPolyLine(FNext, until);
  if (listed != TListed::Listed) return listed;
  // A polyline changed since it was marked (its area is drawn again after this drawing) is drawn
  // without its marks.
  if (FStrokes->SegmentCount() != marks.Segments) marks.First = NoMarks;
  PlacePainter(painter, FOffset);
  FIndex = 0;
  if (FStrokes->Points.size() >= HugePoints) {
    FStrokes->MakePens();
    StrokeItem();
    FPhase = TPhase::ItemStroke;
  } else {
    FStrokes->ListRuns();
    FPhase = TPhase::Runs;
  }
  return TListed::Listed;
}

bool TDrawingPainter::ShortCallMet(const int32_t (&values)[7]) {
  uint64_t hash = 0;
  for (const int32_t v : values) hash = Mix(hash, static_cast<uint32_t>(v));
  if (hash == 0) hash = 1;
  // The table starts small and doubles when half full, up to its largest size.
  if (FShortCalls.empty()) FShortCalls.assign(FirstShortCallSlots, TShortCall{0, {}});
  if (FShortCallCount == FShortCalls.size() / 2 && FShortCalls.size() < MaxShortCallSlots) {
    std::vector<TShortCall> old(FShortCalls.size() * 2, TShortCall{0, {}});
    old.swap(FShortCalls);
    for (const TShortCall& entry : old)
      if (entry.Hash != 0)
        for (std::size_t slot = entry.Hash & (FShortCalls.size() - 1);; slot = (slot + 1) & (FShortCalls.size() - 1))
          if (FShortCalls[slot].Hash == 0) {
            FShortCalls[slot] = entry;
            break;
          }
  }
  const std::size_t mask = FShortCalls.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    TShortCall& entry = FShortCalls[slot];
    if (entry.Hash == 0) {
      if (FShortCallCount < FShortCalls.size() / 2) {
        entry.Hash = hash;
        std::memcpy(entry.Values, values, sizeof values);
        ++FShortCallCount;
      }
      return false;
    }
    if (entry.Hash == hash && std::memcmp(entry.Values, values, sizeof values) == 0) return true;
  }
}

bool TDrawingPainter::SameAsMet(std::size_t index, uint64_t& key) {
  const TObjectItem& item = *FItems[index];
  const TGrPolyLine* line = DrawnPolyLine(item);
  if (!line || static_cast<std::size_t>(line->VertexCount()) < MinRemembered) return false;
  key = ObjectKey(item, *line);
  // Equal vertices and pen states, tool diameter and colour in one document at one control offset list
  // the same points, segment kinds and pens, so every call is the same.
  const auto [begin, end] = FMetIndex.equal_range(key);
  int candidates = 0;
  for (auto found = begin; found != end && candidates < MaxMetCandidates; ++found, ++candidates) {
    const TObjectItem& metItem = *FItems[found->second.Item];
    const auto* met = dynamic_cast<const TGrPolyLine*>(&metItem.Object());
    if (!met || met->Document() != line->Document() || metItem.Left() != item.Left() || metItem.Top() != item.Top() ||
        met->Color != line->Color || met->ToolDiameter != line->ToolDiameter || !line->Vertices().SamePlaces(met->Vertices()))
      continue;
    FMarks[index].Whole = true;
    FSkipped += found->second.Calls;
    return true;
  }
  return false;
}

void TDrawingPainter::RememberMet(std::size_t index, uint64_t key, int64_t calls) {
  if (key == 0 || FMetIndex.size() >= MaxRememberedPolyLines) return;
  FMetIndex.emplace(key, TMetPolyLine{index, calls});
}

// A polyline is remembered by its hash and its item. Its points are kept only once a later polyline
// has the same hash (listed again then): a drawing without repeats keeps none.
bool TDrawingPainter::PolyLineMet(std::size_t item) {
  const QPoint offset = FOffset;
  const std::vector<QPoint>& points = FStrokes->Points;
  if (points.size() < MinRemembered) return false;
  // One multiplication a point (the kind of the segment to it folded in): the exact comparison below
  // decides, the hash only has to spread.
  uint64_t hash = Mix(Mix(Mix(PointValue(offset), FStrokes->Color), static_cast<uint32_t>(FStrokes->Width)), points.size());
  uint64_t other = (hash ^ PointValue(points[0])) * 0x9E3779B97F4A7C15ULL;  // two chains, so that they overlap
  const auto value = [&](std::size_t i) { return PointValue(points[i]) + FStrokes->Cut[i - 1]; };
  std::size_t i = 1;
  for (; i + 1 < points.size(); i += 2) {
    hash = (hash ^ value(i)) * 0x9E3779B97F4A7C15ULL;
    other = (other ^ value(i + 1)) * 0xC2B2AE3D27D4EB4FULL;
  }
  if (i < points.size()) hash = (hash ^ value(i)) * 0x9E3779B97F4A7C15ULL;
  hash = Mix(Mix(hash, other), hash >> 29);
  // Points are pairs of ints: equal exactly when their bytes are.
  static_assert(sizeof(QPoint) == 2 * sizeof(int));
  const std::vector<bool>& cut = FStrokes->Cut;
  const auto same = [&](const std::vector<QPoint>& otherPoints, const std::vector<bool>& otherCut, std::size_t first) {
    return std::memcmp(points.data(), otherPoints.data() + first, points.size() * sizeof(QPoint)) == 0 &&
           std::equal(cut.begin(), cut.end(), otherCut.begin() + static_cast<std::ptrdiff_t>(first));
  };
  const auto [begin, end] = FDrawnIndex.equal_range(hash);
  for (auto found = begin; found != end; ++found) {
    TDrawnPolyLine& drawn = FDrawnPolyLines[found->second];
    if (drawn.Offset != offset || drawn.Color != FStrokes->Color || drawn.Width != FStrokes->Width || drawn.Count != points.size())
      continue;
    if (drawn.First == NoMarks) {
      const auto* line = dynamic_cast<const TGrPolyLine*>(&FItems[drawn.Item]->Object());
      if (!line) continue;
      FOther.List(*line, offset, FContext);
      if (FOther.Points.size() != points.size()) continue;
      if (FDrawnPoints.size() + points.size() > MaxRememberedPoints) {
        if (same(FOther.Points, FOther.Cut, 0)) return true;
        continue;
      }
      drawn.First = FDrawnPoints.size();
      FDrawnPoints.insert(FDrawnPoints.end(), FOther.Points.begin(), FOther.Points.end());
      FDrawnCut.insert(FDrawnCut.end(), FOther.Cut.begin(), FOther.Cut.end());
      FDrawnCut.push_back(false);  // keeps FDrawnCut in step with FDrawnPoints: one more point than segments
    }
    if (same(FDrawnPoints, FDrawnCut, drawn.First)) return true;
  }
  if (FDrawnPolyLines.size() < MaxRememberedPolyLines) {
    FDrawnIndex.emplace(hash, FDrawnPolyLines.size());
    FDrawnPolyLines.push_back({item, offset, FStrokes->Color, FStrokes->Width, points.size(), NoMarks});
  }
  return false;
}

}  // namespace strovex
