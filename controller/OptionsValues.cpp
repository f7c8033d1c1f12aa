/*
 * Backs the options window with plain data: two tables describe every number field and check box,
 * including how each is shown from and stored into the settings object. LoadOptionsValues and
 * SaveOptionsValues walk those tables, then the search interval, folders, driver choice, pin
 * choices and inverted pins, in both directions. TryTextToWhole is the one parser shared by the
 * stores, the range check and the search interval; text that does not parse falls back to a
 * per-field default. CheckNumberFields and CheckSpoolFolders give the reasons a confirmation is
 * refused, and the key filters judge each typed character.
 */
#include "controller/OptionsValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

#include "foundation/RealText.h"
#include "jobs/TManagerConfig.h"

namespace strovex {
namespace {

// The text as a whole number narrowed to the setting's width, or the fallback.
template <class T>
void StoreWhole(T& setting, const std::string& text, T fallback) {
  int64_t value = 0;
  // The static_cast keeps only the low bits of the parsed value, so "-1" in the uint16_t BasePort
  // stores 65535. The fallback is used only when the text does not parse.
  setting = TryTextToWhole(text, value) ? static_cast<T>(value) : fallback;
}

// Every real field shares one fallback: text that TryTextToReal refuses, the empty text included,
// stores 0.5.
void StoreReal(double& setting, const std::string& text) {
  double value = 0;
  setting = TryTextToReal(text, value) ? value : 0.5;
}

// The shortest text of a real; a value that is no number (from a damaged store) shows as such, so that the
// window still opens and confirming stores the fallback.
std::string RealShown(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  return RealToText(value);
}

template <class T>
std::string Decimal(T value) {
  return std::to_string(value);
}

using C = TManagerConfig;
constexpr auto General = TOptionsPage::General;
constexpr auto Port = TOptionsPage::PortSettings;
constexpr auto Ramp = TOptionsPage::RampMove;
constexpr auto Backlash = TOptionsPage::Compensations;

}  // namespace

// Each row gives object name, caption, page, group box caption and key filter, then a show lambda
// that formats the setting and a store lambda that parses it back with the field's fallback. Only
// eRumpFactor sets a min and max, so CheckNumberFields checks only that row. BasePort shows
// through AddressText and parses "$" as hexadecimal, so "$378" round-trips to 888. Row order is
// store order.
const std::array<TNumberFieldInfo, 15> NumberFieldTable = {{
    {"eCountRampSteps", "Number  of Segments", Ramp, "", TKeyFilter::Digits,
     [](const C& c) { return Decimal(c.CountRumpSteps); },
     [](C& c, const std::string& t) { StoreWhole(c.CountRumpSteps, t, 500); }},
    {"eRumpSegment", "Number of steps in Segment", Ramp, "", TKeyFilter::Digits,
     [](const C& c) { return Decimal(c.RumpSegment); },
     [](C& c, const std::string& t) { StoreWhole(c.RumpSegment, t, 1); }},
    {"eRumpFactor", "Ramp factor (1%-100%)", Ramp, "", TKeyFilter::Digits,
     [](const C& c) { return Decimal(c.RumpFactor); },
     [](C& c, const std::string& t) { StoreWhole(c.RumpFactor, t, 1); }, RumpFactorMin, RumpFactorMax},
    {"eHardWarePointsPerMmXY", "Hardware steps per millimetre (XY)", Port, "", TKeyFilter::Digits,
     [](const C& c) { return Decimal(c.HardWarePointsPerMmXY); },
     [](C& c, const std::string& t) { StoreWhole(c.HardWarePointsPerMmXY, t, 1600); }},
    {"eHardWarePointsPerMmZ", "Hardware steps per millimetre (Z)", Port, "", TKeyFilter::Digits,
     [](const C& c) { return Decimal(c.HardWarePointsPerMmZ); },
     [](C& c, const std::string& t) { StoreWhole(c.HardWarePointsPerMmZ, t, 1600); }},
    {"ecMaxHomePulses", "Maximum No. of steps to the HOME position", Port, "", TKeyFilter::Digits,
     [](const C& c) { return Decimal(c.cMaxHomePulses); },
     [](C& c, const std::string& t) {
       // The fallback reads HardWarePointsPerMmXY as stored by the earlier row in this same save.
       // For example, with XY at 1600 and unparsable text here, it stores 10000 × 1600 =
       // 16,000,000, computed in uint32_t.
       StoreWhole(c.cMaxHomePulses, t, static_cast<uint32_t>(10000u * static_cast<uint32_t>(c.HardWarePointsPerMmXY)));
     }},
    {"eBasePort", "LPT port address (Hex)", Port, "", TKeyFilter::Address,
     [](const C& c) { return AddressText(c.BasePort); },
     [](C& c, const std::string& t) { StoreWhole(c.BasePort, t, uint16_t{888}); }},
    {"ePulseWidth", "Pulse width (Microsecond)", Port, "", TKeyFilter::Address,
     [](const C& c) { return Decimal(c.PulseWidth); },
     [](C& c, const std::string& t) { StoreWhole(c.PulseWidth, t, uint16_t{10}); }},
    {"eEnablesDelay", "Delay after Enable commands (Microseconds)", Port, "Delays", TKeyFilter::Address,
     [](const C& c) { return Decimal(c.EnablesDelay); },
     [](C& c, const std::string& t) { StoreWhole(c.EnablesDelay, t, 50); }},
    {"eAuxDelay", "Delay after Aux commands (Microseconds)", Port, "Delays", TKeyFilter::Address,
     [](const C& c) { return Decimal(c.AuxDelay); },
     [](C& c, const std::string& t) { StoreWhole(c.AuxDelay, t, 50); }},
    {"eJogZDelay", "Z speed (mm/sec)", Port, "Speeds for Jog screen", TKeyFilter::Address,
     [](const C& c) { return Decimal(c.JogZDelay); },
     [](C& c, const std::string& t) { StoreWhole(c.JogZDelay, t, uint16_t{4}); }},
    {"eJogXYDelay", "XY speed (mm/sec)", Port, "Speeds for Jog screen", TKeyFilter::Address,
     [](const C& c) { return Decimal(c.JogXYDelay); },
     [](C& c, const std::string& t) { StoreWhole(c.JogXYDelay, t, uint16_t{4}); }},
    {"ebc_X", "Backlash compensation  X (mm)", Backlash, "", TKeyFilter::Real,
     [](const C& c) { return RealShown(c.bc_X); }, [](C& c, const std::string& t) { StoreReal(c.bc_X, t); }},
    {"ebc_Y", "Backlash compensation  Y (mm)", Backlash, "", TKeyFilter::Real,
     [](const C& c) { return RealShown(c.bc_Y); }, [](C& c, const std::string& t) { StoreReal(c.bc_Y, t); }},
    {"ebc_Z", "Backlash compensation  Z (mm)", Backlash, "", TKeyFilter::Real,
     [](const C& c) { return RealShown(c.bc_Z); }, [](C& c, const std::string& t) { StoreReal(c.bc_Z, t); }},
}};

// Each row binds a check box to a bool member of TManagerConfig through a member pointer, so
// loading and saving are one assignment per row.
const std::array<TCheckBoxInfo, 14> CheckBoxTable = {{
    {"cbCheckLimitThenDrawing", "Check home switches when cutting", General, "Limit switches",
     &C::CheckLimitThenDrawing},
    {"cbCreateExceptionIfLimitsOn", "Create error if  home switches are on", General, "Limit switches",
     &C::CreateExceptionIfLimitsOn},
    {"cbCreateDetailSendReport", "Create detailed cutting report.", General, "", &C::CreateDetailSendReport},
    {"cbuseRealTimePriority", "Use Real Time Priority.", General, "", &C::useRealTimePriority},
    {"cb100", "Use 100% processor resource !", General, "", &C::Use100ProcentOfProc},
    {"cbprepareDataBeforeSend", "Prepare the data before sending to the LPT port.", General, "",
     &C::prepareDataBeforeSend},
    {"cbBeginSearchAfterLoad", "Spool directory on start up.", General, "", &C::BeginSearchAfterLoad},
    {"cbMinimazeInTheTray", "Minimise to the tray on start up.", General, "", &C::MinimazeInTheTray},
    {"cbUseTestMode", "Use test mode.", General, "", &C::UseTestMode},
    {"cbSoftMode", "With direct I/O instead of the driver (needs root)", Port, "", &C::UseDirectTVICHW32Mode},
    {"cbUseRump", "Use Ramp Move X and Y", Ramp, "", &C::UseRump},
    {"cbBeforeMoveZRampMode", "Use ramp only before MoveZ command", Ramp, "", &C::BeforeMoveZRampMode},
    {"cbUseZRamp", "Use ramp move for Z axis", Ramp, "", &C::UseZRamp},
    {"cbUseBacklashCompensation", "Use Backlash compensation", Backlash, "", &C::UseBacklashCompensation},
}};

// Accepts an optional sign, then an optional "$" for hexadecimal, then digits only. "-$10" gives
// -16 and "$ff" gives 255, while "$", "+", " 5" and "5x" fail.
bool TryTextToWhole(std::string_view text, int64_t& value) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  // Refuses a text that is empty or was only a sign or "$".
  if (text.empty()) return false;
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // An overflow of uint64_t sets the error code, and trailing characters leave end short of the
  // text's end; either refuses the whole text.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  // Any 32-bit value, signed or unsigned; the setting then takes as many low bits as it has.
  const uint64_t limit = negative ? uint64_t{1} << 31 : std::numeric_limits<uint32_t>::max();
  // So the lowest value accepted is "-2147483648" and the highest is "4294967295" (or
  // "$FFFFFFFF"); "-2147483649" fails.
  if (magnitude > limit) return false;
  // A magnitude of at most 2^31 negates without overflow in int64_t.
  value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

std::string AddressText(uint32_t value) {
  char digits[16];
  // Sixteen characters hold the at most eight hexadecimal digits of a uint32_t, so to_chars has
  // room.
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, 16);
  std::string text = "$" + std::string(digits, end);
  // to_chars writes lower-case digits; subtracting 32 turns 'a' to 'f' into 'A' to 'F'.
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' && c <= 'f' ? c - 32 : c; });
  return text;
}

