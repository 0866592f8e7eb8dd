// libzarvel.so called through its public header, as a client program calls it.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Passes an integer buffer handle where a string pointer is expected; the value is widened through
// uintptr_t before the cast.
const char* AsArgument(int32_t handle) {
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(handle));
}

using zarvel::testing::TLibrary;

TEST(Library, DefaultInstanceWorksWithoutCreate) {
  // Id 0 works without ZarvelCreateLibrary, and the version string's recorded length is 4.
  EXPECT_EQ(ZarvelLastErrorCode(0), 0);
  const char* version = ZarvelLibraryVersion(0);
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(version, "7.19");
  EXPECT_EQ(ZarvelStringResultLength(0), 4);
}

TEST(Library, DefaultInstanceCannotBeReleased) {
  // Releasing id 0 reports 0, and the default instance keeps answering calls afterwards.
  EXPECT_EQ(ZarvelReleaseLibrary(0), 0);
  ASSERT_NE(ZarvelLibraryVersion(0), nullptr);
  EXPECT_EQ(ZarvelStringResultLength(0), 4);
}

TEST(Library, VersionMatchesHeaderAndBuild) {
  // The returned version, the header macro and the build's project version must all agree.
  EXPECT_STREQ(ZarvelLibraryVersion(0), ZARVEL_VERSION);
  EXPECT_STREQ(ZARVEL_VERSION, ZARVEL_PROJECT_VERSION);
}

TEST(Library, CreatedInstancesAreSeparate) {
  TLibrary first;
  TLibrary second;
  ASSERT_NE(first.Id(), 0);
  ASSERT_NE(second.Id(), 0);
  EXPECT_NE(first.Id(), second.Id());
  const char* firstVersion = ZarvelLibraryVersion(first.Id());
  const char* secondVersion = ZarvelLibraryVersion(second.Id());
  // Each instance keeps its own string result, so the second call neither reuses nor overwrites
  // the first one's text.
  EXPECT_NE(firstVersion, secondVersion);  // one result slot per instance
  EXPECT_STREQ(firstVersion, "7.19");      // still valid after the other's call
  const int32_t handle = ZarvelCreateBuffer(first.Id(), 4);
  // A handle can be released only through the instance that created it.
  EXPECT_EQ(ZarvelReleaseBuffer(second.Id(), handle), 0);
  EXPECT_EQ(ZarvelReleaseBuffer(first.Id(), handle), 1);
}

TEST(Library, ReleasedIdIsForgottenAndNeverHandedOutAgain) {
  const int32_t kept = ZarvelCreateLibrary();
  const int32_t released = ZarvelCreateLibrary();
  ASSERT_NE(released, 0);
  // Release reports 1 once and then 0; after release, calls with the id return their zero value.
  EXPECT_EQ(ZarvelReleaseLibrary(released), 1);
  EXPECT_EQ(ZarvelReleaseLibrary(released), 0);
  EXPECT_EQ(ZarvelLibraryVersion(released), nullptr);
  std::set<int32_t> later;
  // Twenty more creates: each id must differ from the released one and from the others.
  for (int i = 0; i < 20; ++i) {
    const int32_t id = ZarvelCreateLibrary();
    EXPECT_NE(id, released);
    later.insert(id);
  }
  EXPECT_EQ(later.size(), 20u);
  for (int32_t id : later) EXPECT_EQ(ZarvelReleaseLibrary(id), 1);
  // The kept instance still answers after the other instances were created and released around it.
  EXPECT_STREQ(ZarvelLibraryVersion(kept), "7.19");
  EXPECT_EQ(ZarvelReleaseLibrary(kept), 1);
}

TEST(Library, UnknownIdsGiveZeroValues) {
  const int32_t released = ZarvelCreateLibrary();
  ZarvelReleaseLibrary(released);
  const char bytes[] = "data";
  // Ids below 65536 are never instance ids; the others were never handed out.
  for (int32_t id : {released, 1, -1, 65535, INT32_MAX, INT32_MIN}) {
    // Every export gives its zero value for an id that is not live.
    EXPECT_EQ(ZarvelLastErrorCode(id), 0) << id;
    EXPECT_EQ(ZarvelLibraryVersion(id), nullptr) << id;
    EXPECT_EQ(ZarvelStringResultLength(id), 0) << id;
    EXPECT_EQ(ZarvelCreateBuffer(id, 10), 0) << id;
    EXPECT_EQ(ZarvelAddToBuffer(id, 1, bytes, 4), 0) << id;
    EXPECT_EQ(ZarvelReleaseBuffer(id, 1), 0) << id;
    EXPECT_EQ(ZarvelReleaseLibrary(id), 0) << id;
  }
}

