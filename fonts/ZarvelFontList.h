// The document's fonts: the owning list, the handle ids the API hands out
// for them, and the makers of new fonts (the standard fonts of pages and
// the form's default font).
//
// The document holds the list through TPDFFontListBase; whoever creates
// documents installs MakeFontList as their FontListFactory, and callers
// reach the list of a document through FontListOf.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ZarvelFontListBase.h"
#include "fonts/ZarvelMarkupFonts.h"

namespace zarvel {

class TPDFDocument;
class TPDFFont;
class TPDFIndRef;

class TPDFFontList final : public TPDFFontListBase {
public:
  explicit TPDFFontList(TPDFDocument& document);
  ~TPDFFontList() override;
  TPDFFontList(const TPDFFontList&) = delete;
  TPDFFontList& operator=(const TPDFFontList&) = delete;

  void Clear() override;
  std::vector<std::pair<int32_t, int32_t>> FontNumbers() const override;
  void Rebind(const std::vector<std::pair<int32_t, int32_t>>& numbers) override;
  TPDFIndRef* AddFormDefaultFont(int32_t index) override;

  // Standard font `standardFont` (0 Courier, 1 Courier-Bold, 2
  // Courier-BoldOblique, 3 Courier-Oblique, 4 Helvetica, 5 Helvetica-Bold, 6
  // Helvetica-BoldOblique, 7 Helvetica-Oblique, 8 Times-Roman, 9 Times-Bold,
  // 10 Times-Italic, 11 Times-BoldItalic, 12 Symbol, 13 ZapfDingbats) under a
  // new "ZarvelF" resource name, appended with a handle id (kind Font, owned
  // by the document); nil for a number outside 0..13, which leaves the
  // resource counter as it was. The caller enters it in a page's resources
  // (TPDFPageTree::AddFontResource with its ResourceName and FontRef).
  TPDFFont* AddStandardFont(int32_t standardFont);

  // A TrueType font of an installed face (TPDFFont::MakeTrueTypeFont), under
  // a new "ZarvelF" name, compressed as the document's setting says; nil when
  // the font cannot be made (a face that forbids embedding), which leaves
  // the list as it was but for the resource counter.
  TPDFFont* AddTrueTypeFont(std::string_view fontName, bool embed, bool embedRestricted, bool loadKerning);
  // A Type 1 font from a PFM file and the PFB beside it
  // (TPDFFont::MakeType1Font), the same way; nil when it cannot be made.
  TPDFFont* AddType1Font(std::u16string_view metricsFileName);
  // A subset of an installed face written as Type 3
  // (TPDFFont::MakeSubsettedFont), the same way; nil when it cannot be made.
  TPDFFont* AddSubsettedFont(std::string_view fontName, uint8_t charSet, std::u16string_view chars);

  // The Japanese font (TPDFFont::MakeCJKFont) in `style` 1..4, under a new
  // "ZarvelF" name; nil only when no handle id is left.
  TPDFFont* AddCJKFont(int32_t style);

  // The first step of every font maker: a new font object under a fresh
  // "ZarvelF" name (the document's resource counter advanced). A font that
  // embeds its program (TrueType, Type 1, subset) gets CompressFontFile from
  // the document's compress-fonts setting; any other font never compresses.
  std::unique_ptr<TPDFFont> NewFont(bool embedsProgram);
  // The last step: the font that was built joins the list with a handle id.
  // Nil, the font freed, when no id is left.
  TPDFFont* Append(std::unique_ptr<TPDFFont> font);

  // True when `font` is in this list.
  bool HasFont(const TPDFFont* font) const;
  int32_t FontCount() const;
  // Nil outside 0 .. FontCount - 1.
  TPDFFont* FontByIndex(int32_t index) const;
  // The font of a live id of this document; nil for any other id.
  TPDFFont* FontById(int32_t id) const;
  // The handle id of a font of this list, 0 for any other font.
  int32_t FontId(const TPDFFont* font) const;

  // The fonts and tag definitions of markup text.
  TMarkupFonts MarkupFonts;

private:
  TPDFDocument& fDocument;
  // Owned, each with its handle id at the same index.
  std::vector<std::unique_ptr<TPDFFont>> fFonts;
  std::vector<int32_t> fIds;
};

// The factory documents are given: a TPDFFontList over the document.
std::unique_ptr<TPDFFontListBase> MakeFontList(TPDFDocument& document);

// The font list of `document`, made on first use; nil when the document was
// given no factory, or one of another kind of list.
TPDFFontList* FontListOf(TPDFDocument& document);

}  // namespace zarvel
