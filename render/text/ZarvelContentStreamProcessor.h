// The content-stream processor: a content text walked token by token, each
// token handed to a handler, an inline image handed over whole so that no
// handler reads its data as operators; and the text splitter built on it,
// which writes a page's content twice, once without its graphics and once
// without the strings of its text objects.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "fonts/ZarvelFontRasterizer.h"

namespace zarvel {

class TPDFDictionary;

// The 0-based offset just past the inline image whose "BI" ends at `afterBI`:
// past its "EI" when the image decoder can read it, else past the first "EI"
// that stands alone after the "ID", else the end of the content.
size_t SkipInlineImage(std::string_view content, size_t afterBI, TPDFDictionary* resources = nullptr,
                       const TResolveReferenceEvent& onResolveReference = {});

// The offset just past the first "EI" standing alone at or after `afterID`
// (the data of an inline image whose dictionary could not be read), or the
// end of the content.
size_t SkipInlineImageData(std::string_view content, size_t afterID);

class TPDFContentStreamProcessor {
public:
  explicit TPDFContentStreamProcessor(int32_t option) : Option(option) {}
  virtual ~TPDFContentStreamProcessor() = default;
  TPDFContentStreamProcessor(const TPDFContentStreamProcessor&) = delete;
  TPDFContentStreamProcessor& operator=(const TPDFContentStreamProcessor&) = delete;

  // Hands every token to ProcessOperator, an inline image as "BI" and then
  // its body up to and with its "EI", and finally one empty token.
  void Process(std::string_view content);
  // Calls OnToken when set.
  virtual void ProcessOperator(std::string_view token);

  size_t Position = 0;  // 0-based offset of the next byte to read
  size_t Length = 0;
  std::string Content;
  std::function<void(std::string_view token)> OnToken;
  int32_t Option;
  // Lets the inline-image reader look up named colour spaces; may stay nil.
  TPDFDictionary* Resources = nullptr;

private:
  std::string_view NextToken();
};

class TPDFContentStreamTextSplitter final : public TPDFContentStreamProcessor {
public:
  // Graphics without resource-bound operations: colours set by operand
  // count, fonts, colour spaces and graphics states left out.
  static constexpr int32_t kPlainGraphics = 900;

  explicit TPDFContentStreamTextSplitter(int32_t option) : TPDFContentStreamProcessor(option) {}
  void ProcessOperator(std::string_view token) override;

  std::string TextContent;      // text kept, graphics not painted
  std::string GraphicsContent;  // graphics kept, strings of text objects emptied
  bool InText = false;
  size_t TextCutLength = 0;
  bool InInlineImage = false;
  // Where the pending name operand began in GraphicsContent; none after any
  // other operator.
  std::optional<size_t> NameCutLength;

private:
  void WriteGraphics(std::string_view token);
  void WritePlainGraphics(std::string_view token);
  // "sc"/"scn" (stroking: "SC"/"SCN") rewritten by the count of numbers
  // before it; false when the operation must stay as it is.
  bool WriteDeviceColour(std::string_view token);

  // Where the operands of the coming operator begin in GraphicsContent.
  size_t fOperandStart = 0;
  int32_t fNumberCount = 0;
  bool fNameOperand = false;
  // The colour-space operations left out, put back before a pattern's scn.
  std::string fDroppedFillSpace;
  std::string fDroppedStrokeSpace;
};

}  // namespace zarvel
