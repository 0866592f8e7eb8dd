// Direct access: the input read as a file opened for direct access (header
// and cross-reference chain read once, objects on demand by position, the
// security handler with an empty password); its first pages, information,
// objects and form fields walked, a page rotated and the information set,
// then the update and a whole new file written into memory.
#include <algorithm>

#include "core/ZarvelStreams.h"
#include "direct/ZarvelSmartDocument.h"
#include "direct/ZarvelSmartInfo.h"
#include "direct/ZarvelSmartReader.h"
#include "direct/ZarvelSmartWriter.h"
#include "tools/fuzz/ZarvelFuzzTarget.h"

using namespace zarvel;

namespace {

constexpr int32_t kPages = 8;
constexpr int32_t kObjects = 1000;
constexpr int32_t kFields = 64;

void Walk(TSmartPDFDocument& document) {
  uint64_t sum = 0;
  const int32_t pages = document.PageCount();
  for (int32_t n = 1; n <= std::min(pages + 1, kPages); ++n) {
    TSmartPageRef page;
    if (!document.FindPage(n, page)) continue;
    sum += document.IsPage(page) + static_cast<uint64_t>(document.PageRotation(page) & 0xFF);
    sum += document.PageWidth(page) > document.PageHeight(page);
    sum += document.GetPageContent(page).size();
  }
  for (const char* key : {"Title", "Author", "ModDate"}) sum += document.GetInformation(key).size();
  for (int32_t n = 0; n <= std::min(document.HighestObjectNumber() + 1, kObjects); ++n)
    sum += document.ObjectSource(n).size();
  for (int32_t i = 0; i <= std::min(document.FormFieldCount() + 1, kFields); ++i)
    sum += document.FormFieldTitle(i).size() + document.FormFieldValue(i).size();
  fuzz::Sink(sum);
}

void Write(TSmartPDFReader& reader, TSmartPDFDocument& document) {
  TSmartPageRef first;
  if (document.FindPage(1, first)) {
    document.RotatePage(first, 90);
    document.SetPageSize(first, 300, 400);
  }
  document.SetInformation("Title", u"Fuzz \u00e9");
  TZarvelMemoryStream update;
  TSmartPDFWriter updateWriter(update);
  if (TPDFDictionary* trailer = document.WriteChanges(updateWriter))
    updateWriter.WriteXRefAndTrailer(*trailer, reader.FileSize(), TSmartPDFWriter::tmRuns);
  // A whole file writes every listed object: only for files of few.
  if (reader.Entries().size() > static_cast<size_t>(kObjects)) return;
  TZarvelMemoryStream whole;
  TSmartPDFWriter wholeWriter(whole);
  if (TPDFDictionary* trailer = document.WriteAll(wholeWriter))
    wholeWriter.WriteXRefAndTrailer(*trailer, 0, TSmartPDFWriter::tmRuns);
  fuzz::Sink(update.Data().size() + whole.Data().size());
}

}  // namespace

ZARVEL_FUZZ_TARGET(Direct)(const uint8_t* data, size_t size) {
  if (size > (1 << 18)) return;
  TZarvelMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
  TSmartPDFReader reader(stream);
  if (reader.Status() != TSmartPDFReader::stOpened) return;
  TSmartPDFInfo info(reader, "");
  if (info.EncryptionState() == TSmartPDFInfo::esUnsupported) return;
  TSmartPDFDocument document(reader, info);
  Walk(document);
  Write(reader, document);
}
