/*
 * UTF-16 file names are converted to UTF-8 and passed to the platform file layer. Path splitting
 * is pure string work, with "/", "\" and ":" all taken as separators. CreateWideFileStream turns a
 * mode word into access and sharing, or treats it as a create request, and throws
 * EZarvelFileCreateError on failure. ReadWideFile and WriteWideFile wrap it and turn any
 * std::exception into false.
 */
#include "core/ZarvelFiles.h"

#include <exception>
#include <utility>

#include "core/ZarvelUnicode.h"

namespace zarvel {

namespace {

// "/" for this system, "\" and ":" for names written the Windows way.
constexpr std::u16string_view kSeparators = u"/\\:";
// With separators in the set, a dot that comes before the last separator is not found:
// "dir.d/file" stops at "/" and has no extension.
constexpr std::u16string_view kSeparatorsAndDot = u"/\\:.";

// Position of the dot that starts the extension, or npos.
size_t ExtensionDot(std::u16string_view path) {
  // "a/b.txt" finds the dot at 3, so the extension is ".txt".
  const size_t last = path.find_last_of(kSeparatorsAndDot);
  return last != std::u16string_view::npos && path[last] == u'.' ? last
                                                                 : std::u16string_view::npos;
}

// Any sharing value other than the three deny constants opens exclusively.
platform::TFileShare ShareOfMode(int32_t share) {
  switch (share) {
    case kFileShareDenyWrite:
      return platform::TFileShare::OthersRead;
    case kFileShareDenyRead:
      return platform::TFileShare::OthersWrite;
    case kFileShareDenyNone:
      return platform::TFileShare::OthersReadWrite;
    default:
      return platform::TFileShare::Exclusive;
  }
}

// Opens by the low bits and sharing bits of `mode`; other bits are ignored.
bool OpenByMode(platform::TZarvelFile& file, const std::string& path, int32_t mode) {
  // The low two bits pick the access and bits 4 to 7 the sharing. Values beyond ReadWrite or
  // DenyNone refuse to open.
  const int32_t access = mode & 3;
  const int32_t share = mode & 0xF0;
  if (access > kFileModeReadWrite || share > kFileShareDenyNone)
    return false;
  // Any access value that passed the check and is neither Read nor Write opens read-write.
  const platform::TFileAccess fileAccess = access == kFileModeRead    ? platform::TFileAccess::Read
                                           : access == kFileModeWrite ? platform::TFileAccess::Write
                                                                      : platform::TFileAccess::ReadWrite;
  return file.Open(path, fileAccess, ShareOfMode(share));
}

}  // namespace

bool WideFileExists(std::u16string_view name) {
  platform::TPathStatus status;
  // Any file time counts: files stamped 1970 (reproducible builds, archives)
  // exist as much as any other.
  return platform::GetPathStatus(UnicodeToUtf8(name), status) && !status.IsDirectory;
}

bool WideDirectoryExists(std::u16string_view name) {
  return platform::IsDirectory(UnicodeToUtf8(name));
}

bool WideDeleteFile(std::u16string_view name) {
  return platform::DeleteFile(UnicodeToUtf8(name));
}

std::u16string WideExtractFileName(std::u16string_view path) {
  const size_t last = path.find_last_of(kSeparators);
  // "C:name" gives "name"; a path with no separator is returned whole.
  return std::u16string(last == std::u16string_view::npos ? path : path.substr(last + 1));
}

std::u16string WideExtractFilePath(std::u16string_view path) {
  const size_t last = path.find_last_of(kSeparators);
  // The trailing separator is kept: "a/b.txt" gives "a/".
  return last == std::u16string_view::npos ? std::u16string()
                                           : std::u16string(path.substr(0, last + 1));
}

std::u16string WideExtractFileExt(std::u16string_view path) {
  const size_t dot = ExtensionDot(path);
  // The extension includes its dot.
  return dot == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(dot));
}

std::u16string WideChangeFileExt(std::u16string_view path, std::u16string_view ext) {
  // With no extension, substr(0, npos) keeps the whole path. So "a/b" with ".pdf" gives "a/b.pdf",
  // and so does "a/b.txt".
  std::u16string result(path.substr(0, ExtensionDot(path)));
  result += ext;
  return result;
}

std::u16string WideExpandFileName(std::u16string_view name) {
  return Utf8ToUnicodeNoBom(platform::AbsolutePath(UnicodeToUtf8(name)));
}

int64_t TZarvelWideFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  const platform::TFileOrigin fileOrigin = origin == TSeekOrigin::Beginning
                                               ? platform::TFileOrigin::Beginning
                                           : origin == TSeekOrigin::Current
                                               ? platform::TFileOrigin::Current
                                               : platform::TFileOrigin::End;
  return fFile.Seek(offset, fileOrigin);
}

bool TZarvelWideFileStream::SetSize(int64_t size) {
  // A negative size is refused. The stream is sought to the new size before truncating and stays
  // positioned there.
  return size >= 0 && Seek(size, TSeekOrigin::Beginning) == size && fFile.Truncate(size);
}

std::unique_ptr<TZarvelWideFileStream> CreateWideFileStream(std::u16string_view name,
                                                            int32_t mode) {
  platform::TZarvelFile file;
  const std::string path = UnicodeToUtf8(name);
  // kFileModeCreate is compared as a whole value before the mode is split into access and sharing
  // bits.
  const bool opened = mode == kFileModeCreate ? file.Create(path) : OpenByMode(file, path, mode);
  if (!opened)
    throw EZarvelFileCreateError();
  return std::make_unique<TZarvelWideFileStream>(std::move(file));
}

bool ReadWideFile(std::u16string_view name, std::string& bytes) {
  try {
    // The bytes are read into a local first, so `bytes` stays unchanged when opening or reading
    // throws.
    std::string read = CreateWideFileStream(name, kFileModeRead | kFileShareDenyWrite)->ReadString();
    bytes = std::move(read);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool WriteWideFile(std::u16string_view name, std::string_view bytes) {
  try {
    // The stream is created, which may throw, and WriteString's result is returned; a thrown
    // std::exception becomes false.
    return CreateWideFileStream(name, kFileModeCreate)->WriteString(bytes);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace zarvel
