// The plausibility dialog ("Plausibilitätskontrolle"): the messages of the
// input check in a tree, one item per message, with the counts of errors and
// warnings. It ends with 1 to jump to the selected message's field (OK, the
// jump button or a double click), 2 for "Abbrechen" and for Esc, 3 for
// "Berechnung starten" (offered only when there is no error).
#pragma once

#include <string>
#include <vector>

#include "commonui/qt/dialog_base.h"
#include "commonui/qt/message_list_dialog.h"
#include "docbase/base/plau_ctrl.h"

class QTreeWidget;
class QTreeWidgetItem;

class CPlauCtrlV2::CPlauDlg : public grum::ui::DialogBase, public grum::ui::MessageFormIds {
 public:
  static constexpr int kTemplateId = 518;
  static constexpr int kJump = 11116;
  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;
  static constexpr int kCalculate = 3;

  explicit CPlauDlg(QWidget* parent = nullptr);
  // The list to show (not owned); fills the tree and the counts.
  void SetPlauCtrl(CPlauCtrlV2* list);
  // The message chosen with end code 1 (the defaults before).
  void GetSelectedMessage(PlauMessage& out) const { out = selected_; }
  QTreeWidget* Tree() const { return tree_; }

  // Esc ends like "Abbrechen".
  void reject() override;

 private:
  void Fill();
  void OnSelectionChanged();
  void Choose();
  // The message of an item, nullptr when it has none.
  const PlauMessage* MessageOf(QTreeWidgetItem* item) const;

  CPlauCtrlV2* list_ = nullptr;
  PlauMessage selected_;
  std::vector<PlauMessage> shown_;
  QTreeWidget* tree_ = nullptr;
};

// The older plausibility dialog: plain input-check texts, each shown as an
// error, on the same controls as CPlauCtrlV2::CPlauDlg. Nothing can be jumped
// to; OK ends it with 1, "Abbrechen" and Esc with 2.
class CPlausibilitaetDlg : public grum::ui::DialogBase {
 public:
  static constexpr int kTemplateId = CPlauCtrlV2::CPlauDlg::kTemplateId;
  static constexpr int kJump = CPlauCtrlV2::CPlauDlg::kJump;
  static constexpr int kOk = CPlauCtrlV2::CPlauDlg::kOk;
  static constexpr int kCancel = CPlauCtrlV2::CPlauDlg::kCancel;
  static constexpr int kCalculate = CPlauCtrlV2::CPlauDlg::kCalculate;
  static constexpr int kTree = CPlauCtrlV2::CPlauDlg::kTree;

  struct Record {
    int flag = 1;
    std::string text;
    int image = 0;  // 0 error icon, 1 exclamation icon
  };

  explicit CPlausibilitaetDlg(QWidget* parent = nullptr);
  // One record {1, text, 0} per text; fills the tree.
  void SetMessages(const std::vector<std::string>& texts);
  const std::vector<Record>& Records() const { return records_; }
  QTreeWidget* Tree() const { return tree_; }

  void reject() override;

 private:
  void Fill();

  std::vector<Record> records_;
  QTreeWidget* tree_ = nullptr;
};

namespace grum::dialogs {

// Shows the texts in CPlausibilitaetDlg modally (through the modal slot);
// answers the end code.
int ShowPlausibilityTexts(const std::vector<std::string>& texts, QWidget* parent = nullptr);

// Shows `list` modally (through the modal slot) over `parent`; answers the
// end code, with the chosen message in `selected` for 1.
int ShowPlausibility(CPlauCtrlV2& list, PlauMessage& selected, QWidget* parent);

}  // namespace grum::dialogs
