// The process-wide cache of parsed installed faces.
#include "fonts/ZarvelSystemFaces.h"

#include <atomic>
#include <list>
#include <mutex>
#include <string>

#include "fonts/ZarvelTrueTypeCollection.h"
#include "platform/ZarvelPlatformFiles.h"

namespace zarvel {

namespace {

struct TCachedFace {
  platform::TFontFaceKey Face;
  platform::TFileIdentity Identity;
  TSystemFaceProgram Program;
};

class TSystemFaceCache {
public:
  static TSystemFaceCache& Instance() {
    static TSystemFaceCache cache;
    return cache;
  }

  std::optional<TSystemFaceProgram> Find(const platform::TFontFaceKey& face, const platform::TFileIdentity& identity) {
    const std::lock_guard lock(fMutex);
    for (auto entry = fEntries.begin(); entry != fEntries.end(); ++entry) {
      if (entry->Face != face) continue;
      if (entry->Identity != identity) {
        fEntries.erase(entry);
        return std::nullopt;
      }
      fEntries.splice(fEntries.begin(), fEntries, entry);
      return entry->Program;
    }
    return std::nullopt;
  }

  void Add(TCachedFace entry) {
    const std::lock_guard lock(fMutex);
    // Another thread may have parsed the same face meanwhile.
    std::erase_if(fEntries, [&](const TCachedFace& old) { return old.Face == entry.Face; });
    fEntries.push_front(std::move(entry));
    while (fEntries.size() > kMaxCachedSystemFaces) fEntries.pop_back();
  }

  void Clear() {
    const std::lock_guard lock(fMutex);
    fEntries.clear();
  }

  std::atomic<size_t> Parses{0};

private:
  std::mutex fMutex;
  std::list<TCachedFace> fEntries;  // the face used last first
};

std::optional<TSystemFaceProgram> ParseSystemFace(const platform::TFontFaceKey& face) {
  std::optional<platform::TFontProgram> program = platform::ReadFontProgram(face);
  if (!program) return std::nullopt;
  std::string bytes = program->IsCollection
                          ? ExtractCollectionFace(program->Bytes, static_cast<uint32_t>(face.Index & 0xFFFF))
                          : std::move(program->Bytes);
  // The maps, names and metrics of a CFF face sit in the same tables as a
  // TrueType face's; only its version tag ("OTTO") tells the parser otherwise.
  if (program->Kind == platform::TFontProgramKind::OpenTypeCff && bytes.size() >= 4)
    bytes.replace(0, 4, std::string("\0\1\0\0", 4));
  auto parser = std::make_shared<TPDFTrueTypeParser>();
  if (program->Kind != platform::TFontProgramKind::Other) parser->LoadFromString(bytes);
  return TSystemFaceProgram{std::move(parser), program->Kind};
}

}  // namespace

std::optional<TSystemFaceProgram> LoadSystemFaceProgram(const platform::TFontFaceKey& face) {
  TSystemFaceCache& cache = TSystemFaceCache::Instance();
  const std::optional<platform::TFileIdentity> identity = platform::FileIdentity(face.Path);
  if (!identity) return std::nullopt;
  if (std::optional<TSystemFaceProgram> cached = cache.Find(face, *identity)) return cached;
  std::optional<TSystemFaceProgram> parsed = ParseSystemFace(face);
  cache.Parses.fetch_add(1, std::memory_order_relaxed);
  // A file changed while it was read is not kept: its next use reads it again.
  if (parsed && platform::FileIdentity(face.Path) == identity) cache.Add({face, *identity, *parsed});
  return parsed;
}

size_t SystemFaceParseCount() { return TSystemFaceCache::Instance().Parses.load(std::memory_order_relaxed); }

void ReleaseSystemFaces() { TSystemFaceCache::Instance().Clear(); }

}  // namespace zarvel
