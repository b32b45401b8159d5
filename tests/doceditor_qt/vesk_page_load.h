// The pre-text page loading a text as on opening a position, the caret in
// its editor: shared by the editor tests that drive the page by keys.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <string>

#include "docbase/vesk/vesksubdata.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "doceditor/qt/vesk_text_edit.h"

namespace grum::doceditor::qt::test {

// The editor focused in its active page (the calculation's progress window
// takes the activation away).
inline void FocusPageEditor(CVeskSubDlg& page) {
  page.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  page.Editor()->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), page.Editor());
}

inline void LoadPageText(CVeskSubData& doc, CVeskSubDlg& page, const std::string& text) {
  doc.rtf.Clear();
  char* b = doc.rtf.AddBuffer(text.size());
  std::copy(text.begin(), text.end(), b);
  page.ExchangeData(false);
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(FocusPageEditor(page));
}

}  // namespace grum::doceditor::qt::test
