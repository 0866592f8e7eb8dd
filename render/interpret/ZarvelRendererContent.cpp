// The content-stream interpreter: gathering the content, the tokenizer,
// operands, the dispatch of operators, paths, clips and the state stack.
#include <cmath>
#include <exception>
#include <unordered_map>

#include "core/ZarvelContentTokens.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelParser.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/interpret/ZarvelRendererRun.h"

namespace zarvel {

namespace {

// After d1 these operators are swallowed, so a glyph procedure cannot recolour its stencil.
bool IsColourOperator(std::string_view t) {
  return t == "g" || t == "G" || t == "rg" || t == "RG" || t == "k" || t == "K" || t == "cs" || t == "CS" ||
         t == "sc" || t == "scn" || t == "SC" || t == "SCN";
}

// Content keywords also end at "}", which the object parser keeps in names.
bool IsDelimiter(char c) { return IsPDFWhiteSpace(c) || IsPDFDelimiter(c) || c == '}'; }

// Operand tokens: numbers, names, strings, arrays and the keywords that are
// values. Everything else is an operator, known or not.
bool IsOperand(const std::string& token) {
  // Tokens from NextToken are never empty, so the first character always exists. "(" and "<" cover
  // strings, hex strings and inline dictionaries alike.
  const char c = token[0];
  if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '/' || c == '(' || c == '<' || c == '[' ||
      c == ']')
    return true;
  return token == "true" || token == "false" || token == "null";
}

}  // namespace

void TPDFRenderer::ProcessContent(TPDFRenderDevice& device, TPDFObject* contentObject, TPDFIndRef* reference,
                                  std::string_view text) {
  // Each call clears LastError, so the error left afterwards belongs to this content alone.
  LastError.clear();
  TPDFDictionary* resources = nullptr;
  std::string content;
  // The read hooks fire only when the stream was reached through a reference, and the hooks
  // receive that reference.
  auto streamData = [this](TPDFStream* stream, TPDFIndRef* via) {
    if (via && OnBeforeStreamData) OnBeforeStreamData(stream, via);
    std::string data = stream->GetDecodedData();
    if (via && OnAfterStreamData) OnAfterStreamData(stream, via);
    return data;
  };
  if (auto* dictionary = As<TPDFDictionary>(contentObject)) {
    Structure = dictionary->Owner();
    // With given text, only the dictionary's own Resources count, not inherited ones. Otherwise
    // the renderer's current Resources are used.
    if (!text.empty()) {
      resources = As<TPDFDictionary>(ResolveRef(dictionary->GetValue("Resources")));
      if (resources == nullptr) resources = Resources;
      content = text;
    } else {
      resources = As<TPDFDictionary>(FindInheritedAttribute(dictionary, "Resources"));
      TPDFObject* contents = dictionary->GetValue("Contents");
      // The reference is taken before resolving so the hooks can be given it.
      auto* contentsRef = As<TPDFIndRef>(contents);
      contents = ResolveRef(contents);
      if (auto* stream = As<TPDFStream>(contents)) {
        content = streamData(stream, contentsRef);
      } else if (auto* array = As<TPDFArray>(contents)) {
        // Streams of one page are split anywhere between tokens, never
        // inside one: a line break keeps "Q" and "q" apart.
        for (TPDFObject* item : array->Items()) {
          auto* itemRef = As<TPDFIndRef>(item);
          if (auto* stream = As<TPDFStream>(ResolveRef(item))) {
            content += streamData(stream, itemRef);
            content += '\n';
          }
        }
      }
    }
  } else if (auto* stream = As<TPDFStream>(contentObject)) {
    Structure = stream->Owner();
    TPDFDictionary* dictionary = stream->Dictionary();
    resources = As<TPDFDictionary>(FindInheritedAttribute(dictionary, "Resources"));
    // A form without Resources falls back to the renderer's current Resources; other streams
    // without them keep none.
    if (resources == nullptr && dictionary && dictionary->GetTypeName() == "XObject") resources = Resources;
    content = text.empty() ? streamData(stream, reference) : std::string(text);
  } else {
    // Neither a dictionary nor a stream: the text alone runs with the current Resources.
    content = text;
    resources = Resources;
  }

  TPDFContentRun run(*this, device, resources, std::move(content));
  bool finished = false;
  // An exception thrown while running becomes an ordinary failure with its message.
  try {
    finished = run.Run();
  } catch (const std::exception& error) {
    run.Fail(error.what());
  }
  // Runs after success and failure alike.
  run.Unwind();
  if (!finished) {
    // The token position locates where in the content the run stopped.
    LastError = "Rendering exception: " + run.Error() + "\r\nToken position " + std::to_string(run.TokenPosition());
    return;
  }
  // Annotations are drawn only for the page dictionary itself, and only when its content ran
  // without error.
  if (LastError.empty() && contentObject == PageDictionary && contentObject != nullptr) DrawPageAnnotations(device);
}

