#include "commonui/qt/rich_text_view.h"

#include <algorithm>
#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QTextTableFormat>
#include <QUrl>

#include "platform/rtf/png_info.h"
#include "platform/rtf/rtf_reader.h"

namespace grum::ui {

namespace {

// The fonts whose text the reader turns into Unicode signs.
bool IsSymbolFace(const grum::rtf::ParsedFont& font) { return font.charset == 2 || font.name == "Symbol"; }

// A picture is shown at most as large as the text of an A4 page (16.5 cm by
// 25.7 cm at 96 pixels per inch), keeping its proportions; a header claiming
// billions of pixels would otherwise break the layout of the whole report.
constexpr double kMaxShownWidthPx = 16.5 / 2.54 * 96.0;
constexpr double kMaxShownHeightPx = 25.7 / 2.54 * 96.0;
// Larger pictures cannot be decoded (Qt refuses images beyond 256 MB): they
// are shown as "[Bild]" as pictures that cannot be read.
constexpr double kMaxDecodedPixels = 64.0 * 1024 * 1024;

struct Builder {
  const grum::rtf::ParsedDocument& rtf;
  QTextDocument* doc;
  // Sound PNGs go here undecoded, to be decoded when first painted (null:
  // every picture is decoded at once).
  std::vector<QByteArray>* deferred = nullptr;
  QString prefix = QStringLiteral("rtfpicture:");
  int pictures = 0;
  int tables = 0;

  QTextCharFormat CharFormat(const grum::rtf::ParsedRun& r) const {
    QTextCharFormat f;
    if (r.bold) f.setFontWeight(QFont::Bold);
    f.setFontItalic(r.italic);
    f.setFontUnderline(r.underline);
    if (r.superscript) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    if (r.subscript) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (r.halfPoints > 0) f.setFontPointSize(r.halfPoints / 2.0);
    // Symbol-font text was read as the Unicode signs it stands for; it is
    // shown in the text font, as the font that answers to "Symbol" may draw
    // those signs as blanks.
    if (const auto* font = rtf.Font(r.font); font && !font->name.empty() && !IsSymbolFace(*font))
      f.setFontFamilies({QString::fromStdString(font->name)});
    if (r.colour > 0 && r.colour < static_cast<int>(rtf.colours.size())) {
      const auto& c = rtf.colours[static_cast<std::size_t>(r.colour)];
      if (!c.isDefault) f.setForeground(QColor(c.red, c.green, c.blue));
    }
    return f;
  }

  void Picture(QTextCursor& cur, const grum::rtf::ParsedPicture& p) {
    // A report's pictures are large; decoding them all before the first page
    // shows costs more than the rest of the report. The PNG header gives the
    // size the layout needs.
    grum::rtf::PngInfo png;
    int width = 0, height = 0;
    QString name;
    if (deferred != nullptr && grum::rtf::ReadPngInfo(p.data, &png)) {
      if (static_cast<double>(png.width) * png.height > kMaxDecodedPixels) {
        cur.insertText(QStringLiteral("[Bild]"));
        return;
      }
      name = prefix + QString::number(++pictures);
      deferred->emplace_back(p.data.data(), static_cast<qsizetype>(p.data.size()));
      width = png.width;
      height = png.height;
    } else {
      QImage img;
      if (!img.loadFromData(reinterpret_cast<const uchar*>(p.data.data()), static_cast<int>(p.data.size()))) {
        cur.insertText(QStringLiteral("[Bild]"));
        return;
      }
      name = prefix + QString::number(++pictures);
      doc->addResource(QTextDocument::ImageResource, QUrl(name), img);
      width = img.width();
      height = img.height();
    }
    QTextImageFormat f;
    f.setName(name);
    // The set size in cm at 96 pixels per inch; the picture's own size without one.
    const double wcm = p.WidthCm(), hcm = p.HeightCm();
    double w = std::isfinite(wcm) && wcm > 0 ? wcm / 2.54 * 96.0 : width;
    double h = std::isfinite(hcm) && hcm > 0 ? hcm / 2.54 * 96.0 : height;
    if (!(w > 0 && h > 0)) {
      cur.insertText(QStringLiteral("[Bild]"));
      return;
    }
    const double shrink = std::min({1.0, kMaxShownWidthPx / w, kMaxShownHeightPx / h});
    f.setWidth(w * shrink);
    f.setHeight(h * shrink);
    cur.insertImage(f);
  }

  void Paragraph(QTextCursor& cur, const grum::rtf::ParsedParagraph& p, bool first) {
    QTextBlockFormat bf;
    switch (p.alignment) {
      case 'c': bf.setAlignment(Qt::AlignHCenter); break;
      case 'r': bf.setAlignment(Qt::AlignRight); break;
      case 'j': bf.setAlignment(Qt::AlignJustify); break;
      default: bf.setAlignment(Qt::AlignLeft); break;
    }
    if (first) cur.setBlockFormat(bf);
    else cur.insertBlock(bf);
    for (const auto& r : p.runs) {
      if (r.hidden) continue;
      cur.insertText(QString::fromStdString(r.text), CharFormat(r));
    }
    for (const auto& pic : p.pictures) Picture(cur, pic);
  }

