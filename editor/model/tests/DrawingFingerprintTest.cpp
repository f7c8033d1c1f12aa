#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/model/PolyLines.h"
#include "editor/model/DrawingFingerprint.h"
#include "jobs/JobCommandTable.h"

namespace strovex {
namespace {

// A drawing with every kind of data the saved file depends on: two polylines, one long enough to keep
// its bounds, with travel and manual commands, and a drill with a command.
class Fingerprint : public ::testing::Test {
 protected:
  Fingerprint() : doc(settings) {
    doc.SetPageWidth(400);
    doc.SetPageHeight(300);
    TGrPolyLine* first = doc.AppendPolyLine();
    for (int i = 0; i < 100; ++i) first->AppendVertex(20 + i, 30 + (i % 9) * 0.5);
    first->Vertex(0)->PenDown = false;
    const double on[] = {1};
    first->Vertex(5)->Commands.AddCommand(cmdAux1, on);
    TGrDrill* drill = doc.AddDrill();
    drill->X = 50;
    drill->Y = 60;
    drill->Commands.AddCommand(cmdAux2, on);
    TGrPolyLine* second = doc.AppendPolyLine();
    second->AppendVertex(10, 10);
    second->AppendVertex(-20, 40);
    second->AppendVertex(30, -50);
    for (int i = 0; i < doc.Count(); ++i) doc.Objects(i)->RecalcBounds();
  }
  TGrPolyLine& Line(int index) { return *static_cast<TGrPolyLine*>(doc.Objects(index)); }
  TGrDrill& Drill() { return *static_cast<TGrDrill*>(doc.Objects(1)); }

