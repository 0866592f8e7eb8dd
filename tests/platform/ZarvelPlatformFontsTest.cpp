/*
 * Checks the platform font layer against fontconfig's fc-list and against fontTools, run through a
 * Python script embedded here. The script is written once to a temporary folder, and each call
 * runs one of its functions by name and returns what it prints. Tests rebuild the same text from
 * the C++ results, such as metrics, advances, kerning pairs, names and outlines, and compare the
 * two strings. FaceOf resolves every face through the same matching call under test. Tests that
 * need fc-list or fontTools are skipped when the tool is missing, and a few build modified font
 * files in a temporary folder.
 */
#include "platform/ZarvelPlatformFonts.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ZarvelTestSupport.h"

// CTest points FONTCONFIG_FILE at tests/fonts/fonts.conf, so the faces named
// here are those of the Debian font packages pinned in scripts/packages.txt.
// The values a face should give are read from it by fontTools.

namespace zarvel::platform {
namespace {

using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

// The last line calls the function named by the first argument, passing it the remaining arguments
// as strings. thousandths scales design units to thousandths of an em and rounds half away from
// zero: 569 units at 2048 per em gives 277.83, so 278. clip folds a symbol cmap's 0xF000-based
// codes down by 0xF000 and caps them at 255. kern reads only format 0 subtables whose low four
// coverage bits equal 1, sums repeated pairs and prints every character pair mapped to them,
// sorted. Recorder prints an explicit closing line when a contour does not end at its start.
constexpr const char* kFontToolsScript = R"PY(
import math, struct, sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.sfnt import readTTCHeader
from fontTools.pens.basePen import BasePen

def face(path, index):
    return TTFont(path, fontNumber=int(index))

def thousandths(font, value):
    scaled = value * 1000 / font['head'].unitsPerEm
    return int(math.copysign(math.floor(abs(scaled) + 0.5), scaled))

def rounded(value):
    return int(math.copysign(math.floor(abs(value) + 0.5), value))

def metrics(path, index):
    font = face(path, index)
    head, hhea, os2, post = font['head'], font['hhea'], font['OS/2'], font['post']
    symbol = any(t.platformID == 3 and t.platEncID == 0 for t in font['cmap'].tables)
    def clip(code):
        if symbol and 0xF000 <= code <= 0xF0FF:
            code -= 0xF000
        return min(code, 255)
    t = lambda v: thousandths(font, v)
    print(head.unitsPerEm, os2.fsType, t(head.xMin), t(head.yMin), t(head.xMax), t(head.yMax),
          t(os2.sTypoAscender), t(os2.sTypoDescender), rounded(post.italicAngle * 10),
          t(hhea.advanceWidthMax), t(os2.xAvgCharWidth), clip(os2.usFirstCharIndex),
          clip(os2.usLastCharIndex), int(post.isFixedPitch != 0), int(symbol))

def glyphs(path, index, *codes):
    font = face(path, index)
    cmap, order, hmtx = font.getBestCmap(), font.getGlyphOrder(), font['hmtx']
    for code in codes:
        name = cmap.get(int(code), order[0])
        print(font.getGlyphID(name), thousandths(font, hmtx[name][0]))

def kern(path, index):
    font = face(path, index)
    characters = {}
    for code, name in font.getBestCmap().items():
        characters.setdefault(name, []).append(code)
    amounts = {}
    for table in font['kern'].kernTables:
        if table.format != 0 or table.coverage & 0x0F != 1:
            continue
        for pair, value in table.kernTable.items():
            amounts[pair] = amounts.get(pair, 0) + value
    lines = []
    for (left, right), value in amounts.items():
        for first in characters.get(left, []):
            for second in characters.get(right, []):
                lines.append((first, second, thousandths(font, value)))
    for line in sorted(lines):
        print(*line)

class Recorder(BasePen):
    def __init__(self, glyphSet):
        super().__init__(glyphSet)
        self.start = None
    def _moveTo(self, p):
        self.start = p
        print('M', *p)
    def _lineTo(self, p):
        print('L', *p)
    def _qCurveToOne(self, c, p):
        print('Q', *c, *p)
    def _curveToOne(self, c1, c2, p):
        print('C', *c1, *c2, *p)
    def _closePath(self):
        if self._getCurrentPoint() != self.start:
            print('L', *self.start)
    _endPath = _closePath

def outline(path, index, code):
    font = face(path, index)
    glyphSet = font.getGlyphSet()
    name = font.getBestCmap()[int(code)]
    print('U', font['head'].unitsPerEm, glyphSet[name].width, font.getGlyphID(name))
    glyphSet[name].draw(Recorder(glyphSet))

def names(path, index):
    table = face(path, index)['name']
    for nameId in (1, 2, 4):
        entry = table.getName(nameId, 3, 1, 0x409)
        print(entry.toUnicode() if entry else table.getDebugName(nameId))

def ttcoffsets(path):
    with open(path, 'rb') as file:
        print(*readTTCHeader(file).offsetTable)

def rename(source, target, family):
    font = TTFont(source)
    for record in font['name'].names:
        if record.nameID in (1, 16):
            record.string = family
        elif record.nameID in (3, 4):
            record.string = family + ' Regular'
        elif record.nameID == 6:
            record.string = family.replace(' ', '') + '-Regular'
    font.save(target)

def fstype(source, target, value):
    font = TTFont(source)
    font['OS/2'].fsType = int(value)
    font.save(target)

def kernoffset(path):
    font = TTFont(path)
    print(font.reader.tables['kern'].offset)

globals()[sys.argv[1]](*sys.argv[2:])
)PY";

bool HasFontTools() {
  // Lets a test skip itself when the Python module cannot be imported.
  return testing::HasPythonModule("fontTools");
}

// Runs one function of the script above; its standard output.
std::string FontTools(const std::string& arguments) {
  // Both statics are initialised once per process, on the first call, so every later call reuses
  // the written script, and the folder lasts until the program exits.
  static const TTempDir folder;
  static const std::string script = [] {
    const std::string path = folder.File("facts.py");
    WriteWholeFile(path, kFontToolsScript);
    return path;
  }();
  std::string output;
  // A non-zero exit is recorded as a test failure, but the output is still returned, so the
  // comparison that follows also fails and shows what was printed.
  const int status = RunTool("/usr/bin/python3 " + ShellQuote(script) + " " + arguments, &output);
  EXPECT_EQ(status, 0) << "fontTools failed: " << arguments;
  return output;
}

// Splits on newlines; text ending in a newline does not produce a trailing empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string FaceArguments(const TFontFaceKey& face) {
  // Gives the face as the two arguments the script's per-face functions take: the quoted path,
  // then the index.
  return ShellQuote(face.Path) + " " + std::to_string(face.Index);
}

