// The section record: exact text format, counts, limits and invalid records.
#include <gtest/gtest.h>

#include <cstdio>

#include "concrete/messages.h"
#include "concrete/section_record.h"
#include "tests/support/testsupport.h"

namespace gc = grum::concrete;

namespace {

const char* kShortest =
    " 2 1 2 0 0\n 4 3 0\n 30.000000 60.000000\n 0\n 0 0.000000 0 0 0 0 1.000000 0.000000 0\n 0 0\n 0\n 0 0\n";

gc::RecordStatus Read(gc::CQUERDATEN& q, const std::string& text, int* lower = nullptr, int* upper = nullptr) {
  gc::MemoryRecordStream s(text);
  int l = -7, u = -7;
  const gc::RecordStatus st = q.ExchangeSectionRecord(&s, 1, l, u);
  if (lower) *lower = l;
  if (upper) *upper = u;
  return st;
}

std::string Write(gc::CQUERDATEN& q) {
  gc::MemoryRecordStream s;
  int l, u;
  EXPECT_EQ(q.ExchangeSectionRecord(&s, -1, l, u), gc::RecordStatus::Ok);
  return s.str();
}

}  // namespace

TEST(SectionRecord, ShortestRecordWrittenBackByteIdentical) {
  gc::CQUERDATEN q;
  // The same numbers in any layout read alike.
  ASSERT_EQ(Read(q, "2 1 2 0 0 4 3 0 30 60 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0"), gc::RecordStatus::Ok);
  EXPECT_EQ(Write(q), kShortest);
  gc::CQUERDATEN again;
  ASSERT_EQ(Read(again, kShortest), gc::RecordStatus::Ok);
  EXPECT_EQ(Write(again), kShortest);
}

TEST(SectionRecord, BeamRectangleRecordRoundTrip) {
  // A rectangle as the beam's design step writes it: three outline values, the
  // torsion core, four steel groups of which 2 (upper) and 4 (lower) are used.
  const std::string in =
      "2 1 3 0 0\n4 0 0\n30.0 60.0 0.0\n0\n4 3.0 1 0 0 0 1.0 0.0 6\n-12.0 -3.0\n-12.0 -57.0\n12.0 -57.0\n12.0 -3.0\n"
      "4 0\n0 0 0 0 0 0 0.0 0.0 0.0 0.0 0.0\n0 1 2 0 4 0 9.70 0.56 5.30 0.0 100.0\n"
      "0 0 0 0 0 0 0.0 0.0 0.0 0.0 0.0\n0 1 1 0 4 0 9.70 0.555 5.30 0.0 100.0\n0\n0 0\n";
  gc::CQUERDATEN q;
  int lower = 0, upper = 0;
  ASSERT_EQ(Read(q, in, &lower, &upper), gc::RecordStatus::Ok);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 1);
  const std::string expected =
      " 2 1 3 0 0\n 4 0 0\n 30.000000 60.000000 0.000000\n 0\n"
      " 4 3.000000 1 0 0 0 1.000000 0.000000 6\n"
      " -12.000000 -3.000000\n -12.000000 -57.000000\n 12.000000 -57.000000\n 12.000000 -3.000000\n"
      " 4 0\n 0 0 0 0 0 0 0.00 0.00 0.00 0.00 0.00\n 0 1 2 0 4 0 9.70 0.56 5.30 0.00 100.00\n"
      " 0 0 0 0 0 0 0.00 0.00 0.00 0.00 0.00\n 0 1 1 0 4 0 9.70 0.56 5.30 0.00 100.00\n 0\n 0 0\n";
  EXPECT_EQ(Write(q), expected);  // the group area 0.555 is written as 0.56
}

