// Records written in bulk and large binary values: whatever the store keeps
// packed must read, walk, save and digest exactly as the same document built
// element by element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ridoz/ridoz.h"

namespace {

struct RecordsDoc {
  RDoc h;
  explicit RecordsDoc(RDoc d) : h(d) {}
  ~RecordsDoc() { RIDOZ_CloseDoc(h); }
  RecordsDoc(const RecordsDoc&) = delete;
  RecordsDoc& operator=(const RecordsDoc&) = delete;
  RElem root() const { return RIDOZ_GetRootElement(h); }
};

std::string Fp(RElem e) {
  unsigned char fp[16];
  RIDOZ_GetFingerPrint(e, fp);
  return std::string(reinterpret_cast<char*>(fp), 16);
}

constexpr RIDOZ_Column kRecordColumns[] = {{"Lastfall", true}, {"Nr", true}, {"x", false}, {"M", false}};

// Rows with the values that are easy to get wrong: signs of zero, the int
// limits, infinities, NaN, the smallest and largest doubles.
std::vector<double> Cells() {
  const double inf = std::numeric_limits<double>::infinity();
  return {1, 0,           0.0,  -0.0,                                    //
          2, -2147483648., 0.1, 1.0 / 3.0,                               //
          3, 2147483647.,  inf, -inf,                                    //
          4, 7,            std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
          5, -1,           -2.5e-300, std::nan("")};
}

// The same rows, element by element.
void AddOneByOne(RElem parent, const std::vector<double>& cells) {
  for (std::size_t i = 0; i < cells.size(); i += 4) {
    const RElem e = RIDOZ_AddChildElement(parent, "LF");
    RIDOZ_SetInt(e, "Lastfall", static_cast<int>(cells[i]));
    RIDOZ_SetInt(e, "Nr", static_cast<int>(cells[i + 1]));
    RIDOZ_SetDouble(e, "x", cells[i + 2]);
    RIDOZ_SetDouble(e, "M", cells[i + 3]);
  }
}

// A result element holding other children before and after the records.
RElem Build(const RecordsDoc& d, bool bulk) {
  const RElem result = RIDOZ_AddChildElement(d.root(), "result");
  RIDOZ_SetInt(result, "n", 5);
  RIDOZ_SetInt(RIDOZ_AddChildElement(result, "Teilung"), "Teil", 10);
  if (bulk)
    EXPECT_TRUE(RIDOZ_AppendRecords(result, "LF", kRecordColumns, Cells()));
  else
    AddOneByOne(result, Cells());
  const RElem temp = RIDOZ_AddChildElement(result, "temp");
  RIDOZ_SetString(RIDOZ_AddChildElement(temp, "Kurve"), "title", "Biegung");
  RIDOZ_SetString(RIDOZ_AddChildElement(result, "Kurve"), "title", "Querkraft");
  return result;
}

}  // namespace

TEST(RidozRecords, SaveAndFingerprintEqualElementByElement) {
  RecordsDoc bulk(RIDOZ_CreateDoc("root")), plain(RIDOZ_CreateDoc("root"));
  const RElem a = Build(bulk, true), b = Build(plain, false);
  const std::string text = RIDOZ_SaveDocToString(plain.h);
  ASSERT_NE(text.find("<LF Lastfall=\"2\" Nr=\"-2147483648\" x=\"0.1\""), std::string::npos);
  EXPECT_EQ(RIDOZ_SaveDocToString(bulk.h), text);
  EXPECT_EQ(Fp(a), Fp(b));
  EXPECT_EQ(Fp(bulk.root()), Fp(plain.root()));
  // Saving again gives the same: the records are still there.
  EXPECT_EQ(RIDOZ_SaveDocToString(bulk.h), text);
  // And a reopened file holds them as elements.
  RecordsDoc reopened(RIDOZ_OpenDocFromMemory(text));
  EXPECT_EQ(Fp(RIDOZ_FindFirstChild(reopened.root(), "result")), Fp(a));
}

