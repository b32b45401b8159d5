#include "platform/ridoz/ridoz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/atomic/atomic_file.h"
#include "tests/support/testsupport.h"

using grum::test::ReadFile;
using grum::test::RecordMessages;
using grum::test::TempDir;
using grum::test::WriteFile;

namespace {

struct RidozDoc {
  RDoc h;
  explicit RidozDoc(RDoc d) : h(d) {}
  ~RidozDoc() { RIDOZ_CloseDoc(h); }
  RElem root() const { return RIDOZ_GetRootElement(h); }
};

std::string FpRidoz(RElem e) {
  unsigned char fp[16];
  RIDOZ_GetFingerPrint(e, fp);
  return std::string(reinterpret_cast<char*>(fp), 16);
}

}  // namespace

TEST(Ridoz, EveryValueTypeRoundTripsThroughAFile) {
  TempDir dir;
  const std::string path = dir.file("pos.tkx");
  const double doubles[] = {0.1, 1.0 / 3.0, -2.5e-300, 6.02214076e23, std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(), -0.0};
  const std::string texts[] = {"", "Zweifeldträger ÄÖÜß", "a\"b<c>&d'e", "Zeile 1\nZeile 2\tTab\r", "x\\y\\z"};
  std::vector<unsigned char> blob(1000);
  for (std::size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<unsigned char>(i * 37 + 11);
  {
    RidozDoc d(RIDOZ_CreateDoc("root"));
    RElem e = RIDOZ_AddChildElement(d.root(), "values");
    ASSERT_NE(e, 0u);
    for (std::size_t i = 0; i < std::size(doubles); ++i) RIDOZ_SetDouble(e, "d" + std::to_string(i), doubles[i]);
    for (std::size_t i = 0; i < std::size(texts); ++i) RIDOZ_SetString(e, "s" + std::to_string(i), texts[i]);
    RIDOZ_SetInt(e, "imin", std::numeric_limits<int>::min());
    RIDOZ_SetInt(e, "imax", std::numeric_limits<int>::max());
    RIDOZ_SetBinData(e, "raw", blob.size(), blob.data(), 0);
    RIDOZ_SetBinData(e, "packed", blob.size(), blob.data(), 1);
    RIDOZ_SetBinData(e, "empty", 0, nullptr, 0);
    ASSERT_TRUE(RIDOZ_SaveDocAs(d.h, path));
  }
  RidozDoc d(RIDOZ_OpenDoc(path));
  ASSERT_NE(d.h, 0u);
  RElem e = RIDOZ_FindFirstChild(d.root(), "values");
  for (std::size_t i = 0; i < std::size(doubles); ++i) {
    const double v = RIDOZ_GetDouble(e, "d" + std::to_string(i));
    EXPECT_EQ(std::memcmp(&v, &doubles[i], sizeof v), 0) << i;  // bit-exact, sign of zero included
  }
  for (std::size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(RIDOZ_GetString(e, "s" + std::to_string(i)), texts[i]);
  EXPECT_EQ(RIDOZ_GetInt(e, "imin"), std::numeric_limits<int>::min());
  EXPECT_EQ(RIDOZ_GetInt(e, "imax"), std::numeric_limits<int>::max());
  for (const char* name : {"raw", "packed"}) {
    ASSERT_EQ(RIDOZ_GetBinDataLength(e, name), blob.size()) << name;
    std::vector<unsigned char> back(blob.size());
    EXPECT_EQ(RIDOZ_GetBinData(e, name, back.data(), back.size()), blob.size());
    EXPECT_EQ(back, blob) << name;
  }
  EXPECT_EQ(RIDOZ_GetBinDataLength(e, "empty"), 0u);
}

TEST(Ridoz, MissingValuesAndNumberTexts) {
  RidozDoc d(RIDOZ_CreateDoc("root"));
  RElem e = d.root();
  EXPECT_EQ(RIDOZ_GetInt(e, "none"), 0);
  EXPECT_EQ(RIDOZ_GetDouble(e, "none"), 0.0);
  EXPECT_EQ(RIDOZ_GetString(e, "none"), "");
  EXPECT_EQ(RIDOZ_GetIntWithDefault(e, "none", -999999, 1), -999999);
  EXPECT_EQ(RIDOZ_GetDoubleWithDefault(e, "none", -99382822.0, 1), -99382822.0);
  struct Case {
    const char* text;
    int asInt;
    double asDouble;
  } cases[] = {{"1.0", 1, 1.0},   {"  42 ", 42, 42.0},  {"-3.9", -3, -3.9},   {"+7", 7, 7.0},
               {"1e3", 1000, 1000.0}, {"abc", 0, 0.0}, {"", 0, 0.0},          {"1e400", 2147483647, HUGE_VAL},
               {"-1e400", -2147483647 - 1, -HUGE_VAL}, {"1e-400", 0, 0.0}};
  for (const auto& c : cases) {
    RIDOZ_SetString(e, "v", c.text);
    EXPECT_EQ(RIDOZ_GetInt(e, "v"), c.asInt) << c.text;
    EXPECT_EQ(RIDOZ_GetDouble(e, "v"), c.asDouble) << c.text;
    EXPECT_EQ(RIDOZ_GetIntWithDefault(e, "v", 5), c.asInt) << "present attribute ignores the default: " << c.text;
  }
  // A binary reader on a plain text attribute finds no binary data.
  RIDOZ_SetString(e, "text", "not base64!");
  EXPECT_EQ(RIDOZ_GetBinDataLength(e, "text"), 0u);
}

TEST(Ridoz, HandleZeroAndStaleHandlesGiveTheMissingResult) {
  EXPECT_EQ(RIDOZ_GetRootElement(0), 0u);
  EXPECT_EQ(RIDOZ_AddChildElement(0, "x"), 0u);
  EXPECT_EQ(RIDOZ_GetInt(0, "x"), 0);
  EXPECT_EQ(RIDOZ_GetString(0, "x"), "");
  EXPECT_FALSE(RIDOZ_SetString(0, "x", "y"));
  EXPECT_FALSE(RIDOZ_SaveDoc(0));
  RIDOZ_CloseDoc(0);
  unsigned char fp[16];
  EXPECT_FALSE(RIDOZ_GetFingerPrint(0, fp));

  RDoc doc = RIDOZ_CreateDoc("root");
  RElem root = RIDOZ_GetRootElement(doc);
  RElem child = RIDOZ_AddChildElement(root, "child");
  RElem grandchild = RIDOZ_AddChildElement(child, "gc");
  RIDOZ_SetInt(grandchild, "a", 5);
  RAttr attr = RIDOZ_GetFirstAttrHandle(grandchild);
  ASSERT_NE(attr, 0u);
  // A document handle is not an element handle and vice versa.
  EXPECT_EQ(RIDOZ_GetInt(doc, "a"), 0);
  EXPECT_EQ(RIDOZ_GetRootElement(root), 0u);
  EXPECT_EQ(RIDOZ_GetAttrNameByHandle(grandchild), "");

  // Deleting an element retires the handles of its subtree.
  ASSERT_TRUE(RIDOZ_DeleteElement(child));
  EXPECT_EQ(RIDOZ_GetInt(grandchild, "a"), 0);
  EXPECT_FALSE(RIDOZ_SetInt(grandchild, "a", 1));
  EXPECT_EQ(RIDOZ_GetAttrNameByHandle(attr), "");
  EXPECT_EQ(RIDOZ_AddChildElement(child, "x"), 0u);
  // New elements never reuse a live-looking old handle.
  RElem again = RIDOZ_AddChildElement(root, "child");
  EXPECT_NE(again, child);
  EXPECT_EQ(RIDOZ_GetParentElement(child), 0u);

  RIDOZ_CloseDoc(doc);
  EXPECT_EQ(RIDOZ_GetRootElement(doc), 0u);
  EXPECT_EQ(RIDOZ_AddChildElement(root, "x"), 0u);
  EXPECT_EQ(RIDOZ_GetDocument(again), 0u);
  RIDOZ_CloseDoc(doc);  // closing twice is harmless
  // Foreign values that were never handed out.
  for (RIDOZ_HANDLE h : {0xFFFFFFFFu, 0x12345678u, 0x00400001u}) EXPECT_EQ(RIDOZ_GetRootElement(h), 0u);
}

TEST(Ridoz, AttributesKeepTheirPlaceWhenOverwritten) {
  RidozDoc d(RIDOZ_CreateDoc("root"));
  RElem r = d.root();
  RIDOZ_SetString(r, "progname", "GRUM");
  RIDOZ_SetString(r, "modulename", "");
  RIDOZ_SetString(r, "version", "1.00");
  RIDOZ_SetInt(r, "extra", 1);
  RIDOZ_SetString(r, "progname", "GRUM2");  // overwrite keeps position
  RIDOZ_SetString(r, "added", "x");         // new ones are appended
  std::vector<std::string> names;
  for (RAttr a = RIDOZ_GetFirstAttrHandle(r); a; a = RIDOZ_GetNextAttrHandle(a)) names.push_back(RIDOZ_GetAttrNameByHandle(a));
  EXPECT_EQ(names, (std::vector<std::string>{"progname", "modulename", "version", "extra", "added"}));
  const std::string xml = RIDOZ_SaveDocToString(d.h);
  EXPECT_EQ(xml.find("<root progname=\"GRUM2\" modulename=\"\" version=\"1.00\""), xml.find("<root"));
  EXPECT_LT(xml.find("version"), 127u) << "the file-type sniff reads only the first 127 bytes";
  EXPECT_TRUE(RIDOZ_DeleteAttr(r, "extra"));
  EXPECT_FALSE(RIDOZ_HasAttr(r, "extra"));
  EXPECT_FALSE(RIDOZ_DeleteAttr(r, "extra"));
}

TEST(Ridoz, AttributeNamesAreAskedInOrderAndWhole) {
  RidozDoc d(RIDOZ_CreateDoc("root"));
  const RElem e = RIDOZ_AddChildElement(d.root(), "load_0");
  RIDOZ_SetInt(e, "lc", 1);
  RIDOZ_SetString(e, "desc", "");
  RIDOZ_SetDouble(e, "val0", 2.5);
  using Names = std::vector<std::string_view>;
  const struct {
    Names names;
    bool are;
  } cases[] = {
      {{"lc", "desc", "val0"}, true},
      {{"lc", "desc"}, false},                 // one more on the element
      {{"lc", "desc", "val0", "val1"}, false}, // one fewer
      {{"desc", "lc", "val0"}, false},         // another order
      {{"lc", "desc", "val"}, false},          // a prefix of a name
      {{"lc", "desc", "val00"}, false},        // a longer name
      {{}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(RIDOZ_AttrNamesAre(e, c.names), c.are) << c.names.size();
  const RElem bare = RIDOZ_AddChildElement(d.root(), "bare");
  EXPECT_TRUE(RIDOZ_AttrNamesAre(bare, {}));
  EXPECT_FALSE(RIDOZ_AttrNamesAre(bare, Names{"lc"}));
  EXPECT_FALSE(RIDOZ_AttrNamesAre(0, {}));
  RIDOZ_DeleteElement(bare);
  EXPECT_FALSE(RIDOZ_AttrNamesAre(bare, {})) << "a retired handle";
}

TEST(Ridoz, AttributeTextsSetInOneStepAreThoseSetOneByOne) {
  RidozDoc d(RIDOZ_CreateDoc("root"));
  const RElem one = RIDOZ_AddChildElement(d.root(), "one");
  const RElem each = RIDOZ_AddChildElement(d.root(), "each");
  const std::string_view names[] = {"n", "desc", "x"};
  for (RElem e : {one, each}) {
    RIDOZ_SetInt(e, "n", 1);
    RIDOZ_SetString(e, "desc", "alt");
    RIDOZ_SetDouble(e, "x", 0.5);
  }
  const std::string bad("W\xe4nde", 6);
  const std::string withNul("ab\0cd", 5);
  const struct {
    std::string_view desc;
  } texts[] = {{"Wände"}, {bad}, {withNul}, {""}};
  for (const auto& t : texts) {
    const std::string_view values[] = {"7", t.desc, "2.25"};
    ASSERT_TRUE(RIDOZ_SetAttrTextsInOrder(one, names, values, 0b101));
    RIDOZ_SetInt(each, "n", 7);
    RIDOZ_SetString(each, "desc", t.desc);
    RIDOZ_SetDouble(each, "x", 2.25);
    EXPECT_EQ(RIDOZ_GetString(one, "desc"), RIDOZ_GetString(each, "desc"));
    EXPECT_EQ(RIDOZ_GetInt(one, "n"), 7);
    EXPECT_EQ(RIDOZ_GetDouble(one, "x"), 2.25);
  }
  // Other names, or as many values as names not given: nothing set.
  const std::string_view other[] = {"n", "x", "desc"};
  const std::string_view values[] = {"9", "neu", "9.5"};
  EXPECT_FALSE(RIDOZ_SetAttrTextsInOrder(one, other, values, 0));
  EXPECT_FALSE(RIDOZ_SetAttrTextsInOrder(one, std::span(names).first(2), std::span(values).first(2), 0));
  EXPECT_FALSE(RIDOZ_SetAttrTextsInOrder(one, names, std::span(values).first(2), 0));
  EXPECT_FALSE(RIDOZ_SetAttrTextsInOrder(0, names, values, 0));
  EXPECT_EQ(RIDOZ_GetInt(one, "n"), 7);
  EXPECT_EQ(RIDOZ_GetDouble(one, "x"), 2.25);
}

TEST(Ridoz, FingerprintIsStableAcrossSaveAndReopenAndSeesEveryChange) {
  TempDir dir;
  const std::string path = dir.file("fp.tkx");
  std::string before;
  {
    RidozDoc d(RIDOZ_CreateDoc("root"));
    RElem in = RIDOZ_AddChildElement(d.root(), "input");
    RIDOZ_SetDouble(in, "L", 6.0);
    RIDOZ_SetString(in, "desc", "Feld 1");
    double data[3] = {1, 2, 3};
    RIDOZ_SetBinData(in, "data", sizeof data, data, 1);
    RIDOZ_AddChildElement(RIDOZ_AddChildElement(in, "feld"), "quer");
    before = FpRidoz(in);
    ASSERT_TRUE(RIDOZ_SaveDocAs(d.h, path));
  }
  RidozDoc d(RIDOZ_OpenDoc(path));
  RElem in = RIDOZ_FindFirstChild(d.root(), "input");
  EXPECT_EQ(FpRidoz(in), before);
  const std::string same = FpRidoz(in);
  // One attribute changed, one attribute renamed, one element added: each changes it.
  RIDOZ_SetDouble(in, "L", 6.01);
  EXPECT_NE(FpRidoz(in), same);
  RIDOZ_SetDouble(in, "L", 6.0);
  EXPECT_EQ(FpRidoz(in), same);
  RIDOZ_AddChildElement(RIDOZ_FindFirstChild(in, "feld"), "quer");
  EXPECT_NE(FpRidoz(in), same);
  // Names and values cannot trade places unnoticed.
  RidozDoc a(RIDOZ_CreateDoc("r")), b(RIDOZ_CreateDoc("r"));
  RIDOZ_SetString(a.root(), "ab", "c");
  RIDOZ_SetString(b.root(), "a", "bc");
  EXPECT_NE(FpRidoz(a.root()), FpRidoz(b.root()));
}

TEST(Ridoz, FileFingerprintIsTheDigestOfTheRawBytes) {
  TempDir dir;
  // RFC 1321 test vector.
  WriteFile(dir.file("abc"), "abc");
  unsigned char fp[16];
  ASSERT_TRUE(RIDOZ_GetFingerPrintOfFile(dir.file("abc"), fp));
  const unsigned char md5abc[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                    0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
  EXPECT_EQ(std::memcmp(fp, md5abc, 16), 0);
  EXPECT_FALSE(RIDOZ_GetFingerPrintOfFile(dir.file("missing"), fp));
  for (unsigned char c : fp) EXPECT_EQ(c, 0);
}

TEST(Ridoz, MalformedOrTruncatedFilesOpenAsZeroWithAMessage) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    const char* where;
  } cases[] = {
      {"truncated.tkx", "<?xml version=\"1.0\"?>\n<root progname=\"GRUM\">\n\t<info a=\"1\"", "Zeile 3"},
      {"mismatch.tkx", "<root>\n<a></b>\n</root>", "Zeile 2"},
      // No place to name where there is no markup at all.
      {"empty.tkx", "", "ist leer."},
      {"blank.tkx", " \r\n\t\n", "ist leer."},
      {"text.tkx", "hallo\n", "keine XML-Datei"},
      {"noelement.tkx", "<?xml version=\"1.0\"?>\n", "Zeile"},
      {"binary.tkx", std::string("\x00\x01\x02<root/>", 10), "Zeile 1"},
      // Parsing rewrites line ends, references and name ends in place; the
      // place of the error is still counted in the file as it is.
      {"rewritten.tkx", "<root\r\n a=\"&amp;&lt;\r\nx\"\r\n>\r\n<c>&#65;\r\n</d>\r\n</root>", "Zeile 6, Spalte 3"},
  };
  for (const auto& c : cases) {
    RecordMessages rec;
    const std::string path = dir.file(c.name);
    WriteFile(path, c.bytes);
    EXPECT_EQ(RIDOZ_OpenDoc(path), 0u) << c.name;
    ASSERT_EQ(rec.count(), 1u) << c.name;
    const std::string text = rec.texts()[0];
    EXPECT_NE(text.find(c.name), std::string::npos) << text;
    EXPECT_NE(text.find(c.where), std::string::npos) << text;
    if (std::string_view(c.where).find("Zeile") != std::string_view::npos) {
      EXPECT_NE(text.find("Spalte"), std::string::npos) << text;
    }
    EXPECT_EQ(ReadFile(path), c.bytes) << "nothing is written";
  }
  RecordMessages rec;
  EXPECT_EQ(RIDOZ_OpenDoc(dir.file("does-not-exist.tkx")), 0u);
  EXPECT_EQ(rec.count(), 1u);
}

TEST(Ridoz, OlderWindows1252FilesAreReadAsUtf8) {
  TempDir dir;
  WriteFile(dir.file("old.tkx"), "<?xml version=\"1.0\" encoding=\"windows-1252\"?><root d=\"Tr\xE4ger \x80\"/>");
  RidozDoc d(RIDOZ_OpenDoc(dir.file("old.tkx")));
  ASSERT_NE(d.h, 0u);
  EXPECT_EQ(RIDOZ_GetString(d.root(), "d"), "Träger €");
  EXPECT_NE(RIDOZ_SaveDocToString(d.h).find("encoding=\"UTF-8\""), std::string::npos);
}

TEST(Ridoz, AtomicSaveLeavesTheOldFileIntactWhenTheWriteFails) {
  TempDir dir;
  const std::string path = dir.file("pos.tkx");
  RidozDoc d(RIDOZ_CreateDoc("root"));
  RIDOZ_SetString(d.root(), "v", "old");
  ASSERT_TRUE(RIDOZ_SaveDocAs(d.h, path));
  const std::string old = ReadFile(path);
  RIDOZ_SetString(d.root(), "v", "new");
  for (auto stage : {grum::atomic::Stage::Open, grum::atomic::Stage::Write, grum::atomic::Stage::Sync,
                     grum::atomic::Stage::Rename}) {
    RecordMessages rec;
    grum::atomic::SetFaultHook([stage](grum::atomic::Stage s) { return s == stage; });
    EXPECT_FALSE(RIDOZ_SaveDoc(d.h));
    grum::atomic::SetFaultHook(nullptr);
    EXPECT_EQ(rec.count(), 1u);
    EXPECT_EQ(ReadFile(path), old);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u) << "no temp file left behind";
  }
  ASSERT_TRUE(RIDOZ_SaveDoc(d.h));
  EXPECT_NE(ReadFile(path).find("v=\"new\""), std::string::npos);
  EXPECT_EQ(RIDOZ_GetCompleteFileName(d.h), path);
}

TEST(Ridoz, SavingTwiceGivesIdenticalBytes) {
  TempDir dir;
  RidozDoc d(RIDOZ_CreateDoc("root"));
  RElem in = RIDOZ_AddChildElement(d.root(), "input");
  RIDOZ_SetDouble(in, "x", 0.1);
  RIDOZ_AddChildElement(in, "feld");
  ASSERT_TRUE(RIDOZ_SaveDocAs(d.h, dir.file("a.tkx")));
  RidozDoc e(RIDOZ_OpenDoc(dir.file("a.tkx")));
  ASSERT_TRUE(RIDOZ_SaveDocAs(e.h, dir.file("b.tkx")));
  EXPECT_EQ(ReadFile(dir.file("a.tkx")), ReadFile(dir.file("b.tkx")));
}

TEST(Ridoz, ChildWalksAndSelectionByAttribute) {
  RidozDoc d(RIDOZ_CreateDoc("root"));
  RElem r = d.root();
  for (int i = 0; i < 3; ++i) RIDOZ_SetInt(RIDOZ_AddChildElement(r, "feld"), "nr", i);
  RIDOZ_AddChildElement(r, "lager");
  RIDOZ_SetInt(RIDOZ_AddChildElement(r, "feld"), "nr", 1);
  int n = 0;
  for (RElem e = RIDOZ_FindFirstChild(r, "feld"); e; e = RIDOZ_FindNextChild(e, "feld")) ++n;
  EXPECT_EQ(n, 4);
  n = 0;
  for (RElem e = RIDOZ_GetFirstChild(r); e; e = RIDOZ_GetNextChild(e)) ++n;
  EXPECT_EQ(n, 5);
  RElem first = RIDOZ_FindFirstChildWithAttr(r, "nr", "1");
  ASSERT_NE(first, 0u);
  RElem second = RIDOZ_FindNextChildWithAttr(first, "nr", "1");
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_EQ(RIDOZ_FindNextChildWithAttr(second, "nr", "1"), 0u);
  EXPECT_EQ(RIDOZ_GetParentElement(first), r);
  EXPECT_EQ(RIDOZ_GetParentElement(r), 0u) << "nothing above the root";
  EXPECT_EQ(RIDOZ_FindFirstChild(r, "feld"), RIDOZ_FindFirstChild(r, "feld")) << "one node, one handle";
  EXPECT_EQ(RIDOZ_DeleteAllElements(r, "feld"), 4);
  EXPECT_EQ(RIDOZ_FindFirstChild(r, "feld"), 0u);
  EXPECT_EQ(RIDOZ_GetDocument(first), 0u);
  EXPECT_FALSE(RIDOZ_DeleteElement(r)) << "the root element stays";
}

TEST(Ridoz, PathAccess) {
  RidozDoc d(RIDOZ_CreateDoc("root"));
  EXPECT_EQ(RIDOZ_GetIntByPath(d.h, "input\\geom", "n", -999999), -999999);
  EXPECT_EQ(RIDOZ_GetHandleByPath(d.h, "input\\geom"), 0u) << "reading creates nothing";
  EXPECT_TRUE(RIDOZ_SetIntByPath(d.h, "input\\geom", "n", 3));
  EXPECT_EQ(RIDOZ_GetIntByPath(d.h, "input\\geom", "n", -999999), 3);
  RElem geom = RIDOZ_GetHandleByPath(d.h, "input\\geom");
  EXPECT_EQ(RIDOZ_GetElementName(geom), "geom");
  EXPECT_EQ(RIDOZ_GetParentElement(RIDOZ_GetParentElement(geom)), d.root());
  EXPECT_EQ(RIDOZ_GetHandleByPath(d.h, ""), d.root());
  EXPECT_TRUE(RIDOZ_SetStringByPath(d.h, "results\\Biegung", "title", "Biegung"));
  EXPECT_EQ(RIDOZ_GetStringByPath(d.h, "results\\Biegung", "title", ""), "Biegung");
  EXPECT_FALSE(RIDOZ_SetIntByPath(d.h, "bad name\\x", "n", 1)) << "invalid element names are refused";
}

TEST(Ridoz, MakeValidElementNameIsDeterministicAndKeepsPathSeparators) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"Auflager", "Auflager"},      {"1. Feld", "_1._Feld"},        {"Max Moment [kNm]", "Max_Moment__kNm_"},
               {"a\\b c\\3", "a\\b_c\\_3"},  {"", "_"},                       {"Dächer", "Dächer"},
               {"x:y", "x_y"},                {"\\lead", "_\\lead"},          {"-a", "_-a"}};
  for (const auto& c : cases) EXPECT_EQ(RIDOZ_MakeValidElementName(c.in), c.out) << c.in;
  // Every result is accepted as an element name, component by component.
  RidozDoc d(RIDOZ_CreateDoc("root"));
  for (const auto& c : cases) EXPECT_TRUE(RIDOZ_SetIntByPath(d.h, RIDOZ_MakeValidElementName(c.in), "v", 1)) << c.in;
  EXPECT_EQ(RIDOZ_AddChildElement(d.root(), "has space"), 0u);
  EXPECT_FALSE(RIDOZ_SetString(d.root(), "1bad", "x"));
}

