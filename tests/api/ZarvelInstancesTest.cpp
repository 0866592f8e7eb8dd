// The instance table, the instance's buffers and string result, and the
// calling frame, tested from inside the library's code.
#include "api/ZarvelInstances.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "api/ZarvelFrame.h"
#include "core/ZarvelHandles.h"

namespace {

using namespace zarvel;
using namespace std::string_view_literals;

// Turns an integer buffer handle into the pointer-shaped argument that string parameters take, so
// a test can pass a handle where text is expected; the value is widened through uintptr_t before
// the cast and is never read through here.
const char* AsArgument(int32_t handle) {
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(handle));
}

// --- The table ---

TEST(InstanceTable, DefaultInstanceIsSlotZeroAndStays) {
  // A new table already has one filled slot, which holds the default instance with id 0.
  TZarvelInstanceTable table;
  EXPECT_EQ(table.SlotCount(), 1u);
  TZarvelInstance* standard = table.Find(0);
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(standard->Id(), 0);
  // Releasing id 0 reports 0 and leaves the same object in place, so a pointer to the default
  // instance survives the attempt.
  EXPECT_EQ(table.Release(0), 0);
  EXPECT_EQ(table.Find(0), standard);
}

TEST(InstanceTable, IdsAreInstanceHandlesNeverReused) {
  TZarvelInstanceTable table;
  // Created ids lie above kLastBufferId, so an instance id never falls in the buffer handle range,
  // and each is entered in the process-wide ObjectHandles registry as an Instance owned by this
  // table.
  const int32_t first = table.Create();
  ASSERT_NE(first, 0);
  EXPECT_GT(first, kLastBufferId);
  EXPECT_NE(ObjectHandles().Lookup(first, THandleKind::Instance, &table), nullptr);
  // Release reports 1 and drops the registry entry, so the stale id then looks up to nullptr.
  EXPECT_EQ(table.Release(first), 1);
  EXPECT_EQ(ObjectHandles().Lookup(first, THandleKind::Instance, &table), nullptr);
  const int32_t second = table.Create();
  // Even with the only created instance gone, the next Create deals a different id.
  EXPECT_NE(second, first);
}

TEST(InstanceTable, ReleasedSlotIsReusedAndOldIdForgotten) {
  TZarvelInstanceTable table;
  const int32_t first = table.Create();
  const int32_t second = table.Create();
  // Two created instances plus the default slot make 3.
  ASSERT_EQ(table.SlotCount(), 3u);
  EXPECT_EQ(table.Release(first), 1);
  // A second release of the same id reports 0, so the return value tells a caller whether anything
  // was freed.
  EXPECT_EQ(table.Release(first), 0);
  EXPECT_EQ(table.Find(first), nullptr);
  EXPECT_EQ(table.SlotCount(), 3u);  // the slot stays, empty
  // The empty slot is taken again, so SlotCount stays 3, but the id dealt with it differs from the
  // one the slot held before.
  const int32_t third = table.Create();
  EXPECT_EQ(table.SlotCount(), 3u);  // and is taken again
  EXPECT_NE(third, first);
  EXPECT_EQ(table.Find(first), nullptr);
  ASSERT_NE(table.Find(third), nullptr);
  EXPECT_EQ(table.Find(third)->Id(), third);
  EXPECT_EQ(table.Find(second)->Id(), second);
}

TEST(InstanceTable, UnknownIdsFindNothing) {
  TZarvelInstanceTable table;
  const int32_t live = table.Create();
  // None of these was dealt by Create: -1, the buffer range values 1 and kLastBufferId, INT32_MAX,
  // and live + 1.
  for (int32_t id : {-1, 1, kLastBufferId, INT32_MAX, live + 1}) EXPECT_EQ(table.Find(id), nullptr) << id;
  EXPECT_EQ(table.Release(live + 1), 0);
}

TEST(InstanceTable, FreeingTheTableGivesAllIdsBack) {
  std::vector<int32_t> ids;
  // The registry is shared by the whole process, so the count is compared against its value on
  // entry rather than against zero.
  const size_t before = ObjectHandles().LiveCount();
  {
    TZarvelInstanceTable table;
    for (int i = 0; i < 5; ++i) ids.push_back(table.Create());
    table.Release(ids[2]);
    // Four instance ids, and the id of the one document each of the five
    // live instances (the default one too) starts with.
    EXPECT_EQ(ObjectHandles().LiveCount(), before + 4 + 5);
  }
  // Destroying the table must give back every remaining instance id and document id, returning the
  // count exactly to its value on entry.
  EXPECT_EQ(ObjectHandles().LiveCount(), before);
}

