#include "app/hostui/window/host_window.h"

#include "app/hostui/window/settings_dialog.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTextEdit>
#include <QTimer>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <QVBoxLayout>
#include <malloc.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "app/host/heap_reserve.h"
#include "beam/entry/exports.h"
#include "commonui/core/file_dialogs.h"
#include "commonui/qt/control_ids.h"
#include "commonui/qt/modal.h"
#include "commonui/qt/rich_text_view.h"
#include "docbase/base/calculate.h"
#include "platform/atomic/atomic_file.h"
#include "platform/fs/fs.h"
#include "platform/lock/file_lock.h"
#include "platform/msg/msg.h"
#include "platform/objects/objects.h"
#include "platform/uislots/ui_slots.h"
#include "services/calldoc/calldoc.h"

namespace grum::hostui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr const char* kFilter = "Positionen (*.tkx)";
// The report tab before a report exists: where a new user finds one.
constexpr const char* kNoReport = "Ausgabedatei nicht vorhanden!\n„Position“ > „Bericht“ (F5) schreibt den Bericht.";

// As long as `grum calc` waits for a position another program holds.
constexpr std::chrono::milliseconds kLockWait{3000};

// The file a save to `path` replaces, as one comparable name.
std::string SameFileKey(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(grum::atomic::WriteTarget(path), ec);
  return (ec ? std::filesystem::path(path) : p).lexically_normal().string();
}

// Only compared within the session: the quick digest, not the stored kind.
std::string FilePrint(const std::string& path) {
  unsigned char fp[16] = {};
  RIDOZ_GetQuickPrintOfFile(path, fp);
  return std::string(reinterpret_cast<const char*>(fp), sizeof fp);
}
}  // namespace

// The host's page-help callback, registered with the module as an object of
// type "TYPE_SHOWRTFTIP" for the window's life.
struct HostWindow::HelpHook {
  grum::entry::ShowRtfTip tip;
  grum::objects::ObjectId id = 0;
};

HostWindow::HostWindow(grum::host::Module* module, QWidget* parent) : QMainWindow(parent), module_(module) {
  setWindowTitle(QStringLiteral("GRUM"));
  auto* split = split_ = new QSplitter(this);
  pages_ = new QTabWidget(split);
  auto* inputPage = new QWidget;
  auto* layout = new QVBoxLayout(inputPage);
  layout->setContentsMargins(2, 2, 2, 2);
  head_ = new QLabel(inputPage);
  head_->setTextFormat(Qt::PlainText);
  head_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long description never widens the input side: it is cut at the edge.
  head_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  head_->setMinimumWidth(1);
  grum::ui::SetControlId(head_, 100);
  layout->addWidget(head_);
  inputPanel_ = new QWidget(inputPage);
  auto* inputLayout = new QVBoxLayout(inputPanel_);
  inputLayout->setContentsMargins(0, 0, 0, 0);
  grum::ui::SetControlId(inputPanel_, 104);
  layout->addWidget(inputPanel_, 1);
  pages_->addTab(inputPage, QStringLiteral("Eingabe"));
  report_ = new grum::ui::RichTextView;
  grum::ui::SetControlId(report_, 101);
  report_->SetText("Noch kein Bericht. \"Bericht\" im Menü \"Position\" schreibt und zeigt ihn.");
  pages_->addTab(report_, QStringLiteral("Bericht"));
  // The tab shows the report as it is on disk when it is looked at.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int) {
    if (pages_->currentWidget() == report_ && doc_) ShowReportOnDisk();
  });
  auto* side = new QSplitter(Qt::Vertical, split);
  previewPanel_ = new QWidget(side);
  auto* previewLayout = new QVBoxLayout(previewPanel_);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  grum::ui::SetControlId(previewPanel_, 103);
  help_ = new grum::ui::RichTextView(side);
  grum::ui::SetControlId(help_, 102);
  side->addWidget(previewPanel_);
  side->addWidget(help_);
  side->setSizes({520, 160});
  // The help panel takes room only while a page has a help text.
  help_->hide();
  split->addWidget(pages_);
  split->addWidget(side);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  setCentralWidget(split);
  status_ = new QLabel(this);
  statusBar()->addWidget(status_, 1);
  BuildMenu();

  // The module shows the help of the page it switches to through this callback.
  help_hook_ = std::make_unique<HelpHook>();
  help_hook_->tip.show = [this](const std::string& file) { ShowHelp(file); };
  help_hook_->id = grum::objects::Register(&help_hook_->tip, "TYPE_SHOWRTFTIP");
  Command("RegisterShowRtfTip", {{"TYPE_SHOWRTFTIP", static_cast<std::int32_t>(help_hook_->id)}});
  CreateDialogs();
  // The module's report buttons ("Ausgabe erzeugen", the reinforcement
  // chapter) hand over to the window, which knows what is saved.
  grum::uislots::HostReport() = [this] { ReportForModule(); };
  grum::uislots::HostStatus() = [this](const std::string& text) { SetStatus(Q(text)); };
  qApp->installEventFilter(this);
  Refresh();
}

