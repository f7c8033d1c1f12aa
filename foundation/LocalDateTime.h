#pragma once
// A local calendar date and time of day, as the wall clock shows it, and the date/time separators of the
// user's regional settings.

#include <functional>
#include <string_view>

namespace strovex {

struct TLocalDateTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;

  static TLocalDateTime Now();  // the system's local time

  bool SameDay(const TLocalDateTime& other) const {
    return year == other.year && month == other.month && day == other.day;
  }
  TLocalDateTime DateOnly() const { return {year, month, day, 0, 0, 0}; }
  // Days since 30 December 1899, the time of day as the fraction.
  double ToSerial() const;
};

// A source of the current local time; tests inject a clock that crosses midnight.
using TDateTimeClock = std::function<TLocalDateTime()>;

struct TDateTimeSeparators {
  char date = '/';
  char time = ':';

  // The separators of the user's LC_TIME locale (from its date and time formats); "/" and ":" when the
  // locale gives none.
  static TDateTimeSeparators System();
  // The separators of a date format and a time format in strftime form: the first character after a
  // conversion; "/" and ":" where there is none or it is not one plain ASCII character.
  static TDateTimeSeparators FromFormats(std::string_view dateFormat, std::string_view timeFormat);
};

}  // namespace strovex