// A reader must never see the table's storage while a create moves it: each
// round starts a fresh table that one thread grows while another searches it.
TEST(InstanceTable, FindWhileAnotherThreadGrowsTheTable) {
  // Fifty fresh tables give the reader many chances to search while a Create is moving the
  // storage.
  for (int round = 0; round < 50; ++round) {
    TZarvelInstanceTable table;
    std::atomic<int32_t> lastId{0};
    std::atomic<bool> done{false};
    std::thread grower([&] {
      // lastId is stored only after Create returns, so any nonzero id the reader loads belongs to
      // a finished instance and must be found with a matching Id.
      for (int i = 0; i < 64; ++i) lastId = table.Create();
      done = true;
    });
    while (!done) {
      const int32_t id = lastId;
      TZarvelInstance* instance = table.Find(id);
      // The starting value 0 is skipped; only ids published by the grower are checked.
      if (id != 0 && (instance == nullptr || instance->Id() != id)) ADD_FAILURE() << "lost " << id;
    }
    grower.join();
    // 64 created instances plus the default one.
    EXPECT_EQ(table.SlotCount(), 65u);
  }
}

// --- Buffers ---

TEST(Buffers, SizeBelowOneMakesNone) {
  TZarvelInstance instance;
  // Handle 0 is the refusal value; sizes of zero or below make no buffer.
  EXPECT_EQ(instance.CreateBuffer(0), 0);
  EXPECT_EQ(instance.CreateBuffer(-5), 0);
}

TEST(Buffers, AddCopiesWhatFitsAndReturnsTheRoomLeft) {
  struct TCase {
    int32_t Size;
    std::vector<int32_t> Counts;  // one AddToBuffer each, from the start of kSource
    std::vector<int32_t> Results;
    std::string_view Data;        // the buffer afterwards
  };
  static constexpr std::string_view kSource = "ABCDEFGHIJKLMNOPQRST";
  // Trace of the second case: with room 10, the first add copies 4 and leaves 6, the second copies
  // 4 and leaves 2, and the third copies only 2 and leaves 0. Each add writes where the last one
  // stopped, giving ABCDABCDAB. Counts of 0 or below copy nothing, so that buffer reads as ten
  // zero bytes.
  const TCase cases[] = {
      {10, {20, 20}, {0, 0}, "ABCDEFGHIJ"},      // copies 10, then nothing
      {10, {4, 4, 4}, {6, 2, 0}, "ABCDABCDAB"},  // the last copies only 2
      {10, {0, -3}, {0, 0}, "\0\0\0\0\0\0\0\0\0\0"sv},
      {1, {1, 1}, {0, 0}, "A"},
  };
  for (const TCase& item : cases) {
    TZarvelInstance instance;
    const int32_t handle = instance.CreateBuffer(item.Size);
    for (size_t i = 0; i < item.Counts.size(); ++i)
      EXPECT_EQ(instance.AddToBuffer(handle, kSource.data(), item.Counts[i]), item.Results[i])
          << "size " << item.Size << ", call " << i;
    // Reading a handle yields the buffer's whole allocated size, zero bytes included, not only the
    // part that was filled.
    EXPECT_EQ(instance.ArgToAnsi(AsArgument(handle)), item.Data) << "size " << item.Size;
  }
}

TEST(Buffers, AddRefusesUnknownHandlesAndSourcesThatAreNoMemory) {
  TZarvelInstance instance;
  const int32_t handle = instance.CreateBuffer(4);
  const char bytes[] = "abcd";
  // Four refused adds: a handle not dealt, handle 0, a null source, and a source that is itself a
  // handle value.
  EXPECT_EQ(instance.AddToBuffer(handle + 1, bytes, 4), 0);
  EXPECT_EQ(instance.AddToBuffer(0, bytes, 4), 0);
  EXPECT_EQ(instance.AddToBuffer(handle, nullptr, 4), 0);
  EXPECT_EQ(instance.AddToBuffer(handle, AsArgument(handle), 4), 0);
  // The refused adds wrote nothing, so the buffer is still four zero bytes.
  EXPECT_EQ(instance.ArgToAnsi(AsArgument(handle)), std::string(4, '\0'));
  // All 4 bytes fit exactly, so the room left is 0, the same value a refused add returns.
  EXPECT_EQ(instance.AddToBuffer(handle, bytes, 4), 0);  // now full
  EXPECT_EQ(instance.ArgToAnsi(AsArgument(handle)), "abcd");
}

TEST(Buffers, PartlyFilledBufferIsPassedWhole) {
  TZarvelInstance instance;
  const int32_t handle = instance.CreateBuffer(10);
  // 4 of 10 bytes are written and 6 are left; the six unwritten zero bytes are still passed on.
  EXPECT_EQ(instance.AddToBuffer(handle, "%PDF", 4), 6);
  EXPECT_EQ(instance.ArgToAnsi(AsArgument(handle)), "%PDF\0\0\0\0\0\0"sv);
}

