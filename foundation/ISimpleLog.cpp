/*
 * Keeps one dated log file current and appends stamped lines to it. The constructor and Add call
 * Open when no file is in service or the clock has moved to another day, and WriteLine opens,
 * appends to and closes the file for each line. FOpened records whether the start line has gone
 * out, so a new day keeps the log in service without a second start line, while a failed open is
 * tried again at the next Add.
 */
#include "foundation/ISimpleLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/EInOutError.h"

namespace strovex {

TISimpleLog::TISimpleLog(std::string prefix, std::string folder, TDateTimeClock clock, TDateTimeSeparators separators)
    : FPathName(std::move(folder)), FFilePref(std::move(prefix)), FClock(std::move(clock)), FSeparators(separators) {
  const TLocalDateTime now = FClock();
  FOpenDate = now;
  Open(now);
}

TISimpleLog::~TISimpleLog() { TISimpleLog::Add(kStopLine); }

std::string TISimpleLog::DayFileName(const TLocalDateTime& now) const {
  // year % 100 and %.2d give two digits each, so a month of 7 and a day of 5 end the name in
  // "0705.LOG" after the two-digit year.
  return Format("%sLOG/%s%.2d%.2d%.2d.LOG", FPathName, FFilePref, now.year % 100, now.month, now.day);
}

void TISimpleLog::Open(const TLocalDateTime& now) {
  FFileName = DayFileName(now);
  FOpenDate = now.DateOnly();
  // One level only: a missing PathName is not created, an existing LOG folder is fine.
  ::mkdir((FPathName + "LOG").c_str(), 0777);
  struct stat st {};
  // Only a missing file is created; an existing one is kept and appended to.
  if (::stat(FFileName.c_str(), &st) != 0) {
    int fd = ::open(FFileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      FOpened = false;
    } else {
      ::close(fd);
    }
  }
  // Reached with FOpened false on the first open or after a failed one; a throw here leaves
  // FOpened false.
  if (!FOpened) WriteLine(kStartLine, now);
  FOpened = true;
}

void TISimpleLog::WriteLine(std::string_view text, const TLocalDateTime& now) {
  const char d = FSeparators.date;
  const char t = FSeparators.time;
  const std::string line = Format("%.2d%s%.2d%s%.4d %.2d%s%.2d%s%.2d : %s\r\n", now.day, d, now.month, d, now.year,
                                  now.hour, t, now.minute, t, now.second, text);
  int fd = ::open(FFileName.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) throw EInOutError::FromErrno("Cannot open", FFileName, errno);
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    // An interrupted write is retried; a zero-byte write counts as EIO, so the loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = n < 0 ? errno : EIO;
      ::close(fd);
      throw EInOutError::FromErrno("Cannot write to", FFileName, err);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) throw EInOutError::FromErrno("Cannot close", FFileName, errno);
}

void TISimpleLog::Add(std::string_view text) noexcept {
  try {
    const TLocalDateTime now = FClock();
    if (!FOpened || !now.SameDay(FOpenDate)) Open(now);
    if (FOpened) WriteLine(text, now);
  } catch (...) {
    // An entry that cannot be written is lost; logging never disturbs the caller.
  }
}

}  // namespace strovex
