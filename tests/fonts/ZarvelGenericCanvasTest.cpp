// The recorded shape: growth by 20 records and replay through a matrix.
#include <gtest/gtest.h>

#include "ZarvelGlyphOutlineSupport.h"
#include "fonts/ZarvelGenericCanvas.h"

namespace zarvel {
namespace {

using testing::TRecordingCanvas;

TEST(GenericShape, AnEmptyShapePlaysNothing) {
  TPDFGenericShape shape;
  TRecordingCanvas canvas;
  shape.DrawTo(canvas, TPDFMatrix{});
  EXPECT_TRUE(canvas.Calls.empty());
  // A fresh shape already reserves 20 records before anything is added.
  EXPECT_EQ(shape.Capacity(), 20);
}

TEST(GenericShape, GrowsTwentyRecordsAtATimeAlwaysKeepingOneFree) {
  TPDFGenericShape shape;
  for (int32_t i = 0; i < 19; ++i) shape.AddLineTo(i, i);
  EXPECT_EQ(shape.Capacity(), 20);
  // The 20th record fills the last free slot, so capacity grows by 20 and one slot stays free.
  shape.AddLineTo(19, 19);
  EXPECT_EQ(shape.Capacity(), 40);
  for (int32_t i = 20; i < 40; ++i) shape.AddLineTo(i, i);
  EXPECT_EQ(shape.Count(), 40);
  // Adding records 20 through 39 fills slot 39, the last of 40, which triggers another growth of
  // 20 and gives 60.
  EXPECT_EQ(shape.Capacity(), 60);
  EXPECT_EQ(shape.Segment(39).P1.x, 39);
}

TEST(GenericShape, PlaysEachKindThroughTheMatrix) {
  TPDFGenericShape shape;
  shape.AddMoveTo(1, 1);
  shape.AddLineTo(2, 1);
  shape.AddCurveTo(1, 2, 3, 4, 5, 6);
  shape.AddQuadCurveTo(7, 8, 9, 10);
  shape.AddClosePath();
  TRecordingCanvas identity, scaled;
  shape.DrawTo(identity, TPDFMatrix{});
  // The matrix {a b c d e f} maps (x, y) to (a*x+c*y+e, b*x+d*y+f). Here that is (2x+10, 2y+20),
  // so MoveTo 1 1 becomes 12 22 and QuadCurveTo's 7 8 becomes 24 36.
  shape.DrawTo(scaled, TPDFMatrix{2, 0, 0, 2, 10, 20});
  EXPECT_EQ(identity.Calls, (std::vector<std::string>{"MoveTo 1 1", "LineTo 2 1", "CurveTo 1 2 3 4 5 6",
                                                        "QuadCurveTo 7 8 9 10", "ClosePath"}));
  EXPECT_EQ(scaled.Calls, (std::vector<std::string>{"MoveTo 12 22", "LineTo 14 22", "CurveTo 12 24 16 28 20 32",
                                                      "QuadCurveTo 24 36 28 40", "ClosePath"}));
}

TEST(GenericShape, RotationAndShearUseAllSixNumbers) {
  TPDFGenericShape shape;
  shape.AddMoveTo(3, 5);
  TRecordingCanvas canvas;
  shape.DrawTo(canvas, TPDFMatrix{1, 2, 3, 4, 5, 6});
  EXPECT_EQ(canvas.Calls, std::vector<std::string>{"MoveTo 23 32"});  // (1*3+3*5+5, 2*3+4*5+6)
}

// A shape that keeps a whole drawing replays its painting kinds too.
TEST(GenericShape, PaintingKindsReplayAsCanvasOperations) {
  TPDFGenericShape shape;
  const uint8_t kinds[] = {skBeginPath, skMoveTo, skLineTo, skClosePath, skFillPath, skStrokePath,
                           skFillStrokePath, 9, 200};
  for (const uint8_t kind : kinds) shape.AddSegment({kind, {1, 2}, {}, {}});
  TRecordingCanvas canvas;
  // A translation by (1, 1) turns each stored point (1, 2) into 2 3. BeginPath, ClosePath and the
  // painting calls carry no point.
  shape.DrawTo(canvas, TPDFMatrix{1, 0, 0, 1, 1, 1});
  EXPECT_EQ(canvas.Calls, (std::vector<std::string>{"BeginPath", "MoveTo 2 3", "LineTo 2 3", "ClosePath", "FillPath",
                                                      "StrokePath", "FillStrokePath"}));
}

}  // namespace
}  // namespace zarvel
