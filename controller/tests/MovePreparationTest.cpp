/*
 * Tests how the job reader turns a move command into one output word per motor step and picks the
 * move's delay. The reader works on shared global state: the settings in ManagerConfig, the
 * inverted pins in InvertedPinSet, and its own Current command. SetUp rebuilds all of these, so a
 * test can change pins or steps per mm freely. Each test loads a command with SetMove, calls
 * PrepareMoveXY or PrepareMoveZ, and reads back Current.Pulses, Current.Delay and ZPos. The three
 * delays get distinct values so the test can see which one a move picked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "jobs/JobCommandTable.h"
#include "jobs/PinMapping.h"
#include "jobs/TKFFileReader.h"
#include "jobs/TManagerConfig.h"
#include "platform/testing/TestSupport.h"

using namespace strovex;

namespace {

using strovex::test_support::ErrorOf;

// A reader in the controller, with default machine settings and a job scale of 40 points per mm.
class MovePreparationTest : public ::testing::Test {
 protected:
  // The settings and inverted pins are globals shared by every test, so they are recreated here
  // and a pin or steps-per-mm change made by one test cannot leak into the next.
  void SetUp() override {
    InvertedPinSet = DefaultInvertedPinSet();
    ManagerConfig = std::make_unique<TManagerConfig>();
    reader = std::make_unique<TKFFileReader>(-1);
    reader->Reset();
    reader->PointsPerMm = 40;
    // Travel, cutting and Z delays get three different values so an expected delay shows which one
    // a move used.
    reader->TravelDelay = 111;
    reader->CuttingDelay = 222;
    reader->ZDelay = 333;
  }
  // Only the inverted pins are put back to their default; the settings object and reader are
  // released and built again in the next SetUp.
  void TearDown() override {
    reader.reset();
    ManagerConfig.reset();
    InvertedPinSet = DefaultInvertedPinSet();
  }

  // Replaces Current as a whole, so the pulses and delay of an earlier preparation are gone.
  // Params takes as many values as given: two for an XY move, one for a Z move.
  void SetMove(uint8_t id, std::vector<double> params) {
    reader->Current = TDrvCommandRec();
    reader->Current.Id = id;
    reader->Current.Params = TRealArray(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) reader->Current.Params[i] = params[i];
  }
  // Copies the pulse words into a std::vector so EXPECT_EQ can compare and print them.
  std::vector<uint32_t> Pulses() const {
    return std::vector<uint32_t>(reader->Current.Pulses.begin(), reader->Current.Pulses.end());
  }

  std::unique_ptr<TKFFileReader> reader;
  // Default pins: X step 2 (bit 0), X direction 3 (bit 1), Y step 5 (bit 3), Y direction 6 (bit 4),
  // Z step 8 (bit 6), Z direction 9 (bit 7).
  static constexpr uint32_t StepX = 1u << 0, DirX = 1u << 1, StepY = 1u << 3, DirY = 1u << 4;
  static constexpr uint32_t StepZ = 1u << 6, DirZ = 1u << 7;
};

// The expected values fit 1,000,000 / (speed × steps per mm) − 3, rounded half to even. XY at 1600
// steps/mm and 10 mm/s gives 62.5 − 3. Z at 400 steps/mm and 10 mm/s gives 250 − 3 = 247. At 1000
// mm/s XY gives 0.625 − 3 = −2.375, which becomes −2.
TEST_F(MovePreparationTest, SpeedToDelay) {
  EXPECT_EQ(reader->SpeedToDelayXY(10), 60) << "62.5 - 3 = 59.5 rounds to the even 60";
  ManagerConfig->HardWarePointsPerMmZ = 400;
  EXPECT_EQ(reader->SpeedToDelayZ(10), 247);
  EXPECT_EQ(reader->SpeedToDelayXY(2.5), 247);  // 250 - 3
  EXPECT_EQ(reader->SpeedToDelayXY(1000), -2) << "a very high speed means no wait, as before";
}

// A speed of zero or below is refused before any division. A positive but tiny speed gives a delay
// too large to hold. A steps-per-mm value of zero is refused by name.
TEST_F(MovePreparationTest, SpeedToDelayRejectsNonsense) {
  EXPECT_EQ(ErrorOf([&] { reader->SpeedToDelayXY(0); }), "Invalid speed 0 mm/s: the speed must be greater than 0");
  EXPECT_EQ(ErrorOf([&] { reader->SpeedToDelayZ(-5); }), "Invalid speed -5 mm/s: the speed must be greater than 0");
  EXPECT_EQ(ErrorOf([&] { reader->SpeedToDelayXY(1e-12); }),
            "The speed 1e-12 mm/s is too low: its step delay is out of range");
  ManagerConfig->HardWarePointsPerMmXY = 0;
  EXPECT_EQ(ErrorOf([&] { reader->SpeedToDelayXY(10); }), "Invalid steps per mm 0: the value must be greater than 0");
}

// With true the parameters are taken as motor steps, so this is 10 X steps and 3 Y steps. X is the
// major axis and steps in every word. Y steps in 3 of the 10 words, at positions 1, 5 and 8. Both
// direction bits are set because both deltas are positive. The delay is the travel delay because
// the tool position is still 0 after Reset.
TEST_F(MovePreparationTest, BresenhamPatternTenByThree) {
  SetMove(cmdMoveXY, {10, 3});
  reader->PrepareMoveXY(true);
  const uint32_t x = DirX | DirY | StepX, xy = x | StepY;
  EXPECT_EQ(Pulses(), (std::vector<uint32_t>{x, xy, x, x, x, xy, x, x, xy, x}));
  EXPECT_EQ(reader->Current.Delay, 111);
}

// Same pattern as the 10 by 3 case with the axes swapped. The negative X delta leaves the X
// direction bit clear in every word and still gives exactly 3 X steps.
TEST_F(MovePreparationTest, BresenhamYMajorWithNegativeX) {
  SetMove(cmdMoveXY, {-3, 10});
  reader->PrepareMoveXY(true);
  const std::vector<uint32_t> pulses = Pulses();
  ASSERT_EQ(pulses.size(), 10u);
  int diagonal = 0;
  for (uint32_t word : pulses) {
    EXPECT_EQ(word & (DirX | DirY), DirY) << "X direction clear, Y direction set";
    EXPECT_TRUE(word & StepY);
    diagonal += (word & StepX) != 0;
  }
  EXPECT_EQ(diagonal, 3);
  const uint32_t y = DirY | StepY, xy = y | StepX;
  EXPECT_EQ(pulses, (std::vector<uint32_t>{y, xy, y, y, y, xy, y, y, xy, y}));
}

// Equal deltas step both axes in every word. A zero delta never steps that axis. A negative Y
// delta sets no direction bit at all.
TEST_F(MovePreparationTest, EqualAndSingleAxisMoves) {
  SetMove(cmdMoveXY, {5, 5});
  reader->PrepareMoveXY(true);
  EXPECT_EQ(Pulses(), std::vector<uint32_t>(5, DirX | DirY | StepX | StepY));
  SetMove(cmdMoveXY, {4, 0});
  reader->PrepareMoveXY(true);
  EXPECT_EQ(Pulses(), std::vector<uint32_t>(4, DirX | StepX));
  SetMove(cmdMoveXY, {0, -2});
  reader->PrepareMoveXY(true);
  EXPECT_EQ(Pulses(), std::vector<uint32_t>(2, StepY));
}

// With false the values are file points: 1 point at 40 points per mm is 1/40 mm, and at the
// default 1600 XY steps per mm that is 40 steps. 0.01 point is 0.4 steps and gives no words.
TEST_F(MovePreparationTest, FilePointsBecomeMotorSteps) {
  SetMove(cmdMoveXY, {1, 0});
  reader->PrepareMoveXY(false);
  EXPECT_EQ(reader->Current.Pulses.size(), 40u);
  SetMove(cmdMoveXY, {0.01, 0});
  reader->PrepareMoveXY(false);
  EXPECT_TRUE(reader->Current.Pulses.empty()) << "0.4 steps round to none";
}

// points / 64 × 32 = points / 2. So 1 gives 0.5 → 0, 3 gives 1.5 → 2, 5 gives 2.5 → 2, and 7 gives
// 3.5 → 4. A negative count rounds by its size: −3 gives 2 steps. XY and Z moves round the same
// way.
TEST_F(MovePreparationTest, StepCountsRoundHalfToEven) {
  // 64 points per mm on a 32 steps-per-mm axis: one point is exactly half a step.
  reader->PointsPerMm = 64;
  ManagerConfig->HardWarePointsPerMmXY = 32;
  ManagerConfig->HardWarePointsPerMmZ = 32;
  const struct {
    double points;
    std::size_t steps;
  } cases[] = {{1, 0}, {3, 2}, {5, 2}, {7, 4}, {-3, 2}};
  for (const auto& c : cases) {
    SetMove(cmdMoveXY, {c.points, 0});
    reader->PrepareMoveXY(false);
    EXPECT_EQ(reader->Current.Pulses.size(), c.steps) << c.points;
    SetMove(cmdMoveZ, {c.points});
    reader->PrepareMoveZ(false);
    EXPECT_EQ(reader->Current.Pulses.size(), c.steps) << c.points;
  }
}

// After a command is copied out of the list into Current, preparing it fills only Current's pulse
// array. The listed record stays without pulses, so the copy does not share pulse storage with it.
// Params[1] is left at 0, so the move is 2 steps along X.
TEST_F(MovePreparationTest, PreparedPulsesReplaceOnlyTheCurrentArray) {
  TDrvCommandList list;
  TDrvCommandRec* record = list.AddCommand();
  record->Id = cmdMoveXY;
  record->Params = TRealArray(2);
  record->Params[0] = 2;
  CopyCommandRec(*record, reader->Current);
  reader->PrepareMoveXY(true);
  EXPECT_EQ(reader->Current.Pulses.size(), 2u);
  EXPECT_TRUE(record->Pulses.empty());
}

// Once the Z position is not 0, an XY move uses CuttingDelay. When a move brings the position back
// to 0, the next XY move uses TravelDelay again.
TEST_F(MovePreparationTest, ToolPositionChoosesTheDelay) {
  SetMove(cmdMoveZ, {40});
  reader->PrepareMoveZ(false);
  EXPECT_EQ(reader->ZPos, 40);
  SetMove(cmdMoveXY, {1, 1});
  reader->PrepareMoveXY(false);
  EXPECT_EQ(reader->Current.Delay, 222);
  SetMove(cmdMoveZ, {-40});
  reader->PrepareMoveZ(false);
  EXPECT_EQ(reader->ZPos, 0);
  SetMove(cmdMoveXY, {1, 1});
  reader->PrepareMoveXY(false);
  EXPECT_EQ(reader->Current.Delay, 111);
}

// 2 points is 2 / 40 × 1600 = 80 Z steps, all with the Z direction bit set. The move uses ZDelay
// and adds the points to ZPos.
TEST_F(MovePreparationTest, ZWords) {
  SetMove(cmdMoveZ, {2});
  reader->PrepareMoveZ(false);
  EXPECT_EQ(Pulses(), std::vector<uint32_t>(80, DirZ | StepZ));
  EXPECT_EQ(reader->Current.Delay, 333);
  EXPECT_EQ(reader->ZPos, 2);

  // A raw move takes −50 as 50 steps directly, with no scaling.
  SetMove(cmdMoveZ, {-50});
  reader->PrepareMoveZ(true);
  EXPECT_EQ(Pulses(), std::vector<uint32_t>(50, StepZ)) << "Z direction clear";
  EXPECT_EQ(reader->ZPos, 2) << "raw moves leave the tool position alone";

  SetMove(cmdMoveZ, {0.5});
  reader->PrepareMoveZ(false);
  EXPECT_EQ(reader->ZPos, 2) << "2.5 rounds to the even 2";
}

// Pin 14 drives bit 17 and is inverted by default, so when the X step goes to that pin, no step
// bit appears in the words and only the X direction bit is left.
TEST_F(MovePreparationTest, InvertedStepPinIsClearInStepWords) {
  ManagerConfig->pinStepX = 14;  // bit 17, inverted by default
  SetMove(cmdMoveXY, {3, 0});
  reader->PrepareMoveXY(true);
  EXPECT_EQ(Pulses(), std::vector<uint32_t>(3, DirX));
  InvertedPinSet.set(3);  // X direction inverted too
  // Current still holds the 3-step move, and preparing it again replaces its pulses, now with the
  // X direction bit inverted as well.
  reader->PrepareMoveXY(true);
  EXPECT_EQ(Pulses(), std::vector<uint32_t>(3, 0u));
}

// An inverted step pin of an axis that does not step stays at its idle level (bit set) in every word.
TEST_F(MovePreparationTest, InvertedStepPinOfARestingAxisStaysIdle) {
  // Pin 14 drives bit 17.
  const uint32_t pin14 = 1u << 17;
  ManagerConfig->pinStepY = 14;
  SetMove(cmdMoveXY, {3, 0});
  reader->PrepareMoveXY(true);
  for (uint32_t word : Pulses()) EXPECT_EQ(word & pin14, pin14);
  SetMove(cmdMoveXY, {3, 1});
  reader->PrepareMoveXY(true);
  int ySteps = 0;
  for (uint32_t word : Pulses()) ySteps += (word & pin14) == 0;
  EXPECT_EQ(ySteps, 1);

  // Y step goes back to its default pin and X step moves to the inverted pin 14, so a Z move must
  // keep bit 17 set in every word.
  ManagerConfig->pinStepY = 5;
  ManagerConfig->pinStepX = 14;
  SetMove(cmdMoveZ, {4});
  reader->PrepareMoveZ(true);
  for (uint32_t word : Pulses()) EXPECT_EQ(word & pin14, pin14);
}

// A scale of 0 means no scale has been read yet. Every move that needs the scale fails with the
// same message: both XY kinds and the converted Z move. The raw Z move does not use the scale and
// still gives its 1 step.
TEST_F(MovePreparationTest, MovesBeforeTheScaleFail) {
  const std::string message = "Uncorrect position of PointsPerMm command or it not exist in file!";
  reader->PointsPerMm = 0;
  SetMove(cmdMoveXY, {1, 1});
  EXPECT_EQ(ErrorOf([&] { reader->PrepareMoveXY(false); }), message);
  EXPECT_EQ(ErrorOf([&] { reader->PrepareMoveXY(true); }), message);
  SetMove(cmdMoveZ, {1});
  EXPECT_EQ(ErrorOf([&] { reader->PrepareMoveZ(false); }), message);
  reader->PrepareMoveZ(true);
  EXPECT_EQ(reader->Current.Pulses.size(), 1u);
}

// The scale and steps per mm must be positive. 1e12 points × 1600 / 40 = 4e13 steps, which is past
// the integer range. 2,000,000 points gives 80,000,000 steps, which fits an integer but is over
// the 67108864-step limit. A raw Z move of −3e9 steps is out of the integer range even without
// scaling.
TEST_F(MovePreparationTest, RejectsScalesAndLengthsThatCannotBeRun) {
  SetMove(cmdMoveXY, {1, 1});
  reader->PointsPerMm = -40;
  EXPECT_EQ(ErrorOf([&] { reader->PrepareMoveXY(false); }), "Invalid PointsPerMm -40: the value must be greater than 0");
  reader->PointsPerMm = 40;
  ManagerConfig->HardWarePointsPerMmXY = 0;
  EXPECT_EQ(ErrorOf([&] { reader->PrepareMoveXY(false); }), "Invalid steps per mm 0: the value must be greater than 0");
  ManagerConfig->HardWarePointsPerMmXY = 1600;

  SetMove(cmdMoveXY, {1e12, 0});
  EXPECT_EQ(ErrorOf([&] { reader->PrepareMoveXY(false); }), "The number 4e+13 is out of the integer range");
  SetMove(cmdMoveXY, {0, 2000000});  // 80 million steps
  EXPECT_EQ(ErrorOf([&] { reader->PrepareMoveXY(false); }),
            "The move of 80000000 steps is too long: at most 67108864 steps can be prepared at once");
  SetMove(cmdMoveZ, {-3e9});
  EXPECT_EQ(ErrorOf([&] { reader->PrepareMoveZ(true); }), "The number -3e+09 is out of the integer range");
}

// Runs outside the fixture, so no settings object is created for it. The speed conversion is
// expected to throw std::logic_error.
TEST(MovePreparationWithoutSettings, Fails) {
  TKFFileReader reader(-1);
  EXPECT_THROW(reader.SpeedToDelayXY(10), std::logic_error);
}

}  // namespace
