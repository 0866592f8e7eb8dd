/*
 * Builds sampled, exponential, stitching and calculator functions (types 0, 2, 3 and 4) from PDF
 * dictionaries or streams, and evaluates them. CreatePDFFunction starts Build with a fresh
 * context. Build resolves the object, dispatches on FunctionType, and returns null for anything
 * unusable, too deep, self-containing or wider than kMaxArity. The base constructor derives input
 * and output counts from Domain and Range, and each Evaluate clips its outputs through
 * ClipToRange. Stitching functions call Build for their children with the shared context, which
 * tracks depth and the objects still being built.
 */
#include "render/interpret/ZarvelFunctions.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/ZarvelStructure.h"
#include "render/interpret/ZarvelCalculatorFunction.h"

namespace zarvel {

namespace {

// Stitching functions nest no deeper than this; a function that contains
// itself is cut where it comes round again.
constexpr int32_t kMaxFunctionDepth = 16;
// Sampled functions interpolate across at most this many inputs at once
// (2^n corners each); further inputs take their lower sample.
constexpr int32_t kMaxInterpolatedInputs = 10;

double Clip(double x, double low, double high) {
  // NaN maps to the low end rather than spreading into indices.
  if (std::isnan(x)) return low;
  if (x <= low) return low;
  if (x >= high) return high;
  return x;
}

// Returns the default whenever the key does not yield a number.
double NumberOf(const TPDFDictionary& dict, const char* key, double defaultValue) {
  if (const auto* number = dict.GetValueAs<TPDFNumeric>(key)) return number->GetValue();
  return defaultValue;
}

struct TBuildContext {
  int32_t Depth = 0;
  std::set<const TPDFObject*> Open;  // the functions being built around this one
};

std::unique_ptr<TPDFFunction> Build(TPDFObject* object, TBuildContext& context);

class TSampledFunction final : public TPDFFunction {
public:
  // Any other width makes Usable false, and Build then drops the function.
  static bool ValidBits(int32_t bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 12 || bits == 16 || bits == 24 || bits == 32;
  }

  // Size entries that are missing, non-finite or below 1 become 1, and larger ones are capped at
  // 2^32-1. A short Encode becomes [0, size-1] for each input, and Decode defaults to Range and is
  // padded with zeros.
  TSampledFunction(const TPDFDictionary& dict, std::string data) : TPDFFunction(dict), fData(std::move(data)) {
    const std::vector<double> size = ReadNumberArray(dict, "Size");
    fBits = static_cast<int32_t>(NumberOf(dict, "BitsPerSample", 0));
    fEncode = ReadNumberArray(dict, "Encode");
    fDecode = ReadNumberArray(dict, "Decode");
    if (fDecode.empty()) fDecode = fRange;
    for (int32_t i = 0; i < fInputCount; ++i) {
      const double s = i < int32_t(size.size()) ? size[size_t(i)] : 1;
      fSize.push_back(std::isfinite(s) && s >= 1 ? static_cast<uint64_t>(std::min(s, 4294967295.0)) : 1);
    }
    if (fEncode.size() < size_t(2 * fInputCount)) {
      fEncode.clear();
      for (const uint64_t s : fSize) {
        fEncode.push_back(0);
        fEncode.push_back(double(s - 1));
      }
    }
    fDecode.resize(std::max(fDecode.size(), size_t(2 * fOutputCount)), 0.0);
  }

  bool Usable() const { return ValidBits(fBits) && fOutputCount > 0; }