TPDFContentRun::TPDFContentRun(TPDFRenderer& renderer, TPDFRenderDevice& device, TPDFDictionary* resources,
                               std::string content)
    : fRenderer(renderer), fDevice(device), fResources(resources), fContent(std::move(content)) {
  // Nested content starts from its caller's state, but its matrix is always the renderer's current
  // one and its text matrices start over.
  if (const TPDFGraphicsState* inherited = renderer.InheritedState()) fState = *inherited;
  fState.CTM = renderer.CurrentMatrix;
  fState.Tm = kIdentityMatrix;
  fState.Tlm = kIdentityMatrix;
  fOperands.reserve(100);
}

bool TPDFContentRun::Run() {
  SaveGraphicsState();
  while (!Failed()) {
    std::string token = NextToken();
    if (token.empty()) break;
    // Every token counts against the budget, operands included, not only operators.
    if (!fRenderer.CountOperation()) {
      Fail("the page needs more than " + std::to_string(fRenderer.MaxOperations) + " steps");
      break;
    }
    Dispatch(token);
  }
  return !Failed();
}

void TPDFContentRun::Fail(std::string message) {
  if (message.empty()) message = "failed";
  // Only the first failure is kept, and an empty message becomes "failed".
  if (fError.empty()) fError = std::move(message);
}

std::string TPDFContentRun::NextToken() {
  const std::string_view text = fContent;
  const size_t length = text.size();
  for (;;) {
    while (fPosition < length && IsPDFWhiteSpace(text[fPosition])) ++fPosition;
    if (fPosition >= length) return {};
    if (text[fPosition] != '%') break;
    // A comment runs to the end of its line.
    while (fPosition < length && text[fPosition] != '\n' && text[fPosition] != '\r') ++fPosition;
  }
  const size_t start = fPosition;
  const char c = text[start];
  size_t end;
  // Literal strings and inline dictionaries end where their own scanners decide. A hex string runs
  // to the next ">", or to the end when there is none.
  if (c == '(') {
    end = LiteralStringEnd(text, start);
  } else if (c == '<' && start + 1 < length && text[start + 1] == '<') {
    end = InlineDictionaryEnd(text, start);
  } else if (c == '<') {
    const size_t close = text.find('>', start);
    end = close == std::string_view::npos ? length : close + 1;
  } else if (c == '[' || c == ']' || c == '\'' || c == '"' || c == '{' || c == '}' || c == ')' || c == '>') {
    end = start + 1;
  } else {
    end = start + 1;
    while (end < length && !IsDelimiter(text[end])) ++end;
  }
  fPosition = end;
  const std::string_view token = text.substr(start, end - start);
  // A name is looked up in the resources as their dictionaries hold it.
  if (c == '/' && token.find('#') != std::string_view::npos) return "/" + UnescapeName(token.substr(1));
  return std::string(token);
}

double TPDFContentRun::PopNumber() {
  // An empty stack or a value that is not a finite number reads as 0.
  if (fOperands.empty()) return 0;
  const double value = PDFStrToFloat(fOperands.back());
  fOperands.pop_back();
  return std::isfinite(value) ? value : 0;
}

std::string TPDFContentRun::PopString() {
  if (fOperands.empty()) return {};
  std::string value = std::move(fOperands.back());
  fOperands.pop_back();
  return value;
}

// Maps a user-space point through the renderer's current matrix.
TPDFPoint TPDFContentRun::T(double x, double y) const {
  return MatrixTransformPoint(fRenderer.CurrentMatrix, {x, y});
}

TPDFMatrix TPDFContentRun::PopMatrix() {
  // "a b c d e f cm" pushes f last, so f comes off first.
  TPDFMatrix m;
  m.f = PopNumber();
  m.e = PopNumber();
  m.d = PopNumber();
  m.c = PopNumber();
  m.b = PopNumber();
  m.a = PopNumber();
  return m;
}