TEST(SectionRecord, OpeningsPolygonsBarsAndStages) {
  gc::CQUERDATEN q;
  q.m_Norm = 1;
  q.m_Qtyp = 6;
  q.m_Neck = 3;
  const double py[] = {0, 40, 0}, pz[] = {0, 0, -40};
  for (int i = 0; i < 3; ++i) {
    q.m_YquerF[i] = py[i];
    q.m_ZquerF[i] = pz[i];
  }
  q.m_Nausp = 2;
  q.m_AuspTyp[0] = 3;
  q.m_AuspNeck[0] = 4;
  for (int k = 0; k < 4; ++k) {
    q.m_AuspPkt[0][k][0] = k;
    q.m_AuspPkt[0][k][1] = -k;
  }
  q.m_AuspPkt[0][9][0] = 2;
  q.m_AuspPkt[0][9][1] = 0;
  q.m_AuspTyp[1] = 0;
  q.m_AuspPkt[1][0][0] = 10;
  q.m_AuspPkt[1][0][1] = -10;
  q.m_AuspPkt[1][1][0] = 3;
  q.m_Nest = 1;
  q.m_EstY[0] = 5;
  q.m_EstZ[0] = -5;
  q.m_EstAs[0] = 3.14;
  q.m_EstLage[0] = 1;
  q.m_Nzeit = 1;
  q.m_Zement = 1;
  q.m_RH[0] = 50;
  q.m_tks[0] = 365;
  q.m_t0[0] = 28;
  q.m_ts[0] = 7;
  const std::string expected =
      " 1 6 3 0 0\n 0 0 0\n 0.000000 0.000000\n 40.000000 0.000000\n 0.000000 -40.000000\n 2\n"
      " 3 4\n 0.000000 0.000000\n 1.000000 -1.000000\n 2.000000 -2.000000\n 3.000000 -3.000000\n"
      " 2.000000 0.000000\n"
      " 0 10.000000 -10.000000 3.000000 0.000000\n"
      " 0 0.000000 0 0 0 0 0.000000 0.000000 0\n 0 0\n 1\n"
      " 5.000000 -5.000000 3.140000 0 1 0 0.000000 0.000000\n 1 1\n"
      " 50 365.000000 0.000000 0.000000 28.000000 7.000000\n";
  const std::string text = Write(q);
  EXPECT_EQ(text, expected);
  gc::CQUERDATEN back;
  int lower = -1, upper = -1;
  ASSERT_EQ(Read(back, text, &lower, &upper), gc::RecordStatus::Ok);
  EXPECT_EQ(lower, 0);  // single bars do not count
  EXPECT_EQ(upper, 0);
  EXPECT_EQ(Write(back), expected);
}

TEST(SectionRecord, GroupCountsAndOtherModes) {
  gc::CQUERDATEN q;
  q.m_Norm = 2;
  q.m_Qtyp = 1;
  q.m_Neck = 2;
  q.m_Mass[0] = 30;
  q.m_Mass[1] = 60;
  q.m_Nsgr = 3;
  q.m_SgrLage[0] = 1;
  q.m_SgrLage[1] = 2;
  q.m_SgrLage[2] = 1;
  q.m_Nest = 1;
  q.m_EstLage[0] = 1;
  q.m_EstAs[0] = 1;
  gc::MemoryRecordStream s;
  int lower = 0, upper = 0;
  ASSERT_EQ(q.ExchangeSectionRecord(&s, -1, lower, upper), gc::RecordStatus::Ok);
  EXPECT_EQ(lower, 2);
  EXPECT_EQ(upper, 1);
  const std::string before = s.str();
  // Mode 0 leaves everything and gives 0 and 0; type 7 gives 1 and 1.
  EXPECT_EQ(q.ExchangeSectionRecord(&s, 0, lower, upper), gc::RecordStatus::Ok);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 0);
  EXPECT_EQ(s.str(), before);
  EXPECT_EQ(q.m_Nsgr, 3);
  q.m_Qtyp = 7;
  EXPECT_EQ(q.ExchangeSectionRecord(&s, 5, lower, upper), gc::RecordStatus::Ok);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 1);
  // A null stream does nothing at all, not even set the outputs.
  lower = upper = 42;
  EXPECT_EQ(q.ExchangeSectionRecord(nullptr, 1, lower, upper), gc::RecordStatus::NoStream);
  EXPECT_EQ(lower, 42);
  EXPECT_EQ(upper, 42);
}

