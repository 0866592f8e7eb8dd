// The normal appearance (AP N) the library writes for text, choice,
// push-button and signature fields: border and background from MK and BS,
// then the value or caption in the font, size and colour of DA, drawn
// through a painter of its own into a form XObject.
//
// The stream is only touched once its content is ready, so a form without
// resources or a DA naming no font keeps whatever appearance it had.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "content/ZarvelPainter.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelCodePages.h"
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

// Windows-1252 bytes for the text; characters it lacks become "?" (a
// surrogate pair counts as one character).
std::string ToWindows1252(std::u16string_view text) {
  static const std::array<uint8_t, 0x10000> table = [] {
    std::array<uint8_t, 0x10000> made{};
    const TCodePageToUnicode* page = CodePageToUnicode(1252);
    for (size_t byte = 0x80; page && byte < 256; ++byte)
      if (const char16_t unit = (*page)[byte]; unit >= 0x80 && made[unit] == 0) made[unit] = static_cast<uint8_t>(byte);
    return made;
  }();
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      bytes.push_back(static_cast<char>(unit));
    } else if (table[unit] != 0) {
      bytes.push_back(static_cast<char>(table[unit]));
    } else {
      bytes.push_back('?');
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        ++i;
    }
  }
  return bytes;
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

double NumberItem(const TPDFArray& array, int32_t i) {
  const auto* number = As<TPDFNumeric>(Resolved(array.GetItem(i)));
  return number ? number->GetValue() : 0.0;
}

std::vector<double> Components(const TPDFArray& array) {
  std::vector<double> values;
  for (int32_t i = 0; i < array.Count() && i < 4; ++i) values.push_back(NumberItem(array, i));
  return values;
}

