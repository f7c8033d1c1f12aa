#include "editor/view/GridStep.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace strovex {

namespace {

constexpr int CandidateCount = 55;

std::array<double, CandidateCount> Candidates() {
  std::array<double, CandidateCount> values{};
  double power = 1;
  int i = 0;
  for (int n = 0; n <= 10; ++n, power *= 10)
    for (double factor : {1.0, 2.0, 4.0, 5.0, 8.0}) values[static_cast<std::size_t>(i++)] = factor * power;
  return values;
}

// The least k in 0..9 for which step / unit x 10^k is whole, else 10. With the fraction reduced, that
// is when the denominator divides 10^k: it may hold no other prime factors than 2 and 5.
int DecimalCount(double step, int unit) {
  if (unit <= 0) return 0;
  const auto whole = static_cast<uint64_t>(step);
  uint64_t denominator = static_cast<uint64_t>(unit) / std::gcd(whole, static_cast<uint64_t>(unit));
  int twos = 0, fives = 0;
  for (; denominator % 2 == 0; denominator /= 2) ++twos;
  for (; denominator % 5 == 0; denominator /= 5) ++fives;
  const int k = std::max(twos, fives);
  return denominator == 1 && k <= 9 ? k : 10;
}

std::string GroupThousands(const std::string& digits) {
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[static_cast<std::size_t>(i)];
  }
  return out;
}

}  // namespace

TGridStep ChooseGridStep(double zoom, int unit) {
  static const std::array<double, CandidateCount> candidates = Candidates();
  const double target = 50 / zoom;
  std::size_t best = 0;
  for (std::size_t i = 1; i < candidates.size(); ++i)
    if (std::fabs(candidates[i] - target) < std::fabs(candidates[best] - target)) best = i;
  if (candidates[best] * zoom < 50 && best + 1 < candidates.size()) ++best;
  return {candidates[best], DecimalCount(candidates[best], unit)};
}

int RulerLabelEvery(double majorPixels, int widestLabelPixels, int gapPixels) {
  if (!(majorPixels > 0)) return 1;
  return std::max(1, static_cast<int>(std::ceil((widestLabelPixels + gapPixels) / majorPixels)));
}

std::string FormatRulerLabel(double value, int decimals) {
  constexpr int precision = 5;
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e5) {
    // More than five digits before the point: five significant digits, an exponent of two or more digits.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, precision - 1);
    std::string text(buffer.data(), result.ptr);
    text[text.find('e')] = 'E';
    return text;
  }
  // Rounded to five significant digits first, then written with exactly `decimals` digits.
  double rounded = value;
  if (magnitude > 0) {
    const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    const double scale = std::pow(10.0, precision - 1 - exponent);
    rounded = std::nearbyint(value * scale) / scale;
  }
  std::array<char, 128> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(rounded), std::chars_format::fixed, decimals);
  std::string text(buffer.data(), result.ptr);
  const std::size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point);
  std::string sign = rounded < 0 && text.find_first_not_of("0.") != std::string::npos ? "-" : "";
  return sign + GroupThousands(whole) + fraction;
}

}  // namespace strovex
