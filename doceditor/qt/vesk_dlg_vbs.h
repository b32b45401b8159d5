// The script dialog: which script sources the formula lines can call (the
// maker's and the user's macro file and the document's own script), each
// editable in a text dialog of ours, and the choice of the user's file.
#pragma once

#include <string>

#include "commonui/qt/dialog_base.h"

class QLineEdit;
class QLabel;
class QPlainTextEdit;

namespace grum::doceditor {
class ScriptSession;
}

// A script text in an editor of its own: the engine's error shown above it
// and the cursor on the error's line.
class CVeskDlgMacroEdit : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  enum : int { kIdText = 1001, kIdError = 1002 };

  CVeskDlgMacroEdit(const std::string& title, const std::string& text, const std::string& error, int line,
                    QWidget* parent = nullptr);
  std::string Text() const;

  // Runs the dialog modally; false for Cancel, `text` unchanged then.
  static bool EditText(std::string& text, const std::string& error, int line, const std::string& title,
                       QWidget* parent);

 private:
  QPlainTextEdit* edit_;
};

class CVeskDlgVBS : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  enum : int {
    kIdMakerPath = 1009,
    kIdUserPath = 1010,
    kIdEditMaker = 1011,
    kIdEditUser = 1012,
    kIdEditScript = 1013,
    kIdChooseUser = 1014,
    kIdHelp = 1015,
    kIdOk = 1,
    kIdCancel = 2,
  };

  explicit CVeskDlgVBS(QWidget* parent = nullptr);

  // Set by the caller before the dialog is shown and read back after OK.
  std::string makerPath;
  std::string userPath;
  std::string script;
  grum::doceditor::ScriptSession* session = nullptr;  // not owned

  // Edits a macro file on disk in the text dialog, at `line` with `error`
  // shown; a missing file is created with the result. The file is replaced
  // atomically; a failed write says so and keeps the old file.
  static void EditMacroFile(const std::string& path, const std::string& error, int line, QWidget* parent);

  // The paths shown in the edits (save false) or read from them (save true).
  void Exchange(bool save);

 private:
  void ChooseUserFile();

  QLineEdit* maker_;
  QLineEdit* user_;
};