int HostWindow::Command(const char* name, std::initializer_list<std::pair<const char*, std::int32_t>> params) {
  const RDoc cmd = CreateCallDoc(name, false);
  for (const auto& [type, value] : params) CallDocAddParam(cmd, type, value);
  const int r = module_->InterfaceFunc(cmd);
  RIDOZ_CloseDoc(cmd);
  return r;
}

// The page help arrives as "\..\rtftip\<file>" (relative to the program) or
// as a bare file name; both are looked up in the program's "rtftip" folder.
// A text that is not there shows nothing.
void HostWindow::ShowHelp(const std::string& file) {
  std::string name = file;
  std::replace(name.begin(), name.end(), '\\', '/');
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const std::string path = grum::fs::SharedDataDir() + "/rtftip/" + name;
  if (!name.empty() && grum::fs::Exists(path) && help_->LoadRtfFile(path) == 0) {
    helpFile_ = path;
    help_->show();
    return;
  }
  helpFile_.clear();
  help_->SetText("");
  help_->hide();
}

void HostWindow::CreateDialogs() {
  inputPanelId_ = grum::objects::Register(inputPanel_, "CWnd*");
  dialogId_ = Command("CreateInputDlg", {{"CWnd*", static_cast<std::int32_t>(inputPanelId_)}});
  previewPanelId_ = grum::objects::Register(previewPanel_, "CWnd*");
  previewId_ = Command("CreatePreviewDlg", {{"CWnd*", static_cast<std::int32_t>(previewPanelId_)},
                                            {"CWnd*", dialogId_},
                                            {"BOOL", 1}});
}

QWidget* HostWindow::Preview() const {
  return previewId_ ? static_cast<QWidget*>(grum::objects::Lookup(static_cast<grum::objects::ObjectId>(previewId_), "CWnd*"))
                    : nullptr;
}

QWidget* HostWindow::InputDialog() const {
  return dialogId_ ? static_cast<QWidget*>(grum::objects::Lookup(static_cast<grum::objects::ObjectId>(dialogId_), "CWnd*"))
                   : nullptr;
}

bool HostWindow::TakeFromDialog() {
  if (!dialogId_ || !doc_) return true;
  return Command("GetData", {{"CWnd*", dialogId_}, {"int", static_cast<std::int32_t>(doc_)}}) != 0;
}

void HostWindow::RememberDisk(const std::string& file, const std::string* md5, const struct stat* taken) {
  disk_ = DiskState{};
  struct stat st {};
  if (file.empty()) return;
  if (taken != nullptr) st = *taken;
  else if (::stat(file.c_str(), &st) != 0) return;
  disk_.path = SameFileKey(file);
  disk_.dev = st.st_dev;
  disk_.ino = st.st_ino;
  disk_.size = static_cast<unsigned long long>(st.st_size);
  disk_.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  disk_.md5 = md5 != nullptr ? *md5 : FilePrint(file);
}

bool HostWindow::DiskUnchanged(const std::string& file) const {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return true;  // gone: nothing to overwrite
  if (disk_.path.empty() || disk_.path != SameFileKey(file)) return true;  // another file: not ours to judge
  const long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  if (st.st_dev == disk_.dev && st.st_ino == disk_.ino && static_cast<unsigned long long>(st.st_size) == disk_.size &&
      mtime == disk_.mtimeNs)
    return true;
  // Touched or replaced: only other bytes count as a change.
  return FilePrint(file) == disk_.md5;
}

void HostWindow::GiveToDialog(bool reload) {
  if (!dialogId_) return;
  // What the pages say about the values they read is one list, not a box each.
  grum::msg::CollectMessages collect("Meldungen beim Lesen der Position");
  // The dialog reads a document only when it is not the one it holds.
  if (reload) Command("SetData", {{"CWnd*", dialogId_}, {"int", 0}});
  Command("SetData", {{"CWnd*", dialogId_}, {"int", static_cast<std::int32_t>(doc_)}});
}

HostWindow::~HostWindow() {
  grum::uislots::HostReport() = nullptr;
  grum::uislots::HostStatus() = nullptr;
  qApp->removeEventFilter(this);
  // The module's windows go first (the host owns them), then the callback.
  if (QWidget* p = Preview()) delete p;
  if (QWidget* d = InputDialog()) delete d;
  if (help_hook_ && help_hook_->id) {
    // The module forgets the callback before it goes away.
    Command("RegisterShowRtfTip", {{"TYPE_SHOWRTFTIP", 0}});
    grum::objects::Unregister(help_hook_->id);
  }
  grum::objects::Unregister(previewPanelId_);
  grum::objects::Unregister(inputPanelId_);
  if (doc_) RIDOZ_CloseDoc(doc_);
}