TEST(SectionRecord, ReadingResetsAndRestoresReserve) {
  gc::CQUERDATEN q;
  ASSERT_EQ(Read(q, "2 6 3 7 9 0 0 0 0 0 40 0 0 -40 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"), gc::RecordStatus::Ok);
  EXPECT_EQ(q.m_Reserve1, 0);
  EXPECT_EQ(q.m_Reserve2, 9);
  EXPECT_DOUBLE_EQ(q.m_YquerF[1], 40.0);
  // A second, shorter record leaves nothing of the first behind.
  ASSERT_EQ(Read(q, kShortest), gc::RecordStatus::Ok);
  EXPECT_DOUBLE_EQ(q.m_YquerF[1], 0.0);
  EXPECT_DOUBLE_EQ(q.m_Mass[0], 30.0);
}

TEST(SectionRecord, InvalidRecordsAreRefusedAndLeaveTheObjectReset) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"ends early", "2 1 2 0 0 4 3 0 30 60 0 0 0 0 0 0 0 1 0 0 0 0"},
      {"empty", ""},
      {"letters in a number", "2 1 2 0 0 4 3 0 30 6x0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0"},
      {"double for an int", "2.5 1 2 0 0 4 3 0 30 60 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0"},
      {"int overflow", "2 1 2 0 0 4 3 99999999999 30 60 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0"},
      {"not finite", "2 1 2 0 0 4 3 0 nan 60 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0"},
      {"infinite", "2 1 2 0 0 4 3 0 inf 60 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0"},
      {"beyond 1e12", "2 1 2 0 0 4 3 0 30 2e12 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0"},
      {"21 outline points", "2 6 21 0 0 0 0 0"},
      {"17 outline values", "2 1 17 0 0 0 0 0"},
      {"negative count", "2 1 -1 0 0 0 0 0"},
      {"6 openings", "2 1 2 0 0 0 0 0 30 60 6"},
      {"opening kind 4", "2 1 2 0 0 0 0 0 30 60 1 4"},
      {"11 opening points", "2 1 2 0 0 0 0 0 30 60 1 2 11"},
      {"10 points of kind 3", "2 1 2 0 0 0 0 0 30 60 1 3 10"},
      {"21 core points", "2 1 2 0 0 0 0 0 30 60 0 21 0 0 0 0 0 0 0 0"},
      {"21 steel groups", "2 1 2 0 0 0 0 0 30 60 0 0 0 0 0 0 0 0 0 0 21 0"},
      {"21 single bars", "2 1 2 0 0 0 0 0 30 60 0 0 0 0 0 0 0 0 0 0 0 0 21"},
      {"21 stages", "2 1 2 0 0 0 0 0 30 60 0 0 0 0 0 0 0 0 0 0 0 0 0 21 0"},
      {"huge token", "2 1 2 0 0 4 3 0 " + std::string(100, '1') + " 60 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0"},
  };
  for (const Case& c : cases) {
    gc::CQUERDATEN q;
    ASSERT_EQ(Read(q, kShortest), gc::RecordStatus::Ok);
    int lower = 5, upper = 5;
    EXPECT_EQ(Read(q, c.text, &lower, &upper), gc::RecordStatus::InvalidRecord) << c.what;
    EXPECT_EQ(q.m_Norm, 0) << c.what;
    EXPECT_EQ(q.m_Neck, 0) << c.what;
    EXPECT_DOUBLE_EQ(q.m_Mass[0], 0.0) << c.what;
    EXPECT_EQ(lower, 0) << c.what;
    EXPECT_EQ(upper, 0) << c.what;
  }
}

TEST(SectionRecord, WritingRefusesCountsBeyondLimits) {
  gc::CQUERDATEN q;
  q.m_Qtyp = 6;
  q.m_Neck = 21;
  gc::MemoryRecordStream s;
  int l, u;
  EXPECT_EQ(q.ExchangeSectionRecord(&s, -1, l, u), gc::RecordStatus::InvalidRecord);
  EXPECT_EQ(s.str(), "");
  q.m_Neck = 4;
  q.m_Nsgr = -3;
  EXPECT_EQ(q.ExchangeSectionRecord(&s, -1, l, u), gc::RecordStatus::InvalidRecord);
}

