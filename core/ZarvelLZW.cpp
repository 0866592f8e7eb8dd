#include "core/ZarvelLZW.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

namespace zarvel {

namespace {

constexpr int32_t kMaxCodeWidth = 12;
constexpr uint32_t kLastCode = 4095;  // the table holds codes 0..4095
constexpr uint32_t kTableSize = kLastCode + 1;

// Reads codes of a given width from a bit string.
class TLZWCodeReader {
public:
  TLZWCodeReader(std::string_view data, bool msbFirst) : fData(data), fMsbFirst(msbFirst) {}

  // False when fewer than `width` bits remain (the last byte's padding).
  bool Read(int32_t width, uint32_t& code) {
    const uint64_t bits = static_cast<uint64_t>(fData.size()) * 8;
    if (fBitPos + static_cast<uint64_t>(width) > bits) return false;
    const size_t index = static_cast<size_t>(fBitPos / 8);
    const auto offset = static_cast<uint32_t>(fBitPos % 8);
    // A code of at most 12 bits starting anywhere in a byte lies within
    // three bytes; bytes past the end count as zero.
    uint32_t window = 0;
    for (size_t i = 0; i < 3; ++i) {
      const uint32_t byte = index + i < fData.size() ? static_cast<uint8_t>(fData[index + i]) : 0;
      window |= fMsbFirst ? byte << (16 - 8 * i) : byte << (8 * i);
    }
    const uint32_t mask = (1u << width) - 1;
    code = fMsbFirst ? (window >> (24 - offset - static_cast<uint32_t>(width))) & mask : (window >> offset) & mask;
    fBitPos += static_cast<uint64_t>(width);
    return true;
  }

private:
  std::string_view fData;
  bool fMsbFirst;
  uint64_t fBitPos = 0;
};

// A string of the table is a run of the output already written: every entry
// is an earlier output string plus the first byte of the string that
// followed it. So an entry is only (offset, length), copying is one move,
// and an entry overwritten later never changes what was decoded from it.
struct TLZWRun {
  size_t Offset = 0;
  size_t Length = 0;
};

class TLZWState {
  const int32_t fInitialWidth;
  const bool fEarlyChange;
  const size_t fMaxOutput;

public:
  TLZWState(int32_t initialWidth, bool earlyChange, bool gifTable, size_t maxOutput)
      : fInitialWidth(initialWidth), fEarlyChange(earlyChange), fMaxOutput(maxOutput), GifTable(gifTable),
        ClearCode(1u << (initialWidth - 1)), EodCode(ClearCode + 1) {
    Reset();
    NextCode = ClearCode + 2;
  }

  // The table after a clear code. NextCode points at the end code's own
  // slot, which the first code after the clear fills and nothing reads.
  void Reset() {
    Width = fInitialWidth;
    SetWidthLimit();
    NextCode = ClearCode + 1;
  }

  // A code below the clear code stands for itself, which only a byte can
  // be: GIF's wider first codes leave room for codes that are neither.
  bool NamesNoByte(uint32_t code) const { return code > 0xFF && code < ClearCode; }

  // Appends the string of `code` (a byte below the clear code, else a table
  // entry); false when the output bound was reached.
  bool AppendCode(uint32_t code, TLZWRun& appended) {
    if (code < ClearCode) {
      appended = {Output.size(), 1};
      if (Room() == 0) return false;
      Output.push_back(static_cast<char>(code));
      return true;
    }
    return AppendRun(fTable[code], appended);
  }

  // Appends a copy of an earlier run of the output.
  bool AppendRun(TLZWRun run, TLZWRun& appended) {
    const size_t start = Output.size();
    const size_t count = std::min(run.Length, Room());
    Output.resize(start + count);
    std::copy_n(Output.data() + run.Offset, count, Output.data() + start);
    appended = {start, run.Length};
    return count == run.Length;
  }

