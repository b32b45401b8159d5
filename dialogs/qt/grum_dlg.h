// The module's main dialog: six pages on tabs (pre-text, control values,
// system, bedding, loads, results) over one CGrumData that it owns while it
// exists. Leaving a page stores it into the data, entering one loads it;
// entering the results tab checks and calculates the position. The host
// reaches it only through the command interface (dialog_commands.h).
#pragma once

#include <array>
#include <memory>

#include "dialogs/qt/main_dlg_base.h"
#include "docbase/base/page_selector.h"
#include "platform/objects/objects.h"
#include "platform/ridoz/ridoz.h"

class CGrumData;
class CGrumPage;
class CGrumSteuDlg;
class QFrame;

namespace grum::ui {
class TabControl;
}

class CGrumDlg : public CMainDlgBase, public grum::docbase::PageSelector {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 26000;
  static constexpr int kTabId = 26000;
  static constexpr int kFrameId = 26006;

  explicit CGrumDlg(QWidget* parent = nullptr);
  ~CGrumDlg() override;

  CGrumData& Data() { return *data_; }
  grum::ui::TabControl* Tabs() const { return tabs_; }
  // The page widget of a tab (0..5).
  QWidget* Page(int index) const;
  CGrumSteuDlg* SteuPage() const { return steu_; }
  // The page of a tab other than the control page (nullptr for tab 1).
  CGrumPage* ExchangePage(int index) const;
  // The tab whose page is selected, -1 for none.
  int CurrentTab() const;

  void ShowPage() override;
  // As wide as the widest page wants, whichever is on show, so that a window
  // sized by it cuts none.
  QSize sizeHint() const override;
  // Opens the help file and topic of the current tab (F1); the opener's answer.
  int OnHelpInfo();
  // All pages into the data (save) or from it.
  void ExchangePages(bool save);

  // grum::docbase::PageSelector
  void SelectPage(int index) override;
  void RepaintDialog() override;
  // The message's grid cell (its grid, or the grid of that index on the page
  // on show) or control on the page on show.
  void SelectField(const PlauMessage& message) override;

  // The commands of the command interface.
  void SetData(RDoc doc);
  // False, with the document left as it was, when reading the position had
  // to cut its input: writing the cut input back would lose the rest.
  bool GetData(RDoc doc);
  RDoc CreateEmptyDoc();
  // Before a calculation: combinations that are due after a change of the
  // load cases are formed (see CGrumLastDlg::FormDueCombinations). False
  // when they are still due.
  bool FormDueCombinations();
  // The report on show could not be made for the input as it stands (the
  // combinations still due): the follow-up of the input does not try again
  // for the same input, which would ask the same question once more.
  void ReportTriedForThisInput();

  // True while entering the results tab calculates.
  bool Calculating() const { return calculating_; }
  // The input changed outside the pages (a support or a load dragged in the
  // preview's drawing): the results page on show gives the results of the
  // beam as it now stands, as entering it does; elsewhere the status line
  // follows the change.
  void InputChangedOutsideThePages();

  grum::objects::ObjectId Id() const { return id_; }
  // The live main dialog an id names, or nullptr.
  static CGrumDlg* FromId(std::int32_t id);

 protected:
  // Commits in the pages (a key or a click let go) are followed by the status line.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The window's status line says "die Ergebnisse gelten" only while the
  // input is the one the results were calculated from: after a change it
  // says so, once.
  // A report on show in the preview follows each change of the input.
  void FollowInputInStatus();
  bool ReportOnShow() const;
  // FollowInputInStatus after `ms`, once however often asked meanwhile.
  void FollowInputSoon(int ms);
  void OnTabSelected();
  void StorePage(int index);
  void LoadPage(int index);
  void ShowTip(int index);
  // The input check before the results tab calculates: true to calculate.
  // A failed check (or one with warnings) shows the plausibility dialog;
  // its jump selects the field, otherwise the system page is shown.
  bool CheckBeforeCalculation();

  std::unique_ptr<CGrumData> data_;
  std::array<CGrumPage*, 6> pages_{};  // the control page is steu_
  CGrumSteuDlg* steu_ = nullptr;
  grum::ui::TabControl* tabs_ = nullptr;
  QFrame* frame_ = nullptr;
  int shownTab_ = -1;
  bool calculating_ = false;
  bool inputChangeSaid_ = true;  // nothing to say until results stand for the input
  // The input the report on show was last made for after a change: a run
  // that failed (and said why) is not repeated for the same input.
  std::array<unsigned char, 16> reportTriedFor_{};
  bool followPending_ = false;
  // Counts the comparisons of the results tab: a follow-up asked before one
  // has nothing left to find.
  unsigned followTurn_ = 0;
  grum::objects::ObjectId id_ = 0;
};