void TPDFContentRun::Dispatch(const std::string& token) {
  if (IsOperand(token)) {
    if (token == "[") {
      ReadArrayOperands();
      return;
    }
    if (fOperands.size() >= TPDFRenderer::kMaxOperands) {
      Fail("more than " + std::to_string(TPDFRenderer::kMaxOperands) + " operands wait for an operator");
      return;
    }
    fOperands.push_back(token);
    return;
  }
  // Tried in order: path, then state, then text, then the rest. An unknown operator does nothing
  // except drop its operands.
  if (!DispatchPath(token) && !DispatchState(token) && !DispatchText(token)) DispatchOther(token);
  // What an operator left is not for the next one.
  fOperands.clear();
  fArrayItems.clear();
}

void TPDFContentRun::ReadArrayOperands() {
  // An array operand ("TJ", "d"): its items wait beside the stack, which
  // holds "[" in its place.
  std::vector<std::string> items;
  // Nested brackets stay among the items. For "[1 [2] 3]" the items are 1 [ 2 ] 3, and the outer
  // "]" ends the read.
  int32_t nested = 0;
  for (;;) {
    std::string token = NextToken();
    if (token.empty()) break;
    if (token == "[") ++nested;
    if (token == "]" && nested-- == 0) break;
    if (items.size() >= TPDFRenderer::kMaxOperands) {
      Fail("an array of more than " + std::to_string(TPDFRenderer::kMaxOperands) + " items");
      return;
    }
    items.push_back(std::move(token));
  }
  // The item count is also what the show and dash operators read back.
  fShowCount = static_cast<int32_t>(items.size());
  fArrayItems = std::move(items);
  fOperands.push_back("[");
}

void TPDFContentRun::StartPath() {
  // Only "m" and "re" open a path on the device. Painting and "n" close it again.
  if (fPathStarted) return;
  fPathStarted = true;
  fDevice.BeginPath();
}

void TPDFContentRun::MoveTo(double x, double y) {
  StartPath();
  fDevice.MoveTo(x, y, fRenderer.CurrentMatrix);
}

void TPDFContentRun::ConcatMatrix(const TPDFMatrix& m) {
  fDevice.ConcatMatrix(m);
  // A device that keeps its own matrix leaves CurrentMatrix and CTM as they were.
  if (fDevice.KeepsMatrix()) return;
  // The new matrix comes first: for example, a scale by 2 followed by a later translation by 10
  // moves by 20 in device space.
  fRenderer.CurrentMatrix = MatrixMultiply(m, fRenderer.CurrentMatrix);
  fState.CTM = fRenderer.CurrentMatrix;
}

void TPDFContentRun::Paint(bool close, bool fill, bool stroke, uint8_t rule) {
  TPDFPathPaint paint;
  paint.Close = close;
  paint.Fill = fill;
  paint.Stroke = stroke;
  paint.Rule = rule;
  paint.Visible = fVisible;
  fDevice.PaintPath(paint, fState, fRenderer.CurrentMatrix);
  fPathStarted = false;
}

bool TPDFContentRun::DispatchPath(const std::string& t) {
  const TPDFMatrix& m = fRenderer.CurrentMatrix;
  if (t == "m") {
    const double y = PopNumber(), x = PopNumber();
    MoveTo(x, y);
  } else if (t == "l") {
    const double y = PopNumber(), x = PopNumber();
    fDevice.LineTo(x, y, m);
  } else if (t == "c" || t == "v" || t == "y") {
    const int count = t == "c" ? 6 : 4;
    double v[6] = {};
    // Popped backwards so v[0] is the first operand written.
    for (int i = count - 1; i >= 0; --i) v[i] = PopNumber();
    if (t == "c") fDevice.CurveTo(v[0], v[1], v[2], v[3], v[4], v[5], m);
    else if (t == "v") fDevice.CurveToV(v[0], v[1], v[2], v[3], m);
    else fDevice.CurveToY(v[0], v[1], v[2], v[3], m);
  } else if (t == "re") {
    const double h = PopNumber(), w = PopNumber(), y = PopNumber(), x = PopNumber();
    StartPath();
    fDevice.Rectangle(x, y, w, h, m);
  } else if (t == "h") {
    fDevice.ClosePath();
  } else if (t == "f" || t == "F" || t == "f*") {
    // Rule 1 is nonzero winding and rule 2 is even-odd.
    Paint(false, true, false, t == "f*" ? 2 : 1);
  } else if (t == "S") {
    Paint(false, false, true, 1);
  } else if (t == "s") {
    Paint(true, false, true, 1);
  } else if (t == "B" || t == "B*") {
    Paint(false, true, true, t == "B*" ? 2 : 1);
  } else if (t == "b" || t == "b*") {
    Paint(true, true, true, t == "b*" ? 2 : 1);
  } else if (t == "n") {
    // "n" ends the path without painting, so the next "m" or "re" starts a new one.
    fDevice.EndPath();
    fPathStarted = false;
  } else if (t == "W" || t == "W*") {
    fDevice.Clip(t == "W*");
  } else {
    return false;
  }
  return true;
}

