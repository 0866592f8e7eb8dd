// File-to-file operations and signing: encrypt, decrypt, analyse, merge,
// extract pages, page content, metadata and SignFile.
#include <algorithm>
#include <exception>

#include "api/Zarvel0719.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelUnicode.h"
#include "direct/ZarvelDigitalSignatures.h"
#include "direct/ZarvelFileOps.h"

namespace zarvel {

TZarvelAnalysis::TZarvelAnalysis() = default;

// Handles are registered only after an analysis succeeds. An object whose registration failed
// keeps Id 0 and is not unregistered, and erasing one from fAnalyses also frees its handle.
TZarvelAnalysis::~TZarvelAnalysis() {
  if (Id != 0) ObjectHandles().Unregister(Id);
}

namespace {

// Codes reported when an exception escapes: reading operations use kReadFailed and writing ones
// kWriteFailed.
constexpr int32_t kReadFailed = 401, kWriteFailed = 403;

// A caller's UTF-8 file name as the system takes it (invalid sequences
// replaced).
std::string FileNameOf(std::string_view name) { return UnicodeToUtf8(Utf8ToUnicode(name)); }

// Runs an operation that reports a code; an exception counts as `failure`.
template <class F>
int32_t Guarded(int32_t failure, F&& operation) {
  // Only std::exception is caught; the operation's own code, 0 included, passes straight through.
  try {
    return operation();
  } catch (const std::exception&) {
    return failure;
  }
}

}  // namespace

int32_t TZarvel0719::EncryptFile(std::string_view inputFileName, std::string_view outputFileName,
                                 std::string_view ownerPassword, std::string_view userPassword, int32_t strength,
                                 int32_t permissions) {
  // The operation's code, or kWriteFailed after an exception, becomes the last error; the call
  // returns 1 only when it is 0.
  fLastErrorCode = Guarded(kWriteFailed, [&] {
    return zarvel::EncryptFile(FileNameOf(inputFileName), FileNameOf(outputFileName), ownerPassword, userPassword,
                               strength, permissions);
  });
  return fLastErrorCode == 0 ? 1 : 0;
}

int32_t TZarvel0719::DecryptFile(std::string_view inputFileName, std::string_view outputFileName,
                                 std::string_view password) {
  fLastErrorCode = Guarded(kWriteFailed, [&] {
    return zarvel::DecryptFile(FileNameOf(inputFileName), FileNameOf(outputFileName), password);
  });
  return fLastErrorCode == 0 ? 1 : 0;
}

// ---------------------------------------------------------------- analyses

int32_t TZarvel0719::AnalyseFile(std::string_view inputFileName, std::string_view password) {
  auto analysis = std::make_unique<TZarvelAnalysis>();
  fLastErrorCode = Guarded(kReadFailed, [&] {
    // Items are filled in before the object gets a handle, so a failed analysis is discarded
    // without ever getting an id.
    return zarvel::AnalyseFile(FileNameOf(inputFileName), password, analysis->Items);
  });
  if (fLastErrorCode != 0) return 0;
  analysis->Id = ObjectHandles().Register(THandleKind::Analysis, this, analysis.get());
  if (analysis->Id == 0) return 0;
  fAnalyses.push_back(std::move(analysis));
  // Returns the id the caller passes to GetAnalysisInfo and DeleteAnalysis.
  return fAnalyses.back()->Id;
}

std::string TZarvel0719::GetAnalysisInfo(int32_t analysisID, int32_t item) {
  const auto* analysis =
      analysisID == 0 ? nullptr : ObjectHandles().Find<TZarvelAnalysis>(analysisID, THandleKind::Analysis, this);
  // Items count from 0 here, unlike file-list items.
  if (!analysis || item < 0 || item >= static_cast<int32_t>(analysis->Items.size())) return {};
  return UnicodeToUtf8(Utf8ToUnicode(analysis->Items[static_cast<size_t>(item)]));
}

int32_t TZarvel0719::DeleteAnalysis(int32_t analysisID) {
  if (analysisID == 0 || !ObjectHandles().Find<TZarvelAnalysis>(analysisID, THandleKind::Analysis, this)) return 0;
  // Erasing destroys the analysis, whose destructor releases its handle.
  std::erase_if(fAnalyses, [analysisID](const auto& analysis) { return analysis->Id == analysisID; });
  return 1;
}

// ----------------------------------------------------------------- merging

int32_t TZarvel0719::MergeFiles(std::string_view firstFileName, std::string_view secondFileName,
                                std::string_view outputFileName) {
  const int32_t code = Guarded(kWriteFailed, [&] {
    return zarvel::MergeFiles(FileNameOf(firstFileName), FileNameOf(secondFileName), FileNameOf(outputFileName));
  });
  fLastErrorCode = code;
  return code == 0 ? 1 : 0;
}

int32_t TZarvel0719::MergeFileListFast(std::string_view listName, std::string_view outputFileName) {
  const TZarvelFileList* list = FindFileList(listName);
  if (!list) return 0;
  std::vector<std::string> files;
  // Names are copied out first because clearing and adding the result list below can move the
  // elements of fFileLists and leave list pointing at freed memory. Indexes here count from 0.
  for (int32_t i = 0; i < list->Files.Count(); ++i) files.push_back(FileNameOf(list->Files.GetString(i)));
  const std::string resultName = std::string(listName) + "Result";
  // For a list named "Batch" the messages go to "BatchResult", emptied first so it holds only this
  // run's messages.
  ClearFileList(resultName);
  TMergeListResult result;
  try {
    result = zarvel::MergeFileList(files, FileNameOf(outputFileName));
  } catch (const std::exception&) {
    result.Merged = 0;
    result.Code = kWriteFailed;
  }
  for (const std::string& message : result.Messages) AddToFileList(resultName, message);
  // A nonzero code is kept. A clean run that merged something resets the last error, and a clean
  // run that merged nothing leaves it as it was.
  if (result.Code != 0) fLastErrorCode = result.Code;
  else if (result.Merged > 0) fLastErrorCode = 0;
  return result.Merged;
}

// ------------------------------------------------------ pages and metadata

int32_t TZarvel0719::ExtractFilePages(std::string_view inputFileName, std::string_view outputFileName,
                                      std::string_view rangeText) {
  fLastErrorCode = Guarded(kWriteFailed, [&] {
    return zarvel::ExtractFilePages(FileNameOf(inputFileName), FileNameOf(outputFileName), rangeText);
  });
  return fLastErrorCode == 0 ? 1 : 0;
}

std::string TZarvel0719::ExtractFilePageContent(std::string_view inputFileName, std::string_view password,
                                                int32_t page) {
  fLastErrorCode = 0;
  std::string content;
  try {
    fLastErrorCode = zarvel::ExtractFilePageContent(FileNameOf(inputFileName), password, page, content);
  } catch (const std::exception&) {
    // On an exception any partial content is dropped and an empty string returned.
    content.clear();
  }
  return content;
}

std::string TZarvel0719::ExtractFilePageText(std::string_view inputFileName, std::string_view password, int32_t page,
                                             int32_t options) {
  std::u16string text;
  fLastErrorCode = Guarded(kReadFailed, [&] {
    return zarvel::ExtractFilePageText(FileNameOf(inputFileName), password, page, options, text);
  });
  // The text is returned only when the code is 0.
  return fLastErrorCode == 0 ? UnicodeToUtf8(text) : std::string();
}

std::string TZarvel0719::GetFileMetadata(std::string_view inputFileName) {
  std::string metadata;
  fLastErrorCode = Guarded(kReadFailed, [&] { return zarvel::GetFileMetadata(FileNameOf(inputFileName), metadata); });
  if (fLastErrorCode != 0) metadata.clear();
  return metadata;
}

// ----------------------------------------------------------------- signing

int32_t TZarvel0719::SignFile(std::string_view inputFileName, std::string_view inputPassword,
                              std::string_view fieldName, std::string_view outputFileName,
                              std::string_view pfxFileName, std::string_view pfxPassword, std::string_view reason,
                              std::string_view location, std::string_view contactInfo) {
  const std::string input = FileNameOf(inputFileName), output = FileNameOf(outputFileName),
                    pfx = FileNameOf(pfxFileName);
  const std::u16string field = Utf8ToUnicode(fieldName);
  const TSignRequest request{input, inputPassword, field, output, pfx, pfxPassword, reason, location, contactInfo};
  // Returns the signing result itself, srWriteFailed after an exception, and leaves fLastErrorCode
  // untouched.
  return Guarded(srWriteFailed, [&] { return static_cast<int32_t>(zarvel::SignFile(request)); });
}

}  // namespace zarvel
