// The stored pre-text goes back with the bytes it was read with: whether it
// ended in a zero byte is the file's, not the evaluation's (which writes its
// buffer with a terminator) nor the editor's (which streams out without one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docbase/vesk/vesksubdata.h"
#include "platform/ridoz/ridoz.h"

namespace {

std::string StoredText(RElem vesk) {
  std::vector<char> bytes(RIDOZ_GetBinDataLength(vesk, "rtfData"));
  if (!bytes.empty()) RIDOZ_GetBinData(vesk, "rtfData", bytes.data(), bytes.size());
  return std::string(bytes.begin(), bytes.end());
}

TEST(PreTextBytes, ATrailingZeroByteStaysAsRead) {
  const std::string text = "{\\rtf1\\ansi \\cf2 a = 2\\cf0\\par\r\n}\r\n";
  const std::string withZero = text + std::string(1, '\0');
  struct Case {
    const char* name;
    std::string stored;     // as the file holds it
    std::string inMemory;   // the buffer after an unedited round (evaluation or editor)
  };
  const Case cases[] = {
      {"read without, evaluated with a terminator", text, withZero},
      {"read with, streamed out by the editor without", withZero, text},
      {"read without, unchanged", text, text},
      {"read with, unchanged", withZero, withZero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RDoc doc = RIDOZ_CreateDoc("root");
    const RElem vesk = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "Vesk");
    ASSERT_TRUE(RIDOZ_SetBinData(vesk, "rtfData", c.stored.size(), c.stored.data(), 1));
    CVeskSubData v;
    v.ReadFromDoc(vesk);
    v.rtf.Clear();
    char* b = v.rtf.AddBuffer(c.inMemory.size());
    std::copy(c.inMemory.begin(), c.inMemory.end(), b);
    v.WriteToDoc(vesk, 0);
    EXPECT_EQ(StoredText(vesk), c.stored);
    RIDOZ_CloseDoc(doc);
  }
}

// A text the file did not hold (new, or the variable sheet's copy) is stored
// as it stands on its first save; the later saves of the session end it the
// same, whichever of the evaluation or the editor last wrote its buffer.
TEST(PreTextBytes, ANewTextEndsAlikeOnEverySave) {
  const std::string text = "{\\rtf1\\ansi \\cf2 a = 2\\cf0\\par\r\n}\r\n";
  const std::string withZero = text + std::string(1, '\0');
  for (const std::string& stored : {std::string(), std::string(1, '\0')}) {
    SCOPED_TRACE(stored.empty() ? "stored empty" : "stored as a zero byte alone");
    const RDoc doc = RIDOZ_CreateDoc("root");
    const RElem vesk = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "Vesk");
    ASSERT_TRUE(RIDOZ_SetBinData(vesk, "rtfData", stored.size(), stored.data(), 1));
    CVeskSubData v;
    v.ReadFromDoc(vesk);
    for (const std::string* inMemory : {&withZero, &text, &withZero, &text}) {
      v.rtf.Clear();
      char* b = v.rtf.AddBuffer(inMemory->size());
      std::copy(inMemory->begin(), inMemory->end(), b);
      v.WriteToDoc(vesk, 0);
      EXPECT_EQ(StoredText(vesk), withZero);
    }
    RIDOZ_CloseDoc(doc);
  }
}

}  // namespace
