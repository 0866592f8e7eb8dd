// Indirect objects: reading an object's text into its body, locating stream
// data, objects inside object streams, and the text an unloaded object
// leaves behind (in memory or in the document's temp file).
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "core/ZarvelDocument.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelParser.h"
#include "core/ZarvelReadRelease.h"
#include "core/ZarvelStreamBody.h"
#include "core/ZarvelStreams.h"

namespace zarvel {

namespace {

// Loading an object can load others (an indirect "Length", the object
// stream that holds it, a filter given by reference). Hostile files chain
// such needs without end; real ones need a few levels.
constexpr int32_t kMaxLoadDepth = 64;
// Unloaded texts longer than this go to the temp file when it is open.
constexpr size_t kSwapThreshold = 1024;
constexpr size_t kSwapRecordHeader = 8;

constexpr bool IsNumberByte(char c) { return IsPDFDigit(c) || c == '.'; }


// Skips what is not a digit or ".", keeping at least one byte, then takes
// the run of digits and "."; the text's last byte is never taken.
std::string_view ReadNumberToken(std::string_view text, size_t& at) {
  while (at + 1 < text.size() && !IsNumberByte(text[at])) ++at;
  const size_t start = at;
  while (at + 1 < text.size() && IsNumberByte(text[at])) ++at;
  return text.substr(start, at - start);
}

// "obj" after white space, followed by white space, a delimiter or the end.
bool ReadObjKeyword(std::string_view text, size_t& at) {
  while (at < text.size() && IsPDFWhiteSpace(text[at])) ++at;
  if (text.substr(at, 3) != "obj") return false;
  const size_t after = at + 3;
  if (after < text.size() && !IsPDFWhiteSpace(text[after]) && !IsPDFDelimiter(text[after])) return false;
  at = after;
  return true;
}



void PutLittleEndian32(char* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetLittleEndian32(const char* in) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(in[i]);
  return value;
}

// Clears the loading marks however the parse ends.
class TLoadScope {
public:
  TLoadScope(bool& loading, int32_t& depth) : fLoading(loading), fDepth(depth) {
    fLoading = true;
    ++fDepth;
  }
  ~TLoadScope() {
    fLoading = false;
    --fDepth;
  }
  TLoadScope(const TLoadScope&) = delete;
  TLoadScope& operator=(const TLoadScope&) = delete;

private:
  bool& fLoading;
  int32_t& fDepth;
};

}  // namespace

std::string TPDFIndObj::Header() const {
  std::string header = std::to_string(ObjectNumber);
  header += ' ';
  header += std::to_string(Generation);
  header += " obj";
  return header;
}

// Every reader comes through here, so this is where the bodies of an
// encrypted document whose key is known turn clear: a body read in cipher
// (or enciphered again by a save) is deciphered once with its own key and
// then held decrypted, as an edited one is.
TPDFObject* TPDFIndObj::GetObject() {
  if (!Loaded) Load();
  if (!Modified && Obj && Document->fCipher) Document->DecipherForReading(*this);
  return Obj;
}

// An object met again while it is being loaded (its "Length" pointing at
// itself, an object stream holding itself) is not loaded a second time: the
// inner request gets nil and the outer load goes on.
void TPDFIndObj::Load() {
  if (Loaded || fLoading || Document->fLoadDepth >= kMaxLoadDepth) return;
  // A member of an object stream comes out of the deciphered stream: while
  // the key of an encrypted document is not known it stays unread (nil)
  // rather than taking a body that a later password could not correct.
  if (InObjStm && !HeldAsText && Document->KeyMissing()) {
    Document->fMembersSkipped = true;
    return;
  }
  const bool modifiedBefore = Modified;
  {
    TLoadScope scope(fLoading, Document->fLoadDepth);
    std::string buffer;
    const std::string_view text = GetRawTextView(buffer);
    // Its text came decrypted out of its object stream; it is written as an
    // object of its own, encrypted separately. Text left by Unload keeps the
    // mark the body had.
    if (InObjStm && !HeldAsText) Modified = true;
    Obj = ParseText(text, Document->Store());
  }
  Loaded = true;
  NoteObjectRead(*this, modifiedBefore);
}

TPDFObject* TPDFIndObj::ParseTextInto(TPDFStructure& store) {
  if (Loaded || fLoading || Document->fLoadDepth >= kMaxLoadDepth) return nullptr;
  if (InObjStm && !HeldAsText && Document->KeyMissing()) return nullptr;
  TLoadScope scope(fLoading, Document->fLoadDepth);
  std::string buffer;
  return ParseText(GetRawTextView(buffer), store);
}

TPDFObject* TPDFIndObj::ParseText(std::string_view text, TPDFStructure& store) {
  // An offset written a little early leads to white space or comment lines
  // first; digits in a comment are no object number.
  size_t at = SkipPDFBlankAndComments(text, 0);
  const std::string_view number = ReadNumberToken(text, at);
  const std::string_view generation = ReadNumberToken(text, at);
  const bool headerMatches = StrToInt64DefA(number, -1) == ObjectNumber &&
                             StrToInt64DefA(generation, -1) == Generation && ReadObjKeyword(text, at);
  TPDFObject* body = nullptr;
  if (!headerMatches) {
    body = store.NewNull();
  } else {
    const std::string_view rest = text.substr(at);
    int32_t consumed = 0;
    body = ParsePDFObjectAt(store, rest, consumed);
    if (auto* dictionary = As<TPDFDictionary>(body)) {
      if (TPDFObject* stream = LocateStreamData(dictionary, rest, static_cast<size_t>(consumed)))
        body = stream;
    }
  }
  body->SetObjectNumber(ObjectNumber, Generation);
  return body;
}

// The stream whose dictionary ends at `dictionaryEnd` of `rest`, or nil when
// no stream data follows.
TPDFObject* TPDFIndObj::LocateStreamData(TPDFDictionary* dictionary, std::string_view rest,
                                         size_t dictionaryEnd) {
  std::string_view data;
  const auto lengthOf = [&](int64_t& length) { return StreamLength(*dictionary, length); };
  if (!FindStreamBody(rest, dictionaryEnd, lengthOf, data)) return nullptr;
  TPDFStream* stream = dictionary->Owner()->NewStreamWith(dictionary, std::string());
  // The document's file outlives the objects of its own store (a load or a
  // rebuild replaces both together), so those view their data where it lies.
  if (dictionary->Owner() == &Document->Store() && Document->HoldsFileBytes(data))
    stream->SetFileData(data);
  else
    stream->SetRawData(std::string(data));
  return stream;
}

// "Length" given directly, or as a reference to a number. The object being
// loaded cannot give its own length.
bool TPDFIndObj::StreamLength(const TPDFDictionary& dictionary, int64_t& length) {
  TPDFObject* value = dictionary.GetValue("Length");
  if (const auto* ref = As<TPDFIndRef>(value)) {
    TPDFIndObj* target = Document->FindIndObj(ref->RefNumber(), ref->RefGeneration());
    value = target && target != this ? target->GetObject() : nullptr;
  }
  const auto* number = As<TPDFNumeric>(value);
  if (number) length = number->GetInteger();
  return number != nullptr;
}

// ---------------------------------------------------------------------- text

std::string TPDFIndObj::GetRawText() {
  std::string buffer;
  const std::string_view text = GetRawTextView(buffer);
  return text.data() == buffer.data() ? std::move(buffer) : std::string(text);
}

std::string_view TPDFIndObj::GetRawTextView(std::string& buffer) {
  if (HeldAsText) {
    if (!Swapped) return Text;
    buffer = ReadSwappedText();
    return buffer;
  }
  return ObjectText(buffer);
}

std::string_view TPDFIndObj::ObjectText(std::string& buffer) {
  if (InObjStm) return ObjStmMemberText(buffer);
  const std::string& file = Document->fFile;
  if (Offset <= 0 || static_cast<uint64_t>(Offset) >= file.size()) return {};
  const size_t start = static_cast<size_t>(Offset);
  const size_t length =
      static_cast<size_t>(std::min<int64_t>(TextLength, static_cast<int64_t>(file.size() - start)));
  return std::string_view(file).substr(start, length);
}

// The object's text cut from the decoded data of its object stream, behind
// an object header of its own; "null" when the stream does not list it.
std::string_view TPDFIndObj::ObjStmMemberText(std::string& buffer) {
  buffer = Header();
  buffer += '\r';
  const TPDFObjStmTable* table = Document->ObjStmTable(ObjStmNumber);
  std::string_view member;
  if (!table || !zarvel::ObjStmMemberText(*table, ObjStmIndex, ObjectNumber, member)) {
    buffer += "null\rendobj";
    return buffer;
  }
  buffer.append(member);
  return buffer;
}

// -------------------------------------------------------------- edit, write

void TPDFIndObj::BeginEdit() {
  // Not GetObject: that deciphers through here.
  if (!Loaded) Load();
  if (!Loaded || Modified) return;
  Modified = true;
  Document->DecryptObject(*this);
}

void TPDFIndObj::PrepareWrite() {
  if (!Modified) return;
  Document->EncryptObject(*this);
  Modified = false;
}

// The body goes back to the store. Pointers to it held elsewhere (the page
// tree's current page) are stale from here until the document is rebuilt,
// which is what the passes that unload objects do next.
void TPDFIndObj::Unload() {
  if (!Loaded || !Obj) return;
  std::string text = Header();
  text += '\n';
  Obj->AppendText(text);
  if (!As<TPDFDictionary>(Obj)) text += '\n';
  text += "endobj\n";
  TPDFObject* body = Obj;
  Obj = nullptr;
  Loaded = false;
  body->Release();
  HeldAsText = true;
  Swapped = false;
  fSwapOffset = -1;
  Text = std::move(text);
  if (Text.size() > kSwapThreshold) Document->SwapOut(*this);
}

// A record of the temp file: object number and text length (4 bytes each,
// least significant first), then the text.
bool TPDFDocument::SwapOut(TPDFIndObj& indObj) {
  if (!fTempStream || indObj.Text.size() > std::numeric_limits<uint32_t>::max()) return false;
  const int64_t start = fTempStream->Seek(0, TSeekOrigin::End);
  if (start < 0) return false;
  std::array<char, kSwapRecordHeader> header{};
  PutLittleEndian32(header.data(), static_cast<uint32_t>(indObj.ObjectNumber));
  PutLittleEndian32(header.data() + 4, static_cast<uint32_t>(indObj.Text.size()));
  if (!fTempStream->WriteString(std::string_view(header.data(), header.size())) ||
      !fTempStream->WriteString(indObj.Text)) {
    // A partial record is cut off, and the text stays in memory.
    fTempStream->SetSize(start);
    return false;
  }
  indObj.fSwapOffset = start;
  indObj.Swapped = true;
  indObj.Text.clear();
  indObj.Text.shrink_to_fit();
  return true;
}

// The record is found where it was written; its number must still match.
std::string TPDFIndObj::ReadSwappedText() const {
  TZarvelWideFileStream* stream = Document->fTempStream.get();
  if (!stream || fSwapOffset < 0 || stream->Seek(fSwapOffset, TSeekOrigin::Beginning) != fSwapOffset)
    return {};
  const std::string header = stream->ReadString(kSwapRecordHeader);
  if (header.size() != kSwapRecordHeader ||
      GetLittleEndian32(header.data()) != static_cast<uint32_t>(ObjectNumber))
    return {};
  const uint32_t length = GetLittleEndian32(header.data() + 4);
  std::string text = stream->ReadString(length);
  return text.size() == length ? text : std::string();
}

}  // namespace zarvel
