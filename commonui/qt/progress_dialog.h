// A modeless progress window for work on the user-interface thread. While it
// is open its owner (the parent's top-level window) is disabled; every step
// first lets waiting events run, so the application keeps painting and
// "Abbrechen" can be pressed. The events run with the owner disabled and
// never re-entrantly: a step called from such an event moves the bar without
// pumping again. An owner that was disabled before stays disabled after.
#pragma once

#include <QDialog>
#include <QPointer>
#include <string>

#include "commonui/core/progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace grum::ui {

class ProgressDialog : public QDialog {
  Q_OBJECT

 public:
  // `caption` is German; it is translated when the window opens.
  explicit ProgressDialog(std::string caption = "Bitte warten ...");
  ~ProgressDialog() override;

  // Disables the owner (when it is enabled) and shows the window; a null
  // parent gives a free-standing window.
  bool Create(QWidget* parent);
  void SetRange(int lower, int upper);
  void SetStep(int step);
  int StepIt();
  int SetPos(int pos);
  int OffsetPos(int delta);
  void SetStatus(const std::string& text);
  // Returns and clears the cancelled flag.
  bool CheckCancelButton();
  // Closes the window and gives the owner back its input.
  void Destroy();

  const ProgressModel& Model() const { return model_; }

  // Esc (or closing the window): the work is cancelled, the window closes
  // and the owner gets its input back; CheckCancelButton reports it.
  void reject() override;
  QString PercentText() const;
  QWidget* Owner() const { return owner_; }

 private:
  void Pump();
  void Show();

  ProgressModel model_;
  std::string caption_;
  QProgressBar* bar_ = nullptr;
  QLabel* percent_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPointer<QWidget> owner_;
  // Where the owner's keys went: disabling the owner takes its focus.
  QPointer<QWidget> ownerFocus_;
  bool ownerDisabled_ = false;
  bool cancelled_ = false;
  bool pumping_ = false;
};

}  // namespace grum::ui
