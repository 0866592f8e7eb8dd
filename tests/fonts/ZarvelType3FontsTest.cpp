// Type 3 glyph procedures: loading FontMatrix and CharProcs, the tokenizer,
// drawing with the path operators, and hostile procedures.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZarvelGlyphOutlineSupport.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelType3Fonts.h"

namespace zarvel {
namespace {

using testing::TRecordingCanvas;

// A Type 3 font dictionary whose procedures are streams reached through
// references that the rasterizer's resolver answers.
class Type3Font : public ::testing::Test {
protected:
  // Each procedure goes into fObjects under the next free number (its size plus one), so numbers
  // start at 1 and keep rising if Font is called twice in one test; CharProcs holds only the
  // references, which Load's resolver turns back into streams.
  TPDFDictionary* Font(const std::vector<std::pair<std::string, std::string>>& procs) {
    TPDFDictionary* font = fStore.NewDictionary();
    TPDFDictionary* charProcs = fStore.NewDictionary();
    for (const auto& [name, text] : procs) {
      const int32_t number = static_cast<int32_t>(fObjects.size()) + 1;
      fObjects[number] = fStore.NewStream(text, true);
      charProcs->SetValue(name, fStore.NewIndRef(number, 0));
    }
    font->SetValue("CharProcs", charProcs);
    return font;
  }
  // The callbacks must be installed before LoadCharProcs, which reads every procedure stream
  // through them; the resolver answers null for any number Font never stored, as with 99 in the
  // dangling case.
  void Load(TPDFDictionary* font) {
    fRasterizer.OnResolveReference = [this](TPDFObject* ref) -> TPDFObject* {
      const auto found = fObjects.find(As<TPDFIndRef>(ref)->RefNumber());
      return found == fObjects.end() ? nullptr : found->second;
    };
    fRasterizer.OnBeforeStreamRead = [this](TPDFStream*, TPDFIndRef*) { ++fReadsOpen; };
    // The comma makes one statement of both counts: fReadsOpen returns to zero once each
    // before-read has its after-read, and fReads counts the reads that finished.
    fRasterizer.OnAfterStreamRead = [this](TPDFStream*, TPDFIndRef*) { --fReadsOpen, ++fReads; };
    fRasterizer.LoadCharProcs(font);
  }
  // Each call records into a fresh canvas, so the result holds only this glyph's calls; `found`
  // receives DrawGlyph's own answer, which tells a missing key from an empty drawing.
  std::vector<std::string> Draw(std::string_view key, const TPDFMatrix& matrix = {}, double x = 0, double y = 0,
                                bool* found = nullptr) {
    TRecordingCanvas canvas;
    const bool hit = fRasterizer.DrawGlyph(canvas, matrix, x, y, key);
    if (found) *found = hit;
    return canvas.Calls;
  }
  // Only the dictionary changes here; the rasterizer sees the new matrix after the next Load.
  void SetMatrix(TPDFDictionary* font, std::vector<TPDFObject*> items) {
    font->SetValue("FontMatrix", fStore.NewArrayOf(items));
  }

