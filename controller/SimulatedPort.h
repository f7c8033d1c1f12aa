#pragma once
// The simulated machine as an in-process port at one address: the back end of tests and benchmarks.
// Other addresses have nothing behind them: writes vanish and reads see a floating bus (all ones).

#include "controller/PortBackEnd.h"
#include "platform/portio/SimulatedMachine.h"

namespace strovex {

class TSimulatedPort final : public TPortBackEnd {
 public:
  TSimulatedPort(TSimulatedMachine& machine, uint16_t base) : FMachine(machine), FBase(base) {}
  void Write(uint16_t port, uint32_t value) override {
    if (port == FBase) FMachine.Write(value);
  }
  uint32_t Read(uint16_t port) override { return port == FBase ? FMachine.Read() : 0xFFFFFFFFu; }
  bool Simulated() const override { return true; }

 private:
  TSimulatedMachine& FMachine;
  uint16_t FBase;
};

}  // namespace strovex