void HostWindow::BuildMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Datei"));
  file->addAction(QStringLiteral("&Neu"), QKeySequence::New, this, [this] { OnNew(); });
  file->addAction(QStringLiteral("Ö&ffnen ..."), QKeySequence::Open, this, [this] { OnOpen(); });
  file->addAction(QStringLiteral("&Speichern"), QKeySequence::Save, this, [this] { OnSave(); });
  file->addAction(QStringLiteral("Speichern &unter ..."), this, [this] { OnSaveAs(); });
  file->addSeparator();
  file->addAction(QStringLiteral("&Beenden"), QKeySequence::Quit, this, [this] { close(); });
  QMenu* pos = menuBar()->addMenu(QStringLiteral("&Position"));
  pos->addAction(QStringLiteral("Be&rechnen"), QKeySequence(Qt::Key_F9), this, [this] { CalculateAndShow(); });
  // Asks like "Ausgabe erzeugen" before it saves a changed position.
  pos->addAction(QStringLiteral("Beric&ht"), QKeySequence(Qt::Key_F5), this, [this] { ReportForModule(); });
  QMenu* extras = menuBar()->addMenu(QStringLiteral("E&xtras"));
  extras->addAction(QStringLiteral("&Einstellungen ..."), this, [this] { OnSettings(); });
}

void HostWindow::OnSettings() {
  const SuiteSettings before = SuiteSettings::Read();
  SettingsDialog dialog(before, this);
  if (grum::ui::ExecModal(dialog) != QDialog::Accepted) return;
  const SuiteSettings after = dialog.Values();
  if (after == before) return;
  // The module reads the page's edits by the setting they were made under:
  // they go into the position before the setting changes.
  const bool rebuild = after.preTextEditor != before.preTextEditor;
  if (rebuild && !TakeFromDialog()) {
    MessageBox("Die Eingabe der Position konnte nicht übernommen werden; die Einstellung für den Vortext bleibt, "
               "wie sie war.",
               "GRUM", MB_OK | MB_ICONWARNING);
    SuiteSettings kept = after;
    kept.preTextEditor = before.preTextEditor;
    kept.Write();
    return;
  }
  if (!after.Write()) return;
  if (rebuild) RebuildDialogs();
  SetStatus(QStringLiteral("Einstellungen gespeichert."));
}

void HostWindow::RebuildDialogs() {
  const int tab = CurrentTab();
  if (QWidget* p = Preview()) delete p;
  if (QWidget* d = InputDialog()) delete d;
  grum::objects::Unregister(previewPanelId_);
  grum::objects::Unregister(inputPanelId_);
  CreateDialogs();
  if (doc_) GiveToDialog(false);
  if (tab >= 0) ShowTab(tab);
}

int HostWindow::CurrentTab() const {
  QWidget* dlg = InputDialog();
  auto* tabs = dlg ? qobject_cast<QTabBar*>(grum::ui::FindControl(dlg, 26000)) : nullptr;
  return tabs ? tabs->currentIndex() : -1;
}

QString HostWindow::StatusText() const { return status_->text(); }

void HostWindow::SetStatus(const QString& text) {
  savedSaid_ = false;
  status_->setText(text);
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
  if (!savedSaid_ || savedCheckPending_) return QMainWindow::eventFilter(watched, event);
  bool ends = event->type() == QEvent::MouseButtonRelease;
  auto* w = qobject_cast<QWidget*>(watched);
  if (event->type() == QEvent::KeyPress) {
    // A Ctrl command (Ctrl+Z, Ctrl+V) acts when pressed, and Ctrl is often
    // let go before its letter, whose release then carries no Ctrl.
    const auto* k = static_cast<QKeyEvent*>(event);
    ends = (k->modifiers() & Qt::ControlModifier) != 0 && k->key() != Qt::Key_Control;
  }
  if (event->type() == QEvent::KeyRelease) {
    // Keys that end an edit (or change the text at once); the letters typed
    // into an open cell wait for them.
    const auto* k = static_cast<QKeyEvent*>(event);
    switch (k->key()) {
      case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Tab: case Qt::Key_Backtab:
      case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Delete: case Qt::Key_F5:
        ends = true;
        break;
      default:
        ends = (k->modifiers() & Qt::ControlModifier) != 0;
    }
    // In a text (the pre-text editor) a letter changes the position at once:
    // checked when typing pauses, not on every key.
    const auto* text = w ? qobject_cast<const QTextEdit*>(w) : nullptr;
    if (!text && w) text = qobject_cast<const QTextEdit*>(w->parentWidget());
    if (!ends && text && !text->isReadOnly() && !k->text().isEmpty() && w->window() == this) {
      if (!typingPause_) {
        typingPause_ = new QTimer(this);
        typingPause_->setSingleShot(true);
        typingPause_->setInterval(300);
        connect(typingPause_, &QTimer::timeout, this, [this] {
          if (savedSaid_ && IsModified()) SetStatus(QStringLiteral("Nicht gespeichert: die Position wurde seit dem Speichern geändert."));
        });
      }
      typingPause_->start();
    }
  }
  // A menu or a dialog of this window closes (opened from it, or without a
  // parent: the program has no other window): what it chose (a table's
  // command, a dialog's OK, a "Ja") has been done when the check runs.
  bool closes = false;
  if (event->type() == QEvent::Hide && w != nullptr && w->isWindow() && w != this &&
      (qobject_cast<QMenu*>(w) != nullptr || qobject_cast<QDialog*>(w) != nullptr)) {
    closes = w->parentWidget() == nullptr;
    for (QWidget* p = w->parentWidget(); p != nullptr && !closes; p = p->window()->parentWidget())
      closes = p->window() == this;
  }
  if (closes) {
    // What the menu or dialog chose is done after its own loop has ended,
    // and a message may follow: checked once nothing modal is open.
    if (!afterClose_) {
      afterClose_ = new QTimer(this);
      afterClose_->setSingleShot(true);
      afterClose_->setInterval(50);
      connect(afterClose_, &QTimer::timeout, this, [this] {
        if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) {
          afterClose_->start();
          return;
        }
        if (savedSaid_ && IsModified()) SetStatus(QStringLiteral("Nicht gespeichert: die Position wurde seit dem Speichern geändert."));
      });
    }
    afterClose_->start();
  }
  if (ends && w != nullptr && w->window() == this) {
    savedCheckPending_ = true;
    // After the event has done its work (the cell committed).
    QTimer::singleShot(0, this, [this] {
      savedCheckPending_ = false;
      if (savedSaid_ && IsModified()) SetStatus(QStringLiteral("Nicht gespeichert: die Position wurde seit dem Speichern geändert."));
    });
  }
  return QMainWindow::eventFilter(watched, event);
}