  TPDFStructure fStore;
  std::map<int32_t, TPDFObject*> fObjects;
  TPDFType3Rasterizer fRasterizer;
  int32_t fReadsOpen = 0, fReads = 0;
};

// The six numbers before d0 must be used up by d0, or the m after it would find stray operands
// under its own two.
const std::string kTriangle = "750 0 0 0 750 750 d0\n0 0 m 100 0 l 0 100 l h f";

TEST_F(Type3Font, ReadsEachProcedureFramedByTheStreamCallbacks) {
  Load(Font({{"tri", kTriangle}, {"B", "0 0 m"}}));
  EXPECT_EQ(fRasterizer.CharProcNames.Count(), 2);
  EXPECT_EQ(fRasterizer.GetCharProc("tri"), kTriangle);
  EXPECT_EQ(fRasterizer.GetCharProc("B"), "0 0 m");
  EXPECT_EQ(fRasterizer.GetCharProc("C"), "");
  // One finished read per procedure stream, with none left open.
  EXPECT_EQ(fReads, 2);
  EXPECT_EQ(fReadsOpen, 0);
  // Without a FontMatrix entry, the matrix stays the identity and its scale is 1.
  EXPECT_EQ(fRasterizer.GetFontMatrixScale(), 1.0);
  EXPECT_EQ(fRasterizer.FontMatrix, kIdentityMatrix);
}

TEST_F(Type3Font, TriangleAfterD0IsOneFilledPathAndD0OperandsDoNotDisturbIt) {
  Load(Font({{"tri", kTriangle}}));
  bool found = false;
  EXPECT_EQ(Draw("tri", {}, 0, 0, &found),
            (std::vector<std::string>{"BeginPath", "MoveTo 0 0", "LineTo 100 0", "LineTo 0 100", "ClosePath",
                                      "FillPath"}));
  EXPECT_TRUE(found);
}

TEST_F(Type3Font, PositionMovesFirstThenTheMatrixMaps) {
  Load(Font({{"tri", kTriangle}}));
  const std::vector<std::string> calls = Draw("tri", TPDFMatrix{0.01, 0, 0, 0.02, 5, 7}, 100, 50);
  EXPECT_EQ(calls[1], "MoveTo 6 8");       // (0+100)*0.01+5, (0+50)*0.02+7
  EXPECT_EQ(calls[2], "LineTo 7 8");       // (100+100)*0.01+5
  EXPECT_EQ(calls[3], "LineTo 6 10");      // (100+50)*0.02+7
}

TEST_F(Type3Font, CmDoublesTheGlyphBeforeTheCallersMatrix) {
  Load(Font({{"big", "2 0 0 2 0 0 cm 0 0 m 10 0 l 0 10 l h f"}, {"curve", "1 2 3 4 5 6 c f"}}));
  EXPECT_EQ(Draw("big", TPDFMatrix{1, 0, 0, 1, 100, 0}),
            (std::vector<std::string>{"BeginPath", "MoveTo 100 0", "LineTo 120 0", "LineTo 100 20", "ClosePath",
                                      "FillPath"}));
  EXPECT_EQ(Draw("curve"), (std::vector<std::string>{"BeginPath", "CurveTo 1 2 3 4 5 6", "FillPath"}));
}

// Only the path operators of the reduced set build the path: re, S and B add nothing, so "S" keeps
// its m and l yet is neither stroked nor filled.
TEST_F(Type3Font, OperatorsOutsideTheReducedSetDrawNothing) {
  Load(Font({{"re", "0 0 100 100 re f*"}, {"S", "0 0 m 10 10 l S"}, {"B", "0 0 100 100 re B"}}));
  EXPECT_EQ(Draw("re"), std::vector<std::string>{"BeginPath"});
  EXPECT_EQ(Draw("S"), (std::vector<std::string>{"BeginPath", "MoveTo 0 0", "LineTo 10 10"}));
  EXPECT_EQ(Draw("B"), std::vector<std::string>{"BeginPath"});
}

// Keys are compared byte for byte, so "Tri" and "TRI" miss "tri".
TEST_F(Type3Font, AKeyDifferingInCaseIsNotFound) {
  Load(Font({{"tri", kTriangle}}));
  bool found = true;
  EXPECT_TRUE(Draw("Tri", {}, 0, 0, &found).empty());
  EXPECT_FALSE(found);
  EXPECT_EQ(fRasterizer.GetCharProc("TRI"), "");
}

// A direct number and a reference to a missing object both count as found but give only BeginPath.
TEST_F(Type3Font, AProcedureThatIsNoStreamDrawsNothingButIsFound) {
  TPDFDictionary* font = Font({});
  font->GetValueAs<TPDFDictionary>("CharProcs")->SetValue("direct", fStore.NewNumeric(3));
  font->GetValueAs<TPDFDictionary>("CharProcs")->SetValue("dangling", fStore.NewIndRef(99, 0));
  Load(font);
  bool found = false;
  EXPECT_EQ(Draw("direct", {}, 0, 0, &found), std::vector<std::string>{"BeginPath"});
  EXPECT_TRUE(found);
  EXPECT_EQ(Draw("dangling", {}, 0, 0, &found), std::vector<std::string>{"BeginPath"});
  EXPECT_TRUE(found);
}

// The name at the second place reads as 0, while the rest of the array is kept; the five-item
// array that follows is refused outright and leaves the identity.
TEST_F(Type3Font, FontMatrixTakesNumbersOfASixItemArrayOnly) {
  TPDFDictionary* font = Font({});
  SetMatrix(font, {fStore.NewNumeric(0.001), fStore.NewName("x"), fStore.NewNumeric(0), fStore.NewNumeric(0.002),
                   fStore.NewNumeric(3), fStore.NewNumeric(4)});
  Load(font);
  EXPECT_EQ(fRasterizer.FontMatrix, (TPDFMatrix{0.001, 0, 0, 0.002, 3, 4}));
  SetMatrix(font, {fStore.NewNumeric(0.001), fStore.NewNumeric(0), fStore.NewNumeric(0), fStore.NewNumeric(0.001),
                   fStore.NewNumeric(0)});
  Load(font);
  EXPECT_EQ(fRasterizer.FontMatrix, kIdentityMatrix);
}

// A matrix whose entries are all zero has no inverse and is refused; in the second array each
// non-finite entry takes the identity's value at its place (inf becomes 1, NaN becomes 0), giving
// determinant 1 × 0.5 − 0 × 0 = 0.5, so it is kept.
TEST_F(Type3Font, ADegenerateOrNonFiniteFontMatrixIsNeverTaken) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TPDFDictionary* font = Font({});
  SetMatrix(font, {fStore.NewNumeric(0), fStore.NewNumeric(0), fStore.NewNumeric(0), fStore.NewNumeric(0),
                   fStore.NewNumeric(0), fStore.NewNumeric(0)});
  Load(font);
  EXPECT_EQ(fRasterizer.FontMatrix, kIdentityMatrix);
  SetMatrix(font, {fStore.NewNumeric(inf), fStore.NewNumeric(nan), fStore.NewNumeric(0), fStore.NewNumeric(0.5),
                   fStore.NewNumeric(1e308), fStore.NewNumeric(0)});
  Load(font);
  EXPECT_EQ(fRasterizer.FontMatrix, (TPDFMatrix{1, 0, 0, 0.5, 1e308, 0}));
  SetMatrix(font, {fStore.NewNumeric(1e300), fStore.NewNumeric(0), fStore.NewNumeric(0), fStore.NewNumeric(1e300),
                   fStore.NewNumeric(0), fStore.NewNumeric(0)});
  Load(font);
  // 1e300 × 1e300 overflows to infinity, so the determinant is not finite and the identity stays.
  EXPECT_EQ(fRasterizer.FontMatrix, kIdentityMatrix);  // its determinant overflows
}

// NextType3Token moves `position` forward and returns an empty view when no token is left; a
// string or hex string that never closes runs to the end of the text as one token.
TEST(Type3Tokens, FollowTheProcedureSyntax) {
  const struct {
    std::string Text;
    std::vector<std::string> Tokens;
  } cases[] = {
      {"0 0 m", {"0", "0", "m"}},
      {"/Name(a(b)c\\)d)<41 42>[1]' x", {"/Name", "(a(b)c\\)d)", "<41 42>", "[", "1", "]", "'", "x"}},
      {"  \t\r\n12 f", {"12", "f"}},
      {"f", {}},             // a one-byte text ends at once
      {"ab/", {"ab"}},      // a delimiter that ends the text is dropped
      {"(unbalanced (x) m", {"(unbalanced (x) m"}},
      {"<no end", {"<no end"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> tokens;
    size_t position = 0;
    // The guard ends the loop at 100 tokens should the tokenizer stop moving forward.
    for (int guard = 0; guard < 100; ++guard) {
      const std::string_view token = NextType3Token(c.Text, position);
      if (token.empty()) break;
      tokens.emplace_back(token);
    }
    EXPECT_EQ(tokens, c.Tokens) << c.Text;
  }
}

// 100000 stray operands still leave m its top two; the unclosed string swallows the l and f after
// it; points scaled by 1e300 past the double range (1e11 × 1e300) are dropped, while 100 × 1e300 =
// 1e302 is drawn; operators short of operands read 0 for each one missing.
TEST_F(Type3Font, HostileProceduresEndAndDrawOnlyFinitePoints) {
  std::string endless;
  for (int i = 0; i < 100000; ++i) endless += "1 ";
  endless += "5 6 m";
  Load(Font({{"endless", endless},
             {"string", "0 0 m (never closed 10 10 l f"},
             {"huge", "100000000000 0 m 0 100000000000 l 100 100 m f"},
             {"short", "l c m"}}));
  EXPECT_EQ(Draw("endless"), (std::vector<std::string>{"BeginPath", "MoveTo 5 6"}));
  EXPECT_EQ(Draw("string"), (std::vector<std::string>{"BeginPath", "MoveTo 0 0"}));
  EXPECT_EQ(Draw("huge", TPDFMatrix{1e300, 0, 0, 1e300, 0, 0}),
            (std::vector<std::string>{"BeginPath", "MoveTo 1e+302 1e+302", "FillPath"}));
  EXPECT_EQ(Draw("short"), (std::vector<std::string>{"BeginPath", "LineTo 0 0", "CurveTo 0 0 0 0 0 0", "MoveTo 0 0"}));
}

// An image reader standing in for the image decoder: it records where it was
// asked to read, and its images record where they are drawn.
struct TReaderLog {
  std::vector<size_t> ReadAt;
  int32_t Draws = 0;
};

class TLoggedImage final : public TType3InlineImage {
public:
  explicit TLoggedImage(TReaderLog& log) : fLog(log) {}
  void Draw(TPDFGenericCanvas&, const TPDFMatrix&) override { ++fLog.Draws; }

private:
  TReaderLog& fLog;
};

// The reader logs where it starts and steps past each image with SkipInlineImage. The second
// drawing takes all three images from InlineImageCache without calling the reader, yet draws each
// again. The third image's /L 400 is longer than its data, yet the path goes on at 7 7 l.
TEST_F(Type3Font, EachInlineImageIsReadOnceAndReadingMovesForward) {
  const std::string proc =
      "BI /W 1 /H 1 /L 1 ID x EI 0 0 m BI /W 1 /H 1 ID y EI 5 5 l BI /W 2 /L 400 ID \nzz\n EI 7 7 l f";
  Load(Font({{"img", proc}}));
  TReaderLog log;
  fRasterizer.OnReadInlineImage = [&log](std::string_view text, size_t& position, uint32_t) {
    log.ReadAt.push_back(position);
    position = SkipInlineImage(text, position);
    return std::make_unique<TLoggedImage>(log);
  };
  const std::vector<std::string> expected{"BeginPath", "MoveTo 0 0", "LineTo 5 5", "LineTo 7 7", "FillPath"};
  EXPECT_EQ(Draw("img"), expected);
  EXPECT_EQ(log.ReadAt.size(), 3u);
  EXPECT_EQ(log.Draws, 3);
  EXPECT_EQ(Draw("img"), expected);
  EXPECT_EQ(log.ReadAt.size(), 3u);  // the second drawing reuses every image
  EXPECT_EQ(log.Draws, 6);
  EXPECT_EQ(fRasterizer.InlineImageCache.size(), 3u);
}

// With no reader, the bytes between ID and EI are passed over: "9 9 m" inside the first image is
// not drawn, "EIx" does not end the second, and an image with no EI ends the procedure after 0 0
// m.
TEST_F(Type3Font, WithoutAnImageReaderInlineImagesArePassedOver) {
  Load(Font({{"img", "BI /W 1 /H 1 /L 2 ID 9 9 m EI 1 1 m BI /L 99999 ID EIx EI 2 2 l f"},
             {"open", "0 0 m BI /W 1 ID 1 1 l"}}));
  EXPECT_EQ(Draw("img"), (std::vector<std::string>{"BeginPath", "MoveTo 1 1", "LineTo 2 2", "FillPath"}));
  EXPECT_EQ(Draw("open"), (std::vector<std::string>{"BeginPath", "MoveTo 0 0"}));
}

// The reader sets `position` back to 0 and gives no image, yet drawing goes on at 3 3 l and
// neither rereads the procedure nor draws an image.
TEST_F(Type3Font, AReaderThatDoesNotMoveCannotSendReadingBack) {
  Load(Font({{"img", "0 0 m BI /W 1 ID x EI 3 3 l"}}));
  fRasterizer.OnReadInlineImage = [](std::string_view, size_t& position, uint32_t) {
    position = 0;
    return std::unique_ptr<TType3InlineImage>();
  };
  EXPECT_EQ(Draw("img"), (std::vector<std::string>{"BeginPath", "MoveTo 0 0", "LineTo 3 3"}));
}

}  // namespace
}  // namespace zarvel
