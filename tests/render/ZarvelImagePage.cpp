/*
 * Draws only the image operators of page 1 onto a raster surface. DrawPageImages loads the PDF,
 * sizes a surface from the MediaBox at dpi/72 device pixels per point, and joins the page's
 * content streams into one text. TWalker tokenizes that text with NextToken, gathering numeric
 * operands and the last name until an operator arrives. It tracks only the current matrix, with a
 * q/Q stack, and a packed fill colour. Do and BI build a TPDFImageDecoder from the XObject or
 * inline image, draw it through the current matrix, and count it in the result when it decoded.
 */
#include "tests/render/ZarvelImagePage.h"

#include <cmath>
#include <memory>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelMatrix.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelStructure.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/devices/ZarvelDravin.h"
#include "render/decode/ZarvelImageDecoder.h"
#include "render/devices/ZarvelImageDraw.h"

namespace zarvel::testing {

namespace {

// PDF white-space characters, NUL and form feed included; these separate tokens and are skipped
// before each one.
bool IsWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
// A regular token (number, name or operator) runs until one of these. Its first character is taken
// before the scan, so a name such as "/Im" comes back whole even though '/' is a delimiter.
bool IsDelimiter(char c) { return IsWhite(c) || c == '/' || c == '[' || c == ']' || c == '<' || c == '>' || c == '(' || c == '%'; }

// Content tokens, strings and arrays passed over (no image operator uses them).
std::string_view NextToken(std::string_view text, size_t& at) {
  // Loops because a comment may be followed by more white space or another comment; a comment runs
  // to the next CR or LF.
  for (;;) {
    while (at < text.size() && IsWhite(text[at])) ++at;
    if (at < text.size() && text[at] == '%') {
      while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
      continue;
    }
    break;
  }
  // An empty view means the end of the text, and Walk stops on the first one it gets.
  if (at >= text.size()) return {};
  const size_t start = at++;
  // Literal strings are skipped as one token: depth counts nested parentheses and a backslash
  // steps over the next character, so "(a\)b(c))" ends only after its last ')'.
  if (text[start] == '(') {
    for (int depth = 1; at < text.size() && depth > 0; ++at) {
      if (text[at] == '\\') ++at;
      else if (text[at] == '(') ++depth;
      else if (text[at] == ')') --depth;
    }
  } else if (text[start] == '<' || text[start] == '>' || text[start] == '[' || text[start] == ']') {
    // "<<" and ">>" become single two-character tokens; a lone '<' or '>' and the square brackets
    // stay one character each.
    if (at < text.size() && text[at] == text[start] && text[start] != '[' && text[start] != ']') ++at;
  } else {
    while (at < text.size() && !IsDelimiter(text[at])) ++at;
  }
  // A backslash as the last character can leave at one past the end, so the length is clamped to
  // the text.
  return text.substr(start, std::min(at, text.size()) - start);
}

// Packs colour components in 0..1 into a 0xBBGGRR integer with red in the low byte. For example, 0
// 0.5 0 gives lround(127.5) = 128 in the green byte, which is 0x008000.
uint32_t ImagePagePacked(double r, double g, double b) {
  const auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return byte(r) | byte(g) << 8 | byte(b) << 16;
}

// Contents may be one stream or an array of streams, with indirect items resolved. Array parts are
// joined with a newline so a token at the end of one stream cannot run into the next. Any other
// form gives empty text.
std::string ContentOf(TPDFDictionary& page) {
  TPDFObject* contents = page.GetValue("Contents", true);
  std::string text;
  if (auto* stream = As<TPDFStream>(contents)) return stream->GetDecodedData();
  if (auto* array = As<TPDFArray>(contents))
    for (int32_t i = 0; i < array->Count(); ++i) {
      TPDFObject* item = array->GetItem(i);
      if (auto* ref = As<TPDFIndRef>(item)) item = ref->Resolve();
      if (auto* part = As<TPDFStream>(item)) text += part->GetDecodedData() + "\n";
    }
  return text;
}

// Walk state: Stack holds the matrices saved by q, Matrix maps image space to surface pixels, and
// Fill is the packed colour handed to each decoder for stencils. Resources may be null.
struct TWalker {
  TPDFDravin& Canvas;
  TPDFDictionary* Resources;
  TImagePageResult& Result;
  std::vector<TPDFMatrix> Stack;
  TPDFMatrix Matrix;
  uint32_t Fill = 0;
  std::vector<double> Operands;

