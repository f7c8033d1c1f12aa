/*
 * Checks the pocket fill's parameter helpers and FillSelectedPolyLines on the shared fill
 * document. It covers how an overlap percentage becomes a step factor, which Z step texts are
 * accepted, the order in which selected outlines are filled, and how a failing outline stops the
 * run while fills already made stay.
 */
#include <gtest/gtest.h>

#include "OpsTestSupport.h"
#include "editor/ops/PocketFill.h"

namespace strovex {
namespace {

using namespace testing_support;
using test_support::ErrorOf;

// The factor is 1 - overlap / 100, so 20 % gives 0.8. A 2 mm tool at 40 points per mm with factor
// 0.1 gives a step of 2 × 40 × 0.1 = 8.
TEST(PocketFillChoice, OverlapGivesTheFactor) {
  EXPECT_DOUBLE_EQ(OverlapFactor(20), 0.8);
  EXPECT_DOUBLE_EQ(OverlapFactor(90), 0.1);
  EXPECT_DOUBLE_EQ(OverlapFactor(1), 0.99);
  EXPECT_DOUBLE_EQ(PocketFillStep(PocketTool(1, 2), 40, OverlapFactor(90)), 8);
}

TEST(PocketFillChoice, ZStepText) {
  const struct {
    const char* text;
    double value;
  } accepted[] = {{"0.5", 0.5}, {"0", 0}, {"1", 1}, {"0,25", 0.25}};
  for (const auto& c : accepted) EXPECT_DOUBLE_EQ(ParseZStep(c.text), c.value) << c.text;
  // Negative, empty, non-numeric and overflowing texts all raise the same message; a comma is
  // accepted as the decimal separator.
  for (const char* text : {"-1", "", "abc", "-0.5", "1e999"}) EXPECT_EQ(ErrorOf([&] { ParseZStep(text); }), "Not correct value of ZStep.") << text;
}

class PocketFillRun : public ::testing::Test, public TFillDocument {};

// The selection order is b, drill, a: the drill is skipped and not moved, and b's paths are added
// before a's.
TEST_F(PocketFillRun, EverySelectedPolylineIsFilledAndDrillsAreLeftAlone) {
  TGrPolyLine* a = Line({{0, 0}, {400, 0}, {400, 400}, {0, 400}, {0, 0}});
  TGrDrill* drill = doc.AddDrill();
  TGrPolyLine* b = Line({{1000, 0}, {1400, 0}, {1400, 400}, {1000, 400}, {1000, 0}});
  doc.Selects.Add(b);
  doc.Selects.Add(drill);
  doc.Selects.Add(a);
  FillSelectedPolyLines(doc, tools, {1, 0.8, 0.5, TPocketFillMethod::Vector});
  const std::vector<TGrObj*> added = Added(3);
  ASSERT_GE(added.size(), 2u);
  // In selection order: b's paths first.
  EXPECT_GE(added.front()->GetFirstPoint().X, 1000);
  EXPECT_LT(added.back()->GetFirstPoint().X, 400);
  for (TGrObj* object : added) {
    EXPECT_EQ(object->ToolNumber, 1);
    EXPECT_DOUBLE_EQ(object->ZStep, 0.5);
  }
  EXPECT_DOUBLE_EQ(drill->X, 0);
}

// The bow tie's edges cross at (200, 200); the vector fill refuses it without adding anything,
// while the scale fill fills it.
TEST_F(PocketFillRun, AnOutlineThatCrossesItselfIsFilledByTheScaleMethodOnly) {
  TGrPolyLine* bowTie = Line({{0, 0}, {400, 0}, {0, 400}, {400, 400}, {0, 0}});
  doc.Selects.Add(bowTie);
  EXPECT_TRUE(ErrorOf([&] { FillSelectedPolyLines(doc, tools, {1, 0.8, 0.5, TPocketFillMethod::Vector}); }).starts_with("The outline crosses itself near ("));
  EXPECT_EQ(doc.Count(), 1);
  FillSelectedPolyLines(doc, tools, {1, 0.8, 0.5, TPocketFillMethod::Scale});
  EXPECT_GT(doc.Count(), 1);
}

// good is filled, bad with two vertices throws, and never is not reached: every added path lies
// left of X 400, and the lock is released despite the throw.
TEST_F(PocketFillRun, TheFirstErrorEndsTheRunAndEarlierFillsStay) {
  TGrPolyLine* good = Line({{0, 0}, {400, 0}, {400, 400}, {0, 400}, {0, 0}});
  TGrPolyLine* bad = Line({{0, 0}, {400, 400}});
  TGrPolyLine* never = Line({{1000, 0}, {1400, 0}, {1400, 400}, {1000, 400}, {1000, 0}});
  for (TGrObj* object : {static_cast<TGrObj*>(good), static_cast<TGrObj*>(bad), static_cast<TGrObj*>(never)}) doc.Selects.Add(object);
  EXPECT_EQ(ErrorOf([&] { FillSelectedPolyLines(doc, tools, {1, 0.8, 0, TPocketFillMethod::Scale}); }), "One of selected PolyLine have less 3 vertexes.");
  const std::vector<TGrObj*> added = Added(3);
  EXPECT_FALSE(added.empty());
  for (TGrObj* object : added) EXPECT_LT(object->GetFirstPoint().X, 400);
  EXPECT_EQ(doc.UpdateLock, 0);
}

}  // namespace
}  // namespace strovex
