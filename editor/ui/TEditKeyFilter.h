#pragma once
// The key rules of the editor's number fields: which typed characters an edit accepts (backspace and
// the keys that do not type, such as arrows and shortcuts, always pass), and an optional check that
// runs before each typed key with the text the edit had.

#include <QObject>

#include <functional>

class QLineEdit;

namespace strovex {

enum class TEditKeys {
  Digits,   // "0" to "9"
  Real,     // "0" to "9" and the decimal separator "."
  ZeroOne,  // "0" and "1"
};

class TEditKeyFilter : public QObject {
 public:
  // Installs itself on the edit, which owns it.
  TEditKeyFilter(QLineEdit* edit, TEditKeys keys);

  // Runs before every typed key (backspace included), before the key is accepted or dropped.
  std::function<void(QLineEdit*)> BeforeKey;

  static bool Accepts(TEditKeys keys, QChar key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* FEdit;
  TEditKeys FKeys;
};

}  // namespace strovex
