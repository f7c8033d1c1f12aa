/*
 * Tests the hwdrv calls against the fake device layer. The 32-bit word is composed from the data,
 * status and control registers and split back into data and control writes. Hard access opens the
 * device channel and otherwise the direct one. A missing layer yields no handle, and an
 * unreachable port throws.
 */
#include <gtest/gtest.h>

#include "platform/portio/Hwdrv.h"
#include "platform/portio/tests/FakePortDevices.h"

namespace strovex {
namespace {

using Log = std::vector<std::string>;

class Hwdrv : public testing::Test {
 protected:
  void SetUp() override { UsePortDeviceLayer(&Devices); }
  void TearDown() override {
    CloseTVicHW32(Handle);
    UsePortDeviceLayer(nullptr);
  }
  THwHandle Open(bool hard) {
    Handle = OpenTVicHW32(0, "hwdrv", "hwdrvDevice0");
    // Hard access is set only on an active handle; with no access, Open returns 0.
    if (GetActiveHW(Handle)) SetHardAccess(Handle, hard);
    return Handle;
  }

  TFakePortDevices Devices;
  THwHandle Handle = 0;
};

TEST_F(Hwdrv, ComposesTheWordFromDataStatusAndControl) {
  Devices.ports[0x378].registers = {0x12, 0x34, 0x56};
  Open(true);
  // The bytes 0x12, 0x34 and 0x56 land in bits 0-7, 8-15 and 16-23.
  EXPECT_EQ(GetPortLong(Handle, 0x378), 0x00563412u);
}

TEST_F(Hwdrv, SplitsTheWordIntoDataAndControlOnly) {
  Open(true);
  // 0x12 (18) goes to data and 0x56 (86) to control; 0xCD and 0xAB are dropped.
  SetPortLong(Handle, 0x378, 0xAB56CD12u);
  // The status register is input only and bits 24-31 have no register of ours.
  EXPECT_EQ(Devices.ports[0x378].log, (Log{"device", "w0=18", "w2=86"}));
}

TEST_F(Hwdrv, HardAccessUsesTheDeviceDirectAccessThePermission) {
  Open(true);
  SetPortLong(Handle, 0x378, 1);
  SetPortLong(Handle, 0x378, 2);
  SetHardAccess(Handle, false);
  SetPortLong(Handle, 0x378, 3);
  // Each write sets data, then control; after the switch to direct access only one channel stays
  // open.
  EXPECT_EQ(Devices.ports[0x378].log, (Log{"device", "w0=1", "w2=0", "w0=2", "w2=0", "direct", "w0=3", "w2=0"}));
  EXPECT_EQ(Devices.ports[0x378].open, 1);
  // The handle returned as 0 leaves TearDown nothing to close.
  Handle = CloseTVicHW32(Handle);
  EXPECT_EQ(Handle, 0u);
  EXPECT_EQ(Devices.ports[0x378].open, 0);
}

TEST_F(Hwdrv, NoAccessMeansNoHandle) {
  Devices.available = false;
  EXPECT_EQ(Open(true), 0u);
  EXPECT_FALSE(GetActiveHW(Handle));
}

TEST_F(Hwdrv, APortThatCannotBeReachedIsAnErrorNotASilentWrite) {
  Devices.deviceExists = false;
  Devices.directAllowed = false;
  Open(true);
  ASSERT_TRUE(GetActiveHW(Handle));
  try {
    SetPortLong(Handle, 0x278, 1);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Can't open the driver! (parallel port at $278)");
  }
  SetHardAccess(Handle, false);
  EXPECT_THROW(GetPortLong(Handle, 0x278), std::runtime_error);
  // Handle 0 throws as well.
  EXPECT_THROW(GetPortLong(0, 0x378), std::runtime_error);
}

}  // namespace
}  // namespace strovex
