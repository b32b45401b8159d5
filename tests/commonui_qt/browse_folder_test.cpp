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
#include "services/misc/misc.h"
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
  browser.SetFlags(CBrowseForFolder::kStatusText);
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

// What each flag shows, and a title given by its string id.
TEST(BrowseForFolder, FlagsAndTitleFromTheStringTable) {
  grum::test::TempDir dir;
  fs::create_directories(dir.path() / "Ordner");
  grum::test::WriteFile((dir.path() / "datei.tkx").string(), "x");
  grum::RegisterResStrings({{61234, "Projektordner der Position"}});
  struct Case {
    unsigned flags;
    bool status, files, newFolder;
  } cases[] = {
      {0, false, false, true},
      {CBrowseForFolder::kStatusText, true, false, true},
      {CBrowseForFolder::kBrowseIncludeFiles, false, true, true},
      {CBrowseForFolder::kNoNewFolderButton | CBrowseForFolder::kStatusText, true, false, false},
  };
  for (const Case& c : cases) {
    Recording browser(nullptr, dir.path().string(), 61234u);
    EXPECT_EQ(browser.GetTitle(), "Projektordner der Position");
    browser.SetFlags(c.flags);
    bool status = false, files = false, newFolder = false;
    std::string title;
    grum::ui::ScopedModalRunner runner([&](QDialog& d) {
      auto& fd = dynamic_cast<QFileDialog&>(d);
      title = fd.windowTitle().toStdString();
      auto* s = fd.findChild<QLabel*>("statusText");
      status = s != nullptr && s->isVisibleTo(&fd);
      files = !fd.testOption(QFileDialog::ShowDirsOnly);
      auto* add = fd.findChild<QWidget*>("newFolderButton");
      newFolder = add != nullptr && add->isVisibleTo(&fd);
      return int(QDialog::Rejected);
    });
    EXPECT_FALSE(browser.Browse());
    EXPECT_EQ(title, "Projektordner der Position");
    EXPECT_EQ(status, c.status) << c.flags;
    EXPECT_EQ(files, c.files) << c.flags;
    EXPECT_EQ(newFolder, c.newFolder) << c.flags;
  }
  CBrowseForFolder missing(nullptr, "", 61235u);
  EXPECT_EQ(missing.GetTitle(), "");
  missing.SetTitle(61234u);
  EXPECT_EQ(missing.GetTitle(), "Projektordner der Position");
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
