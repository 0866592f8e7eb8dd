#include "direct/ZarvelDigitalSignatures.h"

#include <gtest/gtest.h>

namespace zarvel {
namespace {

TEST(DigitalSignaturesTest, Placeholder) {}

}  // namespace
}  // namespace zarvel
