// The table dialog's sketch as painted: a probe records every text and line
// the sketch's paint event draws (a paint device of its own under
// QWidget::render) and checks that each width is written whole — inside the
// sketch, not cut by a clip, overlapping no other text and crossed by no
// line — and that it names the width of its column.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QTextItem>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "doceditor/qt/vesk_grid_dlg.h"
#include "tests/support/qt/qt_support.h"
#include "tests/support/testsupport.h"

namespace grum::doceditor::qt {
namespace {

// What the sketch painted, in the widget's pixels.
struct Painted {
  struct Text {
    std::string text;
    QRectF box;       // advance × (ascent + descent) from the baseline
    bool clipped;     // a clip was on that does not hold the whole box
  };
  std::vector<Text> texts;
  std::vector<QLineF> lines;
};

class ProbeEngine : public QPaintEngine {
 public:
  explicit ProbeEngine(Painted* out) : QPaintEngine(QPaintEngine::AllFeatures), out_(out) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return QPaintEngine::User; }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
    for (int i = 0; i < count; ++i) AddLine(QLineF(points[i], points[(i + 1) % count]));
  }
  void drawLines(const QLineF* lines, int count) override {
    for (int i = 0; i < count; ++i) AddLine(lines[i]);
  }
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) {
      const QRectF& r = rects[i];
      if (painter()->brush().style() != Qt::NoBrush && painter()->pen().style() == Qt::NoPen) continue;  // a fill
      AddLine(QLineF(r.topLeft(), r.topRight()));
      AddLine(QLineF(r.topRight(), r.bottomRight()));
      AddLine(QLineF(r.bottomRight(), r.bottomLeft()));
      AddLine(QLineF(r.bottomLeft(), r.topLeft()));
    }
  }
  void drawEllipse(const QRectF&) override {}  // the pick marks, inside the rows
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    const QFontMetricsF fm(item.font());
    const QTransform t = painter()->deviceTransform();
    const QRectF box = t.mapRect(QRectF(p.x(), p.y() - fm.ascent(), fm.horizontalAdvance(item.text()),
                                        fm.ascent() + fm.descent()));
    bool clipped = false;
    if (painter()->hasClipping()) {
      const QRectF clip = t.mapRect(painter()->clipBoundingRect());
      clipped = !clip.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box);
    }
    out_->texts.push_back({item.text().toStdString(), box, clipped});
  }

 private:
  void AddLine(const QLineF& l) {
    if (painter()->pen().style() == Qt::NoPen) return;
    out_->lines.push_back(painter()->deviceTransform().map(l));
  }
  Painted* out_;
};

class ProbeDevice : public QPaintDevice {
 public:
  explicit ProbeDevice(QSize size) : size_(size), engine_(&painted) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  Painted painted;

 protected:
  int metric(PaintDeviceMetric m) const override {
    const QScreen* screen = QGuiApplication::primaryScreen();
    switch (m) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmDpiX:
      case PdmPhysicalDpiX: return static_cast<int>(screen->logicalDotsPerInchX());
      case PdmDpiY:
      case PdmPhysicalDpiY: return static_cast<int>(screen->logicalDotsPerInchY());
      case PdmDepth: return 32;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
      default: return QPaintDevice::metric(m);
    }
  }

 private:
  QSize size_;
  mutable ProbeEngine engine_;
};

Painted Paint(QWidget* w) {
  ProbeDevice device(w->size());
  w->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
  return device.painted;
}

bool Crosses(const QLineF& l, const QRectF& box) {
  // Sampled along the line: a line that only touches the box's edge counts as clear.
  const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
  const int steps = std::max(2, static_cast<int>(l.length()));
  for (int i = 0; i <= steps; ++i)
    if (inner.contains(l.pointAt(static_cast<double>(i) / steps))) return true;
  return false;
}

std::vector<CRtfTableRow> SketchTable(int rows, const std::vector<int>& widths) {
  CVeskTableProp prop;
  prop.nRow = rows;
  prop.nCol = static_cast<int>(widths.size());
  prop.colWidths = widths;
  std::vector<CRtfTableRow> out;
  NewTableText(prop, out);
  return out;
}

