// A packed pre-text that declares far more than any real one is not inflated:
// the document starts empty, a message names the pre-text, and the stored
// value goes back into the file as it was. A long real pre-text still reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/pretext_texts.h"
#include "docbase/vardef/vardef.h"
#include "docbase/vesk/vesksubdata.h"
#include "platform/ridoz/ridoz.h"
#include "tests/support/testsupport.h"

namespace {

struct PackedVesk {
  RDoc doc = RIDOZ_CreateDoc("root");
  RElem vesk = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "Vesk");
  RElem exports = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "exports");
  ~PackedVesk() { RIDOZ_CloseDoc(doc); }
  // `bytes` bytes of one letter, packed (a few tens of kilobytes in the file).
  void Set(const char* name, std::size_t bytes) {
    const std::string text(bytes, 'a');
    ASSERT_TRUE(RIDOZ_SetBinData(vesk, name, text.size(), text.data(), 1));
    ASSERT_TRUE(RIDOZ_GetString(vesk, name).starts_with("zlib:"));
  }
};

TEST(PreTextSize, APackedTextBeyondTheLimitIsNotInflatedAndStaysInTheFile) {
  struct Case {
    const char* name;
    const char* shown;
  };
  const Case cases[] = {{"rtfData", "Vortext"}, {"VBScript", "Skript des Vortexts"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackedVesk v;
    v.Set(c.name, CVeskSubData::kMaxTextBytes + 1);
    const std::string stored = RIDOZ_GetString(v.vesk, c.name);
    ASSERT_LT(stored.size(), 200000u) << "a small file declaring 32 MB";

    grum::test::RecordMessages messages;
    CVeskSubData d;
    d.ReadFromDoc(v.vesk);
    ASSERT_TRUE(d.HasDocument());
    EXPECT_EQ(d.rtf.GetBufferSize(0) + d.VBScript.size(), 0u) << "nothing inflated";
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_TRUE(messages.texts()[0].starts_with(std::string(c.shown) + ": Der gespeicherte Text ist zu groß"))
        << messages.texts()[0];

    // Written back unchanged, into the element it came from and into another document.
    d.WriteToDoc(v.vesk, v.exports);
    EXPECT_TRUE(RIDOZ_GetString(v.vesk, c.name) == stored);
    PackedVesk other;
    d.WriteToDoc(other.vesk, other.exports);
    EXPECT_TRUE(RIDOZ_GetString(other.vesk, c.name) == stored);

    // Also when the editor's template for an empty text stands in its place.
    if (std::string_view(c.name) == "rtfData") {
      EXPECT_TRUE(d.TextRefused());
      d.rtf.Clear();
      const std::string shown = "{\\rtf1 Vortext der Position\\par}";
      std::copy(shown.begin(), shown.end(), d.rtf.AddBuffer(shown.size()));
      d.WriteToDoc(v.vesk, v.exports);
      EXPECT_TRUE(RIDOZ_GetString(v.vesk, c.name) == stored);
      // A new read starts afresh.
      d.Clear();
      EXPECT_FALSE(d.TextRefused());
    }
  }
}

// The stored text of the first "fileBuffer" below `e`.
std::string StoredBuffer(RElem e) {
  if (RIDOZ_HasAttr(e, "fileBuffer")) return RIDOZ_GetString(e, "fileBuffer");
  for (RElem c = RIDOZ_GetFirstChild(e); c; c = RIDOZ_GetNextChild(c))
    if (std::string s = StoredBuffer(c); !s.empty()) return s;
  return {};
}

// The pictures and sketches of the pre-text table are read the same way.
TEST(PreTextSize, APackedPictureOfTheTableBeyondTheLimitIsKeptAsStored) {
  for (bool sketch : {false, true}) {
    SCOPED_TRACE(sketch ? "Skizze" : "Bild");
    const std::vector<unsigned char> big(CVarDef::kMaxBufferBytes + 1, 'a');
    CVarDef sheet;
    if (sketch) {
      auto z = std::make_unique<CVarDef::CVarDefZizuri>();
      z->m_Buffer = big;
      sheet.AppendEntry(std::move(z));
    } else {
      auto p = std::make_unique<CVarDef::CVarDefPicture>();
      p->m_Buffer = big;
      p->m_sFileName = "riesig.png";
      sheet.AppendEntry(std::move(p));
    }
    PackedVesk v;
    sheet.WriteXml(v.vesk);
    grum::test::RecordMessages messages;
    CVarDef read;
    read.ReadXml(v.vesk);
    ASSERT_EQ(read.GetSize(), 1);
    const CVarDef::CVarDefEntry* e = read.GetEntry(0);
    const std::size_t have = sketch ? dynamic_cast<const CVarDef::CVarDefZizuri&>(*e).m_Buffer.size()
                                    : dynamic_cast<const CVarDef::CVarDefPicture&>(*e).m_Buffer.size();
    EXPECT_EQ(have, 0u) << "nothing inflated";
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_NE(messages.texts()[0].find(sketch ? "Skizze der Vortexttabelle" : "Bild der Vortexttabelle"),
              std::string::npos)
        << messages.texts()[0];
    // Written again: the stored value as it was.
    PackedVesk other;
    read.WriteXml(other.vesk);
    const std::string before = StoredBuffer(v.vesk), after = StoredBuffer(other.vesk);
    ASSERT_TRUE(before.starts_with("zlib:"));
    EXPECT_TRUE(after == before);
  }
}

TEST(PreTextSize, ALongPreTextUpToTheLimitIsRead) {
  // The 5 MB table of the benchmarks, and a text of exactly the limit.
  const std::string table = grum::bench::TablePreText(5u << 20);
  for (const std::string& text : {table, std::string(CVeskSubData::kMaxTextBytes, 'a')}) {
    PackedVesk v;
    ASSERT_TRUE(RIDOZ_SetBinData(v.vesk, "rtfData", text.size(), text.data(), 1));
    grum::test::RecordMessages messages;
    CVeskSubData d;
    d.ReadFromDoc(v.vesk);
    ASSERT_TRUE(d.HasDocument());
    ASSERT_EQ(d.rtf.GetBufferSize(0), text.size());
    EXPECT_TRUE(std::equal(text.begin(), text.end(), d.rtf.GetBuffer(0)));
    EXPECT_EQ(messages.count(), 0u);
  }
}

}  // namespace
