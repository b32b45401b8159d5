// The system page's grids without a window: the bar-system grid over the
// position's data with the grid core's fakes. Edits go the grid's one commit
// path; what counts is the position's data afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "beam/model/model_from_data.h"
#include "dialogs/core/grum_sys_grid.h"
#include "dialogs/core/sys_rules.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/grid/grid_fixture.h"

namespace grum::test {
namespace {

using grum::dialogs::RowOfField;

class SysGridTest : public DialogTest {
 protected:
  // A position of `lengths` fields, sections 30/60, every support held vertically.
  void Load(std::initializer_list<double> lengths) {
    data_.FeldLaengen.clear();
    data_.Querschnitte.clear();
    data_.Lager.assign(lengths.size() + 1, CSupport());
    for (double l : lengths) {
      data_.FeldLaengen.emplace_back(l);
      CGrumData::CQuer q;
      q.breite = 30, q.hoehe = 60;
      data_.Querschnitte.push_back(q);
    }
    for (CSupport& s : data_.Lager) s.cz = CDouble(-1.0);
    Start();
  }
  void Start() {
    grid_.SetTextMetrics(&metrics_);
    grid_.SetEditorHost(&host_);
    grid_.SetFocusChain(&focus_);
    host_.focus = &focus_;
    focus_.grid = &grid_;
    grid_.Create(900, 300);
    grid_.SetData(&data_);
    grid_.InitGrid();
    grid_.ExchangeData(false);
  }
  bool Commit(int row, int col, const char* text) { return grid_.CommitCellText(row, col, text); }

