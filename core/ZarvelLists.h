// The engine's lists of byte strings and of integers.
//
// String lists compare through CompareTextA / CompareStrA rather than the
// user's locale, so a sorted list orders and finds the same way on every
// machine. Indexes are 32-bit and 0-based; reads outside the list give an
// empty string, nil, 0 or -1, writes outside it do nothing, nothing throws.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

class TZarvelStream;

// The capacity a list moves to when it is full: small lists grow by a few
// entries, large ones by a quarter, which keeps appends cheap on average
// without doubling the memory of a big list. `capacity` itself when the
// 32-bit count cannot grow any further.
int32_t NextListCapacity(int32_t capacity);

// One entry: its bytes and a pointer the list does not own (or an integer
// kept in the pointer's place).
struct TZarvelStringItem {
  std::string Text;
  void* Object = nullptr;
};

class TZarvelStringList {
public:
  TZarvelStringList() = default;
  virtual ~TZarvelStringList() = default;
  TZarvelStringList(const TZarvelStringList& other);
  TZarvelStringList& operator=(const TZarvelStringList& other);
  TZarvelStringList(TZarvelStringList&& other) noexcept;
  TZarvelStringList& operator=(TZarvelStringList&& other) noexcept;

  // In a sorted list: when an equal entry is there and Duplicates is 0, its
  // index (nothing added); otherwise the new entry goes where Find places
  // it. In an unsorted list the entry is appended. -1 when the list is full.
  int32_t Add(std::string_view s) { return AddObject(s, nullptr); }
  int32_t AddObject(std::string_view s, void* object);
  int32_t AddInteger(std::string_view s, intptr_t value);
  void AddStrings(const TZarvelStringList& other);
  // 0 <= index <= Count, else nothing. The order of a sorted list is not
  // checked: callers that insert by hand keep it themselves.
  void Insert(int32_t index, std::string_view s) { InsertObject(index, s, nullptr); }
  void InsertObject(int32_t index, std::string_view s, void* object);
  void InsertInteger(int32_t index, std::string_view s, intptr_t value);
  void Delete(int32_t index);
  // Removes every entry and frees the storage (Capacity 0).
  void Clear();

  const std::string& GetString(int32_t index) const;
  // Replaces the text only; a sorted list is not reordered.
  void PutString(int32_t index, std::string_view s);
  void* GetObject(int32_t index) const;
  void PutObject(int32_t index, void* object);
  intptr_t GetInteger(int32_t index) const;
  void PutInteger(int32_t index, intptr_t value);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  int32_t Capacity() const { return fCapacity; }
  std::span<const TZarvelStringItem> Items() const { return fItems; }

  // Sorted: by bisection; otherwise the first equal entry. -1 when absent.
  int32_t IndexOf(std::string_view s) const;
  int32_t IndexOfObject(const void* object) const;
  // The first entry "name=value" whose name compares equal to `name`;
  // entries without "=" never match.
  int32_t IndexOfName(std::string_view name) const;
  // The text after "name=" of the entry IndexOfName finds; empty if none.
  std::string GetValue(std::string_view name) const;

  // Bisection over the entries, which must be in order. True when an equal
  // entry exists; `index` is then its position (the first of the equal ones
  // when Duplicates is 1), otherwise the position where `s` belongs.
  bool Find(std::string_view s, int32_t& index) const;
  void Sort();

  bool Sorted() const { return fSorted; }
  // Switching on sorts the entries; switching off only clears the flag.
  void SetSorted(bool value);
  bool CaseSensitive() const { return fCaseSensitive; }
  // Re-sorts a sorted list, whose order depends on the comparison.
  void SetCaseSensitive(bool value);
  // 0: a sorted list keeps one entry per distinct text. Any other value
  // adds duplicates; 1 also makes Find report the first of equal entries.
  uint8_t Duplicates() const { return fDuplicates; }
  void SetDuplicates(uint8_t value) { fDuplicates = value; }

  // Every entry followed by CR LF.
  void SaveToStream(TZarvelStream& stream) const;
  std::string GetText() const;
  // Clears the list and adds one entry per line. CR, LF and CR LF each end
  // a line; a last line without a line end is still added; a NUL byte ends
  // the text, as it would for a caller handing over a C string, so nothing
  // after it is read.
  void SetText(std::string_view text);

protected:
  explicit TZarvelStringList(bool caseSensitive) : fCaseSensitive(caseSensitive) {}
  int Compare(std::string_view a, std::string_view b) const;

private:
  bool MakeRoom();

  std::vector<TZarvelStringItem> fItems;
  int32_t fCapacity = 0;
  bool fSorted = false;
  bool fCaseSensitive = false;
  uint8_t fDuplicates = 0;
};

// Glyph names, CharProc keys and other PDF names, where case matters.
class TZarvelCaseSensitiveStringList : public TZarvelStringList {
public:
  TZarvelCaseSensitiveStringList() : TZarvelStringList(true) {}
};

class TZarvelIntegerList {
public:
  TZarvelIntegerList() = default;
  TZarvelIntegerList(const TZarvelIntegerList& other);
  TZarvelIntegerList& operator=(const TZarvelIntegerList& other);
  TZarvelIntegerList(TZarvelIntegerList&& other) noexcept;
  TZarvelIntegerList& operator=(TZarvelIntegerList&& other) noexcept;

  // Appends; the new index, or -1 when the list is full.
  int32_t Add(int32_t value);
  // 0 outside the list (the nil of a pointer list).
  int32_t GetItem(int32_t index) const;
  void PutItem(int32_t index, int32_t value);
  void Delete(int32_t index);
  void Clear();
  // The first index holding `value`, or -1.
  int32_t IndexOf(int32_t value) const;
  // Ascending.
  void Sort();

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  int32_t Capacity() const { return fCapacity; }
  std::span<const int32_t> Items() const { return fItems; }

private:
  std::vector<int32_t> fItems;
  int32_t fCapacity = 0;
};

// Offsets of the objects of a file: sorted once, then asked where the object
// that starts at an offset ends.
class TSortedNumberList {
public:
  // Appends; the list is in order only after Sort.
  int32_t Add(int32_t value);
  int32_t Count() const { return fNumbers.Count(); }
  int32_t GetItem(int32_t index) const { return fNumbers.GetItem(index); }
  void Sort();
  // The first number above `value`, scanning from the middle when `value` is
  // above the middle number, from the last when it is above the last, else
  // from the first; the last number when none is above; 0 when empty.
  int32_t NextAbove(int32_t value) const;

private:
  TZarvelIntegerList fNumbers;
  // True while the numbers are known to be ascending, so NextAbove may
  // bisect: a file with many objects would otherwise cost a scan per object.
  bool fInOrder = true;
};

}  // namespace zarvel
