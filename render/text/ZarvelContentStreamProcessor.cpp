// The content-stream processor and the text splitter.
#include "render/text/ZarvelContentStreamProcessor.h"

#include <array>

#include "core/ZarvelContentTokens.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelParser.h"
#include "render/decode/ZarvelImageDecoder.h"

namespace zarvel {

namespace {

// The offset just past "EI" standing alone (white space or the content's
// end on both sides) at or after `from`; npos when there is none.
size_t FindLoneKeyword(std::string_view content, size_t from, std::string_view keyword) {
  // Overlapping matches are tried too. For example, "xEI EI\n" from 0 rejects the match at 1 ('x'
  // before it), then accepts the match at 4 and returns 6.
  while (from < content.size()) {
    const size_t at = content.find(keyword, from);
    if (at == std::string_view::npos) return at;
    const size_t end = at + keyword.size();
    const bool before = at == 0 || IsPDFWhiteSpace(content[at - 1]);
    const bool after = end == content.size() || IsPDFWhiteSpace(content[end]);
    if (before && after) return end;
    from = at + 1;
  }
  return std::string_view::npos;
}

// The first byte decides: numbers, names, strings, dictionaries, arrays and procedures, their
// closing brackets included, plus the three keyword operands.
bool IsOperand(std::string_view token) {
  if (token.empty()) return false;
  const char c = token.front();
  if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '/' || c == '(' || c == '<' ||
      c == '>' || c == '[' || c == ']' || c == '{' || c == '}')
    return true;
  return token == "true" || token == "false" || token == "null";
}

// Only the first byte is checked, so a lone "-" or "." also counts as a number.
bool IsNumber(std::string_view token) {
  if (token.empty()) return false;
  const char c = token.front();
  return ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
}

bool IsPathPainting(std::string_view token) {
  // "n", which ends a path without painting it, replaces these on the text side.
  static constexpr std::array<std::string_view, 9> kPainting = {"S", "s", "f", "F", "f*", "B", "B*", "b", "b*"};
  for (const std::string_view op : kPainting)
    if (token == op) return true;
  return false;
}

}  // namespace

size_t SkipInlineImage(std::string_view content, size_t afterBI, TPDFDictionary* resources,
                       const TResolveReferenceEvent& onResolveReference) {
  if (afterBI >= content.size()) return content.size();
  size_t position = afterBI;
  TPDFInlineImage record;
  // The decoder's end is used only when it moved forward and stayed inside the content.
  if (TPDFImageDecoder::ParseInlineImage(content, position, record, resources, onResolveReference) &&
      position > afterBI && position <= content.size())
    return position;
  // The decoder could not read it: the data is taken to end at the first
  // "EI" that stands alone, which binary data may hold, but no later than
  // the content's end.
  const size_t id = FindLoneKeyword(content, afterBI, "ID");
  // Without a lone "ID", the rest of the content is taken as image data.
  if (id == std::string_view::npos) return content.size();
  return SkipInlineImageData(content, id);
}

size_t SkipInlineImageData(std::string_view content, size_t afterID) {
  if (afterID >= content.size()) return content.size();
  const size_t ei = FindLoneKeyword(content, afterID, "EI");
  return ei == std::string_view::npos ? content.size() : ei;
}

// ---------------------------------------------------------------------------
// The processor

std::string_view TPDFContentStreamProcessor::NextToken() {
  return NextContentToken(std::string_view(Content).substr(0, Length), Position, {.QuoteStandsAlone = true});
}

void TPDFContentStreamProcessor::ProcessOperator(std::string_view token) {
  if (OnToken) OnToken(token);
}

void TPDFContentStreamProcessor::Process(std::string_view content) {
  Length = content.size();
  // Empty content returns before any handler call, even the final empty token, and Content and
  // Position keep their earlier values.
  if (Length == 0) return;
  Content.assign(content);
  Position = 0;
  // Every step consumes at least one byte, so the walk ends at the end.
  for (;;) {
    std::string_view token = NextToken();
    if (token == "BI") {
      ProcessOperator(token);
      const size_t start = Position;
      // The span from after "BI" to the image's end becomes one token, so its binary bytes are
      // never split into operators.
      Position = SkipInlineImage(Content, start, Resources);
      token = std::string_view(Content).substr(start, Position - start);
    }
    ProcessOperator(token);
    // The empty token that marks the end is handed over before the loop stops.
    if (token.empty()) break;
  }
}

// ---------------------------------------------------------------------------
// The splitter

