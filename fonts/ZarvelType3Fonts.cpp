// Type 3 glyph procedures: reading them from the font dictionary and drawing
// their outlines with the few path operators a glyph needs.
#include "fonts/ZarvelType3Fonts.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelContentTokens.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelParser.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

// Checked after each "cm", so that a step whose product overflows or turns to NaN is dropped and
// cannot spoil every later point of the glyph.
bool IsFiniteMatrix(const TPDFMatrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.e) && std::isfinite(m.f);
}

// Operands as views into the procedure; popping an empty stack gives 0.
class TOperandStack {
public:
  // When the stack is full it drops the oldest half in one erase, not one item per push. At 4096
  // items, 2048 are erased, so the new token becomes the 2049th.
  void Push(std::string_view token) {
    if (fItems.size() >= TPDFType3Rasterizer::kMaxOperands)
      fItems.erase(fItems.begin(), fItems.begin() + TPDFType3Rasterizer::kMaxOperands / 2);
    fItems.push_back(token);
  }
  // Operators take their operands from the top, so the last token pushed is read first; a missing
  // operand reads as 0, so a short operator still runs.
  double Pop() {
    if (fItems.empty()) return 0;
    const double value = PDFStrToFloat(fItems.back());
    fItems.pop_back();
    return value;
  }
  // y is on top because the procedure writes "x y m", so it is popped before x.
  TPDFPoint PopPoint() {
    TPDFPoint p;
    p.y = Pop();
    p.x = Pop();
    return p;
  }

private:
  std::vector<std::string_view> fItems;
};

// Maps a procedure point; false for a point that does not map to a finite one.
bool MapPoint(const TPDFMatrix& m, const TPDFPoint& p, TPDFPoint& q) {
  // The point goes through the current glyph matrix; the caller drops a point whose mapped x or y
  // is infinite or NaN.
  q = MatrixTransformPoint(m, p);
  return std::isfinite(q.x) && std::isfinite(q.y);
}

// The declared data length of an inline image dictionary ("/L" or
// "/Length"), -1 when it gives none.
int64_t DeclaredImageLength(std::string_view text, size_t position, size_t& dataStart) {
  // Stays -1 unless a usable length value is found; a later "/L" or "/Length" overrides an earlier
  // one.
  int64_t length = -1;
  std::string_view previous;
  for (;;) {
    const std::string_view token = NextType3Token(text, position);
    if (token.empty()) break;
    if (token == "ID") {
      // Just past "ID" comes one whitespace byte before the image bytes. The +1 skips it and is
      // clamped to the text's length.
      dataStart = position < text.size() ? position + 1 : text.size();
      return length;
    }
    // The token after a length key is its value. It is kept only if it is finite, not negative and
    // no larger than the whole procedure, so the cast to int64_t cannot overflow.
    if ((previous == "/L" || previous == "/Length")) {
      const double value = PDFStrToFloat(token);
      if (std::isfinite(value) && value >= 0 && value <= static_cast<double>(text.size())) length = static_cast<int64_t>(value);
    }
    previous = token;
  }
  dataStart = text.size();
  return -1;
}

// "EI" at `at` standing alone: whitespace before it and whitespace or the
// end after it.
bool IsEndImageAt(std::string_view text, size_t at) {
  // The two-byte bound is checked first, so that reading text[at + 1] stays inside the text.
  if (at + 2 > text.size() || text[at] != 'E' || text[at + 1] != 'I') return false;
  if (at > 0 && !IsPDFWhiteSpace(text[at - 1])) return false;
  return at + 2 == text.size() || IsPDFWhiteSpace(text[at + 2]);
}

}  // namespace

std::string_view NextType3Token(std::string_view text, size_t& position) {
  // Both glyph lookup and inline-image parsing use the shared content tokenizer with these two
  // options set, so they split a procedure the same way.
  return NextContentToken(text, position, {.QuoteStandsAlone = true, .LoneLastByteEnds = true});
}