  void Evaluate(std::vector<double>& inputs, std::vector<double>& outputs) const override {
    outputs.assign(size_t(fOutputCount), 0.0);
    inputs.resize(std::max(inputs.size(), size_t(fInputCount)), 0.0);
    std::vector<uint64_t> base(static_cast<size_t>(fInputCount));
    std::vector<double> fraction(static_cast<size_t>(fInputCount));
    std::vector<int32_t> spread;  // inputs that fall between two samples
    for (int32_t i = 0; i < fInputCount; ++i) {
      const size_t k = size_t(i);
      inputs[k] = Clip(inputs[k], fDomain[2 * k], fDomain[2 * k + 1]);
      const double top = double(fSize[k] - 1);
      // For example, with Domain [0 1], Size 5 and the default Encode [0 4], x=0.3 gives e=1.2,
      // base 1 and fraction 0.2.
      const double e = Clip(Interpolate(inputs[k], fDomain[2 * k], fDomain[2 * k + 1], fEncode[2 * k], fEncode[2 * k + 1]), 0, top);
      base[k] = static_cast<uint64_t>(std::floor(e));
      fraction[k] = e - std::floor(e);
      // An input at the top sample, or past the first kMaxInterpolatedInputs that fall between
      // samples, contributes only its base sample.
      if (fraction[k] > 0 && base[k] + 1 < fSize[k] && int32_t(spread.size()) < kMaxInterpolatedInputs)
        spread.push_back(i);
    }
    std::vector<double> sum(size_t(fOutputCount), 0.0);
    // Each bit of corner picks the lower or upper sample for one spread input. With one spread
    // input of fraction 0.2, the two corners weigh 0.8 and 0.2.
    for (uint32_t corner = 0; corner < (1u << spread.size()); ++corner) {
      double weight = 1;
      std::vector<uint64_t> index = base;
      for (size_t s = 0; s < spread.size(); ++s) {
        const size_t k = size_t(spread[s]);
        const bool upper = (corner >> s) & 1;
        weight *= upper ? fraction[k] : 1 - fraction[k];
        index[k] += upper ? 1 : 0;
      }
      // Corners with zero weight are skipped, so no sample is read for them.
      if (weight == 0) continue;
      for (int32_t j = 0; j < fOutputCount; ++j) sum[size_t(j)] += weight * Sample(index, j);
    }
    // For 8 bits this is 255, and the weighted sum maps from [0, 255] onto that output's Decode
    // pair.
    const double maxSample = std::ldexp(1.0, fBits) - 1;
    for (int32_t j = 0; j < fOutputCount; ++j) {
      const size_t k = size_t(j);
      outputs[k] = ClipToRange(j, Interpolate(sum[k], 0, maxSample, fDecode[2 * k], fDecode[2 * k + 1]));
    }
  }

private:
  // Sample value `j` at the grid point; bits past the data read as zero,
  // positions past 64 bits as zero too.
  double Sample(const std::vector<uint64_t>& index, int32_t j) const {
    // Any step past 64 bits lies past every table that fits in memory.
    uint64_t position = 0, stride = 1, bit = 0;
    // The grid is row-major with the first input varying fastest: position = i0 + Size0*(i1 +
    // Size1*...).
    for (size_t k = 0; k < index.size(); ++k) {
      uint64_t step = 0;
      if (__builtin_mul_overflow(stride, index[k], &step) || __builtin_add_overflow(position, step, &position))
        return 0;
      // A saturated stride makes any later nonzero index overflow, so Sample returns 0 for it.
      if (__builtin_mul_overflow(stride, fSize[k], &stride)) stride = UINT64_MAX;
    }
    // Bit offset = (position*outputs + j)*bits. For example, 8 bits, 2 outputs, position 3 and j=1
    // give bit 56, which is byte 7.
    if (__builtin_mul_overflow(position, uint64_t(fOutputCount), &bit) || __builtin_add_overflow(bit, uint64_t(j), &bit) ||
        __builtin_mul_overflow(bit, uint64_t(fBits), &bit) || bit / 8 >= fData.size())
      return 0;
    uint64_t value = 0;
    const uint64_t first = bit;
    for (int32_t b = 0; b < fBits; ++b) {
      const uint64_t at = first + uint64_t(b);
      const size_t byte = size_t(at / 8);
      // Bits are read most significant first within each byte.
      const uint32_t bitValue = byte < fData.size() ? (uint8_t(fData[byte]) >> (7 - at % 8)) & 1 : 0;
      value = value << 1 | bitValue;
    }
    return double(value);
  }