  TEditorSettings settings;
  TPolyLines doc;
};

// Every change of what the saved file is made from changes the fingerprint, and undoing it by hand
// gives the fingerprint back.
TEST_F(Fingerprint, EveryChangeOfTheSavedDataCountsAndUndoingItCountsNoMore) {
  const double twice[] = {1, 2};
  const struct {
    const char* change;
    std::function<void()> apply, undo;
  } changes[] = {
      {"page width", [&] { doc.SetPageWidth(401); }, [&] { doc.SetPageWidth(400); }},
      {"page height", [&] { doc.SetPageHeight(299); }, [&] { doc.SetPageHeight(300); }},
      {"points per mm", [&] { doc.PointsPerMm = 80; }, [&] { doc.PointsPerMm = 40; }},
      {"margins", [&] { doc.XOffset = 5; }, [&] { doc.XOffset = 20; }},
      {"speed", [&] { doc.MaxSpeedZ = 3; }, [&] { doc.MaxSpeedZ = 0.25; }},
      {"order of the objects", [&] { doc.ExchangeObjects(0, 2); }, [&] { doc.ExchangeObjects(0, 2); }},
      {"tool number", [&] { Line(0).ToolNumber = 7; }, [&] { Line(0).ToolNumber = 0; }},
      {"tool diameter", [&] { Line(0).ToolDiameter = 2; }, [&] { Line(0).ToolDiameter = 0.1; }},
      {"colour", [&] { Drill().Color = 0xFF; }, [&] { Drill().Color = 0; }},
      {"pen", [&] { Line(2).PenNumber = 3; }, [&] { Line(2).PenNumber = 0; }},
      {"depth", [&] { Line(2).ToolDepth = 1.5; }, [&] { Line(2).ToolDepth = 0; }},
      {"Z step", [&] { Line(0).ZStep = 0.5; }, [&] { Line(0).ZStep = -1; }},
      {"offset mode", [&] { Line(0).OffsetCount = 2; }, [&] { Line(0).OffsetCount = 1; }},
      {"approach height", [&] { Drill().ZToolOffset = 4; }, [&] { Drill().ZToolOffset = 0; }},
      {"drill position", [&] { Drill().Y = 61; }, [&] { Drill().Y = 60; }},
      {"drill command", [&] { Drill().Commands.RemoveCommand(cmdAux2); }, [&] { Drill().Commands.AddCommand(cmdAux2, {twice, 1}); }},
      {"vertex X", [&] { Line(0).Vertex(40)->SetX(-1); }, [&] { Line(0).Vertex(40)->SetX(60); }},
      {"vertex Y", [&] { Line(0).Vertex(99)->SetY(7); }, [&] { Line(0).Vertex(99)->SetY(30); }},
      // Two changes of sign cancel in a hash that only multiplies words into one chain.
      {"two vertices mirrored", [&] {
         Line(2).Vertex(0)->SetX(-10);
         Line(2).Vertex(1)->SetX(20);
       },
       [&] {
         Line(2).Vertex(0)->SetX(10);
         Line(2).Vertex(1)->SetX(-20);
       }},
      {"pen state", [&] { Line(0).Vertex(0)->PenDown = true; }, [&] { Line(0).Vertex(0)->PenDown = false; }},
      {"manual command moved to the next vertex",
       [&] {
         Line(0).Vertex(5)->Commands.RemoveCommand(cmdAux1);
         Line(0).Vertex(6)->Commands.AddCommand(cmdAux1, {twice, 1});
       },
       [&] {
         Line(0).Vertex(6)->Commands.RemoveCommand(cmdAux1);
         Line(0).Vertex(5)->Commands.AddCommand(cmdAux1, {twice, 1});
       }},
      {"manual command value", [&] { Line(0).Vertex(5)->Commands.Commands(0).Params[0] = 0; },
       [&] { Line(0).Vertex(5)->Commands.Commands(0).Params[0] = 1; }},
      {"vertex added", [&] { Line(2).AppendVertex(30, -50.5); }, [&] { Line(2).DeleteVertex(Line(2).Vertex(3)); }},
      {"direction", [&] { Line(0).ReverseVertices(); }, [&] { Line(0).ReverseVertices(); }},
  };
  const uint64_t original = DrawingFingerprint(doc);
  for (const auto& c : changes) {
    c.apply();
    EXPECT_NE(DrawingFingerprint(doc), original) << c.change;
    c.undo();
    EXPECT_EQ(DrawingFingerprint(doc), original) << c.change;
  }
}

// The geometry taken while the page is laid around the drawing is the drawing's as moved: with the tools
// given afterwards, the fingerprint is the one walked from scratch.
TEST_F(Fingerprint, TheGeometryTakenWhileTheWorkSpaceIsLaidOutIsTheDrawingsAsMoved) {
  TDrawingPrint geometry;
  doc.FitPage(20, 20, 250, 300, doc.GetBounds(), &geometry);
  Line(0).ToolNumber = 4;
  Drill().ToolDiameter = 3;
  EXPECT_EQ(DrawingFingerprint(doc, geometry), DrawingFingerprint(doc));
  // Taken before a later change of a point, it no longer is.
  Line(2).Vertex(1)->SetX(Line(2).Vertex(1)->X + 1);
  EXPECT_NE(DrawingFingerprint(doc, geometry), DrawingFingerprint(doc));
}

// What the writer sets anew each time it writes, and how the drawing is looked at, do not count.
TEST_F(Fingerprint, PowerCommandsSelectionZoomAndEditModeDoNotCount) {
  const uint64_t original = DrawingFingerprint(doc);
  const double power[] = {1, 1, 0};
  Line(0).Vertex(7)->Commands.SetOrAddCommand(cmdPowerXYZ, power);
  Line(0).Vertex(5)->Commands.SetOrAddCommand(cmdPowerXYZ, power);
  Drill().Commands.SetOrAddCommand(cmdPowerXYZ, power);
  doc.Selects.Add(&Line(2));
  doc.SetZoom(3.5);
  doc.SetEditMode(true);
  EXPECT_EQ(DrawingFingerprint(doc), original);
  // -0 and 0 are the same place.
  Line(0).Vertex(0)->SetY(0);
  const uint64_t zero = DrawingFingerprint(doc);
  Line(0).Vertex(0)->SetY(-0.0);
  EXPECT_EQ(DrawingFingerprint(doc), zero);
}

}  // namespace
}  // namespace strovex
