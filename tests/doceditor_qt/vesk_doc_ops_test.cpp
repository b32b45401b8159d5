// The editor page's document operations on a real position: the text typed
// into the control, the dialogs driven through their widgets, and the
// position's document data checked afterwards.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <filesystem>

#include "commonui/core/file_dialogs.h"
#include "commonui/core/menu_chooser_slot.h"
#include "commonui/qt/modal.h"
#include "commonui/qt/progress_dialog.h"
#include "doceditor/core/doc_ops.h"
#include "doceditor/core/pretext_run.h"
#include "doceditor/core/script_session.h"
#include "doceditor/qt/vesk_dlg_formula.h"
#include "doceditor/qt/vesk_dlg_import_doc.h"
#include "doceditor/qt/vesk_dlg_vbs.h"
#include "doceditor/qt/vesk_grid_dlg.h"
#include "doceditor/qt/vesk_small_dlgs.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "services/misc/misc.h"
#include "services/settings/regsettings.h"
#include "tests/docbase/position_support.h"
#include "tests/support/qt/qt_support.h"

namespace {

namespace fs = std::filesystem;
namespace dc = grum::doceditor;
using grum::doceditor::qt::VeskTextEdit;

const char* kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 ";

std::string Text(const CVeskSubData& d) { return std::string(dc::BufferText(d.rtf)); }

// The text a building block holds under "input\Vesk".
bool ReadBlock(const std::string& path, CVeskSubData& doc) {
  doc.Clear();
  const RDoc d = RIDOZ_OpenDoc(path);
  if (d == 0) return false;
  const RElem vesk = RIDOZ_GetHandleByPath(d, "input\\Vesk");
  if (vesk != 0) doc.ReadFromDoc(vesk);
  RIDOZ_CloseDoc(d);
  return vesk != 0 && doc.HasDocument();
}

// The titles of the progress windows shown while it lives.
class ProgressWatch : public QObject {
 public:
  ProgressWatch() { qApp->installEventFilter(this); }
  ~ProgressWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* p = qobject_cast<grum::ui::ProgressDialog*>(o)) titles.push_back(p->windowTitle().toStdString());
    return false;
  }
  std::vector<std::string> titles;
};

// A position in a folder of its own, beside the source position "Pos1.tkx"
// that exports A1 = 42.5 kN under "Auflager"; the suite's templates in the
// private home.
class DocOpsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    dc::InstallPreTextWriter();
    fs::create_directories(home_.path() / "share" / "Vorlagen");
    for (const char* name : {"Freie Textvorlage.rtf", "TK-Vesk Vorbelegung.tkx"})
      fs::copy_file(grum::test::SourcePath(std::string("resources/share/Vorlagen/") + name),
                    home_.path() / "share" / "Vorlagen" / name);
    grum::test::WriteFile(dir_.file("Pos1.tkx"), R"(<root progname="GRUM" version="1.00"><input/><exports>
<value desc="Auflager" varName="A1" val="42.5" unit="kN"/></exports></root>)");
    grum::test::WriteFile(dir_.file("Decke.tkx"), R"(<root progname="GRUM" version="1.00"><input/></root>)");
    pos_.doc = RIDOZ_OpenDoc(dir_.file("Decke.tkx"));
    ASSERT_NE(pos_.doc, 0u);
    page_ = std::make_unique<CVeskSubDlg>(&pos_.veskData);
    page_->resize(700, 500);
  }
  void TearDown() override {
    page_.reset();
    RIDOZ_CloseDoc(pos_.doc);
  }
  void Load(const std::string& body) {
    dc::SetBufferText(pos_.veskData.rtf, std::string(kHeader) + body + "}\r\n");
    page_->ExchangeData(false);
  }
  VeskTextEdit* Edit() { return page_->Editor(); }
  // The position written into its document, as the host's "GetData" does.
  std::string Saved() {
    pos_.SaveToDoc(pos_.doc);
    return RIDOZ_SaveDocToString(pos_.doc);
  }

  grum::test::PrivateHome home_;
  grum::test::TempDir dir_;
  grum::test::RecordMessages messages_;
  grum::test::CTestPosition pos_;
  std::unique_ptr<CVeskSubDlg> page_;
};

TEST_F(DocOpsPage, EmptyTextRuleThroughTheControl) {
  page_->ExchangeData(false);  // no document: the empty template
  page_->ExchangeData(true);
  EXPECT_EQ(pos_.veskData.isEmpty, 1) << "only the final paragraph mark";
  Edit()->setFocus();
  QTest::keyClicks(Edit(), "x");
  page_->ExchangeData(true);
  EXPECT_EQ(pos_.veskData.isEmpty, 0) << "one character more";
  EXPECT_NE(Text(pos_.veskData).find("x\\par"), std::string::npos) << Text(pos_.veskData);
  EXPECT_NE(Saved().find("isEmpty=\"0\""), std::string::npos);
  QTest::keyClick(Edit(), Qt::Key_Backspace);
  page_->ExchangeData(true);
  EXPECT_EQ(pos_.veskData.isEmpty, 1);
}

// F5: the formula line is evaluated in the text, the take-over record
// "lt|Pos1\Auflager|A1" adds the value to the variable sheet, "LT|x" is
// ignored; the clipboard is never used.
TEST_F(DocOpsPage, CalculationEvaluatesTheTextAndTakesTheRecordsOver) {
  QApplication::clipboard()->setText("Zwischenablage");
  Load("\\cf2 a = 2*3 = 0\\cf0\\par\r\n$C_lt(\"Pos1\\\\Auflager\",\"A1\")\\par\r\n$C_LT(\"x\")\\par\r\n");
  // Loading calculated already: 2 * 3 = 6, written as the field's 0 decimals.
  EXPECT_NE(Text(pos_.veskData).find("a = 2*3 = 6\\cf0"), std::string::npos) << Text(pos_.veskData);
  ASSERT_EQ(pos_.varDef.GetSize(), 1);
  const auto* e = dynamic_cast<CVarDef::CVarDefImpVal*>(pos_.varDef.GetEntry(0));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_ImpVal.varPath, "Pos1\\Auflager");
  EXPECT_EQ(e->m_ImpVal.varName, "A1");
  EXPECT_EQ(e->m_ImpVal.value, 42.5);

  // A new line typed after the first, marked as formula and calculated with F5's command.
  Edit()->SetSelection(0, -1);
  QTextCursor c = Edit()->textCursor();
  c.setPosition(Edit()->document()->findBlockByNumber(0).position() + 11);  // behind "a = 2*3 = 6"
  Edit()->setTextCursor(c);
  QTest::keyClick(Edit(), Qt::Key_Return);
  QTest::keyClicks(Edit(), "b = a+A1 = 0.0");
  c = Edit()->textCursor();
  c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
  Edit()->setTextCursor(c);
  Edit()->SetFormulaMark(true);
  // The progress window's title is the string-table text 40051, whatever
  // command carries that number.
  ASSERT_TRUE(grum::LoadResStringTable(grum::test::SourcePath("resources/share/strings/strings.txt")));
  ProgressWatch watch;
  page_->Calculate(-1);
  EXPECT_EQ(watch.titles, (std::vector<std::string>{"Berechne aktuelles Dokument"}));
  EXPECT_TRUE(page_->isEnabled()) << "the page has its input back";
  // 6 + 42.5 = 48.5 with one decimal.
  EXPECT_NE(Text(pos_.veskData).find("b = a+A1 = 48.5"), std::string::npos) << Text(pos_.veskData);
  EXPECT_EQ(pos_.varDef.GetSize(), 1) << "the same record updates its line";
  EXPECT_EQ(pos_.veskData.isEmpty, 0);
  const std::string saved = Saved();
  EXPECT_NE(saved.find("varPath=\"Pos1\\Auflager\""), std::string::npos);
  EXPECT_EQ(QApplication::clipboard()->text(), QString("Zwischenablage"));
  EXPECT_EQ(Text(pos_.veskData).find("Zwischenablage"), std::string::npos);
}

