#include "doceditor/qt/vesk_text_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>

#include "doceditor/core/formula_lines.h"
#include "doceditor/qt/rtf_bridge.h"
#include "tests/support/qt/qt_support.h"
#include "tests/support/testsupport.h"

namespace grum::doceditor::qt {
namespace {

std::string Golden() { return grum::test::ReadFile(grum::test::SourcePath("tests/doceditor/data/pretext_golden.rtf")); }

CRtfBufferList List(const std::string& text) {
  CRtfBufferList l;
  char* b = l.AddBuffer(text.size());
  std::copy(text.begin(), text.end(), b);
  return l;
}

std::string Out(VeskTextEdit& e, bool selection = false) {
  CRtfBufferList l;
  e.StreamOutRtf(l, selection);
  EXPECT_EQ(l.GetCount(), 1);
  return std::string(l.GetBuffer(0), l.GetBufferSize(0));
}

TEST(VeskTextEdit, GoldenPreTextStreamsOutAsItCameIn) {
  VeskTextEdit e;
  const CRtfBufferList in = List(Golden());
  e.StreamInRtf(in, false);
  EXPECT_EQ(Out(e), Golden());
}
}  // namespace
}  // namespace grum::doceditor::qt