TEST(Buffers, ReleaseForgetsTheHandle) {
  TZarvelInstance instance;
  const int32_t handle = instance.CreateBuffer(3);
  instance.AddToBuffer(handle, "xyz", 3);
  // Release reports 1 once and 0 after that; the released handle then takes no data and reads as
  // "", like an unknown handle.
  EXPECT_EQ(instance.ReleaseBuffer(handle), 1);
  EXPECT_EQ(instance.ReleaseBuffer(handle), 0);
  EXPECT_EQ(instance.AddToBuffer(handle, "xyz", 3), 0);
  EXPECT_EQ(instance.ArgToAnsi(AsArgument(handle)), "");
}

TEST(Buffers, HandlesAreDealtInTurnWithinTheirRange) {
  TZarvelInstance instance;
  const int32_t first = instance.CreateBuffer(1);
  // Handles are dealt in rising order from kFirstBufferId, so the one just released is skipped and
  // first + 1 comes next.
  EXPECT_EQ(first, kFirstBufferId);
  instance.ReleaseBuffer(first);
  // A released handle is not dealt again at once.
  const int32_t second = instance.CreateBuffer(1);
  EXPECT_EQ(second, first + 1);
  // Fill the whole range: every handle distinct, then none left.
  std::set<int32_t> handles{second};
  // This makes kLastBufferId - 1 more buffers, which with `second` gives kLastBufferId distinct
  // handles and fills the range.
  for (int32_t i = 1; i < kLastBufferId; ++i) {
    const int32_t handle = instance.CreateBuffer(1);
    ASSERT_GE(handle, kFirstBufferId);
    ASSERT_LE(handle, kLastBufferId);
    handles.insert(handle);
  }
  EXPECT_EQ(handles.size(), static_cast<size_t>(kLastBufferId));
  // With every handle in use, CreateBuffer refuses with 0.
  EXPECT_EQ(instance.CreateBuffer(1), 0);
  // After wrapping, the one free handle is found.
  EXPECT_EQ(instance.ReleaseBuffer(500), 1);
  // Dealing wraps past kLastBufferId and finds the single free handle, 500.
  EXPECT_EQ(instance.CreateBuffer(1), 500);
}

TEST(Buffers, BuffersBelongToTheirInstance) {
  TZarvelInstance owner;
  TZarvelInstance other;
  // Buffers belong to the instance that made them: `other` treats this handle as unknown, reading
  // "" and getting 0 from add and release, while the owner's data stays intact.
  const int32_t handle = owner.CreateBuffer(2);
  owner.AddToBuffer(handle, "ok", 2);
  EXPECT_EQ(other.ArgToAnsi(AsArgument(handle)), "");
  EXPECT_EQ(other.AddToBuffer(handle, "no", 2), 0);
  EXPECT_EQ(other.ReleaseBuffer(handle), 0);
  EXPECT_EQ(owner.ArgToAnsi(AsArgument(handle)), "ok");
}

// --- String arguments ---

TEST(Arguments, AnsiReadsStringsAndRefusesPointersThatAreNoMemory) {
  TZarvelInstance instance;
  // A null pointer reads as "". A real pointer is read up to its first zero byte. The values 1 and
  // 65535 are not live buffers here, so they read as "".
  EXPECT_EQ(instance.ArgToAnsi(nullptr), "");
  EXPECT_EQ(instance.ArgToAnsi("text\0hidden"), "text");
  EXPECT_EQ(instance.ArgToAnsi(AsArgument(1)), "");       // no such buffer
  EXPECT_EQ(instance.ArgToAnsi(AsArgument(65535)), "");
}

TEST(Arguments, WideReadsLittleEndianCodeUnits) {
  struct TCase {
    std::string_view Bytes;
    std::u16string_view Expected;
  };
  // Each byte pair becomes one char16_t, low byte first, so "\xac\x20" gives 0x20AC. An odd last
  // byte becomes a unit whose high byte is zero, and surrogate halves are passed through without
  // being joined or checked.
  const TCase cases[] = {
      {"h\0i\0"sv, u"hi"},
      {"A\0B"sv, u"AB"},  // 3 bytes: the second unit gets a zero high byte
      {"\x3d\xd8\x00\xde"sv, u"\U0001F600"},  // a surrogate pair, unchanged
      {"\xac\x20\x00"sv, u"\u20AC\0"sv},
  };
  for (const TCase& item : cases) {
    TZarvelInstance instance;
    // The buffer is exactly as long as the bytes, so no zero padding adds extra units.
    const auto size = static_cast<int32_t>(item.Bytes.size());
    const int32_t handle = instance.CreateBuffer(size);
    instance.AddToBuffer(handle, item.Bytes.data(), size);
    EXPECT_EQ(instance.ArgToWide(AsArgument(handle)), item.Expected);
  }
}

