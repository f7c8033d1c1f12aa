// The lightweight controls and the surface they live on, without a widget.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <random>

#include "editor/model/PaintingFlags.h"
#include "editor/view/ControlSurface.h"

namespace strovex {
namespace {

class TTestSurface : public TControlSurface {
 public:
  std::vector<QRect> invalidated;
  Qt::KeyboardModifiers Modifiers() const override { return Qt::NoModifier; }

 protected:
  void Invalidated(const QRect& rect, TControlLayer) override { invalidated.push_back(rect); }
};

class TTestControl : public TInternalGraphicControl {
 public:
  explicit TTestControl(TControlLayer layer = TControlLayer::Overlay, bool hits = true) : TInternalGraphicControl(layer), FHits(hits) {}
  int paints = 0;
  void Paint(QPainter&) override { ++paints; }
  bool HitTest(int, int) override { return FHits; }

 private:
  bool FHits;
};

// Restores the painting switch whatever a test does with it.
class PaintingSwitch : public ::testing::Test {
 protected:
  ~PaintingSwitch() override {
    PaintingEnabled = true;
    PaintingSuspended = false;
  }
  TTestSurface surface;
};

TEST_F(PaintingSwitch, NothingIsPaintedOrInvalidatedWhilePaintingIsOff) {
  TTestControl control;
  control.SetBounds(10, 10, 20, 20);
  control.SetParent(&surface);
  QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);

  PaintingEnabled = false;
  surface.invalidated.clear();
  control.Invalidate();
  control.SetBounds(12, 10, 20, 20);
  surface.PaintControls(painter, QRect(0, 0, 100, 100), TControlLayer::Overlay, QPoint());
  EXPECT_TRUE(surface.invalidated.empty());
  EXPECT_EQ(control.paints, 0);

