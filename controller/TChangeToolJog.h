#pragma once
// Jogging the machine by hand from the tool-change, pause and jog windows: the twelve jog buttons, the
// keys that press them, and the totals moved since the window opened. Moves run through a job sender's
// motor-step moves; a move that does not complete (stop flag, limit switch) leaves the totals unchanged.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace strovex {

class TManagerConfig;
class TPortSender;

enum class TJogButton {
  sbMinus, sbZUp, sbZDown, sbPlus,
  sbXYLeft, sbXYRight, sbXYUp, sbXYDown,
  sbXMinus, sbXPlus, sbYPlus, sbYMinus,
};

struct TJogButtonInfo {
  TJogButton button;
  const char* objectName;
  const char* hint;
  int tag;  // XY buttons: ±1 along X, ±2 along Y; 0 for the Z buttons
};

extern const std::array<TJogButtonInfo, 12> JogButtonTable;

// The keys the jog windows answer, independent of the window system.
enum class TJogKey { Enter, Left, Right, Up, Down, Minus, Plus };

// What a key does: Continue, or a jog button.
struct TJogKeyAction {
  bool continueJob = false;
  TJogButton button = TJogButton::sbMinus;
};

// The action of a key, or none: every key with Alt, every key but "+" with Shift, and Enter without Ctrl
// do nothing.
std::optional<TJogKeyAction> JogKeyAction(TJogKey key, bool ctrl, bool shift, bool alt);

// The jog speed settings (mm/s) as the sender's step delays.
void SetJogSpeeds(TPortSender& sender, const TManagerConfig& config);

class TChangeToolJog {
 public:
  // `beep` is called for every move that does not complete.
  TChangeToolJog(TPortSender& sender, const TManagerConfig& config, std::function<void()> beep);

  // Jogs as the button says; false (after the beep) when the move did not complete. Errors of the move
  // propagate.
  bool Press(TJogButton button);
  bool MoveXY(int32_t dx, int32_t dy);
  bool MoveZ(int32_t dz);

  // "Z%-5d   X%-5d Y%-5d" of the totals.
  std::string TotalsText() const;

  TPortSender& Sender() { return FSender; }
  int64_t TotalX = 0;
  int64_t TotalY = 0;
  int64_t TotalZ = 0;

 private:
  TPortSender& FSender;
  const TManagerConfig& FConfig;
  std::function<void()> FBeep;
};

}  // namespace strovex
