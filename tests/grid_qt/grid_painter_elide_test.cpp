// A cell's text written to end in "…" where it does not fit: the painter
// leaves a short plain text that surely fits unlaid-out, and must paint
// exactly what eliding every text paints, pixel for pixel.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <string>

#include "grid/core/grid_services.h"
#include "grid/qt/qt_grid_painter.h"

namespace {

QImage ElidePaintWith(const std::string& text, int width, bool reference) {
  QImage image(200, 24, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  QFont font = p.font();
  font.setPointSize(9);
  p.setFont(font);
  const CRect r(2, 2, 2 + width, 22);
  const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  if (reference) {
    // Every text elided, as the painter did it always.
    const QRect rect(r.left, r.top, r.Width(), r.Height());
    QString s = QString::fromUtf8(text.data(), int(text.size()));
    s = p.fontMetrics().elidedText(s, Qt::ElideRight, rect.width());
    p.setPen(QColor(0, 0, 0));
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, s);
    p.restore();
  } else {
    FontCache fonts;
    gridqt::QtPainter painter(p, image.rect(), fonts, font);
    painter.DrawText(r, text, format, RGBColour(0, 0, 0), 0);
  }
  p.end();
  return image;
}

TEST(GridPainterElide, ShortPlainTextsPaintAsElidedOnes) {
  const struct {
    const char* text;
    int width;
  } cases[] = {
      {"5.00", 80},         {"5.00", 30},           {"5.00", 12},     {"", 40},
      {"WWWWWWWW", 90},     {"WWWWWWWW", 60},       {"iiiiiiiiii", 25}, {"Länge 4.50 m", 60},
      {"Länge 4.50 m", 160}, {"12345678901234567890", 150}, {"a\tb", 60},   {"Feld 1", 41},
  };
  for (const auto& c : cases) {
    for (int extra = -3; extra <= 3; ++extra)
      EXPECT_TRUE(ElidePaintWith(c.text, c.width + extra, false) == ElidePaintWith(c.text, c.width + extra, true))
          << "\"" << c.text << "\" in " << c.width + extra << " px";
  }
}

}  // namespace