void TPDFContentRun::SetDash() {
  // For "[3 1] 0 d", the phase comes off first and then the "[" placeholder; the lengths come from
  // fArrayItems.
  const double phase = PopNumber();
  PopString();
  std::vector<double> dashes;
  for (const std::string& item : fArrayItems) {
    const double value = PDFStrToFloat(item);
    dashes.push_back(std::isfinite(value) ? value : 0);
  }
  // An odd list is repeated once, so [3] becomes [3 3].
  if (dashes.size() % 2 == 1) {
    const size_t n = dashes.size();
    for (size_t i = 0; i < n; ++i) dashes.push_back(dashes[i]);
  }
  fState.DashArray = std::move(dashes);
  fState.DashPhase = phase;
  fShowCount = 0;
}

bool TPDFContentRun::DispatchState(const std::string& t) {
  if (t == "d1") {
    // The glyph is a stencil the text's fill paints: its strokes too.
    fColourFixed = true;
    fState.StrokeColor = fState.FillColor;
    fState.StrokeValue = fState.FillValue;
    fState.StrokeColorSpace = fState.FillColorSpace;
    fState.StrokeAlpha = fState.FillAlpha;
    return true;
  }
  if (fColourFixed && IsColourOperator(t)) return true;
  if (t == "q") {
    SaveGraphicsState();
  } else if (t == "Q") {
    RestoreGraphicsState();
  } else if (t == "cm") {
    ConcatMatrix(PopMatrix());
  } else if (t == "w") {
    // 0 stays 0: each device draws it as its thinnest line.
    fState.LineWidth = PopNumber();
    fDevice.SetLineWidth(fState.LineWidth);
  } else if (t == "J") {
    fState.LineCap = NearestInteger(PopNumber());
    fDevice.SetLineCap(fState.LineCap);
  } else if (t == "j") {
    fState.LineJoin = NearestInteger(PopNumber());
    fDevice.SetLineJoin(fState.LineJoin);
  } else if (t == "M") {
    fState.MiterLimit = PopNumber();
    fDevice.SetMiterLimit(fState.MiterLimit);
  } else if (t == "d") {
    SetDash();
  } else if (t == "gs") {
    ApplyExtGState(PopString());
  } else if (t == "g" || t == "G") {
    (t == "g" ? fState.FillColorSpace : fState.StrokeColorSpace) = "DeviceGray";
    t == "g" ? SetFillColor() : SetStrokeColor();
  } else if (t == "rg" || t == "RG") {
    (t == "rg" ? fState.FillColorSpace : fState.StrokeColorSpace) = "DeviceRGB";
    t == "rg" ? SetFillColor() : SetStrokeColor();
  } else if (t == "k" || t == "K") {
    (t == "k" ? fState.FillColorSpace : fState.StrokeColorSpace) = "DeviceCMYK";
    t == "k" ? SetFillColor() : SetStrokeColor();
  } else if (t == "cs") {
    // Only the space changes here; the current colour stays until sc or scn.
    fState.FillColorSpace = SetColorSpace(PopString());
  } else if (t == "CS") {
    fState.StrokeColorSpace = SetColorSpace(PopString());
  } else if (t == "sc" || t == "scn") {
    SetFillColor();
  } else if (t == "SC" || t == "SCN") {
    SetStrokeColor();
  } else {
    return false;
  }
  return true;
}

bool TPDFContentRun::DispatchOther(const std::string& t) {
  // The save and restore around the XObject keep its state changes from reaching the caller. When
  // the save failed, the XObject is not run.
  if (t == "Do") {
    const std::string name = PopString();
    fDevice.BeginXObject();
    SaveGraphicsState();
    if (!Failed()) DoXObject(name);
    RestoreGraphicsState();
    fDevice.EndXObject();
  } else if (t == "BI") {
    InlineImage();
  } else if (t == "BDC") {
    // The properties operand was pushed last, so it comes off before the tag.
    const std::string properties = PopString();
    BeginMarkedContent(PopString(), properties);
  } else if (t == "BMC") {
    BeginMarkedContent(PopString(), {});
  } else if (t == "EMC") {
    EndMarkedContent();
  } else if (t == "sh") {
    PaintShading(PopString());
  } else {
    return false;
  }
  return true;
}

}  // namespace zarvel