namespace {

// The document's content (what a save writes, without its layout) in parts:
// the root's attributes as text, then a digest per child in order. A big
// position is not written out to compare it, and a change is found at the
// first part that differs: the input comes before the results, which are
// most of a calculated position and are digested only when all before them
// are equal.
HostWindow::DocumentParts::Attrs RootAttrs(RElem root) {
  HostWindow::DocumentParts::Attrs attrs;
  for (const std::string& name : RIDOZ_GetAttrNames(root)) attrs.emplace_back(name, RIDOZ_GetString(root, name));
  return attrs;
}

std::array<unsigned char, 16> PartPrint(RElem child) {
  std::array<unsigned char, 16> print{};
  RIDOZ_GetQuickPrint(child, print.data());
  return print;
}

}  // namespace

HostWindow::DocumentParts HostWindow::PartsOf(RDoc doc) {
  DocumentParts parts;
  const RElem root = RIDOZ_GetRootElement(doc);
  parts.root = RIDOZ_GetElementName(root);
  parts.attrs = RootAttrs(root);
  for (RElem c = RIDOZ_GetFirstChild(root); c != 0; c = RIDOZ_GetNextChild(c))
    parts.children.push_back({RIDOZ_GetElementName(c), PartPrint(c)});
  return parts;
}

bool HostWindow::DiffersFrom(RDoc doc, const DocumentParts& saved) {
  const RElem root = RIDOZ_GetRootElement(doc);
  if (RIDOZ_GetElementName(root) != saved.root || RootAttrs(root) != saved.attrs) return true;
  std::size_t i = 0;
  for (RElem c = RIDOZ_GetFirstChild(root); c != 0; c = RIDOZ_GetNextChild(c), ++i)
    if (i >= saved.children.size() || RIDOZ_GetElementName(c) != saved.children[i].first ||
        PartPrint(c) != saved.children[i].second)
      return true;
  return i != saved.children.size();
}

void HostWindow::Remember() {
  savedParts_.reset();
  if (doc_) savedParts_ = PartsOf(doc_);
}

bool HostWindow::IsModified() const {
  if (!doc_) return false;
  const_cast<HostWindow*>(this)->TakeFromDialog();
  return !savedParts_ || DiffersFrom(doc_, *savedParts_);
}

void HostWindow::Refresh() {
  std::string name = doc_ ? RIDOZ_GetCompleteFileName(doc_) : std::string();
  if (name.empty()) name = pendingPath_;
  setWindowTitle(doc_ ? QStringLiteral("GRUM – %1").arg(QFileInfo(Q(name)).fileName()) : QStringLiteral("GRUM"));
  if (!doc_) {
    head_->setText(QStringLiteral("Keine Position geöffnet."));
    return;
  }
  // One line above the dialog: the file and, when there is one, the description.
  QString text = QFileInfo(Q(name)).fileName();
  if (const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc_), "input")) {
    const std::string desc = RIDOZ_GetString(input, "posDesc");
    if (!desc.empty()) text += QStringLiteral(" – %1").arg(Q(desc));
  }
  head_->setText(text);
}

