#pragma once
// The port side of one motion as its own thread drives it, with all it needs taken when the motion
// starts: the port and the limit switches as the settings were, the levels that every pulse carries on
// the drive-enable and auxiliary pins, the pulse width, and in test mode the boxes before and after each
// pulse (such motions run on the job's thread).

#include <cstdint>

#include "controller/PortUnit.h"
#include "jobs/PinMapping.h"

namespace strovex {

class TManagerConfig;
class TOperatorPrompts;
struct TOutputLevels;

class TPulseWriter {
 public:
  TPulseWriter(const TManagerConfig& settings, const TOutputLevels& levels, TOperatorPrompts& prompts);

  // One step pulse: the word with the output levels, the pulse width, then the step bits back at rest.
  void SendPulse(uint32_t word) const;
  void ReadLimits(bool& x, bool& y, bool& z) const { FLimits.Read(FPort, x, y, z); }

 private:
  TPortAccess FPort;
  TLimitSwitches FLimits;
  TPinWrites FOn, FOff;
  uint16_t FPulseWidth;
  TOperatorPrompts* FTestBoxes;
};

}  // namespace strovex