int SearchIntervalOf(std::string_view text) {
  int64_t value = 0;
  if (!TryTextToWhole(text, value)) return SearchIntervalMin;
  // The clamp is done in int64_t before narrowing, so "-7" gives 5 and "$FFFF" (65535) gives 3600.
  return static_cast<int>(std::clamp<int64_t>(value, SearchIntervalMin, SearchIntervalMax));
}

// The pin boxes are filled through TPinChoices, so loading applies the same conflict rules as a
// user's pick.
TOptionsValues LoadOptionsValues(const TManagerConfig& config, const TPinSet& invertedPins) {
  TOptionsValues values;
  for (const TNumberFieldInfo& field : NumberFieldTable) values.numbers[field.objectName] = field.show(config);
  for (const TCheckBoxInfo& box : CheckBoxTable) values.checks[box.objectName] = config.*box.setting;
  values.searchInterval = std::to_string(config.SearchInterval);
  values.spoolDir = config.SpoolDir;
  values.tempSpoolDir = config.TempSpoolDir;
  values.archiveSpoolDir = config.ArchiveSpoolDir;
  // Any driver mode above 1 shows as radio item 1.
  values.portDriver = config.PortDriverMode > 1 ? 1 : config.PortDriverMode;

  // Pins in a fixed order: of two settings naming the same pin, the one loaded later keeps it.
  values.pins.Fill(config.MoveDirXYRegister, config.MoveDirZRegister);
  // Fill must come first: selecting the registers rebuilds the step and direction lists that
  // SelectPin searches. This array follows TPinBox order, which the first fifteen rows of
  // PinBoxTable share, so pins[i] pairs with PinBoxTable[i].box.
  const uint8_t pins[PinSignalCount] = {
      config.pinStepX,   config.pinDirectionX, config.pinEnabledX, config.pinStepY, config.pinDirectionY,
      config.pinEnabledY, config.pinStepZ,     config.pinDirectionZ, config.pinEnabledZ, config.pinLimitX,
      config.pinLimitY,  config.pinLimitZ,     config.pinAux1,     config.pinAux2,  config.pinAux3,
  };
  for (int i = 0; i < PinSignalCount; ++i) values.pins.SelectPin(PinBoxTable[static_cast<std::size_t>(i)].box, pins[i]);

  // Pin n of the set maps to item n-1; bit 0 of the set is not consulted here.
  for (int pin = 1; pin <= InvertablePinCount; ++pin) values.inverted[static_cast<std::size_t>(pin - 1)] = invertedPins.test(pin);
  return values;
}