  gridtest::FixedMetrics metrics_;
  gridtest::FakeEditorHost host_;
  gridtest::FakeFocus focus_;
  CGrumData data_;
  CGrumSysGrid grid_;
};

TEST_F(SysGridTest, ThreeFieldsShowSixRowsAndAnEditStoresTheWholeSystem) {
  Load({5, 6, 7});
  EXPECT_EQ(grid_.GetRowCount(), 6);
  EXPECT_EQ(grid_.GetItemText(1, CStabSysGrid::kColLaenge), "0.00 m");
  EXPECT_EQ(grid_.GetItemText(4, CStabSysGrid::kColSumme), "18.00 m");
  EXPECT_EQ(grid_.GetItemText(5, CStabSysGrid::kColLaenge), "");
  // The title strip: the field group over Feld .. Querschnitt, the support group over the rest.
  CGridCtrl& strip = grid_.HeaderGrid();
  ASSERT_EQ(strip.GetColumnCount(), 2);
  EXPECT_EQ(strip.GetItemText(0, 0), "Felddefinitionen");
  EXPECT_EQ(strip.GetItemText(0, 1), "Auflagerdefinitionen");
  int fieldWidth = 0;
  for (int c = 0; c < CStabSysGrid::kColCx; ++c) fieldWidth += grid_.GetColumnWidth(c);
  EXPECT_EQ(strip.GetColumnWidth(0), fieldWidth);
  // The page shows only its columns.
  for (int c : {0, 8, 9, 10, 12, 14, 15, 17, 18}) EXPECT_FALSE(grid_.IsColumnVisible(c)) << c;
  for (int c : {1, 2, 3, 4, 11, 13, 16}) EXPECT_TRUE(grid_.IsColumnVisible(c)) << c;
  // An untouched grid writes nothing: support 0 keeps cx = 0.
  grid_.ExchangeData(true);
  EXPECT_EQ(data_.Lager[0].cx.GetValue(), 0.0);
  ASSERT_TRUE(Commit(RowOfField(1), CStabSysGrid::kColLaenge, "6,5"));
  ASSERT_EQ(data_.FieldCount(), 3);
  EXPECT_EQ(data_.FeldLaengen[1].GetValue(), 6.5);
  ASSERT_EQ(data_.Lager.size(), 4u);
  EXPECT_EQ(data_.Lager[0].cx.GetValue(), -1.0);
  EXPECT_EQ(grid_.GetItemText(4, CStabSysGrid::kColSumme), "18.50 m");
  EXPECT_EQ(data_.Querschnitte[2].hoehe.GetValue(), 60.0);
}

TEST_F(SysGridTest, ALengthInTheBlankRowAddsAFieldWithTheRestraintsAndSectionAbove) {
  Load({5});
  data_.Lager[1].cmy = CDouble(-1.0);
  grid_.ExchangeData(false);
  ASSERT_TRUE(Commit(3, CStabSysGrid::kColLaenge, "4"));
  EXPECT_EQ(grid_.GetRowCount(), 5);
  ASSERT_EQ(data_.FieldCount(), 2);
  EXPECT_EQ(data_.FeldLaengen[1].GetValue(), 4.0);
  ASSERT_EQ(data_.Lager.size(), 3u);
  EXPECT_EQ(data_.Lager[2].cz.GetValue(), -1.0);
  EXPECT_EQ(data_.Lager[2].cmy.GetValue(), -1.0);
  EXPECT_EQ(data_.Querschnitte[1].breite.GetValue(), 30.0);
  EXPECT_EQ(data_.Querschnitte[1].hoehe.GetValue(), 60.0);
}

TEST_F(SysGridTest, ZeroInTheLastFieldRemovesItButNeverTheOnlyOne) {
  Load({5, 6});
  ASSERT_TRUE(Commit(RowOfField(1), CStabSysGrid::kColLaenge, "0"));
  EXPECT_EQ(grid_.GetRowCount(), 4);
  EXPECT_EQ(data_.FieldCount(), 1);
  EXPECT_EQ(data_.Lager.size(), 2u);
  EXPECT_EQ(grid_.GetItemText(3, CStabSysGrid::kColLaenge), "");
  // The only field stays, and a length the calculation cannot take is
  // refused with its reason: the field keeps its length.
  Commit(RowOfField(0), CStabSysGrid::kColLaenge, "0");
  EXPECT_EQ(grid_.GetRowCount(), 4);
  EXPECT_EQ(data_.FieldCount(), 1);
  EXPECT_EQ(data_.FeldLaengen[0].GetValue(), 5.0);
  EXPECT_EQ(grid_.GetItemText(RowOfField(0), CStabSysGrid::kColLaenge), "5.00 m");
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.texts()[0], "Feld 1: Länge 0 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m). Berechnung nicht möglich");
}

// What the calculation refuses as a field's length is refused where it is
// typed, in the calculation's words; a new field of such a length is not added.
TEST_F(SysGridTest, AFieldLengthTheCalculationRefusesIsRefused) {
  struct Case {
    int field;  // 2: the blank row
    const char* text;
    const char* reason;  // nullptr: taken
  };
  const Case cases[] = {
      {0, "-2", "Feld 1: Länge -2 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m). Berechnung nicht möglich"},
      {0, "0,0004", "Feld 1: Länge 0.0004 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m). Berechnung nicht möglich"},
      {1, "1-1,5", "Feld 2: Länge -0.5 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m). Berechnung nicht möglich"},
      {2, "-1", "Feld 3: Länge -1 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m). Berechnung nicht möglich"},
      {0, "0,05", "Feld 1: Länge 0.05 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m). Berechnung nicht möglich"},
      {0, "1e40", "Feld 1: Länge 1e+40 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m). Berechnung nicht möglich"},
      {0, "1000,0001", "Feld 1: Länge 1000.0001 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m). Berechnung nicht "
                       "möglich"},
      {0, "0,1", nullptr},
      {0, "1000", nullptr},
      {2, "3", nullptr},
  };
  for (const Case& c : cases) {
    RecordMessages messages;
    Load({5, 6});
    Commit(RowOfField(c.field), CStabSysGrid::kColLaenge, c.text);
    if (c.reason == nullptr) {
      EXPECT_EQ(messages.count(), 0u) << c.text;
      continue;
    }
    EXPECT_EQ(messages.texts(), std::vector<std::string>{c.reason}) << c.text;
    EXPECT_EQ(data_.FieldCount(), 2) << c.text;
    EXPECT_EQ(data_.FeldLaengen[0].GetValue(), 5.0) << c.text;
    EXPECT_EQ(data_.FeldLaengen[1].GetValue(), 6.0) << c.text;
    EXPECT_EQ(grid_.GetRowCount(), 5) << c.text;
  }
}

TEST_F(SysGridTest, DeletingAFieldTakesItsEndSupportAndCopyingDuplicatesIt) {
  Load({5, 6, 7});
  data_.Lager[1].cmy = CDouble(12345.0);
  data_.Lager[3].cmy = CDouble(777.0);
  data_.Querschnitte[0].hoehe = 50;
  grid_.ExchangeData(false);
  // Support 1's spring goes with field 1: asked.
  messages_.sink().Script(IDYES);
  grid_.OnContextMenuCommand(RowOfField(0), 2, CStabSysGrid::kCmdDeleteField);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("Die Federn am Knoten 2 (CMy) werden mit dem Feld gelöscht."),
            std::string::npos)
      << messages_.texts()[0];
  ASSERT_EQ(data_.FieldCount(), 2);
  ASSERT_EQ(data_.Lager.size(), 3u);
  EXPECT_EQ(data_.FeldLaengen[0].GetValue(), 6.0);
  EXPECT_EQ(data_.Lager[1].cmy.GetValue(), 0.0);  // support 1 went, support 0 stayed
  EXPECT_EQ(data_.Querschnitte[0].hoehe.GetValue(), 60.0);
  grid_.OnContextMenuCommand(RowOfField(1), 2, CStabSysGrid::kCmdCopyField);
  ASSERT_EQ(data_.FieldCount(), 3);
  EXPECT_EQ(data_.FeldLaengen[2].GetValue(), 7.0);
  EXPECT_EQ(data_.Lager[3].cmy.GetValue(), 777.0);
  EXPECT_EQ(grid_.GetRowCount(), 6);
  // The only field is never deleted.
  Load({5});
  grid_.OnContextMenuCommand(RowOfField(0), 2, CStabSysGrid::kCmdDeleteField);
  EXPECT_EQ(data_.FieldCount(), 1);
  EXPECT_EQ(messages_.count(), 2u);
}

CLoad SysGridLoad(int type, int node, double offset, double length, const char* desc) {
  CLoad l;
  l.lc = 1, l.ltype = type, l.node = node, l.offset = offset, l.length = length, l.val0 = 10.0, l.desc = desc;
  return l;
}