void TPDFContentStreamTextSplitter::ProcessOperator(std::string_view token) {
  std::string_view textSide = token;
  std::string_view graphicsSide = token;
  // Set while the previous token was "BI", so this token is the image body.
  const bool imageBody = InInlineImage;
  if (token == "BT") InText = true;
  // A string is "(" or a hex "<", but not a "<<" dictionary.
  const bool isString = !token.empty() && (token[0] == '(' || (token[0] == '<' && token.substr(0, 2) != "<<"));
  // Inside a text object the string becomes "()", so the show operator stays valid but draws
  // nothing.
  if (InText && isString && !imageBody) graphicsSide = "()";
  if (token == "ET") InText = false;
  if (IsPathPainting(token)) textSide = "n";
  // A shading paints like an XObject: both leave the text side with their
  // name operand.
  if (token == "Do" || token == "sh") {
    // TextCutLength is the length before the previous token, the name operand, was added, so "/Im1
    // Do" leaves nothing on the text side.
    TextContent.resize(TextCutLength);
    textSide = "";
  }
  if (InInlineImage) {
    textSide = "";
    InInlineImage = false;
  }
  if (token == "BI") {
    textSide = "";
    InInlineImage = true;
  }
  if (token == "EI") textSide = "";
  // Taken before this token is added, so that a following Do or sh can cut this token back out.
  TextCutLength = TextContent.size();
  TextContent += textSide;
  TextContent += ' ';

  if (Option == kPlainGraphics && !imageBody) {
    WritePlainGraphics(graphicsSide);
  } else {
    WriteGraphics(graphicsSide);
    // The image body is written unchanged and resets the operand tracking, so its bytes are not
    // counted as operands.
    if (imageBody) {
      NameCutLength.reset();
      fOperandStart = GraphicsContent.size();
      fNumberCount = 0;
      fNameOperand = false;
    }
  }
}

void TPDFContentStreamTextSplitter::WriteGraphics(std::string_view token) {
  GraphicsContent += token;
  GraphicsContent += ' ';
}

bool TPDFContentStreamTextSplitter::WriteDeviceColour(std::string_view token) {
  const bool stroking = token == "SC" || token == "SCN";
  static constexpr std::array<std::string_view, 5> kFill = {"", "g", "", "rg", "k"};
  static constexpr std::array<std::string_view, 5> kStroke = {"", "G", "", "RG", "K"};
  if (fNameOperand || fNumberCount < 1 || fNumberCount > 4) return false;
  // Indexed by operand count: 1 gives g, 3 gives rg, 4 gives k. For example, "0.2 0.4 0.6 scn"
  // becomes "0.2 0.4 0.6 rg".
  const std::string_view op = (stroking ? kStroke : kFill)[static_cast<size_t>(fNumberCount)];
  if (op.empty()) return false;
  WriteGraphics(op);
  return true;
}

void TPDFContentStreamTextSplitter::WritePlainGraphics(std::string_view token) {
  if (IsOperand(token)) {
    if (token[0] == '/') {
      NameCutLength = GraphicsContent.size();
      fNameOperand = true;
    } else if (IsNumber(token)) {
      ++fNumberCount;
    }
    WriteGraphics(token);
    return;
  }
  const bool dropsName = token == "Tf" || token == "cs" || token == "CS" || token == "gs";
  if (dropsName && NameCutLength) {
    // Everything from the name on is removed; for example, "/F1 12 Tf" drops "/F1 12 " and the
    // operator.
    const std::string dropped = GraphicsContent.substr(*NameCutLength) + std::string(token) + " ";
    if (token == "cs") fDroppedFillSpace = dropped;
    if (token == "CS") fDroppedStrokeSpace = dropped;
    GraphicsContent.resize(*NameCutLength);
  } else if (token == "sc" || token == "scn" || token == "SC" || token == "SCN") {
    if (!WriteDeviceColour(token)) {
      // A pattern or a space of another count needs its colour space back.
      const std::string& space = (token == "SC" || token == "SCN") ? fDroppedStrokeSpace : fDroppedFillSpace;
      // The dropped space operation goes before this operator's operands, so "/P1 scn" after
      // "/Pattern cs" becomes "/Pattern cs /P1 scn".
      GraphicsContent.insert(fOperandStart, space);
      WriteGraphics(token);
    }
  } else {
    WriteGraphics(token);
  }
  // Any operator ends the pending operands, so the next operator counts only its own.
  NameCutLength.reset();
  fOperandStart = GraphicsContent.size();
  fNumberCount = 0;
  fNameOperand = false;
}

}  // namespace zarvel
