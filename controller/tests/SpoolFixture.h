/*
 * Gives each spool test a fresh temporary program folder holding spool, TempSpool and ArchiveSool
 * subfolders, and a TJobPickup wired to recording doubles. The log, runner, view and mover capture
 * what the pickup does, so tests can check log lines, started paths, view state and errors. The
 * runner's job and the mover's failure and pre-move hook can be scripted to fail or act in the
 * middle of an operation. SetUp makes the folders before it builds the log and the pickup, and
 * hands the folder set over last; Ticks drives the pickup by calling Tick repeatedly.
 */
#pragma once
// A program folder with the three spool folders, a log that keeps its entries, a scripted job sender,
// a view that records what the window would show, and a file mover that can be made to fail.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controller/JobPickup.h"
#include "foundation/ISimpleLog.h"
#include "platform/FileMover.h"
#include "platform/testing/TestSupport.h"

namespace strovex::test_support {

class TRecordingLog : public TISimpleLog {
 public:
  explicit TRecordingLog(const std::string& folder) : TISimpleLog("log", folder) {}
  // Each entry is kept in lines in arrival order, duplicates included, so tests can compare the
  // exact sequence.
  void Add(std::string_view text) noexcept override { lines.emplace_back(text); }
  bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  bool HasPrefix(const std::string& prefix) const {
    for (const auto& line : lines)
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }
  std::vector<std::string> lines;
};

class TScriptedRunner : public TJobRunner {
 public:
  bool Idle() const override { return idle; }
  bool Stopped() const override { return stopped; }
  void ProcessFile(const std::string& path) override {
    // The path is recorded before the job runs, so runs also lists jobs that threw.
    runs.push_back(path);
    // While the job runs, Idle reports false to anything the job calls back into; an exception
    // restores idle before it is rethrown to the pickup.
    idle = false;
    try {
      if (job) job(path);
    } catch (...) {
      idle = true;
      throw;
    }
    idle = true;
  }
  void SetStopped(bool value) override {
    stopped = value;
    // Snapshots the outstanding hold count at the moment of the stop, so a test can check whether
    // holds were still open then.
    heldWhenStopped = held;
  }
  void Hold() override { ++held; }
  void Release() override { --held; }
  std::function<void(const std::string&)> job;
  std::vector<std::string> runs;
  bool idle = true;
  bool stopped = false;
  int held = 0;  // holds not yet released
  int heldWhenStopped = 0;
};

class TRecordingView : public TSpoolView {
 public:
  void SearchingSwitched(bool on) override { timerOn = on; }
  void ShowSearching(bool on) override { shownSearching = on; }
  void ShowSearchPosition(int position) override { this->position = position; }
  void RefreshFileLists() override { ++refreshes; }
  void JobStarting(const std::string& fileName) override { current = fileName; }
  // Resets to the same "none" the field starts with, so "none" means no job is current.
  void JobFinished() override { current = "none"; }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  bool timerOn = false;
  bool shownSearching = false;
  int position = 0;
  int refreshes = 0;
  std::string current = "none";
  std::vector<std::string> errors;
};

// A mover whose renames can be made to fail with a chosen error for targets under one folder, or run
// a step just before each move.
class TFaultyMover : public TFileMover {
 public:
  std::string failUnder;
  int failCode = EACCES;
  std::function<void(const std::string& from)> beforeMove;

 protected:
  int RenameNoReplace(const char* from, const char* to) override {
    if (beforeMove) beforeMove(from);
    // Only targets that begin with failUnder fail, and an empty failUnder disables failing;
    // beforeMove has already run even when the move then fails, and failCode is returned without
    // renaming.
    if (!failUnder.empty() && std::string(to).rfind(failUnder, 0) == 0) return failCode;
    return TFileMover::RenameNoReplace(from, to);
  }
};

class SpoolFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeTempFolder();
    folders = {root + "spool", root + "TempSpool", root + "ArchiveSool"};
    for (const auto* dir : {&folders.SpoolDir, &folders.TempSpoolDir, &folders.ArchiveSpoolDir})
      std::filesystem::create_directory(*dir);
    log = std::make_unique<TRecordingLog>(root);
    // pickup is declared last among the members, so it is destroyed first, before the log, runner,
    // view and mover it was given.
    pickup = std::make_unique<TJobPickup>(*log, runner, view, mover);
    pickup->SetFolders(folders);
  }

  std::string Spool(const std::string& name) const { return folders.SpoolDir + "/" + name; }
  std::string Temp(const std::string& name) const { return folders.TempSpoolDir + "/" + name; }
  std::string Archive(const std::string& name) const { return folders.ArchiveSpoolDir + "/" + name; }
  // symlink_status counts a dangling link as present, where exists on the target would not.
  static bool Exists(const std::string& path) { return std::filesystem::exists(std::filesystem::symlink_status(path)); }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) pickup->Tick();
  }

  std::string root;
  TSpoolFolderSet folders;
  std::unique_ptr<TRecordingLog> log;
  TScriptedRunner runner;
  TRecordingView view;
  TFaultyMover mover;
  std::unique_ptr<TJobPickup> pickup;
};

}  // namespace strovex::test_support
