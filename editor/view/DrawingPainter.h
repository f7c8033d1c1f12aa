#pragma once
// Draws the drawing objects of a part of the surface into the surface's picture, in steps that end at
// a given time, so that a drawing of millions of vertices is drawn while the editor goes on answering.
//
// The picture is aliased and every colour is opaque: a drawing call sets each pixel it touches to its
// colour, so a pixel shows the colour of the last call that touches it. A call that is repeated later
// in painting order (the same pen, points and painter offset: the same pixels) therefore changes
// nothing in the end, and is skipped. Two passes find and skip them:
// - marking, from the front object's last call back to the back object's first: a call met for the
//   first time is the last of its kind and is remembered; one met again is marked to be skipped. A
//   polyline all of whose calls were met already is marked whole;
// - drawing, in painting order, every call that is not marked.
// A program that cuts one contour over and over thus draws it once. Only polylines are marked: the
// other objects are few and cheap. A polyline whose vertices, pen states and tool are exactly those of
// one met before is marked whole by comparing the two, without working out its pixels. What is
// remembered is bounded; a call not remembered is drawn.
//
// A run of very many points is drawn only where it can reach the clip: a wide one as its parts near
// the clip, the arrows and skeleton segments only near it. A run that is still long then goes to a
// thread of its own (TBackgroundStroke), while Run waits for it no longer than its time; so do all
// the runs of a polyline of millions of vertices. There they are stroked in pieces of bounded work,
// passing over the pieces that would change no pixel (StrokeInPieces), so the stroke's time and
// memory stay bounded and a given-up stroke ends within a piece.

#include <QImage>
#include <QPainter>
#include <QRect>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "editor/view/BackgroundStroke.h"
#include "editor/view/ObjectPainter.h"

namespace strovex {

class TObjectItem;

class TDrawingPainter {
 public:
  using TClock = std::chrono::steady_clock;

  // Begins drawing the items (back to front) into `picture`, whose top left pixel is the surface
  // point `origin`, clipped to `clip` (surface pixels). The items and the picture must stay as they
  // are until Run reports the end or Stop is called.
  void Start(QImage& picture, QPoint origin, const QRect& clip, std::vector<TObjectItem*> items, const TObjectPaintContext& context);
  // Marks and draws on until everything is drawn (true) or `until` has passed (false). A single call
  // is never cut short.
  bool Run(TClock::time_point until);
  // Forgets the items and the marks, and gives the memory back.
  void Stop();
  bool Active() const { return FPicture != nullptr; }
  // Calls made and calls skipped as repeats, since Start (tests, benchmarks).
  int64_t CallsMade() const { return FMade; }
  int64_t CallsSkipped() const { return FSkipped; }

 private:
  // A short call: a skeleton segment or an arrow, at its control's offset.
  struct TShortCall {
    uint64_t Hash;
    int32_t Values[7];
  };
  struct TDrawnPolyLine {
    std::size_t Item;  // in FItems
    QPoint Offset;
    TColor Color;
    int Width;
    std::size_t Count;
    std::size_t First;  // in FDrawnPoints and FDrawnCut, once kept
  };
  static constexpr std::size_t NoMarks = std::numeric_limits<std::size_t>::max();
  // What marking found for an item: skip it whole, or skip the short calls whose bits are set
  // (FMarkBits from First: the skeleton segments, then the arrows).
  struct TItemMarks {
    bool Whole = false;
    int Segments = 0;
    std::size_t First = NoMarks;
  };
  // ItemStroke: every run of a polyline of millions of vertices, listed and stroked on the stroke's
  // thread.
  enum class TPhase : uint8_t { Marking, NextItem, Runs, ItemStroke, Arrows, Skeleton };

