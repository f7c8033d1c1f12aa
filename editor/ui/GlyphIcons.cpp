/*
 * Draws small tag icons, one or two white bold letters on a rounded coloured square, each drawn
 * once per run and cached by text and colour through TDrawnOnce. GlyphIcon wraps the cached pixmap
 * in a cached QIcon, and CommandLineIcon picks the letters and colour by command index.
 */
#include "editor/ui/GlyphIcons.h"

#include <QFont>
#include <QPainter>

#include <map>

#include "editor/ui/DrawnOnce.h"

namespace strovex {

namespace {

QPixmap DrawGlyph(const QString& text, const QColor& background) {
  QPixmap pixmap(GlyphSize, GlyphSize);
  pixmap.fill(Qt::transparent);
  // Empty text gives a fully transparent pixmap, which CommandLineIcon returns for an index
  // without a glyph.
  if (text.isEmpty()) return pixmap;
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(background);
  painter.drawRoundedRect(QRectF(0.5, 0.5, GlyphSize - 1, GlyphSize - 1), 3, 3);
  QFont font = painter.font();
  font.setBold(true);
  // Two letters, as in "XY", get a smaller font so that they fit the square.
  font.setPixelSize(text.size() > 1 ? 8 : 11);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, GlyphSize, GlyphSize), Qt::AlignCenter, text);
  return pixmap;
}

// The rgba value keeps the same text on different colours apart in the cache.
QString GlyphKey(const QString& text, const QColor& background) { return text + '/' + QString::number(background.rgba()); }

}  // namespace

QPixmap GlyphPixmap(const QString& text, const QColor& background) {
  return TDrawnOnce<QPixmap>::Get(GlyphKey(text, background), [&] { return DrawGlyph(text, background); });
}

QIcon GlyphIcon(const QString& text, const QColor& background) {
  return TDrawnOnce<QIcon>::Get("glyph " + GlyphKey(text, background), [&] { return QIcon(GlyphPixmap(text, background)); });
}

QPixmap CommandLineIcon(int index) {
  struct TGlyph {
    const char* text;
    QColor colour;
  };
  static const std::map<int, TGlyph> glyphs = {
      {0, {"P", QColor(200, 120, 0)}},  {1, {"R", QColor(0, 130, 60)}},  {2, {"T", QColor(120, 40, 160)}},
      {3, {"M", QColor(0, 120, 140)}},  {4, {"Z", QColor(170, 30, 30)}}, {5, {"A", QColor(120, 80, 30)}},
      {9, {"XY", QColor(0, 0, 200)}},   {10, {"O", QColor(90, 90, 90)}},
  };
  auto glyph = glyphs.find(index);
  return glyph == glyphs.end() ? GlyphPixmap({}, {}) : GlyphPixmap(glyph->second.text, glyph->second.colour);
}

}  // namespace strovex