  std::string fData;
  std::vector<uint64_t> fSize;
  int32_t fBits = 0;
  std::vector<double> fEncode, fDecode;
};

class TExponentialFunction final : public TPDFFunction {
public:
  // C0 defaults to [0] and C1 to [1]. Both are padded to the longer length, capped at kMaxArity,
  // and that length sets the output count instead of Range.
  explicit TExponentialFunction(const TPDFDictionary& dict) : TPDFFunction(dict) {
    fC0 = ReadNumberArray(dict, "C0");
    fC1 = ReadNumberArray(dict, "C1");
    if (fC0.empty()) fC0 = {0.0};
    if (fC1.empty()) fC1 = {1.0};
    fN = NumberOf(dict, "N", 1.0);
    const size_t n = std::min(std::max(fC0.size(), fC1.size()), size_t(kMaxArity));
    fC0.resize(n, 0.0);
    fC1.resize(n, 1.0);
    fOutputCount = static_cast<int32_t>(n);
  }

  void Evaluate(std::vector<double>& inputs, std::vector<double>& outputs) const override {
    const double x = inputs.empty() ? 0 : inputs[0];
    // For example, N=2, x=0.5, C0=[0] and C1=[1] give 0.25.
    const double power = std::pow(x, fN);
    outputs.resize(fC0.size());
    for (size_t j = 0; j < fC0.size(); ++j) {
      const double y = fC0[j] + power * (fC1[j] - fC0[j]);
      outputs[j] = ClipToRange(int32_t(j), std::isfinite(y) ? y : 0.0);
    }
  }

private:
  std::vector<double> fC0, fC1;
  double fN = 1;
};

class TStitchingFunction final : public TPDFFunction {
public:
  // A null child stays in place, so child indices stay aligned with Bounds and Encode. Without
  // Range, the output count comes from the first child that was built.
  TStitchingFunction(const TPDFDictionary& dict, TBuildContext& context) : TPDFFunction(dict) {
    fBounds = ReadNumberArray(dict, "Bounds");
    fEncode = ReadNumberArray(dict, "Encode");
    if (fEncode.empty()) fEncode = {0, 1};
    if (const auto* functions = ResolvedAs<TPDFArray>(dict.GetValue("Functions"))) {
      for (TPDFObject* item : functions->Items()) {
        if (fFunctions.size() >= size_t(kMaxArity) * 8) break;
        fFunctions.push_back(Build(item, context));
      }
    }
    if (fOutputCount == 0) {
      for (const auto& f : fFunctions)
        if (f) {
          fOutputCount = f->OutputCount();
          break;
        }
    }
  }