TEST(Ridoz, CloneElementTreeCopiesAttributesAndSubtreeAcrossDocuments) {
  RidozDoc a(RIDOZ_CreateDoc("root")), b(RIDOZ_CreateDoc("root"));
  RElem src = RIDOZ_AddChildElement(a.root(), "vardef");
  RIDOZ_SetString(src, "name", "L");
  RElem entry = RIDOZ_AddChildElement(src, "entry");
  RIDOZ_SetDouble(entry, "v", 2.5);
  RElem dst = RIDOZ_AddChildElement(b.root(), "vardef");
  ASSERT_TRUE(RIDOZ_CloneElementTree(src, dst));
  EXPECT_EQ(FpRidoz(dst), FpRidoz(src));
  EXPECT_EQ(RIDOZ_GetDocument(RIDOZ_FindFirstChild(dst, "entry")), b.h);
  // Into its own subtree: copies the tree as it was before the call.
  ASSERT_TRUE(RIDOZ_CloneElementTree(src, entry));
  RElem copied = RIDOZ_FindFirstChild(entry, "entry");
  ASSERT_NE(copied, 0u);
  EXPECT_EQ(RIDOZ_GetDouble(copied, "v"), 2.5);
  EXPECT_EQ(RIDOZ_GetFirstChild(copied), 0u) << RIDOZ_SaveDocToString(a.h);
  EXPECT_EQ(RIDOZ_GetString(entry, "name"), "L");
}