// The installed face of a family, as fontconfig finds it.
TFontFaceKey FaceOf(const std::string& family, bool bold = false, bool italic = false) {
  // Records a failure when the match is missing or not exact, and then returns an empty key, which
  // later reads are expected to reject.
  const std::optional<TFontMatch> match = MatchFontFace({family, bold, italic, 1});
  EXPECT_TRUE(match && match->Exact) << family;
  return match ? match->Face : TFontFaceKey{};
}

// --- Installed families and matching -----------------------------------

// fc-list reads the same fontconfig setup, so both must name the same
// families: the first family name of every font, unescaped.
TEST(PlatformFonts, FamiliesAreThoseFcListReports) {
  const std::vector<std::string> families = InstalledFontFamilyNames();
  const std::set<std::string> ours(families.begin(), families.end());
  // Debian's fonts-dejavu-core is among the build's packages.
  EXPECT_TRUE(ours.count("DejaVu Sans")) << "families found: " << ours.size();
  for (const std::string& family : families) EXPECT_FALSE(family.empty());
  // The family checks above run even when fc-list is absent; only the comparison needs it.
  if (!HasTool("fc-list")) GTEST_SKIP() << "fc-list is not installed";
  std::string listed;
  ASSERT_EQ(RunTool("fc-list --format '%{family[0]}\\n'", &listed), 0);
  std::set<std::string> theirs;
  std::istringstream lines(listed);
  for (std::string line; std::getline(lines, line);) {
    // Blank lines are dropped so an empty family printed by fc-list does not become a set entry.
    if (!line.empty()) theirs.insert(line);
  }
  EXPECT_EQ(ours, theirs);
}

// One matching case: the request, then the family, style and exactness the match must report.
struct TMatchCase {
  TFontRequest Request;
  const char* Family;
  const char* Style;
  bool Exact;
};

// Family lookup ignores letter case and spaces, as "arial" and "TimesNewRoman" show, and resolves
// names with a suffix such as "CourierNewPSMT". The last element of each request is the character
// set, which steers the choice when the family is unknown.
TEST(PlatformFonts, MatchesFamiliesThroughAliasesAndWindowsNames) {
  const TMatchCase cases[] = {
      {{"Arial", true, true, 0}, "Liberation Sans", "Bold Italic", true},
      {{"Arial", false, false, 1}, "Liberation Sans", "Regular", true},
      {{"arial", true, false, 0}, "Liberation Sans", "Bold", true},
      {{"Times New Roman", false, true, 0}, "Liberation Serif", "Italic", true},
      {{"TimesNewRoman", true, false, 0}, "Liberation Serif", "Bold", true},
      {{"CourierNew", false, false, 0}, "Liberation Mono", "Regular", true},
      {{"CourierNewPSMT", false, false, 0}, "Liberation Mono", "Regular", true},
      {{"MS UI Gothic", false, false, 128}, "IPAGothic", "Regular", true},
      {{"Symbol", false, false, 2}, "Standard Symbols PS", "Regular", true},
      {{"ZapfDingbats", false, false, 2}, "D050000L", "Regular", true},
      {{"ITC Zapf Dingbats", false, false, 0}, "D050000L", "Regular", true},
      {{"DejaVu Sans", true, false, 0}, "DejaVu Sans", "Bold", true},
      {{"WenQuanYi Micro Hei Mono", false, false, 134}, "WenQuanYi Micro Hei Mono", "Regular", true},
      // A symbol request for a family nobody has gets a symbol face.
      {{"Zarvel No Such Symbols", false, false, 2}, "Standard Symbols PS", "Regular", false},
  };
  for (const TMatchCase& test : cases) {
    SCOPED_TRACE(test.Request.Family);
    const std::optional<TFontMatch> match = MatchFontFace(test.Request);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->Family, test.Family);
    EXPECT_EQ(match->Style, test.Style);
    EXPECT_EQ(match->Exact, test.Exact);
    // The file named is the face named.
    const std::optional<TFontFaceNames> names = FontFileFaceNames(match->Face.Path, match->Face.Index);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->Family, test.Family);
  }
}