  void Image(std::string_view name) {
    // The name token keeps its '/', which substr(1) drops for the lookup. If there are no
    // resources, no such entry, the entry is not a stream, or the stream has no dictionary,
    // nothing is drawn.
    auto* xobjects = Resources ? Resources->GetValueAs<TPDFDictionary>("XObject") : nullptr;
    auto* stream = xobjects ? As<TPDFStream>(xobjects->GetValue(name.substr(1), true)) : nullptr;
    if (!stream || !stream->Dictionary()) return;
    TPDFImageDecoder decoder;
    decoder.SetFillColor(Fill);
    decoder.SetImage(stream);
    DrawDecodedImage(decoder, Canvas, Matrix);
    // Decoded is a bool, so the count grows by one only for an image that decoded.
    Result.ImagesDrawn += decoder.Decoded;
  }

  void Inline(std::string_view text, size_t& at) {
    TPDFInlineImage record;
    // at is passed by reference, so a successful parse leaves it past the inline image's data and
    // Walk resumes with the token that follows.
    if (!TPDFImageDecoder::ParseInlineImage(text, at, record, Resources, nullptr)) return;
    TPDFImageDecoder decoder;
    decoder.SetFillColor(Fill);
    decoder.SetInlineImage(record);
    DrawDecodedImage(decoder, Canvas, Matrix);
    Result.InlineImages += decoder.Decoded;
  }

  void Walk(std::string_view text) {
    std::string_view name;
    size_t at = 0;
    for (std::string_view token = NextToken(text, at); !token.empty(); token = NextToken(text, at)) {
      const char c = token[0];
      // A token that starts with a digit, sign or dot is a number; it is kept until the next
      // operator.
      if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
        Operands.push_back(PDFStrToFloat(token));
        continue;
      }
      // Only the latest name is kept; it is the operand Do uses.
      if (c == '/') {
        name = token;
        continue;
      }
      const auto& o = Operands;
      if (token == "q") {
        Stack.push_back(Matrix);
      } else if (token == "Q" && !Stack.empty()) {
        Matrix = Stack.back();
        Stack.pop_back();
      } else if (token == "cm" && o.size() >= 6) {
        const size_t n = o.size();
        Matrix = MatrixMultiply(TPDFMatrix{o[n - 6], o[n - 5], o[n - 4], o[n - 3], o[n - 2], o[n - 1]}, Matrix);
      } else if (token == "g" && !o.empty()) {
        Fill = ImagePagePacked(o.back(), o.back(), o.back());
      } else if (token == "rg" && o.size() >= 3) {
        Fill = ImagePagePacked(o[o.size() - 3], o[o.size() - 2], o[o.size() - 1]);
      } else if (token == "Do") {
        Image(name);
      } else if (token == "BI") {
        Inline(text, at);
      }
      // Every token that is neither a number nor a name clears the operands, unknown operators and
      // brackets included, so operands never carry over from one operator to the next.
      Operands.clear();
    }
  }
};

}  // namespace

// Loaded stays false, and the picture empty, when loading fails, there is no page tree or page 1,
// or the MediaBox is not a four-item array.
TImagePageResult DrawPageImages(std::string_view pdf, int32_t dpi) {
  TImagePageResult result;
  TPDFDocument document{MakePageTree};
  if (!document.LoadFromString(std::string(pdf)) || !document.PageTree()) return result;
  document.PageTree()->SelectPage(1);
  TPDFDictionary* page = document.PageTree()->CurrentPage();
  if (!page) return result;
  auto* box = page->GetValueAs<TPDFArray>("MediaBox");
  if (!box || box->Count() != 4) return result;
  // A MediaBox item that is not numeric reads as 0.
  const auto number = [box](int32_t i) {
    auto* value = As<TPDFNumeric>(box->GetItem(i));
    return value ? value->GetValue() : 0.0;
  };
  // There are 72 points per inch: at 150 dpi the scale is about 2.083, so a 288 x 216 page gives a
  // 600 x 450 surface.
  const double scale = dpi / 72.0;
  const double width = number(2) - number(0), height = number(3) - number(1);
  auto surface = platform::CreateImageSurface(int32_t(std::lround(width * scale)), int32_t(std::lround(height * scale)));
  TPDFDravin canvas;
  canvas.AttachGdiPlus(surface.get(), TGDIPlusSettings{});
  TWalker walker{canvas, page->GetValueAs<TPDFDictionary>("Resources"), result, {}, {}, 0, {}};
  // Flips y so the MediaBox top edge lands on row 0: a user point (x, y) goes to ((x - llx) *
  // scale, (ury - y) * scale).
  walker.Matrix = TPDFMatrix{scale, 0, 0, -scale, -number(0) * scale, number(3) * scale};
  walker.Walk(ContentOf(*page));
  result.Loaded = true;
  result.Picture = {surface->Width(), surface->Height(), surface->ReadRGB()};
  return result;
}

}  // namespace zarvel::testing
