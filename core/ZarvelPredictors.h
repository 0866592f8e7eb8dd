// PNG and TIFF predictors of FlateDecode and LZWDecode data.
//
// A predictor stage works on data its filter has already decoded: the Flate
// and LZW stages each undo their compression first, then hand the bytes here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel {

class TPDFDictionary;

// The parameters of one Flate or LZW filter.
struct TPDFPredictorParams {
  int32_t Predictor = 1;
  int32_t Colors = 1;
  int32_t BitsPerComponent = 8;
  int32_t Columns = 1;
  int32_t EarlyChange = 1;  // LZW only
};

// The parameters of a filter's parameter dictionary (nil gives the defaults).
// A value counts only when it is a number, a reference resolved first.
TPDFPredictorParams ReadPredictorParams(const TPDFDictionary* dictionary);

// True when the data carries a predictor to undo (Predictor 2 or more).
bool HasPredictor(const TPDFPredictorParams& params);

// The decoded data with its predictor undone: 2 is the TIFF predictor, 10
// and above PNG rows led by their filter type byte, 3 to 9 PNG rows without
// that byte, all of the filter type equal to Predictor. Below 2 the data is
// returned as it is. A partial last row is dropped.
//
// Parameters from hostile files: Colors outside 1..32, BitsPerComponent
// other than 1, 2, 4, 8 or 16 and Columns below 1 take their defaults (1, 8,
// 1). A row longer than the data (Columns absurdly large) leaves no complete
// row, so the result is empty; the result is never longer than the input.
std::string UndoPredictor(std::string_view data, const TPDFPredictorParams& params);

// The PNG Paeth predictor of the neighbours left, up and upper left.
uint8_t PaethPredictor(uint8_t left, uint8_t up, uint8_t upLeft);

}  // namespace zarvel
