#pragma once
// Small drawn icons for the editor's lists and tool bars: a coloured square with a short text.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace strovex {

inline constexpr int GlyphSize = 16;

QPixmap GlyphPixmap(const QString& text, const QColor& background);
QIcon GlyphIcon(const QString& text, const QColor& background);

// The icon of a command-list line by its kind (the image list of the command list): 0 power, 1 final
// retract, 2 tool change or pen, 3 manual command, 4 Z move, 5 auxiliary output, 9 object line or Z
// step, 10 object offset; other indexes are empty.
QPixmap CommandLineIcon(int index);

}  // namespace strovex
