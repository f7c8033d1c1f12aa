#pragma once
// A panel that shows one colour and reports a click on it (the colour fields of the Settings and tool
// windows). Colours are kept as Windows colour values ($BBGGRR) and converted here for the screen.

#include <QFrame>

#include <functional>

#include "foundation/Font.h"

namespace strovex {

QColor ToQColor(TColor color);
TColor ToColorValue(const QColor& color);

class TColorPanel : public QFrame {
 public:
  explicit TColorPanel(QWidget* parent = nullptr);

  TColor ColorValue() const { return FColor; }
  void SetColorValue(TColor color);

  std::function<void()> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TColor FColor = 0;
};

}  // namespace strovex
