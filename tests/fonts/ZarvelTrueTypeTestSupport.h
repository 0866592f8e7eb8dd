// What the TrueType tests share: fontTools through /usr/bin/python3, the
// fixture fonts it makes once per run, and its reading of a face.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zarvel::testing {

// True when /usr/bin/python3 imports fontTools.
bool HaveFontTools();
// The folder holding the fonts of tests/fonts/truetype-fixtures.py, made on
// first use; "" when fontTools is missing or the script failed.
const std::string& TrueTypeFixtureDir();
// The output of tests/fonts/truetype-dump.py for a font (and a face of a
// collection when `face` >= 0); "" when it failed.
std::string FontToolsDumpText(const std::string& path, int32_t face = -1);

struct TDumpGlyph {
  int32_t Index = 0, Contours = 0, XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  std::vector<int32_t> EndPts;
  std::vector<int32_t> Points;  // x, y, flags for each point
  std::vector<std::vector<int32_t>> Components;  // glyph, flags, xy, arg1, arg2, a..d * 16384
};

// truetype-dump.py's lines read back.
struct TFontToolsDump {
  int32_t NumGlyphs = 0, UnitsPerEm = 0, PointFlagMask = 0, ComponentFlagMask = 0;
  std::vector<int32_t> BBox, Advances;
  std::map<std::pair<int32_t, int32_t>, std::map<int32_t, int32_t>> Cmaps;
  std::string PostFormat;
  bool HasNames = false;
  std::vector<std::string> Names;
  std::vector<TDumpGlyph> Glyphs;

  bool Read(const std::string& text);
};

}  // namespace zarvel::testing
