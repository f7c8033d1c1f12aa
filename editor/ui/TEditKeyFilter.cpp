/*
 * Filters key presses on one line edit. A printable key pressed without Ctrl, Alt or Meta is
 * dropped unless Accepts allows it for the edit's key set, and every other key passes. BeforeKey
 * runs first for backspace and for each such typed key.
 */
#include "editor/ui/TEditKeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace strovex {

TEditKeyFilter::TEditKeyFilter(QLineEdit* edit, TEditKeys keys) : QObject(edit), FEdit(edit), FKeys(keys) {
  edit->installEventFilter(this);
}

bool TEditKeyFilter::Accepts(TEditKeys keys, QChar key) {
  switch (keys) {
    case TEditKeys::Digits:
      return key >= u'0' && key <= u'9';
    case TEditKeys::Real:
      return (key >= u'0' && key <= u'9') || key == u'.';
    case TEditKeys::ZeroOne:
      return key == u'0' || key == u'1';
  }
  return false;
}

bool TEditKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  // Every other event, and events sent to any other object, go through untouched.
  if (watched != FEdit || event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool backspace = key->key() == Qt::Key_Backspace;
  const QString text = key->text();
  const bool typing = text.size() == 1 && text.at(0).isPrint() &&
                      !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (!backspace && !typing) return false;
  if (BeforeKey) BeforeKey(FEdit);
  // Backspace gets here only to run BeforeKey and is never dropped. Returning true swallows the
  // character: typing 'a' in a Digits edit, or '2' in a ZeroOne edit.
  return typing && !Accepts(FKeys, text.at(0));
}

}  // namespace strovex
