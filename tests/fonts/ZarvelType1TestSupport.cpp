/*
 * Builds Type 1 and CFF font programs byte by byte from small specs, loads them into
 * TPDFType1Decoder, and collects real fonts to compare against. A Type 1 program comes out as
 * clear text, an encrypted private part and a trailer. LoadType1Font wraps these three parts in a
 * PDF stream carrying Length1 to Length3 and then runs the decoder's three load steps. MakeCFFFont
 * lays out every table behind a Top DICT whose size is measured first and fills in its offsets
 * afterwards; this works because each offset is a five-byte integer. GhostscriptPrograms has
 * Ghostscript embed the system's URW fonts once per process, and CompareAllGlyphs checks a
 * decoder's outlines against FreeType's.
 */
#include "ZarvelType1TestSupport.h"

#include <dirent.h>

#include <algorithm>

#include "ZarvelGlyphOutlineSupport.h"
#include "core/ZarvelDocument.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel::testing {

// Each plain byte is XORed with the high byte of r, and the cipher byte feeds the next r as (c +
// r) * 52845 + 22719, kept to 16 bits. skip zero bytes go in front of the text; a negative skip
// counts as none.
std::string Type1Encrypt(uint16_t key, std::string_view plain, int32_t skip) {
  std::string text(static_cast<size_t>(std::max(0, skip)), '\0');
  text.append(plain);
  std::string out;
  uint16_t r = key;
  for (char p : text) {
    const auto c = static_cast<uint8_t>(static_cast<uint8_t>(p) ^ (r >> 8));
    r = static_cast<uint16_t>((uint32_t{c} + r) * 52845u + 22719u);
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// Type 1 charstring integers: -107..107 take one byte, v + 139; 108..1131 take 247..250 plus a
// byte; -1131..-108 take 251..254 plus a byte. Anything else is 255 and four big-endian bytes. For
// 1000: 1000 - 108 = 892 = 3 * 256 + 124, which gives 250 124.
std::string T1Num(int32_t v) {
  if (v >= -107 && v <= 107) return std::string(1, static_cast<char>(v + 139));
  if (v >= 108 && v <= 1131) {
    v -= 108;
    return {static_cast<char>(247 + v / 256), static_cast<char>(v % 256)};
  }
  if (v <= -108 && v >= -1131) {
    v = -v - 108;
    return {static_cast<char>(251 + v / 256), static_cast<char>(v % 256)};
  }
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<char>(255), static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
          static_cast<char>(u)};
}

std::string T1Op(int32_t op) {
  // Escaped operators are passed as 1200 plus the second byte, so 1207 becomes the two bytes 12 7.
  if (op >= 1200) return {static_cast<char>(12), static_cast<char>(op - 1200)};
  return std::string(1, static_cast<char>(op));
}

TType1FontFile MakeType1Font(const TType1FontSpec& spec) {
  TType1FontFile file;
  // StandardEncoding unless the spec lists codes; listed codes give a 256-entry .notdef array with
  // one put per code.
  std::string encoding = "/Encoding StandardEncoding def\n";
  if (!spec.BuiltInEncoding.empty()) {
    encoding = "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n";
    for (const auto& [code, name] : spec.BuiltInEncoding)
      encoding += "dup " + std::to_string(code) + " /" + name + " put\n";
    encoding += "readonly def\n";
  }
  file.Clear = "%!PS-AdobeFont-1.0: Test 1.0\n11 dict begin\n/FontName /Test def\n" + encoding + "/FontMatrix " +
               spec.FontMatrix + " readonly def\n/FontBBox {0 -200 1000 800} readonly def\n" + spec.ClearExtra +
               "currentdict end\ncurrentfile eexec\r";
  // Charstrings and subroutines use key 4330 behind LenIV leading zero bytes; a negative LenIV
  // leaves them unencrypted.
  const auto encrypt = [&spec](const std::string& plain) {
    return spec.LenIV < 0 ? plain : Type1Encrypt(4330, plain, spec.LenIV);
  };
  // RD, ND and NP are the spec's names for the read, def and put procedures, and every entry below
  // is written with them.
  std::string priv = "dup /Private 8 dict dup begin\n/" + spec.RD + "{string currentfile exch readstring pop}executeonly def\n/" +
                     spec.ND + "{noaccess def}executeonly def\n/" + spec.NP + "{noaccess put}executeonly def\n";
  // lenIV is stated only when WriteLenIV is set, so a file can be encrypted with one LenIV while
  // stating none.
  if (spec.WriteLenIV) priv += "/lenIV " + std::to_string(spec.LenIV) + " def\n";
  // Each entry reads "dup number length RD data NP". The length counts the encrypted bytes, LenIV
  // prefix included. Where SubrNumbers gives a number, it replaces the index.
  const auto writeSubrs = [&](const std::vector<std::string>& subrs, const std::vector<int32_t>& numbers) {
    priv += "/Subrs " + std::to_string(subrs.size()) + " array\n";
    for (size_t i = 0; i < subrs.size(); ++i) {
      const std::string data = encrypt(subrs[i]);
      const int32_t number = i < numbers.size() ? numbers[i] : static_cast<int32_t>(i);
      priv += "dup " + std::to_string(number) + " " + std::to_string(data.size()) + " " + spec.RD + " " + data + " " +
              spec.NP + "\n";
    }
  };
  writeSubrs(spec.Subrs, spec.SubrNumbers);
  // LaterSubrs writes a second Subrs array between two hires conditionals, so the program defines
  // Subrs twice.
  if (!spec.LaterSubrs.empty()) {
    priv += "hires {pop pop fsmkr restore}{userdict /fsmkr save put} ifelse\n";
    writeSubrs(spec.LaterSubrs, {});
    priv += "hires not {pop pop fsmkr restore} if\n";
  }
  // CharStringCount, when set, replaces the real count in the dict's size.
  const std::string count = spec.CharStringCount.empty() ? std::to_string(spec.CharStrings.size()) : spec.CharStringCount;
  priv += spec.ND + "\n2 index /CharStrings " + count + " dict dup begin\n";
  for (const auto& [name, plain] : spec.CharStrings) {
    const std::string data = encrypt(plain);
    priv += "/" + name + " " + std::to_string(data.size()) + " " + spec.RD + " " + data + " " + spec.ND + "\n";
  }
  priv += "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\nmark currentfile closefile\n";
  // The whole private part is encrypted with key 55665 behind four leading zero bytes.
  file.Cipher = Type1Encrypt(55665, priv, 4);
  file.Trailer = std::string(512, '0') + "\ncleartomark\n";
  return file;
}

std::unique_ptr<TPDFType1Decoder> LoadType1Font(const TType1FontFile& file) {
  TPDFStructure store;
  TPDFStream* stream = MakeFontFileStream(store, file);
  auto decoder = std::make_unique<TPDFType1Decoder>();
  decoder->LoadFromFontFile(*stream);
  decoder->LoadFontProgram();
  decoder->PrepareCharStrings();
  return decoder;
}

TPDFStream* MakeFontFileStream(TPDFStructure& store, std::string_view data, double length1, double length2,
                               double length3) {
  // The stream dictionary gets Length1 to Length3 as numbers; the overload below passes the sizes
  // of the three parts.
  TPDFStream* stream = store.NewStream(data, false);
  stream->Dictionary()->SetValue("Length1", store.NewNumeric(length1));
  stream->Dictionary()->SetValue("Length2", store.NewNumeric(length2));
  stream->Dictionary()->SetValue("Length3", store.NewNumeric(length3));
  return stream;
}

TPDFStream* MakeFontFileStream(TPDFStructure& store, const TType1FontFile& file) {
  return MakeFontFileStream(store, file.Clear + file.Cipher + file.Trailer, static_cast<double>(file.Clear.size()),
                            static_cast<double>(file.Cipher.size()), static_cast<double>(file.Trailer.size()));
}

std::string CFFIndex(const std::vector<std::string>& objects) {
  std::string out;
  // An INDEX is a two-byte count and, when not empty, an offset size of 4, count + 1 offsets
  // counted from 1, then the objects. {"ab", "c"} gives 00 02 04, offsets 1, 3 and 4, then "abc".
  // An empty INDEX is the count alone.
  out.push_back(static_cast<char>(objects.size() >> 8));
  out.push_back(static_cast<char>(objects.size()));
  if (objects.empty()) return out;
  out.push_back(4);
  uint32_t offset = 1;
  const auto put = [&out](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
  };
  put(offset);
  for (const std::string& o : objects) put(offset += static_cast<uint32_t>(o.size()));
  for (const std::string& o : objects) out += o;
  return out;
}

std::string CFFInt(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  // Always five bytes, 29 and a big-endian int32, so a DICT's size never depends on its values.
  return {29, static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8), static_cast<char>(u)};
}