// F5 stores what it then shows, whether the calculation changed the text,
// left it as it was, or left markers in it that showing resolves.
TEST_F(DocOpsPage, CalculationStoresWhatItShows) {
  // F5 is pressed on a page on show (a hidden page stores the document's own text).
  page_->show();
  struct Case {
    const char* what;
    QString find, replace;  // typed over the first `find` before F5
    const char* stored;     // in the stored text afterwards
    const char* gone;       // not in it
  } cases[] = {
      {"nothing changes", "", "", "a = 2*3 = 6\\cf0", "$R$"},
      {"a result changes", "= 6", "= 5", "a = 2*3 = 6\\cf0", "= 5"},
      {"a typed marker", "Ende", "Ende$R$", "\\qr", "$R$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load("\\cf2 a = 2*3 = 6\\cf0\\par\r\nEnde\\par\r\n");
    if (!c.find.isEmpty()) {
      QTextCursor at = Edit()->document()->find(c.find);
      ASSERT_FALSE(at.isNull());
      at.insertText(c.replace);
    }
    page_->Calculate(-1);
    const std::string stored = Text(pos_.veskData);
    EXPECT_NE(stored.find(c.stored), std::string::npos) << stored;
    EXPECT_EQ(stored.find(c.gone), std::string::npos) << stored;
    CRtfBufferList shown;
    Edit()->StreamOutRtf(shown, false);
    EXPECT_EQ(stored, std::string(dc::BufferText(shown)));
  }

  // A text in another RTF form than the editor writes, whose result changes:
  // F5 stores the text as the control writes it, and a save without an edit
  // afterwards changes nothing.
  Load("\\cf2 a = 2*3 = 5\\cf0\\par\r\nM\\'e4rz\\par\r\n");
  page_->Calculate(-1);
  const std::string calculated = Text(pos_.veskData);
  EXPECT_NE(calculated.find("= 6\\cf0\\par\r\nM\\u228?rz\\par"), std::string::npos) << calculated;
  CRtfBufferList shown;
  Edit()->StreamOutRtf(shown, false);
  EXPECT_EQ(calculated, std::string(dc::BufferText(shown)));
  page_->ExchangeData(true);
  EXPECT_EQ(Text(pos_.veskData), calculated);
}

// A page of its own on a position in the fixture's folder, loaded with
// `text`, shown before loading or not.
struct LoadedPage {
  grum::test::CTestPosition pos;
  std::unique_ptr<CVeskSubDlg> page;
  LoadedPage(const std::string& file, const std::string& text, bool shown) {
    pos.doc = RIDOZ_OpenDoc(file);
    page = std::make_unique<CVeskSubDlg>(&pos.veskData);
    page->resize(700, 500);
    if (shown) page->show();
    dc::SetBufferText(pos.veskData.rtf, text);
    page->ExchangeData(false);
  }
  ~LoadedPage() {
    page.reset();
    RIDOZ_CloseDoc(pos.doc);
  }
  // The control's text, read past the page so that nothing is put into it.
  QString InControl() const { return page->findChild<VeskTextEdit*>()->toPlainText(); }
  std::string Stored() const { return Text(pos.veskData); }
};

// The paragraphs' and cells' texts of an RTF text, a line each.
std::string LinesOf(const std::string& rtf) {
  dc::RtfDocument m;
  if (!m.Read(rtf)) return "not RTF";
  std::string lines;
  for (const dc::RtfBlock& b : m.blocks) {
    if (!b.isRow) lines += dc::ParagraphText(b.paragraph) + "\n";
    for (const dc::RtfCell& cell : b.row.cells)
      for (const dc::RtfParagraph& p : cell.paragraphs) lines += dc::ParagraphText(p) + "\n";
  }
  return lines;
}

// A page loaded while not on show (the variable page on another tab) keeps a
// text of several paragraphs in the document: saving writes it as it was
// read (with the results the calculation updated), F5 and the take-over
// records work there and give what a page on show gives; shown later, it
// shows that text, and once edited stores what a page on show stores. A text holding a
// marker only the control resolves, or of one paragraph (only the control
// tells whether it counts as empty), goes into the control at once.
TEST_F(DocOpsPage, AHiddenPageWorksOnTheDocumentAsAShownPageDoes) {
  grum::test::WriteFile(dir_.file("Decke2.tkx"), R"(<root progname="GRUM" version="1.00"><input/></root>)");
  struct Case {
    const char* what;
    const char* body;
    bool staysInDocument;
  } cases[] = {
      {"results current, a table row",
       "\\cf2 a = 2*3 = 6\\cf0\\par\r\n\\trowd\\cellx2835\\cellx5670\\pard\\intbl\\cf2 b = a*2 = 12\\cf0\\cell\\pard"
       "\\intbl Fl\\'e4che\\cell\\row\r\n\\pard Ende\\par\r\n",
       true},
      {"a result to update", "\\cf2 a = 2*3 = 0\\cf0\\par\r\nEnde\\par\r\n", true},
      {"a take-over record", "\\cf2 a = 2*3 = 0\\cf0\\par\r\n$C_lt(\"Pos1\\\\Auflager\",\"A1\")\\par\r\nEnde\\par\r\n",
       true},
      {"a marker", "\\cf2 a = 2*3 = 6\\cf0\\par\r\nEnde$R$\\par\r\n", false},
      {"one paragraph", "\\cf2 a = 2*3 = 0\\cf0\\par\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = std::string(kHeader) + c.body + "}\r\n";
    // What the calculation makes of the text: 2 * 3 = 6.
    std::string calculated = text;
    if (const std::size_t at = calculated.find("= 2*3 = 0"); at != std::string::npos) calculated[at + 8] = '6';
    LoadedPage hidden(dir_.file("Decke.tkx"), text, false), shown(dir_.file("Decke2.tkx"), text, true);
    EXPECT_EQ(hidden.page->TextInControl(), !c.staysInDocument);
    EXPECT_EQ(hidden.InControl().contains("a = 2*3"), !c.staysInDocument) << hidden.InControl().toStdString();
    const auto sameAsShown = [&](bool bytes) {
      if (bytes || !c.staysInDocument) {
        EXPECT_EQ(hidden.Stored(), shown.Stored());
      }
      EXPECT_EQ(LinesOf(hidden.Stored()), LinesOf(shown.Stored()));
      EXPECT_EQ(hidden.pos.veskData.isEmpty, shown.pos.veskData.isEmpty);
      ASSERT_EQ(hidden.pos.varDef.GetSize(), shown.pos.varDef.GetSize());
      for (int i = 0; i < hidden.pos.varDef.GetSize(); ++i) {
        const auto* h = dynamic_cast<CVarDef::CVarDefImpVal*>(hidden.pos.varDef.GetEntry(i));
        const auto* s = dynamic_cast<CVarDef::CVarDefImpVal*>(shown.pos.varDef.GetEntry(i));
        ASSERT_TRUE(h && s);
        EXPECT_EQ(h->m_ImpVal.varName, s->m_ImpVal.varName);
        EXPECT_EQ(h->m_ImpVal.value, s->m_ImpVal.value);
      }
    };
    hidden.page->ExchangeData(true);
    shown.page->ExchangeData(true);
    if (c.staysInDocument) {
      EXPECT_EQ(hidden.Stored(), calculated);
    }
    EXPECT_NE(hidden.Stored().find("a = 2*3 = 6\\cf0"), std::string::npos) << hidden.Stored();
    sameAsShown(false);
    EXPECT_EQ(hidden.pos.veskData.isEmpty, 0);
    if (std::string(c.what) == "a take-over record") {
      ASSERT_EQ(hidden.pos.varDef.GetSize(), 1);
      EXPECT_EQ(dynamic_cast<CVarDef::CVarDefImpVal*>(hidden.pos.varDef.GetEntry(0))->m_ImpVal.value, 42.5);
    }
    // F5 (the page's command) before the page was ever shown.
    hidden.page->RunCommand(CVeskSubDlg::kIdCalculate);
    shown.page->RunCommand(CVeskSubDlg::kIdCalculate);
    EXPECT_EQ(hidden.page->TextInControl(), !c.staysInDocument);
    hidden.page->ExchangeData(true);
    shown.page->ExchangeData(true);
    if (c.staysInDocument) {
      EXPECT_EQ(hidden.Stored(), calculated);
    }
    sameAsShown(false);
    // Shown: the same text, still stored as read until it is edited; then
    // stored as the page on show stores it.
    hidden.page->show();
    EXPECT_TRUE(hidden.page->TextInControl());
    EXPECT_EQ(hidden.InControl(), shown.InControl());
    hidden.page->ExchangeData(true);
    if (c.staysInDocument) {
      EXPECT_EQ(hidden.Stored(), calculated);
    }
    for (LoadedPage* p : {&hidden, &shown}) {
      p->page->Editor()->setFocus();
      QTest::keyClick(p->page->Editor(), Qt::Key_End, Qt::ControlModifier);
      QTest::keyClicks(p->page->Editor(), "x");
      p->page->ExchangeData(true);
    }
    sameAsShown(true);
    EXPECT_NE(LinesOf(hidden.Stored()).find('x'), std::string::npos) << hidden.Stored();
  }
}

TEST_F(DocOpsPage, RegeneratedTextIsTakenOnceWithoutTheClipboard) {
  QApplication::clipboard()->setText("Zwischenablage");
  pos_.veskData.rePaste = 1;
  Load("\\cf2 h = 0.5\\cf0\\par\r\n");
  EXPECT_EQ(pos_.veskData.rePaste, 0);
  EXPECT_EQ(QApplication::clipboard()->text(), QString("Zwischenablage"));
  EXPECT_EQ(Edit()->toPlainText().count("h = 0.5"), 1) << Edit()->toPlainText().toStdString();
}

// The overview through its grid: "Export" ticked with the keyboard, a
// description typed; the type-3 line refuses "Eingabe"; a decimal comma is
// a decimal point.
TEST_F(DocOpsPage, FormulaOverviewRewritesBothListsOnOK) {
  pos_.veskData.exportValues = {{"alt", "c", "", 1.0}};
  pos_.veskData.inputValues = {{"Höhe", "h", "m", 0.0}};
  Load("\\cf2 h = 1,25\\par\r\nq = h*4 = 0.00\\par\r\nh*2 = 0.0\\cf0\\par\r\n");
  const auto exportsBefore = pos_.veskData.exportValues;
  bool shown = false;
  {
    grum::ui::ScopedModalRunner runner([&](QDialog& q) {
      auto* dlg = dynamic_cast<CVeskDlgFormula*>(&q);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return 0;
      shown = true;
      QTableWidget* g = dlg->Grid();
      EXPECT_EQ(g->rowCount(), 3);
      EXPECT_EQ(g->item(0, CVeskDlgFormula::kResult)->text(), QString("1.25"));
      EXPECT_EQ(g->item(1, CVeskDlgFormula::kResult)->text(), QString("5")) << "1.25 * 4";
      // Row 1: "Export" by the keyboard, then its description typed.
      g->setFocus();
      g->setCurrentCell(1, CVeskDlgFormula::kExport);
      QTest::keyClick(g, Qt::Key_Space);
      g->setCurrentCell(1, CVeskDlgFormula::kDesc);
      QTest::keyClicks(g, "L");
      auto* editor = g->viewport()->findChild<QLineEdit*>();
      EXPECT_NE(editor, nullptr) << "typing opens the cell's editor";
      if (editor) {
        QTest::keyClicks(editor, "ast");
        QTest::keyClick(editor, Qt::Key_Return);
      }
      grum::test::ProcessEvents();  // the grid commits the editor's text after Return
      // Row 2 has no name: its "Eingabe" does not tick.
      g->setCurrentCell(2, CVeskDlgFormula::kInput);
      QTest::keyClick(g, Qt::Key_Space);
      EXPECT_EQ(g->item(2, CVeskDlgFormula::kInput)->checkState(), Qt::Unchecked);
      QTest::mouseClick(dlg->ItemAs<QPushButton>(CVeskDlgFormula::kIdOk), Qt::LeftButton);
      return dlg->result();
    });
    page_->FormulaOverview();
  }
  ASSERT_TRUE(shown);
  // "c" is no line of the text: gone; "q" exported with 1.25 * 4 = 5.
  ASSERT_EQ(pos_.veskData.exportValues.size(), 1u);
  EXPECT_EQ(pos_.veskData.exportValues[0], (CVeskSubData::CVariableDef{"Last", "q", "", 5.0}));
  ASSERT_EQ(pos_.veskData.inputValues.size(), 1u);
  EXPECT_EQ(pos_.veskData.inputValues[0], (CVeskSubData::CVariableDef{"Höhe", "h", "m", 1.25}));
  EXPECT_NE(Saved().find("varName=\"q\""), std::string::npos);

  // Cancel leaves the lists.
  const auto exports = pos_.veskData.exportValues;
  grum::ui::ScopedModalRunner cancel([&](QDialog& q) {
    auto* dlg = dynamic_cast<CVeskDlgFormula*>(&q);
    if (dlg == nullptr) return 0;
    dlg->Grid()->item(0, CVeskDlgFormula::kExport)->setCheckState(Qt::Checked);
    QTest::mouseClick(dlg->ItemAs<QPushButton>(CVeskDlgFormula::kIdCancel), Qt::LeftButton);
    return dlg->result();
  });
  page_->FormulaOverview();
  EXPECT_EQ(pos_.veskData.exportValues, exports);
}

// A macro file with a syntax error: after OK the file opens in our text
// dialog at the failing line, is mended there and written back, and the
// script dialog comes again.
TEST_F(DocOpsPage, AMacroFileWithASyntaxErrorReopensTheScriptDialogAtItsLine) {
  const std::string userFile = dir_.file("Makros.lua");
  grum::test::WriteFile(userFile,
                        "function doppelt(x)\n  return 2 * x\nend\nlocal y = = 3\nfunction drei() return 3 end\n");
  std::vector<std::string> sequence;
  int lineShown = -1;
  std::string errorShown;
  grum::ui::ScopedModalRunner runner([&](QDialog& q) {
    if (sequence.size() > 6) return 0;  // never endless: cancel
    if (auto* vbs = dynamic_cast<CVeskDlgVBS*>(&q)) {
      sequence.push_back("Skripte");
      if (sequence.size() == 1) {
        auto* user = vbs->ItemAs<QLineEdit>(CVeskDlgVBS::kIdUserPath);
        user->selectAll();
        QTest::keyClicks(user, QString::fromStdString(userFile));
      }
      QTest::mouseClick(vbs->ItemAs<QPushButton>(CVeskDlgVBS::kIdOk), Qt::LeftButton);
      return vbs->result();
    }
    auto* ed = dynamic_cast<CVeskDlgMacroEdit*>(&q);
    EXPECT_NE(ed, nullptr);
    if (ed == nullptr) return 0;
    sequence.push_back("Text");
    auto* text = ed->ItemAs<QPlainTextEdit>(CVeskDlgMacroEdit::kIdText);
    lineShown = text->textCursor().blockNumber() + 1;
    errorShown = ed->ItemAs<QLabel>(CVeskDlgMacroEdit::kIdError)->text().toStdString();
    // The failing line is selected: typed over, it is mended.
    QTest::keyClicks(text, "local y = 3");
    QTest::mouseClick(ed->ItemAs<QPushButton>(1), Qt::LeftButton);
    return ed->result();
  });
  EXPECT_TRUE(page_->ScriptDialog());
  EXPECT_EQ(sequence, (std::vector<std::string>{"Skripte", "Text", "Skripte"}));
  EXPECT_EQ(lineShown, 4);
  EXPECT_NE(errorShown.find("Makros.lua:4:"), std::string::npos) << errorShown;
  EXPECT_EQ(grum::test::ReadFile(userFile),
            "function doppelt(x)\n  return 2 * x\nend\nlocal y = 3\nfunction drei() return 3 end\n");
  EXPECT_EQ(GlobalSettings().GetString("Vesk", "userMacroFile", ""), userFile);
  // The session now knows the user's functions.
  double v = 0;
  std::string textResult;
  EXPECT_TRUE(dc::DocumentSession(pos_.veskData, false).Call("doppelt", {21.0}, &v, &textResult));
  EXPECT_EQ(v, 42.0);
}

TEST_F(DocOpsPage, ScriptDialogChoosesTheUserFileAndEditsTheDocumentsScript) {
  grum::ui::ScriptedFileDialogs files;
  grum::ui::ScopedFileDialogs scoped(&files);
  files.Script("");  // cancelled: the path stays
  files.Script(dir_.file("eigene.lua"));
  std::string pathAfterCancel;
  grum::ui::ScopedModalRunner runner([&](QDialog& q) {
    if (auto* ed = dynamic_cast<CVeskDlgMacroEdit*>(&q)) {
      auto* text = ed->ItemAs<QPlainTextEdit>(CVeskDlgMacroEdit::kIdText);
      text->selectAll();
      QTest::keyClicks(text, "function drei() return 3 end");
      QTest::mouseClick(ed->ItemAs<QPushButton>(1), Qt::LeftButton);
      return ed->result();
    }
    auto* vbs = dynamic_cast<CVeskDlgVBS*>(&q);
    EXPECT_NE(vbs, nullptr);
    if (vbs == nullptr) return 0;
    auto* user = vbs->ItemAs<QLineEdit>(CVeskDlgVBS::kIdUserPath);
    QTest::mouseClick(vbs->ItemAs<QPushButton>(CVeskDlgVBS::kIdChooseUser), Qt::LeftButton);
    pathAfterCancel = user->text().toStdString();
    QTest::mouseClick(vbs->ItemAs<QPushButton>(CVeskDlgVBS::kIdChooseUser), Qt::LeftButton);
    // The user's file does not exist yet: editing creates it.
    QTest::mouseClick(vbs->ItemAs<QPushButton>(CVeskDlgVBS::kIdEditUser), Qt::LeftButton);
    QTest::mouseClick(vbs->ItemAs<QPushButton>(CVeskDlgVBS::kIdEditScript), Qt::LeftButton);
    QTest::mouseClick(vbs->ItemAs<QPushButton>(CVeskDlgVBS::kIdOk), Qt::LeftButton);
    return vbs->result();
  });
  std::string maker, user;
  dc::GetMacroFileNames(maker, user);
  EXPECT_TRUE(page_->ScriptDialog());
  EXPECT_EQ(pathAfterCancel, user);
  EXPECT_EQ(GlobalSettings().GetString("Vesk", "userMacroFile", ""), dir_.file("eigene.lua"));
  EXPECT_EQ(grum::test::ReadFile(dir_.file("eigene.lua")), "function drei() return 3 end");
  EXPECT_EQ(pos_.veskData.VBScript, "function drei() return 3 end");
}

// Alt+M's operation: the chosen values as a table whose rows are formula
// lines; calculated, they define the variables.
TEST_F(DocOpsPage, DatabaseValuesTableRowsEvaluate) {
  Load("\\par\r\n");
  const CVeskSubDlg::DatabaseDialog program = CVeskSubDlg::DatabaseDialogSeam();
  CVeskSubDlg::DatabaseDialogSeam() = [](CVeskSubData&, std::string& title, std::vector<dc::CImportItem>& items) {
    title = "Beton - DIN 1045-1 - C30/37";
    items = {{1, "Druckfestigkeit", "fck", "30", "N/mm\xC2\xB2"},
             {1, "Wichte", "gamma", "25", "kN/m\xC2\xB3"},
             {0, "E-Modul", "Ecm", "31900", "N/mm\xC2\xB2"}};
    return true;
  };
  page_->InsertDatabaseValues();
  CVeskSubDlg::DatabaseDialogSeam() = program;
  page_->Calculate(-1);
  const CZEPParser::CVarRecord* fck = pos_.positionParser.FindVariable("fck");
  ASSERT_NE(fck, nullptr) << Text(pos_.veskData);
  EXPECT_EQ(fck->dValue, 30.0);
  ASSERT_NE(pos_.positionParser.FindVariable("gamma"), nullptr);
  EXPECT_EQ(pos_.positionParser.FindVariable("gamma")->dValue, 25.0);
  EXPECT_EQ(pos_.positionParser.FindVariable("Ecm"), nullptr) << "not ticked";
  std::vector<dc::CRtfTableRow> rows;
  EXPECT_EQ(dc::ParseRtfTable(Text(pos_.veskData), rows), 3);
}

// Templates come in as buffers: a cancelled choice or a file without text
// inserts nothing (and never what the clipboard holds); a chosen file's
// text arrives with the template's input values.
TEST_F(DocOpsPage, TemplatesAreHandedOverAsBuffers) {
  Load("Anfang\\par\r\n");
  QApplication::clipboard()->setText("Zwischenablage");
  CVeskSubData src;
  dc::SetBufferText(src.rtf, std::string(kHeader) + "\\cf2 d = 0.20\\cf0\\par\r\n}\r\n");
  src.inputValues = {{"Dicke", "d", "m", 0.3}};
  const RDoc d = RIDOZ_CreateDoc("root");
  const RElem input = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "input");
  src.WriteToDoc(RIDOZ_AddChildElement(input, "Vesk"), RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "exports"));
  ASSERT_TRUE(RIDOZ_SaveDocAs(d, dir_.file("Platte.tkx")));
  RIDOZ_CloseDoc(d);

  // Each opening of the import dialog: the folder it starts in, then the
  // scripted choice with the mouse.
  std::vector<std::string> folders;
  std::function<void(CVeskDlgImportDoc&)> choose;
  int inputDialogs = 0;
  grum::ui::ScopedModalRunner runner([&](QDialog& q) {
    // The template's input values are asked for; OK takes them as shown.
    if (auto* values = qobject_cast<CVeskDlgInputVal*>(&q)) {
      ++inputDialogs;
      values->show();
      for (auto* b : values->findChildren<QPushButton*>())
        if (b->text() == "OK") QTest::mouseClick(b, Qt::LeftButton);
      return values->result();
    }
    auto* d = qobject_cast<CVeskDlgImportDoc*>(&q);
    EXPECT_NE(d, nullptr);
    if (d == nullptr) return int(QDialog::Rejected);
    folders.push_back(d->Folder()->text().toStdString());
    d->show();
    choose(*d);
    return d->result();
  });
  auto button = [](QDialog& d, const char* text) {
    for (auto* b : d.findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8(text)) return b;
    return static_cast<QPushButton*>(nullptr);
  };
  auto openFolder = [this](CVeskDlgImportDoc& d) {
    d.Folder()->clear();
    QTest::keyClicks(d.Folder(), QString::fromStdString(dir_.path().string()));
    QTest::keyClick(d.Folder(), Qt::Key_Return);
  };
  auto clickFile = [](CVeskDlgImportDoc& d, const char* name) {
    const auto found = d.Files()->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    QTest::mouseClick(d.Files()->viewport(), Qt::LeftButton, {}, d.Files()->visualItemRect(found[0]).center());
  };
  const QString before = Edit()->toPlainText();
  choose = [&](CVeskDlgImportDoc& d) { QTest::mouseClick(button(d, "Abbrechen"), Qt::LeftButton); };
  page_->OpenTemplate(1);
  EXPECT_EQ(Edit()->toPlainText(), before);
  // A position without text keeps the dialog open; cancelled then.
  choose = [&](CVeskDlgImportDoc& d) {
    openFolder(d);
    clickFile(d, "Decke.tkx");
    QTest::mouseClick(button(d, "Importieren"), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    QTest::mouseClick(button(d, "Abbrechen"), Qt::LeftButton);
  };
  page_->OpenTemplate(0);
  EXPECT_EQ(Edit()->toPlainText(), before);
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(fs::path(folders[0]).filename(), "Anwendervorlagen");
  EXPECT_EQ(fs::path(folders[1]), dir_.path()) << "the project is the open position's folder";
  Edit()->SetSelection(0, 0);
  choose = [&](CVeskDlgImportDoc& d) {
    openFolder(d);
    clickFile(d, "Platte.tkx");
    QTest::mouseClick(button(d, "Importieren"), Qt::LeftButton);
  };
  page_->OpenTemplate(2);
  EXPECT_EQ(fs::path(folders[2]).filename(), "TK-Vesk Bibliotheken");
  EXPECT_EQ(inputDialogs, 1);
  page_->ExchangeData(true);
  // The template's input value 0.3 written with the line's two decimals.
  EXPECT_NE(Text(pos_.veskData).find("d = 0.30"), std::string::npos) << Text(pos_.veskData);
  EXPECT_NE(Text(pos_.veskData).find("Anfang"), std::string::npos);
  EXPECT_EQ(Text(pos_.veskData).find("Zwischenablage"), std::string::npos);
  EXPECT_EQ(QApplication::clipboard()->text(), QString("Zwischenablage"));

  // The page's own input values: only a template position takes them
  // unasked, and a cancelled input dialog changes nothing.
  pos_.veskData.inputValues = {{"Dicke", "d", "m", 0.25}};
  page_->ReadTemplate(false);
  EXPECT_NE(Text(pos_.veskData).find("d = 0.30"), std::string::npos) << "no template: unchanged";
  ASSERT_TRUE(RIDOZ_SetIntByPath(pos_.doc, "info", "bIsTemplate", 1));
  const CVeskSubDlg::InputValuesDialog inputValuesDialog = CVeskSubDlg::InputValuesDialogSeam();
  CVeskSubDlg::InputValuesDialogSeam() = [](std::vector<CVeskSubData::CVariableDef>&) { return false; };
  page_->ReadTemplate(false);
  EXPECT_NE(Text(pos_.veskData).find("d = 0.30"), std::string::npos) << "cancelled: unchanged";
  CVeskSubDlg::InputValuesDialogSeam() = [](std::vector<CVeskSubData::CVariableDef>& v) {
    v[0].val = 0.35;
    return true;
  };
  page_->ReadTemplate(false);
  CVeskSubDlg::InputValuesDialogSeam() = inputValuesDialog;
  EXPECT_NE(Text(pos_.veskData).find("d = 0.35"), std::string::npos) << Text(pos_.veskData);
  EXPECT_EQ(pos_.veskData.inputValues[0].val, 0.35);
}

