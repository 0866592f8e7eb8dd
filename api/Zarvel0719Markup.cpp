// Markup text through the selected document: its four markup fonts, drawing
// in a column or a box, and measuring. Positions arrive in the document's
// units and origin and reach the painter as points; measured lengths go back
// in the document's units. Every call leaves the painter's text settings as
// it found them.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/Zarvel0719.h"
#include "content/ZarvelPageTree.h"
#include "content/ZarvelPainter.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontList.h"
#include "fonts/ZarvelMarkupFonts.h"

namespace zarvel {

namespace {

// Gives true only when every value is neither infinite nor NaN; an empty list gives true.
bool AllFinite(std::initializer_list<double> values) {
  for (const double value : values)
    if (!std::isfinite(value)) return false;
  return true;
}

}  // namespace

// Gives 0 when there is no font list or fontID names no font in it; otherwise gives 1 or 0 as
// MarkupFonts.SetFont accepts or refuses the slot.
int32_t TZarvel0719::SetHTMLFont(int32_t slot, int32_t fontID) {
  TPDFFontList* fonts = SelectedFontList();
  if (fonts == nullptr || fonts->FontById(fontID) == nullptr) return 0;
  return fonts->MarkupFonts.SetFont(slot, fontID) ? 1 : 0;
}

// The name argument is ignored in all four setters; each one only picks a slot: 1 normal, 2 bold,
// 3 italic, 4 bold italic.
int32_t TZarvel0719::SetHTMLNormalFont(std::string_view, int32_t fontID) { return SetHTMLFont(1, fontID); }
int32_t TZarvel0719::SetHTMLBoldFont(std::string_view, int32_t fontID) { return SetHTMLFont(2, fontID); }
int32_t TZarvel0719::SetHTMLItalicFont(std::string_view, int32_t fontID) { return SetHTMLFont(3, fontID); }
int32_t TZarvel0719::SetHTMLBoldItalicFont(std::string_view, int32_t fontID) { return SetHTMLFont(4, fontID); }

// The four fonts enter the page's resources, the tag definitions replace the
// painter's, and the painter learns to encode words and find the fonts a
// saved state names.
void TZarvel0719::PrepareHTMLFonts(TPDFPainter& painter) {
  // Without a font list or a page tree nothing is prepared, and the painter keeps whatever markup
  // fonts and callbacks it had.
  TPDFFontList* fonts = SelectedFontList();
  TPDFPageTree* tree = SelectedPageTree();
  if (fonts == nullptr || tree == nullptr) return;
  // A null font gives an empty entry. A font without FontRef still gets its id and resource name,
  // but no page resource is added for it.
  const auto enter = [this, fonts, tree](TPDFFont* font) {
    TPainterFont entry;
    if (font == nullptr) return entry;
    if (font->FontRef != nullptr) {
      tree->AddFontResource(font->ResourceName,
                            SelectedDoc().ResourceRef(font->FontRef->RefNumber(), font->FontRef->RefGeneration()));
    }
    entry.Font = font;
    entry.Id = fonts->FontId(font);
    entry.ResourceName = font->ResourceName;
    return entry;
  };
  // Prepare hands back one font per slot in order, so index 0 feeds the normal font through index
  // 3 for bold italic.
  const std::array<TPDFFont*, TMarkupFonts::kSlots> slots = fonts->MarkupFonts.Prepare(*fonts);
  painter.SetHTMLNormalFont(enter(slots[0]));
  painter.SetHTMLBoldFont(enter(slots[1]));
  painter.SetHTMLItalicFont(enter(slots[2]));
  painter.SetHTMLBoldItalicFont(enter(slots[3]));
  painter.SetHTMLSettingPairs(fonts->MarkupFonts.TagPairs());
  painter.MarkupSettings.Encode = [](const TPainterFont& font, std::string_view text) {
    return EncodeForFontObject(font.Font, text);
  };
  // The resolver holds a copy of enter, with its raw this, fonts and tree pointers. Each font it
  // resolves is therefore also added to the current page's resources.
  painter.MarkupSettings.ResolveFont = [fonts, enter](int32_t id, TPainterFont& font) {
    TPDFFont* found = fonts->FontById(id);
    if (found == nullptr) return false;
    font = enter(found);
    return true;
  };
}

// Gives false only when there is no text painter; empty text still gives true, with nothing run.
// The steps must keep their order: save, reset, optional clear, prepare, run, drop the callbacks,
// restore. Restoring last puts back even the settings the reset and the clear removed.
template <class F>
bool TZarvel0719::WithMarkupPainter(std::string_view htmlText, bool clearFormatting, F&& run) {
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return false;
  const std::string saved = painter->SaveSettings();
  painter->ResetTextState();
  if (clearFormatting) painter->ClearTextFormatting();
  if (!htmlText.empty()) {
    PrepareHTMLFonts(*painter);
    run(*painter);
    // The encoder and resolver reach into this document: they go with the call.
    painter->MarkupSettings.Encode = nullptr;
    painter->MarkupSettings.ResolveFont = nullptr;
  }
  painter->RestoreSettings(saved);
  return true;
}

int32_t TZarvel0719::DrawHTMLText(double left, double top, double width, std::string_view htmlText) {
  // !(width > 0) rejects zero, negative and NaN widths in one test.
  if (!(width > 0) || !AllFinite({left, top, width})) return 0;
  const double x = UserToPointsX(left), y = UserToPointsY(top), w = UnitsToPoints(width);
  // Checked again because a finite value in the caller's units can still overflow once converted
  // to points.
  if (!AllFinite({x, y, w})) return 0;
  // Gives 1 whenever a painter exists, including for empty text, where nothing is drawn.
  return WithMarkupPainter(htmlText, true, [&](TPDFPainter& painter) { painter.DrawHTMLText(x, y, w, htmlText); })
             ? 1
             : 0;
}

std::string TZarvel0719::DrawHTMLTextBox(double left, double top, double width, double height,
                                         std::string_view htmlText) {
  // Height is only checked for finiteness, so a zero or negative height goes through to the
  // painter.
  if (!(width > 0) || !AllFinite({left, top, width, height})) return {};
  const double x = UserToPointsX(left), y = UserToPointsY(top), w = UnitsToPoints(width), h = UnitsToPoints(height);
  if (!AllFinite({x, y, w, h})) return {};
  // Stays empty when the input is rejected, there is no painter, or the text is empty.
  std::string rest;
  WithMarkupPainter(htmlText, true,
                    [&](TPDFPainter& painter) { rest = painter.DrawHTMLTextBox(x, y, w, h, htmlText); });
  return rest;
}

// Formatting is not cleared (false), so the painter's current formatting takes part in the
// measurement. The result is 0 for a rejected width, a missing painter or empty text; otherwise
// the painter's points go back into the caller's units.
double TZarvel0719::GetHTMLTextHeight(double width, std::string_view htmlText) {
  if (!(width > 0) || !std::isfinite(width)) return 0;
  double height = 0;
  WithMarkupPainter(htmlText, false, [&](TPDFPainter& painter) {
    height = painter.GetHTMLTextHeight(UnitsToPoints(width), htmlText);
  });
  return PointsToUnits(height);
}

// Same path as the height: the current formatting is kept, the width limit is converted to points,
// and the measured width returns in units.
double TZarvel0719::GetHTMLTextWidth(double width, std::string_view htmlText) {
  if (!(width > 0) || !std::isfinite(width)) return 0;
  double measured = 0;
  WithMarkupPainter(htmlText, false, [&](TPDFPainter& painter) {
    measured = painter.GetHTMLTextWidth(UnitsToPoints(width), htmlText);
  });
  return PointsToUnits(measured);
}

// A count needs no unit conversion; 0 comes back for a rejected width, a missing painter or empty
// text.
int32_t TZarvel0719::GetHTMLTextLineCount(double width, std::string_view htmlText) {
  if (!(width > 0) || !std::isfinite(width)) return 0;
  int32_t lines = 0;
  WithMarkupPainter(htmlText, false, [&](TPDFPainter& painter) {
    lines = painter.GetHTMLTextLineCount(UnitsToPoints(width), htmlText);
  });
  return lines;
}

}  // namespace zarvel
