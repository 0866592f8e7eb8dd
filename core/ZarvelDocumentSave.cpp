// Writing the whole document: header, every indirect object in list order,
// one classic cross-reference table and the trailer. Objects never parsed are
// copied as the bytes they were read from.
#include <algorithm>
#include <charconv>
#include <exception>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/ZarvelDocument.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelParser.h"
#include "core/ZarvelStreams.h"

namespace zarvel {

namespace {

// The "%" line of four bytes above 127 that tells transfer programs the
// file is binary.
constexpr std::string_view kBinaryMarker = "%\xE2\xE3\xCF\xD3\n";
// Small pieces are gathered and written in blocks of about this size; large
// ones (copied object texts) are written straight from the file.
constexpr size_t kWriteBlock = 1 << 20;
// A classic table entry holds 10 offset digits.
constexpr int64_t kMaxTableOffset = 9999999999;
constexpr int32_t kMaxTableGeneration = 65535;

class TSaveWriter {
public:
  explicit TSaveWriter(TZarvelStream& stream) : fStream(stream) {
    fPosition = std::max<int64_t>(stream.Position(), 0);
  }

  void Write(std::string_view bytes) {
    if (bytes.size() >= kWriteBlock) {
      Flush();
      if (!fStream.WriteString(bytes)) fFailed = true;
    } else {
      fBuffer.append(bytes);
      if (fBuffer.size() >= kWriteBlock) Flush();
    }
    fPosition += static_cast<int64_t>(bytes.size());
  }
  void WriteNumber(int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Write(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
  }
  void Flush() {
    if (fBuffer.empty()) return;
    if (!fStream.WriteString(fBuffer)) fFailed = true;
    fBuffer.clear();
  }
  int64_t Position() const { return fPosition; }
  bool Failed() const { return fFailed; }

private:
  TZarvelStream& fStream;
  std::string fBuffer;
  int64_t fPosition = 0;
  bool fFailed = false;
};

// Writes `value` as exactly `width` digits with leading zeros into `out`.
void PutPadded(char* out, int64_t value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// True when `text` starts (after white space) with this object's own header
// and holds an "endobj": a copy of it is then a whole object. Text from a
// table that lies about offsets fails the test and is written parsed.
bool IsWholeObjectText(std::string_view text, int32_t number, int32_t generation) {
  size_t at = 0;
  const auto readNumber = [&](int64_t& value) {
    const size_t start = at;
    while (at < text.size() && IsPDFDigit(text[at]) && at - start < 10) ++at;
    if (at == start) return false;
    std::from_chars(text.data() + start, text.data() + at, value);
    return true;
  };
  const auto skipWhite = [&] {
    const size_t start = at;
    while (at < text.size() && IsPDFWhiteSpace(text[at])) ++at;
    return at > start;
  };
  int64_t readNumberValue = -1;
  int64_t readGeneration = -1;
  skipWhite();
  if (!readNumber(readNumberValue) || !skipWhite() || !readNumber(readGeneration) || !skipWhite())
    return false;
  if (readNumberValue != number || readGeneration != generation || text.substr(at, 3) != "obj") return false;
  const size_t after = at + 3;
  if (after < text.size() && !IsPDFWhiteSpace(text[after]) && !IsPDFDelimiter(text[after])) return false;
  const size_t endobj = text.rfind("endobj");
  return endobj != std::string_view::npos && endobj > after;
}

// Members of object streams are written as objects of their own. In a
// document that is not encrypted their text is copied as read, like any
// untouched object: nothing is parsed and no number loses digits. A text
// holding "endobj" or "stream" (a member that lies, or one the stream does
// not list) is parsed and written instead, so nothing in it can end the
// object early.
bool IsPlainMemberText(std::string_view text) {
  return !text.empty() && text.find("endobj") == std::string_view::npos &&
         text.find("stream") == std::string_view::npos;
}

std::string_view TrimLeadingWhiteSpace(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && IsPDFWhiteSpace(text[at])) ++at;
  return text.substr(at);
}

// The object streams that objects of the list live in. A number that does
// not name a real object stream (a lying entry) is kept and written.
std::vector<int32_t> DroppedObjStms(TPDFDocument& document) {
  std::unordered_set<int32_t> candidates;
  for (int32_t i = 0; i < document.GetObjectCount(); ++i) {
    const TPDFIndObj* indObj = document.GetIndObj(i);
    if (indObj->InObjStm && indObj->ObjStmNumber > 0) candidates.insert(indObj->ObjStmNumber);
  }
  std::vector<int32_t> dropped;
  for (int32_t number : candidates) {
    TPDFIndObj* objStm = document.FindIndObj(number, 0);
    const auto* stream = objStm ? As<TPDFStream>(objStm->GetObject()) : nullptr;
    if (stream && stream->Dictionary() && stream->Dictionary()->GetTypeName() == "ObjStm")
      dropped.push_back(number);
  }
  std::sort(dropped.begin(), dropped.end());
  return dropped;
}

// The text to write for one object: the bytes it was read from when it was
// never parsed and they hold the whole object, else its body's text (built
// in `text`). Empty when there is nothing to write.
std::string_view ObjectTextToWrite(TPDFIndObj& indObj, int32_t status, std::string& text,
                                   std::string& buffer) {
  if (!indObj.Loaded && indObj.InObjStm && status == 0) {
    const std::string_view member = indObj.GetRawTextView(buffer);
    if (IsPlainMemberText(member)) {
      text.assign(member);
      text += "\nendobj\n";
      return text;
    }
  }
  if (!indObj.Loaded) {
    // Objects of object streams are written as objects of their own.
    const std::string_view raw = indObj.InObjStm ? std::string_view() : indObj.GetRawTextView(buffer);
    if (!indObj.InObjStm && (raw.empty() || IsWholeObjectText(raw, indObj.ObjectNumber, indObj.Generation)))
      return TrimLeadingWhiteSpace(raw);
    indObj.GetObject();
    if (!indObj.Loaded) return {};
  }
  const bool enciphered = status == 1 && indObj.Modified;
  if (enciphered) indObj.PrepareWrite();
  text = indObj.Header();
  text += '\n';
  if (indObj.Obj)
    indObj.Obj->AppendText(text);
  else
    text += "null";
  // The body is read again after the save: it goes back to clear.
  if (enciphered) indObj.BeginEdit();
  if (text.back() != '\n') text += '\n';
  text += "endobj\n";
  return text;
}

// Writes the objects in list order and gives the entry of each one written.
std::vector<TPDFXRefEntry> WriteObjects(TPDFDocument& document, TSaveWriter& writer) {
  const std::vector<int32_t> dropped = DroppedObjStms(document);
  const int32_t status = document.EncryptionStatus();
  std::vector<TPDFXRefEntry> entries;
  std::string text;
  std::string buffer;
  for (int32_t i = 0; i < document.GetObjectCount(); ++i) {
    TPDFIndObj& indObj = *document.GetIndObj(i);
    if (std::binary_search(dropped.begin(), dropped.end(), indObj.ObjectNumber)) continue;
    const std::string_view written = ObjectTextToWrite(indObj, status, text, buffer);
    if (written.empty()) continue;
    TPDFXRefEntry entry;
    entry.ObjectNumber = indObj.ObjectNumber;
    entry.Generation = std::clamp(indObj.Generation, 0, kMaxTableGeneration);
    entry.Offset = writer.Position();
    entry.InUse = true;
    entries.push_back(entry);
    writer.Write(written);
    if (written.back() != '\n' && written.back() != '\r') writer.Write("\n");
  }
  // The last entry written for a number is the one the table gives.
  std::stable_sort(entries.begin(), entries.end(), [](const TPDFXRefEntry& a, const TPDFXRefEntry& b) {
    return a.ObjectNumber < b.ObjectNumber;
  });
  return entries;
}

// A run of this many numbers that no object has ends the subsection: the
// next one starts at the following written number. Short gaps are cheaper
// as free entries than as a subsection header; a damaged file may refer to
// an object numbered in the millions, whose table would otherwise hold an
// entry of 20 bytes for every number below it.
constexpr int64_t kLongestFreeRun = 64;

// The subsections of the table as [first, end) ranges: from 0 up to `count`,
// split where more than kLongestFreeRun numbers in a row are not written.
std::vector<std::pair<int64_t, int64_t>> TableSubsections(const std::vector<TPDFXRefEntry>& entries, int64_t count) {
  std::vector<std::pair<int64_t, int64_t>> sections = {{0, 1}};
  for (const TPDFXRefEntry& entry : entries) {
    const int64_t number = entry.ObjectNumber;
    if (number < sections.back().second || number >= count) continue;
    if (number - sections.back().second > kLongestFreeRun) sections.emplace_back(number, number + 1);
    else sections.back().second = number + 1;
  }
  // The table ends at "Size" less one, as readers check, even where the
  // highest numbers were not written.
  if (count - sections.back().second > kLongestFreeRun) sections.emplace_back(count - 1, count);
  else sections.back().second = std::max(sections.back().second, count);
  return sections;
}

// A line of 20 bytes per number; numbers not written inside a subsection
// are free entries holding offset 0. False when an offset does not fit the
// table.
bool WriteTable(TSaveWriter& writer, const std::vector<TPDFXRefEntry>& entries, int64_t count) {
  writer.Write("xref\n");
  size_t next = 0;
  char line[21] = "0000000000 65535 f \n";
  for (const auto& [first, end] : TableSubsections(entries, count)) {
    writer.WriteNumber(first);
    writer.Write(" ");
    writer.WriteNumber(end - first);
    writer.Write("\n");
    for (int64_t number = first; number < end; ++number) {
      while (next < entries.size() && entries[next].ObjectNumber < number) ++next;
      const TPDFXRefEntry* entry = nullptr;
      while (next < entries.size() && entries[next].ObjectNumber == number) entry = &entries[next++];
      if (entry && entry->Offset > kMaxTableOffset) return false;
      PutPadded(line, entry ? entry->Offset : 0, 10);
      PutPadded(line + 11, entry ? entry->Generation : number == 0 ? 65535 : 0, 5);
      line[17] = entry ? 'n' : 'f';
      writer.Write(std::string_view(line, 20));
    }
  }
  return true;
}

}  // namespace

bool TPDFDocument::SaveToStream(TZarvelStream& stream) {
  // Drawing reaches its content stream only when something needs it.
  if (fPageTree) fPageTree->WritePendingContent();
  // Texts moved to the temp file are read back from it while writing.
  const bool openedTemp = !TempFileOpen() && std::any_of(fObjects.begin(), fObjects.end(), [](const auto& o) {
    return o->Swapped;
  }) && OpenTempFile();
  bool saved = false;
  try {
    saved = WriteDocument(stream);
  } catch (const std::exception&) {
    saved = false;
  }
  if (openedTemp) CloseTempFile();
  return saved;
}

bool TPDFDocument::WriteDocument(TZarvelStream& stream) {
  TSaveWriter writer(stream);
  fEntries.clear();
  writer.Write("%PDF-");
  writer.Write(fVersion);
  writer.Write("\n");
  writer.Write(kBinaryMarker);
  fEntries = WriteObjects(*this, writer);
  fObjStmTables.Clear();
  const int64_t tableOffset = writer.Position();
  const int64_t entryCount = static_cast<int64_t>(HighestNumber()) + 1;
  if (!WriteTable(writer, fEntries, entryCount)) return false;
  // The table covers every number up to the highest: so must "Size".
  fTrailer->DeleteKey("XRefStm");
  if (auto* size = As<TPDFNumeric>(fTrailer->GetValue("Size"))) {
    size->SetValue(static_cast<double>(entryCount));
  } else {
    fTrailer->SetValue("Size", fStore->NewNumeric(static_cast<double>(entryCount)));
  }
  std::string text = "trailer\n";
  fTrailer->AppendText(text);
  writer.Write(text);
  writer.Write("startxref\n");
  writer.WriteNumber(tableOffset);
  writer.Write("\n%%EOF\n");
  writer.Flush();
  return !writer.Failed();
}

bool TPDFDocument::SaveToFile(std::u16string_view fileName) {
  std::unique_ptr<TZarvelWideFileStream> file;
  try {
    file = CreateWideFileStream(fileName, kFileModeCreate);
  } catch (const std::exception&) {
    return false;
  }
  return SaveToStream(*file);
}

bool TPDFDocument::SaveToString(std::string& text) {
  TZarvelMemoryStream stream;
  const bool saved = SaveToStream(stream);
  text = saved ? stream.TakeData() : std::string();
  return saved;
}

}  // namespace zarvel
