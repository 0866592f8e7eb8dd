// The normal appearance (AP N) the library writes for text, choice,
// push-button and signature fields: border and background from MK and BS,
// then the value or caption in the font, size and colour of DA, drawn
// through a painter of its own into a form XObject.
//
// A field whose DA font cannot be had (none named, none of that name in DR,
// no fonts in DR) is drawn in Helvetica, as readers draw it. The value goes
// into the font's own codes; characters the font has no glyph for are left
// out of the appearance (never out of the value). The stream is only
// touched once its content is ready.
#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "content/ZarvelPainter.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFont.h"
#include "forms/ZarvelForm.h"

namespace zarvel {

namespace {

// The field flags that count for the appearance of each kind of field.
constexpr int32_t kTextFlags[] = {13, 14, 21, 23, 24, 25, 28};
constexpr int32_t kButtonFlags[] = {16, 17, 26};
constexpr int32_t kChoiceFlags[] = {18, 19, 20, 22, 23, 27};

constexpr int32_t kFlagMultiline = 13;
constexpr int32_t kFlagPassword = 14;
constexpr int32_t kFlagFileSelect = 21;
constexpr int32_t kFlagComb = 25;

// No field shows more than this; a longer value (a hostile stream) would
// only cost time in the fitting and wrapping.
constexpr size_t kMaxDrawnChars = 32768;

constexpr double kTextMargin = 2.0;

// The codes of a simple font line by line: the carriage returns the text
// boxes break at stay between them whatever the font's encoding.
std::string EncodeLines(const TPDFFont& font, std::u16string_view text) {
  std::string codes;
  codes.reserve(text.size());
  for (size_t start = 0;;) {
    const size_t end = text.find(u'\r', start);
    codes += font.EncodeSimpleUnicodeText(text.substr(start, end == std::u16string_view::npos ? end : end - start));
    if (end == std::u16string_view::npos) return codes;
    codes.push_back('\r');
    start = end + 1;
  }
}

// Line breaks of any convention as the carriage returns the text boxes
// break at.
std::u16string WithCarriageReturns(std::u16string_view text) {
  std::u16string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    lines.push_back(text[i] == u'\n' ? u'\r' : text[i]);
  }
  return lines;
}

// "q"/"Q" around the content unless it has them at its ends, inside the
// marked content that tells viewers where a text field's text goes.
std::string WrapContent(std::string_view content) {
  std::string text;
  text.reserve(content.size() + 20);
  text += "/Tx BMC ";
  if (content.substr(0, 3).find('q') == std::string_view::npos) text += "q ";
  text += content;
  if (content.substr(content.size() >= 3 ? content.size() - 3 : 0).find('Q') == std::string_view::npos) text += " Q";
  text += " EMC";
  return text;
}

// The text colour of DA on the painter; no colour operator keeps black.
void SetTextColorFromDA(const TPDFField& field, TPDFPainter& painter) {
  const std::string space = field.GetTextColorSpace();
  if (space == "DeviceRGB") {
    painter.SetTextColor(field.GetColor(1), field.GetColor(2), field.GetColor(3));
  } else if (space == "DeviceGray") {
    std::string gray;
    AppendPDFNumber(gray, field.GetColor(1), 3);
    painter.SetTextColorText(gray + " g", gray + " G");
  } else if (space == "DeviceCMYK") {
    painter.SetTextColorCMYK(field.GetColor(1), field.GetColor(2), field.GetColor(3), field.GetColor(4));
  } else if (space.starts_with("Separation: ")) {
    std::string_view name = std::string_view(space).substr(12);
    if (name.starts_with('/')) name.remove_prefix(1);
    if (!name.empty()) painter.SetTextColorSep(name, field.GetColor(1));
  }
}

}  // namespace

