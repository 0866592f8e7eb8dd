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
  TSignInput input;
  const std::string inputPath(request.InputPath), outputPath(request.OutputPath);
  if (const TSignResult result = input.Open(inputPath, request.InputPassword); result != srSigned) return result;
  platform::TSigningIdentity identity;
  if (const TSignResult result = LoadIdentity(std::string(request.PfxPath), request.PfxPassword, identity);
      result != srSigned)
    return result;
  if (platform::PathIsOpenFile(outputPath, input.File.Handle()) || !platform::CanReplace(outputPath))
    return srWriteFailed;

  // The signature's room: a trial signature of a digest's length.
  const size_t trial = identity.SignData("12345678901234567890").size();
  if (trial == 0) return srSignFailed;
  TSmartPDFDocument& document = *input.Document;
  const int32_t field = SignatureField(document, request.FieldName);
  if (field == 0) return srSignFailed;
  std::string date;
  PDFDateNow(date);
  const int32_t signature = document.SetFieldValueObject(
      field, SignatureDictionaryText(trial + kContentsSpare, date, request.Reason, request.Location, request.ContactInfo));
  if (signature == 0) return srSignFailed;
  document.KeepContentsClear(signature);

  // The update, built in memory after the input's bytes.
  const int64_t base = input.File.Size();
  if (base <= 0) return srWriteFailed;
  TZarvelMemoryStream update;
  input.Stream->Seek(base - 1, TSeekOrigin::Beginning);
  const std::string last = input.Stream->ReadString(1);
  if (last != "\n" && last != "\r") update.WriteString("\n");
  TSmartPDFWriter writer(update);
  TPDFDictionary* trailer = document.WriteChanges(writer);
  if (!trailer || !writer.WriteXRefAndTrailer(*trailer, base, TSmartPDFWriter::tmRuns)) return srWriteFailed;
  std::string bytes = update.TakeData();
  const auto inUpdate = static_cast<size_t>(writer.GetObjectPosition(signature));
  const auto length = static_cast<size_t>(writer.GetObjectLength(signature));
  if (length == 0 || inUpdate + length > bytes.size()) return srSignFailed;
  const int64_t position = base + static_cast<int64_t>(inUpdate);
  const int64_t fileSize = base + static_cast<int64_t>(bytes.size());
  std::string object = bytes.substr(inUpdate, length);
  size_t digitsStart = 0, digitsLength = 0;
  int64_t ranges[4] = {};
  if (!PatchByteRange(object, position, fileSize, digitsStart, digitsLength, ranges)) return srSignFailed;
  bytes.replace(inUpdate, length, object);

  // The digest of everything but the signature's digits: the input whole
  // (the first range reaches into the update), then the update's bytes
  // inside the two ranges.
  platform::TZarvelDigest digester;
  if (!digester.Create(platform::TDigestAlgorithm::SHA1)) return srSignFailed;
  platform::TSafeFileWriter output;
  if (!output.Begin(outputPath) || !CopyAndDigest(input.File, output.File(), digester) ||
      !WriteAt(output.File(), base, bytes))
    return srWriteFailed;
  std::string digest;
  if (!DigestUpdateRange(digester, bytes, base, 0, ranges[1]) ||
      !DigestUpdateRange(digester, bytes, base, ranges[2], ranges[2] + ranges[3]) || !digester.Finish(digest))
    return srSignFailed;
  const std::string hex = digest.size() == 20 ? UpperHex(identity.SignData(digest)) : std::string();
  if (hex.empty() || hex.size() > digitsLength) return srSignFailed;
  const std::string digits = hex + std::string(digitsLength - hex.size(), '0');
  if (!WriteAt(output.File(), position + static_cast<int64_t>(digitsStart), digits)) return srWriteFailed;
  return output.Commit() ? srSigned : srWriteFailed;
}

}  // namespace zarvel
