#include "dialogs/qt/grum_dlg.h"

#include <algorithm>
#include <chrono>

#include <QApplication>
#include <QEvent>
#include <QAbstractSpinBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QGridLayout>
#include <QShortcut>
#include <QVBoxLayout>
#include <set>

#include "beam/data/grumdata.h"
#include "beam/data/limits.h"
#include "beam/entry/exports.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/dlg_grum_preview.h"
#include "dialogs/qt/dlg_import_val.h"
#include "dialogs/qt/grum_bett_dlg.h"
#include "dialogs/qt/grum_result_dlg.h"
#include "dialogs/qt/grum_page.h"
#include "dialogs/qt/grum_steu_dlg.h"
#include "dialogs/qt/grum_last_dlg.h"
#include "dialogs/qt/grum_sys_dlg.h"
#include "dialogs/qt/grum_var_def_page.h"
#include "dialogs/qt/plau_dlg.h"
#include "docbase/base/calculate.h"
#include "docbase/base/plau_ctrl.h"
#include "grid/core/zep_grid.h"
#include "docbase/vardef/vardef.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "platform/uislots/ui_slots.h"

namespace {
constexpr const char* kWindowType = "CWnd*";

std::set<const void*>& Live() {
  static std::set<const void*> live;
  return live;
}

std::string Tr(const std::string& text) { return LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumDlg", text); }

using grum::dialogs::kPageResults;
using grum::dialogs::kPageSteu;
using grum::dialogs::kPageSystem;
using grum::dialogs::kPageVarDef;
}  // namespace

CGrumDlg::CGrumDlg(QWidget* parent) : CMainDlgBase(parent), data_(std::make_unique<CGrumData>()) {
  data_->Anmerkungen.assign(grum::dialogs::kMainPageCount, std::string());
  data_->ownerDlg = this;
  data_->mainDialog = this;
  InstallImpValWarningDialog();
  // Keys and clicks inside the pages reach the status line's follow-up.
  qApp->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(0);
  tabs_ = new grum::ui::TabControl(this);
  tabs_->setExpanding(false);
  RegisterControl(kTabId, tabs_);
  layout->addWidget(tabs_);
  // The page area: every page lies on the same rectangle, one is shown.
  frame_ = new QFrame(this);
  frame_->setFrameShape(QFrame::StyledPanel);
  RegisterControl(kFrameId, frame_);
  auto* area = new QGridLayout(frame_);
  area->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(frame_, 1);

  const auto& info = grum::dialogs::MainPages();
  for (int i = 0; i < grum::dialogs::kMainPageCount; ++i) {
    CGrumPage* made = nullptr;
    switch (i) {
      case kPageSteu: break;
      case kPageSystem: made = new CGrumSysDlg(data_.get(), frame_); break;
      case grum::dialogs::kPageLoads: made = new CGrumLastDlg(data_.get(), frame_); break;
      case kPageResults: made = new CGrumResultDlg(data_.get(), frame_); break;
      case kPageVarDef:
        made = new CGrumVarDefPage(data_.get(), info[static_cast<std::size_t>(i)].templateId, frame_);
        break;
      case grum::dialogs::kPageBedding: made = new CGrumBettDlg(data_.get(), frame_); break;
    }
    pages_[static_cast<std::size_t>(i)] = made;
    QWidget* page = made;
    if (i == kPageSteu) page = steu_ = new CGrumSteuDlg(data_.get(), frame_);
    // Pages are children inside the dialog, never windows of their own.
    page->setWindowFlags(Qt::Widget);
    area->addWidget(page, 0, 0);
    page->hide();
  }
  for (int i = 0; i < grum::dialogs::kMainPageCount; ++i)
    tabs_->AddPage(i, i == kPageVarDef ? data_->GetPreTextTabCaption() : Tr(info[static_cast<std::size_t>(i)].title));
  // Every tab stays readable: the dialog is never narrower than its tab bar.
  setMinimumWidth(tabs_->sizeHint().width() + layout->contentsMargins().left() + layout->contentsMargins().right());
  connect(tabs_, &grum::ui::TabControl::pageSelected, this, [this](int) { OnTabSelected(); });
  // F1 anywhere in the dialog opens the help of the page on show.
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  help->setContext(Qt::WidgetWithChildrenShortcut);
  connect(help, &QShortcut::activated, this, [this] { OnHelpInfo(); });
  resize(720, 560);
  RememberInitialSize();

  id_ = grum::objects::Register(static_cast<QWidget*>(this), kWindowType);
  Live().insert(static_cast<QWidget*>(this));
}

QSize CGrumDlg::sizeHint() const {
  QSize hint = CMainDlgBase::sizeHint();
  const QMargins outer = layout()->contentsMargins();
  const QMargins inner = frame_->layout() ? frame_->layout()->contentsMargins() : QMargins();
  const int around = outer.left() + outer.right() + inner.left() + inner.right() + 2 * frame_->frameWidth();
  for (int i = 0; i < grum::dialogs::kMainPageCount; ++i)
    if (const QWidget* page = Page(i)) hint.setWidth(std::max(hint.width(), page->sizeHint().width() + around));
  return hint;
}

int CGrumDlg::OnHelpInfo() {
  const auto [file, topic] = grum::dialogs::HelpOfTab(CurrentTab());
  return OpenHelp(file, topic);
}

CGrumDlg::~CGrumDlg() {
  qApp->removeEventFilter(this);
  grum::objects::Unregister(id_);
  Live().erase(static_cast<QWidget*>(this));
  // A preview still pointing to the data forgets it, and so does the data
  // its dialog.
  if (auto* preview = data_->preview) preview->SetData(nullptr);
  data_->mainDialog = nullptr;
  data_->ownerDlg = nullptr;
  // The pages work on the data: they go first, in reverse order.
  for (int i = grum::dialogs::kMainPageCount - 1; i >= 0; --i) {
    if (i == kPageSteu) {
      delete steu_;
      steu_ = nullptr;
    } else {
      delete pages_[static_cast<std::size_t>(i)];
      pages_[static_cast<std::size_t>(i)] = nullptr;
    }
  }
}

CGrumDlg* CGrumDlg::FromId(std::int32_t id) {
  void* w = grum::objects::Lookup(static_cast<grum::objects::ObjectId>(id), kWindowType);
  if (!w || !Live().count(w)) return nullptr;
  return static_cast<CGrumDlg*>(static_cast<QWidget*>(w));
}

QWidget* CGrumDlg::Page(int index) const {
  if (index == kPageSteu) return steu_;
  if (index < 0 || index >= grum::dialogs::kMainPageCount) return nullptr;
  return pages_[static_cast<std::size_t>(index)];
}

CGrumPage* CGrumDlg::ExchangePage(int index) const {
  if (index < 0 || index >= grum::dialogs::kMainPageCount || index == kPageSteu) return nullptr;
  return pages_[static_cast<std::size_t>(index)];
}

int CGrumDlg::CurrentTab() const { return tabs_->GetCurSelPage(); }

void CGrumDlg::StorePage(int index) {
  if (index == kPageSteu) {
    steu_->UpdateData(true);
    steu_->SyncNorm(true);
  } else if (CGrumPage* p = ExchangePage(index)) {
    p->ExchangeData(true);
  }
}

void CGrumDlg::LoadPage(int index) {
  if (index == kPageSteu) {
    steu_->SyncNorm(false);
    steu_->UpdateData(false);
    steu_->SyncNorm(true);
  } else if (CGrumPage* p = ExchangePage(index)) {
    p->ExchangeData(false);
  }
}

void CGrumDlg::ShowTip(int index) {
  if (index < 0 || index >= grum::dialogs::kMainPageCount) return;
  grum::entry::ShowPageHelp(grum::dialogs::MainPages()[static_cast<std::size_t>(index)].tipFile);
}

void CGrumDlg::OnTabSelected() {
  // A tab change while the results tab calculates is ignored: the tab of the
  // page on show is selected again.
  if (calculating_ || data_->busy) {
    if (shownTab_ >= 0 && tabs_->GetCurSelPage() != shownTab_) tabs_->FindItemByPage(shownTab_);
    return;
  }
  ShowPage();
}

namespace {
// A key typed into a line (a field or a table's open cell) changes no data
// until the line is committed or left (a click, one of these keys, a
// shortcut): following the input in the status line would write the whole
// position into the document for nothing, on every key of a big position.
bool TypingIntoLine(const QKeyEvent* key) {
  const QWidget* focus = QApplication::focusWidget();
  if (qobject_cast<const QLineEdit*>(focus) == nullptr && qobject_cast<const QAbstractSpinBox*>(focus) == nullptr)
    return false;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return false;
    default:
      return (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
  }
}
}  // namespace

namespace {
// A release in a page's dialog is followed this long after, when the dialog
// has closed and its page has written the values back.
constexpr int kAfterDialogMs = 50;
}  // namespace

bool CGrumDlg::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if ((!inputChangeSaid_ || ReportOnShow()) && !followPending_ &&
      (t == QEvent::KeyRelease || t == QEvent::MouseButtonRelease) &&
      !(t == QEvent::KeyRelease && TypingIntoLine(static_cast<QKeyEvent*>(event)))) {
    auto* w = qobject_cast<QWidget*>(watched);
    // A click on the tabs changes no input: the page shown follows it itself.
    const bool onTabs = t == QEvent::MouseButtonRelease && w != nullptr && (w == tabs_ || tabs_->isAncestorOf(w));
    // A dialog a page opened (a section's, a support's springs) is a window
    // of its own whose parent is in this one: what its OK writes back counts,
    // once the dialog has closed and its page has taken the values.
    bool ours = false;
    for (const QWidget* p = w; p != nullptr && !ours; p = p->parentWidget()) ours = p == this;
    const bool inDialog = ours && w->window() != window();
    // After the event has done its work (the cell committed, the dialog closed).
    if (!onTabs && ours) FollowInputSoon(inDialog ? kAfterDialogMs : 0);
  }
  return CMainDlgBase::eventFilter(watched, event);
}