// For example, data starting at 10 with "/L 5" tries offset 15 and skips any whitespace there. If
// no standalone "EI" stands at that offset, the first standalone "EI" after offset 10 ends the
// image.
size_t SkipInlineImage(std::string_view text, size_t position) {
  size_t dataStart = text.size();
  const int64_t declared = DeclaredImageLength(text, position, dataStart);
  // Without "ID" there is no image data to step over, so reading goes to the end of the procedure.
  if (dataStart >= text.size()) return text.size();
  // A declared length is trusted only when "EI" really follows it: a length
  // that lies sends reading to the scan below instead.
  if (declared >= 0 && static_cast<uint64_t>(declared) <= text.size() - dataStart) {
    size_t at = dataStart + static_cast<size_t>(declared);
    while (at < text.size() && IsPDFWhiteSpace(text[at])) ++at;
    if (IsEndImageAt(text, at)) return at + 2;
  }
  // Each "EI" that is not set off by whitespace on both sides is skipped, and the search goes on
  // from the next byte.
  for (size_t at = text.find("EI", dataStart); at != std::string_view::npos; at = text.find("EI", at + 1))
    if (IsEndImageAt(text, at)) return at + 2;
  return text.size();
}

// Only an indirect reference is followed; any other object, null included, comes back unchanged.
TPDFObject* TPDFType3Rasterizer::ResolveObject(TPDFObject* obj) const {
  auto* ref = As<TPDFIndRef>(obj);
  if (!ref) return obj;
  if (OnResolveReference) return OnResolveReference(ref);
  return ref->Resolve();
}

double TPDFType3Rasterizer::UnitsPerTextUnit() const {
  // For example, a matrix with a = 0.001 gives 1000 and a = 0.002 gives 500. When a is 0 the
  // division is infinite, so the 1000 default applies.
  const double units = 1 / FontMatrix.a;
  return std::isfinite(units) && units != 0 ? units : 1000;
}

// Everything from a previous font is cleared first. This includes cached inline images, whose keys
// are glyph names and offsets into the old procedures.
void TPDFType3Rasterizer::LoadCharProcs(TPDFDictionary* fontDict) {
  FontDict = fontDict;
  FontMatrix = kIdentityMatrix;
  CharProcNames.Clear();
  CharProcTexts.clear();
  InlineImageCache.clear();
  if (!fontDict) return;

  // Only an array of exactly six items is read. An item that is not a finite number keeps the
  // identity's value at that slot, and the whole matrix must then pass the determinant test.
  if (auto* items = As<TPDFArray>(ResolveObject(fontDict->GetValue("FontMatrix"))); items && items->Count() == 6) {
    double values[6] = {1, 0, 0, 1, 0, 0};
    for (int32_t i = 0; i < 6; ++i)
      if (auto* number = As<TPDFNumeric>(ResolveObject(items->GetItem(i))); number && std::isfinite(number->GetValue()))
        values[i] = number->GetValue();
    const TPDFMatrix read{values[0], values[1], values[2], values[3], values[4], values[5]};
    // A matrix that flattens every glyph to nothing cannot be inverted by the
    // renderer; such a font is drawn as if it had none.
    const double determinant = read.a * read.d - read.b * read.c;
    if (determinant != 0 && std::isfinite(determinant)) FontMatrix = read;
  }

  auto* procs = As<TPDFDictionary>(ResolveObject(fontDict->GetValue("CharProcs")));
  if (!procs) return;
  // A name is added with every pair, even when its value is not a referenced stream. In that case
  // the text is empty, so CharProcNames and CharProcTexts stay aligned by index.
  for (const TPDFPair& pair : procs->Pairs()) {
    std::string text;
    if (auto* ref = As<TPDFIndRef>(pair.Value)) {
      if (auto* stream = As<TPDFStream>(ResolveObject(ref))) {
        // The two hooks surround the decode, so a caller can prepare the stream before its data is
        // read and restore it afterwards.
        if (OnBeforeStreamRead) OnBeforeStreamRead(stream, ref);
        text = stream->GetDecodedData();
        if (OnAfterStreamRead) OnAfterStreamRead(stream, ref);
      }
    }
    CharProcNames.Add(pair.Key ? std::string_view(pair.Key->GetValue()) : std::string_view());
    CharProcTexts.push_back(std::move(text));
  }
}

