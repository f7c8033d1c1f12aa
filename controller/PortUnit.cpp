/*
 * Holds the one process-wide parallel-port back end and routes every port read and write through
 * it. PortOpen picks the I/O library or the driver kit by PortDriverMode and installs it as owned;
 * UsePortBackEnd installs a back end the caller owns. Both paths first close the previous one.
 * TPortAccess and TLimitSwitches take the port address, input-keeping flag and limit pins from the
 * loaded settings on each call, so those functions throw until ManagerConfig is set.
 */
#include "controller/PortUnit.h"

#include <iostream>
#include <memory>
#include <stdexcept>

#include "controller/IoLibraryPort.h"
#include "controller/PortKitPort.h"
#include "jobs/PinMapping.h"
#include "jobs/TManagerConfig.h"

namespace strovex {
namespace {

struct TPortState {
  std::unique_ptr<TPortBackEnd> owned;  // a back end PortOpen opened
  TPortBackEnd* open = nullptr;         // the one in use, owned or not; null while closed
  TPortErrorBox errorBox;
};

TPortState State;

TPortBackEnd& OpenBackEnd() {
  // Every port call before PortOpen or UsePortBackEnd, or after PortClose, throws here.
  if (!State.open) throw std::runtime_error("The parallel port is not open!");
  return *State.open;
}

const TManagerConfig& Config() {
  if (!ManagerConfig) throw std::logic_error("The controller's settings are not loaded");
  return *ManagerConfig;
}

void ShowError(const std::string& text) {
  if (State.errorBox)
    State.errorBox(text);
  else
    std::cerr << text << '\n';
}

// Loads AppDir + "dll/io.so"; null (after the error box) when it fails.
std::unique_ptr<TIoLibraryPort> LoadIoDll() {
  try {
    return std::make_unique<TIoLibraryPort>(AppDir + "dll/io.so");
  } catch (const std::runtime_error& e) {
    ShowError(std::string(e.what()) + "\r\nDll not loaded!\r\nPlotter manager can not be load.\r\nBy!");
    return nullptr;
  }
}

void Install(std::unique_ptr<TPortBackEnd> backEnd) {
  State.owned = std::move(backEnd);
  State.open = State.owned.get();
}

}  // namespace

void WritePortLong(uint16_t port, uint32_t value) { OpenBackEnd().Write(port, value); }

uint32_t ReadPortLong(uint16_t port) { return OpenBackEnd().Read(port); }

// The library's driver is asked twice: the first answer may come before it is ready.
bool PortOpen(bool hardAccess) {
  PortClose();
  if (Config().PortDriverMode == 0) {
    std::unique_ptr<TIoLibraryPort> library = LoadIoDll();
    if (!library || !(library->IsDriverInstalled() || library->IsDriverInstalled())) return false;
    Install(std::move(library));
    return true;
  }
  auto kit = std::make_unique<TPortKitPort>();
  if (!kit->Active()) {
    ShowError("Can't open the driver!");
    return false;
  }
  kit->SetHardAccess(hardAccess);
  Install(std::move(kit));
  return true;
}

void PortClose() {
  // The raw pointer is cleared before the owned back end is destroyed, so it is never left
  // pointing at a freed object.
  State.open = nullptr;
  State.owned.reset();
}

bool PortIsOpen() { return State.open != nullptr; }

bool PortIsSimulated() { return State.open && State.open->Simulated(); }

void WriteOutputs(uint32_t word) { TPortAccess(Config()).WriteOutputs(word); }

void KeepInputBits(uint32_t& word) { TPortAccess(Config()).KeepInputBits(word); }

void ReadLimits(bool& x, bool& y, bool& z) {
  const TManagerConfig& config = Config();
  TLimitSwitches(config).Read(TPortAccess(config), x, y, z);
}

TPortAccess::TPortAccess(const TManagerConfig& settings)
    : FBasePort(settings.BasePort), FKeepInputBits(settings.prepareDataBeforeSend) {}

void TPortAccess::WriteOutputs(uint32_t word) const {
  // With prepareDataBeforeSend set, the input bits currently read from the port are merged into
  // the word before it is written.
  if (FKeepInputBits) KeepInputBits(word);
  WritePortLong(FBasePort, word);
}

// Bits outside OutputBitsMask are ORed in from a fresh read; the word's own bits stay set.
void TPortAccess::KeepInputBits(uint32_t& word) const { word |= Read() & ~OutputBitsMask; }

TLimitSwitches::TLimitSwitches(const TManagerConfig& settings)
    : FX(settings.pinLimitX), FY(settings.pinLimitY), FZ(settings.pinLimitZ) {}

void TLimitSwitches::Read(const TPortAccess& port, bool& x, bool& y, bool& z) const {
  const uint32_t word = port.Read();
  x = FX.Read(word);
  y = FY.Read(word);
  z = FZ.Read(word);
}

void SetPortErrorBox(TPortErrorBox box) { State.errorBox = std::move(box); }

void UsePortBackEnd(TPortBackEnd& backEnd) {
  PortClose();
  // The caller keeps ownership and must keep backEnd alive until the next PortClose or PortOpen.
  State.open = &backEnd;
}

}  // namespace strovex
