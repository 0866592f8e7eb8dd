/*
 * Implements the engine's string and integer lists on top of std::vector. Each list keeps its own
 * fCapacity, grown through NextListCapacity and mirrored into the vector's reserve, so Capacity()
 * reports the list's growth steps rather than the vector's. A sorted string list places and finds
 * entries through Find's bisection, and every comparison goes through Compare, so the case flag
 * decides both order and equality. TSortedNumberList wraps an integer list with a flag saying
 * whether it is known ascending, which lets NextAbove bisect instead of scanning.
 */
#include "core/ZarvelLists.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/ZarvelStreams.h"
#include "core/ZarvelStrings.h"

namespace zarvel {

namespace {

// Counts and indexes are int32_t, so no list grows past this many entries.
constexpr int32_t kMaxListCount = std::numeric_limits<int32_t>::max();
// GetString returns a reference, so an out-of-range read needs an empty string that outlives the
// call.
const std::string kEmptyString;

// The sign is checked before the cast, which would otherwise turn -1 into a huge size_t that
// passes.
bool InRange(int32_t index, size_t count) {
  return index >= 0 && static_cast<size_t>(index) < count;
}

}  // namespace

// Examples: 0 -> 4, 8 -> 12, 9 -> 25 (plus 16), 64 -> 80, 100 -> 125 (plus a quarter).
int32_t NextListCapacity(int32_t capacity) {
  int64_t delta = 4;
  if (capacity > 64) {
    delta = capacity / 4;
  } else if (capacity > 8) {
    delta = 16;
  }
  // The sum is taken in 64 bits so capacity + delta cannot overflow before being clamped to the
  // 32-bit maximum.
  return static_cast<int32_t>(std::min<int64_t>(capacity + delta, kMaxListCount));
}

// ---- TZarvelStringList ----

TZarvelStringList::TZarvelStringList(const TZarvelStringList& other)
    : fCapacity(other.fCapacity),
      fSorted(other.fSorted),
      fCaseSensitive(other.fCaseSensitive),
      fDuplicates(other.fDuplicates) {
  // Reserving the source's capacity keeps Capacity() equal to the source's, not just to its count.
  fItems.reserve(static_cast<size_t>(fCapacity));
  fItems.insert(fItems.end(), other.fItems.begin(), other.fItems.end());
}

TZarvelStringList& TZarvelStringList::operator=(const TZarvelStringList& other) {
  if (this != &other) {
    // The copy is built first, so if allocation throws, this list is left as it was.
    TZarvelStringList copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TZarvelStringList::TZarvelStringList(TZarvelStringList&& other) noexcept
    : fItems(std::move(other.fItems)),
      fCapacity(std::exchange(other.fCapacity, 0)),
      fSorted(other.fSorted),
      fCaseSensitive(other.fCaseSensitive),
      fDuplicates(other.fDuplicates) {
  // Together with fCapacity going to 0, this leaves the source a valid empty list.
  other.fItems.clear();
}

TZarvelStringList& TZarvelStringList::operator=(TZarvelStringList&& other) noexcept {
  if (this != &other) {
    fItems = std::move(other.fItems);
    other.fItems.clear();
    fCapacity = std::exchange(other.fCapacity, 0);
    fSorted = other.fSorted;
    fCaseSensitive = other.fCaseSensitive;
    fDuplicates = other.fDuplicates;
  }
  return *this;
}

// Sort, Find, IndexOf and IndexOfName all compare through here, so the case flag governs ordering
// and matching alike.
int TZarvelStringList::Compare(std::string_view a, std::string_view b) const {
  return fCaseSensitive ? CompareStrA(a, b) : CompareTextA(a, b);
}

// True while fCapacity still has room; otherwise it steps the capacity up and reserves it. False
// only once the count reaches kMaxListCount.
bool TZarvelStringList::MakeRoom() {
  if (Count() < fCapacity) {
    return true;
  }
  if (Count() >= kMaxListCount) {
    return false;
  }
  fCapacity = NextListCapacity(fCapacity);
  fItems.reserve(static_cast<size_t>(fCapacity));
  return true;
}

int32_t TZarvelStringList::AddObject(std::string_view s, void* object) {
  // Copied before the storage can move: `s` may point into this list.
  TZarvelStringItem item{std::string(s), object};
  // An unsorted list appends at Count; for a sorted list Find overwrites this with the entry's
  // sorted position.
  int32_t index = Count();
  // With Duplicates 0 an equal entry returns its own index and `object` is not stored; with any
  // other value the new entry goes in at Find's index.
  if (fSorted && Find(item.Text, index) && fDuplicates == 0) {
    return index;
  }
  if (!MakeRoom()) {
    return -1;
  }
  fItems.insert(fItems.begin() + index, std::move(item));
  return index;
}

int32_t TZarvelStringList::AddInteger(std::string_view s, intptr_t value) {
  return AddObject(s, reinterpret_cast<void*>(value));
}

void TZarvelStringList::AddStrings(const TZarvelStringList& other) {
  if (&other == this) {
    // The snapshot is needed because AddObject grows fItems during the loop, which would
    // invalidate iterators over it; each original entry is added once.
    const std::vector<TZarvelStringItem> snapshot = fItems;
    for (const TZarvelStringItem& item : snapshot) {
      AddObject(item.Text, item.Object);
    }
    return;
  }
  for (const TZarvelStringItem& item : other.fItems) {
    AddObject(item.Text, item.Object);
  }
}

void TZarvelStringList::InsertObject(int32_t index, std::string_view s, void* object) {
  if (index < 0 || index > Count()) {
    return;
  }
  TZarvelStringItem item{std::string(s), object};
  // When the list cannot grow, the insert is dropped without any signal.
  if (MakeRoom()) {
    fItems.insert(fItems.begin() + index, std::move(item));
  }
}

void TZarvelStringList::InsertInteger(int32_t index, std::string_view s, intptr_t value) {
  InsertObject(index, s, reinterpret_cast<void*>(value));
}

void TZarvelStringList::Delete(int32_t index) {
  if (InRange(index, fItems.size())) {
    fItems.erase(fItems.begin() + index);
  }
}

void TZarvelStringList::Clear() {
  // Swapping with an empty vector releases the storage, which clear() would keep, so Capacity 0 is
  // true.
  std::vector<TZarvelStringItem>().swap(fItems);
  fCapacity = 0;
}

const std::string& TZarvelStringList::GetString(int32_t index) const {
  return InRange(index, fItems.size()) ? fItems[static_cast<size_t>(index)].Text : kEmptyString;
}

void TZarvelStringList::PutString(int32_t index, std::string_view s) {
  if (InRange(index, fItems.size())) {
    fItems[static_cast<size_t>(index)].Text = std::string(s);
  }
}

void* TZarvelStringList::GetObject(int32_t index) const {
  return InRange(index, fItems.size()) ? fItems[static_cast<size_t>(index)].Object : nullptr;
}

void TZarvelStringList::PutObject(int32_t index, void* object) {
  if (InRange(index, fItems.size())) {
    fItems[static_cast<size_t>(index)].Object = object;
  }
}

intptr_t TZarvelStringList::GetInteger(int32_t index) const {
  return reinterpret_cast<intptr_t>(GetObject(index));
}

void TZarvelStringList::PutInteger(int32_t index, intptr_t value) {
  PutObject(index, reinterpret_cast<void*>(value));
}

int32_t TZarvelStringList::IndexOf(std::string_view s) const {
  // The bisection assumes entries are in Compare order; PutString and Insert do not keep that
  // order.
  if (fSorted) {
    int32_t index = 0;
    return Find(s, index) ? index : -1;
  }
  for (int32_t i = 0; i < Count(); ++i) {
    if (Compare(fItems[static_cast<size_t>(i)].Text, s) == 0) {
      return i;
    }
  }
  return -1;
}

int32_t TZarvelStringList::IndexOfObject(const void* object) const {
  for (int32_t i = 0; i < Count(); ++i) {
    if (fItems[static_cast<size_t>(i)].Object == object) {
      return i;
    }
  }
  return -1;
}

int32_t TZarvelStringList::IndexOfName(std::string_view name) const {
  // A linear scan even in a sorted list, because the order is by whole text and not by the name
  // before "=".
  for (int32_t i = 0; i < Count(); ++i) {
    const std::string_view text = fItems[static_cast<size_t>(i)].Text;
    const size_t equals = text.find('=');
    if (equals != std::string_view::npos && Compare(text.substr(0, equals), name) == 0) {
      return i;
    }
  }
  return -1;
}

std::string TZarvelStringList::GetValue(std::string_view name) const {
  const int32_t index = IndexOfName(name);
  if (index < 0) {
    return {};
  }
  const std::string& text = fItems[static_cast<size_t>(index)].Text;
  // IndexOfName matched, so "=" is present; only the first "=" splits, so "a=b=c" gives "b=c".
  return text.substr(text.find('=') + 1);
}

// Invariant: entries below low compare less than `s`, entries above high compare not less.
bool TZarvelStringList::Find(std::string_view s, int32_t& index) const {
  bool found = false;
  int32_t low = 0;
  int32_t high = Count() - 1;
  while (low <= high) {
    // Unsigned halving: low + high cannot overflow.
    const int32_t middle =
        static_cast<int32_t>((static_cast<uint32_t>(low) + static_cast<uint32_t>(high)) >> 1);
    const int c = Compare(fItems[static_cast<size_t>(middle)].Text, s);
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (c == 0) {
        found = true;
        // With Duplicates 1 the search goes on to the left for the first of
        // the equal entries; otherwise any equal entry will do.
        if (fDuplicates != 1) {
          // With high already at middle - 1, setting low to middle ends the loop with index =
          // middle. Example: [a, b, c] and "b" give index 1 at once. With Duplicates 1, [b, b, b]
          // keeps moving left and gives 0.
          low = middle;
        }
      }
    }
  }
  // When nothing matched, low is the insertion point: [a, c] and "b" give 1.
  index = low;
  return found;
}

void TZarvelStringList::Sort() {
  // std::sort is not stable, so equal entries may change their relative order.
  std::sort(fItems.begin(), fItems.end(),
            [this](const TZarvelStringItem& a, const TZarvelStringItem& b) {
              return Compare(a.Text, b.Text) < 0;
            });
}

void TZarvelStringList::SetSorted(bool value) {
  if (value && !fSorted) {
    Sort();
  }
  fSorted = value;
}

void TZarvelStringList::SetCaseSensitive(bool value) {
  if (value == fCaseSensitive) {
    return;
  }
  fCaseSensitive = value;
  // An order that holds under one comparison need not hold under the other.
  if (fSorted) {
    Sort();
  }
}

void TZarvelStringList::SaveToStream(TZarvelStream& stream) const {
  const std::string text = GetText();
  if (!text.empty()) {
    stream.Write(text.data(), static_cast<int64_t>(text.size()));
  }
}

std::string TZarvelStringList::GetText() const {
  size_t size = 0;
  for (const TZarvelStringItem& item : fItems) {
    // Each entry adds its own length plus 2 bytes for CR LF, so the text is built without
    // reallocating.
    size += item.Text.size() + 2;
  }
  std::string text;
  text.reserve(size);
  for (const TZarvelStringItem& item : fItems) {
    text += item.Text;
    text += "\r\n";
  }
  return text;
}

void TZarvelStringList::SetText(std::string_view text) {
  Clear();
  // When there is no NUL, find gives npos and substr keeps the whole text.
  text = text.substr(0, text.find('\0'));
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    // Add follows the sorted and duplicate rules, so a sorted list with Duplicates 0 keeps one
    // copy of repeated lines.
    Add(text.substr(pos, end - pos));
    pos = end;
    // A CR followed by LF is consumed as one line end. Example: "a\r\r\nb" gives "a", "", "b".
    if (pos < text.size() && text[pos] == '\r') {
      ++pos;
    }
    if (pos < text.size() && text[pos] == '\n') {
      ++pos;
    }
  }
}

// ---- TZarvelIntegerList ----

TZarvelIntegerList::TZarvelIntegerList(const TZarvelIntegerList& other)
    : fCapacity(other.fCapacity) {
  fItems.reserve(static_cast<size_t>(fCapacity));
  fItems.insert(fItems.end(), other.fItems.begin(), other.fItems.end());
}

TZarvelIntegerList& TZarvelIntegerList::operator=(const TZarvelIntegerList& other) {
  if (this != &other) {
    TZarvelIntegerList copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TZarvelIntegerList::TZarvelIntegerList(TZarvelIntegerList&& other) noexcept
    : fItems(std::move(other.fItems)), fCapacity(std::exchange(other.fCapacity, 0)) {
  other.fItems.clear();
}

TZarvelIntegerList& TZarvelIntegerList::operator=(TZarvelIntegerList&& other) noexcept {
  if (this != &other) {
    fItems = std::move(other.fItems);
    other.fItems.clear();
    fCapacity = std::exchange(other.fCapacity, 0);
  }
  return *this;
}

int32_t TZarvelIntegerList::Add(int32_t value) {
  // Growth happens exactly when the count reaches the tracked capacity, as in MakeRoom.
  if (Count() == fCapacity) {
    if (Count() >= kMaxListCount) {
      return -1;
    }
    fCapacity = NextListCapacity(fCapacity);
    fItems.reserve(static_cast<size_t>(fCapacity));
  }
  fItems.push_back(value);
  return Count() - 1;
}

int32_t TZarvelIntegerList::GetItem(int32_t index) const {
  return InRange(index, fItems.size()) ? fItems[static_cast<size_t>(index)] : 0;
}

void TZarvelIntegerList::PutItem(int32_t index, int32_t value) {
  if (InRange(index, fItems.size())) {
    fItems[static_cast<size_t>(index)] = value;
  }
}

void TZarvelIntegerList::Delete(int32_t index) {
  if (InRange(index, fItems.size())) {
    fItems.erase(fItems.begin() + index);
  }
}

void TZarvelIntegerList::Clear() {
  std::vector<int32_t>().swap(fItems);
  fCapacity = 0;
}

int32_t TZarvelIntegerList::IndexOf(int32_t value) const {
  const auto it = std::find(fItems.begin(), fItems.end(), value);
  return it == fItems.end() ? -1 : static_cast<int32_t>(it - fItems.begin());
}

void TZarvelIntegerList::Sort() {
  std::sort(fItems.begin(), fItems.end());
}

// ---- TSortedNumberList ----

int32_t TSortedNumberList::Add(int32_t value) {
  // Any value below the last one appended clears fInOrder, and it stays cleared until Sort.
  if (fNumbers.Count() > 0 && value < fNumbers.GetItem(fNumbers.Count() - 1)) {
    fInOrder = false;
  }
  return fNumbers.Add(value);
}

void TSortedNumberList::Sort() {
  fNumbers.Sort();
  fInOrder = true;
}

int32_t TSortedNumberList::NextAbove(int32_t value) const {
  const std::span<const int32_t> numbers = fNumbers.Items();
  if (numbers.empty()) {
    return 0;
  }
  const size_t last = numbers.size() - 1;
  const size_t middle = numbers.size() / 2;
  size_t start = 0;
  // Example with [10, 20, 30, 40]: value 25 starts at 0 and gives 30; 35 starts at the middle (30)
  // and gives 40; 50 starts at the last and, finding nothing above it, gives 40.
  if (value > numbers[last]) {
    start = last;
  } else if (value > numbers[middle]) {
    start = middle;
  }
  const auto from = numbers.begin() + static_cast<std::ptrdiff_t>(start);
  // On ascending numbers the first one above `value` from `start` on is the
  // bisection's answer; numbers added out of order keep the plain scan.
  const auto it = fInOrder
                      ? std::upper_bound(from, numbers.end(), value)
                      : std::find_if(from, numbers.end(), [value](int32_t n) { return n > value; });
  // When no number is above `value`, the last number is returned instead of a sentinel.
  return it == numbers.end() ? numbers[last] : *it;
}

}  // namespace zarvel
