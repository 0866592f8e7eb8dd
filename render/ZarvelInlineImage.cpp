// Inline images: BI ... ID data EI read from a content stream.
#include "render/ZarvelImageDecoder.h"

namespace zarvel {

bool TPDFImageDecoder::ParseInlineImage(std::string_view /*text*/, size_t& /*position*/, TPDFInlineImage& record,
                                        TPDFDictionary* /*resources*/,
                                        const TResolveReferenceEvent& /*onResolveReference*/) {
  record = TPDFInlineImage{};
  return false;
}

void TPDFImageDecoder::SetInlineImage(const TPDFInlineImage& /*record*/) {}

}  // namespace zarvel
