// The results page ("Ergebnisse"): the tree of every stored result by load
// case, combination and extremum; selecting an entry builds its curve in the
// data, shows its caption with maximum and minimum and redraws the preview.
// Paths and codes come from dialogs/core/result_tree.h.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "dialogs/core/result_tree.h"
#include "dialogs/qt/grum_page.h"

class QCheckBox;
class QPlainTextEdit;
class QShowEvent;
class QTreeWidget;
class QTreeWidgetItem;

class CGrumResultDlg : public CGrumPage {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 26002;
  static constexpr int kTreeId = 26002;
  static constexpr int kTextId = 26003;
  static constexpr int kOutputId = 26004;
  static constexpr int kRelevantId = 26012;
  static constexpr int kReinforcementId = 26005;

  CGrumResultDlg(CGrumData* data, QWidget* parent = nullptr);

  void ExchangeData(bool save) override;
  QTreeWidget* Tree() const { return tree_; }
  QPlainTextEdit* Text() const { return text_; }
  QCheckBox* RelevantOnly() const { return relevant_; }
  // The item of a path ("\"-separated as the tree builds it); nullptr when
  // absent. The entries on the way are made when they are still owed.
  QTreeWidgetItem* ItemByPath(const std::string& path);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Makes the tree anew when what it shows changed, and selects the first result.
  void FillTree();
  // Makes the headings of the two upper levels; the entries below a load
  // case or a combination are made when it is opened (or found by path).
  void AddHeadings(const std::vector<grum::dialogs::ResultHeading>& headings);
  // Makes the owed entries below `item`, once.
  void FillOwed(QTreeWidgetItem* item);
  void ShowSelectedResult();
  // False while the load cases changed since the results were made.
  bool ResultsValid() const;
  // "Bewehrung": the reinforcement dialog over the required areas of the results.
  void OpenReinforcement();

  QTreeWidget* tree_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QCheckBox* relevant_ = nullptr;
  bool loading_ = false;
  // The selected result's curve is built when the page is shown: a hidden
  // page would read every stored result of a big position for nothing.
  bool curveOwed_ = false;
  // What the tree's entries were made from: the same again keeps them.
  std::optional<grum::dialogs::ResultTreeInput> treeOf_;
  std::string selectPath_;  // of the tree on show
  // The headings not yet opened, with the group of the entries owed below each.
  std::unordered_map<QTreeWidgetItem*, int> owed_;
};
