/*
 * Paints command-list rows from the model's roles. The object-line flag picks the background and
 * text colour, and the icon index picks one of the pixmaps built once in the constructor. One text
 * margin serves the size hint and the bold selected width.
 */
#include "editor/ui/TCommandLineDelegate.h"

#include <QPainter>

#include <algorithm>

#include "editor/ui/GlyphIcons.h"
#include "editor/ui/TCommandListModel.h"

namespace strovex {
namespace {

constexpr int TextLeft = 17;
const QColor OtherLineColour(240, 240, 240);
const QColor ObjectTextColour(0, 0, 255);  // $FF0000

}  // namespace

TCommandLineDelegate::TCommandLineDelegate(QObject* parent) : QStyledItemDelegate(parent) {
  // Icons are built for indexes 0 to 10; paint draws only indexes in that range, so any other
  // index shows no icon.
  for (std::size_t i = 0; i < FIcons.size(); ++i) FIcons[i] = CommandLineIcon(static_cast<int>(i));
}

// Example: with a font 13 pixels high, rows are max(16, 15) = 16 pixels; with one 20 pixels high
// they are 22.
int TCommandLineDelegate::RowHeight(const QFontMetrics& metrics) { return std::max(GlyphSize, metrics.height() + 2); }

void TCommandLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool objectLine = index.data(TCommandListModel::ObjectLineRole).toBool();
  const bool selected = option.state & QStyle::State_Selected;
  painter->save();
  // The selected colour wins over the line kind, so a selected object line is painted on the
  // editor grey, not the list colour.
  painter->fillRect(option.rect, selected ? CommandEditColour : objectLine ? CommandListColour : OtherLineColour);
  QFont font = option.font;
  font.setBold(selected);
  painter->setFont(font);
  painter->setPen(objectLine ? ObjectTextColour : option.palette.color(QPalette::Text));
  painter->drawText(option.rect.adjusted(TextLeft, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
  const int icon = index.data(TCommandListModel::IconIndexRole).toInt();
  if (icon >= 0 && icon < static_cast<int>(FIcons.size()))
    painter->drawPixmap(option.rect.left(), option.rect.top() + (option.rect.height() - GlyphSize) / 2, FIcons[static_cast<std::size_t>(icon)]);
  painter->restore();
}

int TCommandLineDelegate::SelectedLineWidth(const QFont& font, const QString& text) {
  QFont bold = font;
  bold.setBold(true);
  // The text width plus the icon gap and 4 pixels. sizeHint uses the same margins with the regular
  // font, so only the bold width differs.
  return QFontMetrics(bold).horizontalAdvance(text) + TextLeft + 4;
}

QSize TCommandLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return {option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + TextLeft + 4, RowHeight(option.fontMetrics)};
}

}  // namespace strovex