TEST(PlatformFonts, UnknownFamilyGetsASubstitute) {
  // An empty family name is handled like an unknown one: some installed face is still returned,
  // but the match is not exact.
  for (const char* family : {"Zarvel No Such Family", ""}) {
    const std::optional<TFontMatch> match = MatchFontFace({family, false, false, 0});
    ASSERT_TRUE(match) << family;
    EXPECT_FALSE(match->Exact);
    EXPECT_FALSE(match->Family.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(match->Face.Path));
  }
}

// The families fontconfig says can show a language's texts.
std::set<std::string> FamiliesForLanguage(const std::string& language) {
  // Lines are not filtered for blanks here, because only membership of a chosen family is tested.
  std::string listed;
  EXPECT_EQ(RunTool("fc-list " + ShellQuote(":lang=" + language) + " --format '%{family[0]}\\n'", &listed), 0);
  const std::vector<std::string> lines = Lines(listed);
  return {lines.begin(), lines.end()};
}

// Each case asks for a family that is not installed, together with a character set or a name tied
// to a script. The chosen face must be one that fc-list reports for that language.
TEST(PlatformFonts, CharsetChoosesAFaceForItsScript) {
  if (!HasTool("fc-list")) GTEST_SKIP() << "fc-list is not installed";
  struct TCase {
    const char* Family;
    int32_t Charset;
    const char* Language;
  };
  const TCase cases[] = {
      {"Zarvel No Such Family", 128, "ja"},
      // IPAGothic, the first pick for an unknown family, cannot show these.
      {"Zarvel No Such Family", 134, "zh-cn"},
      {"Zarvel No Such Family", 136, "zh-tw"},
      {"Zarvel No Such Family", 129, "ko"},
      // A Windows Japanese face that is not installed and has no alias:
      // replaced by a Japanese face without a character set being asked.
      {"MS Mincho", 1, "ja"},
      {"\xE5\xAE\x8B\xE4\xBD\x93", 0, "zh-cn"},  // SimSun's Chinese name
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::string(test.Family) + " " + std::to_string(test.Charset));
    const std::optional<TFontMatch> match = MatchFontFace({test.Family, false, false, test.Charset});
    ASSERT_TRUE(match);
    EXPECT_FALSE(match->Exact);
    EXPECT_TRUE(FamiliesForLanguage(test.Language).count(match->Family)) << match->Family;
  }
}

// --- Files registered for a while --------------------------------------

TEST(PlatformFonts, PrivateFileIsFoundOnlyWhileRegistered) {
  if (!HasFontTools()) GTEST_SKIP() << "fontTools is not installed";
  const TTempDir folder;
  const std::string path = folder.File("private.ttf");
  // The temporary folder's name is added to the family, so no installed font and no earlier run
  // can have the same name.
  const std::string family = "Zarvel Private " + std::filesystem::path(folder.Path()).filename().string();
  FontTools("rename " + ShellQuote(FaceOf("Liberation Sans").Path) + " " + ShellQuote(path) + " " +
            ShellQuote(family));
  const TFontRequest request{family, false, false, 0};

  // Before registration the file is not used, so the request gets a substitute.
  const std::optional<TFontMatch> before = MatchFontFace(request);
  ASSERT_TRUE(before);
  EXPECT_FALSE(before->Exact);
  EXPECT_NE(before->Face.Path, path);
  {
    // Its own family name, read from the file.
    const TPrivateFontScope scope(path);
    const std::optional<TFontMatch> during = MatchFontFace(request);
    ASSERT_TRUE(during);
    EXPECT_TRUE(during->Exact);
    // A registered single-face file is matched as index 0 of its own path.
    EXPECT_EQ(during->Face, (TFontFaceKey{path, 0}));
    EXPECT_EQ(during->Family, family);
    // A bold request still gets the only file there is.
    EXPECT_EQ(MatchFontFace({family, true, false, 0})->Face.Path, path);
    // A positive advance for 'A' shows the registered file can also be read for glyph data, not
    // only found.
    EXPECT_GT(CharacterAdvance(during->Face, U'A'), 0);
  }
  // Once the scope has ended, the registration is gone and matching falls back to a substitute
  // again.
  const std::optional<TFontMatch> after = MatchFontFace(request);
  ASSERT_TRUE(after);
  EXPECT_FALSE(after->Exact);
  EXPECT_NE(after->Face.Path, path);
  {
    // Under a name the caller chose, which also wins over an installed face.
    const TPrivateFontScope scope(path, "Arial");
    const std::optional<TFontMatch> during = MatchFontFace({"Arial", false, false, 0});
    ASSERT_TRUE(during);
    EXPECT_EQ(during->Face.Path, path);
    // The reported family is the file's own name, even though the file was found under the alias
    // passed to the scope.
    EXPECT_EQ(during->Family, family);
  }
  EXPECT_NE(MatchFontFace({"Arial", false, false, 0})->Face.Path, path);
}

