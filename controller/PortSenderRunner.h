/*
 * Adapts a TPortSender to the TJobRunner interface that the spool pick-up calls, forwarding each
 * call to the referenced sender, which must outlive the runner. Hold and Release go to the
 * sender's motion object.
 */
#pragma once
// The job sender as the spool pick-up runs it.

#include <string>

#include "controller/JobPickup.h"
#include "controller/TPortSender.h"

namespace strovex {

class TPortSenderRunner : public TJobRunner {
 public:
  explicit TPortSenderRunner(TPortSender& sender) : FSender(sender) {}
  bool Idle() const override { return FSender.Idle; }
  bool Stopped() const override { return FSender.Stopped; }
  void ProcessFile(const std::string& path) override { FSender.ProcessFile(path); }
  void SetStopped(bool stopped) override { FSender.SetStopped(stopped); }
  void Hold() override { FSender.Motion().Hold(); }
  void Release() override { FSender.Motion().Release(); }

 private:
  TPortSender& FSender;
};

}  // namespace strovex
