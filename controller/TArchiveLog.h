#pragma once
// The controller's log: the daily log with a title line, which packs earlier days' files into archives
// when it is created and keeps the names of the archives and plain files found then, for the viewer.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ISimpleLog.h"

namespace strovex {

class TArchiveLog : public TISimpleLog {
 public:
  // Opens today's file (start line), writes the title line *** "<title>" *** and packs every plain
  // file of a day at least keepDays before today. A failure while packing raises EArchiveLog
  // "Error in PackOldFile".
  TArchiveLog(std::string prefix, int32_t keepDays, std::string title, std::string folder,
              TDateTimeClock clock = TLocalDateTime::Now, TDateTimeSeparators separators = TDateTimeSeparators::System());

  // The text of the plain file that an archive holds; the whole text of a plain file.
  virtual std::string ReadPacked(const std::string& path) const;
  virtual std::string ReadPlain(const std::string& path) const;

  // Packs the old days and lists the archives and plain files anew.
  void PackOldFile();

  const std::string& LogDir() const { return FLogDir; }  // with its trailing "/"
  const std::string& LogExt() const { return FLogExt; }
  const std::string& Title() const { return FTitle; }
  const std::vector<std::string>& PackedList() const { return FPackedList; }
  const std::vector<std::string>& PlainList() const { return FPlainList; }
  int32_t KeepDays() const { return FKeepDays; }

 private:
  std::string FLogDir;
  std::string FLogExt;
  std::string FTitle;
  std::vector<std::string> FPackedList;
  std::vector<std::string> FPlainList;
  int32_t FKeepDays;
};

}  // namespace strovex
