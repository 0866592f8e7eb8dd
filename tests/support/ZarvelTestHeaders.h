// The headers nearly every test source includes, precompiled once for all
// test programs (tests/CMakeLists.txt): GoogleTest and the standard ones.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>
