// PDF functions: sampled (type 0), exponential (type 2), stitching (type 3)
// and PostScript calculator (type 4), built once from a function object and
// evaluated any number of times.
//
// Sampled functions interpolate between samples (multilinear). Calculator
// programs are split into an operation list once; each evaluation starts
// from an empty stack. Values read from files are bounded: at most 32 inputs
// and outputs, sample tables sized in 64 bits and read only where data
// exists, programs capped in length, stack depth and operations run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zarvel {

class TPDFObject;
class TPDFDictionary;

class TPDFFunction {
public:
  static constexpr int32_t kMaxArity = 32;

  virtual ~TPDFFunction() = default;

  // Sets `outputs` to the function's outputs. Sampled and stitching
  // functions clip the inputs to the domain in place.
  virtual void Evaluate(std::vector<double>& inputs, std::vector<double>& outputs) const = 0;

  int32_t InputCount() const { return fInputCount; }
  int32_t OutputCount() const { return fOutputCount; }
  const std::vector<double>& Domain() const { return fDomain; }
  const std::vector<double>& Range() const { return fRange; }

  // k x + (ymax - k xmax), k = (ymax - ymin) / (xmax - xmin); ymin when the
  // interval has equal ends.
  static double Interpolate(double x, double xmin, double xmax, double ymin, double ymax);

protected:
  explicit TPDFFunction(const TPDFDictionary& dict);
  // Clips output j to the range, where there is one.
  double ClipToRange(int32_t j, double value) const;

  std::vector<double> fDomain;
  std::vector<double> fRange;
  int32_t fInputCount = 0;
  int32_t fOutputCount = 0;
};

// The function of a dictionary or stream (references followed); nullptr for
// another object, an unknown FunctionType, or a function whose entries
// cannot be evaluated within the bounds above.
std::unique_ptr<TPDFFunction> CreatePDFFunction(TPDFObject* object);

// The numbers of an array (a reference followed), an element that is not a
// number giving 0; empty for anything else.
std::vector<double> ReadNumberArray(const TPDFDictionary& dict, const char* key);

}  // namespace zarvel