bool TPDFField::HasTypeFlag(int32_t bit) {
  std::span<const int32_t> bits;
  switch (GetFieldType()) {
    case ftText: bits = kTextFlags; break;
    case ftPushButton:
    case ftCheckBox:
    case ftRadioGroup: bits = kButtonFlags; break;
    case ftChoice: bits = kChoiceFlags; break;
    default: return false;
  }
  if (std::find(bits.begin(), bits.end(), bit) == bits.end()) return false;
  return (GetFlags() & (int64_t{1} << (bit - 1))) != 0;
}

// The text to show in the font's codes: the value, a push button's caption,
// nothing for a signature; a password as one mark a character.
std::string TPDFField::AppearanceText(const TPDFFont& font) {
  const int32_t type = GetFieldType();
  std::u16string value = type == ftPushButton ? GetCaption() : type == ftSignature ? u"" : GetValue();
  if (value.size() > kMaxDrawnChars) value.resize(kMaxDrawnChars);
  if (HasTypeFlag(kFlagMultiline)) value = WithCarriageReturns(value);
  if (HasTypeFlag(kFlagPassword)) value.assign(value.size(), u'*');
  const bool wide = font.Kind == TFontKind::CIDType0 || font.Kind == TFontKind::CIDType2;
  return wide ? font.EncodeUnicodeText(value) : EncodeLines(font, value);
}

// The text in the box the border leaves, `inset` from the edges of the
// (turned) W x H box; `automatic` sizes fit the box.
void TPDFField::DrawAppearanceText(TPDFPainter& painter, std::string_view text, double W, double H, double inset,
                                   bool automatic) {
  const int32_t type = GetFieldType();
  const int32_t q = GetAlignment();
  double x = inset + kTextMargin;
  int32_t alignment = 0;
  if (type == ftPushButton || (type == ftText && q == 1)) {
    x = W / 2;
    alignment = 1;
  } else if (type == ftText && q == 2) {
    x = W - kTextMargin - inset;
    alignment = 2;
  }
  painter.SetTextAlignment(alignment);
  const double left = inset + kTextMargin;
  const double top = H - kTextMargin - inset;
  const double width = W - 2 * kTextMargin - 2 * inset;
  const double height = H - 2 * kTextMargin - 2 * inset;
  const std::string breaks = "\r";
  const bool multiline = HasTypeFlag(kFlagMultiline);
  if (multiline && automatic) {
    painter.FitTextBox(text, 1, left, top, width, height, breaks);
  } else if (multiline) {
    painter.DrawWrappedText(text, breaks, left, top - painter.GetTextHeight(), width);
  } else if (automatic) {
    painter.FitTextBox(text, 3, left, top, width, height, breaks);
  } else if (HasTypeFlag(kFlagComb) && !HasTypeFlag(kFlagPassword) && !HasTypeFlag(kFlagFileSelect) &&
             GetMaxLen() > 0) {
    painter.SetFillColor(1, 0, 0);
    painter.DrawCombText(text, GetMaxLen(), left, top, width, height);
  } else {
    painter.DrawText(text, x, (H - painter.GetTextHeight()) / 2 - painter.GetTextDescent());
  }
}

