/*
 * Tests the port unit: opening a back end, refusing every access while it is closed, writing
 * output words and reading the limit switches through the inverted pins. The back end is a port
 * I/O library loaded from AppDir's dll/io.so, which can be the simulated machine's library, or it
 * is the port kit over fake devices. Tests can also install a recording port or a simulated port
 * directly with UsePortBackEnd. The fixture collects error box texts in Boxes and routes device
 * access to TFakePortDevices. TearDown closes the port and unhooks both before the settings are
 * released.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "controller/PortUnit.h"
#include "controller/SimulatedPort.h"
#include "jobs/PinMapping.h"
#include "jobs/SimulatedWiring.h"
#include "jobs/TManagerConfig.h"
#include "platform/RegistryStore.h"
#include "platform/portio/IoLibrary.h"
#include "platform/portio/PortDeviceLayer.h"
#include "platform/portio/VirtualClock.h"
#include "platform/portio/tests/FakePortDevices.h"

namespace strovex {
namespace {

// A port that answers every read with one word and keeps what is written.
class TRecordingPort final : public TPortBackEnd {
 public:
  // Every read returns readBack. reads counts the reads, so a test can check when the port is read
  // at all.
  uint32_t readBack = 0;
  int reads = 0;
  std::vector<std::pair<uint16_t, uint32_t>> writes;

  // Keeps each write as a pair of port address and word.
  void Write(uint16_t port, uint32_t value) override { writes.emplace_back(port, value); }
  uint32_t Read(uint16_t) override {
    ++reads;
    return readBack;
  }
};

// Both folders come from environment variables and get a trailing slash, so a file name can be
// appended the way AppDir is used.
std::string TestFolder() { return std::string(std::getenv("STROVEX_TEST_TMP")) + "/"; }
std::string ProgramFolder() { return std::string(std::getenv("STROVEX_BIN_DIR")) + "/"; }

class PortUnit : public testing::Test {
 protected:
  void SetUp() override {
    ManagerConfig = std::make_unique<TManagerConfig>();
    InvertedPinSet = DefaultInvertedPinSet();
    AppDir = ProgramFolder();
    SetPortErrorBox([this](const std::string& text) { Boxes.push_back(text); });
    UsePortDeviceLayer(&Devices);
  }
  void TearDown() override {
    PortClose();
    SetPortErrorBox({});
    UsePortDeviceLayer(nullptr);
    ManagerConfig.reset();
  }

  std::vector<std::string> Boxes;
  TFakePortDevices Devices;
};

// Each port access must throw std::runtime_error with the same message while no port is open.
void ExpectNotOpen() {
  EXPECT_FALSE(PortIsOpen());
  bool x, y, z;
  for (auto access : std::vector<std::function<void()>>{[] { WriteOutputs(5); }, [] { ReadPortLong(0x378); },
                                                        [&] { ReadLimits(x, y, z); }}) {
    try {
      access();
      ADD_FAILURE() << "a port access without an open port did not fail";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "The parallel port is not open!");
    }
  }
}

// Installing a back end and closing it again must leave the port closed without writing anything
// to it.
TEST_F(PortUnit, NothingReachesThePortWhileItIsClosed) {
  ExpectNotOpen();
  TRecordingPort port;
  UsePortBackEnd(port);
  PortClose();
  ExpectNotOpen();
  EXPECT_TRUE(port.writes.empty());
}

// With prepareDataBeforeSend the port is read once, and only the output bits are replaced.
// 0xFFFFFFFF with bits 0x000F00FF cleared and 5 added gives 0xFFF0FF05. Without it the word is
// written as given, with no read.
TEST_F(PortUnit, PrepareDataBeforeSendKeepsTheInputBitsOfThePort) {
  TRecordingPort port;
  port.readBack = 0xFFFFFFFFu;
  UsePortBackEnd(port);
  ManagerConfig->BasePort = 0x278;
  ManagerConfig->prepareDataBeforeSend = true;
  WriteOutputs(5);
  ManagerConfig->prepareDataBeforeSend = false;
  WriteOutputs(5);
  using Writes = std::vector<std::pair<uint16_t, uint32_t>>;
  EXPECT_EQ(port.writes, (Writes{{0x278, 0xFFF0FF05u}, {0x278, 5u}}));
  EXPECT_EQ(port.reads, 1);
}

TEST_F(PortUnit, ReadLimitsAppliesTheInvertedPins) {
  struct Case {
    uint8_t x, y, z;  // limit pins
    uint32_t word;
    bool ex, ey, ez;
  };
  // Pin 15 is bit 11, 13 bit 12, 12 bit 13, 10 bit 14; pin 11 is bit 15 and inverted by default.
  const Case cases[] = {
      {15, 13, 12, 0, false, false, false},
      {15, 13, 12, (1u << 11) | (1u << 13), true, false, true},
      {11, 10, 15, 0, true, false, false},
      {11, 10, 15, (1u << 15) | (1u << 14), false, true, false},
  };
  // In the cases a set non-inverted pin reads as true. Inverted pin 11 reads as true when its bit
  // is clear and as false when it is set.
  TRecordingPort port;
  UsePortBackEnd(port);
  for (const Case& c : cases) {
    ManagerConfig->pinLimitX = c.x;
    ManagerConfig->pinLimitY = c.y;
    ManagerConfig->pinLimitZ = c.z;
    port.readBack = c.word;
    // Each output starts opposite to its expected value, so ReadLimits must write all three.
    bool x = !c.ex, y = !c.ey, z = !c.ez;
    ReadLimits(x, y, z);
    EXPECT_EQ(std::tuple(x, y, z), std::tuple(c.ex, c.ey, c.ez)) << std::hex << c.word;
  }
  // One port read per ReadLimits call.
  EXPECT_EQ(port.reads, 4);
  // Pin 18 is not usable as a limit input, and the error names it.
  ManagerConfig->pinLimitZ = 18;
  bool x, y, z;
  try {
    ReadLimits(x, y, z);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Pin \"18\" can not be used!");
  }
}

// The simulated machine is wired from the same settings as the controller, X limit on inverted pin
// 11 included. At the start every limit reads as true. After X and Z move off, only Y still reads
// as true.
TEST_F(PortUnit, TheSimulatedMachineAndTheControllerAgreeOnLimitLevels) {
  TVirtualClock clock;
  ManagerConfig->pinLimitX = 11;  // X on the inverted pin
  ManagerConfig->pinLimitY = 13;
  ManagerConfig->pinLimitZ = 12;
  TSimulatedMachine machine(clock, SimulatedWiring(*ManagerConfig));
  TSimulatedPort port(machine, 0x378);
  UsePortBackEnd(port);
  bool x, y, z;
  ReadLimits(x, y, z);
  EXPECT_TRUE(x && y && z);
  machine.SetPosition(0, 3);
  machine.SetPosition(2, 1);
  ReadLimits(x, y, z);
  EXPECT_EQ(std::tuple(x, y, z), std::tuple(false, true, false));
}

// The tail shared by every library loading error box.
const char* BoxEnd = "\r\nDll not loaded!\r\nPlotter manager can not be load.\r\nBy!";

// The test folder has no dll/io.so, so one box names the full library path and the port stays
// closed.
TEST_F(PortUnit, AMissingLibraryIsShownAndTheOpenFails) {
  AppDir = TestFolder();
  EXPECT_FALSE(PortOpen(true));
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], "Error loading DLL \"" + TestFolder() + "dll/io.so\"" + BoxEnd);
  ExpectNotOpen();
}

// The stub library lacks PortDWordIn, and the box names that function and the library.
TEST_F(PortUnit, AMissingFunctionIsShownAndTheOpenFails) {
  AppDir = STUB_IO_ROOT "/stub-io-1/";
  EXPECT_FALSE(PortOpen(true));
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], "Error loading function \"PortDWordIn\" from DLL \"" STUB_IO_ROOT "/stub-io-1/dll/io.so\"" +
                          std::string(BoxEnd));
  ExpectNotOpen();
}

// The second stub library opens with no box and is not taken for the simulated machine.
TEST_F(PortUnit, TheDriverIsAskedASecondTime) {
  AppDir = STUB_IO_ROOT "/stub-io-2/";
  EXPECT_TRUE(PortOpen(true));
  EXPECT_TRUE(Boxes.empty());
  EXPECT_TRUE(PortIsOpen());
  EXPECT_FALSE(PortIsSimulated()) << "a port I/O library other than the simulated machine's";
}

// A string where a number is expected under the settings key makes the simulated machine's library
// fail. The open fails without a box, and the key is removed again afterwards.
TEST_F(PortUnit, ADriverThatIsNotInstalledLeavesNothingOpen) {
  // The simulated machine cannot read the settings when a value has the wrong type.
  TRegistryStore().Update([](TRegistryData& registry) {
    registry.CreateKey("HKEY_LOCAL_MACHINE\\Software\\KestrelForge\\Tamblewick\\1.00")
        .SetValue("BasePort", TRegType::String, {'x', 0});
  });
  EXPECT_FALSE(PortOpen(true));
  EXPECT_TRUE(Boxes.empty());
  ExpectNotOpen();
  TRegistryStore().Update([](TRegistryData& registry) {
    registry.DeleteKey("HKEY_LOCAL_MACHINE\\Software\\KestrelForge\\Tamblewick\\1.00");
  });
}

// RTLD_NOLOAD returns the library PortOpen already loaded without loading it again. SimReset puts
// the machine back to its start before the pulses. Each pulse is written with the step pin high
// and then without it: 7 forward X pulses and 2 Z pulses with the direction pin low give axis
// values 7, 0 and −2. dlclose releases the extra reference taken by dlopen.
TEST_F(PortUnit, TheSimulatedMachineLibraryMovesTheAxes) {
  ASSERT_TRUE(PortOpen(true));
  EXPECT_TRUE(PortIsSimulated());
  void* library = dlopen((ProgramFolder() + "dll/io.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  auto* reset = reinterpret_cast<TSimReset*>(dlsym(library, "SimReset"));
  auto* axis = reinterpret_cast<TSimGetAxis*>(dlsym(library, "SimGetAxis"));
  reset();
  // Default wiring: X step pin 2, direction 3, enable 4; Z step 8, direction 9, enable 17 (inverted).
  uint32_t idle = 0;
  WritePin(idle, 17, 0);
  uint32_t xForward = 0;
  WritePin(xForward, 3, 1);
  WritePin(xForward, 4, 1);
  WritePin(xForward, 17, 0);
  uint32_t zBack = idle;
  WritePin(zBack, 9, 0);
  WritePin(zBack, 17, 1);
  for (int i = 0; i < 7; ++i) {
    uint32_t pulse = xForward;
    WritePin(pulse, 2, 1);
    WriteOutputs(pulse);
    WriteOutputs(xForward);
  }
  for (int i = 0; i < 2; ++i) {
    uint32_t pulse = zBack;
    WritePin(pulse, 8, 1);
    WriteOutputs(pulse);
    WriteOutputs(zBack);
  }
  EXPECT_EQ(axis(0), 7);
  EXPECT_EQ(axis(1), 0);
  EXPECT_EQ(axis(2), -2);
  bool x, y, z;
  ReadLimits(x, y, z);
  EXPECT_EQ(std::tuple(x, y, z), std::tuple(false, true, true));
  dlclose(library);
}

// Driver mode 1 uses the port kit. If no device is available, the open shows "Can't open the
// driver!". With a device, the word 0x00020001 goes out as 1 to register 0 and 2 to register 2 of
// port 0x378, after one "direct" open.
TEST_F(PortUnit, ThePortKitIsUsedWithHardOrDirectAccess) {
  ManagerConfig->PortDriverMode = 1;
  Devices.available = false;
  EXPECT_FALSE(PortOpen(true));
  EXPECT_EQ(Boxes, std::vector<std::string>{"Can't open the driver!"});
  ExpectNotOpen();

  Devices.available = true;
  ASSERT_TRUE(PortOpen(false));
  EXPECT_FALSE(PortIsSimulated());
  WriteOutputs(0x00020001u);
  EXPECT_EQ(Devices.ports[0x378].log, (std::vector<std::string>{"direct", "w0=1", "w2=2"}));
  EXPECT_EQ(Devices.ports[0x378].open, 1);
}

// Closing releases the back end that was really opened, even after the driver mode setting has
// changed. The port kit device is closed after mode 1 is switched to 0, and the library opened
// under mode 0 is closed after the switch back.
TEST_F(PortUnit, CloseReleasesTheBackEndThatWasOpenedWhateverTheSettingSaysNow) {
  ManagerConfig->PortDriverMode = 1;
  ASSERT_TRUE(PortOpen(true));
  WriteOutputs(0);
  ManagerConfig->PortDriverMode = 0;
  PortClose();
  EXPECT_EQ(Devices.ports[0x378].open, 0);
  ExpectNotOpen();

  ASSERT_TRUE(PortOpen(true));  // the simulated machine's library
  ManagerConfig->PortDriverMode = 1;
  PortClose();
  ExpectNotOpen();
}

}  // namespace
}  // namespace strovex