void HostWindow::ResizeToShow(QSize wanted, QSize screen) {
  // What the input side wants: its widest page (the module's dialog answers
  // for all of its pages, not only the one shown).
  // Asked of the dialog itself: a page that is not on show tells no layout
  // when its need grows. Around it: the input page's margins and the tabs' frame.
  int input = pages_->sizeHint().width();
  if (const QWidget* dialog = InputDialog())
    input = std::max(input, dialog->sizeHint().width() + 4 +
                                2 * pages_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pages_) + 2);
  const int side = split_->widget(1)->minimumSizeHint().width();
  const int preview = std::max(side, wanted.width() * 2 / 5);
  // Wider than asked only as far as the screen holds; never larger than the
  // screen's free area (the window manager's frame is taken off once known).
  const int need = input + split_->handleWidth() + preview;
  int width = std::max({wanted.width(), need, minimumSizeHint().width()});
  int height = std::max(wanted.height(), minimumSizeHint().height());
  if (screen.isValid()) {
    const QSize frame = frameGeometry().size() - geometry().size();
    width = std::min(width, screen.width() - frame.width());
    height = std::min(height, screen.height() - frame.height());
  }
  resize(width, height);
  // The input side as wide as it wants, leaving the preview its least.
  const int inputShare =
      std::max((width - split_->handleWidth()) * 3 / 5, std::min(input, width - split_->handleWidth() - side));
  split_->setSizes({inputShare, std::max(width - split_->handleWidth() - inputShare, side)});
}

void HostWindow::FitIntoScreen() {
  const QScreen* s = screen();
  if (s == nullptr) return;
  const QRect free = s->availableGeometry();
  const QRect frame = frameGeometry();
  if (free.contains(frame)) return;
  // The frame the window manager added is known now: the window keeps to the
  // free area, moved into it and shrunk as far as it reaches out.
  const QSize decoration = frame.size() - geometry().size();
  const QSize fits = size().boundedTo(free.size() - decoration);
  if (fits != size()) resize(fits);
  QPoint at = frame.topLeft();
  at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - fits.width() - decoration.width())));
  at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - fits.height() - decoration.height())));
  if (at != frame.topLeft()) move(at);
}

void HostWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  const QSize least = minimumSize().expandedTo(minimumSizeHint());
  if (regrowQueued_ || (width() >= least.width() && height() >= least.height())) return;
  // Queued: a resize inside the window system's own resize is not taken.
  regrowQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        regrowQueued_ = false;
        QSize least = minimumSize().expandedTo(minimumSizeHint());
        if (const QScreen* s = screen()) least = least.boundedTo(s->availableGeometry().size());
        if (width() < least.width() || height() < least.height()) resize(size().expandedTo(least));
      },
      Qt::QueuedConnection);
}

bool HostWindow::OpenFile(const std::string& path) {
  // Everything said while the file is read and shown comes as one list.
  grum::msg::CollectMessages collect("Meldungen beim Öffnen von " + std::filesystem::path(path).filename().string());
  if (const std::string why = grum::fs::UnreachableFileText(path); !why.empty()) {
    MessageBox(why, "", MB_OK | MB_ICONERROR);
    return false;
  }
  // The file is read once: its digest comes with the document. Its status
  // is taken first, so that a change made while it is read shows at the save.
  struct stat before {};
  const bool statted = ::stat(path.c_str(), &before) == 0;
  unsigned char fp[16] = {};
  const std::size_t heapBefore = mallinfo2().uordblks;
  const RDoc doc = RIDOZ_OpenDocWithQuickPrint(path, fp);
  if (!doc) return false;  // the document store has said why
  // What the pages and the drawing make of the position grows with what its
  // reading took from the heap.
  if (mapHeapAhead_) {
    const std::size_t after = mallinfo2().uordblks;
    const std::size_t read = after - std::min(heapBefore, after);
    grum::host::MapHeapAhead(read + read / 4);
  }
  const std::string md5(reinterpret_cast<const char*>(fp), sizeof fp);
  const std::string prog = RIDOZ_GetString(RIDOZ_GetRootElement(doc), "progname");
  if (prog != "GRUM") {
    MessageBox("Die Datei ist keine Position dieses Moduls (Programm '" + prog + "' statt 'GRUM').", "GRUM",
               MB_OK | MB_ICONERROR);
    RIDOZ_CloseDoc(doc);
    return false;
  }
  if (doc_) RIDOZ_CloseDoc(doc_);
  doc_ = doc;
  offeredNew_.clear();
  pendingPath_.clear();
  // What the dialog writes back unedited is the state a change is measured against.
  GiveToDialog(false);
  TakeFromDialog();
  Remember();
  RememberDisk(path, &md5, statted ? &before : nullptr);
  // A report written earlier is shown at once (when its tab is on show).
  ShowReportOnDisk();
  Refresh();
  SetStatus(QStringLiteral("Geöffnet: %1").arg(Q(path)));
  return true;
}

