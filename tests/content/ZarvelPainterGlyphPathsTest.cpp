// Glyph-procedure paths written by the content painter: two decimals, the
// painter's operators, and a fill only of an open path.
#include <gtest/gtest.h>

#include <memory>

#include "content/ZarvelPainterGlyphPaths.h"
#include "fonts/ZarvelGlyphPathWriter.h"

namespace zarvel {
namespace {

TEST(PainterGlyphPaths, WritesThePathWithTwoDecimals) {
  InstallPainterGlyphPathWriter();
  std::unique_ptr<TGlyphPathWriter> writer = NewGlyphPathWriter();
  ASSERT_NE(writer, nullptr);
  writer->StartPath(1.23456, 0);
  writer->LineTo(500.999, -7.5);
  writer->CurveTo(1, 2, 3.001, 4.1, 5, 6);
  writer->ClosePath();
  writer->MovePath(10, 10);
  writer->LineTo(20, 10);
  writer->ClosePath();
  writer->FillPath();
  EXPECT_EQ(writer->Content(), "1.23 0 m\n500.99 -7.5 l\n1 2 3 4.1 5 6 c\nh\n10 10 m\n20 10 l\nh\nf\n");
}

TEST(PainterGlyphPaths, EachWriterStartsEmptyAndFillsNothingWithoutAPath) {
  InstallPainterGlyphPathWriter();
  std::unique_ptr<TGlyphPathWriter> first = NewGlyphPathWriter();
  first->StartPath(1, 1);
  first->FillPath();
  std::unique_ptr<TGlyphPathWriter> second = NewGlyphPathWriter();
  second->FillPath();
  EXPECT_EQ(second->Content(), "\n");
  EXPECT_EQ(first->Content(), "1 1 m\nf\n");
}

}  // namespace
}  // namespace zarvel