// Two registered files share one alias, and the bold flag picks between them; the lookup by alias
// also ignores letter case.
TEST(PlatformFonts, PrivateFilesOfOneFamilyAreChosenByStyle) {
  const TFontFaceKey regular = FaceOf("Liberation Serif");
  const TFontFaceKey bold = FaceOf("Liberation Serif", true);
  const TPrivateFontScope regularScope(regular.Path, "Zarvel Styled");
  const TPrivateFontScope boldScope(bold.Path, "Zarvel Styled");
  EXPECT_EQ(MatchFontFace({"Zarvel Styled", true, false, 0})->Face, bold);
  EXPECT_EQ(MatchFontFace({"zarvel styled", false, false, 0})->Face, regular);
}

TEST(PlatformFonts, UnreadablePrivateFileIsPassedOver) {
  const TTempDir folder;
  const std::string path = folder.File("broken.ttf");
  // The first four bytes look like a font header, so the file is refused only once it is parsed.
  WriteWholeFile(path, std::string("\0\1\0\0 this is no font", 21));
  const TPrivateFontScope scope(path, "Liberation Sans");
  const std::optional<TFontMatch> match = MatchFontFace({"Liberation Sans", false, false, 0});
  ASSERT_TRUE(match);
  EXPECT_NE(match->Face.Path, path);
  // The installed face of that name is used instead, and the match is still exact.
  EXPECT_TRUE(match->Exact);
  // Nothing else reads it as a font either.
  EXPECT_FALSE(FontFaceMetrics({path, 0}));
  EXPECT_FALSE(FontFileFaceNames(path));
  // A face that cannot be read gives an advance of -1.
  EXPECT_EQ(CharacterAdvance({path, 0}, U'A'), -1);
}

// --- Font programs -----------------------------------------------------

TEST(PlatformFonts, ProgramOfASingleFaceIsTheWholeFile) {
  // A face that is not inside a collection is returned as the file's exact bytes, with a face
  // offset of 0, and any index above 0 is refused.
  struct TCase {
    const char* Family;
    TFontProgramKind Kind;
  };
  for (const TCase& test : {TCase{"Liberation Sans", TFontProgramKind::TrueType},
                            TCase{"Standard Symbols PS", TFontProgramKind::OpenTypeCff}}) {
    const TFontFaceKey face = FaceOf(test.Family);
    const std::optional<TFontProgram> program = ReadFontProgram(face);
    ASSERT_TRUE(program) << test.Family;
    EXPECT_EQ(program->Bytes, ReadWholeFile(face.Path));
    EXPECT_EQ(program->Kind, test.Kind);
    EXPECT_FALSE(program->IsCollection);
    EXPECT_EQ(program->FaceOffset, 0u);
    // A single face has no second member.
    EXPECT_FALSE(ReadFontProgram({face.Path, 1}));
  }
}

TEST(PlatformFonts, ProgramOfACollectionMemberLocatesItsHeader) {
  const std::optional<TFontMatch> mono = MatchFontFace({"WenQuanYi Micro Hei Mono", false, false, 0});
  ASSERT_TRUE(mono && mono->Exact);
  // This face is the second member of its collection file, so it exercises a non-zero index.
  ASSERT_EQ(mono->Face.Index, 1);
  const std::optional<TFontProgram> program = ReadFontProgram(mono->Face);
  ASSERT_TRUE(program);
  EXPECT_TRUE(program->IsCollection);
  EXPECT_EQ(program->Kind, TFontProgramKind::TrueType);
  // For a collection, Bytes holds the whole file, and FaceOffset tells where the requested
  // member's table directory starts.
  EXPECT_EQ(program->Bytes, ReadWholeFile(mono->Face.Path));
  EXPECT_EQ(FontFileFaceNames(mono->Face.Path, 1)->Family, "WenQuanYi Micro Hei Mono");
  // Index 2 is past the members this file has, so it is refused.
  EXPECT_FALSE(ReadFontProgram({mono->Face.Path, 2}));
  if (!HasFontTools()) GTEST_SKIP() << "fontTools is not installed";
  std::istringstream offsets(FontTools("ttcoffsets " + ShellQuote(mono->Face.Path)));
  uint32_t first = 0;
  uint32_t second = 0;
  // The script prints the offsets of the members in order; the first two are read here for indexes
  // 0 and 1.
  offsets >> first >> second;
  EXPECT_EQ(program->FaceOffset, second);
  EXPECT_EQ(ReadFontProgram({mono->Face.Path, 0})->FaceOffset, first);
}