TEST(RidozRecords, EveryWalkReachesTheRecords) {
  const std::vector<double> cells = Cells();
  struct Walk {
    const char* what;
    std::vector<double> (*read)(RElem result);
  };
  // Each walk gives the records' (Lastfall, x) in document order.
  const Walk walks[] = {
      {"by name",
       [](RElem result) {
         std::vector<double> v;
         for (RElem r = RIDOZ_FindFirstChild(result, "LF"); r != 0; r = RIDOZ_FindNextChild(r, "LF"))
           v.insert(v.end(), {static_cast<double>(RIDOZ_GetInt(r, "Lastfall")), RIDOZ_GetDouble(r, "x")});
         return v;
       }},
      {"every child",
       [](RElem result) {
         std::vector<double> v;
         for (RElem r = RIDOZ_GetFirstChild(result); r != 0; r = RIDOZ_GetNextChild(r))
           if (RIDOZ_GetElementName(r) == "LF")
             v.insert(v.end(), {static_cast<double>(RIDOZ_GetInt(r, "Lastfall")), RIDOZ_GetDouble(r, "x")});
         return v;
       }},
      {"from a sibling before them",
       [](RElem result) {
         std::vector<double> v;
         RElem r = RIDOZ_FindNextChild(RIDOZ_FindFirstChild(result, "Teilung"), "LF");
         for (; r != 0; r = RIDOZ_FindNextChild(r, "LF"))
           v.insert(v.end(), {static_cast<double>(RIDOZ_GetInt(r, "Lastfall")), RIDOZ_GetDouble(r, "x")});
         return v;
       }},
  };
  std::vector<double> want;
  for (std::size_t i = 0; i < cells.size(); i += 4) want.insert(want.end(), {cells[i], cells[i + 2]});
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.what);
    RecordsDoc d(RIDOZ_CreateDoc("root"));
    const RElem result = Build(d, true);
    const std::vector<double> got = w.read(result);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      if (std::isnan(want[i]))
        EXPECT_TRUE(std::isnan(got[i]));
      else
        EXPECT_EQ(got[i], want[i]) << i;
    }
    // Unpacked, the document is still the one built element by element.
    RecordsDoc plain(RIDOZ_CreateDoc("root"));
    Build(plain, false);
    EXPECT_EQ(RIDOZ_SaveDocToString(d.h), RIDOZ_SaveDocToString(plain.h));
  }
}