bool CGrumDlg::ReportOnShow() const { return data_->preview != nullptr && data_->preview->ShowsReport(); }

void CGrumDlg::FollowInputSoon(int ms) {
  if ((inputChangeSaid_ && !ReportOnShow()) || followPending_) return;
  followPending_ = true;
  QTimer::singleShot(ms, this, [this, turn = followTurn_] {
    if (turn != followTurn_) return;
    followPending_ = false;
    // Not while a dialog of a page is still open: its values are not back yet.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != window() && isAncestorOf(modal->parentWidget())) {
      FollowInputSoon(kAfterDialogMs);
      return;
    }
    FollowInputInStatus();
  });
}

void CGrumDlg::FollowInputInStatus() {
  CGrumData& d = *data_;
  if ((inputChangeSaid_ && !ReportOnShow()) || calculating_ || d.busy || d.doc == 0 || !d.inputCut.empty()) return;
  // Nothing is written that a reader would have to cut (as GetData).
  if (d.FieldCount() > grum::beam::data::kMaxFields || d.Lasten.size() > std::size_t{grum::beam::data::kMaxLoads})
    return;
  // What the action left to paint (the page, the table, the preview's new
  // drawing) is shown first: writing a big position out to compare it would
  // hold it back.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  // The data as the calculation would take them, against the input its results are from.
  d.SaveToDoc(d.doc);
  if (!CBaseData::InputChangedSinceResults(d.doc)) return;
  // The input's fingerprint only where a report on show needs it (a big
  // position's costs as much as the question above).
  CFingerPrint input;
  if (ReportOnShow()) d.GetInputFingerprint(input);
  if (ReportOnShow() && input.bytes != reportTriedFor_) {
    reportTriedFor_ = input.bytes;
    // The report on show is of the input before: made anew, as choosing
    // its tab makes it.
    calculating_ = true;
    const auto began = std::chrono::steady_clock::now();
    d.preview->ShowTab();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    calculating_ = false;
    if (d.doc != 0 && !CBaseData::InputChangedSinceResults(d.doc)) {
      inputChangeSaid_ = false;
      if (const auto& say = grum::uislots::HostStatus()) say(grum::docbase::CalculatedInText(took.count()));
      return;
    }
  }
  if (inputChangeSaid_) return;
  inputChangeSaid_ = true;
  if (const auto& say = grum::uislots::HostStatus())
    say(Tr("Eingabe geändert seit der letzten Berechnung; die Ergebnisse gelten nicht mehr."));
}

