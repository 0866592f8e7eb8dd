// Signing a PDF file with a PFX identity.
#include "direct/ZarvelDigitalSignatures.h"

#include <algorithm>
#include <memory>

#include "core/ZarvelDates.h"
#include "core/ZarvelDigest.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelStructure.h"
#include "direct/ZarvelSmartCrypt.h"
#include "direct/ZarvelSmartDocument.h"
#include "direct/ZarvelSmartInputFile.h"
#include "direct/ZarvelSmartInfo.h"
#include "direct/ZarvelSmartReader.h"
#include "direct/ZarvelSmartStreams.h"
#include "direct/ZarvelSmartWriter.h"
#include "platform/ZarvelPlatformDigest.h"
#include "platform/ZarvelPlatformFiles.h"
#include "platform/ZarvelPlatformSafeWrite.h"
#include "platform/ZarvelPlatformSigning.h"

namespace zarvel {

namespace {

constexpr std::string_view kPlaceholders[4] = {"999999999990", "999999999991", "999999999992", "999999999993"};
constexpr int64_t kTwelveDigits = 1000000000000;
// Room kept in Contents beyond the trial signature: a real signature may
// come out a few bytes longer.
constexpr size_t kContentsSpare = 256;
constexpr int64_t kCopyBlock = 1 << 20;

std::string ZeroFilled12(int64_t value) {
  std::string digits = std::to_string(value);
  return std::string(12 - digits.size(), '0') + digits;
}

// The PFX file's bytes: srSigned, srPfxMissing, srPfxUnreadable, or srNotPfx
// when it is larger than any PFX file.
TSignResult ReadPfx(const std::string& path, std::string& bytes) {
  if (!platform::IsRegularFile(path)) return srPfxMissing;
  platform::TZarvelFile file;
  if (!file.Open(path, platform::TFileAccess::Read, platform::TFileShare::OthersRead)) return srPfxUnreadable;
  const int64_t size = file.Size();
  if (size < 0) return srPfxUnreadable;
  if (size > static_cast<int64_t>(platform::kMaxPfxSize)) return srNotPfx;
  bytes.resize(static_cast<size_t>(size));
  if (file.Read(bytes.data(), size) != size) return srPfxUnreadable;
  return srSigned;
}

// The identity of a PFX file; the file's bytes (the key among them) are
// wiped once read.
TSignResult LoadIdentity(const std::string& path, std::string_view password, platform::TSigningIdentity& identity) {
  std::string pfx;
  TSignResult result = ReadPfx(path, pfx);
  if (result == srSigned) {
    switch (identity.Load(pfx, password)) {
      case platform::TPfxStatus::Loaded: break;
      case platform::TPfxStatus::NotPfx: result = srNotPfx; break;
      case platform::TPfxStatus::ImportFailed: result = srPfxImportFailed; break;
      case platform::TPfxStatus::NoKey: result = srNoPrivateKey; break;
    }
  }
  WipeString(pfx);
  return result;
}

// The input, only read: its file, reader, facts and document.
struct TSignInput : TSmartInputFile {
  TSignResult Open(const std::string& path, std::string_view password) {
    switch (OpenFile(path, password, /*needsByte=*/true)) {
      case osMissing: return srInputMissing;
      case osUnreadable: return srInputUnreadable;
      case osNotPdf: return srInputNotPdf;
      case osOpened: break;
    }
    // The update's strings are enciphered with the file's key: without it
    // the signed file could not be read.
    if (!PasswordOpens(password)) return srInputUnreadable;
    OpenDocument();
    return srSigned;
  }
};

// Copies the whole input into the output and digests it on the way: every
// byte of the input is signed, and reading the file back for its digest
// would read it twice.
bool CopyAndDigest(platform::TZarvelFile& from, platform::TZarvelFile& to, platform::TZarvelDigest& digest) {
  if (from.Seek(0, platform::TFileOrigin::Beginning) != 0) return false;
  std::string block(static_cast<size_t>(kCopyBlock), '\0');
  for (;;) {
    const int64_t read = from.Read(block.data(), kCopyBlock);
    if (read < 0) return false;
    if (read == 0) return true;
    if (to.Write(block.data(), read) != read || !digest.Update(block.data(), static_cast<size_t>(read))) return false;
  }
}

// Digests the part of the update that lies in the file range [start, end),
// the update standing at `base` of the file.
bool DigestUpdateRange(platform::TZarvelDigest& digest, std::string_view update, int64_t base, int64_t start,
                       int64_t end) {
  const int64_t from = std::max(start, base) - base;
  const int64_t to = std::min(end, base + static_cast<int64_t>(update.size())) - base;
  return from >= to || digest.Update(update.data() + from, static_cast<size_t>(to - from));
}

bool WriteAt(platform::TZarvelFile& file, int64_t position, std::string_view bytes) {
  return file.Seek(position, platform::TFileOrigin::Beginning) == position &&
         file.Write(bytes.data(), static_cast<int64_t>(bytes.size())) == static_cast<int64_t>(bytes.size());
}

std::string UpperHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

// The field whose V the signature becomes: a signature field of that title,
// else a new one on page 1. 0 when there is none and no page 1.
int32_t SignatureField(TSmartPDFDocument& document, std::u16string_view title) {
  if (const int32_t existing = document.FindSignatureField(title)) return existing;
  TSmartPageRef page;
  if (!document.FindPage(1, page)) return 0;
  return document.AddSignatureField(title, page);
}

// One signing run. Each step answers srSigned to go on, or the failure that
// ends the run; the output file exists only once the last step commits it.
class TSigning {
public:
  explicit TSigning(const TSignRequest& request)
      : fRequest(request), fInputPath(request.InputPath), fOutputPath(request.OutputPath) {}