TEST(PlatformFonts, ProgramsThatCannotBeReadAreRefused) {
  const TTempDir folder;
  const std::string collection = ReadWholeFile(FaceOf("WenQuanYi Micro Hei").Path);
  struct TCase {
    const char* Name;
    std::string Bytes;
    int32_t Index;
  };
  // The patches follow the collection header layout: the four-byte face count begins at byte 8,
  // and the member offsets begin at byte 12, four bytes each, so bytes 16 to 19 hold member 1's
  // offset.
  std::string countLies = collection;
  countLies[8] = '\x7F';  // face count far beyond the file
  std::string offsetLies = collection;
  offsetLies.replace(16, 4, "\x7F\0\0\0", 4);  // member 1 beyond the file
  const TCase cases[] = {
      {"empty", "", 0},
      {"truncated collection header", collection.substr(0, 14), 0},
      {"collection count lies", countLies, 0},
      {"collection member offset lies", offsetLies, 1},
  };
  for (const TCase& test : cases) {
    const std::string path = folder.File(test.Name);
    WriteWholeFile(path, test.Bytes);
    EXPECT_FALSE(ReadFontProgram({path, test.Index})) << test.Name;
  }
  // A bad offset for member 1 does not stop member 0, whose offset is intact, from being read.
  EXPECT_TRUE(ReadFontProgram({folder.File("collection member offset lies"), 0}));
  EXPECT_FALSE(ReadFontProgram({folder.File("missing.ttf"), 0}));
  EXPECT_FALSE(ReadFontProgram({folder.Path(), 0}));
  // A negative index is refused, even for a file that is otherwise readable.
  EXPECT_FALSE(ReadFontProgram({FaceOf("Liberation Sans").Path, -1}));
  // At the size limit, however little of it is on disk.
  const std::string huge = folder.File("huge.ttf");
  WriteWholeFile(huge, std::string("\0\1\0\0", 4));
  std::filesystem::resize_file(huge, kMaxFontProgramSize);
  // A file exactly kMaxFontProgramSize bytes long is refused, so accepted programs must be smaller
  // than the limit. The file is extended with a hole, so the refusal comes from its size and not
  // from its contents.
  EXPECT_FALSE(ReadFontProgram({huge, 0}));
}

// --- Metrics, widths and names against fontTools ---------------------

TEST(PlatformFonts, MetricsAgreeWithFontTools) {
  if (!HasFontTools()) GTEST_SKIP() << "fontTools is not installed";
  const TFontFaceKey faces[] = {
      FaceOf("Liberation Sans"),        FaceOf("Liberation Serif", true, true), FaceOf("Liberation Mono"),
      FaceOf("DejaVu Sans", true),      FaceOf("IPAGothic"),                    FaceOf("Standard Symbols PS"),
      FaceOf("WenQuanYi Micro Hei Mono"),
  };
  for (const TFontFaceKey& face : faces) {
    SCOPED_TRACE(face.Path);
    const std::optional<TFontFaceMetrics> metrics = FontFaceMetrics(face);
    ASSERT_TRUE(metrics);
    std::ostringstream ours;
    // The values are printed in the order and format of the script's metrics function, so the
    // whole line can be compared as one string.
    ours << metrics->UnitsPerEm << ' ' << metrics->EmbeddingFlags << ' ' << metrics->FontBox.Left << ' '
         << metrics->FontBox.Bottom << ' ' << metrics->FontBox.Right << ' ' << metrics->FontBox.Top << ' '
         << metrics->Ascent << ' ' << metrics->Descent << ' ' << metrics->ItalicAngle << ' ' << metrics->MaxWidth
         << ' ' << metrics->AverageWidth << ' ' << metrics->FirstChar << ' ' << metrics->LastChar << ' '
         << metrics->FixedPitch << ' ' << metrics->Symbol << '\n';
    EXPECT_EQ(ours.str(), FontTools("metrics " + FaceArguments(face)));
    // Only the 2 bit of the embedding flags decides Embeddable.
    EXPECT_EQ(metrics->Embeddable, (metrics->EmbeddingFlags & 2) == 0);
  }
}

TEST(PlatformFonts, LiberationSansHasTheValuesAPdfWriterExpects) {
  const std::optional<TFontFaceMetrics> sans = FontFaceMetrics(FaceOf("Liberation Sans"));
  ASSERT_TRUE(sans);
  EXPECT_TRUE(sans->Embeddable);
  EXPECT_EQ(sans->FirstChar, 32);
  EXPECT_EQ(sans->LastChar, 255);
  EXPECT_FALSE(sans->FixedPitch);
  EXPECT_GT(sans->Ascent, 0);
  EXPECT_LT(sans->Descent, 0);
  // The italic angle is in tenths of a degree, as the script's rounded(italicAngle * 10) shows, so
  // -120 means -12 degrees.
  EXPECT_EQ(FontFaceMetrics(FaceOf("Liberation Sans", false, true))->ItalicAngle, -120);
  EXPECT_TRUE(FontFaceMetrics(FaceOf("Liberation Mono"))->FixedPitch);
}

TEST(PlatformFonts, RestrictedFaceIsNotEmbeddable) {
  if (!HasFontTools()) GTEST_SKIP() << "fontTools is not installed";
  const TTempDir folder;
  const std::string source = FaceOf("Liberation Sans").Path;
  struct TCase {
    int FsType;
    bool Embeddable;
  };
  // 2 restricted; 4 preview and print; 8 editable; 0x0200 bitmap only.
  for (const TCase test : {TCase{2, false}, TCase{4, true}, TCase{8, true}, TCase{0x0202, false},
                           TCase{0x0200, true}}) {
    const std::string path = folder.File("restricted-" + std::to_string(test.FsType) + ".ttf");
    FontTools("fstype " + ShellQuote(source) + " " + ShellQuote(path) + " " + std::to_string(test.FsType));
    const std::optional<TFontFaceMetrics> metrics = FontFaceMetrics({path, 0});
    ASSERT_TRUE(metrics) << test.FsType;
    // The flags are reported exactly as stored in the file, and Embeddable is derived from them.
    EXPECT_EQ(metrics->EmbeddingFlags, test.FsType);
    EXPECT_EQ(metrics->Embeddable, test.Embeddable) << test.FsType;
  }
}

