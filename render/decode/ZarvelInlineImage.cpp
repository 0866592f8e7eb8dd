// Inline images: BI ... ID data EI read from a content stream, loaded into
// the decoder through the same dictionary reading and filter chain as image
// XObjects.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "core/ZarvelFlate.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelParser.h"
#include "core/ZarvelStructure.h"
#include "render/decode/ZarvelImageDecoder.h"

namespace zarvel {

namespace {

constexpr size_t npos = std::string_view::npos;

bool IsInlineWhite(char c) {
  return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// White space and the bytes that open a string, name, hex string or array, or close an array, end
// a bare token, so "/W 10/H" splits into the three tokens "/W", "10" and "/H".
bool EndsInlineToken(char c) {
  return IsInlineWhite(c) || c == '(' || c == '/' || c == '<' || c == '[' || c == ']';
}

// One token of the image's dictionary; empty at the end of the text.
std::string_view NextInlineToken(std::string_view text, size_t& position) {
  while (position < text.size() && IsInlineWhite(text[position])) ++position;
  // The empty view is returned only here, so callers can take an empty token as the end of the
  // text.
  if (position >= text.size()) return {};
  const size_t start = position;
  const char first = text[position++];
  // A literal string runs to its balancing ")": a backslash skips the byte after it, so "(a\)b)"
  // is one token.
  if (first == '(') {
    int32_t depth = 1;
    while (position < text.size() && depth > 0) {
      const char c = text[position++];
      if (c == '\\') ++position;
      else if (c == '(') ++depth;
      else if (c == ')') --depth;
    }
    // An escape as the last byte steps position one past the end, so it is clamped back.
    position = std::min(position, text.size());
  } else if (first == '<') {
    // Runs to the first ">" and then any further ">" bytes, so a dictionary such as "<</K -1>>"
    // comes back as one token, both closing brackets included.
    const size_t close = text.find('>', position);
    position = close == npos ? text.size() : close + 1;
    while (position < text.size() && text[position] == '>') ++position;
  } else if (first != '[' && first != ']' && first != '\'') {
    while (position < text.size() && !EndsInlineToken(text[position])) ++position;
  }
  return text.substr(start, position - start);
}

// Maps the short inline forms of colour space and filter names to their full names; keys are not
// looked up here.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kAbbreviations{{
    {"/G", "/DeviceGray"},
    {"/RGB", "/DeviceRGB"},
    {"/CMYK", "/DeviceCMYK"},
    {"/I", "/Indexed"},
    {"/AHx", "/ASCIIHexDecode"},
    {"/A85", "/ASCII85Decode"},
    {"/LZW", "/LZWDecode"},
    {"/Fl", "/FlateDecode"},
    {"/RL", "/RunLengthDecode"},
    {"/CCF", "/CCITTFaxDecode"},
    {"/DCT", "/DCTDecode"},
    {"/JPEGDecode", "/DCTDecode"},
}};

// An unknown token, a number or a name already in full form comes back unchanged.
std::string_view Expanded(std::string_view token) {
  for (const auto& [shortName, fullName] : kAbbreviations)
    if (token == shortName) return fullName;
  return token;
}

// Every token of `text` expanded, joined by single spaces.
std::string ExpandTokens(std::string_view text) {
  std::string result;
  size_t position = 0;
  // The loop ends at the first empty token, which comes only at the end of the text; for example,
  // "[/AHx/Fl]" becomes "[ /ASCIIHexDecode /FlateDecode ]".
  for (std::string_view token = NextInlineToken(text, position); !token.empty();
       token = NextInlineToken(text, position)) {
    if (!result.empty()) result += ' ';
    result += Expanded(token);
  }
  return result;
}

// The value after a key: a whole "[ ... ]" array (its tokens expanded when
// asked), else the one token.
std::string ReadInlineValue(std::string_view text, size_t& position, bool expand) {
  const std::string_view first = NextInlineToken(text, position);
  // A single token is copied, so the result stays valid after `text` goes away.
  if (first != "[") return std::string(expand ? Expanded(first) : first);
  std::string array = "[ ";
  for (;;) {
    const std::string_view token = NextInlineToken(text, position);
    // If the text runs out before "]", the array comes back unclosed.
    if (token.empty()) break;
    array += expand ? Expanded(token) : token;
    array += ' ';
    if (token == "]") break;
  }
  while (!array.empty() && array.back() == ' ') array.pop_back();
  return array;
}

// Numbers are read as reals, then clamped and truncated toward zero: "12.7" gives 12 and "-3.9"
// gives -3; a non-finite value gives 0.
int32_t InlineInteger(std::string_view token) {
  const double value = PDFStrToFloat(token);
  if (!std::isfinite(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

// Samples a pixel of the colour space text has.
int32_t InlineComponents(std::string_view colorSpace) {
  size_t position = 0;
  // The family is the name itself or, for an array, its first item; "[ /Indexed /DeviceRGB 255
  // <...> ]" counts as one component per pixel.
  std::string_view family = NextInlineToken(colorSpace, position);
  if (family == "[") family = NextInlineToken(colorSpace, position);
  if (family.starts_with("/")) family.remove_prefix(1);
  if (family == "RGB" || family == "DeviceRGB" || family == "CalRGB" || family == "Lab") return 3;
  if (family == "CMYK" || family == "DeviceCMYK") return 4;
  // Gray, Indexed, Separation and any unknown family take one component.
  return 1;
}

bool FollowedByWhite(std::string_view text, size_t at) { return at < text.size() && IsInlineWhite(text[at]); }

// The first "EI" at or after `from` that white space follows.
size_t FindEndImage(std::string_view text, size_t from) {
  // An "EI" inside binary data with a non-white byte after it is passed over, and so is an "EI" at
  // the very end of the text.
  for (size_t at = text.find("EI", from); at != npos; at = text.find("EI", at + 1))
    if (FollowedByWhite(text, at + 2)) return at;
  return npos;
}

// The end of a JPEG's bytes from its start marker: the offset just after
// its end marker, or npos.
size_t JPEGEnd(std::string_view text, size_t start) {
  const auto byte = [&text](size_t at) { return static_cast<uint8_t>(text[at]); };
  // Data must open with the start marker; otherwise the caller falls back to scanning for "EI".
  if (start + 1 >= text.size() || byte(start) != 0xFF || byte(start + 1) != 0xD8) return npos;
  size_t at = start + 2;
  while (at + 2 <= text.size()) {
    if (byte(at) != 0xFF) return npos;
    const uint8_t marker = byte(at + 1);
    if (marker == 0xD9) return at + 2;
    // A fill byte before a marker: step one byte so that the next pass reads the pair again.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // Standalone markers carry no length field and take just their two bytes.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (at + 4 > text.size()) return npos;
    // The big-endian length counts its own two bytes but not the marker's, so the length bytes 00
    // 10 move `at` on by 18.
    at += 2 + (size_t(byte(at + 2)) << 8 | byte(at + 3));
    if (marker != 0xDA) continue;
    // Entropy-coded data: stuffed zeros and restart markers belong to it.
    while (at + 1 < text.size() &&
           !(byte(at) == 0xFF && byte(at + 1) != 0 && (byte(at + 1) < 0xD0 || byte(at + 1) > 0xD7)))
      ++at;
  }
  return npos;
}

// How many bytes from `start` one zlib stream takes, found by inflating it
// once; npos when it does not end cleanly.
size_t FlateEnd(std::string_view text, size_t start) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return npos;
  // The inflated bytes are thrown away; this buffer is overwritten on each round and only its fill
  // is counted.
  std::string scratch(64 * 1024, '\0');
  const std::string_view input = text.substr(std::min(start, text.size()));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  // zlib takes at most a uInt of input per call, so longer input is capped.
  stream.avail_in = static_cast<uInt>(std::min<size_t>(input.size(), UINT32_MAX));
  size_t result = npos;
  size_t produced = 0;
  // Stops once the output passes kMaxDecodedStreamSize, which bounds the work on a stream that
  // never ends.
  while (produced <= kMaxDecodedStreamSize) {
    stream.next_out = reinterpret_cast<Bytef*>(scratch.data());
    stream.avail_out = static_cast<uInt>(scratch.size());
    const int status = inflate(&stream, Z_NO_FLUSH);
    produced += scratch.size() - stream.avail_out;
    if (status == Z_STREAM_END) {
      // total_in counts only compressed bytes up to the stream's end, so the white space and "EI"
      // after it are left out.
      result = stream.total_in;
      break;
    }
    // Running out of input or corrupt data gives a status other than Z_OK, and the result stays
    // npos.
    if (status != Z_OK) break;
  }
  inflateEnd(&stream);
  return result;
}

// The first filter of a filter text.
std::string FirstFilter(std::string_view filter) {
  size_t position = 0;
  // By the time a filter is stored it has already been expanded; "[ /ASCII85Decode /FlateDecode ]"
  // gives "/ASCII85Decode", the filter that reads the raw bytes.
  std::string_view token = NextInlineToken(filter, position);
  if (token == "[") token = NextInlineToken(filter, position);
  return std::string(Expanded(token));
}

// Where the image data ends (just before its "EI"), with `position` just
// after that "EI"; npos when it has no end.
size_t FindDataEnd(std::string_view text, const TPDFInlineImage& record, size_t dataBegin, size_t& position) {
  const std::string filter = FirstFilter(record.Filter);
  size_t scanFrom = dataBegin;
  // Unfiltered data has a size fixed by the image's dimensions: width 10, three components and 8
  // bits give 30 bytes a row, so 4 rows make 120 bytes.
  if (filter.empty()) {
    // A mask with no BitsPerComponent defaults to 1 bit; any other image without it gets a size of
    // zero.
    const int32_t bits = record.BitsPerComponent > 0 ? record.BitsPerComponent : (record.ImageMask ? 1 : 0);
    const int32_t components =
        record.ImageMask ? 1 : InlineComponents(record.ColorSpaceFamily.empty() ? record.ColorSpace
                                                                                : record.ColorSpaceFamily);
    // Each row is rounded up to whole bytes: a 1-bit mask 10 pixels wide takes 2 bytes a row.
    const uint64_t rowBits = uint64_t(std::max(0, record.Width)) * uint64_t(components) * uint64_t(std::max(0, bits));
    const uint64_t size = (rowBits + 7) / 8 * uint64_t(std::max(0, record.Height));
    // The caller keeps dataBegin at or below text.size(), so the subtraction cannot wrap.
    if (size > text.size() - dataBegin) return npos;
    const size_t end = dataBegin + static_cast<size_t>(size);
    // The first "EI" at or after the computed end closes the image, whatever follows it, and any
    // bytes in between are skipped.
    const size_t at = text.find("EI", end);
    if (at == npos) return npos;
    position = at + 2;
    return end;
  }
  // Where the filter itself shows its end, the data stops there; the scan
  // for "EI" starts after it.
  size_t knownEnd = npos;
  if (filter == "/DCTDecode") {
    knownEnd = JPEGEnd(text, dataBegin);
  } else if (filter == "/FlateDecode") {
    const size_t taken = FlateEnd(text, dataBegin);
    if (taken != npos) knownEnd = dataBegin + taken;
  } else if (filter == "/ASCII85Decode") {
    const size_t end = text.find("~>", dataBegin);
    if (end != npos) knownEnd = end + 2;
  }
  // Other filters, or an end that could not be found, leave the data running up to the "EI", with
  // any white space before it included.
  if (knownEnd != npos) scanFrom = knownEnd;
  const size_t at = FindEndImage(text, scanFrom);
  if (at == npos) return npos;
  position = at + 2;
  return knownEnd != npos ? knownEnd : at;
}

TPDFObject* ResolvedWith(TPDFObject* value, const TResolveReferenceEvent& onResolveReference) {
  if (!As<TPDFIndRef>(value)) return value;
  // Non-references pass through; a reference goes through the caller's hook when one is given,
  // else through its own Resolve.
  return onResolveReference ? onResolveReference(value) : As<TPDFIndRef>(value)->Resolve();
}

// Upper-case hex digits in angle brackets: the bytes 0x0A and 0xFF give "<0AFF>".
std::string HexText(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "<";
  for (const char c : bytes) {
    text += kDigits[static_cast<uint8_t>(c) >> 4];
    text += kDigits[static_cast<uint8_t>(c) & 15];
  }
  return text + ">";
}

// The device family an ICC-based space stands for.
std::string ICCFamily(TPDFObject* profile, const TResolveReferenceEvent& onResolveReference) {
  const auto* stream = As<TPDFStream>(ResolvedWith(profile, onResolveReference));
  const TPDFDictionary* dictionary = stream ? stream->Dictionary() : nullptr;
  // A profile without a readable stream is taken as RGB.
  if (!dictionary) return "DeviceRGB";
  if (const auto* alternate = As<TPDFName>(ResolvedWith(dictionary->GetValue("Alternate"), onResolveReference)))
    return alternate->GetValue();
  const auto* n = As<TPDFNumeric>(ResolvedWith(dictionary->GetValue("N"), onResolveReference));
  // A missing N counts as 3; only 1 and 4 map to Gray and CMYK, so N = 2 gives DeviceRGB.
  const int64_t count = n ? n->GetInteger() : 3;
  return count == 1 ? "DeviceGray" : count == 4 ? "DeviceCMYK" : "DeviceRGB";
}

// A base or plain family name, calibrated and ICC-based spaces as the
// device families they stand for.
std::string FamilyOf(TPDFObject* value, const TResolveReferenceEvent& onResolveReference) {
  value = ResolvedWith(value, onResolveReference);
  // A "/" is added so that the abbreviation table applies and is then removed again: "G" gives
  // "DeviceGray". The result never carries the slash.
  if (const auto* name = As<TPDFName>(value)) return std::string(Expanded("/" + name->GetValue())).substr(1);
  const auto* array = As<TPDFArray>(value);
  // Anything that is neither a name nor a non-empty array has no family, and gives an empty
  // string.
  if (!array || array->Count() == 0) return {};
  const auto* family = As<TPDFName>(ResolvedWith(array->GetItem(0), onResolveReference));
  if (!family) return {};
  const std::string name = family->GetValue();
  if (name == "CalRGB") return "DeviceRGB";
  if (name == "CalGray") return "DeviceGray";
  if (name == "ICCBased" && array->Count() >= 2) return ICCFamily(array->GetItem(1), onResolveReference);
  // Indexed, Lab, Separation and other families come back under their own names.
  return name;
}

std::string IndexedText(const TPDFArray& array, const TResolveReferenceEvent& onResolveReference) {
  const std::string base = FamilyOf(array.GetItem(1), onResolveReference);
  const auto* number = As<TPDFNumeric>(ResolvedWith(array.GetItem(2), onResolveReference));
  // The highest index is clamped to 0..255; a missing or non-finite one counts as 255.
  const int64_t hival = number && std::isfinite(number->GetValue()) ? std::clamp<int64_t>(number->GetInteger(), 0, 255)
                                                                    : 255;
  std::string lookup;
  TPDFObject* table = ResolvedWith(array.GetItem(3), onResolveReference);
  if (const auto* text = As<TPDFString>(table)) lookup = text->GetValue();
  else if (const auto* stream = As<TPDFStream>(table)) lookup = stream->Data();
  const size_t perEntry = base == "DeviceRGB" ? 3 : base == "DeviceCMYK" ? 4 : 1;
  // With the highest index 15 and an RGB base, the table needs 16 × 3 = 48 bytes.
  const size_t needed = size_t(hival + 1) * perEntry;
  // A short table is padded with zero bytes and a long one cut, so the table's size always matches
  // the highest index.
  if (lookup.size() < needed) lookup.resize(needed, '\0');
  if (lookup.size() > needed) lookup.resize(needed);
  // Written out as text, so the array parses later without the resources.
  return "[ /Indexed /" + base + " " + std::to_string(hival) + " " + HexText(lookup) + " ]";
}

// Whether `name` ("/CS0") names an entry of the resources' colour spaces.
bool IsResourceSpace(std::string_view name, TPDFDictionary* resources,
                     const TResolveReferenceEvent& onResolveReference) {
  if (!resources || !name.starts_with("/")) return false;
  const auto* spaces = As<TPDFDictionary>(ResolvedWith(resources->GetValue("ColorSpace"), onResolveReference));
  // The resource dictionary's keys are stored without the slash.
  return spaces && spaces->GetValue(name.substr(1)) != nullptr;
}

// The colour space value after a key. A resource's space keeps its name, so
// that the caller can hand its object over (ICC profiles and calibrated
// spaces then apply), with the family it stands for beside it; an indexed
// one is written out whole.
void ReadInlineColorSpace(std::string_view text, size_t& position, TPDFDictionary* resources,
                          const TResolveReferenceEvent& onResolveReference, TPDFInlineImage& record) {
  // Tokens are expanded here, so "/G" is stored as "/DeviceGray".
  const std::string value = ReadInlineValue(text, position, true);
  record.ColorSpace = value;
  // Cleared so that a second colour space key does not keep the first one's family.
  record.ColorSpaceFamily.clear();
  // An array written inline stays as text; only names are looked up.
  if (!value.starts_with("/")) return;
  const std::string resolved = TPDFImageDecoder::ResolveInlineColorSpace(value, resources, onResolveReference);
  // "/CS0" naming an ICC space with N 4 keeps ColorSpace "/CS0" and gets the family "/DeviceCMYK";
  // a name that is not a resource, or an indexed space, is replaced outright.
  if (resolved.starts_with("[") || !IsResourceSpace(value, resources, onResolveReference))
    record.ColorSpace = resolved;
  else
    record.ColorSpaceFamily = resolved;
}

}  // namespace

std::string TPDFImageDecoder::ResolveInlineColorSpace(std::string_view name, TPDFDictionary* resources,
                                                      const TResolveReferenceEvent& onResolveReference) {
  const std::string_view expanded = Expanded(name);
  // Device families and Indexed come back without the slash, which SetInlineImage adds again.
  if (expanded == "/DeviceGray" || expanded == "/DeviceRGB" || expanded == "/DeviceCMYK" || expanded == "/Indexed")
    return std::string(expanded.substr(1));
  // The fallback whenever the name is missing from the resources or its entry cannot be read.
  std::string result = "/DeviceRGB";
  const auto* spaces = resources ? As<TPDFDictionary>(ResolvedWith(resources->GetValue("ColorSpace"),
                                                                   onResolveReference))
                                 : nullptr;
  if (!spaces || !name.starts_with("/")) return result;
  TPDFObject* entry = ResolvedWith(spaces->GetValue(name.substr(1)), onResolveReference);
  if (As<TPDFName>(entry)) return "/" + FamilyOf(entry, onResolveReference);
  const auto* array = As<TPDFArray>(entry);
  // Only an array of at least two items that starts with a name is read; anything else falls back
  // to RGB.
  if (!array || array->Count() < 2 || !As<TPDFName>(ResolvedWith(array->GetItem(0), onResolveReference)))
    return result;
  const std::string family = FamilyOf(entry, onResolveReference);
  if (family == "Indexed") return IndexedText(*array, onResolveReference);
  return "/" + family;
}

bool TPDFImageDecoder::ParseInlineImage(std::string_view text, size_t& position, TPDFInlineImage& record,
                                        TPDFDictionary* resources,
                                        const TResolveReferenceEvent& onResolveReference) {
  // Reset, so that no field of an earlier image survives.
  record = TPDFInlineImage{};
  bool sawData = false;
  for (;;) {
    const std::string_view key = NextInlineToken(text, position);
    // The text ended before "ID", so there is no image.
    if (key.empty()) break;
    if (key == "ID") {
      sawData = true;
      break;
    }
    // A key not listed leaves its value to be read next as a key, where it matches nothing unless
    // it spells a known key.
    if (key == "/W" || key == "/Width") {
      record.Width = InlineInteger(NextInlineToken(text, position));
    } else if (key == "/H" || key == "/Height") {
      record.Height = InlineInteger(NextInlineToken(text, position));
    } else if (key == "/BPC" || key == "/BitsPerComponent") {
      record.BitsPerComponent = InlineInteger(NextInlineToken(text, position));
    } else if (key == "/IM" || key == "/ImageMask") {
      // Only the literal "true" sets the flag; a mask gets the bare "DeviceGray", to which
      // SetInlineImage adds the slash.
      record.ImageMask = NextInlineToken(text, position) == "true";
      if (record.ImageMask) record.ColorSpace = "DeviceGray";
    } else if (key == "/I" || key == "/Interpolate") {
      record.Interpolate = NextInlineToken(text, position) == "true";
    } else if (key == "/CS" || key == "/ColorSpace") {
      ReadInlineColorSpace(text, position, resources, onResolveReference, record);
    } else if (key == "/D" || key == "/Decode") {
      record.Decode = ReadInlineValue(text, position, false);
    } else if (key == "/DP" || key == "/DecodeParms") {
      record.DecodeParms = ReadInlineValue(text, position, false);
      // A single dictionary is wrapped in an array: "<</K -1>>" becomes "[ <</K -1>> ]".
      if (!record.DecodeParms.starts_with("[")) record.DecodeParms = "[ " + record.DecodeParms + " ]";
    } else if (key == "/F" || key == "/Filter") {
      record.Filter = ReadInlineValue(text, position, true);
    }
  }
  if (!sawData) return false;
  // One white-space byte follows "ID"; the data begins after it.
  record.DataStart = position;
  const size_t dataBegin = std::min(position + 1, text.size());
  const size_t end = FindDataEnd(text, record, dataBegin, position);
  if (end == npos) {
    // Moved to the end of the text, so that no later token is read from inside the data.
    position = text.size();
    return false;
  }
  record.DataEnd = end;
  record.Data = std::string(text.substr(dataBegin, end - dataBegin));
  return true;
}

void TPDFImageDecoder::SetInlineImage(const TPDFInlineImage& record) {
  TPDFStructure store;
  // The dictionary and every value put into it are parsed into `store`, which lives for this call.
  TPDFObject* dictionaryObject = ParseCompletePDFObject(store, "<< >>");
  auto* dictionary = As<TPDFDictionary>(dictionaryObject);
  if (!dictionary) return;
  // Empty fields and text that fails to parse are left out of the dictionary.
  const auto put = [&store, dictionary](std::string_view key, const std::string& text) {
    if (text.empty()) return;
    TPDFObject* value = ParseCompletePDFObject(store, text);
    if (value) dictionary->SetValue(key, value);
  };
  put("Width", std::to_string(record.Width));
  put("Height", std::to_string(record.Height));
  put("BitsPerComponent", std::to_string(record.BitsPerComponent));
  // A resource's name means nothing without its object.
  std::string colorSpace =
      ExpandTokens(record.ColorSpaceFamily.empty() ? record.ColorSpace : record.ColorSpaceFamily);
  // Bare names get their slash: "DeviceGray" becomes "/DeviceGray", and "G" expands to it.
  if (!colorSpace.empty() && !colorSpace.starts_with("[") && !colorSpace.starts_with("/"))
    colorSpace = std::string(Expanded("/" + colorSpace));
  put("ColorSpace", colorSpace);
  put("Filter", ExpandTokens(record.Filter));
  put("DecodeParms", record.DecodeParms);
  put("Decode", record.Decode);
  if (record.ImageMask) put("ImageMask", "true");
  if (record.Interpolate) put("Interpolate", "true");
  // The resource's colour space object, when the record carries one, goes with the dictionary and
  // the raw data.
  ReadImageDictionary(*dictionary, record.Data, record.ColorSpaceObject);
}

}  // namespace zarvel