TEST(Ridoz, FilesInAttributes) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i % 251);
  WriteFile(dir.file("in.rtf"), bytes);
  RidozDoc d(RIDOZ_CreateDoc("root"));
  RElem rtf = RIDOZ_AddChildElement(d.root(), "rtfFiles");
  ASSERT_TRUE(RIDOZ_StoreFileInAttr(rtf, "vardef", dir.file("in.rtf"), 1));
  EXPECT_EQ(RIDOZ_GetBinDataLength(rtf, "vardef"), bytes.size());
  ASSERT_TRUE(RIDOZ_LoadFileFromAttr(rtf, "vardef", dir.file("out.rtf")));
  EXPECT_EQ(ReadFile(dir.file("out.rtf")), bytes);
  EXPECT_FALSE(RIDOZ_StoreFileInAttr(rtf, "x", dir.file("missing"), 0));
  EXPECT_FALSE(RIDOZ_LoadFileFromAttr(rtf, "missing", dir.file("never.rtf")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("never.rtf")));
}

TEST(Ridoz, BinaryReadersNeverCopyPastTheCallersBuffer) {
  RidozDoc d(RIDOZ_CreateDoc("root"));
  const float data[4] = {1, 2, 3, 4};
  RIDOZ_SetBinData(d.root(), "data", sizeof data, data, 0);
  float small[2] = {0, 0};
  unsigned char guard[64];
  std::memset(guard, 0xAB, sizeof guard);
  EXPECT_EQ(RIDOZ_GetBinData(d.root(), "data", small, sizeof small), sizeof small);
  EXPECT_EQ(small[1], 2.0f);
  RAttr a = RIDOZ_GetFirstAttrHandle(d.root());
  EXPECT_EQ(RIDOZ_GetBinDataByHandle(a, guard, 3), sizeof data) << "reports the full length";
  EXPECT_EQ(guard[3], 0xAB);
  // A compressed attribute whose length claim does not match its payload is not binary data.
  RIDOZ_SetString(d.root(), "bomb", "zlib:999999999:eJwDAAAAAAE=");
  EXPECT_EQ(RIDOZ_GetBinDataLength(d.root(), "bomb"), 0u);
  EXPECT_TRUE(RIDOZ_GetBinDataVector(d.root(), "bomb").empty());
}

