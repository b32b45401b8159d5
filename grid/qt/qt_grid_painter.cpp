#include "grid/qt/qt_grid_painter.h"

#include <QFontMetrics>

namespace gridqt {

void QtPainter::FillRect(const CRect& r, COLORREF c) {
  p_.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(c));
}

void QtPainter::FrameRect(const CRect& r, COLORREF c) {
  if (r.IsRectEmpty()) return;
  p_.setPen(ToQColor(c));
  p_.setBrush(Qt::NoBrush);
  p_.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

void QtPainter::Line(CPoint a, CPoint b, COLORREF c) {
  // The end point is left out, as the core's lines are drawn.
  if (a == b) return;
  const int dx = b.x > a.x ? -1 : b.x < a.x ? 1 : 0, dy = b.y > a.y ? -1 : b.y < a.y ? 1 : 0;
  p_.setPen(QPen(ToQColor(c), 0));
  p_.drawLine(a.x, a.y, b.x + dx, b.y + dy);
}

int TextCache::Font::Width(std::string_view text) {
  auto w = widths.find(text);
  if (w == widths.end()) {
    if (widths.size() >= 4096) widths.clear();
    w = widths.emplace(std::string(text), metrics.horizontalAdvance(QString::fromUtf8(text.data(), int(text.size()))))
            .first;
  }
  return w->second;
}

const TextCache::Laid& TextCache::Font::LaidOut(const QString& text, const QPainter& p) {
  auto it = laid.find(text);
  if (it != laid.end()) return it->second;
  if (laid.size() >= 1024) laid.clear();
  Laid l;
  // As QPainter::drawText lays out a text for a rectangle: its engine left
  // aligned (it aligns the line itself), one line of unbounded width at the
  // top, the line's height its ascent and descent.
  l.layout = std::make_unique<QTextLayout>(text, p.font());
  QTextOption option;
  option.setTextDirection(p.layoutDirection());
  option.setAlignment(Qt::AlignLeft);
  l.layout->setTextOption(option);
  l.layout->setCacheEnabled(true);
  l.layout->beginLayout();
  QTextLine line = l.layout->createLine();
  line.setLineWidth(0x01000000);
  line.setPosition(QPointF(0., 0.));
  l.layout->endLayout();
  l.height = line.ascent() + line.descent();
  l.advance = line.horizontalAdvance();
  return laid.emplace(text, std::move(l)).first->second;
}

TextCache::Font& TextCache::For(FontHandle handle, const GridFont* font, const QFont& base,
                                const QPaintDevice* device, int dpi) {
  // Another device, base font or resolution (a screen of another density)
  // measures and lays out anew.
  if (device != device_ || dpi != dpi_ || !(base == base_) || base.resolveMask() != base_.resolveMask()) {
    fonts_.clear();
    base_ = base, device_ = device, dpi_ = dpi;
  }
  const std::size_t i = font ? std::size_t(handle) : 0;
  if (fonts_.size() <= i) fonts_.resize(i + 1);
  if (!fonts_[i]) {
    const QFont q = font ? ToQFont(*font, base) : base;
    fonts_[i] = std::make_unique<Font>(Font{q, QFontMetrics(q, device), {}, {}});
  }
  return *fonts_[i];
}

void QtPainter::DrawText(const CRect& r, std::string_view text, UINT format, COLORREF c, FontHandle font) {
  const GridFont* f = fonts_.Font(font);
  if (texts_ && dpi_ < 0) dpi_ = p_.device() ? p_.device()->logicalDpiY() : 0;
  TextCache::Font* kept = texts_ ? &texts_->For(font, f, base_, p_.device(), dpi_) : nullptr;
  p_.setFont(kept ? kept->font : f ? ToQFont(*f, base_) : base_);
  p_.setPen(ToQColor(c));
  int flags = (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) flags |= Qt::TextWordWrap;
  const QRect rect(r.left, r.top, r.Width(), r.Height());
  QString s = QString::fromUtf8(text.data(), int(text.size()));
  if (format & DT_END_ELLIPSIS) {
    if (kept) {
      // A text whose width (rounded) is a pixel short of the room fits: the
      // elision would leave it as it is.
      if (kept->Width(text) + 1 > rect.width()) s = kept->metrics.elidedText(s, Qt::ElideRight, rect.width());
    } else {
      // A short plain text that fits even in the widest glyphs of the font is
      // left as it is without laying it out (as the elision would leave it).
      const QFontMetrics metrics = p_.fontMetrics();
      bool plain = true;
      for (const char ch : text) plain = plain && ch >= 0x20 && ch < 0x7F;
      if (!plain || metrics.maxWidth() <= 0 || static_cast<long long>(s.size()) * metrics.maxWidth() + 2 > rect.width())
        s = metrics.elidedText(s, Qt::ElideRight, rect.width());
    }
  }
  p_.save();
  p_.setClipRect(rect, Qt::IntersectClip);
  if (kept && LaysOutOnce(s, flags)) {
    // Placed in the rectangle as QPainter::drawText places the line.
    const TextCache::Laid& laid = kept->LaidOut(s, p_);
    qreal x = 0, y = 0;
    if (flags & Qt::AlignBottom) y = rect.height() - laid.height;
    else if (flags & Qt::AlignVCenter) y = (rect.height() - laid.height) / 2;
    if (flags & Qt::AlignRight) x = rect.width() - laid.advance;
    else if (flags & Qt::AlignHCenter) x = (rect.width() - laid.advance) / 2;
    laid.layout->lineAt(0).draw(&p_, QPointF(rect.x() + x, rect.y() + y));
  } else {
    p_.drawText(rect, flags, s);
  }
  p_.restore();
}

bool QtPainter::LaysOutOnce(const QString& s, int flags) const {
  // One line of left-to-right script without decorations: what QPainter
  // does with line breaks, tabs, wrapping, length variants, right-to-left
  // text or lines under the text is left to it.
  if (s.isEmpty() || (flags & Qt::TextWordWrap) || p_.layoutDirection() == Qt::RightToLeft) return false;
  const QFont& f = p_.font();
  if (f.underline() || f.overline() || f.strikeOut()) return false;
  for (const QChar ch : s)
    if (ch.unicode() < 0x20 || (ch.unicode() >= 0x7F && ch.unicode() < 0xA0) || ch.unicode() >= 0x590) return false;
  return true;
}

void QtPainter::DrawFrameControl(const CRect& r, FrameControl kind, UINT state) {
  const QRect rect(r.left, r.top, r.Width(), r.Height());
  const QColor fg = (state & DFCS_INACTIVE) ? QColor(160, 160, 160) : QColor(0, 0, 0);
  p_.setPen(QPen(fg, 1));
  p_.setBrush(QColor(255, 255, 255));
  switch (kind) {
    case FrameControl::CheckBox:
      p_.drawRect(rect.adjusted(0, 0, -1, -1));
      if (state & DFCS_CHECKED) {
        p_.drawLine(rect.left() + 3, rect.center().y(), rect.center().x() - 1, rect.bottom() - 3);
        p_.drawLine(rect.center().x() - 1, rect.bottom() - 3, rect.right() - 3, rect.top() + 3);
      }
      break;
    case FrameControl::RadioButton:
      p_.drawEllipse(rect.adjusted(0, 0, -1, -1));
      if (state & DFCS_CHECKED) {
        p_.setBrush(fg);
        p_.drawEllipse(rect.adjusted(4, 4, -5, -5));
      }
      break;
    case FrameControl::PushButton:
    case FrameControl::ScrollDown:
      p_.setBrush(QColor(0xF0, 0xF0, 0xF0));
      p_.drawRect(rect.adjusted(0, 0, -1, -1));
      if (kind == FrameControl::ScrollDown) {
        p_.setBrush(fg);
        const QPoint c = rect.center();
        const QPoint tri[3] = {{c.x() - 3, c.y() - 1}, {c.x() + 3, c.y() - 1}, {c.x(), c.y() + 2}};
        p_.drawPolygon(tri, 3);
      }
      break;
  }
}

void QtPainter::DrawSunkenEdge(const CRect& r) {
  p_.setPen(QColor(0xA0, 0xA0, 0xA0));
  p_.drawLine(r.left, r.top, r.right - 1, r.top);
  p_.drawLine(r.left, r.top, r.left, r.bottom - 1);
  p_.setPen(QColor(0xFF, 0xFF, 0xFF));
  p_.drawLine(r.right - 1, r.top, r.right - 1, r.bottom - 1);
  p_.drawLine(r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
}

void QtPainter::DrawRun(const PaintRun& run) {
  const GridFont* f = fonts_.Font(run.font);
  const QFont font = f ? ToQFont(*f, base_) : base_;
  p_.setFont(font);
  p_.setPen(ToQColor(run.colour));
  const QFontMetrics fm(font);
  p_.drawText(QPoint(run.origin.x, run.origin.y + fm.ascent() - run.baselineShift),
              QString::fromStdString(run.text));
}

}  // namespace gridqt
