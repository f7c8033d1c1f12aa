#pragma once
// Every setting of the machine controller, persisted as one registry value per property under the
// controller's key.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/IConfiguration.h"

namespace strovex {

inline constexpr TRootKey ManagerConfigRoot = TRootKey::HKEY_LOCAL_MACHINE;
// The range of RumpFactor, which divides a move's full-speed delay into the ramp's change per segment:
// 0 would divide by zero, and above 100 the change rounds away and the ramp all but vanishes.
inline constexpr int32_t RumpFactorMin = 1;
inline constexpr int32_t RumpFactorMax = 100;
inline constexpr const char* ManagerConfigKey = "\\Software\\KestrelForge\\Tamblewick\\1.00";

class TManagerConfig : public TIConfiguration {
 public:
  TManagerConfig(TRootKey rootKey = ManagerConfigRoot, std::string keyPath = ManagerConfigKey);
  ~TManagerConfig() override;

  // Sets every property but InvertedPins to its default; the folders are built from AppDir.
  void Reset();
  // Loads every property, then takes InvertedPinSet from InvertedPins. A stored RumpFactor outside its
  // range is read as the nearest limit.
  void Load() override;
  // Puts InvertedPinSet into InvertedPins, then saves every property.
  void Save() override;
  void ApplyInvertedPins();
  void StoreInvertedPins();

  uint16_t BasePort = 0;
  uint16_t PulseWidth = 0;
  uint8_t pinStepX = 0;
  uint8_t pinDirectionX = 0;
  uint8_t pinEnabledX = 0;
  uint8_t pinStepY = 0;
  uint8_t pinDirectionY = 0;
  uint8_t pinEnabledY = 0;
  uint8_t pinStepZ = 0;
  uint8_t pinDirectionZ = 0;
  uint8_t pinEnabledZ = 0;
  uint8_t pinLimitX = 0;
  uint8_t pinLimitY = 0;
  uint8_t pinLimitZ = 0;
  uint8_t pinAux1 = 0;
  uint8_t pinAux2 = 0;
  uint8_t pinAux3 = 0;
  bool prepareDataBeforeSend = false;
  bool useRealTimePriority = false;
  bool CreateDetailSendReport = false;
  bool UseTestMode = false;
  bool CheckLimitThenDrawing = false;
  bool CreateExceptionIfLimitsOn = false;
  std::string SpoolDir;
  std::string TempSpoolDir;
  std::string ArchiveSpoolDir;
  uint16_t SearchInterval = 0;
  uint8_t MoveDirXYRegister = 0;
  uint8_t MoveDirZRegister = 0;
  bool BeginSearchAfterLoad = false;
  int32_t EnablesDelay = 0;
  int32_t AuxDelay = 0;
  bool MinimazeInTheTray = false;
  int32_t HardWarePointsPerMmXY = 0;
  int32_t HardWarePointsPerMmZ = 0;
  bool UseRump = false;
  int32_t RumpSegment = 0;
  int32_t RumpFactor = 0;
  int32_t CountRumpSteps = 0;
  bool UseZRamp = false;
  uint32_t cMaxHomePulses = 0;
  uint8_t PortDriverMode = 0;
  bool UseDirectTVICHW32Mode = false;
  uint16_t JogZDelay = 0;
  uint16_t JogXYDelay = 0;
  uint32_t InvertedPins = 0;
  bool Use100ProcentOfProc = false;
  bool UseBacklashCompensation = false;
  double bc_X = 0;
  double bc_Y = 0;
  double bc_Z = 0;
  bool BeforeMoveZRampMode = false;
};

// The running program's folder with a trailing "/"; the controller sets it at start-up, before it
// creates ManagerConfig.
extern std::string AppDir;

// The controller's settings; created and loaded at its start-up. The editor never creates it, and
// the job-file reader tells the two programs apart by it being unset.
extern std::unique_ptr<TManagerConfig> ManagerConfig;

// The default main spool folder: "spool" in the user's home folder.
std::string DefaultSpoolDir();

}  // namespace strovex
