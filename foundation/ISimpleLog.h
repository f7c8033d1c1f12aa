#pragma once
// The daily text log: one file a day, "<PathName>LOG/<FilePref><yymmdd>.LOG", one time-stamped line per
// entry. The file is opened, appended to and closed for every line, so that other programs can read it while
// the program runs. Logging never disturbs the caller: an entry that cannot be written is dropped.
// Used on the main thread only.

#include <string>
#include <string_view>

#include "foundation/Format.h"
#include "foundation/LocalDateTime.h"

namespace strovex {

class TISimpleLog {
 public:
  static constexpr std::string_view kStartLine = "****************** Start Log Service ******************";
  static constexpr std::string_view kStopLine = "******************* Stop Log Service ******************";

  // Opens today's file under folder + "LOG" (folder ends with "/") and writes the start line. Raises
  // EInOutError when the start line cannot be written (the folder missing or read-only, for example).
  TISimpleLog(std::string prefix, std::string folder, TDateTimeClock clock = TLocalDateTime::Now,
              TDateTimeSeparators separators = TDateTimeSeparators::System());
  // Writes the stop line (into the day's file of the moment).
  virtual ~TISimpleLog();
  TISimpleLog(const TISimpleLog&) = delete;
  TISimpleLog& operator=(const TISimpleLog&) = delete;

  // Writes one entry; moves to a new day's file at the first entry after midnight. Never raises.
  virtual void Add(std::string_view text) noexcept;

  // Add of the formatted text. A format that does not fit its arguments raises EConvertError and nothing is
  // written.
  template <class... Args>
  void LogFmt(std::string_view format, const Args&... args) {
    Add(Format(format, args...));
  }

  const std::string& PathName() const { return FPathName; }
  void SetPathName(std::string value) { FPathName = std::move(value); }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(std::string value) { FFileName = std::move(value); }
  const std::string& FilePref() const { return FFilePref; }
  bool Opened() const { return FOpened; }
  // The date of the file that FileName names, in days since 30 December 1899.
  double OpenDate() const { return FOpenDate.ToSerial(); }

  const TDateTimeSeparators& Separators() const { return FSeparators; }
  void SetSeparators(TDateTimeSeparators value) { FSeparators = value; }
  TLocalDateTime Now() const { return FClock(); }

 protected:
  // Makes today's file current; writes the start line unless the log is already in service.
  void Open(const TLocalDateTime& now);
  // Appends one stamped line to FileName, which must exist. Raises EInOutError.
  void WriteLine(std::string_view text, const TLocalDateTime& now);

 private:
  std::string DayFileName(const TLocalDateTime& now) const;

  std::string FPathName;
  std::string FFileName;
  std::string FFilePref;
  bool FOpened = false;
  TLocalDateTime FOpenDate;
  TDateTimeClock FClock;
  TDateTimeSeparators FSeparators;
};

}  // namespace strovex
