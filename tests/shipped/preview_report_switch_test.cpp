// The preview's "Vorschau Ausgabe" when the window takes up another
// position: it kept the report of the position open before ("Datei" >
// "Neu", "Datei" > "Öffnen ...") until the tab was chosen again, so the new
// position seemed to have the old one's fields and results.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QString>
#include <QTabBar>
#include <QTextEdit>
#include <string>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace preview_report_switch {

constexpr int kPreviewOutput = 3502, kTabOutput = 2;

QTabBar* PreviewTabs(ShippedWindow& w) {
  for (QTabBar* t : w.Window()->findChildren<QTabBar*>())
    if (t->count() == 3 && t->tabText(kTabOutput) == QStringLiteral("Vorschau Ausgabe")) return t;
  return nullptr;
}

QString Shown(ShippedWindow& w) {
  auto* view = qobject_cast<QTextEdit*>(w.Control(kPreviewOutput));
  return view ? view->toPlainText() : QStringLiteral("<keine Vorschau>");
}

using PreviewReportSwitch = ShippedTest;

TEST_F(PreviewReportSwitch, AnotherPositionNeverShowsTheReportOfTheOneBefore) {
  // The two-span beam is 2 × 6.00 m: its report gives the total length 12.00.
  // The new position has no field; the foundation beam is 2 × 3.00 m.
  struct Case {
    const char* name;
    Qt::Key key;
    std::string file;
  };
  const Case cases[] = {
      {"Neu", Qt::Key_N, dir_.file("neu.tkx")},
      {"Öffnen", Qt::Key_O, Example("fundamentbalken.tkx")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    position_ = Example("zweifeldtraeger.tkx");
    files_.Script(c.file);
    QString before, after;
    RunEdit(position_, [&](ShippedWindow& w) {
      QTabBar* tabs = PreviewTabs(w);
      ASSERT_NE(tabs, nullptr);
      w.Click(tabs, tabs->tabRect(kTabOutput).center());
      before = Shown(w);
      // The report's calculation stored results: the window asks to save them.
      QString asked;
      w.AnswerNext(QStringLiteral("Nein"), &asked);
      w.Key(c.key, Qt::ControlModifier);
      after = Shown(w);
    });
    ASSERT_TRUE(before.contains(QStringLiteral("12.00"))) << before.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("12.00"))) << after.toStdString();
  }
}

}  // namespace preview_report_switch
}  // namespace grum::test
