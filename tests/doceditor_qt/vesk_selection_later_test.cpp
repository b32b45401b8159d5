// The selection handed to the window system's selection buffer after Ctrl+A:
// made when a program asks for it, with the same RTF and plain text as a
// copy of the selection; nothing once the text or the selection changed
// before it was asked for (it is not the selection then).
#include <gtest/gtest.h>

#include <QMimeData>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <string>

#include "doceditor/qt/vesk_text_edit.h"
#include "tests/support/testsupport.h"

namespace grum::doceditor::qt {
namespace {

void Load(VeskTextEdit& e, const std::string& rtf) {
  CRtfBufferList l;
  char* b = l.AddBuffer(rtf.size());
  std::copy(rtf.begin(), rtf.end(), b);
  e.StreamInRtf(l, false);
}

const char* const kSelectionLaterText =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red7\\green13\\blue255;}"
    "\\pard\\f0\\fs20 Erste Zeile\\par\r\n\\cf1 b = 0,25\\cf0\\par\r\n{\\b fett} und mehr\\par\r\n}";

struct Formats {
  QByteArray rtf, rtfAlt, plain;
  explicit Formats(const QMimeData& d)
      : rtf(d.data(QStringLiteral("text/rtf"))),
        rtfAlt(d.data(QStringLiteral("application/rtf"))),
        plain(d.data(QStringLiteral("text/plain"))) {}
};

TEST(VeskSelectionLater, GivesWhatACopyGivesWhenAskedWhileTheSelectionStands) {
  VeskTextEdit e;
  Load(e, kSelectionLaterText);
  e.resize(400, 300);
  e.setFocus();
  QTest::keyClick(&e, Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(e.textCursor().hasSelection());
  EXPECT_EQ(e.textCursor().selectionStart(), 0);
  EXPECT_EQ(e.textCursor().selectionEnd(), e.document()->characterCount() - 1);
  const std::unique_ptr<QMimeData> later(e.SelectionDataLater());
  const std::unique_ptr<QMimeData> now(e.SelectionDataNow());
  EXPECT_TRUE(later->hasFormat(QStringLiteral("text/rtf")));
  EXPECT_TRUE(later->hasText());
  const Formats a(*later), b(*now);
  EXPECT_FALSE(b.rtf.isEmpty());
  EXPECT_EQ(a.rtf, b.rtf);
  EXPECT_EQ(a.rtfAlt, b.rtfAlt);
  EXPECT_EQ(a.plain, b.plain);
  EXPECT_EQ(later->text(), QStringLiteral("Erste Zeile\nb = 0,25\nfett und mehr"));
}

TEST(VeskSelectionLater, GivesNothingOnceTheTextOrTheSelectionChanged) {
  struct Case {
    const char* what;
    void (*change)(VeskTextEdit&);
  };
  const Case cases[] = {
      {"a letter typed over the selection", [](VeskTextEdit& e) { QTest::keyClick(&e, Qt::Key_X); }},
      {"the selection moved", [](VeskTextEdit& e) { QTest::keyClick(&e, Qt::Key_Left, Qt::ShiftModifier); }},
      {"the text read anew", [](VeskTextEdit& e) { Load(e, kSelectionLaterText); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VeskTextEdit e;
    Load(e, kSelectionLaterText);
    e.setFocus();
    QTest::keyClick(&e, Qt::Key_A, Qt::ControlModifier);
    const std::unique_ptr<QMimeData> later(e.SelectionDataLater());
    c.change(e);
    EXPECT_TRUE(later->data(QStringLiteral("text/rtf")).isEmpty());
    EXPECT_TRUE(later->text().isEmpty());
  }
  // Asked once while it stood, it keeps what it gave.
  VeskTextEdit e;
  Load(e, kSelectionLaterText);
  e.selectAll();
  const std::unique_ptr<QMimeData> later(e.SelectionDataLater());
  const QString before = later->text();
  QTest::keyClick(&e, Qt::Key_X);
  EXPECT_EQ(later->text(), before);
}

}  // namespace
}  // namespace grum::doceditor::qt