  // Whether the item is a polyline whose vertices, pen states, tool and control are those of one met
  // before, so that every call it makes was met too: then it is marked whole without listing its
  // pixels. A huge drawing that repeats its polylines exactly is marked at the speed of a comparison.
  // key: the polyline's key for RememberMet, 0 when it is none to remember.
  bool SameAsMet(std::size_t index, uint64_t& key);
  // Remembers the polyline just listed under its key, which makes `calls` calls, for SameAsMet.
  void RememberMet(std::size_t index, uint64_t key, int64_t calls);
  // Gives back what marking remembers: drawing needs only the marks.
  void ForgetMet();
  // Whether the call was met before; otherwise it is remembered if there is room.
  bool ShortCallMet(const int32_t (&values)[7]);
  // For the polyline listed in FStrokes, item `item`.
  bool PolyLineMet(std::size_t item);
  enum class TListed : uint8_t { Nothing, Listed, Later };
  // Lists the item's calls when it is a polyline to be drawn (Nothing for any other object); a polyline
  // of millions of vertices a piece at a time, Later when `until` passed first: the next call with the
  // same item goes on.
  TListed ListPolyLine(std::size_t index, TClock::time_point until);
  // False when its listing or marking goes on later.
  bool MarkItem(std::size_t index, TClock::time_point until);
  // Looks for repeats among the short calls of item FMarkItem left to look at; false when `until`
  // passed first.
  bool MarkShortCalls(TClock::time_point until);
  void SetMark(TItemMarks& marks, int call);
  bool Marked(int call) const;
  // Starts the item FNext (the painter placed on it): Nothing when nothing of it is drawn call by call.
  TListed BeginDrawing(QPainter& painter, TClock::time_point until);
  void PlacePainter(QPainter& painter, QPoint offset) const;
  // Draws run FIndex of the current item, or starts drawing it on the stroke's thread (false).
  bool DrawRun(QPainter& painter);
  // Starts the runs of the current item, a polyline of millions of vertices, on the stroke's thread.
  void StrokeItem();
  // Starts the stroke's thread drawing for the current item.
  void StartStroke(TBackgroundStroke::TDraw draw);
  // Lays what the stroke's thread drew over the picture; false when it had no room to draw.
  bool LayStroke(QPainter& painter);
  // Whether segment s of the current item comes within `margin` pixels of the clip.
  bool SegmentNearClip(int segment, int margin) const;

  QImage* FPicture = nullptr;
  QPoint FOrigin;
  QRect FClip;
  TObjectPaintContext FContext;
  std::vector<TObjectItem*> FItems;
  std::vector<TItemMarks> FMarks;
  std::vector<bool> FMarkBits;
  TPhase FPhase = TPhase::Marking;
  std::size_t FNext = 0;  // marking: items still to mark, FItems[0 .. FNext); drawing: the item drawn
  int FIndex = 0;         // the run, arrow or skeleton segment drawn next
  QPoint FOffset;         // the current item's top left corner, surface pixels
  // The current item's listing, shared with the stroke's thread while it strokes the item.
  std::shared_ptr<TPolyLineStrokes> FStrokes;
  std::weak_ptr<TPolyLineStrokes> FStrokedListing;  // the listing the stroke's thread strokes or last stroked
  std::size_t FListItem = NoMarks;  // the item listed in pieces
  std::size_t FListCount = 0;       // its vertices when its listing began
  std::size_t FListedTo = 0;        // its vertices listed so far
  uint64_t FListKey = 0;            // its key for RememberMet, while it is marked
  std::size_t FMarkItem = NoMarks;  // the item whose short calls are marked in pieces
  int FMarkSkeleton = 0;            // its skeleton segments and arrows still to look at, from the last
  int FMarkArrows = 0;
  TPolyLineStrokes FOther;  // a remembered polyline, listed again to compare
  TBackgroundStroke FStroke;
  QRect FStrokeArea;  // what the stroke's picture covers, surface pixels
  std::vector<TShortCall> FShortCalls;  // open addressing; Hash 0 marks a free slot
  std::size_t FShortCallCount = 0;
  std::vector<TDrawnPolyLine> FDrawnPolyLines;
  std::unordered_multimap<uint64_t, std::size_t> FDrawnIndex;  // by hash, into FDrawnPolyLines
  struct TMetPolyLine {
    std::size_t Item;  // in FItems
    int64_t Calls;
  };
  std::unordered_multimap<uint64_t, TMetPolyLine> FMetIndex;  // by a hash of the object (SameAsMet)
  std::vector<QPoint> FDrawnPoints;
  std::vector<bool> FDrawnCut;
  int64_t FMade = 0;
  int64_t FSkipped = 0;
};

}  // namespace strovex