TEST(PlatformFonts, AdvancesAgreeWithFontTools) {
  if (!HasFontTools()) GTEST_SKIP() << "fontTools is not installed";
  // Letters, a space, accented and typographic characters, a ligature, a
  // kanji and a character no face here has (it gets glyph 0's width).
  const std::vector<char32_t> characters = {U'A', U'V', U'i', U'W', U' ',  U'\u00E9', U'\u20AC',
                                            U'\u2014', U'\uFB01', U'\u4E00', U'\U0001F600'};
  std::string codes;
  // Builds the list of codes as decimal arguments, each with a leading space, to append after the
  // face arguments.
  for (const char32_t c : characters) codes += " " + std::to_string(static_cast<uint32_t>(c));
  for (const TFontFaceKey& face : {FaceOf("Liberation Sans"), FaceOf("DejaVu Sans Mono"), FaceOf("IPAGothic"),
                                   FaceOf("WenQuanYi Micro Hei Mono")}) {
    SCOPED_TRACE(face.Path);
    const std::vector<int32_t> advances = CharacterAdvances(face, characters);
    ASSERT_EQ(advances.size(), characters.size());
    std::string ours;
    for (size_t i = 0; i < characters.size(); ++i) {
      // Each line gives the glyph index and the advance in thousandths, in the same format as the
      // script's glyphs function.
      ours += std::to_string(GlyphIndexOfCharacter(face, characters[i])) + " " + std::to_string(advances[i]) + "\n";
      // The single-character call must agree with the batch call for every character.
      EXPECT_EQ(CharacterAdvance(face, characters[i]), advances[i]);
    }
    EXPECT_EQ(ours, FontTools("glyphs " + FaceArguments(face) + codes));
  }
  // A file that cannot be read gives an empty vector, not one filled with -1 values.
  EXPECT_TRUE(CharacterAdvances({"/nonexistent/font.ttf", 0}, characters).empty());
}

TEST(PlatformFonts, FaceNamesAgreeWithFontTools) {
  if (!HasFontTools()) GTEST_SKIP() << "fontTools is not installed";
  for (const TFontFaceKey& face : {FaceOf("Liberation Sans", true, true), FaceOf("DejaVu Sans"),
                                   FaceOf("IPAGothic"), FaceOf("WenQuanYi Micro Hei Mono"), FaceOf("D050000L")}) {
    const std::optional<TFontFaceNames> names = FontFileFaceNames(face.Path, face.Index);
    ASSERT_TRUE(names) << face.Path;
    EXPECT_EQ(names->Family + "\n" + names->Style + "\n" + names->FullName + "\n",
              FontTools("names " + FaceArguments(face)));
  }
  // Without an index, FontFileFaceNames reads the first face; index 1 of a file with a single face
  // fails.
  EXPECT_EQ(FontFileFaceNames(FaceOf("Liberation Sans", true, true).Path)->FullName, "Liberation Sans Bold Italic");
  EXPECT_FALSE(FontFileFaceNames("/nonexistent/font.ttf"));
  EXPECT_FALSE(FontFileFaceNames(FaceOf("Liberation Sans").Path, 1));
}

// --- Kerning -------------------------------------------------------------

std::string KerningText(const std::vector<TFontKerningPair>& pairs) {
  // Writes one line per pair, first code, second code and amount, which matches the sorted output
  // of the script's kern function. So FontKerningPairs must return the pairs ordered by first
  // character and then by second.
  std::string text;
  for (const TFontKerningPair& pair : pairs) {
    text += std::to_string(static_cast<uint32_t>(pair.First)) + " " +
            std::to_string(static_cast<uint32_t>(pair.Second)) + " " + std::to_string(pair.Amount) + "\n";
  }
  return text;
}

TEST(PlatformFonts, KerningPairsAgreeWithFontTools) {
  if (!HasFontTools()) GTEST_SKIP() << "fontTools is not installed";
  for (const TFontFaceKey& face : {FaceOf("Liberation Sans"), FaceOf("Liberation Serif", true, false)}) {
    SCOPED_TRACE(face.Path);
    const std::vector<TFontKerningPair> pairs = FontKerningPairs(face);
    // More than 100 pairs shows the table was actually read, not just found.
    EXPECT_GT(pairs.size(), 100u);
    EXPECT_EQ(KerningText(pairs), FontTools("kern " + FaceArguments(face)));
  }
  // The font's sign: "AV" moves closer, a negative amount.
  const std::vector<TFontKerningPair> pairs = FontKerningPairs(FaceOf("Liberation Sans"));
  const auto av = std::find_if(pairs.begin(), pairs.end(),
                               [](const TFontKerningPair& pair) { return pair.First == U'A' && pair.Second == U'V'; });
  ASSERT_NE(av, pairs.end());
  EXPECT_LT(av->Amount, 0);
  // Faces without a 'kern' table have no pairs.
  EXPECT_TRUE(FontKerningPairs(FaceOf("IPAGothic")).empty());
  EXPECT_TRUE(FontKerningPairs(FaceOf("Standard Symbols PS")).empty());
}