std::string TPDFType3Rasterizer::GetCharProc(std::string_view glyphName) const {
  const int32_t index = CharProcNames.IndexOf(glyphName);
  // The procedure is returned as a copy.
  return index >= 0 ? CharProcTexts[static_cast<size_t>(index)] : std::string();
}

bool TPDFType3Rasterizer::DrawGlyph(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix, double x, double y,
                                    std::string_view glyphKey) {
  const int32_t index = CharProcNames.IndexOf(glyphKey);
  if (index < 0) return false;
  const std::string_view procedure = CharProcTexts[static_cast<size_t>(index)];
  // The pen position (x, y) becomes a translation placed before `matrix` in the product, the same
  // order "cm" uses below for each step.
  TPDFMatrix m = MatrixMultiply(TPDFMatrix{1, 0, 0, 1, x, y}, matrix);
  // A single path is begun for the whole glyph. Every subpath the procedure builds goes into it
  // until an "f" fills it.
  canvas.BeginPath();
  TOperandStack operands;
  size_t position = 0;
  for (;;) {
    const std::string_view token = NextType3Token(procedure, position);
    if (token.empty()) break;
    TPDFPoint p1, p2, p3;
    if (token == "m" || token == "l") {
      // The operands are already popped, so a point that does not map to a finite one is skipped
      // without leaving anything on the stack.
      if (!MapPoint(m, operands.PopPoint(), p1)) continue;
      if (token == "m")
        canvas.MoveTo(p1.x, p1.y);
      else
        canvas.LineTo(p1.x, p1.y);
    } else if (token == "c") {
      // The points are popped in reverse: the end point was pushed last and comes off first, then
      // the second and first control points.
      const TPDFPoint q3 = operands.PopPoint(), q2 = operands.PopPoint(), q1 = operands.PopPoint();
      if (MapPoint(m, q1, p1) && MapPoint(m, q2, p2) && MapPoint(m, q3, p3))
        canvas.CurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
    } else if (token == "h") {
      canvas.ClosePath();
    } else if (token == "f") {
      canvas.FillPath();
    } else if (token == "cm") {
      TPDFMatrix step;
      // The six numbers "a b c d e f cm" come off in reverse, f first.
      step.f = operands.Pop(), step.e = operands.Pop(), step.d = operands.Pop();
      step.c = operands.Pop(), step.b = operands.Pop(), step.a = operands.Pop();
      const TPDFMatrix next = MatrixMultiply(step, m);
      if (IsFiniteMatrix(next)) m = next;
    } else if (token == "BI") {
      // The image bytes are never tokenized: reading resumes past the image, so binary data cannot
      // be mistaken for operators.
      position = InlineImageAt(canvas, m, glyphKey, procedure, position);
    } else {
      // Numbers and any other token not handled above go onto the stack; operators take their
      // operands from its top.
      operands.Push(token);
    }
  }
  // True means the glyph name was found, even if the procedure drew nothing.
  return true;
}

size_t TPDFType3Rasterizer::InlineImageAt(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix,
                                          std::string_view glyphKey, std::string_view procedure, size_t position) {
  // The glyph name together with the offset just after "BI" identifies one image, so two images in
  // one procedure get separate entries.
  const auto key = std::make_pair(std::string(glyphKey), position);
  auto cached = InlineImageCache.find(key);
  if (cached == InlineImageCache.end()) {
    TCachedInlineImage entry;
    if (OnReadInlineImage) {
      size_t after = position;
      // The reader moves `after` itself and receives the fill colour for stencil masks.
      entry.Image = OnReadInlineImage(procedure, after, FillColor);
      entry.ResumeAt = after;
    } else {
      entry.ResumeAt = SkipInlineImage(procedure, position);
    }
    // Reading only ever moves forward, whatever a reader reports.
    if (entry.ResumeAt <= position) entry.ResumeAt = SkipInlineImage(procedure, position);
    cached = InlineImageCache.emplace(key, std::move(entry)).first;
  }
  // An image that could not be read draws nothing, but its resume offset is still used.
  if (cached->second.Image) cached->second.Image->Draw(canvas, matrix);
  return cached->second.ResumeAt;
}

}  // namespace zarvel