  void Evaluate(std::vector<double>& inputs, std::vector<double>& outputs) const override {
    if (inputs.empty()) inputs.push_back(0);
    const double low = fDomain.size() >= 2 ? fDomain[0] : 0, high = fDomain.size() >= 2 ? fDomain[1] : 0;
    const double x = inputs[0] = Clip(inputs[0], low, high);
    const size_t count = fFunctions.size();
    // Takes the first function whose bound exceeds x, or otherwise the last one. With Bounds
    // [0.5], two functions and Domain [0 1], x=0.7 picks function 1 on [0.5, 1] and uses Encode
    // entries 2 and 3.
    size_t chosen = count ? count - 1 : 0;
    for (size_t i = 0; i + 1 < count; ++i) {
      if (i < fBounds.size() && x < fBounds[i]) {
        chosen = i;
        break;
      }
    }
    // The chosen - 1 branch runs only when chosen is positive, so it never wraps.
    const double lower = chosen == 0 ? low : chosen - 1 < fBounds.size() ? fBounds[chosen - 1] : high;
    const double upper = chosen < fBounds.size() && chosen + 1 < count ? fBounds[chosen] : high;
    const double e0 = 2 * chosen < fEncode.size() ? fEncode[2 * chosen] : 0;
    const double e1 = 2 * chosen + 1 < fEncode.size() ? fEncode[2 * chosen + 1] : 1;
    // With no children, or a child that failed to build, the outputs are zeros.
    if (chosen >= count || !fFunctions[chosen]) {
      outputs.assign(size_t(fOutputCount), 0.0);
      return;
    }
    // The caller's first input is overwritten with the encoded value.
    inputs[0] = Interpolate(x, lower, upper, e0, e1);
    fFunctions[chosen]->Evaluate(inputs, outputs);
    for (int32_t j = 0; j < int32_t(outputs.size()); ++j) outputs[size_t(j)] = ClipToRange(j, outputs[size_t(j)]);
  }

private:
  std::vector<double> fBounds, fEncode;
  std::vector<std::unique_ptr<TPDFFunction>> fFunctions;
};

std::unique_ptr<TPDFFunction> Build(TPDFObject* object, TBuildContext& context) {
  TPDFObject* resolved = Resolved(object);
  const TPDFDictionary* dict = As<TPDFDictionary>(resolved);
  const TPDFStream* stream = As<TPDFStream>(resolved);
  // Types 0 and 4 need stream data. The other types read only the dictionary.
  if (stream) dict = stream->Dictionary();
  // Open holds the objects currently being built, so a cycle returns null. A function shared by
  // siblings is not a cycle, because it leaves Open once built.
  if (!dict || context.Depth >= kMaxFunctionDepth || context.Open.contains(resolved)) return nullptr;
  const auto* typeNumber = dict->GetValueAs<TPDFNumeric>("FunctionType");
  const int64_t type = typeNumber ? typeNumber->GetInteger() : -1;
  std::unique_ptr<TPDFFunction> function;
  context.Open.insert(resolved);
  ++context.Depth;
  switch (type) {
    case 0:
      if (stream) {
        auto sampled = std::make_unique<TSampledFunction>(*dict, stream->GetDecodedData());
        if (sampled->Usable()) function = std::move(sampled);
      }
      break;
    case 2: function = std::make_unique<TExponentialFunction>(*dict); break;
    case 3: function = std::make_unique<TStitchingFunction>(*dict, context); break;
    case 4:
      if (stream) {
        const std::string program = stream->GetDecodedData();
        function = std::make_unique<TPDFCalculatorFunction>(*dict, program);
        if (!static_cast<TPDFCalculatorFunction&>(*function).Compiled()) function.reset();
      }
      break;
    default: break;
  }
  --context.Depth;
  context.Open.erase(resolved);
  // Checked after construction, because the exponential and stitching constructors can change the
  // output count.
  if (function && (function->InputCount() > TPDFFunction::kMaxArity || function->OutputCount() > TPDFFunction::kMaxArity))
    function.reset();
  return function;
}

}  // namespace

std::vector<double> ReadNumberArray(const TPDFDictionary& dict, const char* key) {
  std::vector<double> values;
  const auto* array = ResolvedAs<TPDFArray>(dict.GetValue(key));
  if (!array) return values;
  // Entries past the first 4096 are ignored, and non-numeric entries read as 0.
  values.reserve(size_t(std::min(array->Count(), 4096)));
  for (TPDFObject* item : array->Items()) {
    if (values.size() >= 4096) break;
    const auto* number = ResolvedAs<TPDFNumeric>(item);
    values.push_back(number ? number->GetValue() : 0.0);
  }
  return values;
}

TPDFFunction::TPDFFunction(const TPDFDictionary& dict) {
  fDomain = ReadNumberArray(dict, "Domain");
  fRange = ReadNumberArray(dict, "Range");
  // A trailing odd entry is ignored, and a missing Domain means zero inputs.
  fInputCount = static_cast<int32_t>(fDomain.size() / 2);
  fOutputCount = static_cast<int32_t>(fRange.size() / 2);
}

double TPDFFunction::Interpolate(double x, double xmin, double xmax, double ymin, double ymax) {
  // Equal endpoints return ymin instead of dividing by zero. A non-finite result also falls back
  // to ymin.
  if (xmax == xmin) return ymin;
  const double k = (ymax - ymin) / (xmax - xmin);
  // This is the same line as ymin + (x - xmin)*k. For example, x=0.3 from [0, 1] onto [0, 4] gives
  // 1.2.
  const double y = k * x + (ymax - k * xmax);
  return std::isfinite(y) ? y : ymin;
}

double TPDFFunction::ClipToRange(int32_t j, double value) const {
  const size_t k = size_t(j);
  // An output with no Range pair passes through unclipped.
  if (2 * k + 1 >= fRange.size()) return value;
  return Clip(value, fRange[2 * k], fRange[2 * k + 1]);
}

std::unique_ptr<TPDFFunction> CreatePDFFunction(TPDFObject* object) {
  TBuildContext context;
  return Build(object, context);
}

}  // namespace zarvel
