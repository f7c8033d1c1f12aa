#include "foundation/LocalDateTime.h"

#include <langinfo.h>
#include <locale.h>

#include <ctime>
#include <string_view>

namespace strovex {

TLocalDateTime TLocalDateTime::Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

double TLocalDateTime::ToSerial() const {
  // Days from the civil date (proleptic Gregorian), counted from 1 March of year 0 so that the leap day
  // falls at the end of each counted year.
  auto daysFromCivil = [](int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
  };
  const int days = daysFromCivil(year, month, day) - daysFromCivil(1899, 12, 30);
  return days + (hour * 3600 + minute * 60 + second) / 86400.0;
}

namespace {

// The first character after a conversion that is neither a conversion nor a modifier: the separator.
// A byte outside printable ASCII is part of a longer character (or a control): the fallback then.
char SeparatorOf(std::string_view format, char fallback) {
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%') {
      ++i;
      while (i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;
      continue;
    }
    if (format[i] == ' ') continue;
    const auto c = static_cast<unsigned char>(format[i]);
    return c > ' ' && c < 0x7F ? format[i] : fallback;
  }
  return fallback;
}

}  // namespace

TDateTimeSeparators TDateTimeSeparators::System() {
  TDateTimeSeparators result;
  locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return result;
  result = FromFormats(nl_langinfo_l(D_FMT, locale), nl_langinfo_l(T_FMT, locale));
  freelocale(locale);
  return result;
}

TDateTimeSeparators TDateTimeSeparators::FromFormats(std::string_view dateFormat, std::string_view timeFormat) {
  TDateTimeSeparators result;
  result.date = SeparatorOf(dateFormat, result.date);
  result.time = SeparatorOf(timeFormat, result.time);
  return result;
}

}  // namespace strovex
