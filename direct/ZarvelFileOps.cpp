// File-to-file operations over the direct-access reader and writer.
#include "direct/ZarvelFileOps.h"

#include <climits>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "core/ZarvelKeyStrength.h"
#include "core/ZarvelUnicode.h"
#include "direct/ZarvelSmartDocument.h"
#include "direct/ZarvelSmartInfo.h"
#include "direct/ZarvelSmartInputFile.h"
#include "direct/ZarvelSmartReader.h"
#include "direct/ZarvelSmartRender.h"
#include "direct/ZarvelSmartStreams.h"
#include "direct/ZarvelSmartWriter.h"
#include "platform/ZarvelPlatformFiles.h"
#include "platform/ZarvelPlatformSafeWrite.h"

namespace zarvel {

namespace {

// The error codes, from the list the public header's descriptions name.
enum : int32_t {
// Each entry of the included list becomes an enumerator named k plus its Name, holding its Value;
// the codes below are those enumerators.
#define ZARVEL_CODE(Value, Name, Meaning) k##Name = Value,
#include "api/codes/ZarvelFileOpErrors.inc"
#undef ZARVEL_CODE
};
// Objects parsed into one store before it is freed: memory stays flat in
// the object count.
constexpr int32_t kStoreObjects = 100;

// One input of an operation.
struct TSmartInput : TSmartInputFile {
  // 0, 401 or 409.
  int32_t Open(const std::string& path, std::string_view password) {
    // The file is opened without the needs-byte option. Missing and unreadable files both collapse
    // to one code, and a file that is not a PDF gives kBadStructure.
    switch (OpenFile(path, password, /*needsByte=*/false)) {
      case osMissing:
      case osUnreadable: return kMissingOrUnreadable;
      case osNotPdf: return kBadStructure;
      case osOpened: break;
    }
    // The password is not checked here. Callers that read content go on to Unlock, and callers
    // that only rewrite rely on ClearObject's deciphering.
    OpenDocument();
    return 0;
  }
  // Clamped at 0 so that offsets, reservations and loops built on it never start from a negative
  // number.
  int32_t Highest() const { return std::max(Reader->HighestObjectNumber(), 0); }
  // An encrypted file opens with this password: 0 or 404.
  int32_t Unlock(std::string_view password) {
    // On success the password is stored in Info, so later deciphering in ClearObject uses the key
    // it gives.
    if (!PasswordOpens(password)) return kBadPassword;
    Info->SetPassword(password);
    return 0;
  }
  // A file counts as unencrypted only when item 0 of its security text reads exactly "0";
  // AnalyseFile reads the same item as "None".
  bool Encrypted() const { return Info->SecurityInfoText(0) != "0"; }
};

// The output: a temp file beside the target, renamed over it by Commit.
class TSmartOutput {
public:
  // 0, 402 (the target is one of the inputs, or is locked or a folder) or
  // 403.
  int32_t Begin(const std::string& path, std::initializer_list<const TSmartInput*> inputs) {
    // Each target is compared by handle against the open input, so the same file under another
    // spelling is still refused before any temp file exists.
    for (const TSmartInput* input : inputs)
      if (input && platform::PathIsOpenFile(path, input->File.Handle())) return kBadOutput;
    if (!platform::CanReplace(path)) return kBadOutput;
    if (!fFile.Begin(path)) return kWriteFailed;
    // The buffer wraps the temp file and the writer wraps the buffer, so both must be built only
    // after fFile.Begin succeeds.
    fBuffer = std::make_unique<TSmartWriteBuffer>(fFile.File());
    fWriter = std::make_unique<TSmartPDFWriter>(*fBuffer);
    return 0;
  }
  TSmartPDFWriter& Writer() { return *fWriter; }
  // 0 or 403 (nothing left behind).
  int32_t Commit(TPDFDictionary* trailer, TSmartPDFWriter::TTableMode mode) {
    // The order matters. A failed writer is caught first, the table is written with base 0 because
    // this is a whole file and not an update, and the buffer is flushed before the temp file is
    // committed. Any failure returns kWriteFailed.
    if (!trailer || fWriter->Failed() || !fWriter->WriteXRefAndTrailer(*trailer, 0, mode) || !fBuffer->Flush() ||
        !fFile.Commit())
      return kWriteFailed;
    return 0;
  }

private:
  // Members are destroyed in reverse order: fWriter goes first, then fBuffer, then the file they
  // both refer to.
  platform::TSafeFileWriter fFile;
  std::unique_ptr<TSmartWriteBuffer> fBuffer;
  std::unique_ptr<TSmartPDFWriter> fWriter;
};

std::string_view HeaderVersion(const TSmartInput& input, std::string_view minimum) {
  const std::string& version = input.Reader->Version();
  // The comparison is on strings and needs exactly three characters. With input "1.7" and minimum
  // "1.4" the result is "1.7"; with input "1.3" it is "1.4". The view points into the reader's
  // string and lives only as long as the input.
  return version.size() == 3 && version > minimum ? std::string_view(version) : minimum;
}

// The old layout's cross-reference and object streams, and the old Encrypt
// dictionary, mean nothing in a file written object by object.
bool IsOldStructure(const TSmartInput& input, int32_t number, const TPDFObject* obj) {
  // The Encrypt dictionary's number matches whatever object stands there, before any check of its
  // type.
  if (number == input.Info->EncryptNumber()) return true;
  const auto* stream = As<TPDFStream>(obj);
  if (!stream || !stream->Dictionary()) return false;
  const std::string type = stream->Dictionary()->GetTypeName();
  return type == "XRef" || type == "ObjStm";
}

// Object `number` in clear, parsed into `store`: the document's changed copy,
// else the file's object deciphered (members of object streams came out of
// their deciphered stream in clear already). Nil when it has none.
TPDFObject* ClearObject(TSmartInput& input, int32_t number, TPDFStructure& store) {
  // A changed object is reparsed from its text into `store`, so every object handed on lives in
  // the same store. A stream keeps a copy of its data, and a stream whose dictionary fails to
  // parse gets an empty one.
  if (input.Document->IsChanged(number)) {
    const TPDFObject* changed = input.Document->Object(number);
    if (!changed) return nullptr;
    if (const auto* stream = As<TPDFStream>(changed)) {
      auto* dictionary = As<TPDFDictionary>(store.ParseObject(stream->Dictionary()->Text()));
      return store.NewStreamWith(dictionary ? dictionary : store.NewDictionary(), std::string(stream->Data()));
    }
    return store.ParseObject(changed->Text());
  }
  // Deciphering is skipped for members of object streams and for the Encrypt dictionary itself,
  // and happens only when the file's state is esEncrypted.
  TPDFObject* obj = input.Reader->ParseObjectInto(number, &store);
  if (obj && input.Info->EncryptionState() == TSmartPDFInfo::esEncrypted && !input.Reader->IsCompressed(number) &&
      number != input.Info->EncryptNumber())
    input.Info->Crypt().Decrypt(obj, number, input.Reader->GetGeneration(number));
  return obj;
}

// The numbers the file lists and those the document changed, in order:
// a file of a few objects with huge numbers costs what it lists.
std::vector<int32_t> NumbersToWrite(const TSmartInput& input) {
  std::vector<int32_t> numbers;
  numbers.reserve(input.Reader->Entries().size());
  // Number 0 and any non-positive entry are left out. Numbers the document made above the file's
  // highest follow, in ascending order.
  for (const TSmartPDFXRefEntry& entry : input.Reader->Entries())
    if (entry.Number > 0) numbers.push_back(entry.Number);
  for (int32_t number = input.Highest() + 1; number <= input.Document->HighestObjectNumber(); ++number)
    if (input.Document->IsChanged(number)) numbers.push_back(number);
  return numbers;
}

// The rewrite loop: the objects of `input` in clear, each handed to
// `prepare` and written as number + offset; the old structure and listed
// numbers without an object as "null", or skipped when `skipMissing`.
void RewriteObjects(TSmartInput& input, TSmartPDFWriter& writer, int32_t offset, bool skipMissing,
                    const std::function<void(int32_t, TPDFObject*)>& prepare) {
  auto store = std::make_unique<TPDFStructure>();
  int32_t parsed = 0;
  for (int32_t number : NumbersToWrite(input)) {
    // After a write failure the loop stops; Commit then sees Failed() and returns kWriteFailed.
    if (writer.Failed()) break;
    // Every 100th object starts a fresh store, which frees the previous ones. Nothing parsed is
    // kept past its own iteration, so `prepare` must not hold on to `obj`.
    if (++parsed % kStoreObjects == 0) store = std::make_unique<TPDFStructure>();
    TPDFObject* obj = ClearObject(input, number, *store);
    const int32_t generation = input.Reader->GetGeneration(number);
    if (!obj || IsOldStructure(input, number, obj)) {
      // With skipMissing the number is left out of the output altogether, and not even listed as
      // null.
      if (!skipMissing) writer.WriteObject(number + offset, generation, "null");
      continue;
    }
    if (prepare) prepare(number, obj);
    // The object takes its new number, number + offset, but keeps the generation it had in its
    // source file.
    writer.WriteObject(number + offset, generation, obj->Text());
  }
}

int32_t ChecksPermissionWord(int32_t strength, int32_t permissions) {
  if (!IsKeyStrength(strength)) return kBadStrength;
  const auto word = static_cast<uint32_t>(permissions);
  // Bits 16 to 23 must equal the low byte XOR 0xCD. With a low byte of 0x3F, bits 16 to 23 must be
  // 0xF2; a word of 0 fails, because 0 is not 0xCD.
  if (((word >> 16) & 0xFF) != ((word & 0xFF) ^ 0xCD)) return kBadPermissions;
  return 0;
}

}  // namespace

// ------------------------------------------------------------- encryption

int32_t EncryptFile(const std::string& inputPath, const std::string& outputPath, std::string_view ownerPassword,
                    std::string_view userPassword, int32_t strength, int32_t permissions) {
  // Strength and permissions are validated before any file is opened.
  if (const int32_t code = ChecksPermissionWord(strength, permissions)) return code;
  TSmartInput input;
  TSmartOutput output;
  // The input is opened with an empty password, and one that is already encrypted in any way is
  // refused.
  if (const int32_t code = input.Open(inputPath, "")) return code;
  if (input.Info->EncryptionState() != TSmartPDFInfo::esNone) return kAlreadyEncrypted;
  if (const int32_t code = output.Begin(outputPath, {&input})) return code;
  const int32_t highest = input.Highest();
  input.Reader->WriteUpdateTrailer(highest);
  const auto word = static_cast<uint32_t>(permissions);
  // Only the two low nibbles of the word are passed. With a low byte of 0x3F, these are 0xF and
  // 0x3. The new dictionary takes the number just above the file's highest.
  TPDFDictionary* encrypt =
      input.Info->NewEncryptDictionary(ownerPassword, userPassword, strength, static_cast<uint8_t>(word & 0x0F),
                                       static_cast<uint8_t>((word >> 4) & 0x0F), highest + 1);
  if (!encrypt) return kBadStructure;
  TSmartPDFWriter& writer = output.Writer();
  // AES-128 needs a header of at least 1.6; other strengths need at least 1.4. A higher input
  // version is kept.
  writer.WriteHeader(HeaderVersion(input, strength == static_cast<int32_t>(TKeyStrength::AESWith128Bits) ? "1.6" : "1.4"));
  TSmartPDFCrypt& crypt = input.Info->Crypt();
  // Each object is enciphered with its own number and generation before it is written. The Encrypt
  // dictionary is written after the loop, so it never passes through Encrypt.
  RewriteObjects(input, writer, 0, false, [&](int32_t number, TPDFObject* obj) {
    crypt.Encrypt(obj, number, input.Reader->GetGeneration(number));
  });
  writer.WriteObject(highest + 1, 0, encrypt->Text());
  return output.Commit(input.Reader->Trailer(), TSmartPDFWriter::tmRuns);
}

int32_t DecryptFile(const std::string& inputPath, const std::string& outputPath, std::string_view password) {
  TSmartInput input;
  TSmartOutput output;
  if (const int32_t code = input.Open(inputPath, "")) return code;
  // Only files in the esEncrypted state are accepted, and the given password is checked only after
  // that.
  if (input.Info->EncryptionState() != TSmartPDFInfo::esEncrypted) return kNotEncrypted;
  if (const int32_t code = input.Unlock(password)) return code;
  if (const int32_t code = output.Begin(outputPath, {&input})) return code;
  input.Reader->WriteUpdateTrailer(input.Highest());
  TPDFDictionary* trailer = input.Reader->Trailer();
  // The objects come out in clear through ClearObject, and the old Encrypt object is written as
  // null by IsOldStructure, so the trailer must stop naming it.
  if (trailer) trailer->Remove("Encrypt");
  output.Writer().WriteHeader(HeaderVersion(input, "1.4"));
  RewriteObjects(input, output.Writer(), 0, false, nullptr);
  return output.Commit(trailer, TSmartPDFWriter::tmRuns);
}

// ---------------------------------------------------------------- analysis

int32_t AnalyseFile(const std::string& inputPath, std::string_view password, std::vector<std::string>& items) {
  // The list is sized to 32 before any check, so even on failure the caller gets 32 slots. Slots
  // 12 and 16 to 19 are never filled.
  items.assign(32, std::string());
  TSmartInput input;
  if (const int32_t code = input.Open(inputPath, password)) return code;
  // Open does not check the password; Unlock returns kBadPassword when it fails to open the file.
  if (const int32_t code = input.Unlock(password)) return code;
  TSmartPDFDocument& document = *input.Document;
  if (!document.HasPageTree()) return kBadStructure;
  TSmartPDFInfo& info = *input.Info;
  const auto infoText = [&](std::string_view key) { return UnicodeToUtf8(document.GetInformation(key)); };
  items[0] = platform::AbsolutePath(inputPath);
  items[1] = std::to_string(input.Reader->FileSize());
  const char* keys[] = {"Author", "Title", "Subject", "Keywords", "Creator", "Producer"};
  for (int32_t i = 0; i < 6; ++i) items[2 + static_cast<size_t>(i)] = infoText(keys[i]);
  items[8] = input.Reader->Version();
  items[9] = std::to_string(document.PageCount());
  items[10] = infoText("CreationDate");
  items[11] = infoText("ModDate");
  // "None" when unencrypted; otherwise "Owner" or "User", depending on which password opened the
  // file.
  items[13] = info.SecurityInfoText(0) == "0" ? "None" : info.IsOwnerPassword() ? "Owner" : "User";
  const bool rights = info.HasUsageRights();
  items[14] = rights ? "Yes" : "No";
  if (rights) items[15] = UnicodeToUtf8(info.GetUsageRightsName());
  // Security items 0 to 10 fill slots 20 to 30.
  for (int32_t i = 0; i <= 10; ++i) items[20 + static_cast<size_t>(i)] = info.SecurityInfoText(i);
  items[31] = std::to_string(document.FormFieldCount());
  return 0;
}

// ----------------------------------------------------------------- merging

int32_t MergeFiles(const std::string& firstPath, const std::string& secondPath, const std::string& outputPath) {
  TSmartInput first, second;
  TSmartOutput output;
  for (auto [input, path] : {std::pair{&first, &firstPath}, std::pair{&second, &secondPath}}) {
    const int32_t code = input->Open(*path, "");
    // A missing file returns at once. The encryption check runs only on a file that opened; any
    // other failure returns its code.
    if (code == kMissingOrUnreadable) return code;
    if (code == 0 && input->Encrypted()) return kEncryptedMerge;
    if (code != 0) return code;
    if (!input->Document->HasPageTree()) return kBadStructure;
  }
  if (const int32_t code = output.Begin(outputPath, {&first, &second})) return code;
  TSmartPDFDocument& one = *first.Document;
  TSmartPDFDocument& two = *second.Document;
  const int32_t highest1 = first.Highest(), highest2 = second.Highest();
  // Every number of the joined file must stay below 2^31.
  if (static_cast<int64_t>(highest1) + highest2 >= INT32_MAX) return kBadStructure;
  first.Reader->WriteUpdateTrailer(highest1);
  second.Reader->WriteUpdateTrailer(highest2);
  output.Writer().WriteHeader("1.4");
  // Object n of the second file becomes n + highest1. With highest1 = 50, its object 3 is written
  // as 53.
  const int32_t offset = highest1;
  // The second file's objects take the numbers above the first's: what the
  // first file's document makes (a form the first file lacked) goes above
  // them all.
  one.ReserveNumbersThrough(highest1 + highest2);
  const int32_t root1 = one.PagesRootNumber(), root2 = two.PagesRootNumber();
  const int32_t pages1 = one.PageCount(), pages2 = two.PageCount();
  two.PushDownPageAttributes();
  // The parent is given as root1 - offset because RewriteObjects later adds offset to every
  // reference in the second file. With root1 = 3 and offset = 50, the parent is set to -47 and
  // written as 3.
  two.SetPagesParent(root1 - offset, one.GetGeneration(root1));
  // root2 + offset is the second root's number in the output, and pages1 + pages2 is the joined
  // count.
  one.AppendPagesKid(root2 + offset, two.GetGeneration(root2), pages1 + pages2);
  if (two.FormDictionary()) {
    one.AppendFormFields(two.FormFieldsText(), two.FormCalcOrderText(), offset);
    one.MergeFormFonts(two.GetFormFonts(), offset);
    const TSmartFormDefaults defaults = two.GetFormDefaults();
    // When the defaults cannot be merged, the second file's fields carry their own DA instead.
    if (!one.MergeFormDefaults(defaults)) two.PushDownDefaultAppearance(defaults.DefaultAppearance);
  }
  one.AppendOutlines(two, offset);
  RewriteObjects(first, output.Writer(), 0, false, nullptr);
  // The references are offset in `prepare`, before the text is written, so each one points at the
  // renumbered object.
  RewriteObjects(second, output.Writer(), offset, false,
                 [offset](int32_t, TPDFObject* obj) { obj->OffsetReferences(offset); });
  TPDFDictionary* trailer = first.Reader->Trailer();
  if (trailer)
    trailer->SetValue("Size", trailer->Owner()->NewNumeric(static_cast<double>(one.HighestObjectNumber()) + 1));
  return output.Commit(trailer, TSmartPDFWriter::tmRuns);
}

namespace {

// What the check pass of a list merge keeps of a usable file.
struct TMergeRecord {
  std::string Path;
  int32_t Highest = 0;
  int32_t Pages = 0;
  int32_t Root = 0;
  int32_t RootGeneration = 0;
  std::string Fields, CalcOrder, Fonts;
  TSmartFormDefaults FormDefaults;
  // Filled in only by WriteMergedList: the sum of the Highest values of the records before this
  // one.
  int32_t Offset = 0;
  // The joined form's DA differs from this file's: its fields take their
  // own when written.
  bool PushDownAppearance = false;
};

// The input closes when this returns; only the record is kept, so the whole list is never held
// open at once.
std::optional<TMergeRecord> CheckListedFile(const std::string& path, std::string& message) {
  if (!platform::IsRegularFile(path)) {
    message = "File does not exist";
    return std::nullopt;
  }
  TSmartInput input;
  const int32_t code = input.Open(path, "");
  if (code == kMissingOrUnreadable) {
    message = "File could not be opened";
    return std::nullopt;
  }
  if (code != 0 || input.Encrypted()) {
    message = "File is encrypted or may be corrupt";
    return std::nullopt;
  }
  TMergeRecord record;
  record.Path = path;
  record.Highest = input.Reader->HighestObjectNumber();
  record.Root = input.Document->PagesRootNumber();
  // Highest comes from the reader unclamped, so a file with no positive number is reported as
  // corrupt.
  if (record.Highest <= 0 || record.Root == 0) {
    message = "File is corrupt";
    return std::nullopt;
  }
  record.Pages = input.Document->PageCount();
  record.RootGeneration = input.Document->GetGeneration(record.Root);
  record.Fields = input.Document->FormFieldsText();
  record.CalcOrder = input.Document->FormCalcOrderText();
  record.Fonts = input.Document->GetFormFonts();
  record.FormDefaults = input.Document->GetFormDefaults();
  // The success message is written at check time, before any output exists.
  message = "File merged successfully, " + std::to_string(record.Pages) + (record.Pages == 1 ? " page" : " pages");
  return record;
}

// The output names one of the files (however spelled).
bool NamesAnyOf(const std::string& output, const std::vector<TMergeRecord>& records) {
  for (const TMergeRecord& record : records) {
    platform::TZarvelFile file;
    // A listed file that no longer opens is passed over here and is not matched.
    if (file.Open(record.Path, platform::TFileAccess::Read, platform::TFileShare::OthersRead) &&
        platform::PathIsOpenFile(output, file.Handle()))
      return true;
  }
  return false;
}

int32_t WriteMergedList(std::vector<TMergeRecord>& records, const std::string& outputPath) {
  TSmartInput base;
  TSmartOutput output;
  // The first record's file is reopened as the base; any failure is reported as
  // kMissingOrUnreadable.
  if (base.Open(records[0].Path, "") != 0) return kMissingOrUnreadable;
  if (NamesAnyOf(outputPath, records)) return kBadOutput;
  if (const int32_t code = output.Begin(outputPath, {&base})) return code;
  TSmartPDFDocument& document = *base.Document;
  const int32_t baseRoot = records[0].Root;
  int32_t pages = records[0].Pages;
  int64_t size = records[0].Highest;
  for (size_t i = 1; i < records.size(); ++i) {
    // Offsets build up in 64 bits. With Highest values of 40, 25 and 10, the offsets are 40 and 65
    // and the size is 75.
    records[i].Offset = static_cast<int32_t>(size);
    size += records[i].Highest;
  }
  // Every file's objects have their numbers before the base file makes any
  // object (a form it lacked): those go above them all.
  document.ReserveNumbersThrough(static_cast<int32_t>(size));
  for (size_t i = 1; i < records.size(); ++i) {
    TMergeRecord& record = records[i];
    pages += record.Pages;
    // `pages` is the running total, so each new kid carries the count up to and including its own
    // file.
    document.AppendPagesKid(record.Root + record.Offset, record.RootGeneration, pages);
    document.AppendFormFields(record.Fields, record.CalcOrder, record.Offset);
    document.MergeFormFonts(record.Fonts, record.Offset);
    // The result is stored so that the file can push its DA down when it is reopened for writing.
    record.PushDownAppearance = !document.MergeFormDefaults(record.FormDefaults);
  }
  base.Reader->WriteUpdateTrailer(base.Highest());
  TSmartPDFWriter& writer = output.Writer();
  writer.WriteHeader("1.4");
  // Numbers in the base that have no object are left out here, while every other file writes them
  // as null.
  RewriteObjects(base, writer, 0, true, nullptr);
  for (size_t i = 1; i < records.size() && !writer.Failed(); ++i) {
    const TMergeRecord& record = records[i];
    TSmartInput further;
    // The file passed its check pass but no longer opens: the result is reported as a write
    // failure.
    if (further.Open(record.Path, "") != 0) return kWriteFailed;
    // The base root minus the offset becomes the base root again once RewriteObjects adds the
    // offset.
    further.Document->SetPagesParent(baseRoot - record.Offset, base.Document->GetGeneration(baseRoot));
    if (record.PushDownAppearance) further.Document->PushDownDefaultAppearance(record.FormDefaults.DefaultAppearance);
    RewriteObjects(further, writer, record.Offset, false,
                   [&record](int32_t, TPDFObject* obj) { obj->OffsetReferences(record.Offset); });
  }
  TPDFDictionary* trailer = base.Reader->Trailer();
  if (trailer)
    trailer->SetValue("Size", trailer->Owner()->NewNumeric(static_cast<double>(document.HighestObjectNumber()) + 1));
  return output.Commit(trailer, TSmartPDFWriter::tmRuns);
}

}  // namespace

// Each listed path gives exactly one message, in order. A thrown exception during the check is
// reported as "File could not be opened".
TMergeListResult MergeFileList(const std::vector<std::string>& files, const std::string& outputPath) {
  TMergeListResult result;
  std::vector<TMergeRecord> records;
  int64_t total = 0;
  for (const std::string& path : files) {
    std::string message;
    std::optional<TMergeRecord> record;
    try {
      record = CheckListedFile(path, message);
    } catch (const std::exception&) {
      message = "File could not be opened";
    }
    // Object numbers of the joined file stay below 2^31.
    if (record && total + record->Highest >= INT32_MAX - 1) {
      record.reset();
      message = "File could not be opened";
    }
    if (record) {
      total += record->Highest;
      records.push_back(std::move(*record));
    }
    result.Messages.push_back(std::move(message));
  }
  // With fewer than two usable files nothing is written, and Code keeps the value TMergeListResult
  // starts with.
  if (records.size() < 2) return result;
  try {
    result.Code = WriteMergedList(records, outputPath);
  } catch (const std::exception&) {
    result.Code = kWriteFailed;
  }
  // Merged is set only on success; files dropped in the check pass are not counted.
  if (result.Code == 0) result.Merged = static_cast<int32_t>(records.size());
  return result;
}

// --------------------------------------------------------- page extraction

int32_t ExtractFilePages(const std::string& inputPath, const std::string& outputPath, std::string_view rangeText) {
  TSmartInput input;
  TSmartOutput output;
  if (const int32_t code = input.Open(inputPath, "")) return code;
  if (const int32_t code = output.Begin(outputPath, {&input})) return code;
  // Members of object streams are written on their own and must then be
  // enciphered with their own key: only an empty user password gives it.
  if (input.Info->EncryptionState() != TSmartPDFInfo::esNone && !input.Info->SetPassword("")) {
    for (const TSmartPDFXRefEntry& entry : input.Reader->Entries())
      if (entry.Kind == 'c') return kBadPassword;
  }
  TSmartPDFDocument& document = *input.Document;
  // The range text is applied by the document; if it is rejected, the result is kBadStructure.
  if (!document.ExtractFilePages(rangeText)) return kBadStructure;
  input.Reader->WriteUpdateTrailer(document.HighestObjectNumber());
  TSmartPDFWriter& writer = output.Writer();
  writer.WriteHeader(HeaderVersion(input, "1.4"));
  bool encryptWritten = false;
  const int32_t encryptNumber = input.Info->EncryptNumber();
  for (int32_t i = 1; i <= document.KeptObjectCount() && !writer.Failed(); ++i) {
    const int32_t number = document.KeptObjectNumber(i);
    const std::string text = document.ObjectSource(number);
    // Kept objects are indexed from 1; a kept number with no source text is written as null.
    writer.WriteObject(number, document.GetGeneration(number), text.empty() ? std::string_view("null") : text);
    encryptWritten = encryptWritten || number == encryptNumber;
  }
  // The Encrypt dictionary is always carried over when the file has one, even if no kept page
  // reached it.
  if (encryptNumber != 0 && !encryptWritten) {
    const std::string text = document.ObjectSource(encryptNumber);
    if (!text.empty()) writer.WriteObject(encryptNumber, document.GetGeneration(encryptNumber), text);
  }
  // One subsection from 0 lists every number up to the highest kept; a few
  // objects with huge numbers get subsections by runs instead.
  const int64_t written = document.KeptObjectCount() + 1;
  // With 100 kept objects, `written` is 101 and the limit is 1404: a highest number of 1404 gives
  // one full table, and 1405 gives runs.
  const TSmartPDFWriter::TTableMode mode =
      document.HighestObjectNumber() <= 4 * written + 1000 ? TSmartPDFWriter::tmFullFile : TSmartPDFWriter::tmRuns;
  return output.Commit(input.Reader->Trailer(), mode);
}

// ------------------------------------------------------ page content, XMP

int32_t ExtractFilePageContent(const std::string& inputPath, std::string_view password, int32_t pageNumber,
                               std::string& content) {
  // The output is cleared first, so it is empty on any failure and when the page is not found.
  content.clear();
  TSmartInput input;
  if (const int32_t code = input.Open(inputPath, password)) return code;
  if (const int32_t code = input.Unlock(password)) return code;
  TSmartPageRef page;
  // A page number with no page still returns 0, with `content` left empty.
  if (input.Document->FindPage(pageNumber, page)) content = input.Document->GetPageContent(page);
  return 0;
}

int32_t ExtractFilePageText(const std::string& inputPath, std::string_view password, int32_t pageNumber, int32_t mode,
                            std::u16string& text) {
  text.clear();
  TSmartInput input;
  if (const int32_t code = input.Open(inputPath, password)) return code;
  if (const int32_t code = input.Unlock(password)) return code;
  TSmartPageRef page;
  // The text is produced by a renderer over the document, in the given mode; a missing page leaves
  // `text` empty and still returns 0.
  if (input.Document->FindPage(pageNumber, page)) text = TSmartPageRender(*input.Document).ExtractPageText(page, mode);
  return 0;
}

int32_t GetFileMetadata(const std::string& inputPath, std::string& metadata) {
  metadata.clear();
  TSmartInput input;
  if (const int32_t code = input.Open(inputPath, "")) return code;
  // Only the empty password is tried, so a file that needs a user password returns kBadPassword.
  if (const int32_t code = input.Unlock("")) return code;
  metadata = input.Info->GetFileMetadata();
  return 0;
}

}  // namespace zarvel
