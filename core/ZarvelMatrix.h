// The 2x3 affine matrix of PDF ([a b c d e f]) and its point.
#pragma once

namespace zarvel {

// A point (x, y) maps to (a x + c y + e, b x + d y + f). Default-constructed
// it is the identity.
struct TPDFMatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  bool operator==(const TPDFMatrix&) const = default;
};

struct TPDFPoint {
  double x = 0, y = 0;
  bool operator==(const TPDFPoint&) const = default;
};

inline constexpr TPDFMatrix kIdentityMatrix{1, 0, 0, 1, 0, 0};

// result = m1 x m2 in the PDF convention: m1 acts first on points, then m2
// (so a "cm" operand is m1 and the current matrix m2). `result` may be the
// same object as either operand.
void MatrixMultiply(TPDFMatrix& result, const TPDFMatrix& m1, const TPDFMatrix& m2);
TPDFMatrix MatrixMultiply(const TPDFMatrix& m1, const TPDFMatrix& m2);

void MatrixTransformPoint(const TPDFMatrix& m, const TPDFPoint& p, TPDFPoint& q);
TPDFPoint MatrixTransformPoint(const TPDFMatrix& m, const TPDFPoint& p);

}  // namespace zarvel