  void Table(QTextCursor& cur, const grum::rtf::ParsedTable& t) {
    std::size_t cols = 0;
    for (const auto& r : t.rows) cols = std::max(cols, r.cells.size());
    if (t.rows.empty() || cols == 0) return;
    QTextTableFormat tf;
    tf.setBorder(0.5);
    tf.setCellPadding(2);
    tf.setCellSpacing(0);
    tf.setBorderCollapse(true);
    QVector<QTextLength> widths;
    const auto cm = t.ColumnWidthsCm(0);
    for (std::size_t c = 0; c < cols; ++c)
      widths.push_back(c < cm.size() && cm[c] > 0 ? QTextLength(QTextLength::FixedLength, cm[c] / 2.54 * 96.0)
                                                   : QTextLength(QTextLength::VariableLength, 0));
    tf.setColumnWidthConstraints(widths);
    QTextTable* table = cur.insertTable(static_cast<int>(t.rows.size()), static_cast<int>(cols), tf);
    ++tables;
    for (std::size_t r = 0; r < t.rows.size(); ++r)
      for (std::size_t c = 0; c < t.rows[r].cells.size(); ++c) {
        QTextCursor cc = table->cellAt(static_cast<int>(r), static_cast<int>(c)).firstCursorPosition();
        bool first = true;
        for (const auto& p : t.rows[r].cells[c].paragraphs) {
          Paragraph(cc, p, first);
          first = false;
        }
      }
    cur = table->lastCursorPosition();
    cur.movePosition(QTextCursor::NextBlock);
  }

  void Build() {
    doc->clear();
    // Without an undo history, and laid out once at the end: a view's
    // document is laid out again after every insertion otherwise, table
    // cells included, which grows with the square of the report's length.
    doc->setUndoRedoEnabled(false);
    QTextCursor cur(doc);
    cur.beginEditBlock();
    bool first = true;
    for (const auto& b : rtf.blocks) {
      switch (b.kind) {
        case grum::rtf::ParsedBlock::Kind::Paragraph:
          Paragraph(cur, b.paragraph, first);
          break;
        case grum::rtf::ParsedBlock::Kind::Table:
          Table(cur, b.table);
          break;
        case grum::rtf::ParsedBlock::Kind::PageBreak:
          cur.insertHtml(QStringLiteral("<hr/>"));
          break;
      }
      first = false;
    }
    cur.endEditBlock();
  }
};

}  // namespace

void BuildTextDocument(const grum::rtf::ParsedDocument& rtf, QTextDocument* doc) {
  Builder b{rtf, doc};
  b.Build();
}

QSizeF PictureHandler::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) {
  const QTextImageFormat f = format.toImageFormat();
  QSize size(qRound(f.width()), qRound(f.height()));
  // At the device's resolution, as the standard handler scales.
  if (const QPaintDevice* device = doc->documentLayout()->paintDevice())
    size *= qreal(device->logicalDpiY()) / 96.0;
  return size;
}

void PictureHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int,
                                const QTextFormat& format) {
  const QString name = format.toImageFormat().name();
  const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(name));
  const QImage img = v.typeId() == QMetaType::QPixmap ? v.value<QPixmap>().toImage() : v.value<QImage>();
  if (img.isNull()) return;
  const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
  const QSize shown = (rect.size() * ratio).toSize();
  if (shown.width() < 1 || shown.height() < 1 || (img.width() <= 2 * shown.width() && img.height() <= 2 * shown.height())) {
    painter->drawImage(rect, img, img.rect());
    return;
  }
  QImage& reduced = reduced_[name];
  if (reduced.size() != shown) reduced = img.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  painter->drawImage(rect, reduced, reduced.rect());
}

RichTextView::RichTextView(QWidget* parent) : QTextBrowser(parent) {
  setReadOnly(true);
  setOpenLinks(false);
  pictureHandler_ = new PictureHandler(this);
}

int RichTextView::LoadRtfFile(std::string_view path) {
  grum::rtf::ParsedDocument parsed;
  if (CRichTextCtrl::LoadRtfFile(path, &parsed) != 0) return -1;
  // Names new to the document: no picture of an earlier load is taken for one of this.
  ++loads_;
  deferred_.clear();
  pictureHandler_->Forget();
  document()->documentLayout()->registerHandler(QTextFormat::ImageObject, pictureHandler_);
  Builder b{parsed, document(), &deferred_, QStringLiteral("rtfpicture:%1/").arg(loads_)};
  b.Build();
  pictures_ = b.pictures;
  tables_ = b.tables;
  // From its start, nothing selected.
  moveCursor(QTextCursor::Start);
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  return 0;
}

QVariant RichTextView::loadResource(int type, const QUrl& name) {
  // A picture of the report, decoded when it is first shown; the document
  // keeps the image from then on.
  const QString prefix = QStringLiteral("rtfpicture:%1/").arg(loads_);
  const QString text = name.toString();
  if (type == QTextDocument::ImageResource && text.startsWith(prefix)) {
    bool ok = false;
    const int n = text.mid(prefix.size()).toInt(&ok);
    if (ok && n >= 1 && n <= static_cast<int>(deferred_.size())) {
      QByteArray& bytes = deferred_[static_cast<std::size_t>(n - 1)];
      QImage img;
      img.loadFromData(bytes);
      bytes = QByteArray();
      return img;
    }
  }
  return QTextBrowser::loadResource(type, name);
}

void RichTextView::SetText(std::string_view text) {
  CRichTextCtrl::SetText(text);
  setPlainText(QString::fromStdString(std::string(text)));
  pictures_ = tables_ = 0;
  deferred_.clear();
  moveCursor(QTextCursor::Start);
}

}  // namespace grum::ui
