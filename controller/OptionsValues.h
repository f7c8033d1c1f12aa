#pragma once
// The contents of the options window without the window: the text of every number field, the state of
// every check box, the driver choice, the pin choices and the inverted pins; loaded from the settings
// object and written back to it with the fallbacks for text that is not a number. The window only
// copies these values to and from its controls.

#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "controller/PinChoices.h"
#include "jobs/PinMapping.h"

namespace strovex {

class TManagerConfig;

enum class TOptionsPage { General, PortSettings, Pins, RampMove, Compensations };

// How a number field's keys are filtered.
enum class TKeyFilter { Digits, Address, Real };

struct TNumberFieldInfo {
  const char* objectName;
  const char* caption;
  TOptionsPage page;
  const char* group;  // group box caption, empty when on the page itself
  TKeyFilter filter;
  std::string (*show)(const TManagerConfig&);
  // Stores the field's text, falling back as documented when it is not a number.
  void (*store)(TManagerConfig&, const std::string& text);
  // The whole numbers the field takes; a number outside them is refused when the window is confirmed.
  int64_t min = INT64_MIN;
  int64_t max = INT64_MAX;
};

struct TCheckBoxInfo {
  const char* objectName;
  const char* caption;
  TOptionsPage page;
  const char* group;
  bool TManagerConfig::*setting;
};

// Number fields in the order in which they are stored (the home-step fallback needs the XY steps
// stored before it).
extern const std::array<TNumberFieldInfo, 15> NumberFieldTable;
extern const std::array<TCheckBoxInfo, 14> CheckBoxTable;

inline constexpr int InvertablePinCount = 17;  // items "1" to "17"
inline constexpr int SearchIntervalMin = 5;
inline constexpr int SearchIntervalMax = 3600;

struct TOptionsValues {
  std::string searchInterval;
  std::string spoolDir, tempSpoolDir, archiveSpoolDir;
  std::map<std::string, std::string, std::less<>> numbers;  // by object name
  std::map<std::string, bool, std::less<>> checks;          // by object name
  int portDriver = 0;                                       // radio item
  TPinChoices pins;
  std::array<bool, InvertablePinCount> inverted{};          // item n-1 for pin n
};

// The values the controls show for a settings object and an inverted-pin set.
TOptionsValues LoadOptionsValues(const TManagerConfig& config, const TPinSet& invertedPins);
// Writes every value into the settings object and the inverted-pin set (the caller then saves the
// object). Returns the search interval as it was stored, for the spin edit to show.
int SaveOptionsValues(const TOptionsValues& values, TManagerConfig& config, TPinSet& invertedPins);

// The spin edit's text as the stored search interval: below 5 gives 5, above 3600 gives 3600, text that
// is not a number gives 5.
int SearchIntervalOf(std::string_view text);

// A whole number as typed: decimal, or hexadecimal after "$"; false for anything else or a value
// outside the 32-bit range.
bool TryTextToWhole(std::string_view text, int64_t& value);
// "$" and upper-case hexadecimal digits without leading zeros: 888 gives "$378".
std::string AddressText(uint32_t value);

// Why a number field cannot be confirmed, or the empty text: a number outside the field's range, named
// by the field's caption. Text that is not a number is not refused: it is stored as its fallback.
std::string CheckNumberFields(const TOptionsValues& values);

// Why the chosen folders cannot be confirmed, or the empty text. The main spool folder must differ
// from the jobs-processing and completed-jobs folders: a job moved there would be picked up again.
std::string CheckSpoolFolders(const TOptionsValues& values);

// What a key filter makes of a typed character ('\b' for backspace): the character to insert, 0 when
// the key is refused, and whether the refusal beeps.
struct TKeyVerdict {
  char key = 0;
  bool beep = false;
};
// Digits and backspace.
TKeyVerdict FilterDigitKey(char key);
// Upper-cased; digits, "A" to "F", "$" and backspace.
TKeyVerdict FilterAddressKey(char key);
// Digits, backspace and "."; any key is refused with a beep while the text before it is not a real
// number (the empty text included).
TKeyVerdict FilterRealKey(std::string_view textBefore, char key);
TKeyVerdict FilterKey(TKeyFilter filter, std::string_view textBefore, char key);
// The text the port address field takes before a key when it is empty.
inline constexpr const char* DefaultAddressText = "$378";

}  // namespace strovex