// RFC 4648, section 10: the test vectors of base64, both ways, and texts that
// are not base64 (white space is allowed, '=' only at the end).
TEST(Ridoz, BinaryAttributesAreBase64AsRfc4648) {
  RidozDoc d(RIDOZ_CreateDoc("root"));
  const RElem r = d.root();
  const std::pair<std::string, std::string> vectors[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, coded] : vectors) {
    ASSERT_TRUE(RIDOZ_SetBinData(r, "b", plain.size(), plain.data(), 0));
    EXPECT_EQ(RIDOZ_GetString(r, "b"), coded);
    RIDOZ_SetString(r, "t", coded);
    EXPECT_EQ(RIDOZ_GetBinDataLength(r, "t"), plain.size());
    const std::vector<unsigned char> back = RIDOZ_GetBinDataVector(r, "t");
    EXPECT_EQ(std::string(back.begin(), back.end()), plain);
  }
  struct Case {
    const char* text;
    const char* bytes;  // nullptr: not base64
  } cases[] = {{"Zm9v YmFy", "foobar"},  {"Zm9v\r\nYmFy\t", "foobar"}, {"Zm9vYg=", "foob"}, {"Zm9v=YmFy", nullptr},
               {"Zm9vY", nullptr},       {"Zm9v!mFy", nullptr},       {"Zg===", nullptr}, {"Zm9vYmFy===", nullptr}};
  for (const Case& c : cases) {
    RIDOZ_SetString(r, "t", c.text);
    unsigned char buf[16];
    std::memset(buf, 0xAB, sizeof buf);
    const std::size_t got = RIDOZ_GetBinData(r, "t", buf, sizeof buf);
    if (c.bytes == nullptr) {
      EXPECT_EQ(RIDOZ_GetBinDataLength(r, "t"), 0u) << c.text;
      EXPECT_EQ(got, 0u) << c.text;
      EXPECT_EQ(buf[0], 0xAB) << c.text;
    } else {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), got), c.bytes) << c.text;
      EXPECT_EQ(buf[got], 0xAB) << c.text;
    }
  }
  // A long block read into a buffer of exactly its size, one byte short, and larger.
  std::vector<unsigned char> big(100003);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>((i * 7919u) >> 3);
  ASSERT_TRUE(RIDOZ_SetBinData(r, "big", big.size(), big.data(), 0));
  for (std::size_t capacity : {big.size(), big.size() - 1, big.size() + 5}) {
    std::vector<unsigned char> out(capacity, 0xCD);
    const std::size_t n = RIDOZ_GetBinData(r, "big", out.data(), capacity);
    ASSERT_EQ(n, std::min(capacity, big.size()));
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n), big.begin()));
    if (capacity > big.size()) {
      EXPECT_EQ(out[big.size()], 0xCD);
    }
  }
}

// Lookups in any order, after deletions and re-adds, and names that are
// prefixes of each other or hold a NUL, give the attribute of that name only.
TEST(Ridoz, AttributeLookupWhateverTheOrder) {
  RidozDoc d(RIDOZ_CreateDoc("root"));
  const RElem e = RIDOZ_AddChildElement(d.root(), "row");
  RIDOZ_SetInt(e, "a", 1);
  RIDOZ_SetInt(e, "ab", 2);
  RIDOZ_SetInt(e, "abc", 3);
  RIDOZ_SetInt(e, "b", 4);
  EXPECT_EQ(RIDOZ_GetInt(e, "a"), 1);
  EXPECT_EQ(RIDOZ_GetInt(e, "ab"), 2);
  EXPECT_EQ(RIDOZ_GetInt(e, "abc"), 3);
  EXPECT_EQ(RIDOZ_GetInt(e, "b"), 4);
  EXPECT_EQ(RIDOZ_GetInt(e, "abc"), 3);
  EXPECT_EQ(RIDOZ_GetInt(e, "a"), 1);
  EXPECT_FALSE(RIDOZ_HasAttr(e, "abcd"));
  EXPECT_FALSE(RIDOZ_HasAttr(e, ""));
  EXPECT_FALSE(RIDOZ_HasAttr(e, std::string_view("a\0b", 3)));
  EXPECT_FALSE(RIDOZ_HasAttr(e, std::string_view("ab\0", 3)));
  EXPECT_FALSE(RIDOZ_SetInt(e, std::string_view("a\0", 2), 9));
  // After "a" the next lookup would start at "ab": delete that one.
  EXPECT_EQ(RIDOZ_GetInt(e, "a"), 1);
  EXPECT_TRUE(RIDOZ_DeleteAttr(e, "ab"));
  EXPECT_FALSE(RIDOZ_HasAttr(e, "ab"));
  EXPECT_EQ(RIDOZ_GetInt(e, "abc"), 3);
  // Delete the last one after reading the one before it, then add it again.
  EXPECT_EQ(RIDOZ_GetInt(e, "abc"), 3);
  EXPECT_TRUE(RIDOZ_DeleteAttr(e, "b"));
  EXPECT_EQ(RIDOZ_GetIntWithDefault(e, "b", -1), -1);
  RIDOZ_SetInt(e, "b", 5);
  RIDOZ_SetInt(e, "ab", 6);
  EXPECT_EQ(RIDOZ_GetInt(e, "b"), 5);
  EXPECT_EQ(RIDOZ_GetInt(e, "ab"), 6);
  EXPECT_EQ(RIDOZ_SaveDocToString(d.h).find("<row a=\"1\" abc=\"3\" b=\"5\" ab=\"6\" />") != std::string::npos, true);
  // Text after a NUL is cut off; text that is not UTF-8 is mended.
  RIDOZ_SetString(e, "s", std::string_view("x\0y", 3));
  EXPECT_EQ(RIDOZ_GetString(e, "s"), "x");
  RIDOZ_SetString(e, "s", "\xFF" "ok");
  EXPECT_EQ(RIDOZ_GetString(e, "s"), "\xEF\xBF\xBD" "ok");
}

// Many handles issued and retired in mixed order stay distinct and exact.
TEST(Ridoz, HandleChurnKeepsEveryLiveHandle) {
  RidozDoc d(RIDOZ_CreateDoc("root"));
  std::vector<RElem> rows;
  for (int i = 0; i < 20000; ++i) {
    rows.push_back(RIDOZ_AddChildElement(d.root(), "r"));
    RIDOZ_SetInt(rows.back(), "i", i);
  }
  for (int i = 0; i < 20000; i += 3) ASSERT_TRUE(RIDOZ_DeleteElement(rows[static_cast<std::size_t>(i)]));
  for (int i = 0; i < 20000; i += 3) {
    const RElem again = RIDOZ_AddChildElement(d.root(), "n");
    RIDOZ_SetInt(again, "i", -i);
  }
  int live = 0;
  for (int i = 0; i < 20000; ++i) {
    const RElem h = rows[static_cast<std::size_t>(i)];
    if (i % 3 == 0) {
      EXPECT_EQ(RIDOZ_GetIntWithDefault(h, "i", 12345), 12345) << i;
    } else {
      EXPECT_EQ(RIDOZ_GetInt(h, "i"), i);
      ++live;
    }
  }
  EXPECT_EQ(live, 13333);
  // The walk hands out the handles the rows already have.
  std::size_t k = 0;
  for (RElem c = RIDOZ_FindFirstChild(d.root(), "r"); c != 0; c = RIDOZ_FindNextChild(c, "r"), ++k) {
    while (k % 3 == 0) ++k;
    ASSERT_EQ(c, rows[k]);
  }
}

// An element's attributes are found by its handle whichever way they came:
// parsed, set by path, copied in, many of them, and after misses.
TEST(Ridoz, AttributesFoundWhicheverWayTheyCame) {
  RidozDoc d(RIDOZ_OpenDocFromMemory("<root><a x=\"1\" y=\"2\"/></root>", "mem"));
  const RElem a = RIDOZ_FindFirstChild(d.root(), "a");
  EXPECT_FALSE(RIDOZ_HasAttr(a, "z"));  // a miss over parsed attributes
  EXPECT_EQ(RIDOZ_GetInt(a, "y"), 2);
  EXPECT_EQ(RIDOZ_GetInt(a, "x"), 1);
  EXPECT_FALSE(RIDOZ_HasAttr(a, "z"));
  ASSERT_TRUE(RIDOZ_SetStringByPath(d.h, "a", "z", "3"));
  EXPECT_EQ(RIDOZ_GetInt(a, "z"), 3);
  RidozDoc src(RIDOZ_OpenDocFromMemory("<s w=\"4\" x=\"5\"><c/></s>", "src"));
  ASSERT_TRUE(RIDOZ_CloneElementTree(src.root(), a));
  EXPECT_EQ(RIDOZ_GetInt(a, "w"), 4);
  EXPECT_EQ(RIDOZ_GetInt(a, "x"), 5);
  EXPECT_NE(RIDOZ_FindFirstChild(a, "c"), 0u);
  // A fresh element with far more names than its filter has bits.
  const RElem many = RIDOZ_AddChildElement(d.root(), "many");
  for (int i = 0; i < 300; ++i) RIDOZ_SetInt(many, "n" + std::to_string(i), i);
  for (int i = 299; i >= 0; --i) ASSERT_EQ(RIDOZ_GetIntWithDefault(many, "n" + std::to_string(i), -1), i);
  for (int i = 300; i < 400; ++i) EXPECT_FALSE(RIDOZ_HasAttr(many, "n" + std::to_string(i)));
}

