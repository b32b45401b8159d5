// The core's paint commands on a QPainter: the screen widget and the
// printer both draw the grid through it.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "grid/core/grid_services.h"

namespace gridqt {

inline QColor ToQColor(COLORREF c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

inline QFont ToQFont(const GridFont& f, const QFont& base) {
  QFont q = base;
  if (!f.face.empty()) q.setFamily(QString::fromStdString(f.face));
  q.setPixelSize(std::max(1, f.height));
  q.setWeight(f.weight >= 600 ? QFont::Bold : QFont::Normal);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  return q;
}

// What a screen grid's paints keep between paint events: each font of the
// grid as Qt's font with its metrics, and the widths of the texts drawn in
// it (a table paints the same fonts again and again, and a QFont made anew
// per text, its metrics looked up anew, cost most of a changed cell's paint).
class TextCache {
 public:
  // A one-line text laid out once, as QPainter lays it out for a rectangle.
  struct Laid {
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0, advance = 0;
  };
  struct Font {
    QFont font;
    QFontMetrics metrics;
    std::map<std::string, int, std::less<>> widths;
    std::map<QString, Laid> laid;
    int Width(std::string_view text);
    // `text` laid out in the painter's font (set to this one).
    const Laid& LaidOut(const QString& text, const QPainter& p);
  };
  // The grid's font `handle` (none: the base font) on `device` of `dpi`
  // (its logical resolution, read once per paint by the caller).
  Font& For(FontHandle handle, const GridFont* font, const QFont& base, const QPaintDevice* device, int dpi);

 private:
  QFont base_;
  const QPaintDevice* device_ = nullptr;
  int dpi_ = 0;
  std::vector<std::unique_ptr<Font>> fonts_;  // by handle; [0] the base font
};

class QtPainter : public GridPainter {
 public:
  QtPainter(QPainter& p, const QRect& clip, FontCache& fonts, const QFont& base, bool printing = false,
            TextCache* texts = nullptr)
      : p_(p), clip_(clip), fonts_(fonts), base_(base), printing_(printing), texts_(texts) {}
  bool IsPrinting() const override { return printing_; }
  CRect ClipBox() const override { return {clip_.left(), clip_.top(), clip_.right() + 1, clip_.bottom() + 1}; }
  void FillRect(const CRect& r, COLORREF c) override;
  void FrameRect(const CRect& r, COLORREF c) override;
  void Line(CPoint a, CPoint b, COLORREF c) override;
  void DrawText(const CRect& r, std::string_view text, UINT format, COLORREF c, FontHandle font) override;
  void DrawFrameControl(const CRect& r, FrameControl kind, UINT state) override;
  void DrawSunkenEdge(const CRect& r) override;
  void DrawImage(int, CPoint) override {}
  void DrawRun(const PaintRun& run) override;
  void PushClip(const CRect& r) override {
    p_.save();
    p_.setClipRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::IntersectClip);
  }
  void PopClip() override { p_.restore(); }

 private:
  // A text the kept layout can draw as QPainter::drawText would.
  bool LaysOutOnce(const QString& s, int flags) const;
  QPainter& p_;
  QRect clip_;
  FontCache& fonts_;
  QFont base_;
  bool printing_;
  TextCache* texts_;
  int dpi_ = -1;  // the device's, read at the first text (asking the screen per text cost)
};

}  // namespace gridqt