TEST(Library, StringResultStaysUntilTheNextStringResult) {
  TLibrary library;
  const char* version = ZarvelLibraryVersion(library.Id());
  // Calls that return numbers leave the string result alone, so the earlier version pointer still
  // holds its 4 bytes.
  EXPECT_EQ(ZarvelLastErrorCode(library.Id()), 0);  // not a string result
  EXPECT_NE(ZarvelCreateBuffer(library.Id(), 8), 0);
  EXPECT_STREQ(version, "7.19");
  EXPECT_EQ(ZarvelStringResultLength(library.Id()), 4);
  EXPECT_EQ(std::strlen(version), 4u);
}

TEST(Library, BufferFillsAndReportsTheRoomLeft) {
  TLibrary library;
  const int32_t id = library.Id();
  const char twenty[] = "ABCDEFGHIJKLMNOPQRST";
  const int32_t handle = ZarvelCreateBuffer(id, 10);
  // Buffer handles lie between 1 and 65535.
  ASSERT_GE(handle, 1);
  ASSERT_LE(handle, 65535);
  EXPECT_EQ(ZarvelAddToBuffer(id, handle, twenty, 20), 0);  // 10 copied, full
  EXPECT_EQ(ZarvelAddToBuffer(id, handle, twenty, 20), 0);  // nothing copied
  const int32_t partial = ZarvelCreateBuffer(id, 10);
  EXPECT_NE(partial, handle);
  // 4 bytes into room 10 leave 6. The next three calls (count 0, null source, handle as source)
  // copy nothing and return 0.
  EXPECT_EQ(ZarvelAddToBuffer(id, partial, twenty, 4), 6);
  EXPECT_EQ(ZarvelAddToBuffer(id, partial, twenty, 0), 0);
  EXPECT_EQ(ZarvelAddToBuffer(id, partial, nullptr, 4), 0);
  EXPECT_EQ(ZarvelAddToBuffer(id, partial, AsArgument(handle), 4), 0);  // a handle is no memory
  // 5 more bytes into the 6 left leave 1.
  EXPECT_EQ(ZarvelAddToBuffer(id, partial, twenty, 5), 1);
  EXPECT_EQ(ZarvelReleaseBuffer(id, handle), 1);
  EXPECT_EQ(ZarvelReleaseBuffer(id, handle), 0);
  EXPECT_EQ(ZarvelAddToBuffer(id, handle, twenty, 4), 0);
  // `partial` is still live: it goes with the instance (the leak checker
  // would report it otherwise).
}

TEST(Library, BufferOfNoSizeIsRefused) {
  // Zero, negative and the most negative size are all refused with handle 0.
  for (int32_t size : {0, -1, INT32_MIN}) EXPECT_EQ(ZarvelCreateBuffer(0, size), 0) << size;
}

// Threads that create, use and release instances at once, beside one that
// uses the default instance: every call must see its own instance whole.
TEST(Library, ThreadsCreateUseAndReleaseInstancesAtOnce) {
  // Four workers each run 2000 rounds of three instances, while one reader keeps calling the
  // default instance.
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::atomic<int> failures{0};
  std::atomic<bool> stop{false};
  auto worker = [&failures] {
    const char bytes[] = "0123456789";
    for (int round = 0; round < kRounds; ++round) {
      int32_t ids[3];
      for (int32_t& id : ids) id = ZarvelCreateLibrary();
      for (int32_t id : ids) {
        const char* version = ZarvelLibraryVersion(id);
        const int32_t handle = ZarvelCreateBuffer(id, 16);
        // Each instance must give back its own version, length 4 and a buffer of 16, and adding 10
        // bytes must leave 6.
        if (id == 0 || version == nullptr || std::strcmp(version, "7.19") != 0 ||
            ZarvelStringResultLength(id) != 4 || handle == 0 ||
            ZarvelAddToBuffer(id, handle, bytes, 10) != 6)
          ++failures;
      }
      for (int32_t id : ids)
        if (ZarvelReleaseLibrary(id) != 1 || ZarvelLibraryVersion(id) != nullptr) ++failures;
    }
  };
  std::thread reader([&] {
    while (!stop)
      if (ZarvelLastErrorCode(0) != 0) ++failures;
  });
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back(worker);
  for (std::thread& thread : threads) thread.join();
  // stop is set only after every worker has joined, so the reader runs for the whole time the
  // workers run.
  stop = true;
  reader.join();
  EXPECT_EQ(failures, 0);
}

}  // namespace
