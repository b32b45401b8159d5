#include "tests/dialogs/dialog_fixture.h"

#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

#include "app/module_layers.h"
#include "beam/entry/dialog_commands.h"
#include "dialogs/qt/dialog_commands.h"
#include "dialogs/qt/dlg_grum_preview.h"
#include "dialogs/qt/grum_dlg.h"
#include "services/calldoc/calldoc.h"

// The program's start-up as libgrum_ui.so has it: the module's layers and
// the dialog commands.
namespace grum::entry {
void ModuleStartup() {
  InstallModuleLayers();
  DialogCommandSeam() = &grum::dialogs::RunDialogCommand;
}
}  // namespace grum::entry

namespace grum::test {

namespace fs = std::filesystem;

int Send(const char* name, std::initializer_list<std::pair<const char*, std::int32_t>> params) {
  const RDoc cmd = CreateCallDoc(name, true);
  for (const auto& [type, value] : params) CallDocAddParam(cmd, type, value);
  const int r = interfaceFunc(cmd);
  RIDOZ_CloseDoc(cmd);
  return r;
}

std::string InputFingerprint(RDoc doc) {
  unsigned char fp[16] = {};
  const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "input");
  if (input == 0) return {};
  RIDOZ_GetFingerPrint(input, fp);
  return std::string(reinterpret_cast<const char*>(fp), 16);
}

void ClickTab(QTabBar* tabs, int index) {
  ASSERT_NE(tabs, nullptr);
  ASSERT_LT(index, tabs->count());
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
}

DialogTest::DialogTest() {
  fs::copy(fs::path(GRUM_BINARY_DIR) / "share" / "grum", home_.path() / "share", fs::copy_options::recursive);
  fs::create_directories(home_.path() / "tmp");
  host_ = std::make_unique<QWidget>();
  auto* layout = new QHBoxLayout(host_.get());
  inputPanel_ = new QWidget(host_.get());
  new QVBoxLayout(inputPanel_);
  previewPanel_ = new QWidget(host_.get());
  new QVBoxLayout(previewPanel_);
  layout->addWidget(inputPanel_, 3);
  layout->addWidget(previewPanel_, 2);
  host_->resize(1100, 700);
  inputPanelId_ = objects::Register(inputPanel_, "CWnd*");
  previewPanelId_ = objects::Register(previewPanel_, "CWnd*");
  tip_.show = [this](const std::string& file) { tips_.push_back(file); };
  tipId_ = objects::Register(&tip_, "TYPE_SHOWRTFTIP");
  EXPECT_EQ(Send("RegisterShowRtfTip", {{"TYPE_SHOWRTFTIP", static_cast<std::int32_t>(tipId_)}}), 1);
}

DialogTest::~DialogTest() {
  // The host destroys the module's windows, then forgets its callback.
  host_.reset();
  Send("RegisterShowRtfTip", {{"TYPE_SHOWRTFTIP", 0}});
  objects::Unregister(tipId_);
  objects::Unregister(inputPanelId_);
  objects::Unregister(previewPanelId_);
  for (RDoc d : docs_) RIDOZ_CloseDoc(d);
}

RDoc DialogTest::OpenExample(const std::string& name) {
  const std::string path = dir_.file(name);
  if (!fs::exists(path)) fs::copy_file(SourcePath("examples/" + name), path);
  const RDoc doc = RIDOZ_OpenDoc(path);
  EXPECT_NE(doc, 0u) << name;
  docs_.push_back(doc);
  return doc;
}

std::int32_t DialogTest::CreateDialog() {
  return Send("CreateInputDlg", {{"CWnd*", static_cast<std::int32_t>(inputPanelId_)}});
}

std::int32_t DialogTest::CreatePreview(std::int32_t dlg) {
  return Send("CreatePreviewDlg",
              {{"CWnd*", static_cast<std::int32_t>(previewPanelId_)}, {"CWnd*", dlg}, {"BOOL", 1}});
}

DialogTest::Shown DialogTest::ShowDocument(RDoc doc) {
  Shown s;
  s.dlg = CreateDialog();
  s.preview = CreatePreview(s.dlg);
  host_->show();
  Send("SetData", {{"CWnd*", s.dlg}, {"int", static_cast<std::int32_t>(doc)}});
  s.d = Dialog(s.dlg);
  s.p = Preview(s.preview);
  return s;
}

CGrumDlg* DialogTest::Dialog(std::int32_t id) { return CGrumDlg::FromId(id); }
CDlgGrumPreview* DialogTest::Preview(std::int32_t id) { return CDlgGrumPreview::FromId(id); }

}  // namespace grum::test