// Each case patches one field of the first Liberation Sans kern table. The fields are the table's
// subtable count at offset 2, the first subtable's length at 6 and its pair count at 10. The pairs
// read must stay those of the unpatched file, so reading is bounded by the bytes the table really
// has. A table version other than 0 at offset 0 makes the reader return no pairs.
TEST(PlatformFonts, KerningTableThatLiesAboutItsSizeIsReadWithinItsBytes) {
  if (!HasFontTools()) GTEST_SKIP() << "fontTools is not installed";
  const TFontFaceKey face = FaceOf("Liberation Sans");
  const std::string expected = KerningText(FontKerningPairs(face));
  const size_t kern = std::stoul(FontTools("kernoffset " + ShellQuote(face.Path)));
  const std::string original = ReadWholeFile(face.Path);
  // The patches reach at most offset 11 of the table, so 20 bytes of room keep every replace
  // inside the file.
  ASSERT_LT(kern + 20, original.size());
  const TTempDir folder;
  struct TCase {
    const char* Name;
    size_t Offset;  // in the 'kern' table
    std::string Bytes;
    bool SamePairs;
  };
  const TCase cases[] = {
      {"pair count at its largest", 10, std::string("\xFF\xFF", 2), true},
      {"subtable length 0", 6, std::string("\0\0", 2), true},
      {"subtable count at its largest", 2, std::string("\xFF\xFF", 2), true},
      {"a table version nobody reads", 0, std::string("\0\7", 2), false},
  };
  for (const TCase& test : cases) {
    std::string bytes = original;
    bytes.replace(kern + test.Offset, test.Bytes.size(), test.Bytes);
    const std::string path = folder.File(std::string(test.Name) + ".ttf");
    WriteWholeFile(path, bytes);
    const std::vector<TFontKerningPair> pairs = FontKerningPairs({path, 0});
    if (test.SamePairs) {
      EXPECT_EQ(KerningText(pairs), expected) << test.Name;
    } else {
      EXPECT_TRUE(pairs.empty()) << test.Name;
    }
  }
}

// --- Outlines ------------------------------------------------------------

// Our outline as the script prints one, in design units.
std::vector<std::vector<double>> OutlineRows(const TGlyphOutline& outline, double unitsPerEm) {
  // Outline coordinates are in thousandths of an em, so they are scaled back to design units: at
  // 2048 units per em, 500 becomes 1024. Each row starts with its segment letter stored as a
  // number, matching the script's output lines.
  const double scale = unitsPerEm / 1000.0;
  std::vector<std::vector<double>> rows;
  for (const TOutlineContour& contour : outline.Contours) {
    rows.push_back({'M', contour.Start.X * scale, contour.Start.Y * scale});
    TOutlinePoint current = contour.Start;
    for (const TOutlineSegment& segment : contour.Segments) {
      const TOutlinePoint& end = segment.End;
      switch (segment.Kind) {
        case TOutlineSegmentKind::Line:
          // A contour whose last point is its first closes with a line of
          // no length; the pen leaves it out.
          if (end.X != current.X || end.Y != current.Y) rows.push_back({'L', end.X * scale, end.Y * scale});
          break;
        case TOutlineSegmentKind::Quadratic:
          rows.push_back({'Q', segment.Control1.X * scale, segment.Control1.Y * scale, end.X * scale, end.Y * scale});
          break;
        case TOutlineSegmentKind::Cubic:
          rows.push_back({'C', segment.Control1.X * scale, segment.Control1.Y * scale, segment.Control2.X * scale,
                          segment.Control2.Y * scale, end.X * scale, end.Y * scale});
          break;
      }
      // current tracks the pen position, so the zero-length test above compares against the end of
      // the previous segment.
      current = end;
    }
  }
  return rows;
}

TEST(PlatformFonts, OutlinesAgreeWithFontTools) {
  if (!HasFontTools()) GTEST_SKIP() << "fontTools is not installed";
  struct TCase {
    const char* Family;
    char32_t Character;
  };
  // Quadratic contours (with two off-curve points in a row: the point
  // between them is implied), a contour of off-curve points only (subscript
  // zero), a composite glyph (A with an acute accent), cubic (CFF) contours
  // (the Omega and a dingbat of these symbol-ordered faces) and glyphs of
  // several contours.
  const TCase cases[] = {{"Liberation Sans", U'O'},
                         {"Liberation Sans", U'\u2080'},
                         {"Liberation Sans", U'\u00C1'},
                         {"Liberation Serif", U'g'},
                         {"Standard Symbols PS", U'W'},
                         {"D050000L", U'a'},
                         {"DejaVu Sans", U'%'}};
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::string(test.Family) + " " + std::to_string(static_cast<uint32_t>(test.Character)));
    const TFontFaceKey face = FaceOf(test.Family);
    const std::vector<std::string> lines =
        Lines(FontTools("outline " + FaceArguments(face) + " " + std::to_string(static_cast<uint32_t>(test.Character))));
    ASSERT_FALSE(lines.empty());
    std::istringstream header(lines[0]);
    std::string tag;
    double unitsPerEm = 0;
    double advance = 0;
    uint32_t glyph = 0;
    // The first line gives the units per em, the glyph's advance in design units and its glyph
    // index.
    header >> tag >> unitsPerEm >> advance >> glyph;
    ASSERT_EQ(tag, "U");
    EXPECT_EQ(GlyphIndexOfCharacter(face, test.Character), glyph);
    const std::optional<TGlyphOutline> outline = CharacterOutline(face, test.Character);
    ASSERT_TRUE(outline);
    // The outline's advance is exact and unrounded, in thousandths, unlike the rounded integer
    // advances compared earlier.
    EXPECT_NEAR(outline->Advance, advance * 1000.0 / unitsPerEm, 1e-9);
    const std::vector<std::vector<double>> ours = OutlineRows(*outline, unitsPerEm);
    // The row counts must match exactly, so every segment is compared, and a closing line is
    // counted only where the script prints one.
    ASSERT_EQ(ours.size(), lines.size() - 1);
    for (size_t i = 0; i < ours.size(); ++i) {
      std::istringstream row(lines[i + 1]);
      char kind = 0;
      row >> kind;
      ASSERT_EQ(static_cast<char>(ours[i][0]), kind) << "segment " << i;
      for (size_t j = 1; j < ours[i].size(); ++j) {
        double value = 0;
        row >> value;
        EXPECT_NEAR(ours[i][j], value, 1e-6) << "segment " << i << " value " << j;
      }
    }
    // By glyph index, the same outline.
    const std::optional<TGlyphOutline> byGlyph = GlyphOutline(face, glyph);
    ASSERT_TRUE(byGlyph);
    // Looking the glyph up by index must give the same outline as looking it up by character.
    EXPECT_EQ(OutlineRows(*byGlyph, unitsPerEm), ours);
  }
}

