// Move preparation of the job-file reader: every move becomes its step delay and one port word per
// motor step, all computed before the first pulse is written.
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "foundation/RealText.h"
#include "foundation/RealToInt.h"
#include "jobs/PinMapping.h"
#include "jobs/TKFFileReader.h"
#include "jobs/TManagerConfig.h"

namespace strovex {

namespace {

// Most steps one move may have: 2^26 steps (256 MB of port words, 42 m at 1600 steps per mm). A job
// asking for more is refused instead of exhausting the memory.
constexpr int64_t MaxStepsPerMove = int64_t{1} << 26;

const TManagerConfig& MachineSettings() {
  if (!ManagerConfig) throw std::logic_error("The machine settings are not loaded");
  return *ManagerConfig;
}

std::string NumberText(double value) { return std::isfinite(value) ? RealToText(value) : "not finite"; }

int32_t SpeedToDelay(double speed, int32_t stepsPerMm, uint16_t pulseWidth) {
  if (!std::isfinite(speed) || speed <= 0)
    throw std::invalid_argument("Invalid speed " + NumberText(speed) + " mm/s: the speed must be greater than 0");
  if (stepsPerMm <= 0)
    throw std::invalid_argument("Invalid steps per mm " + std::to_string(stepsPerMm) +
                                ": the value must be greater than 0");
  try {
    return RealToInt<int32_t>(1000000.0L / (static_cast<long double>(stepsPerMm) * speed) - pulseWidth);
  } catch (const ERealToIntError&) {
    throw std::invalid_argument("The speed " + NumberText(speed) + " mm/s is too low: its step delay is out of range");
  }
}

// File points to motor steps: divided by the file's scale first, then multiplied by the machine's.
int32_t PointsToSteps(double points, int32_t pointsPerMm, int32_t stepsPerMm) {
  if (pointsPerMm < 0)
    throw std::invalid_argument("Invalid PointsPerMm " + std::to_string(pointsPerMm) +
                                ": the value must be greater than 0");
  if (stepsPerMm <= 0)
    throw std::invalid_argument("Invalid steps per mm " + std::to_string(stepsPerMm) +
                                ": the value must be greater than 0");
  return RealToInt<int32_t>(static_cast<long double>(points) / pointsPerMm * stepsPerMm);
}

int64_t CheckedStepCount(int64_t steps) {
  if (steps > MaxStepsPerMove)
    throw std::length_error("The move of " + std::to_string(steps) + " steps is too long: at most " +
                            std::to_string(MaxStepsPerMove) + " steps can be prepared at once");
  return steps;
}

void CheckParamCount(const TDrvCommandRec& command, std::size_t count) {
  if (command.Params.size() < count)
    throw std::invalid_argument("The move command has " + std::to_string(command.Params.size()) +
                                " parameters instead of " + std::to_string(count));
}

const char* const NoScaleMessage = "Uncorrect position of PointsPerMm command or it not exist in file!";

}  // namespace

int32_t TKFFileReader::SpeedToDelayXY(double speed) const {
  const TManagerConfig& settings = MachineSettings();
  return SpeedToDelay(speed, settings.HardWarePointsPerMmXY, settings.PulseWidth);
}

int32_t TKFFileReader::SpeedToDelayZ(double speed) const {
  const TManagerConfig& settings = MachineSettings();
  return SpeedToDelay(speed, settings.HardWarePointsPerMmZ, settings.PulseWidth);
}

void TKFFileReader::PrepareMoveXY(bool raw) {
  const TManagerConfig& settings = MachineSettings();
  if (PointsPerMm == 0) throw std::runtime_error(NoScaleMessage);
  CheckParamCount(Current, 2);
  const int32_t dx = raw ? RealToInt<int32_t>(Current.Params[0])
                         : PointsToSteps(Current.Params[0], PointsPerMm, settings.HardWarePointsPerMmXY);
  const int32_t dy = raw ? RealToInt<int32_t>(Current.Params[1])
                         : PointsToSteps(Current.Params[1], PointsPerMm, settings.HardWarePointsPerMmXY);
  Current.Delay = ZPos == 0 ? TravelDelay : CuttingDelay;

  // The words of a move keep the step pins of the axes that don't step at rest explicitly.
  uint32_t base = IdleStepWord(settings);
  WritePin(base, settings.pinDirectionX, dx > 0);
  WritePin(base, settings.pinDirectionY, dy > 0);

  // Bresenham's line: err starts at half the major length; each step takes the minor length off
  // and a diagonal step (err below 0) gives the difference back, so the minor axis steps exactly
  // minor times, spread evenly, and the move ends on its target. Equal lengths make X major.
  const int64_t ax = std::llabs(dx);
  const int64_t ay = std::llabs(dy);
  const bool xMajor = ax >= ay;
  const int64_t major = CheckedStepCount(xMajor ? ax : ay);
  const int64_t minor = xMajor ? ay : ax;
  const int64_t diff = major - minor;
  int64_t err = major / 2;

  uint32_t majorWord = base;
  WritePin(majorWord, xMajor ? settings.pinStepX : settings.pinStepY, 1);
  uint32_t diagonalWord = base;
  WritePin(diagonalWord, settings.pinStepX, 1);
  WritePin(diagonalWord, settings.pinStepY, 1);

  Current.Pulses.Renew(static_cast<std::size_t>(major));
  for (uint32_t& word : Current.Pulses) {
    err += err >= 0 ? -minor : diff;
    word = err < 0 ? diagonalWord : majorWord;
  }
}

void TKFFileReader::PrepareMoveZ(bool raw) {
  const TManagerConfig& settings = MachineSettings();
  CheckParamCount(Current, 1);
  const double dz = Current.Params[0];
  if (!raw) {
    ZPos = RealToInt<int32_t>(static_cast<long double>(ZPos) + dz);
    if (PointsPerMm == 0) throw std::runtime_error(NoScaleMessage);
  }
  const int32_t steps = raw ? RealToInt<int32_t>(dz) : PointsToSteps(dz, PointsPerMm, settings.HardWarePointsPerMmZ);

  uint32_t word = IdleStepWord(settings);
  WritePin(word, settings.pinDirectionZ, steps > 0);
  WritePin(word, settings.pinStepZ, 1);

  Current.Pulses.Renew(static_cast<std::size_t>(CheckedStepCount(std::llabs(steps))));
  for (uint32_t& item : Current.Pulses) item = word;
  Current.Delay = ZDelay;
}

}  // namespace strovex
