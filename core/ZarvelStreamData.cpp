// The data methods of TPDFStream: decoding the filter chain, and storing data
// with Flate compression and the "Length" and "Filter" that go with it.
#include "core/ZarvelASCII85.h"
#include "core/ZarvelASCIIHex.h"
#include "core/ZarvelFlate.h"
#include "core/ZarvelLZW.h"
#include "core/ZarvelPredictors.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"

#include <algorithm>
#include <vector>

namespace zarvel {

namespace {

// One stage of a stream's filter chain.
struct TFilterStage {
  std::string Name;
  const TPDFDictionary* Params = nullptr;
};

// The names of "Filter", a name or an array of them (other items skipped),
// each with its parameter dictionary from "DecodeParms", or from the
// abbreviation "DP" that inline images use.
std::vector<TFilterStage> ReadFilterChain(const TPDFDictionary& dictionary) {
  std::vector<TFilterStage> stages;
  TPDFObject* filter = dictionary.GetValue("Filter", true);
  if (const auto* name = As<TPDFName>(filter)) {
    stages.push_back({name->GetValue(), nullptr});
  } else if (const auto* array = As<TPDFArray>(filter)) {
    for (TPDFObject* item : array->Items()) {
      if (const auto* itemName = As<TPDFName>(Resolved(item))) stages.push_back({itemName->GetValue(), nullptr});
    }
  }
  if (stages.empty()) return stages;

  TPDFObject* params = dictionary.GetValue("DecodeParms", true);
  if (!params) params = dictionary.GetValue("DP", true);
  if (const auto* single = As<TPDFDictionary>(params)) {
    stages.front().Params = single;
  } else if (const auto* array = As<TPDFArray>(params)) {
    const size_t count = std::min(stages.size(), static_cast<size_t>(array->Count()));
    for (size_t i = 0; i < count; ++i) stages[i].Params = As<TPDFDictionary>(Resolved(array->Items()[i]));
  }
  return stages;
}

std::string DecodeLZW(std::string data, const TPDFDictionary* parameters) {
  const TPDFPredictorParams params = ReadPredictorParams(parameters);
  TPDFLZWDecompressor decoder;
  decoder.MsbFirst = true;
  decoder.InitialWidth = 9;
  decoder.EarlyChange = params.EarlyChange == 1;
  return decoder.Decode(data, params);
}

std::string DecodeFlate(std::string data, const TPDFDictionary* parameters) {
  const TPDFPredictorParams params = ReadPredictorParams(parameters);
  std::string inflated = DecompressString(data);
  return HasPredictor(params) ? UndoPredictor(inflated, params) : inflated;
}

std::string DecodeASCII85(std::string data, const TPDFDictionary*) { return ASCII85DecodeString(data); }
std::string DecodeASCIIHex(std::string data, const TPDFDictionary*) { return ASCIIHexDecodeString(data); }

// The filters stream data is decoded through, by full and abbreviated name.
// The image codecs and anything unknown are left for their own decoders.
struct TStreamDataFilter {
  std::string_view Name;
  std::string_view Abbreviation;
  std::string (*Decode)(std::string data, const TPDFDictionary* parameters);
};
constexpr TStreamDataFilter kStreamDataFilters[] = {
    {"FlateDecode", "Fl", DecodeFlate},
    {"ASCII85Decode", "A85", DecodeASCII85},
    {"ASCIIHexDecode", "AHx", DecodeASCIIHex},
    {"LZWDecode", "LZW", DecodeLZW},
};

const TStreamDataFilter* FindStreamDataFilter(std::string_view name) {
  for (const TStreamDataFilter& filter : kStreamDataFilters) {
    if (name == filter.Name || name == filter.Abbreviation) return &filter;
  }
  return nullptr;
}

std::string DecodeStage(const TFilterStage& stage, std::string data) {
  const TStreamDataFilter* filter = FindStreamDataFilter(stage.Name);
  return filter ? filter->Decode(std::move(data), stage.Params) : data;
}

}  // namespace

bool IsStreamDataFilter(std::string_view name) { return FindStreamDataFilter(name) != nullptr; }

std::string TPDFStream::GetDecodedData() const {
  std::string data(Data());
  if (!fDictionary) return data;
  for (const TFilterStage& stage : ReadFilterChain(*fDictionary)) data = DecodeStage(stage, std::move(data));
  return data;
}

std::u16string TPDFStream::GetDecodedText() const { return PDFTextToUnicode(GetDecodedData()); }

void TPDFStream::SetData(std::string_view data, bool compress) {
  std::string compressed;
  if (compress) compressed = CompressString(data);
  // Only a failed compression of real data falls back to storing it plain.
  const bool flate = compress && (!compressed.empty() || data.empty());
  SetRawData(flate ? std::move(compressed) : std::string(data));
  if (!fDictionary) return;
  fDictionary->DeleteKey("Filter");
  if (flate) fDictionary->SetValue("Filter", Owner()->GetName("FlateDecode"));
}

void TPDFStream::SetText(std::u16string_view text, bool compress) {
  SetData(UnicodeToPDFText(text, false), compress);
}

void TPDFStream::LoadFromStream(TZarvelStream& source, bool compress) {
  source.SetPosition(0);
  const std::string bytes = source.ReadString();
  if (!bytes.empty()) {
    SetData(bytes, compress);
  } else {
    // Nothing read: the data stays, and "Length" is made to match it.
    SetRawData(std::string(Data()));
  }
}

TPDFStream* TPDFStructure::NewStream(std::string_view data, bool compress) {
  TPDFStream* stream = NewStreamWith(NewDictionary(), std::string());
  stream->SetData(data, compress);
  return stream;
}

TPDFStream* TPDFStructure::NewTextStream(std::u16string_view text, bool compress) {
  TPDFStream* stream = NewStreamWith(NewDictionary(), std::string());
  stream->SetText(text, compress);
  return stream;
}

}  // namespace zarvel