  TSignResult Run() {
    TSignResult result = OpenInputAndIdentity();
    if (result == srSigned) result = SetSignatureDictionary();
    if (result == srSigned) result = WriteUpdate();
    if (result == srSigned) result = PatchSignatureObject();
    if (result == srSigned) result = WriteInputAndUpdate();
    if (result == srSigned) result = WriteSignatureAndCommit();
    return result;
  }

private:
  TSignResult OpenInputAndIdentity();
  TSignResult SetSignatureDictionary();
  TSignResult WriteUpdate();
  TSignResult PatchSignatureObject();
  TSignResult WriteInputAndUpdate();
  TSignResult SignRanges(std::string& digits);
  TSignResult WriteSignatureAndCommit();

  const TSignRequest& fRequest;
  const std::string fInputPath, fOutputPath;
  TSignInput fInput;
  platform::TSigningIdentity fIdentity;
  int32_t fSignature = 0;  // the signature dictionary's object number
  int64_t fBase = 0;       // the input's size: where the update starts
  std::string fUpdate;
  // The signature dictionary's object: where it lies in the update and in
  // the file, and where Contents' digits lie in it.
  size_t fObjectAt = 0, fObjectLength = 0;
  int64_t fObjectPosition = 0;
  size_t fDigitsStart = 0, fDigitsLength = 0;
  int64_t fRanges[4] = {};
  platform::TZarvelDigest fDigester;
  platform::TSafeFileWriter fOutput;
};

TSignResult TSigning::OpenInputAndIdentity() {
  if (const TSignResult result = fInput.Open(fInputPath, fRequest.InputPassword); result != srSigned) return result;
  if (const TSignResult result = LoadIdentity(std::string(fRequest.PfxPath), fRequest.PfxPassword, fIdentity);
      result != srSigned)
    return result;
  if (platform::PathIsOpenFile(fOutputPath, fInput.File.Handle()) || !platform::CanReplace(fOutputPath))
    return srWriteFailed;
  return srSigned;
}

// The signature dictionary as the value of its field, with room in Contents
// for a trial signature of a digest's length and some spare.
TSignResult TSigning::SetSignatureDictionary() {
  const size_t trial = fIdentity.SignData("12345678901234567890").size();
  if (trial == 0) return srSignFailed;
  TSmartPDFDocument& document = *fInput.Document;
  const int32_t field = SignatureField(document, fRequest.FieldName);
  if (field == 0) return srSignFailed;
  std::string date;
  PDFDateNow(date);
  fSignature = document.SetFieldValueObject(field, SignatureDictionaryText(trial + kContentsSpare, date, fRequest.Reason,
                                                                           fRequest.Location, fRequest.ContactInfo));
  if (fSignature == 0) return srSignFailed;
  document.KeepContentsClear(fSignature);
  return srSigned;
}

// The update, built in memory to stand after the input's bytes, on a line
// of its own.
TSignResult TSigning::WriteUpdate() {
  fBase = fInput.File.Size();
  if (fBase <= 0) return srWriteFailed;
  TZarvelMemoryStream update;
  fInput.Stream->Seek(fBase - 1, TSeekOrigin::Beginning);
  const std::string last = fInput.Stream->ReadString(1);
  if (last != "\n" && last != "\r") update.WriteString("\n");
  TSmartPDFWriter writer(update);
  TPDFDictionary* trailer = fInput.Document->WriteChanges(writer);
  if (!trailer || !writer.WriteXRefAndTrailer(*trailer, fBase, TSmartPDFWriter::tmRuns)) return srWriteFailed;
  fUpdate = update.TakeData();
  fObjectAt = static_cast<size_t>(writer.GetObjectPosition(fSignature));
  fObjectLength = static_cast<size_t>(writer.GetObjectLength(fSignature));
  return srSigned;
}

// ByteRange written into the signature's object, now that the object's
// place and the file's size are known.
TSignResult TSigning::PatchSignatureObject() {
  if (fObjectLength == 0 || fObjectAt + fObjectLength > fUpdate.size()) return srSignFailed;
  fObjectPosition = fBase + static_cast<int64_t>(fObjectAt);
  const int64_t fileSize = fBase + static_cast<int64_t>(fUpdate.size());
  std::string object = fUpdate.substr(fObjectAt, fObjectLength);
  if (!PatchByteRange(object, fObjectPosition, fileSize, fDigitsStart, fDigitsLength, fRanges)) return srSignFailed;
  fUpdate.replace(fObjectAt, fObjectLength, object);
  return srSigned;
}

// The output's bytes but for the signature, the input digested on the way.
TSignResult TSigning::WriteInputAndUpdate() {
  if (!fDigester.Create(platform::TDigestAlgorithm::SHA1)) return srSignFailed;
  if (!fOutput.Begin(fOutputPath) || !CopyAndDigest(fInput.File, fOutput.File(), fDigester) ||
      !WriteAt(fOutput.File(), fBase, fUpdate))
    return srWriteFailed;
  return srSigned;
}

// The digest of everything but the signature's digits: the input whole
// (the first range reaches into the update), then the update's bytes inside
// the two ranges. Its signature in hexadecimal, padded with zeros to fill
// Contents.
TSignResult TSigning::SignRanges(std::string& digits) {
  std::string digest;
  if (!DigestUpdateRange(fDigester, fUpdate, fBase, 0, fRanges[1]) ||
      !DigestUpdateRange(fDigester, fUpdate, fBase, fRanges[2], fRanges[2] + fRanges[3]) ||
      !fDigester.Finish(digest))
    return srSignFailed;
  const std::string hex = digest.size() == 20 ? UpperHex(fIdentity.SignData(digest)) : std::string();
  if (hex.empty() || hex.size() > fDigitsLength) return srSignFailed;
  digits = hex + std::string(fDigitsLength - hex.size(), '0');
  return srSigned;
}

TSignResult TSigning::WriteSignatureAndCommit() {
  std::string digits;
  if (const TSignResult result = SignRanges(digits); result != srSigned) return result;
  if (!WriteAt(fOutput.File(), fObjectPosition + static_cast<int64_t>(fDigitsStart), digits)) return srWriteFailed;
  return fOutput.Commit() ? srSigned : srWriteFailed;
}

}  // namespace

std::string SignatureDictionaryText(size_t contentsBytes, std::string_view date, std::string_view reason,
                                    std::string_view location, std::string_view contactInfo) {
  TPDFStructure store;
  TPDFDictionary* dictionary = store.NewDictionary();
  dictionary->SetValue("Type", store.NewName("Sig"));
  dictionary->SetValue("Filter", store.NewName("Adobe.PPKLite"));
  dictionary->SetValue("SubFilter", store.NewName("adbe.pkcs7.sha1"));
  dictionary->SetValue("Contents", store.NewString(std::string(contentsBytes, '\0'), true));
  TPDFArray* ranges = store.NewArray();
  for (std::string_view placeholder : kPlaceholders) ranges->Add(store.ParseObject(placeholder));
  dictionary->SetValue("ByteRange", ranges);
  dictionary->SetValue("M", store.NewString(date, false));
  dictionary->SetValue("Reason", store.NewString(reason, false));
  dictionary->SetValue("Location", store.NewString(location, false));
  dictionary->SetValue("ContactInfo", store.NewString(contactInfo, false));
  return dictionary->Text();
}

bool PatchByteRange(std::string& object, int64_t position, int64_t fileSize, size_t& digitsStart,
                    size_t& digitsLength, int64_t ranges[4]) {
  const size_t first = object.find(kPlaceholders[0]);
  if (first == std::string::npos) return false;
  // Contents is the hexadecimal string written before ByteRange.
  const size_t close = object.rfind('>', first);
  const size_t open = close == std::string::npos ? std::string::npos : object.rfind('<', close);
  if (open == std::string::npos || close <= open + 1) return false;
  digitsStart = open + 1;
  digitsLength = close - open - 1;
  ranges[0] = 0;
  ranges[1] = position + static_cast<int64_t>(open);
  ranges[2] = position + static_cast<int64_t>(close) + 1;
  ranges[3] = fileSize - ranges[2];
  for (int i = 0; i < 4; ++i) {
    if (ranges[i] < 0 || ranges[i] >= kTwelveDigits) return false;
    const size_t at = object.find(kPlaceholders[i]);
    if (at == std::string::npos) return false;
    object.replace(at, 12, ZeroFilled12(ranges[i]));
  }
  return true;
}

TSignResult SignFile(const TSignRequest& request) {
  if (request.FieldName.empty()) return srNoFieldName;
  return TSigning(request).Run();
}

}  // namespace zarvel
