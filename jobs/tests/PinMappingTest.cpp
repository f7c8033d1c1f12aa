/*
 * Checks how connector pins map to bits of a 32-bit word, how WritePin and ReadPin apply the
 * global InvertedPinSet, and how that set converts to and from its stored 32-bit form. The fixture
 * puts the default set back before and after each test, because ReadPin and WritePin read the
 * global set and an edited set would otherwise carry into later tests. The default set inverts
 * pins 1, 11, 14 and 17.
 */
#include "jobs/PinMapping.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace strovex;

namespace {

// Every test starts from the default inverted set and leaves it so.
class PinMappingTest : public ::testing::Test {
 protected:
  void SetUp() override { InvertedPinSet = DefaultInvertedPinSet(); }
  void TearDown() override { InvertedPinSet = DefaultInvertedPinSet(); }
};

TEST_F(PinMappingTest, EveryPinMapsToItsRegisterBit) {
  struct Case {
    int pin;
    int bit;
  };
  // Pins 2 to 9 take bits 0 to 7 in order. The remaining pins are scattered over bits 11 to 19,
  // and no pin here uses bits 8 to 10.
  const Case cases[] = {{2, 0},  {3, 1},  {4, 2},   {5, 3},   {6, 4},  {7, 5},  {8, 6},  {9, 7},  {15, 11},
                        {13, 12}, {12, 13}, {10, 14}, {11, 15}, {1, 16}, {14, 17}, {16, 18}, {17, 19}};
  for (const Case& c : cases) EXPECT_EQ(PinToBit(c.pin), c.bit) << "pin " << c.pin;
  // Pins with no bit, including 0 and 18, map to -1.
  for (int pin : {0, 18, 19, 25, 26, 255}) EXPECT_EQ(PinToBit(pin), -1) << "pin " << pin;
}

TEST_F(PinMappingTest, PinBitIsPowerOfTwo) {
  // PinBit takes a bit number, not a pin, and returns 1 shifted left by it, up to bit 31.
  EXPECT_EQ(PinBit(0), 1u);
  EXPECT_EQ(PinBit(17), 0x20000u);
  EXPECT_EQ(PinBit(31), 0x80000000u);
}

TEST_F(PinMappingTest, WritePinHonoursTheDefaultInversion) {
  uint32_t word = 0;
  WritePin(word, 2, 1);
  EXPECT_EQ(word, 0x1u);
  word = 0;
  WritePin(word, 1, 1);  // pin 1 inverted: logical 1 is a clear bit
  // Pin 1 lives in bit 16, so writing logical 1 to it leaves that bit clear.
  EXPECT_EQ(word & PinBit(16), 0u);
  word = 0;
  WritePin(word, 1, 0);
  // Logical 0 on an inverted pin sets its bit.
  EXPECT_EQ(word, PinBit(16));
  word = PinBit(0);
  // On the plain pin 2, writing 0 clears a bit that was set.
  WritePin(word, 2, 0);
  EXPECT_EQ(word, 0u);
}

TEST_F(PinMappingTest, WritePinOnInvertedPinTreatsAnyLevelButOneAsZero) {
  uint32_t word = 0;
  // Pin 14 is inverted and only level 1 counts as one, so level 2 is written as logical 0 and sets
  // bit 17.
  WritePin(word, 14, 2);
  EXPECT_EQ(word, PinBit(17));
  word = 0;
  WritePin(word, 3, 2);  // plain pin: any non-zero level sets
  EXPECT_EQ(word, PinBit(1));
}

TEST_F(PinMappingTest, WritePinIgnoresPinsWithoutBit) {
  uint32_t word = 0xA5A5A5A5u;
  // Neither setting nor clearing a pin without a bit changes any bit of the word.
  for (uint8_t pin : {0, 18, 25, 200}) {
    WritePin(word, pin, 1);
    WritePin(word, pin, 0);
  }
  EXPECT_EQ(word, 0xA5A5A5A5u);
}

TEST_F(PinMappingTest, ReadPinInvertsInvertedPins) {
  // Pin 15 reads bit 11 and is plain, while pin 11 reads bit 15 and is inverted. A clear bit 15
  // therefore reads as true for pin 11.
  EXPECT_FALSE(ReadPin(~PinBit(11), 15));
  EXPECT_TRUE(ReadPin(PinBit(11), 15));
  EXPECT_TRUE(ReadPin(~PinBit(15), 11));
  EXPECT_FALSE(ReadPin(PinBit(15), 11));
}

TEST_F(PinMappingTest, ReadPinFollowsAnEditedSet) {
  // With an empty set, pin 11 reads its bit 15 unchanged.
  InvertedPinSet.reset();
  EXPECT_TRUE(ReadPin(PinBit(15), 11));
  InvertedPinSet.set(2);
  // Once pin 2 is marked inverted, a word of all zeros reads as true for it.
  EXPECT_TRUE(ReadPin(0, 2));
}

TEST_F(PinMappingTest, ReadPinWithoutBitRaises) {
  try {
    // Unlike WritePin, ReadPin raises on a pin without a bit.
    ReadPin(0, 18);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Pin \"18\" can not be used!");
  }
}

TEST(StoredPins, LoadForms) {
  const TPinSet defaults = DefaultInvertedPinSet();
  EXPECT_EQ(defaults.count(), 4u);
  for (unsigned pin : {1u, 11u, 14u, 17u}) EXPECT_TRUE(defaults.test(pin));

  // A stored 0 means the default set, not an empty one.
  EXPECT_EQ(StoredPinsToSet(0), defaults);
  TPinSet only14and17;
  only14and17.set(14).set(17);
  // Stored bit n stands for pin n: 0x24000 is bits 14 and 17.
  EXPECT_EQ(StoredPinsToSet(0x24000), only14and17);
  TPinSet only2;
  only2.set(2);
  EXPECT_EQ(StoredPinsToSet(4), only2);
  // An empty set needs its own marker, because 0 already reads back as the defaults.
  EXPECT_EQ(StoredPinsToSet(StoredEmptyPinSet), TPinSet());
  EXPECT_EQ(StoredPinsToSet(PinBit(26) | PinBit(30)), TPinSet()) << "bits above 25 name no pin";
}

TEST(StoredPins, StoreForms) {
  // The default set is stored as its four bits, not as 0.
  EXPECT_EQ(SetToStoredPins(DefaultInvertedPinSet()), PinBit(1) | PinBit(11) | PinBit(14) | PinBit(17));
  // An empty set is stored as the marker, so it does not come back as the defaults.
  EXPECT_EQ(SetToStoredPins(TPinSet()), StoredEmptyPinSet);
  TPinSet high;
  high.set(30).set(3);
  // Pin 30 is dropped and only pin 3 is stored.
  EXPECT_EQ(SetToStoredPins(high), PinBit(3)) << "pins above 25 are not stored";
  TPinSet onlyHigh;
  onlyHigh.set(40);
  // A set holding only pins above 25 stores as the empty marker and reads back empty, not as the
  // defaults.
  EXPECT_EQ(StoredPinsToSet(SetToStoredPins(onlyHigh)), TPinSet());
}

}  // namespace
