// The one-dimensional barcode encoders: a text becomes a list of bars and
// spaces whose widths are in the units of its symbology, which the painter
// scales into a box (TPDFPainter::DrawBarcode).
//
// Each encoder checks its own text: one it cannot encode leaves the list
// empty and returns 0, so a caller that skips the API's checks still gets no
// symbol rather than one that says something else. Each walks its text once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

// Type codes of the symbologies, as callers pass them: kBarcodeCode39,
// kBarcodeEAN13, kBarcodeCode128, kBarcodePostnet, kBarcodeInterleaved2of5.
#define ZARVEL_CODE(Value, Name, Meaning) inline constexpr int32_t kBarcode##Name = Value;
#include "api/codes/ZarvelBarcodeTypes.inc"
#undef ZARVEL_CODE

// One element of a symbol. POSTNET elements are all bars: IsBar marks a tall
// one, and their width stays 0 (the painter draws them at a fixed pitch).
struct TBarElement {
  int32_t Width = 0;
  bool IsBar = false;
};
using TBarArray = std::vector<TBarElement>;

// Longer texts give no symbol: no reader scans one, and the element list
// grows with the text.
inline constexpr size_t kMaxBarcodeText = 10000;

// Element indices of the six EAN-13 guard bars that may run below the others.
inline constexpr int32_t kEAN13GuardBars[] = {0, 2, 28, 30, 56, 58};

// Each returns the sum of the element widths (POSTNET: the number of bars),
// or 0 with `bars` empty when the text cannot be encoded.

// Upper-cased; "*" is allowed only as the enclosing start/stop pair, which
// is added when the text does not carry it. Narrow 4, wide 12, a gap of 5
// after every character.
int32_t EncodeCode39(std::string_view text, TBarArray& bars);
// An even or odd number of digits (odd gets a leading "0"); narrow 2, wide 5.
int32_t EncodeInterleaved2of5(std::string_view digits, TBarArray& bars);
// Exactly 13 digits, the check digit included (not verified here).
int32_t EncodeEAN13(std::string_view digits, TBarArray& bars);
// Characters 32..126 in code sets B and C, with the check symbol; widths in
// modules.
int32_t EncodeCode128(std::string_view text, TBarArray& bars);
// Digits; the check digit is computed and added.
int32_t EncodePostnet(std::string_view digits, TBarArray& bars);
// The encoder of `type`; 0 for an unknown type.
int32_t EncodeBarcode(int32_t type, std::string_view text, TBarArray& bars);

// Text checks and check digits the API applies before drawing.
bool IsDigitText(std::string_view text);
std::string KeepDigits(std::string_view text);
// True when EncodeCode39 accepts the text.
bool IsCode39Text(std::string_view text);
// The EAN-13 check digit of the first 12 digits (0..9).
int32_t EAN13CheckDigit(std::string_view digits);
// The Interleaved 2 of 5 check digit: weight 3 on odd positions from the left.
int32_t Interleaved2of5CheckDigit(std::string_view digits);
// The POSTNET check digit: the sum of all digits becomes a multiple of 10.
int32_t PostnetCheckDigit(std::string_view digits);

}  // namespace zarvel