bool HostWindow::NewPosition(const std::string& path) {
  // The dialog makes the empty position and shows it.
  const RDoc doc = static_cast<RDoc>(Command("CreateEmptyDoc", {{"CWnd*", dialogId_}}));
  if (doc == 0 || RIDOZ_GetRootElement(doc) == 0) {
    MessageBox("Die leere Position konnte nicht angelegt werden.", "GRUM", MB_OK | MB_ICONERROR);
    return false;
  }
  if (doc_) RIDOZ_CloseDoc(doc_);
  doc_ = doc;
  offeredNew_.clear();
  pendingPath_ = path;
  // Nothing on disk yet: any content counts as a change until it is saved.
  savedParts_.reset();
  disk_ = DiskState{};
  report_->SetText(kNoReport);
  Refresh();
  SetStatus(QStringLiteral("Neue Position"));
  return true;
}

void HostWindow::CommitOpenEdit() {
  QWidget* input = InputDialog();
  QPointer<QWidget> focus = QApplication::focusWidget();
  if (input == nullptr || focus == nullptr || !input->isAncestorOf(focus)) return;
  focus->clearFocus();
  // A table's editor hands the focus back to its table as it closes; any
  // other control gets it back here.
  if (QApplication::focusWidget() == nullptr && focus != nullptr && focus->isVisible()) focus->setFocus();
}