std::string T2Num(int32_t v) {
  if (v >= -107 && v <= 107) return std::string(1, static_cast<char>(v + 139));
  if (v >= 108 && v <= 1131) {
    v -= 108;
    return {static_cast<char>(247 + v / 256), static_cast<char>(v % 256)};
  }
  if (v <= -108 && v >= -1131) {
    v = -v - 108;
    return {static_cast<char>(251 + v / 256), static_cast<char>(v % 256)};
  }
  // Past the short forms comes 28 and two bytes, and only the low 16 bits of v are kept.
  return {28, static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string T2Op(int32_t op) { return T1Op(op); }

std::string MakeCFFFont(const TCFFFontSpec& spec) {
  // Custom strings: every glyph name that is not a standard string.
  std::vector<std::string> strings;
  std::vector<std::string> charStrings;
  // Charset format 0 for name-keyed fonts and format 2 for CID-keyed ones; glyph 0 never has an
  // entry.
  std::string charset = std::string(1, spec.CIDKeyed ? 2 : 0);
  for (size_t i = 0; i < spec.Glyphs.size(); ++i) {
    charStrings.push_back(spec.Glyphs[i].second);
    if (i == 0) continue;
    int32_t sid = -1;
    if (spec.CIDKeyed) {
      continue;
    }
    // Looks the name up among the 391 standard strings through the decoder's own table. A name not
    // found gets the next custom SID from 391 on, in glyph order.
    TPDFType1Decoder probe;
    for (int32_t s = 0; s < 391; ++s) {
      if (probe.CFFStringName(s) == spec.Glyphs[i].first) sid = s;
    }
    if (sid < 0) {
      sid = 391 + static_cast<int32_t>(strings.size());
      strings.push_back(spec.Glyphs[i].first);
    }
    charset.push_back(static_cast<char>(sid >> 8));
    charset.push_back(static_cast<char>(sid));
  }
  if (spec.CIDKeyed) {
    // Format 2 ranges of consecutive CIDs.
    for (size_t i = 0; i < spec.CIDs.size();) {
      // A run of consecutive CIDs becomes one range: its first CID and a count of those that
      // follow. {11, 12} gives 11 with 1 left.
      size_t j = i;
      while (j + 1 < spec.CIDs.size() && spec.CIDs[j + 1] == spec.CIDs[j] + 1) ++j;
      const int32_t first = spec.CIDs[i], left = static_cast<int32_t>(j - i);
      charset += {static_cast<char>(first >> 8), static_cast<char>(first), static_cast<char>(left >> 8), static_cast<char>(left)};
      i = j + 1;
    }
  }
  // Version 1.0, the header size and offset size 4, padded with 'x' to HeaderSize bytes, which
  // moves every later table back.
  const std::string header = std::string{1, 0, static_cast<char>(spec.HeaderSize), 4} + std::string(static_cast<size_t>(spec.HeaderSize - 4), 'x');
  const std::string names = CFFIndex({"Test"});
  const std::string stringIndex = CFFIndex(strings);
  const std::string globals = CFFIndex(spec.GlobalSubrs);
  // Fixed-size Top DICT: offsets filled in once the layout is known.
  const auto topDict = [&](int32_t charsetAt, int32_t charStringsAt, int32_t privateSize, int32_t privateAt,
                           int32_t fdSelectAt, int32_t fdArrayAt) {
    std::string d;
    // A CID-keyed Top DICT opens with ROS (12 30): SIDs 391 and 392, which are the Adobe and
    // Identity strings set below, and supplement 0.
    if (spec.CIDKeyed) d += CFFInt(391) + CFFInt(392) + CFFInt(0) + std::string{12, 30};
    d += spec.TopExtra;
    // A Charset of zero or more is written in place of the computed offset.
    d += CFFInt(spec.Charset >= 0 ? spec.Charset : charsetAt) + std::string(1, 15);
    d += CFFInt(charStringsAt) + std::string(1, 17);
    if (spec.CIDKeyed) {
      d += CFFInt(fdSelectAt) + std::string{12, 37};
      d += CFFInt(fdArrayAt) + std::string{12, 36};
    } else {
      d += CFFInt(privateSize) + CFFInt(privateAt) + std::string(1, 18);
    }
    return d;
  };
  std::vector<std::string> allStrings = strings;
  // A CID-keyed font's String INDEX holds only the two ROS strings, and the custom names gathered
  // above are dropped.
  if (spec.CIDKeyed) {
    allStrings = {"Adobe", "Identity"};
  }
  const std::string stringIndexFinal = CFFIndex(allStrings);
  // Subrs right after the Private DICT, whose offset counts from its start.
  const auto subrsAt = static_cast<int32_t>(spec.PrivateExtra.size() + CFFInt(0).size() + 1);
  const std::string privateDict = spec.PrivateExtra + CFFInt(subrsAt) + std::string(1, 19);
  const std::string localSubrs = CFFIndex(spec.LocalSubrs);
  // Measured with zero offsets. CFFInt always takes five bytes, so the final DICT has the same
  // size and base stays right.
  const size_t topSize = topDict(0, 0, 0, 0, 0, 0).size();
  // base is where the body starts, after the header, the Name INDEX, the Top DICT INDEX, the
  // String INDEX and the Global Subrs INDEX.
  const size_t base = header.size() + names.size() + CFFIndex({std::string(topSize, 'x')}).size() +
                      stringIndexFinal.size() + globals.size();
  std::string body;
  const int32_t charsetAt = static_cast<int32_t>(base + body.size());
  body += charset;
  const int32_t charStringsAt = static_cast<int32_t>(base + body.size());
  body += CFFIndex(charStrings);
  const int32_t privateAt = static_cast<int32_t>(base + body.size());
  body += privateDict + localSubrs;
  int32_t fdSelectAt = 0, fdArrayAt = 0;
  if (spec.CIDKeyed) {
    fdSelectAt = static_cast<int32_t>(base + body.size());
    // FDSelect format 3: a range count, then per range a two-byte first GID and a one-byte Font
    // DICT number, closed by the glyph count as sentinel.
    body.push_back(3);
    body += {static_cast<char>(spec.FDRanges.size() >> 8), static_cast<char>(spec.FDRanges.size())};
    for (const auto& [first, fd] : spec.FDRanges) body += {static_cast<char>(first >> 8), static_cast<char>(first), static_cast<char>(fd)};
    body += {static_cast<char>(spec.Glyphs.size() >> 8), static_cast<char>(spec.Glyphs.size())};
    // Each Font DICT has a Private DICT with its own subroutines.
    std::vector<int32_t> privates;
    // Each Font DICT gets the same Private DICT, and so the same Subrs offset, followed by its own
    // subroutines.
    for (const auto& subrs : spec.FontDictSubrs) {
      privates.push_back(static_cast<int32_t>(base + body.size()));
      body += privateDict + CFFIndex(subrs);
    }
    std::vector<std::string> fontDicts;
    for (size_t i = 0; i < privates.size(); ++i) {
      const std::string extra = i < spec.FontDictExtra.size() ? spec.FontDictExtra[i] : std::string();
      // Each Font DICT holds its FontDictExtra, if any, then the Private DICT's size and offset.
      fontDicts.push_back(extra + CFFInt(static_cast<int32_t>(privateDict.size())) + CFFInt(privates[i]) +
                          std::string(1, 18));
    }
    fdArrayAt = static_cast<int32_t>(base + body.size());
    body += CFFIndex(fontDicts);
  }
  const std::string top = topDict(charsetAt, charStringsAt, static_cast<int32_t>(privateDict.size()), privateAt,
                                  fdSelectAt, fdArrayAt);
  return header + names + CFFIndex({top}) + stringIndexFinal + globals + body;
}

namespace {

std::vector<TEmbeddedProgram> MakeGhostscriptPrograms(bool cff) {
  const std::string fontDir = "/usr/share/fonts/type1/urw-base35";
  // Without gs no programs are made, and callers get an empty list.
  if (!HasTool("gs")) return {};
  std::vector<std::string> names;
  if (DIR* d = opendir(fontDir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      // Each .t1 file in the directory gives a font name, and sorting keeps their order the same
      // from run to run.
      if (name.ends_with(".t1")) names.push_back(name.substr(0, name.size() - 3));
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  TTempDir dir;
  std::string ps;
  int32_t y = 10;
  // Shows "Abc" in each font on its own line, 11 units apart, starting at 21.
  for (const std::string& name : names) ps += "/" + name + " findfont 10 scalefont setfont 10 " + std::to_string(y += 11) + " moveto (Abc) show\n";
  ps += "showpage\n";
  WriteWholeFile(dir.File("fonts.ps"), ps);
  const std::string pdf = dir.File("fonts.pdf");
  // pdfwrite runs with subsetting off. At compatibility level 1.1 the code then looks for FontFile
  // streams, otherwise for FontFile3.
  const std::string command = "gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pdfwrite -dSubsetFonts=false " +
                              std::string(cff ? "" : "-dCompatibilityLevel=1.1 ") + "-sFONTPATH=" + fontDir +
                              " -sOutputFile=" + ShellQuote(pdf) + " " + ShellQuote(dir.File("fonts.ps"));
  if (RunTool(command) != 0) return {};
  TPDFDocument document({});
  document.LoadFromString(ReadWholeFile(pdf));
  std::vector<TEmbeddedProgram> programs;
  for (int32_t i = 0; i < document.GetObjectCount(); ++i) {
    // Each FontDescriptor with such a stream gives one program: its FontName, its decoded data,
    // and whichever of Length1 to Length3 the stream states.
    auto* descriptor = As<TPDFDictionary>(document.GetIndObj(i)->GetObject());
    if (!descriptor || descriptor->GetTypeName() != "FontDescriptor") continue;
    auto* stream = descriptor->GetValueAs<TPDFStream>(cff ? "FontFile3" : "FontFile");
    if (!stream) continue;
    TEmbeddedProgram program;
    program.FontName = descriptor->GetText("FontName");
    program.Data = stream->GetDecodedData();
    for (auto [key, value] : {std::pair{"Length1", &program.Length1}, {"Length2", &program.Length2}, {"Length3", &program.Length3}}) {
      if (auto* number = stream->Dictionary()->GetValueAs<TPDFNumeric>(key)) *value = number->GetValue();
    }
    programs.push_back(std::move(program));
  }
  return programs;
}

}  // namespace

const std::vector<TEmbeddedProgram>& GhostscriptPrograms(bool cff) {
  // Both lists are built on the first call whichever kind is asked for, each running Ghostscript
  // once, and they are kept for the process.
  static const std::vector<TEmbeddedProgram> type1 = MakeGhostscriptPrograms(false);
  static const std::vector<TEmbeddedProgram> type1c = MakeGhostscriptPrograms(true);
  return cff ? type1c : type1;
}

std::vector<std::string> CompareAllGlyphs(TPDFType1Decoder& decoder, const std::string& fontBytes, bool cidKeys,
                                          int32_t& glyphCount, int32_t step, bool anyOrder) {
  // glyphCount counts only glyphs FreeType gives an outline for, and step skips the glyphs in
  // between. At most five failures are kept, while counting goes on past them.
  std::vector<std::string> failures;
  TFreeTypeFont font(fontBytes);
  glyphCount = 0;
  if (!font.Ok()) return {"FreeType cannot open the font"};
  for (int32_t i = 0; i < font.GlyphCount(); i += step) {
    // CID-keyed fonts are drawn by "CID:" and the index, others by FreeType's glyph name.
    const std::string key = cidKeys ? "CID:" + std::to_string(i) : font.GlyphName(i);
    std::vector<TContour> expected;
    if (!font.Outline(i, expected)) continue;
    ++glyphCount;
    TContourCanvas canvas;
    const bool drawn = decoder.DrawGlyph(canvas, TPDFMatrix{}, 0, 0, key);
    const std::vector<TContour> actual = canvas.Contours.Finish();
    std::string difference = anyOrder ? CompareContoursInAnyOrder(expected, actual) : CompareContours(expected, actual);
    // A false DrawGlyph is reported before any difference when FreeType's outline has contours;
    // for an empty outline it is not a failure by itself.
    if (!drawn && !expected.empty()) difference = "DrawGlyph false; " + difference;
    if (!difference.empty() && failures.size() < 5) failures.push_back(key + ": " + difference);
  }
  return failures;
}

}  // namespace zarvel::testing
