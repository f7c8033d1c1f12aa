// The job-file reader on any file content. In editor mode (no machine settings) it loads the list or
// raises its "Error reading file" error. In controller mode the machine settings are set, and the
// commands that turn file numbers into delays and step words run as the job sender runs them, until
// the first error (where the sender would stop the job).
#include "jobs/JobCommandTable.h"
#include "jobs/TKFFileReader.h"
#include "jobs/TManagerConfig.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#if STROVEX_FUZZ_CONTROLLER
#include "foundation/RealToInt.h"

#include <algorithm>
#include <cmath>
#endif

namespace {

// The input goes into an in-memory file, so the reader reads it through its own file access.
int InputFile() {
  static const int fd = memfd_create("job.kf", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

#if STROVEX_FUZZ_CONTROLLER
// Work bounds per input. Preparing a move is linear in its steps, and a legitimate move may have up to
// 2^26 of them (the preparation's own bound, covered by its unit tests): under the sanitizers that
// takes seconds and would count as a hang. So moves longer than kLongestMove steps are left out,
// and preparation stops once kStepBudget steps have been prepared for one input.
constexpr double kLongestMove = 1 << 20;
constexpr size_t kStepBudget = size_t{1} << 21;

// The move's step count as the preparation finds it: file points divided by the file's scale, then
// multiplied by the machine's steps per millimetre; the longest axis sets the count.
bool TooLongToPrepare(const strovex::TKFFileReader& reader, const strovex::TDrvCommandRec& command,
                      int32_t stepsPerMm) {
  if (reader.PointsPerMm <= 0) return false;  // refused before any step is made
  double longest = 0;
  for (size_t i = 0; i < command.Params.size(); ++i) longest = std::max(longest, std::fabs(command.Params[i]));
  return longest / reader.PointsPerMm * stepsPerMm > kLongestMove;
}

void RunLikeTheSender(strovex::TKFFileReader& reader) {
  using namespace strovex;
  size_t steps = 0;
  for (int i = 0; i < reader.Commands.Count() && steps < kStepBudget; ++i) {
    const TDrvCommandRec& command = *reader.Commands.GetCommand(i);
    switch (command.Id) {
      case cmdPointsPerMm:
        if (reader.PointsPerMm == 0) reader.PointsPerMm = RealToInt<int32_t>(command.Params[0]);
        break;
      case cmdMaxSpeedTravelXY: reader.TravelDelay = reader.SpeedToDelayXY(command.Params[0]); break;
      case cmdMaxSpeedCuttingXY: reader.CuttingDelay = reader.SpeedToDelayXY(command.Params[0]); break;
      case cmdMaxSpeedZ: reader.ZDelay = reader.SpeedToDelayZ(command.Params[0]); break;
      case cmdMoveXY:
      case cmdMoveZ:
        if (TooLongToPrepare(reader, command,
                             command.Id == cmdMoveXY ? ManagerConfig->HardWarePointsPerMmXY
                                                     : ManagerConfig->HardWarePointsPerMmZ))
          break;
        reader.Current = command;
        if (command.Id == cmdMoveXY)
          reader.PrepareMoveXY(false);
        else
          reader.PrepareMoveZ(false);
        steps += reader.Current.Pulses.size();
        break;
      default: break;
    }
  }
}
#endif

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#if STROVEX_FUZZ_CONTROLLER
  strovex::AppDir = "/nonexistent/strovex/";
  strovex::ManagerConfig = std::make_unique<strovex::TManagerConfig>();
  strovex::ManagerConfig->Reset();
#endif
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = InputFile();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  strovex::TKFFileReader reader(-1);
  try {
    reader.LoadFromFile("/proc/self/fd/" + std::to_string(fd));
#if STROVEX_FUZZ_CONTROLLER
    RunLikeTheSender(reader);
#endif
  } catch (const std::bad_alloc&) {
    throw;  // an allocation the input could make unbounded is a fault, never an expected error
  } catch (const std::exception&) {
    // The reader's and the preparation's own errors: the file is refused with a message.
  }
  return 0;
}