// Long base64 texts are checked in blocks: a stray byte anywhere, in a block
// or in the tail, makes the whole text not base64.
TEST(Ridoz, LongBase64WithAStrayByteAnywhereIsRefused) {
  RidozDoc d(RIDOZ_CreateDoc("root"));
  std::vector<unsigned char> bytes(300);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 37u);
  ASSERT_TRUE(RIDOZ_SetBinData(d.root(), "b", bytes.size(), bytes.data(), 0));
  const std::string good = RIDOZ_GetString(d.root(), "b");
  ASSERT_EQ(good.size(), 400u);
  for (std::size_t at : {0u, 7u, 15u, 16u, 100u, 383u, 384u, 399u}) {
    for (char stray : {'-', '\x80', '\xff', '\x01', '='}) {
      if (stray == '=' && at == 399) continue;  // padding at the very end is base64
      std::string text = good;
      text[at] = stray;
      RIDOZ_SetString(d.root(), "t", text);
      EXPECT_EQ(RIDOZ_GetBinDataLength(d.root(), "t"), 0u) << at << " " << int(stray);
    }
    std::string spaced = good;
    spaced.insert(at, "\n ");
    RIDOZ_SetString(d.root(), "t", spaced);
    EXPECT_EQ(RIDOZ_GetBinDataVector(d.root(), "t"), bytes) << at;
  }
}

// A file may repeat an attribute on one element (not well-formed, but read
// as it is): every lookup gives the first of them, however often it is asked.
TEST(Ridoz, RepeatedAttributeNamesAlwaysGiveTheFirst) {
  RidozDoc d(RIDOZ_OpenDocFromMemory("<root><r a=\"1\" a=\"2\" b=\"3\" a=\"4\"/></root>", "mem"));
  const RElem r = RIDOZ_FindFirstChild(d.root(), "r");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(RIDOZ_GetInt(r, "a"), 1);
    EXPECT_EQ(RIDOZ_GetInt(r, "b"), 3);
  }
  EXPECT_FALSE(RIDOZ_HasAttr(r, "c"));
  EXPECT_EQ(RIDOZ_GetInt(r, "a"), 1);
  RIDOZ_SetInt(r, "a", 7);  // sets the first
  EXPECT_EQ(RIDOZ_GetInt(r, "a"), 7);
  EXPECT_EQ(RIDOZ_GetInt(r, "a"), 7);
}

// Texts split by a comment or an instruction (which are not kept) are saved as
// one text: the fingerprint sees one text before and after the save.
TEST(Ridoz, FingerprintOfSplitTextSurvivesSaveAndReopen) {
  for (const char* xml : {"<r>a<!--c-->b</r>", "<r>\x01<?c?>></r>", "<r>a<?p?>b<!--c-->c<x/>d</r>"}) {
    RidozDoc d(RIDOZ_OpenDocFromMemory(xml, "mem"));
    ASSERT_NE(d.h, 0u) << xml;
    RidozDoc again(RIDOZ_OpenDocFromMemory(RIDOZ_SaveDocToString(d.h), "again"));
    EXPECT_EQ(FpRidoz(d.root()), FpRidoz(again.root())) << xml;
  }
  RidozDoc split(RIDOZ_OpenDocFromMemory("<r>a<!--c-->b</r>", "split"));
  RidozDoc whole(RIDOZ_OpenDocFromMemory("<r>ab</r>", "whole"));
  EXPECT_EQ(FpRidoz(split.root()), FpRidoz(whole.root()));
  RidozDoc cdata(RIDOZ_OpenDocFromMemory("<r>a<![CDATA[b]]></r>", "cdata"));
  EXPECT_NE(FpRidoz(cdata.root()), FpRidoz(whole.root())) << "CDATA stays a text of its own";
}

// Attribute handles go with their element and only with it.
TEST(Ridoz, AttributeHandlesRetireWithTheirElement) {
  RDoc doc = RIDOZ_CreateDoc("root");
  const RElem a = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "a");
  const RElem b = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "b");
  const RElem c = RIDOZ_AddChildElement(a, "c");
  for (RElem e : {a, b, c}) {
    RIDOZ_SetInt(e, "x", 1);
    RIDOZ_SetInt(e, "y", 2);
  }
  const RAttr ax = RIDOZ_GetFirstAttrHandle(a), ay = RIDOZ_GetNextAttrHandle(ax);
  const RAttr cy = RIDOZ_GetNextAttrHandle(RIDOZ_GetFirstAttrHandle(c));
  ASSERT_TRUE(RIDOZ_DeleteElement(b));
  EXPECT_EQ(RIDOZ_GetAttrNameByHandle(ax), "x");
  EXPECT_EQ(RIDOZ_GetIntByHandle(ay), 2);
  EXPECT_EQ(RIDOZ_GetAttrNameByHandle(cy), "y");
  ASSERT_TRUE(RIDOZ_DeleteElement(c));
  EXPECT_EQ(RIDOZ_GetAttrNameByHandle(cy), "");
  EXPECT_EQ(RIDOZ_GetAttrNameByHandle(ax), "x");
  ASSERT_TRUE(RIDOZ_DeleteAttr(a, "y"));
  EXPECT_EQ(RIDOZ_GetAttrNameByHandle(ay), "");
  EXPECT_EQ(RIDOZ_GetNextAttrHandle(ax), 0u);
  RIDOZ_CloseDoc(doc);
  EXPECT_EQ(RIDOZ_GetAttrNameByHandle(ax), "");
}

namespace {

// A plain model of the attributes of one element: names in order, the first
// of a name is the one every call means.
struct ModelAttr {
  std::string name, value;
  int id;  // which attribute this is, to follow attribute handles
};

struct ModelElem {
  std::string tag;  // a child of the root; its path is its tag
  RElem h = 0;
  std::vector<ModelAttr> attrs;

