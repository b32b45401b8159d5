// The ticks the database import remembers per branch: 32 a word, the first
// word where older readers look for it.
#include <gtest/gtest.h>

#include "docbase/vesk/vesksubdata.h"
#include "platform/ridoz/ridoz.h"

namespace {

TEST(PathTicks, FortyTicksRoundTripAndTheFirstWordStaysWhereItWas) {
  std::vector<bool> ticks(40, false);
  for (int i : {0, 31, 32, 39}) ticks[static_cast<std::size_t>(i)] = true;
  CVeskSubData a;
  a.SetPathTicks("Beton\\DIN 1045", ticks);
  a.SetPathTicks("Stahl", std::vector<bool>(5, true));

  const RDoc doc = RIDOZ_CreateDoc("root");
  const RElem vesk = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "Vesk");
  const RElem exports = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "exports");
  a.WriteToDoc(vesk, exports);

  // Bits 0 and 31 in "check" (0x80000001), bits 32 and 39 in "check1" (1 + 128).
  const RElem m = RIDOZ_FindFirstChild(vesk, "matImportSettings");
  ASSERT_NE(m, 0);
  RElem beton = 0;
  for (RElem p = RIDOZ_FindFirstChild(m, "pathCheck"); p != 0; p = RIDOZ_FindNextChild(p, "pathCheck"))
    if (RIDOZ_GetString(p, "path") == "Beton\\DIN 1045") beton = p;
  ASSERT_NE(beton, 0);
  EXPECT_EQ(static_cast<unsigned>(RIDOZ_GetInt(beton, "check")), 0x80000001u);
  EXPECT_EQ(RIDOZ_GetInt(beton, "check1"), 129);
  EXPECT_FALSE(RIDOZ_HasAttr(beton, "check2"));

  CVeskSubData b;
  b.ReadFromDoc(vesk);
  EXPECT_EQ(b.GetPathTicks("Beton\\DIN 1045", 40), ticks);
  // Five ticks need no further word; an unknown branch has none ticked.
  EXPECT_EQ(b.pathChecks.at("Stahl"), 31);
  EXPECT_EQ(b.pathChecksMore.count("Stahl"), 0u);
  EXPECT_EQ(b.GetPathTicks("Holz", 3), std::vector<bool>(3, false));
  RIDOZ_CloseDoc(doc);
}

}  // namespace