bool HostWindow::Save(const std::string& path) {
  saveFailure_ = SaveFailure::Refused;
  if (!doc_) return false;
  // Ctrl+S typed into a cell: what it holds is saved, a new row included.
  CommitOpenEdit();
  if (!TakeFromDialog()) {
    // The module kept the cut input out of the document; saving it would
    // lose what could not be read.
    MessageBox("Die Eingabe der Position überschreitet Grenzen des Programms und konnte nicht vollständig gelesen "
               "werden; sie wird nicht gespeichert, damit keine Eingabe verloren geht.",
               "GRUM", MB_OK | MB_ICONERROR);
    SetStatus(QStringLiteral("Nicht gespeichert."));
    return false;
  }
  std::string target = path;
  if (target.empty()) target = RIDOZ_GetCompleteFileName(doc_);
  if (target.empty()) target = pendingPath_;
  if (target.empty()) {
    OnSaveAs();
    return !IsModified();
  }
  // Held from the check to the rename, like `grum calc` holds a position.
  grum::lock::FileLock lock;
  if (struct stat st {}; ::stat(target.c_str(), &st) == 0) {
    switch (lock.Acquire(target, kLockWait)) {
      case grum::lock::FileLock::Result::Locked: break;
      case grum::lock::FileLock::Result::Busy:
        saveFailure_ = SaveFailure::Busy;
        MessageBox("Die Position wird gerade von einem anderen Programm bearbeitet; sie wird nicht gespeichert: " +
                       target,
                   "GRUM", MB_OK | MB_ICONERROR);
        SetStatus(QStringLiteral("Nicht gespeichert."));
        return false;
      case grum::lock::FileLock::Result::NotRegular:
        MessageBox("Keine gewöhnliche Datei (Ordner, FIFO oder Gerät); die Position wird nicht dorthin gespeichert: " +
                       target,
                   "GRUM", MB_OK | MB_ICONERROR);
        SetStatus(QStringLiteral("Nicht gespeichert."));
        return false;
      case grum::lock::FileLock::Result::Failed:
        break;  // unreadable: the writer decides (and says why)
    }
    if (!DiskUnchanged(target) &&
        MessageBox("Die Datei wurde seit dem Öffnen von einem anderen Programm geändert: " + target +
                       "\nSoll sie trotzdem überschrieben werden?",
                   "GRUM", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
      SetStatus(QStringLiteral("Nicht gespeichert."));
      return false;
    }
  }
  const bool ok = target == RIDOZ_GetCompleteFileName(doc_) ? RIDOZ_SaveDoc(doc_) : RIDOZ_SaveDocAs(doc_, target);
  if (!ok) {
    // The document store has said why.
    SetStatus(QStringLiteral("Nicht gespeichert: %1").arg(Q(RIDOZ_GetLastError())));
    return false;
  }
  RememberDisk(target);
  lock.Release();
  saveFailure_ = SaveFailure::None;
  pendingPath_.clear();
  Remember();
  Refresh();
  SetStatus(QStringLiteral("Gespeichert: %1").arg(Q(target)));
  savedSaid_ = true;
  return true;
}

std::string HostWindow::Calculate() {
  // A calculation alone writes its report to a private file, which goes
  // again: a report belongs beside the position only with the saved position.
  const grum::docbase::OutputFingerprintKeeper fingerprint(doc_);
  const CalcRun run = RunCalc(grum::docbase::kReportWhenDue);
  for (const auto& side : run.sideFiles) std::remove(side.first.c_str());
  if (!run.staged.empty()) {
    std::remove(run.staged.c_str());
    // Results as they were: so is the fingerprint of the report beside the position.
    if (run.state == "unchanged") fingerprint.PutBack();
  }
  return run.state;
}

// The dialog forms the combinations a change of the load cases made due,
// or says what they lack; the report calculates as F9 does.
bool HostWindow::FormDueCombinations() {
  return !dialogId_ || Command("FormDueCombinations", {{"CWnd*", dialogId_}}) != 0;
}

void HostWindow::CalculateAndShow() {
  if (!doc_) return;
  // F9 typed into a cell: the calculation takes what it holds.
  CommitOpenEdit();
  if (!FormDueCombinations()) {
    SetStatus(QStringLiteral("Nicht berechnet: die Einwirkungskombinationen sind noch zu bilden."));
    return;
  }
  const std::string state = Calculate();
  if (state != "calculated" && state != "unchanged") return;
  const QString said = status_ ? status_->text() : QString();
  ShowTab(5);
  if (!said.isEmpty()) SetStatus(said);
}

HostWindow::CalcRun HostWindow::RunCalc(const char* request) {
  if (!doc_) return {};
  TakeFromDialog();
  const RDoc cmd = CreateCallDoc("SilentCalc", true);
  const RElem root = RIDOZ_GetRootElement(cmd);
  RIDOZ_SetString(root, grum::docbase::kReportRequestAttr, request);
  CallDocAddParam(cmd, "int", static_cast<std::int32_t>(doc_));
  std::chrono::duration<double> took{};
  {
    // What the input check refuses is one list, as the results page shows
    // it; shown after the time is taken.
    grum::msg::CollectMessages collect("Meldungen der Berechnung");
    const auto began = std::chrono::steady_clock::now();
    module_->InterfaceFunc(cmd);
    took = std::chrono::steady_clock::now() - began;
  }
  CalcRun run;
  run.staged = RIDOZ_GetString(root, grum::docbase::kStagedReportAttr);
  run.report = RIDOZ_GetString(root, grum::docbase::kReportFileAttr);
  for (RElem e = RIDOZ_FindFirstChild(root, grum::docbase::kStagedSideFileElem); e != 0;
       e = RIDOZ_FindNextChild(e, grum::docbase::kStagedSideFileElem))
    run.sideFiles.emplace_back(RIDOZ_GetString(e, "staged"), RIDOZ_GetString(e, "target"));
  run.state = RIDOZ_GetString(root, "calcState");
  run.reportCurrent = RIDOZ_GetInt(root, grum::docbase::kReportCurrentAttr) != 0;
  const std::string& state = run.state;
  QString text;
  if (state == "calculated") text = Q(grum::docbase::CalculatedInText(took.count()));
  else if (state == "unchanged") text = QStringLiteral("Eingabe unverändert seit der letzten Berechnung; die Ergebnisse gelten.");
  else if (state == "noloadcase") text = QStringLiteral("Die Position hat keine Lastfälle; es wurde nichts berechnet.");
  else text = QStringLiteral("Die Berechnung wurde abgebrochen; die Position bleibt, wie sie war.");
  if (const RElem summary = RIDOZ_FindFirstChild(root, "summary"))
    text += QStringLiteral("  Felder: %1, Lastfälle: %2, Lastkombinationen: %3")
                .arg(RIDOZ_GetInt(summary, "fields"))
                .arg(RIDOZ_GetInt(summary, "loadCases"))
                .arg(RIDOZ_GetInt(summary, "combinations"));
  RIDOZ_CloseDoc(cmd);
  // The dialog shows the calculated position.
  GiveToDialog(true);
  Refresh();
  SetStatus(text);
  return run;
}

bool HostWindow::Report() {
  if (!doc_) return false;
  std::string position = RIDOZ_GetCompleteFileName(doc_);
  // A new position is saved first, under the name it was begun with (or one
  // asked for), as the question before the report said: the report lies
  // beside it.
  if (position.empty() && Save()) position = RIDOZ_GetCompleteFileName(doc_);
  if (position.empty()) {
    SetStatus(QStringLiteral("Es wurde kein Bericht geschrieben: die Position ist nicht gespeichert."));
    return false;
  }
  // The report is due whatever the last run wrote. It is written to a
  // private file and takes the report's place only once the position with
  // its results is saved: the report on disk always belongs to the saved
  // position.
  // An unchanged position whose report shows its results is not written
  // again, nor is its report.
  if (!FormDueCombinations()) {
    SetStatus(QStringLiteral("Es wurde kein Bericht geschrieben: die Einwirkungskombinationen sind noch zu bilden."));
    return false;
  }
  const bool unchanged = !IsModified();
  const CalcRun run = RunCalc(unchanged ? grum::docbase::kReportWhenDue : grum::docbase::kReportAnew);
  const std::string& state = run.state;
  if (unchanged && state == "unchanged" && run.staged.empty() && run.reportCurrent && !IsModified()) {
    for (const auto& side : run.sideFiles) std::remove(side.first.c_str());
    pages_->setCurrentWidget(report_);
    ShowReportOnDisk();
    ConvertAsSet(grum::docbase::OutputFileName(position));
    SetStatus(QStringLiteral("Bericht: %1 (Position und Bericht sind unverändert)").arg(Q(grum::docbase::OutputFileName(position))));
    return true;
  }
  const std::vector<std::pair<std::string, std::string>>& sideFiles = run.sideFiles;
  const std::string& staged = run.staged;
  const std::string rtf = grum::docbase::OutputFileName(position);
  bool placed = false, saved = false;
  std::string why;
  if ((state == "calculated" || state == "unchanged") && !staged.empty() && !rtf.empty()) {
    saved = Save();
    // Under the writer's rules, as `grum report` places it: a read-only or
    // not regular report stays, a linked one is written through, an
    // existing one keeps its mode.
    if (saved) placed = grum::atomic::PlaceFile(staged, rtf, &why);
  }
  if (!staged.empty() && !placed) std::remove(staged.c_str());
  for (const auto& [side, target] : sideFiles) {
    std::string sideWhy;
    if (saved && grum::atomic::PlaceFile(side, target, &sideWhy)) continue;
    if (saved) MessageBox("Die Datei kann nicht abgelegt werden: " + sideWhy, "GRUM", MB_OK | MB_ICONERROR);
    std::remove(side.c_str());
  }
  ShowReportOnDisk();
  if (!placed) {
    if (saved && !why.empty())
      MessageBox("Der Bericht kann nicht abgelegt werden: " + why, "GRUM", MB_OK | MB_ICONERROR);
    SetStatus(QStringLiteral("Es wurde kein Bericht geschrieben."));
    return false;
  }
  pages_->setCurrentWidget(report_);
  ConvertAsSet(rtf);
  SetStatus(QStringLiteral("Bericht: %1 (die Position ist gespeichert)").arg(Q(rtf)));
  return true;
}

void HostWindow::ConvertAsSet(const std::string& rtf) {
  // "Bericht öffnen" in the settings: the tab shows the RTF file; a PDF or
  // DOCX is made beside it as the module makes one.
  if (const grum::uislots::ConvertOutputFn convert = grum::uislots::ConvertOutput()) convert(rtf);
}

void HostWindow::ReportForModule() {
  if (!doc_) return;
  CommitOpenEdit();
  if (IsModified() &&
      MessageBox("Die Position hat Änderungen, die noch nicht gespeichert sind. Ein Bericht wird nur zur "
                 "gespeicherten Position neben ihr abgelegt.\nPosition jetzt speichern und den Bericht schreiben?",
                 "GRUM", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    SetStatus(QStringLiteral("Es wurde kein Bericht geschrieben: die Position hat ungespeicherte Änderungen."));
    return;
  }
  Report();
}

void HostWindow::ShowReportOnDisk() {
  // Read only while the tab is on show: it reads the file again whenever it
  // is shown, and a long report costs more to read and lay out than opening
  // the window does.
  if (pages_->currentWidget() != report_) return;
  const std::string rtf = doc_ ? grum::docbase::OutputFileName(RIDOZ_GetCompleteFileName(doc_)) : std::string();
  if (!rtf.empty() && grum::fs::Exists(rtf) && report_->LoadRtfFile(rtf) == 0) return;
  report_->SetText(kNoReport);
}

void HostWindow::ShowTab(int index) {
  pages_->setCurrentIndex(0);
  QWidget* dlg = InputDialog();
  auto* tabs = dlg ? qobject_cast<QTabBar*>(grum::ui::FindControl(dlg, 26000)) : nullptr;
  if (!tabs || tabs->count() == 0) return;
  tabs->setCurrentIndex(std::clamp(index, 0, tabs->count() - 1));
}

bool HostWindow::AskToSave() {
  if (!IsModified()) return true;
  const int answer = MessageBox("Die Position wurde geändert. Änderungen speichern?", "GRUM",
                                MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  if (answer == IDYES) return Save();
  return true;
}

void HostWindow::closeEvent(QCloseEvent* e) {
  if (AskToSave()) e->accept();
  else e->ignore();
}

void HostWindow::OnNew() {
  if (!AskToSave()) return;
  grum::ui::FileDialogRequest r{true, "Neue Position", offeredNew_, kFilter, "tkx", {}, true};
  if (const auto path = grum::ui::CurrentFileDialogs().Ask(r)) {
    if (grum::fs::Exists(*path)) {
      MessageBox("Die Datei gibt es schon; sie wird nicht überschrieben: " + *path, "GRUM", MB_OK);
      return;
    }
    NewPosition(*path);
  }
}

void HostWindow::OnOpen() {
  if (!AskToSave()) return;
  grum::ui::FileDialogRequest r{false, "Position öffnen", "", kFilter, "tkx", {}};
  if (const auto path = grum::ui::CurrentFileDialogs().Ask(r)) OpenFile(*path);
}

void HostWindow::OnSave() { Save(); }

void HostWindow::OnSaveAs() {
  if (!doc_) return;
  grum::ui::FileDialogRequest r{true, "Position speichern unter", RIDOZ_GetCompleteFileName(doc_), kFilter, "tkx", {}};
  if (const auto path = grum::ui::CurrentFileDialogs().Ask(r)) Save(*path);
}

}  // namespace grum::hostui
