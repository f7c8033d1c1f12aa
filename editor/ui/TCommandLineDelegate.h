#pragma once
// Paints one line of the command list: a light background for object lines and grey for the others,
// the selected line on the in-place editor's grey in bold, object lines in blue, the line's icon at
// the left and its text beside it. All rows have one height.

#include <QPixmap>
#include <QStyledItemDelegate>

#include <array>

namespace strovex {

// Colours of the command list (Windows colour values $F4FFFD and $9C9293).
inline const QColor CommandListColour(0xFD, 0xFF, 0xF4);
inline const QColor CommandEditColour(0x93, 0x92, 0x9C);

class TCommandLineDelegate : public QStyledItemDelegate {
 public:
  explicit TCommandLineDelegate(QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Rows are 16 pixels high, or as high as the font needs.
  static int RowHeight(const QFontMetrics& metrics);
  // The width a line takes when it is selected (in bold), its icon included.
  static int SelectedLineWidth(const QFont& font, const QString& text);

 private:
  std::array<QPixmap, 11> FIcons;
};

}  // namespace strovex
