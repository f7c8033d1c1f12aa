#include "controller/JobPickup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <set>
#include <vector>

#include "foundation/ISimpleLog.h"
#include "platform/FileError.h"
#include "platform/FileMover.h"
#include "platform/LogEscape.h"

namespace strovex {

namespace {

bool EntryExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

TJobPickup::TJobPickup(TISimpleLog& log, TJobRunner& runner, TSpoolView& view, TFileMover& mover)
    : FLog(log), FRunner(runner), FView(view), FMover(mover) {}

void TJobPickup::SetSearching(bool on) {
  if (on != FSearching) {
    FSearching = on;
    FPosition = 0;
    FView.ShowSearchPosition(0);
    if (on) {
      FLastSeen.reset();
      FLog.Add(" [+] Search run");
      FView.SearchingSwitched(true);
    } else {
      FView.SearchingSwitched(false);
      FLog.Add(" [-] Search stop");
    }
  }
  FView.ShowSearching(on);
}

void TJobPickup::Tick() {
  if (FPosition >= FSearchInterval) {
    FView.RefreshFileLists();
    // Inside a running job the tick only refreshes: one job at a time.
    if (FRunner.Idle())
      PickUpAndProcess();
    else
      ObserveQuietly();
    FPosition = 0;
    FView.ShowSearchPosition(0);
  } else {
    ObserveQuietly();
    if (FRunner.Idle()) {
      ++FPosition;
      FView.ShowSearchPosition(FPosition);
    }
  }
}

bool TJobPickup::FirstJobSettled(const std::string& found) {
  const std::optional<TJobFileState> now = found.empty() ? std::nullopt : ReadJobFileState(found);
  const bool settled = now && FLastSeen && *now == *FLastSeen;
  FLastSeen = now;
  return settled;
}

void TJobPickup::ObserveQuietly() {
  // Between pick-ups a missing or unreadable spool folder is not reported: the pick-up reports it.
  try {
    FirstJobSettled(FindFirstSpoolJob());
  } catch (const ESpoolError&) {
    FLastSeen.reset();
  } catch (const EFileError&) {
    FLastSeen.reset();
  }
}

std::string TJobPickup::FindFirstSpoolJob() {
  std::vector<std::string> links;
  const std::string found = FindFirstJob(FFolders.SpoolDir, &links);
  // Each link is named in the log once while it stays; one that comes back later is named again.
  std::set<std::string> present(links.begin(), links.end());
  for (const std::string& link : present)
    if (!FReportedLinks.count(link)) ReportLink(link);
  FReportedLinks = std::move(present);
  return found;
}

void TJobPickup::ReportLink(const std::string& path) {
  FLog.LogFmt(" [!] The file \"%s\" is a symbolic link and is left alone", EscapeForLog(path));
}

std::string TJobPickup::TakeNextJob() {
  const std::string found = FindFirstSpoolJob();
  // A file still being copied in changes between ticks; it is taken once it has stood still for one.
  if (!FirstJobSettled(found)) return {};
  // Only that same regular file is taken, and only once no process has it open for writing: a writer
  // may pause for longer than a tick. Where the system cannot tell, standing still decides alone.
  const std::optional<TJobFileLook> look = LookIntoJobFile(found);
  if (!look || look->state != *FLastSeen || look->writers == TWriters::Present) return {};
  FLog.LogFmt(" [~] Found file \"%s\" !", EscapeForLog(found));
  std::string target;
  try {
    target = MoveToUniqueName(FMover, found, FFolders.TempSpoolDir);
  } catch (const EFileError& error) {
    if (error.Code() != ENOENT || EntryExists(found)) throw;
    FLastSeen.reset();
    FLog.LogFmt(" [!] The file \"%s\" has vanished before it could be moved", EscapeForLog(found));
    return {};
  }
  FLastSeen.reset();
  FLog.LogFmt(" [*] Moved the file \"%s\" Into \"%s\"!!!", EscapeForLog(found), EscapeForLog(target));
  // A link put in the file's place just before the move arrives as a link: it is never run.
  if (!ReadJobFileState(target)) {
    ReportLink(target);
    return {};
  }
  return target;
}

void TJobPickup::ProcessJob(const std::string& path) {
  if (path.empty()) return;
  const bool wasSearching = FSearching;
  // The timer and the watcher keep the lists current while the job runs.
  SetSearching(true);
  const std::string name = ExtractFileName(path);
  FLog.LogFmt(" [!] Start processing the file \"%s\"...", EscapeForLog(name));
  std::string failure;
  bool failed = false;
  try {
    FView.JobStarting(name);
    FRunner.ProcessFile(path);
    if (FRunner.Stopped())
      FLog.LogFmt(" [!] The user stopped the processing of the file \"%s\"", EscapeForLog(name));
    else
      FLog.LogFmt(" [!] FINAL processing of file \"%s\" !!!", EscapeForLog(name));
    std::string target;
    try {
      target = MoveToUniqueName(FMover, path, FFolders.ArchiveSpoolDir);
    } catch (const std::exception& error) {
      throw ESpoolError("The file \"" + EscapeForLog(name) + "\" has been executed but not filed into \"" +
                        EscapeForLog(FFolders.ArchiveSpoolDir) + "\"!\r\n" + error.what());
    }
    FLog.LogFmt(" [*] Moved the processed file \"%s\" into \"%s\"!!!", EscapeForLog(path), EscapeForLog(target));
  } catch (const std::exception& error) {
    failed = true;
    failure = error.what();
  } catch (...) {
    failed = true;
    failure = "Unknown error";
  }
  if (failed) {
    FLog.LogFmt(" [!!!] \"%s\"", failure);
    FLog.LogFmt(" [!!!] Process Stopped! (%s)", EscapeForLog(name));
  }
  FView.JobFinished();
  if (failed) {
    // Searching goes off before the error is shown, so that the error signal stays.
    SetSearching(false);
    FView.ShowError(failure);
  } else {
    // While a job runs only an error display switches searching off; its signal must stay, so a job that
    // ends afterwards does not switch searching back on and pick up the next job.
    SetSearching(wasSearching && FSearching);
  }
}

void TJobPickup::OpenAndProcess(const std::string& path) {
  FLog.LogFmt(" [.] Manual Open File \"%s\"", EscapeForLog(path));
  const std::string target = MakeUniqueJobName(FFolders.TempSpoolDir, ExtractFileName(path));
  FMover.Copy(path, target);
  FLog.LogFmt(" [*] Copied the opened file \"%s\" into \"%s\"!!!", EscapeForLog(path), EscapeForLog(target));
  ProcessJob(target);
}

void TJobPickup::ProcessFromPanel(const std::string& path) {
  FLog.LogFmt(" [.] Manual processing file \"%s\" From File Panel...", EscapeForLog(path));
  ProcessJob(path);
  FView.RefreshFileLists();
}

void TJobPickup::DeleteFromPanel(const std::string& path) {
  if (unlink(path.c_str()) != 0) {
    const int code = errno;
    throw EFileError("Cannot delete the file \"" + EscapeForLog(path) + "\": " + std::strerror(code), code);
  }
  FLog.LogFmt(" [.*] Manually deleted the file \"%s\" From The File Panel", EscapeForLog(path));
  FView.RefreshFileLists();
}

}  // namespace strovex