TEST_F(DocOpsPage, BuildingBlocksAndTheTakeOverProtocol) {
  Load("\\cf2 e = 7\\cf0\\par\r\nRest\\par\r\n");
  grum::ui::ScriptedFileDialogs files;
  grum::ui::ScopedFileDialogs scoped(&files);
  // No selection: a message and no dialog.
  Edit()->SetSelection(0, 0);
  page_->SaveBuildingBlock();
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{dc::kNoSelectionMessage}));
  EXPECT_TRUE(files.Requests().empty());

  files.Script(dir_.file("Baustein.tkx"));
  Edit()->SetSelection(0, 5);  // "e = 7"
  page_->SaveBuildingBlock();
  CVeskSubData block;
  ASSERT_TRUE(ReadBlock(dir_.file("Baustein.tkx"), block));
  EXPECT_NE(Text(block).find("e = 7"), std::string::npos);
  EXPECT_EQ(Text(block).find("Rest"), std::string::npos);

  // A template without "input\Vesk": reported, nothing written.
  grum::test::WriteFile((home_.path() / "share" / "Vorlagen" / "TK-Vesk Vorbelegung.tkx").string(),
                        "<root><input/></root>");
  files.Script(dir_.file("Baustein2.tkx"));
  messages_.sink().Clear();
  page_->SaveBuildingBlock();
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("input\\Vesk"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_.file("Baustein2.tkx")));

  // The protocol: none taken over yet, then one row per value.
  messages_.sink().Clear();
  page_->InsertLoadTakeover();
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{dc::kNoTakeoverMessage}));
  page_->TakeOverRecords({"LT|Pos1\\Auflager|A1"});
  Edit()->SetSelection(0, 0);
  page_->InsertLoadTakeover();
  page_->Calculate(-1);
  // "A1 == #.##" evaluated: 42.50.
  EXPECT_NE(Text(pos_.veskData).find("42.50"), std::string::npos) << Text(pos_.veskData);
  EXPECT_NE(Edit()->toPlainText().indexOf("Pos1 - Auflager"), -1);
}

}  // namespace