  const ModelAttr* First(std::string_view name) const {
    for (const ModelAttr& a : attrs)
      if (a.name == name) return &a;
    return nullptr;
  }
  void Set(const std::string& name, const std::string& value, int& nextId) {
    for (ModelAttr& a : attrs)
      if (a.name == name) {
        a.value = value;
        return;
      }
    attrs.push_back({name, value, nextId++});
  }
  bool Delete(std::string_view name) {
    for (auto it = attrs.begin(); it != attrs.end(); ++it)
      if (it->name == name) {
        attrs.erase(it);
        return true;
      }
    return false;
  }
};

std::string ShortestText(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

// Random sequences of store calls on a few elements (parsed with a repeated
// name, parsed without, made by calls), compared after every step with the
// plain model: a full walk from the first attribute, first match wins.
// Covers sets by handle and by path, deletions, copies into the same element,
// into another and from another document, elements deleted and made again,
// very many names, attribute handles kept across it all, and save + reopen.
TEST(Ridoz, RandomStoreCallsAgreeWithAPlainModel) {
  const char* const kNames[] = {"a", "b", "c", "ab", "ba", "x", "y", "z", "n1", "n2", "n10", "long_name_q"};
  const char* const kTags[] = {"p", "q", "m", "n"};
  const std::string kStart = "<root><p a=\"1\" b=\"2\" a=\"3\" c=\"4\" a=\"5\"/><q x=\"1\" y=\"2\" ab=\"3\"/></root>";
  RidozDoc other(RIDOZ_OpenDocFromMemory("<s a=\"9\" z=\"8\" a=\"7\" n1=\"6\"/>", "other"));
  ASSERT_NE(other.h, 0u);
  const std::vector<ModelAttr> otherAttrs = {{"a", "9", 0}, {"z", "8", 0}, {"a", "7", 0}, {"n1", "6", 0}};

  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    std::uint32_t state = seed * 2654435761u + 12345u;
    auto rnd = [&state](std::uint32_t n) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      return state % n;
    };
    int nextId = 1;
    RDoc doc = RIDOZ_OpenDocFromMemory(kStart, "start");
    ASSERT_NE(doc, 0u);
    std::vector<ModelElem> elems(4);
    for (std::size_t k = 0; k < 4; ++k) elems[k].tag = kTags[k];
    for (const auto& [n, v] : std::vector<std::pair<std::string, std::string>>{
             {"a", "1"}, {"b", "2"}, {"a", "3"}, {"c", "4"}, {"a", "5"}})
      elems[0].attrs.push_back({n, v, nextId++});
    for (const auto& [n, v] : std::vector<std::pair<std::string, std::string>>{{"x", "1"}, {"y", "2"}, {"ab", "3"}})
      elems[1].attrs.push_back({n, v, nextId++});
    // Handles of parsed elements are taken before any lookup.
    auto takeHandles = [&] {
      for (ModelElem& e : elems) {
        e.h = RIDOZ_GetHandleByPath(doc, e.tag);
        if (e.h == 0) e.h = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), e.tag);
      }
    };
    takeHandles();
    struct Kept {
      RAttr h;
      int id;
    };
    std::vector<Kept> kept;

    auto pickName = [&]() -> std::string {
      if (rnd(40) == 0) return "n" + std::to_string(100 + rnd(300));
      return kNames[rnd(std::size(kNames))];
    };
    auto pickValue = [&](std::string& stored) -> std::string {
      const std::string digits = std::to_string(rnd(1000));
      if (rnd(8) == 0) {
        stored = "\xEF\xBF\xBD" + digits;  // a byte that is not UTF-8 is mended
        return "\xFF" + digits;
      }
      stored = digits;
      return digits;
    };
    auto checkElem = [&](const ModelElem& e, std::string_view name, int step) {
      // One call only: a second lookup of the same name must not hide what the first gave.
      const ModelAttr* want = e.First(name);
      switch (rnd(3)) {
        case 0:
          ASSERT_EQ(RIDOZ_HasAttr(e.h, name), want != nullptr) << seed << " " << step << " " << e.tag << " " << name;
          break;
        case 1:
          ASSERT_EQ(RIDOZ_GetIntWithDefault(e.h, name, -7777), want ? RIDOZ_GetIntByPath(doc, e.tag, name, 0) : -7777)
              << seed << " " << step << " " << e.tag << " " << name;
          break;
        default:
          ASSERT_EQ(RIDOZ_GetStringWithDefault(e.h, name, "-"), want ? want->value : "-")
              << seed << " " << step << " " << e.tag << " " << name;
          break;
      }
    };
    auto checkAll = [&](const ModelElem& e, int step) {
      std::size_t i = 0;
      for (RAttr a = RIDOZ_GetFirstAttrHandle(e.h); a; a = RIDOZ_GetNextAttrHandle(a), ++i) {
        ASSERT_LT(i, e.attrs.size()) << seed << " " << step << " " << e.tag;
        ASSERT_EQ(RIDOZ_GetAttrNameByHandle(a), e.attrs[i].name) << seed << " " << step << " " << e.tag << " " << i;
        ASSERT_EQ(RIDOZ_GetStringByHandle(a), e.attrs[i].value) << seed << " " << step << " " << e.tag << " " << i;
        if (rnd(16) == 0) kept.push_back({a, e.attrs[i].id});
      }
      ASSERT_EQ(i, e.attrs.size()) << seed << " " << step << " " << e.tag;
    };

    for (int step = 0; step < 3000; ++step) {
      ModelElem& e = elems[rnd(elems.size())];
      const std::string name = pickName();
      std::string stored;
      switch (rnd(16)) {
        case 0:
        case 1: {
          const std::string v = pickValue(stored);
          ASSERT_TRUE(RIDOZ_SetString(e.h, name, v));
          e.Set(name, stored, nextId);
          break;
        }
        case 2: {
          const int v = static_cast<int>(rnd(2000)) - 1000;
          ASSERT_TRUE(RIDOZ_SetInt(e.h, name, v));
          e.Set(name, std::to_string(v), nextId);
          break;
        }
        case 3: {
          const double v = (static_cast<double>(rnd(2000)) - 1000.0) / 8.0;
          ASSERT_TRUE(RIDOZ_SetDouble(e.h, name, v));
          e.Set(name, ShortestText(v), nextId);
          break;
        }
        case 4: {
          const std::string v = pickValue(stored);
          ASSERT_TRUE(RIDOZ_SetStringByPath(doc, e.tag, name, v));
          e.Set(name, stored, nextId);
          break;
        }
        case 5: {
          const int v = static_cast<int>(rnd(100));
          ASSERT_TRUE(RIDOZ_SetIntByPath(doc, e.tag, name, v));
          e.Set(name, std::to_string(v), nextId);
          break;
        }
        case 6:
          ASSERT_EQ(RIDOZ_DeleteAttr(e.h, name), e.Delete(name)) << seed << " " << step << " " << name;
          break;
        case 7: {
          // A copy of another element, of itself, or of the other document's element.
          const std::size_t from = rnd(elems.size() + 1);
          const std::vector<ModelAttr> src = from < elems.size() ? elems[from].attrs : otherAttrs;
          const RElem srcH = from < elems.size() ? elems[from].h : other.root();
          ASSERT_TRUE(RIDOZ_CloneElementTree(srcH, e.h));
          for (const ModelAttr& a : src) e.Set(a.name, a.value, nextId);
          break;
        }
        case 8: {
          // The element goes (with every handle below it) and a new one takes its place.
          if (rnd(2) == 0) {
            ASSERT_TRUE(RIDOZ_DeleteElement(e.h));
          } else {
            ASSERT_EQ(RIDOZ_DeleteAllElements(RIDOZ_GetRootElement(doc), e.tag), 1);
          }
          ASSERT_EQ(RIDOZ_GetStringWithDefault(e.h, "a", "gone"), "gone");
          e.attrs.clear();
          e.h = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), e.tag);
          ASSERT_NE(e.h, 0u);
          break;
        }
        case 9:
          // Read back in the order written, then backwards.
          for (const ModelAttr& a : e.attrs) checkElem(e, a.name, step);
          for (auto it = e.attrs.rbegin(); it != e.attrs.rend(); ++it) checkElem(e, it->name, step);
          break;
        case 10:
          checkAll(e, step);
          break;
        case 11:
          ASSERT_EQ(RIDOZ_GetStringByPath(doc, e.tag, name, "-"), e.First(name) ? e.First(name)->value : "-");
          ASSERT_EQ(RIDOZ_GetHandleByPath(doc, e.tag), e.h);
          break;
        case 12:
          if (rnd(20) == 0) {
            // Far more names than the filter has bits, or than are checked for repeats.
            for (int i = 0; i < 300; ++i) {
              const std::string n = "n" + std::to_string(100 + i);
              RIDOZ_SetInt(e.h, n, i);
              e.Set(n, std::to_string(i), nextId);
            }
          }
          break;
        case 13:
          if (rnd(30) == 0) {
            // Save, close and reopen: every handle is taken afresh.
            const std::string saved = RIDOZ_SaveDocToString(doc);
            RIDOZ_CloseDoc(doc);
            for (const Kept& k : kept) ASSERT_EQ(RIDOZ_GetAttrNameByHandle(k.h), "");
            kept.clear();
            doc = RIDOZ_OpenDocFromMemory(saved, "again");
            ASSERT_NE(doc, 0u);
            takeHandles();
          }
          break;
        default:
          checkElem(e, name, step);
          checkElem(e, name + "x", step);
          checkElem(e, name.substr(0, name.size() - 1), step);
          checkElem(e, std::string_view("a\0b", 3), step);
          break;
      }
      if (HasFatalFailure()) return;
      // Attribute handles follow their attribute, or are stale once it went.
      for (const Kept& k : kept) {
        const ModelAttr* live = nullptr;
        for (const ModelElem& m : elems)
          for (const ModelAttr& a : m.attrs)
            if (a.id == k.id) live = &a;
        ASSERT_EQ(RIDOZ_GetAttrNameByHandle(k.h), live ? live->name : "") << seed << " " << step;
        ASSERT_EQ(RIDOZ_GetStringByHandle(k.h), live ? live->value : "") << seed << " " << step;
      }
      if (kept.size() > 8) kept.erase(kept.begin(), kept.begin() + 4);
    }
    for (const ModelElem& e : elems) {
      checkAll(e, -1);
      for (const char* n : kNames) checkElem(e, n, -1);
    }
    RIDOZ_CloseDoc(doc);
  }
}

namespace {

// Base64 as RFC 4648 section 4 with the store's rules spelled out plainly:
// ' ', '\t', '\r', '\n' are skipped anywhere; '=' only after all data and at
// most two of them; a count of data characters of 1 mod 4 is not base64.
bool ReferenceBase64(std::string_view text, std::string& out) {
  static const std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out.clear();
  std::uint32_t acc = 0;
  int bits = 0, pad = 0, count = 0;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      ++pad;
      continue;
    }
    const std::size_t v = kAlphabet.find(c);
    if (v == std::string_view::npos || pad > 0) return false;
    ++count;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return pad <= 2 && count % 4 != 1;
}

}  // namespace

