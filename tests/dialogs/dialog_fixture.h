// The host's side of the dialog tests: panels the module's windows go into,
// registered as "CWnd*" the way a host passes its windows, command documents
// built and sent through interfaceFunc, and a private suite home with the
// program's data.
#pragma once

#include <gtest/gtest.h>

#include <QTabBar>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "beam/entry/exports.h"
#include "commonui/qt/modal.h"
#include "platform/objects/objects.h"
#include "platform/ridoz/ridoz.h"
#include "tests/support/testsupport.h"

class CGrumDlg;
class CDlgGrumPreview;

namespace grum::test {

// Sends a command with typed parameters; the command's result.
int Send(const char* name, std::initializer_list<std::pair<const char*, std::int32_t>> params);

// The "input" element's fingerprint of a document.
std::string InputFingerprint(RDoc doc);

// Clicks the tab `index` of a tab bar as a person does.
void ClickTab(QTabBar* tabs, int index);

class DialogTest : public ::testing::Test {
 protected:
  DialogTest();
  ~DialogTest() override;

  // A copy of an example in the test's folder, opened.
  RDoc OpenExample(const std::string& name);
  // "CreateInputDlg" into the input panel; the dialog's id.
  std::int32_t CreateDialog();
  // "CreatePreviewDlg" into the preview panel for dialog `dlg`.
  std::int32_t CreatePreview(std::int32_t dlg);
  CGrumDlg* Dialog(std::int32_t id);
  CDlgGrumPreview* Preview(std::int32_t id);
  // The dialog and its preview made, the host shown and `doc` given by "SetData".
  struct Shown {
    std::int32_t dlg = 0, preview = 0;
    CGrumDlg* d = nullptr;
    CDlgGrumPreview* p = nullptr;
  };
  Shown ShowDocument(RDoc doc);

  PrivateHome home_;
  TempDir dir_;
  RecordMessages messages_;
  std::unique_ptr<QWidget> host_;  // the host's window: input panel and preview panel
  QWidget* inputPanel_ = nullptr;
  QWidget* previewPanel_ = nullptr;
  objects::ObjectId inputPanelId_ = 0;
  objects::ObjectId previewPanelId_ = 0;
  // The page help the module asked to show, in order.
  std::vector<std::string> tips_;
  grum::entry::ShowRtfTip tip_;
  objects::ObjectId tipId_ = 0;
  std::vector<RDoc> docs_;
  // A modal dialog a test did not script fails the test and is cancelled,
  // so that no test waits in a nested event loop.
  ui::ScopedModalRunner unexpectedModal_{[](QDialog&) {
    ADD_FAILURE() << "a modal dialog opened that the test did not script";
    return 2;
  }};
};

}  // namespace grum::test