// Stores in table order, so the fallback of ecMaxHomePulses sees the XY steps just stored. The
// returned interval is the clamped value, so "2" returns 5.
int SaveOptionsValues(const TOptionsValues& values, TManagerConfig& config, TPinSet& invertedPins) {
  for (const TNumberFieldInfo& field : NumberFieldTable) {
    const auto text = values.numbers.find(field.objectName);
    // A field the window did not fill stores its fallback, because the empty text never parses.
    field.store(config, text == values.numbers.end() ? std::string() : text->second);
  }
  for (const TCheckBoxInfo& box : CheckBoxTable) {
    const auto checked = values.checks.find(box.objectName);
    // A check box missing from the map stores false.
    config.*box.setting = checked != values.checks.end() && checked->second;
  }
  config.SpoolDir = values.spoolDir;
  config.TempSpoolDir = values.tempSpoolDir;
  config.ArchiveSpoolDir = values.archiveSpoolDir;
  const int interval = SearchIntervalOf(values.searchInterval);
  // The clamp to 5..3600 makes the cast to uint16_t exact.
  config.SearchInterval = static_cast<uint16_t>(interval);
  // A negative radio index stores mode 0.
  config.PortDriverMode = static_cast<uint8_t>(values.portDriver < 0 ? 0 : values.portDriver);

  // Same order as in LoadOptionsValues, so pins[i] matches PinBoxTable[i].box; a box showing "
  // none " stores pin 0.
  uint8_t* const pins[PinSignalCount] = {
      &config.pinStepX,   &config.pinDirectionX, &config.pinEnabledX, &config.pinStepY, &config.pinDirectionY,
      &config.pinEnabledY, &config.pinStepZ,     &config.pinDirectionZ, &config.pinEnabledZ, &config.pinLimitX,
      &config.pinLimitY,  &config.pinLimitZ,     &config.pinAux1,     &config.pinAux2,  &config.pinAux3,
  };
  for (int i = 0; i < PinSignalCount; ++i) *pins[i] = values.pins.Pin(PinBoxTable[static_cast<std::size_t>(i)].box);
  // Register returns the selected item index, or 0 when nothing is selected. That is the number
  // LoadOptionsValues later selects back.
  config.MoveDirXYRegister = values.pins.Register(TPinBox::RegXY);
  config.MoveDirZRegister = values.pins.Register(TPinBox::RegZ);

  // The set is cleared first, so pins unchecked in the window drop out of it.
  invertedPins.reset();
  for (int pin = 1; pin <= InvertablePinCount; ++pin)
    if (values.inverted[static_cast<std::size_t>(pin - 1)]) invertedPins.set(static_cast<std::size_t>(pin));
  return interval;
}

