// A Separation colour space: one tint, mapped by its tint transform into the
// alternate space, gives both a packed RGB colour for the raster canvas and
// a PostScript colour command for EPS output (custom CMYK colours keep
// their colorant name). Results are cached per tint.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "render/interpret/ZarvelFunctions.h"
#include "render/devices/ZarvelRenderDevice.h"

namespace zarvel {

class TPDFArray;

class TPDFSeparationSpace final : public TPDFDeviceSeparation {
public:
  // Distinct tints remembered; past this the cache starts again.
  static constexpr size_t kMaxCachedTints = 4096;

  // From [/Separation name alternate tintTransform]; any part missing
  // leaves its default, and every tint then gives black and "0.5 setgray".
  TPDFSeparationSpace(const TPDFArray& colorSpace, std::string key);

  // Sets CurrentColor and CurrentCommand for the tint.
  void TintToColor(double tint);
  // CurrentCommand for the tint; cached tints cost no evaluation.
  std::string PostScriptCommand(double tint) override {
    TintToColor(tint);
    return CurrentCommand;
  }

  std::string AlternateSpace;
  std::string ColorantName;
  std::string Key;
  uint32_t CurrentColor = 0;  // red bits 0-7, green 8-15, blue 16-23
  std::string CurrentCommand;

  const TPDFFunction* TintTransform() const { return fTintTransform.get(); }
  // How often the transform ran: once per distinct tint while cached.
  int64_t Evaluations() const { return fEvaluations; }

private:
  void Convert(double tint);

  std::unique_ptr<TPDFFunction> fTintTransform;
  std::unordered_map<uint64_t, std::pair<uint32_t, std::string>> fCache;
  int64_t fEvaluations = 0;
};

}  // namespace zarvel