  PaintingEnabled = true;
  control.Invalidate();
  surface.PaintControls(painter, QRect(0, 0, 100, 100), TControlLayer::Overlay, QPoint());
  ASSERT_EQ(surface.invalidated.size(), 1u);
  EXPECT_EQ(surface.invalidated[0], QRect(12, 10, 20, 20));
  EXPECT_EQ(control.paints, 1);
}

TEST_F(PaintingSwitch, TheTopmostAcceptingControlTakesThePointAndOverlaysLieAboveObjects) {
  TTestControl object(TControlLayer::Objects), later(TControlLayer::Objects), refusing(TControlLayer::Overlay, false),
      frame(TControlLayer::Overlay);
  for (TTestControl* c : {&frame, &object, &later, &refusing}) {
    c->SetBounds(0, 0, 50, 50);
    c->SetParent(&surface);
  }
  EXPECT_EQ(surface.ControlAt(QPoint(10, 10)), &frame);  // attached first, but an overlay
  EXPECT_EQ(surface.OverlayAt(QPoint(10, 10)), &frame);
  frame.SetVisible(false);
  EXPECT_EQ(surface.ControlAt(QPoint(10, 10)), &later);  // the refusing overlay lets it through
  EXPECT_EQ(surface.OverlayAt(QPoint(10, 10)), nullptr);  // the objects are not asked
  object.BringToFront();
  EXPECT_EQ(surface.ControlAt(QPoint(10, 10)), &object);
  object.SendToBack();
  EXPECT_EQ(surface.ControlAt(QPoint(10, 10)), &later);
  EXPECT_EQ(surface.ControlAt(QPoint(50, 10)), nullptr);  // the right edge is outside
  later.SetParent(nullptr);
  EXPECT_EQ(surface.ControlAt(QPoint(10, 10)), &object);
}

TEST_F(PaintingSwitch, AControlGivesUpTheCaptureWhenItGoes) {
  auto control = std::make_unique<TTestControl>();
  control->SetBounds(0, 0, 10, 10);
  control->SetParent(&surface);
  surface.SetCapture(control.get());
  control.reset();
  EXPECT_EQ(surface.Capture(), nullptr);
  EXPECT_EQ(surface.ControlAt(QPoint(5, 5)), nullptr);
}

class TIndexTestSurface : public TTestSurface {
 public:
  using TControlSurface::DeferObjects;
  void FileObjects(TEventPacer pacer = {}) { TControlSurface::FileObjects(pacer); }
};

// The controls that meet the area as a look at every control finds them, in the order given (back to
// front).
std::vector<TInternalGraphicControl*> Expected(const std::vector<TTestControl*>& stacked, const QRect& area) {
  std::vector<TInternalGraphicControl*> expected;
  for (TTestControl* c : stacked)
    if (c->Showing() && c->BoundsRect().intersects(area)) expected.push_back(c);
  return expected;
}

// The controls made, each attached as it is made: back to front.
std::vector<TTestControl*> Stacked(const std::vector<std::unique_ptr<TTestControl>>& controls) {
  std::vector<TTestControl*> stacked;
  for (const auto& c : controls) stacked.push_back(c.get());
  return stacked;
}

// count squares of `size` pixels, `step` apart in rows of `columns`, attached and filed at once.
std::vector<std::unique_ptr<TTestControl>> FiledGrid(TIndexTestSurface& surface, int count, int columns, int step, int size) {
  std::vector<std::unique_ptr<TTestControl>> controls;
  surface.DeferObjects();
  for (int i = 0; i < count; ++i) {
    controls.push_back(std::make_unique<TTestControl>(TControlLayer::Objects));
    controls.back()->SetBounds(i % columns * step, i / columns * step, size, size);
    controls.back()->SetParent(&surface);
  }
  surface.FileObjects();
  return controls;
}

// The controls a surface finds are exactly those a look at every control finds, back to front, whether
// they were filed one at a time, all at once (packed), or changed and restacked one at a time after they
// were packed, and also while their filing is deferred.
TEST(SpatialIndex, FindsExactlyTheControlsAtAPointOrInARectangleBackToFront) {
  enum class TFiling { OneByOne, AtOnce, AtOnceThenChanged, Deferred };
  for (TFiling filing : {TFiling::OneByOne, TFiling::AtOnce, TFiling::AtOnceThenChanged, TFiling::Deferred}) {
    SCOPED_TRACE(static_cast<int>(filing));
    TIndexTestSurface surface;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> position(-2000, 30000), small(0, 40), large(0, 20000);
    std::vector<std::unique_ptr<TTestControl>> controls;
    // Each control's place in the stacking order as the test expects it: attached last is in front.
    std::map<const TInternalGraphicControl*, int> stacking;
    int front = 0, back = 0;
    const auto change = [&] {
      for (int i = 0; i < 3000; i += 3) controls[static_cast<std::size_t>(i)]->SetBounds(position(random), position(random), 30, 30);
      for (int i = 1; i < 3000; i += 7) controls[static_cast<std::size_t>(i)]->SetVisible(false);
      for (int i = 2; i < 3000; i += 11) controls[static_cast<std::size_t>(i)]->SetParent(nullptr);
      for (int i = 4; i < 3000; i += 13) {
        TTestControl& control = *controls[static_cast<std::size_t>(i)];
        if (i % 2 == 0) {
          control.BringToFront();
          stacking[&control] = ++front;
        } else {
          control.SendToBack();
          stacking[&control] = --back;
        }
      }
    };
    if (filing != TFiling::OneByOne) surface.DeferObjects();
    for (int i = 0; i < 3000; ++i) {
      auto control = std::make_unique<TTestControl>(TControlLayer::Objects);
      const bool huge = i % 50 == 0;
      control->SetBounds(position(random), position(random), huge ? large(random) : small(random), huge ? large(random) : small(random));
      control->SetParent(&surface);
      stacking[control.get()] = ++front;
      controls.push_back(std::move(control));
    }
    if (filing != TFiling::AtOnceThenChanged) change();
    if (filing != TFiling::OneByOne && filing != TFiling::Deferred) surface.FileObjects();
    if (filing == TFiling::AtOnceThenChanged) change();

    const auto behind = [&](const TInternalGraphicControl* a, const TInternalGraphicControl* b) { return stacking[a] < stacking[b]; };
    for (int probe = 0; probe < 300; ++probe) {
      const QRect area(position(random), position(random), small(random) * 20 + 1, small(random) * 20 + 1);
      std::vector<TInternalGraphicControl*> found;
      surface.ControlsIn(area, TControlLayer::Objects, found);
      std::vector<TInternalGraphicControl*> expected;
      for (auto& c : controls)
        if (c->Showing() && c->BoundsRect().intersects(area)) expected.push_back(c.get());
      std::sort(expected.begin(), expected.end(), behind);
      EXPECT_EQ(found, expected);

      const QPoint point = area.topLeft();
      TInternalGraphicControl* top = nullptr;
      for (auto& c : controls)
        if (c->Showing() && c->BoundsRect().contains(point) && (!top || behind(top, c.get()))) top = c.get();
      EXPECT_EQ(surface.ControlAt(point), top);
    }
    if (filing == TFiling::Deferred) surface.FileObjects();
  }
}

// Packing a drawing's objects hands control to the event loop. Whenever the objects change during a
// hand-over (gathered, or learning their places in the packed array), the index still finds exactly
// them, then and after the next filing.
TEST(SpatialIndex, PackingHandsOverAndAChangeMeanwhileLosesNothing) {
  TIndexTestSurface surface;
  const std::vector<std::unique_ptr<TTestControl>> controls = FiledGrid(surface, 40000, 200, 10, 8);
  std::vector<TTestControl*> stacked = Stacked(controls);
  const QRect page(0, 0, 6000, 6000);
  std::vector<TInternalGraphicControl*> found;
  // The whole drawing is mirrored, as a zoom moves it and changes its order in the index, and filed
  // anew; at the hand-over `at` of the filing (none: 0) change() runs. Returns the hand-overs.
  const auto moveAll = [&](int at, const std::function<void()>& change) {
    surface.DeferObjects();
    for (auto& c : controls) c->SetBounds(2000 - c->Left(), c->Top(), 8, 8);
    int turn = 0;
    surface.FileObjects(TEventPacer(
        [&] {
          if (++turn == at) change();
        },
        std::chrono::nanoseconds(0)));
    return turn;
  };
  const int turns = moveAll(0, {});
  ASSERT_GT(turns, 2);
  surface.ControlsIn(page, TControlLayer::Objects, found);
  EXPECT_EQ(found, Expected(stacked, page));

  for (const int at : {1, turns / 2, turns - 1, turns}) {
    SCOPED_TRACE(at);
    TTestControl& moved = *controls[static_cast<std::size_t>(at * 7)];
    TTestControl& gone = *controls[static_cast<std::size_t>(at * 11 + 1)];
    EXPECT_GE(moveAll(at,
                      [&] {
                        moved.SetBounds(5000 + 20 * at, 5000, 8, 8);
                        gone.SetParent(nullptr);
                      }),
              at);
    EXPECT_EQ(surface.ControlAt(QPoint(5001 + 20 * at, 5001)), &moved);
    surface.ControlsIn(page, TControlLayer::Objects, found);
    EXPECT_EQ(found, Expected(stacked, page));
    // Attached again, it is in front of the others.
    gone.SetParent(&surface);
    std::stable_partition(stacked.begin(), stacked.end(), [&gone](TTestControl* c) { return c != &gone; });
    moved.SetBounds(moved.Left(), moved.Top(), 9, 9);
    surface.DeferObjects();
    surface.FileObjects();
    surface.ControlsIn(page, TControlLayer::Objects, found);
    EXPECT_EQ(found, Expected(stacked, page));
  }
}

// A query of many controls, answered a step at a time, lists them back to front like the one answered
// at once; when the controls change between its steps, it starts again and finds them as they are.
TEST(SpatialIndex, AQueryOfManyControlsTakesStepsAndFindsThemBackToFront) {
  TIndexTestSurface surface;
  const std::vector<std::unique_ptr<TTestControl>> controls = FiledGrid(surface, 300000, 600, 5, 4);
  // Every thousandth control brought to the front, in turn: those stand in front of the rest.
  std::vector<TTestControl*> stacked, front;
  for (std::size_t i = 0; i < controls.size(); ++i) (i % 1000 == 0 ? front : stacked).push_back(controls[i].get());
  for (TTestControl* c : front) c->BringToFront();
  stacked.insert(stacked.end(), front.begin(), front.end());
  const QRect page(0, 0, 3000, 3000);
  TSpatialIndex::TBackToFront query = surface.ObjectsIn(page);
  std::vector<TTestControl*> found;
  int steps = 1;
  while (!query.Step(found)) ++steps;
  EXPECT_GT(steps, 3);
  EXPECT_EQ(std::vector<TInternalGraphicControl*>(found.begin(), found.end()), Expected(stacked, page));

  TSpatialIndex::TBackToFront changing = surface.ObjectsIn(page);
  found.clear();
  EXPECT_FALSE(changing.Step(found));
  TTestControl& moved = *controls[5];
  moved.SetBounds(2999, 2999, 4, 4);
  moved.BringToFront();
  std::stable_partition(stacked.begin(), stacked.end(), [&moved](TTestControl* c) { return c != &moved; });
  while (!changing.Step(found)) {
  }
  EXPECT_EQ(std::vector<TInternalGraphicControl*>(found.begin(), found.end()), Expected(stacked, page));
}

}  // namespace
}  // namespace strovex
