#pragma once
// The explanatory picture of the options window's ramp page: the step delay falling from the start
// delay to the running delay in segments, and rising again before the end of the move.

#include <QWidget>

namespace strovex {

class TRampPicture : public QWidget {
 public:
  explicit TRampPicture(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {300, 110}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace strovex