// Widths written as "%.2f" of twips / 1440 × 2.54 (the sketch's own rule).
std::string Cm(int twips) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", twips / 1440.0 * 2.54);
  return buf;
}

struct SketchCase {
  const char* name;
  int rows;
  std::vector<int> widths;  // twips
  QSize size;               // of the dialog; empty: its own size
};

TEST(VeskGridSketch, EveryWidthIsWrittenWhole) {
  // 283 twips = 0.50 cm; 9071 twips = 16 cm.
  const SketchCase cases[] = {
      {"one narrow column between wide ones", 3, {283, 8505, 283}, QSize(500, 300)},
      {"four narrow columns side by side", 2, {283, 283, 142, 283, 8080}, QSize(500, 300)},
      {"narrow columns at the dialog's own size", 3, {283, 4252, 283, 4253}, QSize()},
      {"many rows: the scale from the height", 30, {600, 600, 7871}, QSize(500, 300)},
      {"columns that fit their labels", 2, {1001, 2000, 3000}, QSize(500, 300)},
  };
  for (const SketchCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = SketchTable(c.rows, c.widths);
    VeskGridDlg d(rows, static_cast<int>(c.widths.size()), c.rows);
    if (!c.size.isEmpty()) d.resize(c.size);
    ASSERT_TRUE(grum::test::ShowAndExpose(&d));
    TableSketch* s = d.Sketch();
    const Painted p = Paint(s);
    const QRectF inside(0, 0, s->width(), s->height());

    // One label per column, each naming its column's width, in order.
    ASSERT_EQ(p.texts.size(), c.widths.size());
    for (std::size_t k = 0; k < c.widths.size(); ++k) EXPECT_EQ(p.texts[k].text, Cm(c.widths[k])) << k;
    for (std::size_t i = 0; i < p.texts.size(); ++i) {
      const Painted::Text& t = p.texts[i];
      EXPECT_TRUE(inside.contains(t.box)) << t.text << " at " << t.box.x() << "," << t.box.y() << " in "
                                          << s->width() << "x" << s->height();
      EXPECT_FALSE(t.clipped) << t.text;
      for (std::size_t j = i + 1; j < p.texts.size(); ++j)
        EXPECT_FALSE(t.box.intersects(p.texts[j].box)) << t.text << " over " << p.texts[j].text;
      for (const QLineF& l : p.lines)
        EXPECT_FALSE(Crosses(l, t.box)) << t.text << " crossed by " << l.x1() << "," << l.y1() << " - " << l.x2()
                                        << "," << l.y2();
    }
    // Below the table; a label outside its column hangs on a leader from the column's foot.
    const auto labels = s->Labels();
    ASSERT_EQ(labels.size(), c.widths.size());
    int left = 0;
    for (std::size_t k = 0; k < labels.size(); ++k) {
      const double a = s->EdgeX(left), b = s->EdgeX(c.widths[k] + left);
      left += c.widths[k];
      const bool within = labels[k].box.left() >= a && labels[k].box.right() <= b;
      EXPECT_EQ(!labels[k].leader.isEmpty(), !within) << k;
      if (!labels[k].leader.isEmpty()) {
        EXPECT_NEAR(labels[k].leader.first().x(), (a + b) / 2, 0.5) << k;
        EXPECT_NEAR(labels[k].leader.last().y(), labels[k].box.top(), 0.5) << k;
        EXPECT_GE(labels[k].leader.last().x(), labels[k].box.left()) << k;
        EXPECT_LE(labels[k].leader.last().x(), labels[k].box.right()) << k;
      }
    }
    if (const char* shot = std::getenv("GRUM_SCREENSHOT_DIR"))
      d.grab().save(QString(shot) + "/vesk_grid_sketch_" + QString::number(&c - cases) + ".png");
  }
}

}  // namespace
}  // namespace grum::doceditor::qt