void CGrumDlg::InputChangedOutsideThePages() {
  if (calculating_ || data_->busy) return;
  if (shownTab_ == kPageResults && CurrentTab() == kPageResults) {
    // The diagram and the tree would show the results of the beam before.
    ShowPage();
    return;
  }
  FollowInputSoon(0);
}

void CGrumDlg::ShowPage() {
  if (calculating_ || data_->busy) return;
  const int tab = CurrentTab();
  if (tab < 0) return;
  for (int i = 0; i < grum::dialogs::kMainPageCount; ++i)
    if (QWidget* p = Page(i)) p->setVisible(i == tab);
  shownTab_ = tab;
  CGrumData& d = *data_;

  if (tab != kPageResults) {
    // No result diagram outside the results page.
    d.KurveWerte.clear();
    d.KurveX.clear();
    d.AbhebeZonen.clear();
    d.bErgebnisAnzeige = 0;
    for (int p : grum::dialogs::PagesStoredBefore(tab)) StorePage(p);
    ShowTip(tab);
    LoadPage(tab);
  } else {
    for (int p : grum::dialogs::PagesStoredBefore(tab)) StorePage(p);
    // The combinations follow the design code chosen on the control page; a
    // refusal has said why, and the input check stops there.
    d.FollowCombinationCode();
    if (!FormDueCombinations()) return;
    if (CheckBeforeCalculation()) {
      calculating_ = true;
      const auto began = std::chrono::steady_clock::now();
      const CalcStatus status = d.Calculate(0, 0);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
      // A run may change the input it wrote back; nothing to calculate left
      // the document as the data wrote it, results included.
      if (d.doc != 0 && !d.lastCalcUnchanged) d.ReadFromDoc(d.doc);
      calculating_ = false;
      // The input was just compared with the results' (or calculated): a
      // follow-up still pending would write it out again to find the same.
      ++followTurn_;
      followPending_ = false;
      // The page calculated on its own: the window says so.
      // A run that left results for the input: a later change is said.
      inputChangeSaid_ = !(d.lastCalcUnchanged || status.bCalculated);
      if (const auto& say = grum::uislots::HostStatus()) {
        if (d.lastCalcUnchanged)
          say(Tr("Eingabe unverändert seit der letzten Berechnung; die Ergebnisse gelten."));
        else if (status.bCalculated)
          say(grum::docbase::CalculatedInText(took.count()));
        else
          say(Tr("Die Berechnung wurde abgebrochen; die Position bleibt, wie sie war."));
      }
      d.bErgebnisAnzeige = 1;
      // Without a preview there is nothing to show the results in.
      if (d.preview) d.preview->SelectFirstTab();
      ShowTip(tab);
      LoadPage(tab);
    } else {
      return;
    }
  }
  d.Draw2D(0);
  d.Draw3D(1);
  if (tab == kPageResults) {
    if (d.preview) d.preview->DrawNow();
    return;
  }
  // Once the page and the preview's drawing are painted (the preview draws
  // on the next turn of the event loop): writing a big position out to
  // compare it would hold them back.
  FollowInputSoon(1);
}

