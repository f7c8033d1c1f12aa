/*
 * Gives the daily log a title line and packs older days' files. The constructor writes the title
 * into today's file and then runs PackOldFile. PackOldFile takes the folder and extension from
 * today's file name and hands them, the prefix, the name length, keepDays and the current time to
 * PackOldFiles. It then keeps the returned archive and plain-file lists.
 */
#include "controller/TArchiveLog.h"

#include <filesystem>

#include "controller/LogArchive.h"

namespace strovex {

TArchiveLog::TArchiveLog(std::string prefix, int32_t keepDays, std::string title, std::string folder, TDateTimeClock clock,
                         TDateTimeSeparators separators)
    : TISimpleLog(std::move(prefix), std::move(folder), std::move(clock), separators),
      FTitle(std::move(title)),
      FKeepDays(keepDays) {
  LogFmt("*** \"%s\" ***", FTitle);
  PackOldFile();
}

std::string TArchiveLog::ReadPacked(const std::string& path) const { return ReadPackedFile(path); }

std::string TArchiveLog::ReadPlain(const std::string& path) const { return ReadPlainFile(path); }

void TArchiveLog::PackOldFile() {
  const std::filesystem::path today(FileName());
  // For example, "logs/ctl.log" gives the folder "logs/" and the extension ".log".
  FLogDir = today.parent_path().string() + "/";
  FLogExt = today.extension().string();
  // Both lists are cleared before packing, so if PackOldFiles throws they stay empty rather than
  // old.
  FPackedList.clear();
  FPlainList.clear();
  TLogFolderLists lists = PackOldFiles(FLogDir, FilePref(), FLogExt, today.filename().string().size(), FKeepDays,
                                       Now().ToSerial());
  FPackedList = std::move(lists.packed);
  FPlainList = std::move(lists.plain);
}

}  // namespace strovex