// Skips every row without a min or max; with this table, eRumpFactor alone is checked.
std::string CheckNumberFields(const TOptionsValues& values) {
  for (const TNumberFieldInfo& field : NumberFieldTable) {
    if (field.min == INT64_MIN && field.max == INT64_MAX) continue;
    const auto found = values.numbers.find(field.objectName);
    if (found == values.numbers.end()) continue;
    const std::string& text = found->second;
    int64_t value = 0;
    // Digits too many for any setting are a number out of range all the same.
    const bool digits =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const bool whole = TryTextToWhole(text, value);
    // A value outside min..max is refused, and so is a run of digits too long for TryTextToWhole,
    // such as "99999999999". Text with other characters, or empty text, passes here and later
    // stores its fallback.
    if ((whole && (value < field.min || value > field.max)) || (!whole && digits))
      return std::string(field.caption) + " must be from " + std::to_string(field.min) + " to " +
             std::to_string(field.max) + " (it is " + text + ").";
  }
  return {};
}

// The main spool folder is compared with each of the two others as text after resolving; the two
// others may equal each other.
std::string CheckSpoolFolders(const TOptionsValues& values) {
  // Compared as the file system resolves them: "a/b/", "a/./b" and a link to a/b are one folder.
  const auto resolved = [](const std::string& folder) {
    std::error_code ec;
    // weakly_canonical resolves links and dots in the part of the path that exists and keeps the
    // rest as written, so a folder not yet created still compares.
    std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::path(folder), ec);
    // If resolving fails, lexical normalisation still folds "a/./b" and "a/b/../b" into "a/b".
    if (ec) path = std::filesystem::path(folder).lexically_normal();
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  };
  const std::string spool = resolved(values.spoolDir);
  if (spool == resolved(values.tempSpoolDir) || spool == resolved(values.archiveSpoolDir))
    return "The main spool folder must differ from the jobs processing folder and the completed jobs folder.";
  return {};
}

TKeyVerdict FilterDigitKey(char key) {
  // Any other key becomes 0, refused without a beep.
  return {key == '\b' || (key >= '0' && key <= '9') ? key : '\0', false};
}

TKeyVerdict FilterAddressKey(char key) {
  // Lower case is folded to upper before the check, so typing "f" inserts "F".
  if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 32);
  const bool allowed = key == '\b' || key == '$' || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F');
  return {allowed ? key : '\0', false};
}

TKeyVerdict FilterRealKey(std::string_view textBefore, char key) {
  double value = 0;
  if (!TryTextToReal(textBefore, value)) return {'\0', true};
  return {key == '\b' || key == '.' || (key >= '0' && key <= '9') ? key : '\0', false};
}

// Only the Real filter looks at the text before the key.
TKeyVerdict FilterKey(TKeyFilter filter, std::string_view textBefore, char key) {
  switch (filter) {
    case TKeyFilter::Digits:
      return FilterDigitKey(key);
    case TKeyFilter::Address:
      return FilterAddressKey(key);
    case TKeyFilter::Real:
      return FilterRealKey(textBefore, key);
  }
  // Reached only for a value outside the enumeration; the default verdict refuses without a beep.
  return {};
}

}  // namespace strovex
