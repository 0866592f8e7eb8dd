/*
 * Tests the matrix helpers: MatrixMultiply in its out-parameter and returning forms, and
 * MatrixTransformPoint. They use a six-value matrix whose entries all differ, so a misplaced term
 * in any product shows up as a wrong number.
 */
#include "core/ZarvelMatrix.h"

#include <gtest/gtest.h>

namespace zarvel {
namespace {

// Entries are in the order a, b, c, d, e, f that the point formula below uses.
const TPDFMatrix kSample{2, 3, 5, 7, 11, 13};

TEST(MatrixMultiply, IdentityLeavesAnyMatrix) {
  TPDFMatrix result{};
  MatrixMultiply(result, kIdentityMatrix, kSample);
  EXPECT_EQ(result, kSample);
  MatrixMultiply(result, kSample, kIdentityMatrix);
  EXPECT_EQ(result, kSample);
  // A value-initialised matrix must already be the identity, so callers can start from
  // TPDFMatrix{} without filling it in.
  EXPECT_EQ(TPDFMatrix{}, kIdentityMatrix);
}

// MatrixMultiply(A, B) maps a point through A first and then through B. The two orders give
// different points, which fixes the convention.
TEST(MatrixMultiply, FirstMatrixActsFirstOnPoints) {
  const TPDFMatrix scale{2, 0, 0, 3, 0, 0};
  const TPDFMatrix translate{1, 0, 0, 1, 10, 20};
  // Scale then move: (1, 1) -> (2, 3) -> (12, 23).
  EXPECT_EQ(MatrixTransformPoint(MatrixMultiply(scale, translate), TPDFPoint{1, 1}),
            (TPDFPoint{12, 23}));
  // Move then scale: (1, 1) -> (11, 21) -> (22, 63).
  EXPECT_EQ(MatrixTransformPoint(MatrixMultiply(translate, scale), TPDFPoint{1, 1}),
            (TPDFPoint{22, 63}));
  // Every term of the product, with values that keep each one visible.
  const TPDFMatrix other{17, 19, 23, 29, 31, 37};
  // The expected terms follow the row-vector layout: the result's e and f are the first matrix's e
  // and f pushed through the second's linear part, plus the second's e and f.
  EXPECT_EQ(MatrixMultiply(kSample, other),
            (TPDFMatrix{2 * 17 + 3 * 23, 2 * 19 + 3 * 29, 5 * 17 + 7 * 23, 5 * 19 + 7 * 29,
                        11 * 17 + 13 * 23 + 31, 11 * 19 + 13 * 29 + 37}));
}

// Writing the result into an operand must give the same product as writing it to a separate
// matrix, so every term must come from the inputs as they were before any output is stored.
TEST(MatrixMultiply, ResultMayAliasEitherOperand) {
  const TPDFMatrix other{17, 19, 23, 29, 31, 37};
  const TPDFMatrix expected = MatrixMultiply(kSample, other);
  TPDFMatrix first = kSample;
  MatrixMultiply(first, first, other);
  EXPECT_EQ(first, expected);
  TPDFMatrix second = other;
  MatrixMultiply(second, kSample, second);
  EXPECT_EQ(second, expected);
  TPDFMatrix both = kSample;
  MatrixMultiply(both, both, both);
  EXPECT_EQ(both, MatrixMultiply(kSample, kSample));
}

TEST(MatrixTransformPoint, TranslationAndGeneralForm) {
  TPDFPoint moved;
  MatrixTransformPoint(TPDFMatrix{1, 0, 0, 1, 10, 20}, TPDFPoint{0, 0}, moved);
  EXPECT_EQ(moved, (TPDFPoint{10, 20}));
  // x' = a x + c y + e, y' = b x + d y + f.
  EXPECT_EQ(MatrixTransformPoint(kSample, TPDFPoint{1, 2}),
            (TPDFPoint{2 * 1 + 5 * 2 + 11, 3 * 1 + 7 * 2 + 13}));
  // The point may be transformed in place.
  TPDFPoint p{1, 2};
  // Here the output aliases the input, so the new x must not feed y. With (1, 2) the result is
  // 2+10+11 = 23 and 3+14+13 = 30.
  MatrixTransformPoint(kSample, p, p);
  EXPECT_EQ(p, (TPDFPoint{23, 30}));
}

}  // namespace
}  // namespace zarvel
