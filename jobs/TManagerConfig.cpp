/*
 * Defines the controller's settings: the constructor registers each field with the base
 * configuration under its name, then Reset gives it its default. Load and Save wrap the base class
 * so that the program-wide InvertedPinSet is taken from the stored InvertedPins after loading and
 * written back into it before saving. Load also holds RumpFactor within its range.
 */
#include "jobs/TManagerConfig.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "jobs/PinMapping.h"

namespace strovex {

TManagerConfig::TManagerConfig(TRootKey rootKey, std::string keyPath)
    : TIConfiguration(rootKey, std::move(keyPath)) {
  publish("BasePort", BasePort);
  publish("PulseWidth", PulseWidth);
  publish("pinStepX", pinStepX);
  publish("pinDirectionX", pinDirectionX);
  publish("pinEnabledX", pinEnabledX);
  publish("pinStepY", pinStepY);
  publish("pinDirectionY", pinDirectionY);
  publish("pinEnabledY", pinEnabledY);
  publish("pinStepZ", pinStepZ);
  publish("pinDirectionZ", pinDirectionZ);
  publish("pinEnabledZ", pinEnabledZ);
  publish("pinLimitX", pinLimitX);
  publish("pinLimitY", pinLimitY);
  publish("pinLimitZ", pinLimitZ);
  publish("pinAux1", pinAux1);
  publish("pinAux2", pinAux2);
  publish("pinAux3", pinAux3);
  publish("prepareDataBeforeSend", prepareDataBeforeSend);
  publish("useRealTimePriority", useRealTimePriority);
  publish("CreateDetailSendReport", CreateDetailSendReport);
  publish("UseTestMode", UseTestMode);
  publish("CheckLimitThenDrawing", CheckLimitThenDrawing);
  publish("CreateExceptionIfLimitsOn", CreateExceptionIfLimitsOn);
  publish("SpoolDir", SpoolDir);
  publish("TempSpoolDir", TempSpoolDir);
  publish("ArchiveSpoolDir", ArchiveSpoolDir);
  publish("SearchInterval", SearchInterval);
  publish("MoveDirXYRegister", MoveDirXYRegister);
  publish("MoveDirZRegister", MoveDirZRegister);
  publish("BeginSearchAfterLoad", BeginSearchAfterLoad);
  publish("EnablesDelay", EnablesDelay);
  publish("AuxDelay", AuxDelay);
  publish("MinimazeInTheTray", MinimazeInTheTray);
  publish("HardWarePointsPerMmXY", HardWarePointsPerMmXY);
  publish("HardWarePointsPerMmZ", HardWarePointsPerMmZ);
  publish("UseRump", UseRump);
  publish("RumpSegment", RumpSegment);
  publish("RumpFactor", RumpFactor);
  publish("CountRumpSteps", CountRumpSteps);
  publish("UseZRamp", UseZRamp);
  publish("cMaxHomePulses", cMaxHomePulses);
  publish("PortDriverMode", PortDriverMode);
  publish("UseDirectTVICHW32Mode", UseDirectTVICHW32Mode);
  publish("JogZDelay", JogZDelay);
  publish("JogXYDelay", JogXYDelay);
  // InvertedPins is only the stored form; the pins in effect are InvertedPinSet, kept in step with
  // it by Load and Save.
  publish("InvertedPins", InvertedPins);
  publish("Use100ProcentOfProc", Use100ProcentOfProc);
  publish("UseBacklashCompensation", UseBacklashCompensation);
  publish("bc_X", bc_X);
  publish("bc_Y", bc_Y);
  publish("bc_Z", bc_Z);
  publish("BeforeMoveZRampMode", BeforeMoveZRampMode);
  // Reset runs after publishing, so every published field has its default before any Load.
  // InvertedPins is not reset and keeps its zero initializer, which StoredPinsToSet reads as the
  // default set.
  Reset();
}

TManagerConfig::~TManagerConfig() = default;

void TManagerConfig::Reset() {
  BasePort = 0x378;
  PulseWidth = 3;
  pinStepX = 2;
  pinDirectionX = 3;
  pinEnabledX = 4;
  pinStepY = 5;
  pinDirectionY = 6;
  pinEnabledY = 7;
  pinStepZ = 8;
  pinDirectionZ = 9;
  pinEnabledZ = 17;
  pinLimitX = 15;
  pinLimitY = 13;
  pinLimitZ = 12;
  pinAux1 = 1;
  pinAux2 = 14;
  pinAux3 = 16;
  prepareDataBeforeSend = true;
  useRealTimePriority = false;
  CreateDetailSendReport = false;
  UseTestMode = false;
  CheckLimitThenDrawing = false;
  CreateExceptionIfLimitsOn = false;
  SpoolDir = DefaultSpoolDir();
  TempSpoolDir = AppDir + "TempSpool";
  ArchiveSpoolDir = AppDir + "ArchiveSool";
  SearchInterval = 5;
  MoveDirXYRegister = 1;
  MoveDirZRegister = 1;
  BeginSearchAfterLoad = false;
  EnablesDelay = 50;
  AuxDelay = 50;
  MinimazeInTheTray = false;
  HardWarePointsPerMmXY = 1600;
  HardWarePointsPerMmZ = 1600;
  UseRump = true;
  RumpSegment = 1;
  RumpFactor = 1;
  CountRumpSteps = 500;
  UseZRamp = true;
  cMaxHomePulses = 16000000;
  PortDriverMode = 0;
  UseDirectTVICHW32Mode = false;
  JogZDelay = 4;
  JogXYDelay = 4;
  Use100ProcentOfProc = false;
  UseBacklashCompensation = false;
  bc_X = 0;
  bc_Y = 0;
  bc_Z = 0;
  BeforeMoveZRampMode = false;
}

void TManagerConfig::Load() {
  TIConfiguration::Load();
  // Clamped right after loading, so a stored 0 becomes 1 and a stored 250 becomes 100 before
  // anything divides by it.
  RumpFactor = std::clamp(RumpFactor, RumpFactorMin, RumpFactorMax);
  // This must follow the base Load so that the set reflects the InvertedPins just read; a stored 0
  // yields pins 1, 11, 14 and 17.
  ApplyInvertedPins();
}

void TManagerConfig::Save() {
  // This runs before the base Save, so changes made directly to InvertedPinSet since the last load
  // are what gets written.
  StoreInvertedPins();
  TIConfiguration::Save();
}

void TManagerConfig::ApplyInvertedPins() { InvertedPinSet = StoredPinsToSet(InvertedPins); }

// An empty set is stored as StoredEmptyPinSet rather than 0, so it stays empty after a reload.
void TManagerConfig::StoreInvertedPins() { InvertedPins = SetToStoredPins(InvertedPinSet); }

std::string DefaultSpoolDir() {
  const char* home = std::getenv("HOME");
  // An unset or empty HOME falls back to the home folder in the password entry. When that lookup
  // fails, home is an empty string and the result is the relative "spool".
  if (!home || !*home) {
    const passwd* entry = getpwuid(getuid());
    home = entry && entry->pw_dir ? entry->pw_dir : "";
  }
  std::string dir = home;
  // For example, "/home/user" becomes "/home/user/spool", while a home of "/" gives "/spool"
  // without a doubled slash.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + "spool";
}

}  // namespace strovex