TEST(SectionRecord, FileStreamRewindsAndReadsLikeMemory) {
  grum::test::TempDir dir;
  const std::string path = dir.file("ToskInput.dat");
  std::FILE* f = std::fopen(path.c_str(), "w+");
  ASSERT_NE(f, nullptr);
  gc::FileRecordStream fs(f);
  gc::CQUERDATEN q;
  ASSERT_EQ(Read(q, kShortest), gc::RecordStatus::Ok);
  int l, u;
  ASSERT_EQ(q.ExchangeSectionRecord(&fs, -1, l, u), gc::RecordStatus::Ok);
  for (int pass = 0; pass < 2; ++pass) {
    fs.Rewind();
    gc::CQUERDATEN back;
    ASSERT_EQ(back.ExchangeSectionRecord(&fs, 1, l, u), gc::RecordStatus::Ok);
    EXPECT_EQ(Write(back), kShortest);
  }
  std::fclose(f);
  EXPECT_EQ(grum::test::ReadFile(path), kShortest);
}

TEST(SectionRecord, TurningAFlangedSectionOverSwapsTheSides) {
  gc::CQUERDATEN q;
  q.m_Qtyp = 2;
  q.m_Neck = 13;
  // +y side: hf 20, haunch 5, web 55 (height 80); -y side: haunch 3, hf 15.
  const double v[13] = {20, 5, 55, 40, 6, 2, 30, 1, 4, 35, 3, 15, 0};
  for (int i = 0; i < 13; ++i) q.m_Mass[i] = v[i];
  q.TurnFlangedSectionOver();
  const double w[13] = {15, 3, 80 - 15 - 3, 35, 4, 1, 30, 2, 6, 40, 5, 20, 0};
  for (int i = 0; i < 13; ++i) EXPECT_DOUBLE_EQ(q.m_Mass[i], w[i]) << i;
}

TEST(SectionCatalogue, WriteAndReadBack) {
  gc::CQUERDATEN a;
  ASSERT_EQ(Read(a, kShortest), gc::RecordStatus::Ok);
  gc::CQUERDATEN b = a;
  b.m_Nsgr = 2;
  b.m_SgrLage[0] = 1;
  b.m_SgrLage[1] = 2;
  const std::vector<gc::NamedSection> in = {{"Balken 30/60", a}, {"Stütze", b}};
  const std::string text = gc::WriteSectionCatalogue(in);
  // The quote marks are the single bytes 0xAE/0xAF; names stay UTF-8.
  EXPECT_EQ(text.rfind("#QUERSCHNITTE\n 2\n 1 \xAE" "Balken 30/60\xAF\n 2 \xAE" "St\xC3\xBCtze\xAF\n", 0), 0u);
  EXPECT_NE(text.find("\n\n\xAE" "Balken 30/60\xAF\n" + std::string(kShortest)), std::string::npos);
  gc::MessageCollector messages;
  std::vector<gc::NamedSection> out;
  ASSERT_EQ(gc::ReadSectionCatalogue("Kopfzeile\n" + text, out, &messages), 2);
  EXPECT_EQ(out[1].name, "Stütze");
  EXPECT_EQ(out[1].section.m_Nsgr, 2);
  // The first section has neither lower nor upper groups.
  EXPECT_EQ(messages.Pending(), (std::vector<std::string>{"Im Querschnitt Balken 30/60 fehlt Asu !",
                                                          "Im Querschnitt Balken 30/60 fehlt Aso !"}));
  messages.Clear();
  EXPECT_EQ(gc::ReadSectionCatalogue("no catalogue here\n", out, nullptr), 0);
  EXPECT_EQ(gc::ReadSectionCatalogueFile("/nonexistent/x.qs", out, nullptr), -1);
  grum::test::TempDir dir;
  grum::test::WriteFile(dir.file("q.qs"), text);
  ASSERT_EQ(gc::ReadSectionCatalogueFile(dir.file("q.qs"), out, nullptr), 2);
  EXPECT_EQ(out[0].name, "Balken 30/60");
  EXPECT_EQ(gc::WriteSectionCatalogue(out), text);
}