bool CGrumDlg::FormDueCombinations() {
  auto* loads = dynamic_cast<CGrumLastDlg*>(ExchangePage(grum::dialogs::kPageLoads));
  if (data_->LKErstellen == 0) return true;
  return loads != nullptr && loads->FormDueCombinations();
}

void CGrumDlg::ReportTriedForThisInput() {
  CGrumData& d = *data_;
  if (d.doc == 0 || d.busy || !d.inputCut.empty()) return;
  // Nothing is written that a reader would have to cut (as GetData).
  if (d.FieldCount() > grum::beam::data::kMaxFields || d.Lasten.size() > std::size_t{grum::beam::data::kMaxLoads})
    return;
  d.SaveToDoc(d.doc);
  CFingerPrint input;
  d.GetInputFingerprint(input);
  reportTriedFor_ = input.bytes;
}

bool CGrumDlg::CheckBeforeCalculation() {
  CGrumData& d = *data_;
  CPlauCtrlV2 list;
  list.SetMainDialog(this, kTabId);
  const bool passed = d.CheckPlausibilityV2(list, 0);
  if (passed && list.CountWarnings() == 0) return true;
  PlauMessage selected;
  int code = grum::docbase::kPlauCancel;
  {
    // No tab change while the dialog is open.
    calculating_ = true;
    code = grum::dialogs::ShowPlausibility(list, selected, this);
    calculating_ = false;
  }
  // "Berechnung starten" is offered only without errors.
  if (code == grum::docbase::kPlauCalculate && passed) return true;
  if (d.doc != 0) d.ClearInputFingerprint();
  tabs_->FindItemByPage(kPageSystem);
  ShowPage();
  // The jump waits for the dialog's own end (the focus it gives back, the
  // tab change in progress), or these undo the cell it selects.
  if (code == grum::docbase::kPlauJump)
    QMetaObject::invokeMethod(
        this,
        [this, selected] {
          CPlauCtrlV2 jump;
          jump.SetMainDialog(this, kTabId);
          jump.JumpToField(selected);
        },
        Qt::QueuedConnection);
  d.Draw2D(0);
  d.Draw3D(1);
  return false;
}