bool TPDFField::UpdateAppearanceStream() {
  const int32_t type = GetFieldType();
  if (type != ftText && type != ftPushButton && type != ftChoice && type != ftSignature) return false;
  if (!Dictionary || !(Width > 0) || !(Height > 0)) return false;
  TPDFDictionary* acroForm = Form->AcroForm();
  if (!acroForm) return false;
  TPDFStructure& store = Form->Store();
  std::string fontName = GetFontResourceName();
  auto font = std::make_unique<TPDFFont>(store, fontName);
  font->LoadFromDictionary(GetFontResource());
  if (font->Kind == TFontKind::None) {
    // No font named, none of that name in DR, or no font there: readers
    // show the field's text in Helvetica, and so does its appearance. A
    // signature shows no text; its appearance (often the signer's visible
    // mark) is not replaced for the want of a font it does not use.
    if (type == ftSignature) return false;
    TPDFIndRef* fallback = Form->FallbackFont(fontName);
    if (!fallback) return false;
    font = std::make_unique<TPDFFont>(store, fontName);
    font->LoadFromDictionary(fallback);
    if (font->Kind == TFontKind::None) return false;
  }
  TPDFDictionary* resources = acroForm->GetValueAs<TPDFDictionary>("DR");
  if (!resources) return false;

  // A turned field lays its text out in the turned box, width and height
  // swapped; the stream keeps the field's own box.
  const int32_t rotation = ((GetRotation() % 360) + 360) % 360;
  const bool turned = rotation == 90 || rotation == 270;
  const double W = turned ? Height : Width;
  const double H = turned ? Width : Height;
  TPDFPainter painter(this);
  painter.SetPrecision(store.Decimals);
  if (rotation == 90) painter.RotateAt(Width, 0, 90);
  else if (rotation == 180) painter.RotateAt(Width, Height, 180);
  else if (rotation == 270) painter.RotateAt(0, Height, 270);
  const double inset = DrawBorderAndBackground(painter, W, H);

  const double givenSize = GetTextSize();
  const bool automatic = givenSize == 0;
  const double size = automatic ? H - 4.0 : givenSize;
  painter.SetFontState({font.get(), 0, fontName}, size > 0 ? size : 1.0);
  SetTextColorFromDA(*this, painter);
  const std::string text = AppearanceText(*font);
  if (!text.empty()) DrawAppearanceText(painter, text, W, H, inset, automatic);
  return StoreNormalAppearance(WrapContent(painter.Content()), *resources);
}

bool TPDFField::StoreNormalAppearance(std::string_view content, TPDFDictionary& resources) {
  TPDFStructure& store = Form->Store();
  auto* appearance = Dictionary->GetValueAs<TPDFDictionary>("AP");
  if (!appearance) {
    appearance = store.NewDictionary();
    Dictionary->SetValue("AP", appearance);
  }
  auto* stream = appearance->GetValueAs<TPDFStream>("N");
  // A stream of an encrypted file is entered for editing before its data
  // is replaced, so that it is written enciphered again.
  if (stream) Form->EnterNode(appearance->GetValueAs<TPDFIndRef>("N", false));
  if (!stream) {
    stream = store.NewStream("", false);
    TPDFIndRef* ref = Form->AddIndirectObject(stream);
    if (!ref) return false;
    appearance->SetValue("N", ref);
  }
  TPDFDictionary* dictionary = stream->Dictionary();
  if (!dictionary) return false;
  const double box[4] = {0, 0, Width, Height};
  dictionary->SetValue("BBox", store.NewNumberArray(box));
  dictionary->SetValue("Subtype", store.NewName("Form"));
  dictionary->SetValue("Resources", Form->DefaultResourcesRef(resources));
  stream->SetData(content, true);
  return true;
}

TPDFIndRef* TPDFField::GetNormalAppearanceRef() {
  const int32_t type = GetFieldType();
  if (type != ftText && type != ftPushButton && type != ftChoice) return nullptr;
  UpdateAppearanceStream();
  const auto* appearance = Dictionary ? Dictionary->GetValueAs<TPDFDictionary>("AP") : nullptr;
  return appearance ? appearance->GetValueAs<TPDFIndRef>("N", false) : nullptr;
}

TPDFIndRef* TPDFField::GetAppearanceState() {
  const int32_t type = GetFieldType();
  if ((type != ftCheckBox && type != ftRadioGroup) || !Dictionary) return nullptr;
  const auto* appearance = Dictionary->GetValueAs<TPDFDictionary>("AP");
  const auto* normal = appearance ? appearance->GetValueAs<TPDFDictionary>("N") : nullptr;
  const auto* state = Dictionary->GetValueAs<TPDFName>("AS");
  return normal && state ? normal->GetValueAs<TPDFIndRef>(state->GetValue(), false) : nullptr;
}

}  // namespace zarvel