TEST(PlatformFonts, OutlinesOfEmptyAndMissingGlyphs) {
  const TFontFaceKey face = FaceOf("Liberation Sans");
  const std::optional<TGlyphOutline> space = CharacterOutline(face, U' ');
  ASSERT_TRUE(space);
  EXPECT_TRUE(space->Contours.empty());
  // A space has no contours, but its advance of 569 design units at 2048 per em is kept exactly,
  // as 277.83 thousandths.
  EXPECT_NEAR(space->Advance, 1000.0 * 569 / 2048, 1e-9);
  // A character the face lacks draws the missing glyph.
  const std::optional<TGlyphOutline> missing = CharacterOutline(face, U'\u4E00');
  ASSERT_TRUE(missing);
  EXPECT_EQ(OutlineRows(*missing, 2048), OutlineRows(*GlyphOutline(face, 0), 2048));
  // Glyph indexes are 16-bit, so 65536 is past any face's glyph count and must be refused.
  const int32_t glyphCount = 1 << 16;
  EXPECT_FALSE(GlyphOutline(face, glyphCount));
  EXPECT_FALSE(GlyphOutline({"/nonexistent/font.ttf", 0}, 1));
}

// --- The cache -------------------------------------------------------------

TEST(PlatformFonts, FileReplacedOnDiskIsReadAgain) {
  // The same path is read again after its content is replaced, so a stale face is not returned for
  // a path whose file has changed. After the file is removed, reads fail with -1.
  const TTempDir folder;
  const std::string path = folder.File("replaced.ttf");
  const TFontFaceKey sans = FaceOf("Liberation Sans");
  const TFontFaceKey mono = FaceOf("DejaVu Sans Mono");
  std::filesystem::copy_file(sans.Path, path);
  EXPECT_EQ(CharacterAdvance({path, 0}, U'i'), CharacterAdvance(sans, U'i'));
  std::filesystem::copy_file(mono.Path, path, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(CharacterAdvance({path, 0}, U'i'), CharacterAdvance(mono, U'i'));
  // The two faces differ in this width, so equal results above prove that the new file was read.
  EXPECT_NE(CharacterAdvance(sans, U'i'), CharacterAdvance(mono, U'i'));
  std::filesystem::remove(path);
  EXPECT_EQ(CharacterAdvance({path, 0}, U'i'), -1);
}

// More faces than the cache keeps, read from several threads at once: every
// thread gets what one thread alone gets.
TEST(PlatformFonts, FacesAreReadFromManyThreads) {
  // Each installed family is asked for twice, regular and bold, which gives more than 20 faces.
  const std::vector<std::string> installed = InstalledFontFamilyNames();
  std::vector<TFontFaceKey> faces;
  for (const std::string& family : std::set<std::string>(installed.begin(), installed.end())) {
    for (const bool bold : {false, true}) faces.push_back(MatchFontFace({family, bold, false, 0})->Face);
  }
  ASSERT_GT(faces.size(), 20u);
  const std::vector<char32_t> characters = {U'A', U'g', U'\u00E9'};
  std::vector<std::vector<int32_t>> expected;
  // The expected advances are computed on this thread before any worker starts, so the workers
  // only read them.
  for (const TFontFaceKey& face : faces) expected.push_back(CharacterAdvances(face, characters));
  std::vector<int> failures(4, 0);
  std::vector<std::thread> threads;
  // Each thread writes only its own failures slot, so no counter is shared between threads.
  for (size_t t = 0; t < failures.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round) {
        for (size_t i = 0; i < faces.size(); ++i) {
          // Each thread starts at a different point and steps by 7, so the threads read faces in
          // different orders. With 30 faces, thread 1 in round 0 begins with face 5.
          const size_t f = (i * 7 + t * 5 + static_cast<size_t>(round)) % faces.size();
          if (CharacterAdvances(faces[f], characters) != expected[f]) ++failures[t];
          // The matching call runs alongside the reads, with bold alternating by thread, so
          // matching is also exercised under concurrency.
          if (!MatchFontFace({"Arial", t % 2 == 0, false, 0})) ++failures[t];
          if (!FontFaceMetrics(faces[f])) ++failures[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const int count : failures) EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace zarvel::platform
