// The rasterizer of Type 3 fonts: each glyph is a small content stream of the
// font's own (its "CharProcs" entry). The renderer runs those procedures
// through its full interpreter; DrawGlyph here is the self-contained path,
// which follows only the path operators that build and fill an outline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ZarvelLists.h"
#include "core/ZarvelMatrix.h"
#include "fonts/ZarvelFontRasterizer.h"

namespace zarvel {

class TPDFDictionary;

// A decoded inline image of a glyph procedure, as the image decoder gives it.
class TType3InlineImage {
public:
  virtual ~TType3InlineImage() = default;
  // Draws the image's unit square mapped through `matrix`.
  virtual void Draw(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix) = 0;
};

// Reads the inline image that starts at `position` (just after "BI") and
// moves `position` past its "EI"; nil when it cannot be read, with
// `position` wherever reading stopped (never before where it started).
using TInlineImageReader =
    std::function<std::unique_ptr<TType3InlineImage>(std::string_view procedure, size_t& position, uint32_t fillColor)>;

class TPDFType3Rasterizer final : public TPDFFontRasterizer {
public:
  // Operands kept at most; a procedure that pushes more loses the oldest,
  // which no operator can reach anyway.
  static constexpr size_t kMaxOperands = 4096;

  TPDFType3Rasterizer() = default;

  // Reads "FontMatrix" and "CharProcs" of a Type 3 font dictionary; the
  // dictionary is kept, not owned.
  void LoadCharProcs(TPDFDictionary* fontDict);
  // The decoded procedure of `glyphName` (exact match), empty when absent.
  std::string GetCharProc(std::string_view glyphName) const;

  // False, drawing nothing, when `glyphKey` names no procedure. Draws the
  // filled outline built by "m", "l", "c", "h" and "f" and the matrix
  // changes of "cm"; FontMatrix is the caller's to include in `matrix`.
  bool DrawGlyph(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix, double x, double y,
                 std::string_view glyphKey) override;
  double GetFontMatrixScale() override { return 1.0; }
  // The font matrix maps glyph space to text space; its horizontal scale
  // says how many glyph units make one text unit. A matrix without one (a
  // quarter turn) is taken as the usual thousandth.
  double UnitsPerTextUnit() const;

  // Resolves through OnResolveReference when set, else through the store.
  TPDFObject* ResolveObject(TPDFObject* obj) const;

  TPDFDictionary* FontDict = nullptr;
  TZarvelCaseSensitiveStringList CharProcNames;
  // The procedure of each name, at the same position.
  std::vector<std::string> CharProcTexts;
  // Identity until read; never degenerate nor holding a non-finite number.
  TPDFMatrix FontMatrix;
  // The renderer's fill colour, handed to the image reader for stencil masks.
  uint32_t FillColor = 0;
  // Set by whoever can decode images; until then inline images are passed over.
  TInlineImageReader OnReadInlineImage;

  // Each inline image met, keyed by glyph and by the offset of its "BI" in
  // the procedure, so that a procedure with several images draws each once
  // and reading always moves forward.
  struct TCachedInlineImage {
    std::unique_ptr<TType3InlineImage> Image;  // nil when it could not be read
    size_t ResumeAt = 0;
  };
  std::map<std::pair<std::string, size_t>, TCachedInlineImage, std::less<>> InlineImageCache;

private:
  size_t InlineImageAt(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix, std::string_view glyphKey,
                       std::string_view procedure, size_t position);
};

// The procedure's next token from `position` (0-based), which moves past it;
// empty at the end. Exposed for tests.
std::string_view NextType3Token(std::string_view text, size_t& position);

// The offset just past the "EI" that ends the inline image whose dictionary
// starts at `position`; the text's length when there is none.
size_t SkipInlineImage(std::string_view text, size_t position);

}  // namespace zarvel
