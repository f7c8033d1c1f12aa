/*
 * Builds one motion's pulse writer from the settings as they are when the motion starts. FOn holds
 * the drive-enable and auxiliary levels, and FOff clears the three step pins; SendPulse applies
 * them in turn around the pulse-width wait.
 */
#include "controller/PulseWriter.h"

#include "controller/SenderServices.h"
#include "controller/TPortSender.h"
#include "jobs/TManagerConfig.h"

namespace strovex {

TPulseWriter::TPulseWriter(const TManagerConfig& c, const TOutputLevels& levels, TOperatorPrompts& prompts)
    : FPort(c), FLimits(c), FPulseWidth(c.PulseWidth), FTestBoxes(c.UseTestMode ? &prompts : nullptr) {
  FOn.Write(c.pinEnabledX, levels.DriveEnableX);
  FOn.Write(c.pinEnabledY, levels.DriveEnableY);
  FOn.Write(c.pinEnabledZ, levels.DriveEnableZ);
  FOn.Write(c.pinAux1, levels.Aux1State);
  FOn.Write(c.pinAux2, levels.Aux2State);
  FOn.Write(c.pinAux3, levels.Aux3State);
  FOff.Write(c.pinStepX, 0);
  FOff.Write(c.pinStepY, 0);
  FOff.Write(c.pinStepZ, 0);
}

void TPulseWriter::SendPulse(uint32_t word) const {
  if (FTestBoxes) FTestBoxes->ShowTestModeBox("This pause before pulse on");
  word = FOn.Apply(word);
  FPort.WriteOutputs(word);
  TPortSender::WaitMicroseconds(FPulseWidth);
  if (FTestBoxes) FTestBoxes->ShowTestModeBox("This pause before pulse off");
  // FOff is applied to the word that already carries FOn, so the enable and aux levels stay set
  // and only the step bits drop.
  FPort.WriteOutputs(FOff.Apply(word));
}

}  // namespace strovex
