// Reading records in bulk: every child of the name, in document order, each
// cell what the single getters give for it, whether the rows were parsed,
// written one by one or appended packed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/ridoz/ridoz.h"
#include "tests/support/testsupport.h"

namespace {

constexpr RIDOZ_Column kColumns[] = {{"lf", true}, {"x", false}, {"m", false}};

// The rows as the single getters read them, child by child.
std::vector<double> ReadOneByOne(RElem parent, const char* name) {
  std::vector<double> out;
  for (RElem e = RIDOZ_FindFirstChild(parent, name); e != 0; e = RIDOZ_FindNextChild(e, name))
    for (const RIDOZ_Column& c : kColumns)
      out.push_back(c.isInt ? static_cast<double>(RIDOZ_GetInt(e, c.name)) : RIDOZ_GetDouble(e, c.name));
  return out;
}

TEST(RidozReadRecords, RowsAreWhatTheSingleGettersGiveInDocumentOrder) {
  grum::test::RecordMessages quiet;
  // Attributes in any order, missing, repeated (the first counts), texts that
  // are no numbers, an int column written as a real, other children between.
  const RDoc d = RIDOZ_OpenDocFromMemory(
      R"(<root><r>
        <row lf="1" x="0.5" m="-2"/>
        <other lf="9" x="9" m="9"/>
        <row m="3.25" lf="2.0" x="1e-3"/>
        <row x=" 7 " m="abc" m2="1"/>
        <row lf="4" lf="5" x="1" x="2" m="+8"/>
        <row><row lf="99"/></row>
      </r></root>)",
      "records");
  ASSERT_NE(d, 0u);
  const RElem r = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "r");
  // A packed block with a column not asked for and one asked for missing,
  // then a row written one by one after it.
  const RIDOZ_Column packed[] = {{"m", false}, {"lf", true}, {"extra", false}};
  ASSERT_TRUE(RIDOZ_AppendRecords(r, "row", packed, {1.5, 6, 0.25, -0.0, 7, 3, 1e300, 8.9, 2}));
  const RElem last = RIDOZ_AddChildElement(r, "row");
  RIDOZ_SetInt(last, "lf", 9);
  RIDOZ_SetDouble(last, "x", 0.1);

  const std::string before = RIDOZ_SaveDocToString(d);
  std::vector<double> cells = {42.0};  // appended to, not replaced
  const std::size_t rows = RIDOZ_ReadRecords(r, "row", kColumns, cells);
  // The walk changed nothing a save writes.
  EXPECT_EQ(RIDOZ_SaveDocToString(d), before);
  const std::vector<double> expected = ReadOneByOne(r, "row");
  ASSERT_EQ(rows, 9u);
  ASSERT_EQ(cells.size(), 1 + 3 * rows);
  EXPECT_EQ(cells[0], 42.0);
  EXPECT_EQ(std::vector<double>(cells.begin() + 1, cells.end()), expected);
  // Spot checks by hand: "2.0" as int is 2, " 7 " is 7, "abc" is 0, the
  // first of repeated names counts, a packed int column keeps its value.
  EXPECT_EQ(expected[3], 2.0);
  EXPECT_EQ(expected[7], 7.0);
  EXPECT_EQ(expected[8], 0.0);
  EXPECT_EQ(expected[9], 4.0);
  EXPECT_EQ(expected[10], 1.0);
  EXPECT_EQ(expected[15], 6.0);   // packed row 1: lf 6, no x, m 1.5
  EXPECT_EQ(expected[17], 1.5);
  EXPECT_EQ(expected[19], 0.0);   // packed row 2: x missing
  EXPECT_EQ(expected[21], 8.0);   // packed row 3: lf from 8.9 as an int
  EXPECT_EQ(expected[23], 1e300);

  // Nothing for a missing parent, a name without rows or no columns.
  std::vector<double> none;
  EXPECT_EQ(RIDOZ_ReadRecords(0, "row", kColumns, none), 0u);
  EXPECT_EQ(RIDOZ_ReadRecords(r, "nothing", kColumns, none), 0u);
  EXPECT_EQ(RIDOZ_ReadRecords(r, "row", {}, none), 0u);
  EXPECT_TRUE(none.empty());
  RIDOZ_CloseDoc(d);
}

// Packed cells are read without their text: each must still be exactly what
// the single getters read from the text a save writes (shortest form; an int
// column's value as ParseInt takes it: truncated, clamped, NaN as 0).
TEST(RidozReadRecords, PackedCellsReadAsTheirTextReads) {
  grum::test::RecordMessages quiet;
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Each value goes into a real column and into a column packed as int.
  const double values[] = {0.0,           -0.0,          2.5,           -2.5,         0.1,
                           1e6,           1234567.0,     3e9,           -3e9,         2147483647.0,
                           -2147483648.0, 2147483646.7,  -2147483648.5, 1e-310,       1e300,
                           -7.0,          nan,           inf,           -inf,         4.9e-324};
  const RDoc d = RIDOZ_CreateDoc("root");
  const RElem r = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "r");
  const RIDOZ_Column packed[] = {{"v", false}, {"i", true}};
  std::vector<double> in;
  for (const double v : values) {
    in.push_back(v);
    in.push_back(std::isfinite(v) && std::fabs(v) < 2e9 ? v : 5.0);  // an int column holds ints in range
  }
  ASSERT_TRUE(RIDOZ_AppendRecords(r, "row", packed, in));
  // Each column read as a real and as an int.
  const RIDOZ_Column asked[] = {{"v", false}, {"v", true}, {"i", false}, {"i", true}};
  std::vector<double> cells;
  ASSERT_EQ(RIDOZ_ReadRecords(r, "row", asked, cells), std::size(values));
  auto same = [](double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
  };
  std::size_t k = 0;
  for (RElem e = RIDOZ_FindFirstChild(r, "row"); e != 0; e = RIDOZ_FindNextChild(e, "row"), ++k) {
    SCOPED_TRACE(values[k]);
    ASSERT_LT(k, std::size(values));
    const double* row = cells.data() + 4 * k;
    EXPECT_TRUE(same(row[0], RIDOZ_GetDouble(e, "v"))) << row[0] << " " << RIDOZ_GetString(e, "v");
    EXPECT_EQ(row[1], static_cast<double>(RIDOZ_GetInt(e, "v"))) << RIDOZ_GetString(e, "v");
    EXPECT_TRUE(same(row[2], RIDOZ_GetDouble(e, "i"))) << RIDOZ_GetString(e, "i");
    EXPECT_EQ(row[3], static_cast<double>(RIDOZ_GetInt(e, "i"))) << RIDOZ_GetString(e, "i");
  }
  EXPECT_EQ(k, std::size(values));
  // By hand: truncation toward zero, clamping to the int range.
  EXPECT_EQ(cells[4 * 3 + 1], -2.0);
  EXPECT_EQ(cells[4 * 7 + 1], 2147483647.0);
  EXPECT_EQ(cells[4 * 8 + 1], -2147483648.0);
  EXPECT_EQ(cells[4 * 11 + 1], 2147483646.0);
  RIDOZ_CloseDoc(d);
}

}  // namespace
