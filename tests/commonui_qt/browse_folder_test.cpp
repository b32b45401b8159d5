// Choosing a folder through the modal slot: the hooks run while the dialog
// is open, the chosen folder comes back, a cancel chooses nothing.
#include "commonui/qt/browse_folder.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "commonui/qt/modal.h"
#include "platform/msg/msg.h"
#include "tests/support/testsupport.h"

namespace {

namespace fs = std::filesystem;

class Recording : public CBrowseForFolder {
 public:
  using CBrowseForFolder::CBrowseForFolder;
  int initialized = 0;
  std::string status;

 protected:
  void OnInitialized() override {
    ++initialized;
    SetStatusText("Projektordner wählen");
    SetTitle("geändert");  // ignored while open
  }
};

TEST(BrowseForFolder, ChosenFolderAndCancel) {
  grum::test::TempDir dir;
  fs::create_directories(dir.path() / "Projekt A");
  Recording browser(nullptr, dir.path().string(), "Ordner wählen");
  std::string statusShown, titleShown;
  bool cancel = false;
  grum::ui::ScopedModalRunner runner([&](QDialog& d) {
    auto& fd = dynamic_cast<QFileDialog&>(d);
    titleShown = fd.windowTitle().toStdString();
    if (auto* s = fd.findChild<QLabel*>("statusText")) statusShown = s->text().toStdString();
    if (cancel) return int(QDialog::Rejected);
    // The folder's name typed into the name field, then the dialog's OK button.
    auto* name = fd.findChild<QLineEdit*>("fileNameEdit");
    EXPECT_NE(name, nullptr);
    if (name == nullptr) return int(QDialog::Rejected);
    name->clear();
    QTest::keyClicks(name, "Projekt A");
    auto* box = fd.findChild<QDialogButtonBox*>();
    QTest::mouseClick(box->button(QDialogButtonBox::Open), Qt::LeftButton);
    return fd.result();
  });
  ASSERT_TRUE(browser.Browse());
  EXPECT_EQ(fs::path(browser.GetSelectedPath()), dir.path() / "Projekt A");
  EXPECT_EQ(browser.initialized, 1);
  EXPECT_EQ(statusShown, "Projektordner wählen");
  EXPECT_EQ(titleShown, "Ordner wählen");
  EXPECT_EQ(browser.GetTitle(), "Ordner wählen") << "setters wait while the dialog is open";
  EXPECT_EQ(browser.Dialog(), nullptr);

  cancel = true;
  EXPECT_FALSE(browser.Browse());
  EXPECT_EQ(browser.GetSelectedPath(), (dir.path() / "Projekt A").string()) << "the last choice stays";
  browser.SetTitle("neu");
  EXPECT_EQ(browser.GetTitle(), "neu");
}

TEST(BrowseForFolder, ProjectBrowserRoot) {
  grum::test::TempDir dir;
  grum::test::RecordMessages messages;
  CProjectBrowser ok("Projekt", dir.path().string());
  EXPECT_EQ(ok.GetFlags(), 13u);
  EXPECT_EQ(ok.Title(), "Projekt");
  EXPECT_EQ(messages.count(), 0u);
  CProjectBrowser missing("Projekt", (dir.path() / "fehlt").string());
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.texts()[0], "Fehler beim Erzeugen der ItemIDList");
}

}  // namespace
