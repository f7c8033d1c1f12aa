/*
 * Builds a job pickup over a recording log and view and a real file mover, turns searching on with
 * interval 0, ticks it the requested number of times, and returns the logged lines and shown
 * errors.
 */
#include "tests/e2e/SpoolRun.h"

#include "controller/tests/SpoolFixture.h"

namespace strovex::e2e {

TSpoolRun RunSpoolTicks(const TSpoolFolderSet& folders, const std::string& logFolder, TJobRunner& runner, int ticks) {
  test_support::TRecordingLog log(logFolder);
  test_support::TRecordingView view;
  TFileMover mover;
  TJobPickup pickup(log, runner, view, mover);
  pickup.SetFolders(folders);
  pickup.SetSearchInterval(0);
  pickup.SetSearching(true);
  for (int i = 0; i < ticks; ++i) pickup.Tick();
  return {log.lines, view.errors};
}

}  // namespace strovex::e2e