namespace {

TEST_F(DocOpsPage, AutoTextGoesInAtTheSelection) {
  grum::test::WriteFile((home_.path() / "share" / "Vorlagen" / "autoText.dat").string(),
                        R"(<root><cat sCat="Beton"><item title="Klasse" text="C30/37"/></cat></root>)");
  Load("Beton: \\par\r\n");
  EXPECT_EQ(page_->AutoTextMenuTexts(), (std::vector<std::string>{"Einfügen \\AutoText\\Beton\\Klasse"}));
  Edit()->SetSelection(7, 7);
  page_->InsertAutoText("Einfügen \\AutoText\\Beton\\Klasse");
  page_->InsertAutoText("Einfügen \\AutoText\\Beton\\fehlt");  // nothing
  page_->ExchangeData(true);
  EXPECT_NE(Text(pos_.veskData).find("Beton: C30/37\\par"), std::string::npos) << Text(pos_.veskData);
}

}  // namespace

// ---- the page's commands through its buttons and keys ---------------------------------------

// The page on show with the focus in its text, as a person works on it.
class DocOpsOnShow : public DocOpsPage {
 protected:
  void SetUp() override {
    DocOpsPage::SetUp();
    ASSERT_TRUE(grum::LoadResStringTable(grum::test::SourcePath("resources/share/strings/strings.txt")));
    ASSERT_TRUE(grum::test::ShowAndExpose(page_.get()));
    page_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page_.get()));
  }
  void Click(int id) {
    QWidget* w = page_->Item(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Edit()->setFocus();
    QTest::keyClick(Edit(), key, mods);
  }
  static QPushButton* ButtonOf(QDialog& d, const char* text) {
    for (auto* b : d.findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8(text)) return b;
    ADD_FAILURE() << "no button " << text;
    return nullptr;
  }
  static void TypeInto(grum::ui::DialogBase& d, int id, const char* text) {
    auto* edit = d.ItemAs<QLineEdit>(id);
    ASSERT_NE(edit, nullptr) << id;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  static void Tick(grum::ui::DialogBase& d, int id) {
    auto* box = d.ItemAs<QAbstractButton>(id);
    ASSERT_NE(box, nullptr) << id;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
  }
  grum::ui::ScriptedMenuChooser menus_;
  grum::ui::ScopedMenuChooser scopedMenus_{&menus_};
};

// "Einstellungen" shows the document's first page number and the editor's
// settings; OK writes both, "Abbrechen" nothing.
TEST_F(DocOpsOnShow, SettingsDialogWritesThePageNumberAndTheSettingsOnOkOnly) {
  Load("Text\\par\r\n");
  pos_.veskData.iPage = 1;
  std::string shownPage;
  bool ok = true;
  grum::ui::ScopedModalRunner runner([&](QDialog& q) {
    auto* d = qobject_cast<CVeskDlgSettings*>(&q);
    EXPECT_NE(d, nullptr);
    if (d == nullptr) return int(QDialog::Rejected);
    d->show();
    shownPage = d->ItemAs<QLineEdit>(CVeskDlgSettings::kFirstPageId)->text().toStdString();
    TypeInto(*d, CVeskDlgSettings::kFirstPageId, ok ? "3" : "7");
    Tick(*d, CVeskDlgSettings::kLtHideId);
    QTest::mouseClick(ButtonOf(*d, ok ? "OK" : "Abbrechen"), Qt::LeftButton);
    return d->result();
  });
  Click(CVeskSubDlg::kIdSettings);
  EXPECT_EQ(shownPage, "1");
  EXPECT_NE(Saved().find("iPage=\"3\""), std::string::npos);
  EXPECT_EQ(GlobalSettings().GetInt("Vesk", "ltHide", 0), 1);
  ok = false;
  Click(CVeskSubDlg::kIdSettings);
  EXPECT_EQ(shownPage, "3");
  EXPECT_EQ(pos_.veskData.iPage, 3);
  EXPECT_NE(Saved().find("iPage=\"3\""), std::string::npos);
  EXPECT_EQ(GlobalSettings().GetInt("Vesk", "ltHide", 0), 1);
}

// Shift+F5: the position writes itself into its document, the template's
// input value goes into its line, and the text is calculated again; a host
// that refuses the writing stops it there.
TEST_F(DocOpsOnShow, ShiftF5WritesThePositionTakesTheInputValuesAndCalculates) {
  Load("\\cf2 d = 0.20\\cf0\\par\r\n\\cf2 e = d*2 = 0.00\\cf0\\par\r\n");
  EXPECT_NE(Text(pos_.veskData).find("e = d*2 = 0.40"), std::string::npos) << Text(pos_.veskData);
  pos_.veskData.inputValues = {{"Dicke", "d", "m", 0.3}};
  EXPECT_EQ(RIDOZ_SaveDocToString(pos_.doc).find("<feld"), std::string::npos);

  CVeskSubDlg::HostHooks refusing;
  int asked = 0;
  refusing.storePosition = [&] {
    ++asked;
    return false;
  };
  page_->SetHostHooks(refusing);
  Key(Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_EQ(asked, 1);
  EXPECT_NE(Text(pos_.veskData).find("d = 0.20"), std::string::npos) << "refused: nothing read again";

  page_->SetHostHooks({});
  int asks = 0;
  grum::ui::ScopedModalRunner runner([&](QDialog& q) {
    ++asks;
    auto* d = qobject_cast<CVeskDlgInputVal*>(&q);
    EXPECT_NE(d, nullptr);
    if (d == nullptr) return int(QDialog::Rejected);
    d->show();
    EXPECT_EQ(d->Grid().GetItemText(0, 1), "0.30 [m]");
    QTest::mouseClick(ButtonOf(*d, "OK"), Qt::LeftButton);
    return d->result();
  });
  Key(Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_EQ(asks, 1);
  const std::string text = Text(pos_.veskData);
  EXPECT_NE(text.find("d = 0.30"), std::string::npos) << text;
  // 2 × 0.30 with the field's two decimals.
  EXPECT_NE(text.find("e = d*2 = 0.60"), std::string::npos) << text;
  EXPECT_NE(Edit()->toPlainText().indexOf("e = d*2 = 0.60"), -1);
  // The position's own part is in its document now.
  EXPECT_NE(RIDOZ_SaveDocToString(pos_.doc).find("<feld"), std::string::npos);
}

// "Dokument berechnen und Ergebnisdokument öffnen" only on a page that is
// not embedded; the text is saved before the host calculates.
TEST_F(DocOpsOnShow, CalculateAndOpenOutputSavesFirstAndOnlyWhenNotEmbedded) {
  Load("Alt\\par\r\n");
  std::vector<std::string> seen;
  CVeskSubDlg::HostHooks hooks;
  hooks.calculateAndOpenOutput = [&] { seen.push_back(Text(pos_.veskData)); };
  page_->SetHostHooks(hooks);
  EXPECT_FALSE(page_->Button(CVeskSubDlg::kIdCalcAndOpen)->isEnabled());
  Click(CVeskSubDlg::kIdCalcAndOpen);
  EXPECT_TRUE(seen.empty());
  page_->SetEmbedded(0);
  Edit()->SetSelection(0, 0);
  Key(Qt::Key_N);
  Click(CVeskSubDlg::kIdCalcAndOpen);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find("nAlt"), std::string::npos) << seen[0];
}

// "Suchen" and "Suchen und Ersetzen" through their dialogs: the text typed
// there is found from the start ("Gesamter Text"), F3 goes on, a replace-all
// writes the RTF back, "Nachfragen" with "Nein" keeps an occurrence.
TEST_F(DocOpsOnShow, FindAndReplaceThroughTheirDialogs) {
  Load("Erste Zeile eins\\par\r\nZweite Zeile zwei\\par\r\n");
  std::function<void(grum::ui::DialogBase&)> script;
  std::vector<std::string> titles;
  grum::ui::ScopedModalRunner runner([&](QDialog& q) {
    auto* d = qobject_cast<grum::ui::DialogBase*>(&q);
    EXPECT_NE(d, nullptr);
    if (d == nullptr) return int(QDialog::Rejected);
    d->show();
    titles.push_back(d->windowTitle().toStdString());
    script(*d);
    return d->result();
  });
  Edit()->SetSelection(12, 12);  // in the first line, behind its "Zeile"
  script = [&](grum::ui::DialogBase& d) {
    // "Gesamter Text" is on: the direction is closed.
    EXPECT_FALSE(d.Item(CVeskDlgSearch::kUpId)->isEnabled());
    TypeInto(d, CVeskDlgSearch::kSearchId, "zeile");
    QTest::mouseClick(ButtonOf(d, "Suchen"), Qt::LeftButton);
  };
  Click(CVeskSubDlg::kIdFind);
  EXPECT_EQ(Edit()->textCursor().selectionStart(), 6) << "found from the start of the text";
  EXPECT_EQ(Edit()->textCursor().selectedText(), QString("Zeile"));
  EXPECT_EQ(pos_.veskData.searchStr, "zeile");
  EXPECT_EQ(pos_.veskData.bDirection, 1);
  Key(Qt::Key_F3);
  EXPECT_EQ(Edit()->textCursor().selectionStart(), 24) << "F3: the next one";

  script = [&](grum::ui::DialogBase& d) {
    EXPECT_EQ(d.ItemAs<QLineEdit>(CVeskDlgReplace::kSearchId)->text(), QString("zeile"));
    TypeInto(d, CVeskDlgReplace::kReplaceId, "Reihe");
    Tick(d, CVeskDlgReplace::kAllId);
    QTest::mouseClick(ButtonOf(d, "Ersetzen"), Qt::LeftButton);
  };
  Click(CVeskSubDlg::kIdReplace);
  page_->ExchangeData(true);
  EXPECT_NE(Text(pos_.veskData).find("Erste Reihe eins"), std::string::npos) << Text(pos_.veskData);
  EXPECT_NE(Text(pos_.veskData).find("Zweite Reihe zwei"), std::string::npos);
  EXPECT_EQ(Text(pos_.veskData).find("Zeile"), std::string::npos);
  EXPECT_EQ(pos_.veskData.replaceStr, "Reihe");

  // Back with confirmation: "Nein" for the first, "Ja" for the second.
  messages_.sink().Clear();
  messages_.sink().Script(IDNO);
  messages_.sink().Script(IDYES);
  script = [&](grum::ui::DialogBase& d) {
    TypeInto(d, CVeskDlgReplace::kSearchId, "Reihe");
    TypeInto(d, CVeskDlgReplace::kReplaceId, "Zeile");
    Tick(d, CVeskDlgReplace::kAskId);
    Tick(d, CVeskDlgReplace::kAllId);
    QTest::mouseClick(ButtonOf(d, "Ersetzen"), Qt::LeftButton);
  };
  Click(CVeskSubDlg::kIdReplace);
  page_->ExchangeData(true);
  EXPECT_NE(Text(pos_.veskData).find("Erste Reihe eins"), std::string::npos) << Text(pos_.veskData);
  EXPECT_NE(Text(pos_.veskData).find("Zweite Zeile zwei"), std::string::npos);
  // Two questions, then the end of the text is reported.
  ASSERT_EQ(messages_.texts().size(), 3u);
  EXPECT_EQ(messages_.texts()[2], "Suchtext nicht gefunden!");

  // Cancelled: nothing changes.
  const std::string before = Text(pos_.veskData);
  script = [&](grum::ui::DialogBase& d) {
    TypeInto(d, CVeskDlgReplace::kSearchId, "Erste");
    QTest::mouseClick(ButtonOf(d, "Abbrechen"), Qt::LeftButton);
  };
  Click(CVeskSubDlg::kIdReplace);
  page_->ExchangeData(true);
  EXPECT_EQ(Text(pos_.veskData), before);
  EXPECT_EQ(pos_.veskData.searchStr, "Reihe");
  EXPECT_EQ(titles, (std::vector<std::string>{"Suchen", "Ersetzen", "Ersetzen", "Ersetzen"}));
}

// "Einfügen" → "Dokument" → "Aktuelles Projekt": another position's text
// goes in at the caret; the open position's sheet, lists and script stay as
// they were, and the clipboard is not used.
TEST_F(DocOpsOnShow, ADocumentImportedFromTheMenuLeavesTheSheetAlone) {
  QApplication::clipboard()->setText("Zwischenablage");
  Load("Anfang\\par\r\n\\cf2 b = 0.5\\cf0\\par\r\n");
  pos_.veskData.exportValues = {{"Breite", "b", "m", 0.5}};
  pos_.veskData.VBScript = "function eigenes() end";
  page_->ExchangeData(false);
  const int sheet = pos_.varDef.GetSize();
  ASSERT_EQ(pos_.veskData.exportValues.size(), 1u);
  CVeskSubData src;
  dc::SetBufferText(src.rtf, std::string(kHeader) + "Importierter Text\\par\r\n}\r\n");
  src.VBScript = "function fremdes() end";
  src.exportValues = {{"Last", "q", "kN", 4.0}};
  const RDoc d = RIDOZ_CreateDoc("root");
  const RElem input = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "input");
  src.WriteToDoc(RIDOZ_AddChildElement(input, "Vesk"), RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "exports"));
  ASSERT_TRUE(RIDOZ_SaveDocAs(d, dir_.file("Platte.tkx")));
  RIDOZ_CloseDoc(d);

  int runs = 0;
  grum::ui::ScopedModalRunner runner([&](QDialog& q) {
    ++runs;
    auto* dlg = qobject_cast<CVeskDlgImportDoc*>(&q);
    EXPECT_NE(dlg, nullptr);
    if (dlg == nullptr) return int(QDialog::Rejected);
    dlg->show();
    dlg->Folder()->clear();
    QTest::keyClicks(dlg->Folder(), QString::fromStdString(dir_.path().string()));
    QTest::keyClick(dlg->Folder(), Qt::Key_Return);
    const auto found = dlg->Files()->findItems("Platte.tkx", Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1);
    if (found.size() != 1) return int(QDialog::Rejected);
    QTest::mouseClick(dlg->Files()->viewport(), Qt::LeftButton, {}, dlg->Files()->visualItemRect(found[0]).center());
    QTest::mouseClick(ButtonOf(*dlg, "Importieren"), Qt::LeftButton);
    return dlg->result();
  });
  Edit()->SetSelection(0, 0);
  menus_.Script(330);
  Click(CVeskSubDlg::kIdInsertMenu);
  EXPECT_EQ(runs, 1);
  page_->ExchangeData(true);
  const std::string text = Text(pos_.veskData);
  EXPECT_NE(text.find("Importierter Text"), std::string::npos) << text;
  EXPECT_NE(text.find("Anfang"), std::string::npos);
  EXPECT_LT(text.find("Importierter Text"), text.find("Anfang")) << "at the caret";
  EXPECT_EQ(pos_.varDef.GetSize(), sheet);
  ASSERT_EQ(pos_.veskData.exportValues.size(), 1u);
  EXPECT_EQ(pos_.veskData.exportValues[0].varName, "b");
  EXPECT_EQ(pos_.veskData.VBScript, "function eigenes() end");
  EXPECT_EQ(QApplication::clipboard()->text(), QString("Zwischenablage"));
}