// Binary values of a megabyte and more are encoded into the document's own
// copy of the text: new attributes, replaced ones (longer, equal, shorter),
// values read from a file, and the lengths around the size where that starts
// all read back as the bytes, as plain base64, and through a saved file.
TEST(Ridoz, LargeBinaryValuesRoundTrip) {
  TempDir dir;
  auto bytesOf = [](std::size_t n, unsigned seed) {
    std::vector<unsigned char> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>((i * 2654435761u + seed) >> 13);
    return v;
  };
  auto check = [](RElem e, const std::vector<unsigned char>& want) {
    EXPECT_EQ(RIDOZ_GetBinDataLength(e, "v"), want.size());
    EXPECT_TRUE(RIDOZ_GetBinDataVector(e, "v") == want);
    std::string plain;
    ASSERT_TRUE(ReferenceBase64(RIDOZ_GetString(e, "v"), plain));
    EXPECT_TRUE(plain == std::string(want.begin(), want.end()));
    EXPECT_EQ(RIDOZ_GetString(e, "nach"), "bleibt");
  };
  const std::size_t mb = std::size_t{1} << 20;
  for (std::size_t n : {mb - 1, mb, mb + 1, mb + 2, 3 * mb + 7}) {
    SCOPED_TRACE(n);
    const std::string path = dir.file("gross.tkx");
    RidozDoc d(RIDOZ_CreateDoc("root"));
    RElem e = RIDOZ_AddChildElement(d.root(), "werte");
    RIDOZ_SetString(e, "v", "kurz");
    RIDOZ_SetString(e, "nach", "bleibt");
    for (unsigned seed : {1u, 2u}) {  // longer than before, then the same length
      const auto b = bytesOf(n, seed);
      ASSERT_TRUE(RIDOZ_SetBinData(e, "v", b.size(), b.data(), 0));
      check(e, b);
    }
    const auto shorter = bytesOf(n - 5, 3);
    ASSERT_TRUE(RIDOZ_SetBinData(e, "v", shorter.size(), shorter.data(), 0));
    check(e, shorter);
    // The same text set as a string gives the same document.
    RidozDoc same(RIDOZ_CreateDoc("root"));
    RElem s = RIDOZ_AddChildElement(same.root(), "werte");
    RIDOZ_SetString(s, "v", RIDOZ_GetString(e, "v"));
    RIDOZ_SetString(s, "nach", "bleibt");
    EXPECT_EQ(FpRidoz(d.root()), FpRidoz(same.root()));
    EXPECT_EQ(RIDOZ_SaveDocToString(d.h), RIDOZ_SaveDocToString(same.h));
    ASSERT_TRUE(RIDOZ_SaveDocAs(d.h, path));
    // A value read from a file, replaced by one of the same length and a shorter one.
    RidozDoc r(RIDOZ_OpenDoc(path));
    RElem re = RIDOZ_FindFirstChild(r.root(), "werte");
    check(re, shorter);
    for (std::size_t m : {n - 5, n - 9}) {
      const auto b = bytesOf(m, 4);
      ASSERT_TRUE(RIDOZ_SetBinData(re, "v", b.size(), b.data(), 0));
      check(re, b);
    }
  }
  // A name the store does not take is refused, as for small values.
  RidozDoc d(RIDOZ_CreateDoc("root"));
  const auto b = bytesOf(mb, 5);
  EXPECT_FALSE(RIDOZ_SetBinData(d.root(), "1 kein Name", b.size(), b.data(), 0));
  EXPECT_FALSE(RIDOZ_SetBinData(0, "v", b.size(), b.data(), 0));
}

// Texts with something other than plain base64 (white space, padding,
// garbage) at every offset from the start of a text checked in blocks, and
// every length around the block size: the store agrees with the plain rules,
// the three readers agree with each other, and a text that is not base64
// never writes into the caller's buffer.
TEST(Ridoz, Base64AtEveryOffsetAgreesWithThePlainRules) {
  RidozDoc d(RIDOZ_CreateDoc("root"));
  const RElem r = d.root();
  const std::string plain = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5ejAxMjM0NTY3ODkrLw";
  const char* const inserts[] = {"",   "=",    "==",   "===", " ",  "\n",  "\r\n\t", "=A",  "= =", "A=",
                                 "A==", "AA=", "AA==", "AAA=", "!", "\x80", "\xff",   "-",   "_",   "A",
                                 "AA",  "AAA", ":",    "\x01", ".", "= A",  "==\n",   "z=\n", "\x7f", "@"};
  int checked = 0;
  for (std::size_t head = 0; head <= 40; ++head) {
    for (const char* insert : inserts) {
      for (std::size_t tail : {0u, 1u, 2u, 3u, 4u, 15u, 16u, 17u, 33u}) {
        const std::string text = plain.substr(0, head) + insert + plain.substr(head, tail);
        ASSERT_TRUE(RIDOZ_SetString(r, "t", text));
        std::string want;
        const bool ok = ReferenceBase64(RIDOZ_GetString(r, "t"), want);  // bytes that are not UTF-8 were mended
        const std::string label = "head " + std::to_string(head) + " tail " + std::to_string(tail) + " '" + text + "'";
        ASSERT_EQ(RIDOZ_GetBinDataLength(r, "t"), ok ? want.size() : 0u) << label;
        const std::vector<unsigned char> v = RIDOZ_GetBinDataVector(r, "t");
        ASSERT_EQ(std::string(v.begin(), v.end()), ok ? want : "") << label;
        // Exact size, one byte more, one byte less.
        for (std::size_t extra : {0, 1, 2}) {
          const std::size_t capacity = want.size() + extra - (extra == 2 && !want.empty() ? 3 : 0);
          std::vector<unsigned char> buf(capacity + 8, 0xAB);
          const std::size_t got = RIDOZ_GetBinData(r, "t", buf.data(), capacity);
          if (!ok) {
            ASSERT_EQ(got, 0u) << label;
            ASSERT_TRUE(std::all_of(buf.begin(), buf.end(), [](unsigned char c) { return c == 0xAB; })) << label;
          } else {
            ASSERT_EQ(got, std::min(capacity, want.size())) << label;
            ASSERT_EQ(std::string(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(got)), want.substr(0, got))
                << label;
            ASSERT_TRUE(std::all_of(buf.begin() + static_cast<std::ptrdiff_t>(got), buf.end(),
                                    [](unsigned char c) { return c == 0xAB; }))
                << label;
          }
        }
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 41 * 30 * 9);
}

// Handles issued and retired in random order, elements and attributes mixed,
// so the index from records to handles sees long runs, removals inside them
// and runs that wrap past its end: every live handle keeps its element, every
// retired one is stale, and a walk gives the very handles already issued.
TEST(Ridoz, RandomHandleChurnKeepsEveryHandleExact) {
  RidozDoc d(RIDOZ_CreateDoc("root"));
  const RElem root = d.root();
  struct Row {
    RElem h;
    RAttr a;  // 0 when no attribute handle was taken
    int id;
  };
  std::vector<Row> live;
  std::vector<Row> gone;
  std::uint32_t state = 0x9E3779B9u;
  auto rnd = [&state](std::uint32_t n) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state % n;
  };
  int nextId = 0;
  for (int step = 0; step < 40000; ++step) {
    // The index grows past several sizes first, then churns, then shrinks.
    const std::uint32_t adds = step < 15000 ? 60 : step < 30000 ? 48 : 36;
    const std::uint32_t op = rnd(100);
    if (op < adds || live.size() < 50) {
      const RElem h = RIDOZ_AddChildElement(root, "r");
      ASSERT_NE(h, 0u);
      RIDOZ_SetInt(h, "id", nextId);
      RAttr a = 0;
      if (rnd(4) == 0) {
        a = RIDOZ_GetFirstAttrHandle(h);
        ASSERT_NE(a, 0u);
      }
      live.push_back({h, a, nextId++});
    } else if (op < 96) {
      const std::size_t k = rnd(static_cast<std::uint32_t>(live.size()));
      ASSERT_TRUE(RIDOZ_DeleteElement(live[k].h));
      gone.push_back(live[k]);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      for (int i = 0; i < 8; ++i) {
        const Row& row = live[rnd(static_cast<std::uint32_t>(live.size()))];
        ASSERT_EQ(RIDOZ_GetIntWithDefault(row.h, "id", -1), row.id) << step;
        if (row.a != 0) {
          ASSERT_EQ(RIDOZ_GetIntByHandle(row.a), row.id) << step;
        }
        if (!gone.empty()) {
          const Row& old = gone[rnd(static_cast<std::uint32_t>(gone.size()))];
          ASSERT_EQ(RIDOZ_GetIntWithDefault(old.h, "id", -1), -1) << step;
          ASSERT_EQ(RIDOZ_GetAttrNameByHandle(old.a), "") << step;
        }
      }
    }
  }
  ASSERT_GT(live.size(), 500u);
  std::size_t k = 0;
  for (RElem c = RIDOZ_GetFirstChild(root); c != 0; c = RIDOZ_GetNextChild(c), ++k) {
    ASSERT_LT(k, live.size());
    ASSERT_EQ(c, live[k].h) << k;
    ASSERT_EQ(RIDOZ_GetInt(c, "id"), live[k].id) << k;
    if (live[k].a != 0) {
      ASSERT_EQ(RIDOZ_GetFirstAttrHandle(c), live[k].a) << k;
    }
  }
  EXPECT_EQ(k, live.size());
}

// Parsed elements with many attributes, one name repeated at places around
// the count up to which repeats are looked for: read in the order written
// (where each lookup starts where the last ended), the repeated name still
// gives its first attribute, and a name that is not there is absent.
TEST(Ridoz, RepeatedNameAmongManyAttributesGivesTheFirst) {
  struct Case {
    int count;     // attributes n0 .. n<count-1>
    int repeated;  // which of them is written once more
    int at;        // before which of them the repeat goes (count: at the end)
  } cases[] = {{2, 0, 2}, {3, 1, 2}, {255, 0, 255}, {256, 3, 255}, {256, 200, 256}, {257, 0, 256},
               {257, 255, 257}, {300, 10, 256}, {300, 299, 300}, {300, 0, 1}};
  for (const Case& c : cases) {
    std::string xml = "<root><r";
    for (int i = 0; i <= c.count; ++i) {
      if (i == c.at) xml += " n" + std::to_string(c.repeated) + "=\"repeat\"";
      if (i < c.count) xml += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    }
    xml += "/></root>";
    RidozDoc d(RIDOZ_OpenDocFromMemory(xml, "mem"));
    ASSERT_NE(d.h, 0u);
    const RElem r = RIDOZ_FindFirstChild(d.root(), "r");
    const std::string label = std::to_string(c.count) + " " + std::to_string(c.repeated) + " " + std::to_string(c.at);
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < c.count; ++i) {
        const std::string name = "n" + std::to_string(i);
        ASSERT_EQ(RIDOZ_GetString(r, name), std::to_string(i)) << label << " " << name;
        ASSERT_EQ(RIDOZ_GetString(r, "n" + std::to_string(c.repeated)), std::to_string(c.repeated)) << label;
      }
      ASSERT_FALSE(RIDOZ_HasAttr(r, "n" + std::to_string(c.count))) << label;
    }
    // Setting the repeated name changes the first; deleting it leaves the repeat.
    ASSERT_TRUE(RIDOZ_SetString(r, "n" + std::to_string(c.repeated), "set"));
    ASSERT_EQ(RIDOZ_GetString(r, "n" + std::to_string(c.repeated)), "set") << label;
    ASSERT_TRUE(RIDOZ_DeleteAttr(r, "n" + std::to_string(c.repeated)));
    ASSERT_EQ(RIDOZ_GetString(r, "n" + std::to_string(c.repeated)), "repeat") << label;
    ASSERT_TRUE(RIDOZ_DeleteAttr(r, "n" + std::to_string(c.repeated)));
    ASSERT_FALSE(RIDOZ_HasAttr(r, "n" + std::to_string(c.repeated))) << label;
  }
}

