// The message sink: every box goes through it, nothing waits for a person.
#include <gtest/gtest.h>

#include <vector>

#include "platform/msg/msg.h"

namespace msg = grum::msg;

TEST(MessageSink, ButtonsAndTheDefaultAnswerOfEveryType) {
  struct Row {
    unsigned type;
    std::vector<int> buttons;
    int answer;
  };
  const std::vector<Row> rows = {
      {MB_OK, {IDOK}, IDOK},
      {MB_OK | MB_ICONERROR, {IDOK}, IDOK},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {IDABORT, IDRETRY, IDIGNORE}, IDRETRY},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
      {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES},  // no third button: the first stands in
  };
  for (const Row& r : rows) {
    EXPECT_EQ(msg::ButtonsOf(r.type), r.buttons) << std::hex << r.type;
    EXPECT_EQ(msg::DefaultAnswer(r.type), r.answer) << std::hex << r.type;
  }
}

TEST(MessageSink, RecordingSinkAnswersFromItsScriptThenWithTheDefault) {
  msg::RecordingSink sink;
  msg::ScopedSink scoped(&sink);
  sink.Script(IDNO);
  EXPECT_EQ(MessageBox("Speichern?", "Grum", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBox("Nochmals?", "Grum", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO) << "script used up: default";
  EXPECT_EQ(AfxMessageBox("Fertig."), IDOK);
  const auto messages = sink.Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].caption, "Grum");
  EXPECT_EQ(messages[0].text, "Speichern?");
  EXPECT_EQ(messages[0].type, unsigned{MB_YESNOCANCEL | MB_ICONQUESTION});
  EXPECT_EQ(messages[2].caption, "");
  EXPECT_EQ(sink.Texts(), (std::vector<std::string>{"Speichern?", "Nochmals?", "Fertig."}));
}

TEST(MessageSink, DefaultSinkPrintsAndAnswersWithoutWaiting) {
  msg::RecordingSink outer;
  {
    msg::ScopedSink scoped(&outer);
    {
      msg::ScopedSink inner(nullptr);  // the built-in sink, as in the command-line program
      testing::internal::CaptureStderr();
      const int answer = MessageBox("Datei überschreiben?", "Grum", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
      const int plain = MessageBox("Berechnung beendet.");
      const std::string printed = testing::internal::GetCapturedStderr();
      EXPECT_EQ(answer, IDNO);
      EXPECT_EQ(plain, IDOK);
      EXPECT_EQ(printed, "Warnung: Grum: Datei überschreiben?\nBerechnung beendet.\n");
    }
    MessageBox("wieder aufgezeichnet");
  }
  EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"wieder aufgezeichnet"})) << "scopes restore the sink before";
}

// Messages that only inform, given while a collector lives, are shown once
// at its end: several as one list, each with its place; a question passes at
// once after what was collected before it; an inner collector adds to the outer.
TEST(MessageSink, CollectedMessagesAreShownAsOneListWithTheirPlaces) {
  msg::RecordingSink sink;
  msg::ScopedSink scoped(&sink);
  {
    msg::CollectMessages collect("Beim Öffnen");
    {
      msg::ScopedPlace table({"System und Querschnitt", "System", 0, ""});
      for (int row = 1; row <= 3; ++row) {
        msg::ScopedPlace at({"", "", row, "CMy"});
        EXPECT_EQ(MessageBox("Lager " + std::to_string(row), "", MB_OK | MB_ICONINFORMATION), IDOK);
      }
      {
        msg::CollectMessages inner("innen");
        MessageBox("innen gesagt");
      }
      EXPECT_TRUE(sink.Texts().empty()) << "nothing shown while collecting";
    }
    EXPECT_TRUE(msg::CurrentPlace().Empty()) << "places end with their scope";
    MessageBox("ohne Ort", "", MB_OK | MB_ICONWARNING);
  }
  const auto lists = sink.Lists();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].title, "Beim Öffnen");
  ASSERT_EQ(lists[0].messages.size(), 5u);
  EXPECT_EQ(lists[0].messages[1].message.text, "Lager 2");
  EXPECT_EQ(msg::DescribePlace(lists[0].messages[1].place),
            "Seite \"System und Querschnitt\", Tabelle \"System\", Zeile 2, Spalte \"CMy\"");
  EXPECT_EQ(lists[0].messages[3].message.text, "innen gesagt");
  EXPECT_EQ(msg::DescribePlace(lists[0].messages[3].place), "Seite \"System und Querschnitt\", Tabelle \"System\"");
  EXPECT_EQ(lists[0].messages[4].message.type, unsigned{MB_OK | MB_ICONWARNING});
  EXPECT_TRUE(lists[0].messages[4].place.Empty());

  // One message alone is a plain box; a question is asked at once.
  sink.Clear();
  {
    msg::CollectMessages collect("Einfügen");
    MessageBox("zuerst");
    sink.Script(IDOK);  // "zuerst", shown before the question
    sink.Script(IDNO);
    EXPECT_EQ(MessageBox("Weiter?", "", MB_YESNO | MB_ICONQUESTION), IDNO);
    MessageBox("danach");
  }
  EXPECT_EQ(sink.Texts(), (std::vector<std::string>{"zuerst", "Weiter?", "danach"}));
  EXPECT_TRUE(sink.Lists().empty());

  // Printed for the command line: the title, then each message after its place.
  {
    msg::ScopedSink printed(nullptr);
    testing::internal::CaptureStderr();
    {
      msg::CollectMessages collect("Meldungen");
      msg::ScopedPlace at({"Belastung", "Lasten", 4, "q1"});
      MessageBox("\"5#\" ist weder eine Zahl noch eine auswertbare Formel.");
      MessageBox("zweite");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Meldungen\n"
              "  Seite \"Belastung\", Tabelle \"Lasten\", Zeile 4, Spalte \"q1\": \"5#\" ist weder eine Zahl noch "
              "eine auswertbare Formel.\n"
              "  Seite \"Belastung\", Tabelle \"Lasten\", Zeile 4, Spalte \"q1\": zweite\n");
  }
}
