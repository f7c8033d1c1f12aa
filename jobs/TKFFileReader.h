#pragma once
// Reads a job file into a command list. Shared by the editor (no machine settings: it only loads and
// walks the list) and the controller, whose job sender derives from it and prepares and executes
// the commands.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/TDrvCommandList.h"

namespace strovex {

class TKFFileReader {
 public:
  // The argument does not influence the reader: scale and delays come from ManagerConfig when it is
  // set, else from fixed values.
  explicit TKFFileReader(int pointsPerMm);
  virtual ~TKFFileReader();
  TKFFileReader(const TKFFileReader&) = delete;
  TKFFileReader& operator=(const TKFFileReader&) = delete;

  // Called by the job sender before each command it executes.
  virtual void BeforeCommand(int index);

  // Back to the state of a new job: scale unknown, delays from the pulse width, tool at the top.
  void Reset();
  // Replaces the command list with the file's commands. Any failure raises
  // "Error reading file "<name>" \r\nSys. error is:"<message>"", followed by " in line <n>" when the
  // failure is in a line (text taken from the file is escaped and cut short in the message); the
  // records parsed before the failing line (and, when the line's command word was known, the failing
  // line's record) stay.
  void LoadFromFile(const std::string& fileName);
  // Parses one line and appends its record (none for blank and comment lines).
  void ParseLine(std::string_view line);

  // Move preparation: turns Current into one port word per motor step and its step delay.
  // Speeds are mm/s; the delays are microseconds between steps. These need the machine settings and
  // are built with the controller's core (controller/MovePreparation.cpp); the editor never calls them.
  int32_t SpeedToDelayXY(double speed) const;
  int32_t SpeedToDelayZ(double speed) const;
  void PrepareMoveXY(bool raw);
  void PrepareMoveZ(bool raw);

  TDrvCommandList Commands;
  TDrvCommandRec Current;      // shares its arrays with the list's record it was copied from
  int32_t ZPos = 0;            // sum of the Z moves prepared since the last reset, in file points
  std::string FileName;
  int32_t PointsPerMm = 0;     // 0 until the job's PointsPerMm command has been executed
  int32_t TravelDelay = 0;
  int32_t CuttingDelay = 0;
  int32_t ZDelay = 0;
  bool Stopped = false;

 private:
  std::vector<std::string> FPieces;  // the pieces of a line with a piece that is no number, for its message
};

}  // namespace strovex