  // Appends the string appended last once more, followed by its own first
  // byte. That byte is the first one this call writes, so it is copied last.
  bool AppendRepeat(TLZWRun previous, TLZWRun& appended) {
    const size_t start = Output.size();
    if (!AppendRun(previous, appended) || Room() == 0) return false;
    Output.push_back(Output[previous.Offset]);
    appended = {start, previous.Length + 1};
    return true;
  }

  void AddEntry(TLZWRun run) {
    if (NextCode <= kLastCode) fTable[NextCode] = run;
  }

  // Widens the codes when the table reaches the next power of two (one
  // code early with EarlyChange); once full, the last entry is reused, or
  // with GIF's rules no entry is added any more.
  void Advance() {
    if (NextCode == fWidthLimit && Width < kMaxCodeWidth) {
      ++Width;
      SetWidthLimit();
    }
    if (NextCode < kLastCode || (GifTable && NextCode == kLastCode)) ++NextCode;
  }

  const bool GifTable;
  int32_t Width = 9;
  const uint32_t ClearCode;
  const uint32_t EodCode;
  uint32_t NextCode = 0;
  std::string Output;

private:
  size_t Room() const { return fMaxOutput > Output.size() ? fMaxOutput - Output.size() : 0; }

  void SetWidthLimit() {
    const uint32_t mask = (1u << Width) - 1;
    fWidthLimit = fEarlyChange ? mask - 1 : mask;
  }

  uint32_t fWidthLimit = 0;
  std::vector<TLZWRun> fTable = std::vector<TLZWRun>(kTableSize);
};

// The loop after the first code: `previous` is the string appended last.
void DecodeCodes(TLZWCodeReader& reader, TLZWState& state, TLZWRun previous) {
  uint32_t code = 0;
  while (reader.Read(state.Width, code) && code != state.EodCode) {
    if (code == state.ClearCode) {
      state.Reset();
      continue;
    }
    if (state.NamesNoByte(code)) return;
    TLZWRun appended;
    bool room = true;
    if (code < state.NextCode) {
      room = state.AppendCode(code, appended);
      if (appended.Length > 0) state.AddEntry({previous.Offset, previous.Length + 1});
    } else {
      if (state.GifTable && code > state.NextCode) return;
      // A code not yet in the table can only be the previous string plus
      // its own first byte; with no previous string the data is broken.
      if (previous.Length == 0) return;
      room = state.AppendRepeat(previous, appended);
      state.AddEntry({previous.Offset, previous.Length + 1});
    }
    previous = appended;
    state.Advance();
    if (!room) return;
  }
}

}  // namespace

std::string TPDFLZWDecompressor::Decode(std::string_view data, const TPDFPredictorParams& params,
                                        size_t maxOutput) const {
  if (InitialWidth < 2 || InitialWidth > (GifTable ? kMaxCodeWidth : 9)) return {};
  TLZWCodeReader reader(data, MsbFirst);
  TLZWState state(InitialWidth, EarlyChange, GifTable, maxOutput);
  try {
    uint32_t code = state.EodCode;
    if (reader.Read(state.Width, code) && code == state.ClearCode && !reader.Read(state.Width, code))
      code = state.EodCode;
    // GIF: the first code has nothing before it to extend, so only a byte
    // can stand there.
    if (GifTable && (code > state.EodCode || state.NamesNoByte(code))) code = state.EodCode;
    if (code != state.EodCode) {
      // The first code has no previous string to extend; a code above the
      // bytes here names an empty entry and gives nothing.
      TLZWRun first{state.Output.size(), 0};
      if (state.AppendCode(code, first)) DecodeCodes(reader, state, first);
    }
  } catch (const std::bad_alloc&) {
    // The output keeps what was decoded before the failed growth.
  } catch (const std::length_error&) {
  }
  if (HasPredictor(params)) return UndoPredictor(state.Output, params);
  return std::move(state.Output);
}

}  // namespace zarvel