// A loaded text shows its beginning: the caret at its start and the view
// scrolled to the left, however long its lines and wherever the caret was.
TEST_F(DocOpsOnShow, ALoadedTextShowsItsBeginning) {
  page_->resize(320, 300);
  std::string longLine;
  for (int i = 0; i < 40; ++i) longLine += "Wort" + std::to_string(i) + "\\~";
  Load("Anfang\\par\r\n" + longLine + "Ende\\par\r\n");
  Edit()->SetSelection(-1, -1);
  Edit()->ensureCursorVisible();
  page_->ExchangeData(true);
  page_->ExchangeData(false);
  QApplication::processEvents();
  int start = -1, end = -1;
  Edit()->GetSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(Edit()->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(Edit()->verticalScrollBar()->value(), 0);
}

// "Neue Tabelle einfügen" opens the table dialog; "Einfügen" puts the table
// of the document's definition at the caret, "Abbrechen" nothing.
TEST_F(DocOpsOnShow, TheNewTableButtonOpensTheTableDialog) {
  Load("Vor der Tabelle\\par\r\n");
  bool insert = false;
  int runs = 0;
  grum::ui::ScopedModalRunner runner([&](QDialog& q) {
    ++runs;
    auto* d = qobject_cast<grum::doceditor::qt::VeskGridDlg*>(&q);
    EXPECT_NE(d, nullptr);
    if (d == nullptr) return int(QDialog::Rejected);
    d->show();
    QTest::mouseClick(ButtonOf(*d, insert ? "Einfügen" : "Abbrechen"), Qt::LeftButton);
    return d->result();
  });
  Key(Qt::Key_End, Qt::ControlModifier);
  Click(CVeskSubDlg::kIdNewTable);
  page_->ExchangeData(true);
  EXPECT_EQ(Text(pos_.veskData).find("\\trowd"), std::string::npos);
  insert = true;
  Click(CVeskSubDlg::kIdNewTable);
  page_->ExchangeData(true);
  EXPECT_EQ(runs, 2);
  const std::string text = Text(pos_.veskData);
  EXPECT_NE(text.find("\\trowd"), std::string::npos) << text;
  EXPECT_NE(text.find("Vor der Tabelle"), std::string::npos);
}