TEST(RidozRecords, SearchesByAttributeAndTheTitledChildWalk) {
  RecordsDoc d(RIDOZ_CreateDoc("root"));
  const RElem result = Build(d, true);
  const RElem third = RIDOZ_FindFirstChildWithAttr(result, "Lastfall", "3");
  ASSERT_NE(third, 0u);
  EXPECT_EQ(RIDOZ_GetDouble(third, "x"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(RIDOZ_GetInt(RIDOZ_FindNextChildWithAttr(third, "Nr", "7"), "Lastfall"), 4);
  // A search for a column the records do not have passes them by.
  EXPECT_EQ(RIDOZ_GetString(RIDOZ_FindFirstChildWithAttr(result, "title", "Querkraft"), "title"), "Querkraft");

  RecordsDoc other(RIDOZ_CreateDoc("root"));
  const RElem fresh = Build(other, true);
  // Elements with a title or with children; the records, "Teilung" and the
  // childless ones without a title are passed over.
  std::vector<std::string> names;
  for (RElem c = RIDOZ_GetFirstChildWithAttrOrChildren(fresh, "title"); c != 0;
       c = RIDOZ_GetNextChildWithAttrOrChildren(c, "title"))
    names.push_back(RIDOZ_GetElementName(c));
  EXPECT_EQ(names, (std::vector<std::string>{"temp", "Kurve"}));
  // Asked for a column of theirs, the records are reached.
  EXPECT_EQ(RIDOZ_GetInt(RIDOZ_GetFirstChildWithAttrOrChildren(fresh, "Nr"), "Lastfall"), 1);
}

TEST(RidozRecords, DeletingCopyingAndClosing) {
  {
    RecordsDoc d(RIDOZ_CreateDoc("root"));
    const RElem result = Build(d, true);
    EXPECT_EQ(RIDOZ_DeleteAllElements(result, "LF"), 5);
    EXPECT_EQ(RIDOZ_FindFirstChild(result, "LF"), 0u);
    EXPECT_EQ(RIDOZ_SaveDocToString(d.h).find("<LF"), std::string::npos);
  }
  {
    // Copied to another document, and into a child of their own parent.
    RecordsDoc d(RIDOZ_CreateDoc("root")), target(RIDOZ_CreateDoc("root")), plain(RIDOZ_CreateDoc("root"));
    const RElem result = Build(d, true);
    ASSERT_TRUE(RIDOZ_CloneElementTree(result, RIDOZ_AddChildElement(target.root(), "result")));
    Build(plain, false);
    EXPECT_EQ(RIDOZ_SaveDocToString(target.h), RIDOZ_SaveDocToString(plain.h));
    const RElem inner = RIDOZ_AddChildElement(result, "copy");
    ASSERT_TRUE(RIDOZ_CloneElementTree(result, inner));
    int count = 0;
    for (RElem r = RIDOZ_FindFirstChild(inner, "LF"); r != 0; r = RIDOZ_FindNextChild(r, "LF")) ++count;
    EXPECT_EQ(count, 5);
  }
  {
    // The parent goes with its records; a document closes with records still packed.
    RecordsDoc d(RIDOZ_CreateDoc("root"));
    const RElem result = Build(d, true);
    EXPECT_TRUE(RIDOZ_DeleteElement(result));
    EXPECT_EQ(RIDOZ_SaveDocToString(d.h), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root />\n");
    Build(d, true);
  }
}

TEST(RidozRecords, BadRecordsAddNothing) {
  RecordsDoc d(RIDOZ_CreateDoc("root"));
  const RElem p = RIDOZ_AddChildElement(d.root(), "p");
  const std::string before = RIDOZ_SaveDocToString(d.h);
  const RIDOZ_Column twice[] = {{"a", false}, {"a", true}};
  const RIDOZ_Column badName[] = {{"1a", false}};
  const RIDOZ_Column two[] = {{"a", false}, {"b", false}};
  EXPECT_FALSE(RIDOZ_AppendRecords(p, "r", twice, {1, 2}));
  EXPECT_FALSE(RIDOZ_AppendRecords(p, "r", badName, {1}));
  EXPECT_FALSE(RIDOZ_AppendRecords(p, "r r", two, {1, 2}));
  EXPECT_FALSE(RIDOZ_AppendRecords(p, "r", two, {1, 2, 3}));  // the last row is not full
  EXPECT_FALSE(RIDOZ_AppendRecords(p, "r", {}, {}));
  EXPECT_FALSE(RIDOZ_AppendRecords(0, "r", two, {1, 2}));
  EXPECT_TRUE(RIDOZ_AppendRecords(p, "r", two, {}));  // no rows: nothing to add
  EXPECT_EQ(RIDOZ_SaveDocToString(d.h), before);
  // An int column holds what the int conversion gives.
  const RIDOZ_Column ints[] = {{"i", true}};
  EXPECT_TRUE(RIDOZ_AppendRecords(p, "r", ints, {2.7, -2.7, 1e12, std::nan("")}));
  std::vector<int> got;
  for (RElem r = RIDOZ_FindFirstChild(p, "r"); r != 0; r = RIDOZ_FindNextChild(r, "r")) got.push_back(RIDOZ_GetInt(r, "i"));
  EXPECT_EQ(got, (std::vector<int>{2, -2, 2147483647, 0}));
}

// A binary value of several megabytes is kept as its bytes: every reading
// gives them back, as text it is the base64 a save writes, and replacing or
// deleting it leaves nothing of it behind.
TEST(RidozBigBinary, ReadsSavesAndDigestsAsItsText) {
  std::vector<unsigned char> bytes(3 * 1024 * 1024 + 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
  RecordsDoc d(RIDOZ_CreateDoc("root"));
  const RElem e = RIDOZ_AddChildElement(d.root(), "Ergebnisdaten");
  ASSERT_TRUE(RIDOZ_SetBinData(e, "Ergebnis", bytes.size(), bytes.data(), 0));
  RIDOZ_SetInt(e, "after", 1);
  EXPECT_EQ(RIDOZ_GetBinDataLength(e, "Ergebnis"), bytes.size());
  EXPECT_EQ(RIDOZ_GetBinDataDeclaredLength(e, "Ergebnis"), bytes.size());
  std::vector<unsigned char> back(bytes.size());
  ASSERT_TRUE(RIDOZ_GetBinDataExact(e, "Ergebnis", back.data(), back.size()));
  EXPECT_EQ(back, bytes);
  EXPECT_FALSE(RIDOZ_GetBinDataExact(e, "Ergebnis", back.data(), back.size() - 1));
  unsigned char head[5] = {};
  EXPECT_EQ(RIDOZ_GetBinData(e, "Ergebnis", head, sizeof head), sizeof head);
  EXPECT_EQ(std::vector<unsigned char>(head, head + 5), std::vector<unsigned char>(bytes.begin(), bytes.begin() + 5));
  EXPECT_EQ(RIDOZ_GetBinDataVector(e, "Ergebnis"), bytes);
  RAttr a = RIDOZ_GetFirstAttrHandle(e);
  EXPECT_EQ(RIDOZ_GetBinDataByHandle(a, nullptr, 0), bytes.size());

  // Saved, digested and reopened: the same as the text would be.
  const std::string saved = RIDOZ_SaveDocToString(d.h);
  const std::string fp = Fp(d.root());
  RecordsDoc reopened(RIDOZ_OpenDocFromMemory(saved));
  const RElem r = RIDOZ_FindFirstChild(reopened.root(), "Ergebnisdaten");
  EXPECT_EQ(RIDOZ_GetBinDataVector(r, "Ergebnis"), bytes);
  EXPECT_EQ(Fp(reopened.root()), fp);
  // 4 characters for every 3 bytes, the last group padded.
  const std::string text = RIDOZ_GetString(e, "Ergebnis");
  EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
  EXPECT_EQ(text.substr(text.size() - 2), "==");
  EXPECT_EQ(text, RIDOZ_GetString(r, "Ergebnis"));
  EXPECT_EQ(RIDOZ_SaveDocToString(d.h), saved);
  EXPECT_EQ(RIDOZ_GetBinDataVector(e, "Ergebnis"), bytes);

  // Replaced by a text, deleted, set anew.
  ASSERT_TRUE(RIDOZ_SetBinData(e, "Ergebnis", bytes.size(), bytes.data(), 0));
  RIDOZ_SetString(e, "Ergebnis", "leer");
  EXPECT_EQ(RIDOZ_GetString(e, "Ergebnis"), "leer");
  EXPECT_NE(RIDOZ_SaveDocToString(d.h).find("Ergebnis=\"leer\""), std::string::npos);
  ASSERT_TRUE(RIDOZ_SetBinData(e, "Ergebnis", bytes.size(), bytes.data(), 0));
  EXPECT_TRUE(RIDOZ_DeleteAttr(e, "Ergebnis"));
  EXPECT_FALSE(RIDOZ_HasAttr(e, "Ergebnis"));
  RIDOZ_SetString(e, "Ergebnis", "");
  EXPECT_EQ(RIDOZ_GetBinDataLength(e, "Ergebnis"), 0u);
  ASSERT_TRUE(RIDOZ_SetBinData(e, "Ergebnis", bytes.size(), bytes.data(), 0));
  // Copied to another element, the value goes along.
  const RElem copy = RIDOZ_AddChildElement(d.root(), "copy");
  ASSERT_TRUE(RIDOZ_CloneElementTree(e, copy));
  EXPECT_EQ(RIDOZ_GetBinDataVector(copy, "Ergebnis"), bytes);
  EXPECT_TRUE(RIDOZ_DeleteElement(e));
}

// A shared value is read like a copied one and the store lets go of its owner
// as soon as the value is replaced, deleted or read as text, or the document closes.
TEST(RidozBigBinary, ASharedValueIsHeldOnlyWhileItIsThere) {
  auto block = std::make_shared<std::vector<double>>(300000);
  for (std::size_t i = 0; i < block->size(); ++i) (*block)[i] = 0.5 * static_cast<double>(i);
  const std::size_t length = block->size() * sizeof(double);
  RecordsDoc copied(RIDOZ_CreateDoc("root"));
  ASSERT_TRUE(RIDOZ_SetBinData(copied.root(), "v", length, block->data(), 0));
  const std::string want = RIDOZ_SaveDocToString(copied.h);

  using Release = bool (*)(RElem e);
  const std::pair<const char*, Release> ways[] = {
      {"replaced", [](RElem e) { return RIDOZ_SetInt(e, "v", 1); }},
      {"deleted", [](RElem e) { return RIDOZ_DeleteAttr(e, "v"); }},
      {"read as text", [](RElem e) { return !RIDOZ_GetString(e, "v").empty(); }},
      {"element deleted", [](RElem e) { return RIDOZ_DeleteElement(e); }},
  };
  for (const auto& [what, release] : ways) {
    SCOPED_TRACE(what);
    RecordsDoc d(RIDOZ_CreateDoc("root"));
    const RElem e = RIDOZ_AddChildElement(d.root(), "e");
    std::weak_ptr<std::vector<double>> held;
    {
      auto owner = std::make_shared<std::vector<double>>(*block);
      held = owner;
      ASSERT_TRUE(RIDOZ_SetBinDataShared(e, "v", owner, owner->data(), length));
    }
    EXPECT_FALSE(held.expired());
    std::vector<double> back(block->size());
    ASSERT_TRUE(RIDOZ_GetBinDataExact(e, "v", back.data(), length));
    EXPECT_EQ(back, *block);
    ASSERT_TRUE(release(e));
    EXPECT_TRUE(held.expired());
  }
  // Saved like the copy, and let go when the document closes.
  std::weak_ptr<std::vector<double>> held;
  {
    RecordsDoc d(RIDOZ_CreateDoc("root"));
    auto owner = std::make_shared<std::vector<double>>(*block);
    held = owner;
    ASSERT_TRUE(RIDOZ_SetBinDataShared(d.root(), "v", owner, owner->data(), length));
    owner.reset();
    EXPECT_EQ(RIDOZ_SaveDocToString(d.h), want);
    EXPECT_FALSE(held.expired());
  }
  EXPECT_TRUE(held.expired());
}

// A value kept as bytes is shared without a copy, whether set or read from a
// file; what shares it keeps reading the same bytes whatever then happens to
// the value or its document. Values kept as text are not shared.
TEST(RidozBigBinary, KeptBytesAreSharedAndOutliveTheirValue) {
  std::vector<unsigned char> bytes(2 * 1024 * 1024 + 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>((i * 2654435761u) >> 11);
  std::string saved;
  {
    RecordsDoc d(RIDOZ_CreateDoc("root"));
    ASSERT_TRUE(RIDOZ_SetBinData(RIDOZ_AddChildElement(d.root(), "e"), "v", bytes.size(), bytes.data(), 0));
    saved = RIDOZ_SaveDocToString(d.h);
  }
  using Release = bool (*)(RDoc d, RElem e);
  const std::pair<const char*, Release> ways[] = {
      {"replaced", [](RDoc, RElem e) { return RIDOZ_SetInt(e, "v", 1); }},
      {"read as text", [](RDoc, RElem e) { return !RIDOZ_GetString(e, "v").empty(); }},
      {"element deleted", [](RDoc, RElem e) { return RIDOZ_DeleteElement(e); }},
      {"document closed",
       [](RDoc d, RElem) {
         RIDOZ_CloseDoc(d);
         return true;
       }},
  };
  for (const bool fromFile : {false, true}) {
    for (const auto& [what, release] : ways) {
      SCOPED_TRACE(std::string(what) + (fromFile ? ", read from a file" : ", set"));
      RDoc d = fromFile ? RIDOZ_OpenDocFromMemory(saved) : RIDOZ_CreateDoc("root");
      RElem e = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "e");
      if (!fromFile) {
        e = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "e");
        ASSERT_TRUE(RIDOZ_SetBinData(e, "v", bytes.size(), bytes.data(), 0));
      }
      std::span<const unsigned char> view;
      const std::shared_ptr<const void> owner = RIDOZ_ShareBinData(e, "v", view);
      ASSERT_NE(owner, nullptr);
      std::span<const unsigned char> again;
      EXPECT_NE(RIDOZ_ShareBinData(e, "v", again), nullptr);
      EXPECT_EQ(again.data(), view.data());  // the same bytes, not a copy
      ASSERT_TRUE(release(d, e));
      EXPECT_TRUE(std::equal(view.begin(), view.end(), bytes.begin(), bytes.end()));
      if (std::string_view(what) != "document closed") RIDOZ_CloseDoc(d);
    }
  }
  // Kept as text: small, compressed, missing, not binary.
  RecordsDoc d(RIDOZ_CreateDoc("root"));
  const RElem e = d.root();
  ASSERT_TRUE(RIDOZ_SetBinData(e, "small", 1000, bytes.data(), 0));
  ASSERT_TRUE(RIDOZ_SetBinData(e, "zlib", bytes.size(), bytes.data(), 1));
  RIDOZ_SetString(e, "text", "abc");
  for (const char* name : {"small", "zlib", "missing", "text"}) {
    SCOPED_TRACE(name);
    std::span<const unsigned char> view(bytes);
    EXPECT_EQ(RIDOZ_ShareBinData(e, name, view), nullptr);
    EXPECT_TRUE(view.empty());
  }
}

namespace {
std::string Qp(RElem e) {
  unsigned char fp[16];
  RIDOZ_GetQuickPrint(e, fp);
  return std::string(reinterpret_cast<char*>(fp), 16);
}
}  // namespace

// Both digests of a big binary value follow its text, not how it is held: kept
// as bytes, read as text, set as text or reopened it digests the same, and
// any other text digests otherwise, also one decoding to the same bytes.
TEST(RidozBigBinary, DigestsFollowTheTextNotHowItIsHeld) {
  std::vector<unsigned char> bytes(3 * 1024 * 1024 + 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>((i * 2654435761u) >> 7);
  RecordsDoc kept(RIDOZ_CreateDoc("root"));
  ASSERT_TRUE(RIDOZ_SetBinData(RIDOZ_AddChildElement(kept.root(), "e"), "v", bytes.size(), bytes.data(), 0));
  const std::string fp = Fp(kept.root()), qp = Qp(kept.root());
  std::string text;
  {
    RecordsDoc d(RIDOZ_CreateDoc("root"));
    const RElem e = RIDOZ_AddChildElement(d.root(), "e");
    ASSERT_TRUE(RIDOZ_SetBinData(e, "v", bytes.size(), bytes.data(), 0));
    text = RIDOZ_GetString(e, "v");
  }
  // 3 145 729 bytes: the last group holds one byte, "xy==", four bits of y unused.
  ASSERT_EQ(text.size(), 4u * 1048577u);
  ASSERT_EQ(text.substr(text.size() - 2), "==");

  using Set = std::function<bool(RElem)>;
  auto withText = [](std::string t) -> Set { return [t](RElem e) { return RIDOZ_SetString(e, "v", t); }; };
  // The bytes, one of them changed unless `at` is npos.
  auto withBytes = [&bytes](std::size_t at) -> Set {
    return [&bytes, at](RElem e) {
      std::vector<unsigned char> b = bytes;
      if (at < b.size()) b[at] ^= 0x10;
      return RIDOZ_SetBinData(e, "v", b.size(), b.data(), 0);
    };
  };
  const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string unusedBit = text;  // the same bytes, but not the text a save writes
  char& y = unusedBit[unusedBit.size() - 3];
  y = alphabet[alphabet.find(y) ^ 1];
  std::string lineBreak = text;  // the same bytes as well
  lineBreak.insert(text.size() / 2, "\n");
  std::string changedChar = text;
  changedChar[1000] = changedChar[1000] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    Set set;
    bool same;
  } cases[] = {
      {"kept as bytes", withBytes(std::string::npos), true},
      {"read as text",
       [&](RElem e) { return withBytes(std::string::npos)(e) && RIDOZ_GetString(e, "v") == text; }, true},
      {"set as its text", withText(text), true},
      {"first byte changed", withBytes(0), false},
      {"a middle byte changed", withBytes(bytes.size() / 2), false},
      {"last byte changed", withBytes(bytes.size() - 1), false},
      {"a character changed", withText(changedChar), false},
      {"an unused bit set", withText(unusedBit), false},
      {"a line break inside", withText(lineBreak), false},
      {"one padding less", withText(text.substr(0, text.size() - 1)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordsDoc d(RIDOZ_CreateDoc("root"));
    const RElem e = RIDOZ_AddChildElement(d.root(), "e");
    ASSERT_TRUE(c.set(e));
    EXPECT_EQ(Fp(d.root()) == fp, c.same);
    EXPECT_EQ(Qp(d.root()) == qp, c.same);
    // Reopened from its save: the same again.
    RecordsDoc reopened(RIDOZ_OpenDocFromMemory(RIDOZ_SaveDocToString(d.h)));
    ASSERT_NE(reopened.h, 0u);
    EXPECT_EQ(Fp(reopened.root()), Fp(d.root()));
    EXPECT_EQ(Qp(reopened.root()), Qp(d.root()));
  }
}

// The quick print of records follows their text, however they are held:
// packed in bulk, added one by one, unpacked by a walk or packed by the
// reader from a file all digest alike, and any other text of a value
// digests otherwise, also one that reads as the same number.
TEST(RidozRecords, QuickPrintFollowsTheTextNotHowItIsHeld) {
  // Counters past five digits (their text is no double's shortest form),
  // signs of zero, infinities, NaN and the extremes.
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> cells = Cells();
  cells.insert(cells.end(), {6, 100000, 1e5, 0.5,                                   //
                             7, 1000000, -1e300, std::numeric_limits<double>::min(),  //
                             8, -99999, 123456789.0, -inf});
  // Enough rows for the reader to pack them when the file is opened.
  std::vector<double> many;
  for (int i = 0; i < 2100; ++i)
    many.insert(many.end(), {static_cast<double>(i), static_cast<double>(i % 7), i * 0.37 - 1.0, 1.0 / (i + 1)});
  for (const std::vector<double>* rows : {&cells, &many}) {
    SCOPED_TRACE(rows->size());
    RecordsDoc bulk(RIDOZ_CreateDoc("root")), plain(RIDOZ_CreateDoc("root")), walked(RIDOZ_CreateDoc("root"));
    const RElem result = RIDOZ_AddChildElement(bulk.root(), "result");
    ASSERT_TRUE(RIDOZ_AppendRecords(result, "LF", kRecordColumns, *rows));
    AddOneByOne(RIDOZ_AddChildElement(plain.root(), "result"), *rows);
    const RElem w = RIDOZ_AddChildElement(walked.root(), "result");
    ASSERT_TRUE(RIDOZ_AppendRecords(w, "LF", kRecordColumns, *rows));
    ASSERT_NE(RIDOZ_FindFirstChild(w, "LF"), 0u);  // a walk by name unpacks them
    const std::string text = RIDOZ_SaveDocToString(plain.h);
    ASSERT_EQ(RIDOZ_SaveDocToString(bulk.h), text);
    RecordsDoc reopened(RIDOZ_OpenDocFromMemory(text));
    ASSERT_NE(reopened.h, 0u);
    const std::string qp = Qp(plain.root());
    EXPECT_EQ(Qp(bulk.root()), qp);
    EXPECT_EQ(Qp(walked.root()), qp);
    EXPECT_EQ(Qp(reopened.root()), qp);
    // Other texts of a value: each digests otherwise, also when it reads as
    // the same number ("0.10", "1e+05" for 100000, "+1", "-0" for 0).
    const RElem first = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(plain.root(), "result"), "LF");
    const std::string x = RIDOZ_GetString(first, "x");
    for (const char* other : {"0.10", "1e+05", "+1", "-0", "1", "0x", " 0", "nan", "-nan"}) {
      if (x == other) continue;
      SCOPED_TRACE(other);
      ASSERT_TRUE(RIDOZ_SetString(first, "x", other));
      EXPECT_NE(Qp(plain.root()), qp);
    }
    ASSERT_TRUE(RIDOZ_SetString(first, "x", x));
    EXPECT_EQ(Qp(plain.root()), qp);
    // A packed cell changed by its own bit: another print.
    std::vector<double> changed = *rows;
    changed[2] = std::nextafter(changed[2], inf);
    RecordsDoc other(RIDOZ_CreateDoc("root"));
    ASSERT_TRUE(RIDOZ_AppendRecords(RIDOZ_AddChildElement(other.root(), "result"), "LF", kRecordColumns, changed));
    EXPECT_NE(Qp(other.root()), qp);
  }
}
