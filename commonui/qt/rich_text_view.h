// The window that shows an output file: the RTF is read by the program's own
// RTF reader and laid out as a QTextDocument (paragraphs with their runs'
// bold, italic, underline, raised and lowered text, colours and sizes;
// tables; PNG pictures at their set size; page breaks as rules). Read-only,
// shown from its start without a selection.
#pragma once

#include <QByteArray>
#include <QTextBrowser>
#include <QHash>
#include <QImage>
#include <QTextObjectInterface>
#include <vector>

#include "platform/rtf/rich_text_ctrl.h"

namespace grum::rtf {
struct ParsedDocument;
}

namespace grum::ui {

// Fills `doc` with what the parsed RTF says.
void BuildTextDocument(const grum::rtf::ParsedDocument& rtf, QTextDocument* doc);

// Draws a picture of the shown document at the size its format sets, taking
// the image from the document only when it is painted: the standard handler
// takes every image already to lay the document out.
class PictureHandler : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  using QObject::QObject;
  QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                  const QTextFormat& format) override;
  // The reduced copies belong to the pictures of one load.
  void Forget() { reduced_.clear(); }

 private:
  // A report's pictures are made for paper, many times the pixels they take
  // on screen: painted straight down, lines a few of its pixels wide fall
  // between the screen's and vanish. Each is reduced once per size shown,
  // every pixel counted.
  QHash<QString, QImage> reduced_;
};

class RichTextView : public QTextBrowser, public CRichTextCtrl {
  Q_OBJECT

 public:
  explicit RichTextView(QWidget* parent = nullptr);
  int LoadRtfFile(std::string_view path) override;
  void SetText(std::string_view text) override;
  // Number of pictures and tables in what is shown (tests).
  int PictureCount() const { return pictures_; }
  int TableCount() const { return tables_; }
  // The report's pictures are decoded here, when first shown.
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  int pictures_ = 0;
  int tables_ = 0;
  int loads_ = 0;
  PictureHandler* pictureHandler_ = nullptr;
  std::vector<QByteArray> deferred_;  // the pictures of this load not yet decoded, by number
};

}  // namespace grum::ui