TEST(Arguments, WideFromAPlainStringStopsAtTheFirstZeroByte) {
  TZarvelInstance instance;
  // A plain pointer is read up to its first zero byte, then paired low byte first: "AB" gives
  // 0x4241, and "ABC" gives 0x4241 followed by 0x0043.
  EXPECT_EQ(instance.ArgToWide("AB"), std::u16string(1, char16_t{0x4241}));
  EXPECT_EQ(instance.ArgToWide("ABC"), (std::u16string{char16_t{0x4241}, char16_t{0x0043}}));
  EXPECT_EQ(instance.ArgToWide(nullptr), u"");
}

// --- String results ---

TEST(StringResults, HoldZeroBytesAndEmptyIsAStaticEmptyString) {
  TZarvelInstance instance;
  // The result is held by the instance, and its length is kept separately, so an embedded zero
  // byte does not shorten it.
  const char* first = instance.SetStringResult(std::string("a\0b", 3));
  EXPECT_EQ(std::string_view(first, 3), "a\0b"sv);
  EXPECT_EQ(instance.StringResultLength(), 3);
  // An empty result is a non-null pointer to "", and every empty result returns that same pointer.
  const char* empty = instance.SetStringResult("");
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  EXPECT_EQ(instance.StringResultLength(), 0);
  EXPECT_EQ(instance.SetStringResult(std::string()), empty);
}

// --- The frame ---

TEST(Frame, UnknownIdGivesZeroValuesAndRunsNothing) {
  bool ran = false;
  auto body = [&ran](TZarvelInstance&) {
    ran = true;
    return std::string("x");
  };
  // With no instance for the id, each kind returns its zero value (nullptr, 0 or 0.0) and the body
  // is never called.
  EXPECT_EQ(RunFrame<TExportKind::S>(INT32_MAX, body), nullptr);
  EXPECT_EQ(RunFrame<TExportKind::I>(-1, [&ran](TZarvelInstance&) { ran = true; return int32_t{7}; }), 0);
  EXPECT_EQ(RunFrame<TExportKind::D>(1, [&ran](TZarvelInstance&) { ran = true; return 7.5; }), 0.0);
  EXPECT_FALSE(ran);
}

TEST(Frame, StoresStringResultsInTheInstance) {
  // The S kind stores the body's string in the instance and returns that stored copy; the length
  // is read back from instance 0 of Loaded().
  const char* result = RunFrame<TExportKind::S>(0, [](TZarvelInstance&) { return std::string("x\0y", 3); });
  EXPECT_EQ(std::string_view(result, 3), "x\0y"sv);
  EXPECT_EQ(TZarvelInstanceTable::Loaded().Find(0)->StringResultLength(), 3);
}

TEST(Frame, NoExceptionLeavesTheFrame) {
  // A nonempty result is set first, so the test can show that a throwing body replaces "old" with
  // the empty string.
  RunFrame<TExportKind::S>(0, [](TZarvelInstance&) { return std::string("old"); });
  const char* text = RunFrame<TExportKind::S>(0, [](TZarvelInstance&) -> std::string {
    throw std::runtime_error("failed");
  });
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(TZarvelInstanceTable::Loaded().Find(0)->StringResultLength(), 0);
  // Thrown values that are not std::exception, here an int, also come back as the kind's zero
  // value.
  EXPECT_EQ(RunFrame<TExportKind::I>(0, [](TZarvelInstance&) -> int32_t { throw 42; }), 0);
  EXPECT_EQ(RunFrame<TExportKind::D>(0, [](TZarvelInstance&) -> double {
              throw std::bad_alloc();
            }),
            0.0);
}

TEST(Frame, ConvertsStringArgumentsOfTheInstance) {
  TZarvelInstance& instance = *TZarvelInstanceTable::Loaded().Find(0);
  const int32_t handle = instance.CreateBuffer(3);
  instance.AddToBuffer(handle, "a\0b", 3);
  // By kind: S reads a handle's whole buffer, zeros included; W pairs bytes low byte first, so
  // "a\0b" gives u'a' then u'b'; S on plain text stops at the first zero; D is passed through
  // unchanged.
  EXPECT_EQ(ExportArgument<TExportKind::S>(instance, AsArgument(handle)), "a\0b"sv);
  EXPECT_EQ(ExportArgument<TExportKind::W>(instance, AsArgument(handle)), (std::u16string{u'a', u'b'}));
  EXPECT_EQ(ExportArgument<TExportKind::S>(instance, "plain"), "plain");
  EXPECT_EQ(ExportArgument<TExportKind::D>(instance, 2.5), 2.5);
  // Instance 0 lives as long as the process, so a buffer left here would persist into later tests.
  instance.ReleaseBuffer(handle);
}

}  // namespace
