/*
 * Composes PDF affine matrices and maps points through them; each out-parameter form delegates to
 * the value-returning one.
 */
#include "core/ZarvelMatrix.h"

namespace zarvel {

TPDFMatrix MatrixMultiply(const TPDFMatrix& m1, const TPDFMatrix& m2) {
  // Example: m1 translating by (5, 0) and then m2 scaling by 2 gives e = 5*2 + 0*0 + 0 = 10.
  return TPDFMatrix{m1.a * m2.a + m1.b * m2.c,        m1.a * m2.b + m1.b * m2.d,
                    m1.c * m2.a + m1.d * m2.c,        m1.c * m2.b + m1.d * m2.d,
                    m1.e * m2.a + m1.f * m2.c + m2.e, m1.e * m2.b + m1.f * m2.d + m2.f};
}

void MatrixMultiply(TPDFMatrix& result, const TPDFMatrix& m1, const TPDFMatrix& m2) {
  // Computed into a temporary first: `result` may alias m1 or m2.
  result = MatrixMultiply(m1, m2);
}

TPDFPoint MatrixTransformPoint(const TPDFMatrix& m, const TPDFPoint& p) {
  return TPDFPoint{m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f};
}

void MatrixTransformPoint(const TPDFMatrix& m, const TPDFPoint& p, TPDFPoint& q) {
  q = MatrixTransformPoint(m, p);
}

}  // namespace zarvel