std::vector<std::string> LoadNames(const CGrumData& d) {
  std::vector<std::string> names;
  for (const CLoad& l : d.Lasten) names.push_back(l.desc + "@" + std::to_string(l.node));
  return names;
}

// Removing a field that loads stand on names them and asks: "Ja" removes
// them with the field, "Nein" takes the change back; loads behind a deleted
// or copied field move with their fields.
TEST_F(SysGridTest, LoadsOnARemovedFieldAreNamedAndGoOnlyWithTheChange) {
  struct Case {
    const char* what;
    std::function<void(CGrumSysGrid&)> change;
    int answer;
    std::vector<double> lengths;       // afterwards
    std::vector<std::string> loads;    // afterwards: text@node
    const char* named;                 // part of the question; nullptr: no question
  };
  const std::vector<double> three = {5, 6, 7};
  const std::vector<std::string> all = {"a@0", "b@1", "c@1", "d@2", "e@3", "g@5"};
  auto zeroLast = [](CGrumSysGrid& g) { g.CommitCellText(RowOfField(2), CStabSysGrid::kColLaenge, "0"); };
  auto deleteMiddle = [](CGrumSysGrid& g) {
    g.OnContextMenuCommand(RowOfField(1), 2, CStabSysGrid::kCmdDeleteField);
  };
  const Case cases[] = {
      // The last field goes, as by the menu: "d" stood on it, "e" on its end node.
      {"0 als letzte Feldlänge, Ja", zeroLast, IDYES, {5, 6}, {"a@0", "b@1", "c@1", "g@5"},
       "Zeile 4: Die Last steht auf dem gelöschten Feld 3."},
      {"0 als letzte Feldlänge, Nein", zeroLast, IDNO, three, all,
       "Zeile 5: Die Last steht am Trägerende, hinter dem gelöschten Feld 3."},
      // The middle field goes: "b" (a line load) with it, and "c", a point
      // load on its start node, asked about as well; "d" and "e" move one
      // field down.
      {"Feld löschen, Ja", deleteMiddle, IDYES, {5, 7}, {"a@0", "d@1", "e@2", "g@5"},
       "Zeile 3: Die Last steht auf dem gelöschten Feld 2."},
      {"Feld löschen, Nein", deleteMiddle, IDNO, three, all, "Zeile 2: Die Last steht auf dem gelöschten Feld 2."},
      // A copy of the first field: the loads behind it move one field up.
      {"Feld kopieren", [](CGrumSysGrid& g) { g.OnContextMenuCommand(RowOfField(0), 2, CStabSysGrid::kCmdCopyField); },
       IDYES, {5, 5, 6, 7}, {"a@0", "b@2", "c@2", "d@3", "e@4", "g@5"}, nullptr},
      // Shorter, the last field's load of 7 m is named, and cut at its end on "Ja".
      {"kürzer", [](CGrumSysGrid& g) { g.CommitCellText(RowOfField(2), CStabSysGrid::kColLaenge, "3"); }, IDYES,
       {5, 6, 3}, all, "Zeile 4: Die Last reicht über das Ende von Feld 3 (x = 14.00 m) hinaus"},
  };
  for (const Case& c : cases) {
    RecordMessages messages;
    Load({5, 6, 7});
    data_.Lasten = {SysGridLoad(0, 0, 0.0, 5.0, "a"), SysGridLoad(0, 1, 1.0, 4.0, "b"), SysGridLoad(10, 1, 0.0, 0.0, "c"),
                    SysGridLoad(1, 2, 0.0, 7.0, "d"), SysGridLoad(10, 3, 0.0, 0.0, "e"),
                    SysGridLoad(0, 5, 0.0, 1.0, "g")};
    data_.Lasten[5].ltype = 11;  // the self-weight stands on every field
    data_.maxLF = 1;
    data_.UpdateVariables();
    grid_.ExchangeData(false);
    messages.sink().Script(c.answer);
    c.change(grid_);
    std::vector<double> lengths;
    for (const CDouble& l : data_.FeldLaengen) lengths.push_back(l.GetValue());
    EXPECT_EQ(lengths, c.lengths) << c.what;
    EXPECT_EQ(LoadNames(data_), c.loads) << c.what;
    EXPECT_EQ(data_.Lager.size(), c.lengths.size() + 1) << c.what;
    EXPECT_EQ(grid_.GetRowCount(), static_cast<int>(c.lengths.size()) + 3) << c.what;
    if (c.named == nullptr) {
      EXPECT_EQ(messages.count(), 0u) << c.what << ": " << (messages.count() ? messages.texts()[0] : "");
      continue;
    }
    ASSERT_EQ(messages.count(), 1u) << c.what;
    const std::string q = messages.texts()[0];
    EXPECT_NE(q.find(c.named), std::string::npos) << c.what << ": " << q;
    EXPECT_NE(q.find("Ja: Die Änderung gilt, und diese Lasten werden"), std::string::npos) << q;
    EXPECT_EQ(messages.sink().Messages()[0].type & 0xF, static_cast<unsigned>(MB_YESNO)) << c.what;
  }
}