std::string NameOf(const TPDFObject* value) {
  const auto* name = As<TPDFName>(Resolved(const_cast<TPDFObject*>(value)));
  return name ? name->GetValue() : std::string();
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

double TPDFField::DrawBorderAndBackground(TPDFPainter& painter, double width, double height) {
  double inset = 0;
  double line = 0;
  painter.SetFillColor(1, 1, 1);
  painter.SetLineColor(0, 0, 0);
  painter.SetLineWidth(1.0);
  const auto* mk = Dictionary ? Dictionary->GetValueAs<TPDFDictionary>("MK") : nullptr;
  const auto* bc = mk ? mk->GetValueAs<TPDFArray>("BC") : nullptr;
  const auto* bg = mk ? mk->GetValueAs<TPDFArray>("BG") : nullptr;
  if (bc) {
    line = 1.0;
    const std::vector<double> c = Components(*bc);
    const std::string space = NameOf(mk->GetValue("ZarvelBCColorSpace"));
    if (c.size() == 1 && !space.empty()) painter.SetLineColorSep(space, c[0]);
    else if (c.size() == 1) painter.SetLineColor(c[0], c[0], c[0]);
    else if (c.size() == 3) painter.SetLineColor(c[0], c[1], c[2]);
    else if (c.size() == 4) painter.SetLineColorCMYK(c[0], c[1], c[2], c[3]);
  }
  std::vector<double> background;
  if (bg) {
    background = Components(*bg);
    const std::vector<double>& c = background;
    const std::string space = NameOf(mk->GetValue("ZarvelBGColorSpace"));
    if (c.size() == 1 && !space.empty()) painter.SetFillColorSep(space, c[0]);
    else if (c.size() == 1) painter.SetFillColor(c[0], c[0], c[0]);
    else if (c.size() == 3) painter.SetFillColor(c[0], c[1], c[2]);
    else if (c.size() == 4) painter.SetFillColorCMYK(c[0], c[1], c[2], c[3]);
    painter.DrawBox(0, height, width, height, true, false);
  }
  std::string style;
  if (const auto* bs = Dictionary ? Dictionary->GetValueAs<TPDFDictionary>("BS") : nullptr) {
    if (const auto* w = bs->GetValueAs<TPDFNumeric>("W")) line = w->GetValue();
    painter.SetLineWidth(line);
    style = NameOf(bs->GetValue("S"));
  }
  if (!(line > 0)) return inset;
  inset = line;
  if (GetFieldType() == ftText) {
    painter.SetLineWidth(1.0);
    line = 1.0;
    inset = 0;
  }
  const double half = line / 2;
  const auto strokeFrame = [&] { painter.DrawBox(half, height - half, width - line, height - line, false, true); };
  const auto fillPolygon = [&](std::initializer_list<std::array<double, 2>> points) {
    bool first = true;
    for (const auto& [x, y] : points) {
      if (first) painter.StartPath(x, y);
      else painter.LineTo(x, y);
      first = false;
    }
    painter.ClosePath();
    painter.DrawPath(true, false);
  };
  const double w = line, W = width, H = height;
  const auto upperLeftBand = [&] {
    fillPolygon({{w, H - w}, {W - w, H - w}, {W - 2 * w, H - 2 * w}, {2 * w, H - 2 * w}, {2 * w, 2 * w}, {w, w}});
  };
  const auto lowerRightBand = [&] {
    fillPolygon({{w, w}, {2 * w, 2 * w}, {W - 2 * w, 2 * w}, {W - 2 * w, H - 2 * w}, {W - w, H - w}, {W - w, w}});
  };
  if (style == "S") {
    strokeFrame();
  } else if (style == "D") {
    const auto* bs = Dictionary->GetValueAs<TPDFDictionary>("BS");
    const auto* dash = bs ? bs->GetValueAs<TPDFArray>("D") : nullptr;
    if (dash && dash->Count() == 2 && As<TPDFNumeric>(Resolved(dash->GetItem(0))) &&
        As<TPDFNumeric>(Resolved(dash->GetItem(1))))
      painter.SetLineDash(NumberItem(*dash, 0), NumberItem(*dash, 1));
    strokeFrame();
  } else if (style == "U") {
    painter.DrawLine(0, half, W, half);
  } else if (style == "B") {
    inset = 3 * line;
    strokeFrame();
    painter.SetFillColor(1, 1, 1);
    upperLeftBand();
    if (background.size() == 3)
      painter.SetFillColor(background[0] * 0.7, background[1] * 0.7, background[2] * 0.7);
    else if (background.size() == 4)
      painter.SetFillColorCMYK(background[0] / 2, background[1] / 2, background[2] / 2, background[3] / 2);
    lowerRightBand();
  } else if (style == "I") {
    inset = 3 * line;
    strokeFrame();
    painter.SetFillColor(0.5, 0.5, 0.5);
    upperLeftBand();
    painter.SetFillColor(0.7, 0.7, 0.7);
    lowerRightBand();
  }
  return inset;
}

bool TPDFField::UpdateAppearanceStream() {
  const int32_t type = GetFieldType();
  if (type != ftText && type != ftPushButton && type != ftChoice && type != ftSignature) return false;
  if (!Dictionary || !(Width > 0) || !(Height > 0)) return false;
  TPDFDictionary* acroForm = Form->AcroForm();
  TPDFDictionary* resources = acroForm ? acroForm->GetValueAs<TPDFDictionary>("DR") : nullptr;
  if (!resources) return false;
  TPDFIndRef* fontRef = GetFontResource();
  if (!fontRef) return false;
  TPDFStructure& store = Form->Store();
  TPDFFont font(store, GetFontResourceName());
  font.LoadFromDictionary(fontRef);

  std::u16string value = type == ftPushButton ? GetCaption() : type == ftSignature ? u"" : GetValue();
  if (value.size() > kMaxDrawnChars) value.resize(kMaxDrawnChars);
  const bool multiline = HasTypeFlag(kFlagMultiline);
  const bool password = HasTypeFlag(kFlagPassword);
  if (multiline) value = WithCarriageReturns(value);
  // A password is never written out: its appearance shows one mark a character.
  if (password) value.assign(value.size(), u'*');
  const bool wide = font.Kind == TFontKind::CIDType0 || font.Kind == TFontKind::CIDType2;
  const std::string text = wide ? font.EncodeUnicodeText(value) : ToWindows1252(value);

  const int32_t rotation = ((GetRotation() % 360) + 360) % 360;
  const bool turned = rotation == 90 || rotation == 270;
  const double W = turned ? Height : Width;
  const double H = turned ? Width : Height;
  TPDFPainter painter(this);
  painter.SetPrecision(store.Decimals);
  if (rotation == 90) painter.RotateAt(Width, 0, 90);
  else if (rotation == 180) painter.RotateAt(Width, Height, 180);
  else if (rotation == 270) painter.RotateAt(0, Height, 270);
  const double b = DrawBorderAndBackground(painter, W, H);

  const double givenSize = GetTextSize();
  const bool automatic = givenSize == 0;
  double size = automatic ? H - 4.0 : givenSize;
  if (!(size > 0)) size = 1.0;
  painter.SetFontState({&font, 0, GetFontResourceName()}, size);
  SetTextColorFromDA(*this, painter);

  double x = b + kTextMargin;
  int32_t alignment = 0;
  const int32_t q = GetAlignment();
  if (type == ftPushButton || (type == ftText && q == 1)) {
    x = W / 2;
    alignment = 1;
  } else if (type == ftText && q == 2) {
    x = W - kTextMargin - b;
    alignment = 2;
  }
  painter.SetTextAlignment(alignment);
  const double boxLeft = b + kTextMargin;
  const double boxTop = H - kTextMargin - b;
  const double boxWidth = W - 2 * kTextMargin - 2 * b;
  const double boxHeight = H - 2 * kTextMargin - 2 * b;
  if (!text.empty()) {
    const std::string breaks = "\r";
    if (multiline && automatic) {
      painter.FitTextBox(text, 1, boxLeft, boxTop, boxWidth, boxHeight, breaks);
    } else if (multiline) {
      painter.DrawWrappedText(text, breaks, boxLeft, boxTop - painter.GetTextHeight(), boxWidth);
    } else if (automatic) {
      painter.FitTextBox(text, 3, boxLeft, boxTop, boxWidth, boxHeight, breaks);
    } else if (HasTypeFlag(kFlagComb) && !password && !HasTypeFlag(kFlagFileSelect) && GetMaxLen() > 0) {
      painter.SetFillColor(1, 0, 0);
      painter.DrawCombText(text, GetMaxLen(), boxLeft, boxTop, boxWidth, boxHeight);
    } else {
      painter.DrawText(text, x, (H - painter.GetTextHeight()) / 2 - painter.GetTextDescent());
    }
  }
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
