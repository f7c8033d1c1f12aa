/*
 * Checks TPolyLines and its objects. It covers starting values taken from the settings; adding,
 * reusing, deleting and reordering objects; vertices kept in blocks whose addresses and owners
 * survive every change; bounds kept for long polylines; control rectangles under zoom; offset, fit
 * page, stretch and the nested update lock; the clipboard; and edit mode with its command list
 * box. Passes over large drawings are run with and without an event pacer and must end alike, and
 * a recording view checks what the document asks of its window. The Document fixture gives each
 * test fresh settings and a document built from them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string_view>
#include <string>
#include <tuple>
#include <vector>

#include "editor/model/DrawingFingerprint.h"
#include "editor/model/ObjectClipboard.h"
#include "editor/model/PaintingFlags.h"
#include "editor/model/PolyLines.h"
#include "foundation/RealToInt.h"
#include "jobs/JobCommandTable.h"

namespace strovex {
namespace {

class Document : public ::testing::Test {
 protected:
  TEditorSettings settings;
  TPolyLines doc{settings};

  TGrPolyLine* Line(std::initializer_list<TRealPoint> points) {
    TGrPolyLine* line = doc.AppendPolyLine();
    // Index -1 appends at the end, and a point equal to the last one is skipped.
    for (const TRealPoint& p : points) line->AddVertex(-1, p.X, p.Y);
    return line;
  }
};

TEST_F(Document, StartsFromTheSettings) {
  settings.cPointsPerMm = 80;
  settings.cXOffset = 7;
  TPolyLines other(settings);
  EXPECT_EQ(other.PointsPerMm, 80);
  EXPECT_EQ(other.XOffset, 7);
  EXPECT_EQ(other.PageWidth, 20);
  EXPECT_EQ(other.PageHeight, 20);
  EXPECT_DOUBLE_EQ(other.MaxSpeedZ, 0.25);
}

TEST_F(Document, AddPolyLineReusesTheLastShortPolyLineEvenBehindADrill) {
  TGrPolyLine* first = doc.AddPolyLine();
  first->AddVertex(-1, 1, 1);
  first->ZStep = 0.5;
  doc.AddDrill();
  TGrPolyLine* again = doc.AddPolyLine();
  // The last polyline is reused while it has fewer than two vertices, even with a drill after it;
  // reuse empties its vertices but keeps its Z step.
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->VertexCount(), 0);
  EXPECT_DOUBLE_EQ(again->ZStep, 0.5);
  again->AddVertex(-1, 1, 1);
  again->AddVertex(-1, 2, 2);
  // Once it holds two vertices, a new polyline is made: first, the drill and the new one give 3.
  EXPECT_NE(doc.AddPolyLine(), first);
  EXPECT_EQ(doc.Count(), 3);
}

TEST_F(Document, AddVertexIgnoresARepeatOfTheLastPoint) {
  TGrPolyLine* line = Line({{1, 2}});
  TGrVertex* last = line->Vertex(0);
  // A repeat of the last point returns the existing last vertex; index 0 below inserts at the
  // front.
  EXPECT_EQ(line->AddVertex(-1, 1, 2), last);
  EXPECT_EQ(line->VertexCount(), 1);
  line->AddVertex(0, 5, 5);
  EXPECT_EQ(line->Vertex(0)->X, 5);
  EXPECT_EQ(line->VertexCount(), 2);
}

TEST_F(Document, PreviousObjectFollowsDeletions) {
  TGrPolyLine* a = Line({{0, 0}, {1, 1}});
  TGrDrill* b = doc.AddDrill();
  TGrPolyLine* c = Line({{0, 0}, {1, 1}});
  EXPECT_EQ(doc.PreviousObject(a), nullptr);
  EXPECT_EQ(doc.PreviousObject(c), b);
  doc.DeleteObject(1);
  // After deleting the drill at index 1, c's neighbour is a; there is no previous object for null.
  EXPECT_EQ(doc.PreviousObject(c), a);
  EXPECT_EQ(doc.PreviousObject(nullptr), nullptr);
}

TEST_F(Document, DeleteShortPolyLinesKeepsTheOrderOfTheRest) {
  TGrPolyLine* a = Line({{0, 0}, {1, 1}});
  Line({{0, 0}});
  TGrDrill* d = doc.AddDrill();
  Line({});
  TGrPolyLine* e = Line({{3, 3}, {4, 4}});
  // The one-vertex and empty polylines go; the drill stays whatever its shape, and the survivors
  // keep their order and links.
  doc.DeleteShortPolyLines();
  ASSERT_EQ(doc.Count(), 3);
  EXPECT_EQ(doc.Objects(0), a);
  EXPECT_EQ(doc.Objects(1), d);
  EXPECT_EQ(doc.Objects(2), e);
  EXPECT_EQ(doc.PreviousObject(e), d);
}

TEST_F(Document, ReorderingKeepsTheNeighboursAndTheLastPolylineRight) {
  TGrPolyLine* a = Line({{0, 0}, {1, 1}});
  TGrDrill* b = doc.AddDrill();
  TGrPolyLine* c = Line({{2, 2}});
  a->ToolNumber = 3;
  b->ToolNumber = 1;
  c->ToolNumber = 3;
  // Exchanging 0 and 2 gives c, b, a, and each object's previous neighbour follows.
  doc.ExchangeObjects(0, 2);
  EXPECT_EQ(doc.PreviousObject(a), b);
  EXPECT_EQ(doc.PreviousObject(b), c);
  // Sorting by tool gives b (1), then c and a (both 3) in their order before the sort.
  doc.StableSortObjects([](const TGrObj& x, const TGrObj& y) { return x.ToolNumber < y.ToolNumber; });
  EXPECT_EQ(doc.Objects(0), b);
  EXPECT_EQ(doc.Objects(1), c);  // equal tools keep their order
  EXPECT_EQ(doc.PreviousObject(a), c);
  // The last polyline is now a, which is long enough: a new one is appended, c is not reused.
  EXPECT_NE(doc.AddPolyLine(), c);
  EXPECT_EQ(doc.Count(), 4);
}

TEST_F(Document, DeleteObjectsIfRemovesThemFromTheSelectionToo) {
  TGrPolyLine* a = Line({{0, 0}, {1, 1}});
  TGrDrill* b = doc.AddDrill();
  TGrPolyLine* c = Line({{2, 2}, {3, 3}});
  doc.Selects.Add(b);
  doc.Selects.Add(c);
  // Only b matches; it leaves both the document and the selection, and a becomes c's neighbour.
  doc.DeleteObjectsIf([&](const TGrObj& object) { return &object == b; });
  ASSERT_EQ(doc.Count(), 2);
  EXPECT_EQ(doc.PreviousObject(c), a);
  EXPECT_EQ(doc.Selects.Count(), 1);
  EXPECT_EQ(doc.Selects.Objects(0), c);
}

TEST_F(Document, VerticesAreDeletedByFlagAndReversedWithWhatTheyCarry) {
  TGrPolyLine* line = Line({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  line->Vertex(0)->PenDown = false;
  const double on[] = {1};
  line->Vertex(3)->Commands.AddCommand(cmdAux1, on);
  // One flag per vertex: removing vertex 1 (X 1) makes X 2 the new vertex 1, and a flag list of
  // the wrong length throws invalid_argument.
  line->DeleteVertices({false, true, false, false});
  ASSERT_EQ(line->VertexCount(), 3);
  EXPECT_EQ(line->Vertex(1)->X, 2);
  EXPECT_THROW(line->DeleteVertices({true}), std::invalid_argument);
  // After reversal the order is 3, 2, 0; the Aux1 command travels with its vertex, and the pen-up
  // vertex ends up last.
  line->ReverseVertices();
  EXPECT_EQ(line->Vertex(0)->X, 3);
  EXPECT_EQ(line->Vertex(0)->Commands.Count(), 1);
  EXPECT_FALSE(line->Vertex(2)->PenDown);
}

// Vertices live in blocks of their polyline; handles, lines and selections keep TGrVertex pointers,
// so a vertex must stay where it is, and know its polyline, through every change around it.
TEST_F(Document, VerticesKeepTheirAddressAndOwnerThroughInsertsDeletionsAndReversal) {
  TGrPolyLine* line = doc.AppendPolyLine();
  std::vector<std::pair<TGrVertex*, double>> expected;  // path order, each vertex with its X
  for (int i = 0; i < 5000; ++i) expected.emplace_back(line->AppendVertex(i, 0), i);
  for (int i = 0; i < 3000; ++i) {  // in the middle: the path order shifts, the vertices do not
    // Multiplying by 7919 spreads the insertion points across the whole path.
    const int at = (i * 7919) % static_cast<int>(expected.size());
    expected.insert(expected.begin() + at, {line->AddVertex(at, 10000.0 + i, 1), 10000.0 + i});
  }
  std::vector<bool> remove(expected.size());
  for (std::size_t i = 0; i < remove.size(); i += 3) remove[i] = true;
  line->DeleteVertices(remove);
  // Drops the same path positions that DeleteVertices was given flags for.
  std::erase_if(expected, [&, i = std::size_t{0}](const auto&) mutable { return remove[i++]; });
  line->DeleteVertex(expected[17].first);
  expected.erase(expected.begin() + 17);
  line->ReverseVertices();
  std::reverse(expected.begin(), expected.end());
  for (int i = 0; i < 4000; ++i) {  // into the slots the deletions freed, and beyond
    // Each new vertex goes to position i, so the first 4000 positions hold them in order.
    expected.insert(expected.begin() + i, {line->AddVertex(i, -1.0 - i, 2), -1.0 - i});
  }

  ASSERT_EQ(line->VertexCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < line->VertexCount(); ++i) {
    const auto& [vertex, x] = expected[static_cast<std::size_t>(i)];
    ASSERT_EQ(line->Vertex(i), vertex) << i;
    ASSERT_EQ(vertex->X, x) << i;
    // Every vertex reports this line as owner, and IndexOfVertex agrees with its place in the
    // path.
    ASSERT_EQ(vertex->Owner(), line) << i;
    ASSERT_EQ(line->IndexOfVertex(vertex), i);
  }

  // A polyline emptied for reuse, and copies through the clipboard, name their own polyline.
  line->ClearVertices();
  // A vertex added after ClearVertices is owned by the same line.
  EXPECT_EQ(line->AppendVertex(1, 1)->Owner(), line);
  line->AppendVertex(2, 2);
  TGrObjClipoard clipboard;
  doc.Selects.Add(line, false);
  clipboard.CopySelection(doc);
  auto* clone = dynamic_cast<TGrPolyLine*>(clipboard.Objects(0));
  ASSERT_NE(clone, nullptr);
  // The clone holds the two vertices reversed, (2, 2) then (1, 1), owned by the clone itself.
  EXPECT_EQ(clone->Vertex(1)->Owner(), clone);
  EXPECT_EQ(clone->Vertex(1)->X, 1);
}

// A polyline that was only appended to reads its path from its slots, forwards or, after a reversal,
// backwards, across blocks of every size; the first change in the middle keeps every vertex where it is.
// Vertices come one at a time or many at once (chunk: how many a call).
TEST_F(Document, AppendedVerticesAreReadInOrderAcrossBlocksAndAfterReversals) {
  const struct {
    std::size_t reserved, count, chunk;
  } cases[] = {{0, 1, 0},       {0, 2, 0},      {0, 3, 0},       {0, 4097, 0},   {0, 9000, 0},
               {3, 3, 0},       {3, 70, 0},     {2048, 2049, 0}, {5000, 9000, 0}, {0, 1, 1},
               {0, 9000, 1000}, {0, 4097, 4097}, {0, 10000, 10000}, {3, 70, 7},   {2048, 2049, 10000},
               {5000, 9000, 2500}};
  for (const auto& c : cases) {
    TGrPolyLine source(nullptr);
    for (std::size_t i = 0; i < c.reserved; ++i) source.AppendVertex(-1.0 - static_cast<double>(i), 0);
    TGrPolyLine line(nullptr);
    std::vector<std::pair<TGrVertex*, double>> expected;
    if (c.reserved > 0) {
      line.AssignObject(source);  // a copy sizes its first block to the source and holds it reversed
      // The source holds X -1, -2, ..., -reserved; reversed, vertex i has X -(reserved - i),
      // -reserved first.
      for (int i = 0; i < line.VertexCount(); ++i) expected.emplace_back(line.Vertex(i), -static_cast<double>(c.reserved - i));
    }
    // Chunk 0 appends one vertex a call; otherwise up to chunk points go in with each
    // AppendVertices, and the new vertices are read from the tail.
    const auto append = [&](std::size_t count, double from) {
      if (c.chunk == 0) {
        for (std::size_t i = 0; i < count; ++i) expected.emplace_back(line.AppendVertex(from + i, 0), from + i);
        return;
      }
      for (std::size_t done = 0; done < count;) {
        std::vector<TRealPoint> points;
        for (; done < count && points.size() < c.chunk; ++done) points.push_back({from + done, 0});
        line.AppendVertices(points);
        for (std::size_t i = 0; i < points.size(); ++i)
          expected.emplace_back(line.Vertex(line.VertexCount() - static_cast<int>(points.size() - i)), points[i].X);
      }
    };
    append(c.count, 0);
    auto check = [&](const char* step) {
      ASSERT_EQ(line.VertexCount(), static_cast<int>(expected.size())) << step << " " << c.count << " " << c.chunk;
      for (int i = 0; i < line.VertexCount(); ++i) {
        const auto& [vertex, x] = expected[static_cast<std::size_t>(i)];
        ASSERT_EQ(line.Vertex(i), vertex) << step << " " << c.count << " " << c.chunk << " " << i;
        ASSERT_EQ(vertex->X, x) << step << " " << c.count << " " << i;
        ASSERT_EQ(vertex->Owner(), &line) << step << " " << c.count << " " << i;
      }
      // The walk a block at a time meets them in the same order.
      std::size_t next = 0;
      // ForEach, a block at a time, must meet the same vertices as indexed reads.
      line.Vertices().ForEach([&](const TGrVertex& vertex) {
        ASSERT_LT(next, expected.size()) << step << " " << c.count;
        ASSERT_EQ(&vertex, expected[next++].first) << step << " " << c.count << " " << next - 1;
      });
      ASSERT_EQ(next, expected.size()) << step << " " << c.count;
    };
    check("appended");
    line.ReverseVertices();
    std::reverse(expected.begin(), expected.end());
    check("reversed");
    // Vertices at 0.5 and 1.5 appended after a reversal must land at the end of the reversed path.
    append(2, 0.5);
    check("appended after the reversal");
    line.ReverseVertices();
    std::reverse(expected.begin(), expected.end());
    // Reversing back and then deleting from the middle must leave every other vertex in place.
    line.DeleteVertex(expected[expected.size() / 2].first);
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(expected.size() / 2));
    check("deleted in the middle");
  }
}

TEST_F(Document, BoundsOfAnEmptyDocumentAndOfObjects) {
  TIntRect empty = doc.GetBounds();
  // An empty document gives an inverted rectangle, so the first real point sets every edge.
  EXPECT_EQ(empty.Left, 2147483647);
  EXPECT_EQ(empty.Top, 2147483647);
  EXPECT_EQ(empty.Right, -2147483647);
  EXPECT_EQ(empty.Bottom, -2147483647);

  Line({{10.4, 30}, {50, 20.5}});
  Line({{99, 99}});  // too short to count
  TIntRect r = doc.GetBounds();
  // The one-vertex polyline is left out; the edges round as RoundToInt does, 10.4 to 10 and 20.5
  // to 20.
  EXPECT_EQ(r.Left, 10);
  EXPECT_EQ(r.Top, 20);
  EXPECT_EQ(r.Right, 50);
  EXPECT_EQ(r.Bottom, 30);
}

// The bounds walked from the vertices, as RecalcBounds takes them without anything kept.
TObjectBounds WalkedBounds(const TGrPolyLine& line) {
  // Fewer than two vertices keeps the inverted start, as empty bounds do.
  TObjectBounds bounds{2147483647.0, 2147483647.0, -2147483647.0, -2147483647.0};
  if (line.VertexCount() < 2) return bounds;
  for (int i = 0; i < line.VertexCount(); ++i) {
    bounds.Left = std::min(bounds.Left, line.Vertex(i)->X);
    bounds.Right = std::max(bounds.Right, line.Vertex(i)->X);
    bounds.Top = std::min(bounds.Top, line.Vertex(i)->Y);
    bounds.Bottom = std::max(bounds.Bottom, line.Vertex(i)->Y);
  }
  return bounds;
}

// A long polyline keeps its bounds instead of walking its vertices at every change of zoom: after every
// kind of change of its vertices, its bounds and its control are those walked from scratch, below and
// above the length from which bounds are kept.
TEST_F(Document, KeptBoundsFollowEveryChangeOfTheVertices) {
  const struct {
    const char* change;
    std::function<void(TGrPolyLine&)> apply;
  } changes[] = {
      {"a vertex appended beyond", [](TGrPolyLine& l) { l.AppendVertex(500, 50); }},
      {"a vertex added beyond", [](TGrPolyLine& l) { l.AddVertex(-1, 50, -300); }},
      {"a vertex inserted beyond", [](TGrPolyLine& l) { l.AddVertex(l.VertexCount() / 2, -400, 50); }},
      {"vertices appended at once", [](TGrPolyLine& l) {
         const std::vector<TRealPoint> points{{1, 1}, {700, 2}, {3, 900}};
         l.AppendVertices(points);
       }},
      {"the leftmost vertex deleted", [](TGrPolyLine& l) { l.DeleteVertex(l.Vertex(0)); }},
      {"the top and bottom vertices deleted", [](TGrPolyLine& l) {
         std::vector<bool> remove(static_cast<std::size_t>(l.VertexCount()));
         remove[1] = remove.back() = true;
         l.DeleteVertices(remove);
       }},
      {"the rightmost vertex moved in", [](TGrPolyLine& l) { l.Vertex(l.VertexCount() - 2)->SetX(50); }},
      {"the bottom vertex moved in", [](TGrPolyLine& l) { l.Vertex(l.VertexCount() - 1)->SetY(50); }},
      {"another vertex copied onto the leftmost", [](TGrPolyLine& l) { l.Vertex(0)->AssignVertex(*l.Vertex(3)); }},
      {"reversed and appended to", [](TGrPolyLine& l) {
         l.ReverseVertices();
         l.AppendVertex(-50, -50);
       }},
      {"emptied and filled again", [](TGrPolyLine& l) {
         l.ClearVertices();
         l.AppendVertex(5, 6);
         l.AppendVertex(7, 8);
       }},
      {"moved", [](TGrPolyLine& l) { l.MoveBy(13.25, -7.5); }},
      {"offset", [](TGrPolyLine& l) { l.Offset(1); }},
      {"stretched", [](TGrPolyLine& l) { l.StretchToFrame({0, 0, 100, 100, 10, 20, 50, 300}); }},
      {"a copy of another appended", [](TGrPolyLine& l) {
         TGrPolyLine other(nullptr);
         other.AppendVertex(-1000, 3);
         other.AppendVertex(4, 2000);
         l.AssignObject(other);
       }},
  };
  // 10 vertices and 36 more than MinKeptBoundsVertices, so each change is checked both with and
  // without kept bounds.
  for (const int count : {10, TGrPolyLine::MinKeptBoundsVertices + 36}) {
    for (const auto& c : changes) {
      doc.Clear();
      doc.SetZoom(1.0);
      TGrPolyLine* line = doc.AppendPolyLine();
      line->ToolDiameter = 0.25;
      // The left end first, the top second, the right end second last, the bottom last.
      std::vector<TRealPoint> points{{-100, 10}, {0, -100}};
      // The middle vertices lie between the four extreme ones, so each change can move or remove a
      // known edge.
      for (int i = 2; i < count - 2; ++i) points.push_back({static_cast<double>(i), static_cast<double>(i % 7)});
      points.push_back({200, 20});
      points.push_back({30, 150});
      line->AppendVertices(points);
      line->RecalcBounds();
      c.apply(*line);
      const std::string what = std::string(c.change) + ", " + std::to_string(count) + " vertices";
      doc.SetZoom(2.0);  // lays every control out again
      // The twin gets the same vertices from scratch in the same document; its control rectangle
      // is the reference.
      TGrPolyLine twin(&doc);
      twin.ToolDiameter = line->ToolDiameter;
      for (int i = 0; i < line->VertexCount(); ++i) twin.AppendVertex(line->Vertex(i)->X, line->Vertex(i)->Y);
      twin.RecalcBounds();
      EXPECT_EQ(std::tie(line->Left, line->Top, line->Width, line->Height), std::tie(twin.Left, twin.Top, twin.Width, twin.Height)) << what;
      // Kept bounds must equal those walked afresh from the vertices.
      const TObjectBounds kept = line->RecalcBounds(), walked = WalkedBounds(*line);
      EXPECT_EQ(std::tie(kept.Left, kept.Top, kept.Right, kept.Bottom), std::tie(walked.Left, walked.Top, walked.Right, walked.Bottom))
          << what;
      const TIntRect all = doc.GetBounds();
      // Document bounds round the walked edges the same way RoundToInt does.
      EXPECT_EQ(all.Left, RoundToInt(walked.Left)) << what;
      EXPECT_EQ(all.Bottom, RoundToInt(walked.Bottom)) << what;
    }
  }
}

// Two polylines stand in the same places only when every vertex of the one is where the other's is,
// with the same pen state; a vertex far into the last block counts, and a polyline laid out in another
// way is never taken for the same.
TEST_F(Document, SamePlacesComparesEveryVertexOrSaysNothingIsKnown) {
  const int count = 5000;  // several blocks
  const auto fill = [&](TGrPolyLine& line) {
    std::vector<TRealPoint> points;
    for (int i = 0; i < count; ++i) points.push_back({i * 0.5, (i % 13) * 1.25});
    line.AppendVertices(points);
  };
  // A zero of the other sign is expected to count as the same place.
  const struct {
    const char* name;
    std::function<void(TGrPolyLine&)> change;
    bool same;
  } cases[] = {
      {"an exact copy", [](TGrPolyLine&) {}, true},
      {"a zero of the other sign", [](TGrPolyLine& l) { l.Vertex(0)->SetX(-0.0); }, true},
      {"X of the next to last vertex", [](TGrPolyLine& l) { l.Vertex(count - 2)->SetX(1e-9 + l.Vertex(count - 2)->X); }, false},
      {"Y of a vertex in the middle", [](TGrPolyLine& l) { l.Vertex(count / 2)->SetY(-1); }, false},
      {"a pen lifted", [](TGrPolyLine& l) { l.Vertex(count / 3)->PenDown = false; }, false},
      {"a vertex more", [](TGrPolyLine& l) { l.AppendVertex(1, 1); }, false},
      {"reversed", [](TGrPolyLine& l) { l.ReverseVertices(); }, false},
      {"a vertex taken out and put back", [](TGrPolyLine& l) {
         // The same coordinates come back at index 10, yet the answer must be false.
         TGrVertex* vertex = l.Vertex(10);
         const double x = vertex->X, y = vertex->Y;
         l.DeleteVertex(vertex);
         l.AddVertex(10, x, y);
       },
       false},
  };
  for (const auto& c : cases) {
    TGrPolyLine original(nullptr), other(nullptr);
    fill(original);
    fill(other);
    c.change(other);
    // Compared both ways round, so neither operand gets special treatment.
    EXPECT_EQ(other.Vertices().SamePlaces(original.Vertices()), c.same) << c.name;
    EXPECT_EQ(original.Vertices().SamePlaces(other.Vertices()), c.same) << c.name;
  }
}

TEST_F(Document, ControlRectangleFollowsTheBoundsAndTheZoom) {
  TGrPolyLine* line = Line({{10, 20}, {110, 70}});
  line->ToolDiameter = 0.25;  // 10 points at 40 points per mm
  line->RecalcBounds();
  // The margin is 10 points of tool plus 5 at zoom 1, so Left is 10 - 15 = -5, Top 20 - 15 = 5,
  // Width 100 + 30 = 130 and Height 50 + 30 = 80.
  EXPECT_EQ(line->Margin, 15);
  EXPECT_EQ(line->Left, -5);
  EXPECT_EQ(line->Top, 5);
  EXPECT_EQ(line->Width, 130);
  EXPECT_EQ(line->Height, 80);
  doc.SetZoom(2.0);
  // At zoom 2 the margin is 20 + 5 = 25, Width 200 + 50 = 250, and Left 20 - 25 = -5.
  EXPECT_EQ(line->Margin, 25);
  EXPECT_EQ(line->Width, 250);
  EXPECT_EQ(line->Left, -5);
}

TEST_F(Document, AControlRectangleBeyondTheIntegerRangeRaises) {
  const struct {
    TRealPoint a, b;
    double diameter;
  } cases[] = {
      {{0, 0}, {2147483640, 10}, 0.25},   // the width plus twice the margin
      {{-2147483640, 0}, {0, 10}, 0.25},  // the left edge minus the margin
      {{0, 0}, {10, 10}, 1e8},            // the margin twice
  };
  for (const auto& c : cases) {
    TGrPolyLine* line = Line({c.a, c.b});
    line->ToolDiameter = c.diameter;
    // Each rectangle edge or size that leaves the int range throws ERealToIntError.
    EXPECT_THROW(line->RecalcBounds(), ERealToIntError) << c.b.X << " " << c.diameter;
  }
}

TEST_F(Document, OffsetShrinksAndGrowsAboutTheCentre) {
  TGrPolyLine* line = Line({{20, 20}, {120, 70}});
  line->ToolDiameter = 0.25;  // 10 pixels wide at zoom 1
  line->RecalcBounds();
  // The centre is (70, 45); each vertex moves 5, half the tool width, towards it, and OffsetCount
  // goes from 1 to 2.
  line->Offset(1);
  EXPECT_DOUBLE_EQ(line->Vertex(0)->X, 25);
  EXPECT_DOUBLE_EQ(line->Vertex(0)->Y, 25);
  EXPECT_DOUBLE_EQ(line->Vertex(1)->X, 115);
  EXPECT_DOUBLE_EQ(line->Vertex(1)->Y, 65);
  EXPECT_EQ(line->OffsetCount, 2);
  // A negative count moves back out and lowers OffsetCount.
  line->Offset(-1);
  EXPECT_DOUBLE_EQ(line->Vertex(0)->X, 20);
  EXPECT_DOUBLE_EQ(line->Vertex(1)->Y, 70);
  EXPECT_EQ(line->OffsetCount, 1);

  line->Offset(0);
  // Offset 0 changes nothing.
  EXPECT_EQ(line->OffsetCount, 1);
  TGrDrill* drill = doc.AddDrill();
  drill->X = 5;
  drill->RecalcBounds();
  // A drill neither moves nor counts an offset.
  drill->Offset(2);
  EXPECT_EQ(drill->X, 5);
  EXPECT_EQ(drill->OffsetCount, 1);
}

TEST_F(Document, FitPageMovesTheDrawingOntoTheMargins) {
  Line({{100, 200}, {150, 260}});
  TGrDrill* drill = doc.AddDrill();
  drill->X = 120;
  drill->Y = 210;
  TIntRect bounds{100, 200, 150, 260};
  // The third and fourth arguments are height 60 and width 50; the page becomes width 50 + 2 * 10
  // and height 60 + 2 * 5, both 70, and the drawing shifts by (-90, -195), taking the drill from
  // (120, 210) to (30, 15).
  doc.FitPage(10, 5, 60, 50, bounds);
  EXPECT_EQ(doc.PageWidth, 70);
  EXPECT_EQ(doc.PageHeight, 70);
  EXPECT_EQ(doc.XOffset, 10);
  EXPECT_EQ(doc.YOffset, 5);
  auto* line = static_cast<TGrPolyLine*>(doc.Objects(0));
  EXPECT_DOUBLE_EQ(line->Vertex(0)->X, 10);
  EXPECT_DOUBLE_EQ(line->Vertex(0)->Y, 5);
  EXPECT_DOUBLE_EQ(drill->X, 30);
  EXPECT_DOUBLE_EQ(drill->Y, 15);
  EXPECT_EQ(doc.UpdateLock, 0);
}

TEST_F(Document, UpdateLockNestsAndNeverGoesBelowZero) {
  doc.SetUpdateState(true);
  // Enabling at lock 0 leaves it at 0.
  EXPECT_EQ(doc.UpdateLock, 0);
  EXPECT_TRUE(PaintingEnabled);
  doc.SetUpdateState(false);
  doc.SetUpdateState(false);
  // Each disable raises the lock, and painting needs as many enables to come back.
  EXPECT_FALSE(PaintingEnabled);
  EXPECT_TRUE(PaintingSuspended);
  doc.SetUpdateState(true);
  EXPECT_FALSE(PaintingEnabled);
  doc.SetUpdateState(true);
  EXPECT_TRUE(PaintingEnabled);
  EXPECT_FALSE(PaintingSuspended);
}

TEST_F(Document, CopyAndPasteKeepTheDirectionAndTheToolButNotStepOrOffset) {
  TGrPolyLine* line = Line({{1, 1}, {2, 2}, {3, 5}});
  line->Vertex(0)->PenDown = false;
  line->ToolNumber = 3;
  line->PenNumber = 4;
  line->Color = 0x123456;
  line->ToolDiameter = 2;
  line->ToolDepth = 1.5;
  line->ZToolOffset = 0.75f;
  line->ZStep = 0.5;
  line->OffsetCount = 3;
  doc.Selects.Add(line);

  TGrObjClipoard clipboard;
  clipboard.CopySelection(doc);
  ASSERT_EQ(clipboard.Count(), 1);
  EXPECT_EQ(static_cast<TGrPolyLine*>(clipboard.Objects(0))->Vertex(0)->X, 3);  // a copy runs backwards

  TPolyLines target(settings);
  clipboard.PasteInto(target);
  ASSERT_EQ(target.Count(), 1);
  auto* pasted = dynamic_cast<TGrPolyLine*>(target.Objects(0));
  ASSERT_NE(pasted, nullptr);
  ASSERT_EQ(pasted->VertexCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pasted->Vertex(i)->X, line->Vertex(i)->X);
    EXPECT_EQ(pasted->Vertex(i)->Y, line->Vertex(i)->Y);
    EXPECT_EQ(pasted->Vertex(i)->PenDown, line->Vertex(i)->PenDown);
  }
  EXPECT_EQ(pasted->ToolNumber, 3);
  EXPECT_EQ(pasted->PenNumber, 4);
  EXPECT_EQ(pasted->Color, 0x123456u);
  EXPECT_EQ(pasted->ToolDiameter, 2);
  EXPECT_EQ(pasted->ToolDepth, 1.5);
  EXPECT_EQ(pasted->ZToolOffset, 0.75f);
  // The paste runs forward again with the original points, pens and tool, but the Z step is reset
  // to -1 and the offset count to 1, and the pasted line is selected.
  EXPECT_EQ(pasted->ZStep, -1.0);
  EXPECT_EQ(pasted->OffsetCount, 1);
  EXPECT_TRUE(target.Selects.Contains(pasted));

  doc.Selects.Clear();
  clipboard.CopySelection(doc);  // an empty selection keeps the buffer
  EXPECT_EQ(clipboard.Count(), 1);
}

TEST_F(Document, AssigningAcrossKindsFails) {
  TGrPolyLine* line = Line({{1, 1}, {2, 2}});
  TGrDrill* drill = doc.AddDrill();
  // Assigning a drill to a polyline or the reverse throws runtime_error.
  EXPECT_THROW(line->AssignObject(*drill), std::runtime_error);
  EXPECT_THROW(drill->AssignObject(*line), std::runtime_error);
}

TEST_F(Document, EditNeighboursAndTheirErrors) {
  TGrPolyLine* a = Line({{1, 1}, {2, 3}});
  TGrPolyLine* b = Line({{5, 5}, {6, 6}});
  // Before b's first vertex stands a's last (2, 3), and before b's second stands b's first.
  EXPECT_EQ(b->GetPrevEditVertex(b->Vertex(0)).Y, 3);
  EXPECT_EQ(b->GetPrevEditVertex(b->Vertex(1)).X, 5);
  TRealPoint origin = a->GetPrevEditVertex(a->Vertex(0));
  // The very first vertex of the document is preceded by the origin.
  EXPECT_EQ(origin.X, 0);
  EXPECT_EQ(origin.Y, 0);
  EXPECT_EQ(b->GetNextEditVertex(b->Vertex(0)), b->Vertex(1));
  // The last vertex has no next, and a vertex of another polyline throws.
  EXPECT_EQ(b->GetNextEditVertex(b->Vertex(1)), nullptr);
  EXPECT_THROW(b->GetPrevEditVertex(a->Vertex(0)), std::runtime_error);
  EXPECT_THROW(b->GetNextEditVertex(a->Vertex(0)), std::runtime_error);
}

TEST_F(Document, DeletingAVertexInEditModeRemovesItsLinesAndMendsThePath) {
  TCommandLineList list;
  doc.CommandListBox = &list;
  TGrPolyLine* line = Line({{0, 0}, {10, 0}, {20, 0}});
  line->Vertex(0)->PenDown = false;
  settings.cUsePower = false;
  doc.Selects.Add(line);
  // Edit mode on the selected line fills the list box, with a line for each vertex's move.
  doc.SetEditMode(true);
  EXPECT_TRUE(line->IsEditing());
  ASSERT_NE(list.IndexOfVertex(line->Vertex(0)), -1);

  line->DeleteVertex(line->Vertex(0));
  EXPECT_EQ(line->VertexCount(), 2);
  // The new first vertex is lifted so the path again starts with travel; tool 0 is the default
  // here.
  EXPECT_FALSE(line->Vertex(0)->PenDown);
  EXPECT_EQ(list.Lines.front().Text, "ChangeTool 0");
  EXPECT_EQ(list.IndexOfVertex(line->Vertex(0)), 1);

  doc.SetEditMode(false);
  EXPECT_FALSE(line->IsEditing());
  // Leaving edit mode empties the list but keeps the selection.
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(doc.Selects.Contains(line));
}

// The command list holds the edited object's vertices: whatever frees that object leaves edit mode
// first, and the list is emptied; deleting other objects keeps the edited one in edit mode.
TEST_F(Document, FreeingTheEditedObjectLeavesEditModeFirst) {
  const struct {
    const char* name;
    std::function<void(TPolyLines&, TGrPolyLine* edited, TGrPolyLine* other)> free;
    bool editedGoes;
  } cases[] = {
      {"DeleteObject", [](TPolyLines& d, TGrPolyLine*, TGrPolyLine*) { d.DeleteObject(1); }, true},
      {"DeleteObject of another", [](TPolyLines& d, TGrPolyLine*, TGrPolyLine*) { d.DeleteObject(0); }, false},
      {"DeleteObjectsIf", [](TPolyLines& d, TGrPolyLine* e, TGrPolyLine*) { d.DeleteObjectsIf([e](const TGrObj& o) { return &o == e; }); }, true},
      {"DeleteSelection",
       [](TPolyLines& d, TGrPolyLine* e, TGrPolyLine* o) {
         d.Selects.Add(o, true);
         d.Selects.Add(e, true);
         d.DeleteSelection();
       },
       true},
      {"DeleteSelection of another",
       [](TPolyLines& d, TGrPolyLine* e, TGrPolyLine* o) {
         d.Selects.Remove(e);
         d.Selects.Add(o, true);
         d.DeleteSelection();
       },
       false},
      {"Clear", [](TPolyLines& d, TGrPolyLine*, TGrPolyLine*) { d.Clear(); }, true},
      {"AddPolyLine reusing it",
       [](TPolyLines& d, TGrPolyLine* e, TGrPolyLine*) {
         // With one vertex left, the edited line qualifies for reuse, and reuse counts as freeing
         // it.
         e->DeleteVertex(e->Vertex(1));
         EXPECT_EQ(d.AddPolyLine(), e);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPolyLines document(settings);
    TCommandLineList list;
    document.CommandListBox = &list;
    TGrPolyLine* other = document.AppendPolyLine();
    other->AddVertex(-1, 0, 0);
    other->AddVertex(-1, 10, 0);
    TGrPolyLine* edited = document.AppendPolyLine();
    edited->AddVertex(-1, 10, 0);
    edited->AddVertex(-1, 10, 10);
    document.Selects.Add(edited);
    document.SetEditMode(true);
    ASSERT_GT(list.Count(), 0);
    c.free(document, edited, other);
    // Edit mode ends exactly when the edited object is freed.
    EXPECT_EQ(document.EditMode, !c.editedGoes);
    if (c.editedGoes) {
      EXPECT_EQ(list.Count(), 0);
    } else {
      EXPECT_EQ(document.EditedObject(), edited);
      EXPECT_GT(list.Count(), 0);
    }
  }
  // Deleting a selection that holds the edited object deletes all of it, the edited object included.
  TGrPolyLine* a = Line({{0, 0}, {1, 1}});
  TGrPolyLine* b = Line({{1, 1}, {2, 2}});
  Line({{5, 5}, {6, 6}});
  doc.Selects.Add(b);
  doc.SetEditMode(true);
  doc.Selects.Add(a, true);
  doc.DeleteSelection();
  // a and b are deleted and only the third line is left.
  EXPECT_EQ(doc.Count(), 1);
  EXPECT_FALSE(doc.EditMode);
}

TEST_F(Document, ClearEmptiesEverythingAtOnce) {
  TCommandLineList list;
  list.Lines.push_back({"x"});
  doc.CommandListBox = &list;
  // A thousand lines, so emptying must handle many objects and a selection among them at once.
  for (int i = 0; i < 1000; ++i) Line({{0, 0}, {1, 1}});
  doc.Selects.Add(doc.Objects(3));
  doc.Clear();
  EXPECT_EQ(doc.Count(), 0);
  EXPECT_EQ(doc.Selects.Count(), 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(doc.UpdateLock, 0);
  // The document stays usable after Clear.
  EXPECT_NE(doc.AddPolyLine(), nullptr);
}

TEST_F(Document, StretchMapsEveryPointIntoTheNewFrame) {
  TGrPolyLine* line = Line({{10, 10}, {30, 20}});
  TGrDrill* drill = doc.AddDrill();
  drill->X = 20;
  drill->Y = 20;
  doc.SetZoom(2.0);
  // At zoom 2 the first four numbers frame 10, 10 by 20 by 10 in the drawing and the last four
  // frame 0, 0 by 40 by 5: X maps by (x - 10) * 2 and Y by (y - 10) / 2, so (30, 20) goes to (40,
  // 5) and the drill at (20, 20) to (20, 5).
  const TFrameStretch frame{20, 20, 40, 20, 0, 0, 80, 10};
  line->StretchToFrame(frame);
  drill->StretchToFrame(frame);
  EXPECT_DOUBLE_EQ(line->Vertex(0)->X, 0);
  EXPECT_DOUBLE_EQ(line->Vertex(0)->Y, 0);
  EXPECT_DOUBLE_EQ(line->Vertex(1)->X, 40);
  EXPECT_DOUBLE_EQ(line->Vertex(1)->Y, 5);
  EXPECT_DOUBLE_EQ(drill->X, 20);
  EXPECT_DOUBLE_EQ(drill->Y, 5);
}

TEST_F(Document, InsertingAVertexInEditModeUpdatesTheLinesInPlace) {
  TCommandLineList list;
  doc.CommandListBox = &list;
  doc.SetPageHeight(100);
  TGrPolyLine* line = Line({{0, 100}, {10, 100}, {20, 100}});
  line->Vertex(0)->PenDown = false;
  doc.Selects.Add(line);
  doc.SetEditMode(true);
  const int before = list.Count();

  // Inserted at (15, 90), which is (15, 10) with Y up: 5, 10 from (10, 0) and 5, -10 to (20, 0);
  // both axes move, so its power line reads 1,1,0.
  TGrVertex* inserted = line->AddVertex(2, 15, 90);
  EXPECT_TRUE(inserted->PenDown);  // takes the pen of the vertex it comes before
  EXPECT_EQ(list.Count(), before + 2);  // its power command and its move
  const int moveLine = list.IndexOfVertex(inserted);
  ASSERT_GT(moveLine, 0);
  EXPECT_EQ(list.Lines[static_cast<std::size_t>(moveLine)].Text, "MoveXY     5,    10");
  EXPECT_EQ(list.Lines[static_cast<std::size_t>(moveLine - 1)].Text, "PowerXYZ 1,1,0");
  EXPECT_EQ(list.Lines[static_cast<std::size_t>(list.IndexOfVertex(line->Vertex(3)))].Text, "MoveXY     5,   -10");
}

TEST_F(Document, DraggingTheFirstVertexShowsTheLineThatWouldBeSaved) {
  TCommandLineList list;
  doc.CommandListBox = &list;
  doc.SetPageHeight(100);
  TGrPolyLine* line = Line({{20, 80}, {40, 80}});
  line->Vertex(0)->PenDown = false;
  doc.Selects.Add(line);
  doc.SetEditMode(true);
  // X and Y are written directly, so the vertex's lines change only through UpdateVertexLines.
  line->Vertex(0)->X = 25;
  line->Vertex(0)->Y = 70;
  line->UpdateVertexLines(line->Vertex(0));
  const TCommandLines dragged = list.Lines;
  line->GenerateCommands(&list, nullptr);
  ASSERT_EQ(dragged.size(), list.Lines.size());
  // The lines updated for the dragged vertex must match a full regeneration line for line.
  for (std::size_t i = 0; i < dragged.size(); ++i) EXPECT_EQ(dragged[i].Text, list.Lines[i].Text) << i;
}

// Every pass over a whole drawing hands control to the event loop now and then, and leaves the
// drawing as the same pass without handing over does; a drawing no window shows any more is freed a
// part at a time.
TEST(LargeDocument, EveryPassHandsOverAndEndsAsWithout) {
  // 5000 lines on a 70-wide grid; indices 996, 1993, 2990, 3987 and 4984 get a single vertex,
  // giving five short polylines.
  const auto make = [](TPolyLines& doc) {
    for (int i = 0; i < 5000; ++i) {
      TGrPolyLine* line = doc.AppendPolyLine();
      line->AppendVertex(i % 70 * 13, i / 70 * 11);
      if (i % 997 != 996) line->AppendVertex(i % 70 * 13 + 7, i / 70 * 11 + 5);  // else one vertex: short
      line->RecalcBounds();
    }
  };
  // What a pass leaves: the objects' rectangles and the fingerprint of the drawing.
  const auto outcome = [](TPolyLines& doc) {
    // Left, Top, Width and Height of every object, together with the drawing's fingerprint.
    std::vector<int> rects;
    for (int i = 0; i < doc.Count(); ++i) {
      const TGrObj& object = *doc.Objects(i);
      rects.insert(rects.end(), {object.Left, object.Top, object.Width, object.Height});
    }
    return std::make_tuple(rects, DrawingFingerprint(doc));
  };
  const struct {
    const char* name;
    std::function<void(TPolyLines&, TEventPacer)> pass;
  } passes[] = {
      {"zoom", [](TPolyLines& doc, TEventPacer pacer) { doc.SetZoom(2.5, pacer); }},
      {"bounds", [](TPolyLines& doc, TEventPacer pacer) { doc.GetBounds(pacer); }},
      {"fit page",
       [](TPolyLines& doc, TEventPacer pacer) {
         TDrawingPrint print;
         const TIntRect bounds = doc.GetBounds();
         doc.FitPage(15, 25, bounds.Bottom - bounds.Top, bounds.Right - bounds.Left, bounds, &print, pacer);
         // The print taken during FitPage must give the fingerprint a fresh pass gives.
         EXPECT_EQ(DrawingFingerprint(doc, print, pacer), DrawingFingerprint(doc));
       }},
      {"short polylines", [](TPolyLines& doc, TEventPacer pacer) { doc.DeleteShortPolyLines(pacer); }},
      {"fingerprint", [](TPolyLines& doc, TEventPacer pacer) { doc.Objects(0)->SetZStep(DrawingFingerprint(doc, pacer) % 7 + 1.0); }},
  };
  TEditorSettings settings;
  for (const auto& p : passes) {
    SCOPED_TRACE(p.name);
    TPolyLines paced(settings), alone(settings);
    make(paced);
    make(alone);
    int handOvers = 0;
    // An interval of zero hands over at every chance, so every pace point is counted.
    p.pass(paced, TEventPacer([&handOvers] { ++handOvers; }, std::chrono::nanoseconds(0)));
    // A default pacer never hands over, giving the result without handing over for comparison.
    p.pass(alone, {});
    EXPECT_GT(handOvers, 0);
    EXPECT_EQ(outcome(paced), outcome(alone));
  }

  // A drawing of one polyline of many vertices: each pass hands over after it, as after thousands of
  // small objects.
  for (const auto& p : passes) {
    // A lone long polyline has no short polylines to remove.
    if (std::string_view(p.name) == "short polylines") continue;
    SCOPED_TRACE(std::string(p.name) + ", one long polyline");
    TPolyLines paced(settings);
    TGrPolyLine* line = paced.AppendPolyLine();
    for (int i = 0; i < 70000; ++i) line->AppendVertex(i % 300, i / 300);
    line->RecalcBounds();
    int handOvers = 0;
    p.pass(paced, TEventPacer([&handOvers] { ++handOvers; }, std::chrono::nanoseconds(0)));
    EXPECT_GT(handOvers, 0);
  }

  TPolyLines doc(settings);
  make(doc);
  // 5000 objects in parts of 1000: four calls return true with 4000, 3000, 2000 and 1000 left, the
  // fifth empties the drawing and returns false, giving 5.
  int parts = 1;
  while (doc.FreeObjects(1000)) ++parts;
  EXPECT_EQ(parts, 5);
  EXPECT_EQ(doc.Count(), 0);
}

// Records what the document asks of its window.
class RecordingView : public IDocumentView {
 public:
  // Counts of calls made to the view, checked by the test below.
  int begins = 0, settles = 0, ends = 0, placed = 0, forgotten = 0;
  bool paintingOffWhenSettled = false;
  bool plot = false;
  void BeginBulkUpdate() override { ++begins; }
  void SettleBulkUpdate() override {
    ++settles;
    // Records whether painting was off at the moment the view was told to settle.
    paintingOffWhenSettled = !PaintingEnabled;
  }
  void EndBulkUpdate() override { ++ends; }
  void SetSurfaceSize(int, int) override {}
  void ResetScrollPosition() override {}
  void UpdateScrollRanges() override {}
  void PlaceObject(TGrObj&) override { ++placed; }
  void ForgetObject(TGrObj&) override { ++forgotten; }
  void ForgetAllObjects() override {}
  void RepaintObject(TGrObj&) override {}
  void EditingChanged(TGrObj&, bool) override {}
  void EditModeChanged(bool) override {}
  void VertexChanged(TGrVertex&, bool) override {}
  TGrVertex* SelectedHandleVertex(TGrPolyLine&) override { return nullptr; }
  void FramesChanged() override {}
  // The plot flag picks the output dialect, so HPGL can be switched on from the test.
  bool IsPlotDialect() const override { return plot; }
  bool IsShiftDown() const override { return false; }
};

TEST(DocumentWithView, BulkUpdatesNestAndTheDialectFollowsTheWindow) {
  TEditorSettings settings;
  RecordingView view;
  TPolyLines doc(settings, &view);
  {
    TDocumentUpdate outer(doc);
    // Nested updates produce a single begin, settle and end, and the one new line is placed once.
    TDocumentUpdate inner(doc);
    TGrPolyLine* line = doc.AppendPolyLine();
    line->AppendVertex(20, 20);
    line->AppendVertex(30, 20);
    line->RecalcBounds();
  }
  EXPECT_EQ(view.begins, 1);
  EXPECT_EQ(view.settles, 1);
  EXPECT_TRUE(view.paintingOffWhenSettled);
  EXPECT_EQ(view.ends, 1);
  EXPECT_EQ(view.placed, 1);

  view.plot = true;
  // With the plot dialect, GenerateCommands returns HPGL, starting with the default pen 0.
  EXPECT_EQ(doc.Objects(0)->GenerateCommands(nullptr, nullptr).substr(0, 4), "SP0;");
  doc.DeleteObject(0);
  // Deleting an object tells the view to forget it.
  EXPECT_EQ(view.forgotten, 1);
}

}  // namespace
}  // namespace strovex