// The bedding sections and the springs follow a deleted or copied field as
// its loads do: a section over a copied field covers its copy, one behind a
// deleted field moves down a node; a section or a spring that lay only on
// the deleted field is named in the question and goes on "Ja" alone.
TEST_F(SysGridTest, BeddingSectionsAndSpringsFollowADeletedOrCopiedField) {
  struct Case {
    const char* what;
    int field;                               // from 0
    UINT command;
    std::vector<std::pair<int, int>> beds;   // sections, nodes from 0
    double spring;                           // cz of support 2 (0: held rigidly)
    int answer;
    std::vector<std::pair<int, int>> after;
    std::size_t fields;
    const char* named;                       // nullptr: no question
  };
  using B = std::vector<std::pair<int, int>>;
  const UINT del = CStabSysGrid::kCmdDeleteField, copy = CStabSysGrid::kCmdCopyField;
  const Case cases[] = {
      {"K1-K3, Feld 1 kopiert", 0, copy, B{{0, 2}}, 0.0, IDYES, B{{0, 3}}, 4, nullptr},
      {"K1-K3, Feld 3 kopiert", 2, copy, B{{0, 2}}, 0.0, IDYES, B{{0, 2}}, 4, nullptr},
      {"K2-K3 und K3-K4, Feld 1 kopiert", 0, copy, B{{1, 2}, {2, 3}}, 0.0, IDYES, B{{2, 3}, {3, 4}}, 4, nullptr},
      {"K1-K3, Feld 1 gelöscht", 0, del, B{{0, 2}}, 0.0, IDYES, B{{0, 1}}, 2, nullptr},
      {"K1-K4, Feld 2 gelöscht", 1, del, B{{0, 3}}, 0.0, IDYES, B{{0, 2}}, 2, nullptr},
      {"K2-K3 nur auf Feld 2, Ja", 1, del, B{{0, 1}, {1, 2}, {2, 3}}, 0.0, IDYES, B{{0, 1}, {1, 2}}, 2,
       "Bettungsabschnitt 2 (Knoten 2 bis 3)"},
      {"K2-K3 nur auf Feld 2, Nein", 1, del, B{{0, 1}, {1, 2}, {2, 3}}, 0.0, IDNO, B{{0, 1}, {1, 2}, {2, 3}}, 3,
       "Bettungsabschnitt 2 (Knoten 2 bis 3)"},
      {"Feder am Knoten 3, Feld 2 gelöscht, Nein", 1, del, B{}, 5000.0, IDNO, B{}, 3, "Federn am Knoten 3 (Cz)"},
      {"Feder am Knoten 3, Feld 2 gelöscht, Ja", 1, del, B{}, 5000.0, IDYES, B{}, 2, "Federn am Knoten 3 (Cz)"},
      {"Feder am Knoten 3, Feld 2 kopiert", 1, copy, B{}, 5000.0, IDYES, B{}, 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordMessages messages;
    Load({5, 6, 7});
    data_.Lasten.clear();
    data_.Bettung.Abschnitte.clear();
    for (const auto& [from, to] : c.beds) {
      CBettung::Bett_Struct b;
      b.StartPos = from, b.EndPos = to, b.Bettungsziffer = CDouble(20000.0), b.Bettungsbreite = CDouble(100.0);
      data_.Bettung.Abschnitte.push_back(b);
    }
    if (c.spring > 0.0) data_.Lager[2].cz = CDouble(c.spring);
    grid_.ExchangeData(false);
    messages.sink().Script(c.answer);
    grid_.OnContextMenuCommand(RowOfField(c.field), 2, c.command);
    EXPECT_EQ(data_.FeldLaengen.size(), c.fields);
    B after;
    for (const CBettung::Bett_Struct& b : data_.Bettung.Abschnitte) after.emplace_back(b.StartPos, b.EndPos);
    EXPECT_EQ(after, c.after);
    if (c.spring > 0.0 && c.command == copy) {
      // The copy of field 2 ends on a copy of its end support, spring and all.
      ASSERT_EQ(data_.Lager.size(), 5u);
      EXPECT_EQ(data_.Lager[2].cz.GetValue(), c.spring);
      EXPECT_EQ(data_.Lager[3].cz.GetValue(), c.spring);
    }
    if (c.named == nullptr) {
      EXPECT_EQ(messages.count(), 0u) << (messages.count() ? messages.texts()[0] : "");
      continue;
    }
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_NE(messages.texts()[0].find(c.named), std::string::npos) << messages.texts()[0];
    if (c.answer == IDNO && c.spring > 0.0) {
      EXPECT_EQ(data_.Lager[2].cz.GetValue(), c.spring);
    }
  }
}

// 99 loads over a field of 10 divisions make 990 part loads of the solver,
// which holds 1,000 on one field: 11 divisions would make 1,089, so that
// section is refused naming the field and the limit, 5 are taken.
TEST_F(SysGridTest, MoreDivisionsThanTheLoadsOnAFieldAllowAreTakenBack) {
  Load({6});
  for (int i = 0; i < 99; ++i) data_.Lasten.push_back(SysGridLoad(0, 0, 0.0, 6.0, "q"));
  data_.maxLF = 1;
  grid_.ExchangeData(false);
  for (const double divisions : {11.0, 5.0}) {
    SCOPED_TRACE(divisions);
    RecordMessages messages;
    grid_.SetSectionEditor([divisions](CGrumData::CQuer& q, int) {
      q.Teilung = divisions;
      return true;
    });
    grid_.OnButtonClicked(RowOfField(0), CStabSysGrid::kColQuer);
    const bool refused = divisions > 10.0;
    EXPECT_DOUBLE_EQ(data_.Querschnitte[0].Teilung.GetValue(), refused ? 10.0 : divisions);
    ASSERT_EQ(messages.count(), refused ? 1u : 0u);
    if (refused) {
      EXPECT_NE(messages.texts()[0].find("Feld 1: Die Lasten ergeben mehr als 1000"), std::string::npos)
          << messages.texts()[0];
      EXPECT_NE(messages.texts()[0].find("zurückgenommen"), std::string::npos) << messages.texts()[0];
    }
  }
  EXPECT_EQ(data_.Lasten.size(), 99u);
}

// The limit is held against the system of before: a change is taken back
// only when every field held its loads before it. The loads' values of before
// are read with the variables of before (a load length reading "l1").
TEST_F(SysGridTest, TheLoadLimitIsJudgedAgainstTheSystemOfBefore) {
  struct Case {
    const char* what;
    std::vector<double> lengths;  // before
    std::vector<double> divisions;
    int loads;                    // line loads on the last field
    const char* loadLength;       // their length (a formula)
    int field;                    // the length typed
    const char* typed;
    bool takenBack;
  };
  const Case cases[] = {
      // 101 loads of 1 m on a field of 10 divisions: 2 parts each (202);
      // "l1" = 10 makes them 6 m long: 10 parts each, 1,010 > 1,000.
      {"länger über die Formel", {5, 6}, {1, 10}, 101, "l1 - 4", 0, "10", true},
      {"kürzer über die Formel", {5, 6}, {1, 10}, 101, "l1 - 4", 0, "4.5", false},
      // 1,010 part loads already before: the change is not this edit's doing.
      {"vorher schon zu viele", {10, 6}, {1, 10}, 101, "l1 - 4", 0, "9.9", false},
      {"vorher schon zu viele, andere Länge", {10, 6}, {1, 10}, 101, "6", 0, "7", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordMessages messages;
    Load({1.0});
    data_.Lasten.clear();
    data_.FeldLaengen.clear();
    data_.Querschnitte.clear();
    data_.Lager.assign(c.lengths.size() + 1, CSupport());
    for (std::size_t k = 0; k < c.lengths.size(); ++k) {
      data_.FeldLaengen.emplace_back(c.lengths[k]);
      CGrumData::CQuer q;
      q.breite = 30, q.hoehe = 60, q.Teilung = c.divisions[k];
      data_.Querschnitte.push_back(q);
    }
    for (CSupport& s : data_.Lager) s.cz = CDouble(-1.0);
    const int last = static_cast<int>(c.lengths.size()) - 1;
    for (int i = 0; i < c.loads; ++i) {
      data_.Lasten.push_back(SysGridLoad(0, last, 0.0, 0.0, "q"));
      data_.Lasten.back().length.SetText(c.loadLength);
    }
    data_.maxLF = 1;
    data_.UpdateVariables();
    grid_.ExchangeData(false);
    Commit(RowOfField(c.field), CStabSysGrid::kColLaenge, c.typed);
    std::vector<double> lengths;
    for (const CDouble& l : data_.FeldLaengen) lengths.push_back(l.GetValue());
    std::vector<double> expected = c.lengths;
    if (!c.takenBack) expected[static_cast<std::size_t>(c.field)] = std::stod(c.typed);
    EXPECT_EQ(lengths, expected) << (messages.count() ? messages.texts()[0] : "");
    ASSERT_EQ(messages.count(), c.takenBack ? 1u : 0u) << (messages.count() ? messages.texts()[0] : "");
    if (c.takenBack) {
      EXPECT_NE(messages.texts()[0].find("zurückgenommen"), std::string::npos) << messages.texts()[0];
      // The loads and their variables are those of before again.
      EXPECT_DOUBLE_EQ(data_.Lasten[0].length.GetValue(), c.lengths[0] - 4.0);
    }
    ASSERT_EQ(data_.Lasten.size(), static_cast<std::size_t>(c.loads));
    EXPECT_EQ(data_.Lasten[0].length.GetText(), c.loadLength);
  }
}

// A change counts the loads anew on the fields it reaches: the changed
// field and those a load from it, or from before it, reaches. A field beyond
// them holds what it held before.
TEST(FieldsCountedAnew, ReachAsFarAsTheLoadsFromTheChangedFieldOn) {
  struct Load {
    int type, field;
    double offset, length;
  };
  struct Case {
    const char* what;
    std::vector<double> before, after;
    std::vector<double> divisionsBefore, divisionsAfter;
    std::vector<Load> loads;
    std::optional<std::vector<int>> fields;
  };
  const std::vector<double> d1{1, 1, 1, 1};
  const Case cases[] = {
      {"nichts geändert", {5, 5, 5, 5}, {5, 5, 5, 5}, d1, d1, {{0, 0, 0, 5}}, std::vector<int>{}},
      {"Feld 2 ohne Lasten", {5, 5, 5, 5}, {5, 6, 5, 5}, d1, d1, {}, std::vector<int>{1}},
      {"Teilung von Feld 3", {5, 5, 5, 5}, {5, 5, 5, 5}, d1, {1, 1, 4, 1}, {}, std::vector<int>{2}},
      {"Last bleibt in Feld 1", {5, 5, 5, 5}, {6, 5, 5, 5}, d1, d1, {{0, 0, 0, 3}, {10, 0, 2, 0}}, std::vector<int>{0}},
      // 4.5 m from field 1's start: in field 1 before, 0.5 m into field 2 after.
      {"Last reicht nachher in Feld 2", {5, 5, 5, 5}, {4, 5, 5, 5}, d1, d1, {{0, 0, 0, 4.5}}, std::vector<int>{0, 1}},
      {"Last reichte vorher in Feld 2", {5, 5, 5, 5}, {6, 5, 5, 5}, d1, d1, {{1, 0, 0, 5.5}}, std::vector<int>{0, 1}},
      {"Einzellast hinter Feld 1", {5, 5, 5, 5}, {4, 5, 5, 5}, d1, d1, {{10, 0, 4.5, 0}}, std::vector<int>{0, 1}},
      // From field 1 across field 2 into field 3: field 2's change reaches field 3.
      {"Last von vorn über das Feld", {5, 5, 5, 5}, {5, 4, 5, 5}, d1, d1, {{0, 0, 1, 10}}, std::vector<int>{1, 2}},
      {"Last von vorn bis vor das Feld", {5, 5, 5, 5}, {5, 5, 4, 5}, d1, d1, {{0, 0, 1, 8}}, std::vector<int>{2}},
      {"Lasten dahinter", {5, 5, 5, 5}, {4, 5, 5, 5}, d1, d1, {{0, 2, 0, 10}, {10, 3, 1, 0}}, std::vector<int>{0}},
      {"Eigengewicht", {5, 5, 5, 5}, {5, 6, 5, 5}, d1, d1, {{11, 0, 0, 0}}, std::vector<int>{1}},
      {"bis zum Ende", {5, 5, 5, 5}, {4, 5, 5, 5}, d1, d1, {{0, 0, 0, 30}}, std::vector<int>{0, 1, 2, 3}},
      {"Felder hinzu", {5, 5, 5}, {5, 5, 5, 5}, {1, 1, 1}, d1, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGrumData d;
    std::vector<CDouble> before;
    std::vector<CDouble> divisionsBefore;
    for (std::size_t k = 0; k < c.before.size(); ++k) {
      before.emplace_back(c.before[k]);
      divisionsBefore.emplace_back(c.divisionsBefore[k]);
    }
    for (std::size_t k = 0; k < c.after.size(); ++k) {
      d.FeldLaengen.emplace_back(c.after[k]);
      d.Querschnitte.emplace_back();
      d.Querschnitte.back().Teilung = c.divisionsAfter[k];
    }
    std::vector<grum::beam::LoadModel> models;
    for (const Load& l : c.loads) {
      grum::beam::LoadModel m;
      m.ltype = l.type, m.field = l.field, m.offset = l.offset, m.length = l.length, m.lc = 1, m.val0 = 1.0;
      models.push_back(m);
    }
    EXPECT_EQ(grum::beam::FieldsCountedAnew(d, before, divisionsBefore, models), c.fields);
  }
}

// A length's commit refuses a field passing the solver's 1,000 part loads
// where a load from the changed field, or from before it, reaches it; a field
// that held too many before and is not reached leaves the change alone.
// 99 loads over a field of 10 divisions make 990 part loads; a load's end
// inside a division adds a part (11 each: 1,089).
TEST_F(SysGridTest, TheLoadLimitIsCountedWhereTheLoadsOfAChangedFieldReach) {
  struct Case {
    const char* what;
    std::vector<double> lengths;
    std::vector<double> divisions;
    int full;           // loads over the whole of this field (from 0), 99 of them
    double reaching;    // a load from field 1's start this long (0: none)
    int field;          // the length typed
    const char* typed;
    const char* refused;  // the field named, nullptr: taken
  };
  const Case cases[] = {
      // 4.5 m ends 0.5 m into field 2 (a division's end); 4.25 m puts it 0.25 m in.
      {"Feld 1 länger, Last reicht in Feld 2", {4, 5}, {1, 10}, 1, 4.5, 0, "4.25", "Feld 2:"},
      {"Feld 1 länger, Last reicht über Feld 2 in Feld 3", {4, 4, 5}, {1, 1, 10}, 2, 8.5, 0, "4.25", "Feld 3:"},
      {"Feld 2 länger, Last von Feld 1 reicht in Feld 3", {4, 4, 5}, {1, 1, 10}, 2, 8.5, 1, "4.25", "Feld 3:"},
      {"Feld 2 hatte schon zu viele", {4, 5, 5}, {1, 11, 1}, 1, 0.0, 0, "4.5", nullptr},
      {"Feld 1 länger, Last bleibt vor Feld 3", {4, 4, 5}, {1, 1, 10}, 2, 7.0, 0, "4.25", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordMessages messages;
    Load({1.0});
    data_.FeldLaengen.clear();
    data_.Querschnitte.clear();
    data_.Lager.assign(c.lengths.size() + 1, CSupport());
    for (CSupport& s : data_.Lager) s.cz = CDouble(-1.0);
    for (std::size_t k = 0; k < c.lengths.size(); ++k) {
      data_.FeldLaengen.emplace_back(c.lengths[k]);
      CGrumData::CQuer q;
      q.breite = 30, q.hoehe = 60, q.Teilung = c.divisions[k];
      data_.Querschnitte.push_back(q);
    }
    data_.Lasten.clear();
    for (int i = 0; i < 99; ++i)
      data_.Lasten.push_back(SysGridLoad(0, c.full, 0.0, c.lengths[static_cast<std::size_t>(c.full)], "q"));
    if (c.reaching > 0.0) data_.Lasten.push_back(SysGridLoad(0, 0, 0.0, c.reaching, "r"));
    data_.maxLF = 1;
    data_.UpdateVariables();
    grid_.ExchangeData(false);
    Commit(RowOfField(c.field), CStabSysGrid::kColLaenge, c.typed);
    std::vector<double> expected = c.lengths;
    if (!c.refused) expected[static_cast<std::size_t>(c.field)] = std::stod(c.typed);
    std::vector<double> lengths;
    for (const CDouble& l : data_.FeldLaengen) lengths.push_back(l.GetValue());
    EXPECT_EQ(lengths, expected);
    ASSERT_EQ(messages.count(), c.refused ? 1u : 0u) << (messages.count() ? messages.texts()[0] : "");
    if (c.refused) {
      EXPECT_NE(messages.texts()[0].find(std::string(c.refused) + " Die Lasten ergeben mehr als 1000"),
                std::string::npos)
          << messages.texts()[0];
      EXPECT_NE(messages.texts()[0].find("zurückgenommen"), std::string::npos) << messages.texts()[0];
    }
    EXPECT_EQ(data_.Lasten.size(), c.reaching > 0.0 ? 100u : 99u);
  }
}

TEST_F(SysGridTest, AFieldAfterAHaunchStartsWithTheHaunchsEnd) {
  Load({5});
  CGrumData::CQuer& q = data_.Querschnitte[0];
  q.type = 1, q.art = 1, q.breite1 = 40, q.hoehe1 = 80, q.flanschbreite1 = 160, q.flanschhoehe1 = 18, q.d1 = 6;
  grid_.ExchangeData(false);
  ASSERT_TRUE(Commit(3, CStabSysGrid::kColLaenge, "3"));
  ASSERT_EQ(data_.Querschnitte.size(), 2u);
  const CGrumData::CQuer& added = data_.Querschnitte[1];
  EXPECT_EQ(added.art, 0);
  EXPECT_EQ(added.type, 0);
  EXPECT_EQ(added.breite.GetValue(), 40.0);
  EXPECT_EQ(added.hoehe.GetValue(), 80.0);
  EXPECT_EQ(added.flanschbreite.GetValue(), 160.0);
  EXPECT_EQ(added.flanschhoehe.GetValue(), 18.0);
  EXPECT_EQ(added.d1.GetValue(), CGrumData::CQuer().d1.GetValue());
}

TEST_F(SysGridTest, LengthsAreFormulasAndRefusedTextRestoresTheCell) {
  Load({5, 6});
  ASSERT_TRUE(Commit(RowOfField(0), CStabSysGrid::kColLaenge, "2*3+1"));
  EXPECT_EQ(data_.FeldLaengen[0].GetValue(), 7.0);
  EXPECT_EQ(data_.FeldLaengen[0].GetText(), "2*3+1");
  EXPECT_EQ(grid_.GetItemText(2, CStabSysGrid::kColLaenge), "7.00 m");
  EXPECT_FALSE(Commit(RowOfField(1), CStabSysGrid::kColLaenge, "6x+"));
  EXPECT_EQ(data_.FeldLaengen[1].GetValue(), 6.0);
  EXPECT_EQ(grid_.GetItemText(3, CStabSysGrid::kColLaenge), "6.00 m");
  EXPECT_EQ(messages_.count(), 1u);
}

TEST_F(SysGridTest, SpringsAreTippedAndTheirCellsReadOnly) {
  Load({5, 6});
  data_.Lager[1].cz = CDouble(15000.0);
  data_.Lager[2].cmy = CDouble(28125.0);
  grid_.ExchangeData(false);
  EXPECT_EQ(grid_.GetTitleTipText(2, CStabSysGrid::kColCx + 2), "1.5000e+04 kN/m");
  EXPECT_EQ(grid_.GetTitleTipText(3, CStabSysGrid::kColCx + 4), "2.8125e+04 kNm/rad");
  EXPECT_EQ(grid_.GetTitleTipText(1, CStabSysGrid::kColCx + 2), "");  // rigid: no tip
  EXPECT_TRUE(grid_.IsCellReadOnly(2, CStabSysGrid::kColCx + 2));
  EXPECT_FALSE(grid_.IsCellReadOnly(1, CStabSysGrid::kColCx + 2));
  EXPECT_EQ(grid_.GetCheck(2, CStabSysGrid::kColCx + 2), 1);
  EXPECT_EQ(grid_.GetButtonText(2, CStabSysGrid::kColFedern), "-> Federwerte <-");
  EXPECT_EQ(grid_.GetButtonText(1, CStabSysGrid::kColFedern), "Federwerte");
  // Columns 2, 11 and 13 hand their page help to the host.
  tips_.clear();
  grid_.GetTitleTipText(2, 2);
  grid_.GetTitleTipText(2, 11);
  grid_.GetTitleTipText(2, 13);
  grid_.GetTitleTipText(2, 3);
  EXPECT_EQ(tips_, (std::vector<std::string>{"\\..\\rtftip\\common_stabSysGrid_fieldLength.rtf",
                                             "\\..\\rtftip\\common_stabSysGrid_cz.rtf",
                                             "\\..\\rtftip\\common_stabSysGrid_cmy.rtf"}));
}

TEST_F(SysGridTest, ACheckSetsARestraintRigidOrFree) {
  Load({5, 6});
  grid_.SetCheck(3, CStabSysGrid::kColCx + 4, 1);
  grid_.OnCheckChanged(3, CStabSysGrid::kColCx + 4);
  EXPECT_EQ(data_.Lager[2].cmy.GetValue(), -1.0);
  grid_.SetCheck(2, CStabSysGrid::kColCx + 2, 0);
  grid_.OnCheckChanged(2, CStabSysGrid::kColCx + 2);
  EXPECT_EQ(data_.Lager[1].cz.GetValue(), 0.0);
}

TEST_F(SysGridTest, ADegreeOfFixityIsKeptReadOnlyWithAMessage) {
  Load({5, 6});
  data_.Lager[1].cmy = CDouble(60.0);
  data_.Lager[1].cmyTyp = 1;
  grid_.ExchangeData(false);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("Einspanngrad 60.0 %"), std::string::npos) << messages_.texts()[0];
  EXPECT_TRUE(grid_.IsCellReadOnly(2, CStabSysGrid::kColCx + 4));
  EXPECT_EQ(grid_.GetTitleTipText(2, CStabSysGrid::kColCx + 4), "60.0 % Einspanngrad");
  // Another edit stores the system: the degree of fixity stays one.
  ASSERT_TRUE(Commit(RowOfField(0), CStabSysGrid::kColLaenge, "5.5"));
  EXPECT_EQ(data_.Lager[1].cmyTyp, 1);
  EXPECT_EQ(data_.Lager[1].cmy.GetValue(), 60.0);
  // Loading again does not say it again.
  grid_.ExchangeData(false);
  EXPECT_EQ(messages_.count(), 1u);
}

TEST_F(SysGridTest, TheContextMenuCoversTheFieldRowsInsideTheGrid) {
  Load({5, 6, 7});
  const auto& items = grid_.MenuItems();
  ASSERT_EQ(items.size(), 2u);
  for (const auto& item : items) {
    EXPECT_EQ(item.range.minRow, 2);
    EXPECT_EQ(item.range.maxRow, 4);
    EXPECT_EQ(item.range.minCol, 0);
    EXPECT_EQ(item.range.maxCol, grid_.GetColumnCount() - 1);
  }
  EXPECT_EQ(items[0].strText, "Feld löschen");
  EXPECT_EQ(items[1].strText, "Feld kopieren");
}

TEST_F(SysGridTest, TheSpringDialogsAnswerReplacesTheSupport) {
  Load({5, 6});
  data_.Lager[2].cx = CDouble(-1.0);
  data_.Lager[2].cy = CDouble(-1.0);
  grid_.ExchangeData(false);
  CStabSysGrid::SpringRequest seen;
  grid_.SetSpringEditor([&](CStabSysGrid::SpringRequest& r) {
    seen = r;
    r.support.cmy = CDouble(15000.0);
    return true;
  });
  grid_.OnButtonClicked(3, CStabSysGrid::kColFedern);
  EXPECT_TRUE(seen.endSupport);
  EXPECT_FALSE(seen.showFixity);
  EXPECT_EQ(seen.mask, 4 | 16);  // Cz and CMy are shown
  EXPECT_EQ(seen.preset, 2);
  EXPECT_EQ(data_.Lager[2].cmy.GetValue(), 15000.0);
  EXPECT_EQ(grid_.GetButtonText(3, CStabSysGrid::kColFedern), "-> Federwerte <-");
}

class MateGridTest : public DialogTest {};

TEST_F(MateGridTest, AStoredIndexOutsideTheListIsKeptWarnedAndMarked) {
  CGrumData data;
  data.Norm = 1;
  data.BetonID = 999;
  data.BiegeStahlID = 0;
  gridtest::FixedMetrics metrics;
  CGrumSysMateGrid grid;
  grid.SetTextMetrics(&metrics);
  grid.Create(300, 150);
  grid.SetData(&data);
  grid.InitGrid();
  grid.TransferValues(false);
  EXPECT_EQ(grid.NormName(), "EC2");
  ASSERT_FALSE(grid.Names(CGrumSysMateGrid::kRowConcrete).empty());
  EXPECT_LT(grid.Names(CGrumSysMateGrid::kRowConcrete).size(), 999u);
  EXPECT_EQ(messages_.count(), 1u);
  EXPECT_NE(grid.GetItemText(0, 1).find("999"), std::string::npos);
  grid.TransferValues(true);
  EXPECT_EQ(data.BetonID, 999);
  // A choice replaces it.
  grid.OnComboSelChanged(CGrumSysMateGrid::kRowConcrete, 1, 1);
  EXPECT_EQ(data.BetonID, 1);
  // An unknown design code keeps the previous list's code.
  data.Norm = 7;
  grid.TransferValues(false);
  EXPECT_EQ(grid.NormName(), "EC2");
}

}  // namespace
}  // namespace grum::test