// Texts that a reopen reads differently from the first parse: one of white
// space only (written as character references, alone or split by a comment)
// is dropped, and a carriage return becomes a line feed. The fingerprint is
// taken of what the reopen reads, so it survives save and reopen.
TEST(Ridoz, FingerprintOfTextsAReopenReadsDifferentlySurvivesSaveAndReopen) {
  const char* const xmls[] = {"<r>&#10;</r>",
                              "<r>&#32;&#9;</r>",
                              "<r>&#10;<!--c-->&#10;</r>",
                              "<r><x/>&#9;<!--c-->&#9;<y/></r>",
                              "<r>&#13;<!--c-->x</r>",
                              "<r>a&#13;&#10;b&#13;c</r>",
                              "<r>a&#13;<!--c-->&#10;b</r>",
                              "<r><x>&#32;</x><x>&#32;<![CDATA[ ]]></x></r>"};
  for (const char* xml : xmls) {
    RidozDoc d(RIDOZ_OpenDocFromMemory(xml, "mem"));
    ASSERT_NE(d.h, 0u) << xml;
    RidozDoc again(RIDOZ_OpenDocFromMemory(RIDOZ_SaveDocToString(d.h), "again"));
    ASSERT_NE(again.h, 0u) << xml;
    EXPECT_EQ(FpRidoz(d.root()), FpRidoz(again.root())) << xml;
  }
  // What the reopen reads is still seen: a text that is not only white space, and CDATA.
  RidozDoc space(RIDOZ_OpenDocFromMemory("<r>&#32;</r>", "space"));
  RidozDoc empty(RIDOZ_OpenDocFromMemory("<r/>", "empty"));
  RidozDoc text(RIDOZ_OpenDocFromMemory("<r>&#32;a</r>", "text"));
  RidozDoc cdata(RIDOZ_OpenDocFromMemory("<r><![CDATA[ ]]></r>", "cdata"));
  EXPECT_EQ(FpRidoz(space.root()), FpRidoz(empty.root()));
  EXPECT_NE(FpRidoz(text.root()), FpRidoz(empty.root()));
  EXPECT_NE(FpRidoz(cdata.root()), FpRidoz(empty.root()));
  RidozDoc cr(RIDOZ_OpenDocFromMemory("<r>a&#13;b</r>", "cr"));
  RidozDoc lf(RIDOZ_OpenDocFromMemory("<r>a\nb</r>", "lf"));
  EXPECT_EQ(FpRidoz(cr.root()), FpRidoz(lf.root()));
}

// Copies into an element that has a handle, an attribute handle and a lookup
// hint, whichever way source and target are related: every attribute of the
// target is then found by name as a walk finds it, in any order, and the
// attribute handle still names its attribute.
TEST(Ridoz, CloneIntoAnElementWithHandlesKeepsLookupsExact) {
  enum Relation { Self, TargetBelowSource, SourceBelowTarget, Sibling, OtherDocument };
  for (Relation rel : {Self, TargetBelowSource, SourceBelowTarget, Sibling, OtherDocument}) {
    RidozDoc d(RIDOZ_OpenDocFromMemory(
        "<root><s a=\"1\" b=\"2\" a=\"3\"><t b=\"4\" c=\"5\"><u c=\"6\"/></t></s><v d=\"7\" a=\"8\"/></root>", "mem"));
    RidozDoc other(RIDOZ_OpenDocFromMemory("<o c=\"9\" e=\"10\" c=\"11\"/>", "other"));
    const RElem s = RIDOZ_FindFirstChild(d.root(), "s");
    const RElem t = RIDOZ_FindFirstChild(s, "t");
    const RElem v = RIDOZ_FindFirstChild(d.root(), "v");
    RElem source = 0, target = 0;
    switch (rel) {
      case Self: source = target = s; break;
      case TargetBelowSource: source = s, target = t; break;
      case SourceBelowTarget: source = t, target = s; break;
      case Sibling: source = v, target = s; break;
      case OtherDocument: source = other.root(), target = t; break;
    }
    // The target's names are learnt and its hint set before the copy.
    const std::string first = RIDOZ_GetAttrNameByHandle(RIDOZ_GetFirstAttrHandle(target));
    const RAttr kept = RIDOZ_GetFirstAttrHandle(target);
    EXPECT_TRUE(RIDOZ_HasAttr(target, first));
    ASSERT_TRUE(RIDOZ_CloneElementTree(source, target)) << rel;
    std::vector<std::pair<std::string, std::string>> walk;
    for (RAttr a = RIDOZ_GetFirstAttrHandle(target); a; a = RIDOZ_GetNextAttrHandle(a))
      walk.emplace_back(RIDOZ_GetAttrNameByHandle(a), RIDOZ_GetStringByHandle(a));
    EXPECT_EQ(RIDOZ_GetAttrNameByHandle(kept), first) << rel;
    auto firstOf = [&](const std::string& name) -> std::string {
      for (const auto& [n, val] : walk)
        if (n == name) return val;
      return "-";
    };
    for (int pass = 0; pass < 2; ++pass)
      for (const char* name : {"a", "b", "c", "d", "e", "f", "a", "c", "b", "a"})
        EXPECT_EQ(RIDOZ_GetStringWithDefault(target, name, "-"), firstOf(name)) << rel << " " << name;
  }
}

// Texts are read as a save and a reopen give them back, so a second save
// writes the same bytes as the first.
TEST(Ridoz, TextsReadAsASaveAndReopenGiveThemBack) {
  struct Case {
    const char* xml;
    const char* saved;  // the element as saved
  } cases[] = {
      {"<r>&#10;</r>", "<r />"},
      {"<r>&#10;<!--c-->&#9;<?p?> </r>", "<r />"},
      {"<r>a&#13;b</r>", "<r>a\nb</r>"},
      {"<r>a&#13;<!--c-->&#10;b&#13;&#13;&#10;</r>", "<r>a\nb\n\n</r>"},
      {"<r>&#10;<!--c-->x</r>", "<r>\nx</r>"},
      {"<r><a/>&#9;<b/></r>", "<r>\n\t<a />\n\t<b />\n</r>"},
      {"<r><![CDATA[ ]]></r>", "<r><![CDATA[ ]]></r>"},
  };
  for (const Case& c : cases) {
    RidozDoc d(RIDOZ_OpenDocFromMemory(c.xml, "mem"));
    ASSERT_NE(d.h, 0u) << c.xml;
    const std::string first = RIDOZ_SaveDocToString(d.h);
    EXPECT_NE(first.find(c.saved), std::string::npos) << c.xml << " gave " << first;
    RidozDoc again(RIDOZ_OpenDocFromMemory(first, "again"));
    EXPECT_EQ(RIDOZ_SaveDocToString(again.h), first) << c.xml;
    EXPECT_EQ(FpRidoz(d.root()), FpRidoz(again.root())) << c.xml;
  }
}

// Every byte value at each place of a group of four, inside a text long
// enough to be decoded group by group: the bytes or the refusal are those of
// the plain rules.
TEST(Ridoz, EveryByteAtEveryPlaceOfAGroupAgreesWithThePlainRules) {
  RidozDoc d(RIDOZ_CreateDoc("root"));
  const RElem r = d.root();
  const std::string plain = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5ejAxMjM0NTY3ODkrLw==";
  for (std::size_t at : {8u, 9u, 10u, 11u, 40u, 41u, 42u, 43u}) {
    for (int c = 1; c < 256; ++c) {
      std::string text = plain;
      text[at] = static_cast<char>(c);
      ASSERT_TRUE(RIDOZ_SetString(r, "t", text));
      std::string want;
      const bool ok = ReferenceBase64(RIDOZ_GetString(r, "t"), want);
      const std::vector<unsigned char> v = RIDOZ_GetBinDataVector(r, "t");
      ASSERT_EQ(std::string(v.begin(), v.end()), ok ? want : "") << at << " " << c;
    }
  }
}
