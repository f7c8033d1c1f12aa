#pragma once
// Job pick-up from the spool folders: the searching state, the one-second search tick with its interval
// count, taking the first finished job file from the main spool folder into the jobs-processing folder,
// running it with the job sender and filing it in the completed-jobs folder, and the operator's manual
// runs and deletions. Window-free: the main window shows what TSpoolView is told and drives Tick from
// its timer.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "controller/SpoolFolders.h"

namespace strovex {

class TISimpleLog;
class TFileMover;

// The job sender as the pick-up sees it.
class TJobRunner {
 public:
  virtual ~TJobRunner() = default;
  // No job runs.
  virtual bool Idle() const = 0;
  // The operator stopped the last job.
  virtual bool Stopped() const = 0;
  // Runs one job file to its end; errors propagate.
  virtual void ProcessFile(const std::string& path) = 0;
  // Asks the running job to stop (true): what moves brakes to a standstill, and no later command runs.
  virtual void SetStopped(bool stopped) = 0;
  // Brings the machine to a standstill at once, ramping down where the job ramps, and keeps the job from
  // moving on until Release: the windows that ask the operator during a job hold it while they are open.
  virtual void Hold() = 0;
  virtual void Release() = 0;
};

// Holds a job's machine for a scope.
class THeldJob {
 public:
  explicit THeldJob(TJobRunner& runner) : FRunner(runner) { FRunner.Hold(); }
  ~THeldJob() { FRunner.Release(); }
  THeldJob(const THeldJob&) = delete;
  THeldJob& operator=(const THeldJob&) = delete;

 private:
  TJobRunner& FRunner;
};

// What the main window shows of the pick-up.
class TSpoolView {
 public:
  virtual ~TSpoolView() = default;
  // Searching has just been switched: start (true) or stop the search timer and the folder watcher.
  virtual void SearchingSwitched(bool on) = 0;
  // After every setting of the searching state: the Searching action, the tray hint "Searching" or
  // "Idle" with the error animation stopped, and the actions that searching disables.
  virtual void ShowSearching(bool on) = 0;
  // The idle seconds counted towards the next look into the spool folder.
  virtual void ShowSearchPosition(int position) = 0;
  virtual void RefreshFileLists() = 0;
  // A job is about to run: lock the Searching action and the pages, refresh the lists, show the job.
  virtual void JobStarting(const std::string& fileName) = 0;
  // The job has ended, however it ended: current file "none", job panel hidden, action and pages free.
  virtual void JobFinished() = 0;
  // The error display of the main window.
  virtual void ShowError(const std::string& text) = 0;
};

// The three folders, as the settings give them.
struct TSpoolFolderSet {
  std::string SpoolDir;
  std::string TempSpoolDir;
  std::string ArchiveSpoolDir;
};

class TJobPickup {
 public:
  TJobPickup(TISimpleLog& log, TJobRunner& runner, TSpoolView& view, TFileMover& mover);

  const TSpoolFolderSet& Folders() const { return FFolders; }
  void SetFolders(TSpoolFolderSet folders) { FFolders = std::move(folders); }
  // The number of idle seconds between two looks into the spool folder.
  int SearchInterval() const { return FSearchInterval; }
  void SetSearchInterval(int seconds) { FSearchInterval = seconds; }

  bool Searching() const { return FSearching; }
  void SetSearching(bool on);
  int SearchPosition() const { return FPosition; }

  // The search timer's event, once a second while searching is on (also inside a running job).
  void Tick();

  // Moves the first job file of the spool folder into the jobs-processing folder under a free name and
  // returns its new path; empty when there is none, when it changed since the previous tick (it may be
  // still being copied in), when another process still has it open for writing, or when it vanished
  // before it could be moved. Symbolic links are never taken or followed.
  std::string TakeNextJob();
  // Runs the job file at path and files it in the completed-jobs folder. A failed job stays where it is,
  // switches searching off and is shown as an error; it never raises.
  void ProcessJob(const std::string& path);
  void PickUpAndProcess() { ProcessJob(TakeNextJob()); }

  // "Open and process file": copies the chosen file into the jobs-processing folder and runs the copy.
  void OpenAndProcess(const std::string& path);
  // The file panel's actions on a file of the jobs-processing or completed list.
  void ProcessFromPanel(const std::string& path);
  void DeleteFromPanel(const std::string& path);

 private:
  // Looks at the spool folder's first job file; true when it is the same, unchanged file as at the
  // previous look.
  bool FirstJobSettled(const std::string& found);
  void ObserveQuietly();
  // FindFirstJob on the spool folder; the symbolic links found there are logged, each once.
  std::string FindFirstSpoolJob();
  void ReportLink(const std::string& path);

  TISimpleLog& FLog;
  TJobRunner& FRunner;
  TSpoolView& FView;
  TFileMover& FMover;
  TSpoolFolderSet FFolders;
  int FSearchInterval = 0;
  bool FSearching = false;
  int FPosition = 0;
  std::optional<TJobFileState> FLastSeen;
  std::set<std::string> FReportedLinks;
};

}  // namespace strovex