void CGrumDlg::SelectField(const PlauMessage& m) {
  const int tab = CurrentTab();
  CZEPGridCtrl* grid = m.grid;
  if (grid == nullptr && m.gridIndex >= 0)
    if (CGrumPage* p = ExchangePage(tab)) grid = p->Grid(m.gridIndex);
  if (grid != nullptr && m.row >= 0 && m.column >= 0) {
    // The window active again, so that the cell's grid has the focus.
    if (window() != nullptr) window()->activateWindow();
    grid->SelectCell(m.row, m.column);
    return;
  }
  if (m.control < 0) return;
  auto* page = qobject_cast<grum::ui::DialogBase*>(Page(tab));
  if (page == nullptr) return;
  if (QWidget* w = page->Item(m.control)) w->setFocus();
  if (m.notifyParent) page->RunCommand(m.control);
}

namespace {
// After the window's first paint on opening a big position, mostly before a first click on the tab.
constexpr int kLoadRowsLaterMs = 1000;
}  // namespace

void CGrumDlg::ExchangePages(bool save) {
  if (CGrumPage* p = ExchangePage(kPageVarDef)) p->ExchangeData(save);
  if (!save) steu_->SyncNorm(false);
  steu_->UpdateData(save);
  steu_->SyncNorm(true);
  // The load table's thousands of rows are not made for a page behind
  // another tab while the window opens or changes: a moment later, when the
  // window is painted, or when the page is shown (LoadPage), whichever comes first.
  auto* loads = dynamic_cast<CGrumLastDlg*>(ExchangePage(grum::dialogs::kPageLoads));
  const bool holdLoads = !save && loads != nullptr && CurrentTab() != grum::dialogs::kPageLoads;
  if (holdLoads) loads->HoldLoadRows(true);
  for (int i = kPageSystem; i <= kPageResults; ++i)
    if (CGrumPage* p = ExchangePage(i)) p->ExchangeData(save);
  if (holdLoads) {
    loads->HoldLoadRows(false);
    if (loads->LoadRowsOwed())
      QTimer::singleShot(kLoadRowsLaterMs, loads, [this, loads] {
        if (!calculating_ && !data_->busy) loads->FillOwedLoadRows();
      });
  }
  UpdateData(save);
}

void CGrumDlg::SelectPage(int index) {
  // Nothing jumps to another page while the results tab calculates.
  if (calculating_ || data_->busy) return;
  CMainDlgBase::SelectPage(index, tabs_);
}

void CGrumDlg::RepaintDialog() { update(); }

void CGrumDlg::SetData(RDoc doc) {
  CGrumData& d = *data_;
  // Results that stand for the document's input may be said to hold (the
  // window calculates too): a change from here on is said.
  inputChangeSaid_ = doc == 0 || CBaseData::InputChangedSinceResults(doc) ||
                     RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "result") == 0;
  bool opened = false;
  if (doc != d.doc) {
    d.doc = doc;
    if (d.preview) d.preview->ForgetReport();
    if (doc != 0) {
      d.SetDefaults();
      d.ReadFromDoc(doc);
      // Load cases beyond what the calculation holds are named as it names
      // them; the window builds no row for them.
      if (const std::string problem = grum::dialogs::StoredLoadCaseProblem(d); !problem.empty())
        MessageBox(problem, "", MB_OK | MB_ICONWARNING);
      ExchangePages(false);
      tabs_->FindItemByPage(d.GetStartTab(kPageSystem));
      ShowPage();
      opened = true;
    }
  }
  EvaluateVarDef(d.varDef);
  d.UpdateVariables();  // references removed by the evaluation read 0 from now on
  if (CGrumPage* p = ExchangePage(kPageVarDef)) p->ExchangeData(false);
  ShowPage();
  // A position opened on the system page takes the keys typed at once: a
  // beam begins with a length.
  if (opened && CurrentTab() == kPageSystem)
    if (auto* system = dynamic_cast<CGrumSysDlg*>(ExchangePage(kPageSystem))) system->FocusFirstLength();
}

bool CGrumDlg::GetData(RDoc doc) {
  CGrumData& d = *data_;
  if (doc == 0 || doc != d.doc) return true;
  if (!d.inputCut.empty()) return false;
  ExchangePages(true);
  // Nothing is written that a reader would have to cut.
  if (d.FieldCount() > grum::beam::data::kMaxFields || d.Lasten.size() > std::size_t{grum::beam::data::kMaxLoads})
    return false;
  d.SaveToDoc(doc);
  d.RememberTab(CurrentTab());
  return true;
}

RDoc CGrumDlg::CreateEmptyDoc() {
  // A new position from the module's defaults alone: what the dialog held
  // before (fields, loads, results) is not carried into it.
  const RDoc doc = grum::entry::CreateEmptyPosition();
  if (doc == 0) return 0;
  SetData(doc);
  return doc;
}
