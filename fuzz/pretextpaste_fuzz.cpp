// What the clipboard or a drop hands the pre-text editor: the first byte
// modulo 6 picks the kind ("text/rtf", "application/rtf", an image, an image
// file named by a URL, plain text, HTML), the second where in the editor's
// text it lands and how much of its paragraph it replaces; the rest are the
// bytes of that kind. The editor holds a pre-text with formula lines, a
// Symbol letter, hidden text, a picture and an object. The paste keeps the
// text before and after it, writes a pre-text that reads back, and one undo
// step restores the text as it was.
#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QUrl>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "doceditor/core/rtf_model.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "fuzz/fuzz_messages.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "fuzz/fuzz_qt_app.h"

namespace {

using grum::doceditor::qt::VeskTextEdit;

// Reaches the editor's paste and drop path as the text control does.
class Editor : public VeskTextEdit {
 public:
  using VeskTextEdit::canInsertFromMimeData;
  using VeskTextEdit::insertFromMimeData;
};

using grum::fuzz::Messages;

void Check(bool condition, const char* what) { grum::fuzz::CheckOrAbort(condition, "pretextpaste_fuzz", what); }

struct Setup {
  std::string pretext;
  std::string folder;
};

const Setup& Once() {
  static const Setup s = [] {
    grum::msg::SetSink(&Messages());
    Setup x;
    x.folder = grum::fs::MakeTempFolder(grum::fs::TempDir(), "grum-fuzz-pretextpaste-");
    Check(!x.folder.empty(), "no work folder");
    Check(grum::fs::ReadWholeFile(GRUM_SOURCE_DIR "/tests/doceditor/data/pretext_golden.rtf", &x.pretext),
          "no pre-text");
    return x;
  }();
  return s;
}

CRtfBufferList List(const std::string& text) {
  CRtfBufferList l;
  char* b = l.AddBuffer(text.size());
  std::copy(text.begin(), text.end(), b);
  return l;
}

std::string Out(VeskTextEdit& e) {
  CRtfBufferList l;
  e.StreamOutRtf(l, false);
  Check(l.GetCount() == 1, "the editor writes no single buffer");
  return std::string(l.GetBuffer(0), l.GetBufferSize(0));
}

QMimeData* Data(int kind, const QByteArray& bytes, const std::string& folder) {
  auto* d = new QMimeData;
  switch (kind) {
    case 0: d->setData("text/rtf", bytes); break;
    case 1: d->setData("application/rtf", bytes); break;
    case 2: {
      const QImage img = QImage::fromData(bytes);
      if (!img.isNull()) d->setImageData(img);
      else d->setData("image/png", bytes);
      break;
    }
    case 3: {
      const std::string file = folder + "/bild.png";
      if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        if (!bytes.isEmpty()) std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), f);
        std::fclose(f);
      }
      d->setUrls({QUrl::fromLocalFile(QString::fromStdString(file)), QUrl(QStringLiteral("https://beispiel.invalid/a.png"))});
      break;
    }
    case 4: d->setText(QString::fromUtf8(bytes)); break;
    default: d->setHtml(QString::fromUtf8(bytes)); break;
  }
  return d;
}

}  // namespace

// fontconfig keeps its configuration cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  grum::fuzz::StartQtApp<QApplication>(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static char name[] = "fuzz_pretextpaste";
  grum::fuzz::EnsureQtApp<QApplication>(name);
  if (size < 2 || size > 1 << 16) return 0;
  const Setup& s = Once();
  Messages().Clear();
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 2, static_cast<qsizetype>(size - 2));

  Editor e;
  e.StreamInRtf(List(s.pretext), false);
  const std::string before = Out(e);
  const QString textBefore = e.document()->toPlainText();
  // A place in the text, and a selection of up to 7 characters from it
  // within its paragraph (a selection across table cells is one of cells,
  // whose contents the paste clears).
  const int length = static_cast<int>(textBefore.size());
  const int start = length * (data[1] & 0x1F) / 31;
  QTextCursor c(e.document());
  c.setPosition(start);
  const int blockEnd = c.block().position() + c.block().length() - 1;
  c.setPosition(std::min(blockEnd, start + ((data[1] >> 5) & 7)), QTextCursor::KeepAnchor);
  e.setTextCursor(c);
  const int selStart = e.textCursor().selectionStart(), selEnd = e.textCursor().selectionEnd();

  std::unique_ptr<QMimeData> mime(Data(data[0] % 6, bytes, s.folder));
  if (!e.canInsertFromMimeData(mime.get())) return 0;
  e.insertFromMimeData(mime.get());

  const QString after = e.document()->toPlainText();
  Check(after.startsWith(textBefore.left(selStart)), "the text before the paste is changed");
  Check(after.endsWith(textBefore.mid(selEnd)), "the text after the paste is changed");
  grum::doceditor::RtfDocument written;
  Check(written.Read(Out(e)), "the pre-text written after the paste does not read back");
  e.undo();
  Check(Out(e) == before, "undo does not restore the text before the paste");
  return 0;
}
