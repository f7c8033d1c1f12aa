#pragma once
// The controller's pick-up of spooled jobs, driven tick by tick with a job runner of the caller's. Kept
// apart from the job sender's headers: the log's clock and the port's clock share a name.

#include <string>
#include <vector>

#include "controller/JobPickup.h"

namespace strovex::e2e {

struct TSpoolRun {
  std::vector<std::string> logLines;
  std::vector<std::string> errors;  // shown in the main window's error display
};

// Searching on, search interval 0: every tick looks into the spool folder, and a job file that stood
// still since the previous tick is moved into the jobs-processing folder, run and filed.
// The log goes to logFolder (ending with "/").
TSpoolRun RunSpoolTicks(const TSpoolFolderSet& folders, const std::string& logFolder, TJobRunner& runner, int ticks);

}  // namespace strovex::e2e
