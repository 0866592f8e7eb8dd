/*
 * Checks that a stream turns its stored bytes into plain data by running the filter chain its
 * dictionary names, and that setting new data keeps the dictionary's Length and Filter entries in
 * step. Small helpers parse a dictionary text, attach encoded bytes to it as a stream, and build
 * byte strings and sample data. Most tests then compare GetDecodedData with the expected plain
 * bytes. A second group checks against outside programs: Ghostscript encodes data that a stream
 * must decode, and Ghostscript and qpdf must read data encoded here. That group skips itself when
 * the program is not installed.
 */
#include "core/ZarvelASCII85.h"
#include "core/ZarvelFlate.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelStructure.h"
#include "tests/support/ZarvelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace zarvel {
namespace {

namespace fs = std::filesystem;

// Parses the text as a single object. If it is not a dictionary, the failure is recorded with the
// text and a new empty dictionary is returned, so the caller still gets a stream to test.
TPDFDictionary* Dict(TPDFStructure& store, std::string_view text) {
  auto* dictionary = As<TPDFDictionary>(store.ParseObject(text));
  EXPECT_NE(dictionary, nullptr) << text;
  return dictionary ? dictionary : store.NewDictionary();
}

// A stream as a file stores it: the dictionary's text and the encoded data.
TPDFStream* MakeStream(TPDFStructure& store, std::string_view dictionary, std::string data) {
  // NewStreamWith takes the bytes as already encoded and leaves the dictionary as parsed, so a
  // Length entry exists only when the dictionary text holds one.
  return store.NewStreamWith(Dict(store, dictionary), std::move(data));
}

// Each value is narrowed to a char, so 192 becomes the byte 0xC0; this lets tests write bytes
// above 127 as plain ints.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

// Two upper-case hexadecimal digits per byte.
std::string BytesToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    // The byte is cast to uint8_t before the shift, so bytes above 127 never give a negative
    // index. The high half comes first: byte 0x4E gives '4' then 'E'.
    hex += kDigits[static_cast<uint8_t>(c) >> 4];
    hex += kDigits[static_cast<uint8_t>(c) & 15];
  }
  return hex;
}

// The fixed seed makes the bytes the same on every run. random() % 5 * 50 limits each byte to 0,
// 50, 100, 150 or 200, so the data compresses well; the SetData test relies on that when it
// expects the packed form to be smaller.
std::string Sample(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string data(size, '\0');
  for (char& c : data) c = static_cast<char>(random() % 5 * 50);
  return data;
}

// Gives -1 when the key is missing, so a missing Length can be told apart from Length 0.
int32_t LengthOf(const TPDFStream& stream) { return stream.Dictionary()->GetInteger("Length", -1); }

// With no DecodeParms the Flate stage is plain inflate of zlib data.
TEST(TPDFStreamData, FlateWithoutParametersIsPlainInflate) {
  TPDFStructure store;
  const std::string text = "BT /F1 12 Tf (Hello) Tj ET\n";
  auto* stream = MakeStream(store, "<< /Filter /FlateDecode >>", CompressString(text));
  EXPECT_EQ(stream->GetDecodedData(), text);
}

TEST(TPDFStreamData, ReadsFiltersAndTheirParameters) {
  // With Predictor 12 and Columns 3, each row is a tag byte and three data bytes. Row one is tag 2
  // over an all-zero row above, so it stays 1 2 3. Row two is tag 2 adding 1 1 1 to the row above,
  // which gives 2 3 4.
  const std::string rows = Bytes({2, 1, 2, 3, 2, 1, 1, 1});  // PNG Up rows of 3 bytes
  const std::string undone = Bytes({1, 2, 3, 2, 3, 4});
  // One table row: the dictionary text, the encoded bytes and the decoded bytes expected. In the
  // [/Fl /A85] row, Sub adds each byte to the one before it: 122, then 122+4=126, then 126+192=318
  // mod 256=62. That spells 'z', '~', '>', which ASCII85 reads as one group of four zero bytes
  // followed by the end mark.
  struct TCase {
    std::string_view dictionary;
    std::string data;
    std::string expected;
  } cases[] = {
      {"<< /Filter /FlateDecode /DP << /Predictor 12 /Columns 3 >> >>", CompressString(rows), undone},
      {"<< /Filter /Fl /DecodeParms << /Predictor 12 /Columns 3 >> >>", CompressString(rows), undone},
      // "DecodeParms" wins over "DP".
      {"<< /Filter /Fl /DecodeParms << /Predictor 1 >> /DP << /Predictor 12 /Columns 3 >> >>", CompressString(rows),
       rows},
      // Predictor below 2: plain inflate.
      {"<< /Filter /Fl /DecodeParms << /Predictor 1 /Columns 3 >> >>", CompressString(rows), rows},
      // Filters apply in order, each with the parameters of its own index.
      {"<< /Filter [/A85 /Fl] /DecodeParms [null << /Predictor 12 /Columns 3 >>] >>",
       ASCII85EncodeString(CompressString(rows)), undone},
      {"<< /Filter [/ASCII85Decode /FlateDecode] >>", ASCII85EncodeString(CompressString("abc")), "abc"},
      // A dictionary alone belongs to the first filter: its Sub row undone
      // gives "z~>", which the second filter decodes.
      {"<< /Filter [/Fl /A85] /DecodeParms << /Predictor 12 /Columns 3 >> >>", CompressString(Bytes({1, 122, 4, 192})),
       std::string(4, '\0')},
      // More filters than parameters, and items that are no names.
      {"<< /Filter [/Fl 7 (A85) /Fl] /DecodeParms [null] >>", CompressString(CompressString("x")), "x"},
      // Image filters stay for their decoders: the inflated JPEG bytes come back.
      {"<< /Filter [/FlateDecode /DCTDecode] >>", CompressString("\xff\xd8\xff\xe0jpeg"), "\xff\xd8\xff\xe0jpeg"},
      {"<< /Filter /RunLengthDecode >>", "\x02" "abc\x80", "\x02" "abc\x80"},
      {"<< /Filter 12 >>", "raw", "raw"},
      {"<< /Length 3 >>", "raw", "raw"},
      // A Flate stage that yields nothing empties the chain.
      {"<< /Filter [/Fl /A85] >>", "not zlib", ""},
      {"<< /Filter /A85 >>", "87cURD]i,\"Ebo80~>\r\n", "Hello World!"},
      {"<< /Filter /ASCIIHexDecode >>", "48 65 6c 6C 6F>\n", "Hello"},
      // Hexadecimal digits of Flate data, each stage with its own parameters.
      {"<< /Filter [/AHx /Fl] /DecodeParms [null << /Predictor 12 /Columns 3 >>] >>",
       BytesToHex(CompressString(rows)) + ">", undone},
      {"<< /Filter [/FlateDecode /ASCIIHexDecode] >>", CompressString("616263>"), "abc"},
  };
  // Each row gets its own store, and a failure message names the dictionary. The [/Fl 7 (A85) /Fl]
  // row expects "x" after two inflates, so items that are not names are skipped and the A85 in
  // parentheses is never applied.
  for (const TCase& c : cases) {
    TPDFStructure store;
    EXPECT_EQ(MakeStream(store, c.dictionary, c.data)->GetDecodedData(), c.expected) << c.dictionary;
  }
}

TEST(TPDFStreamData, LZWAndItsAbbreviation) {
  // The classic example: 256 45 258 258 65 259 66 257.
  const std::string data("\x80\x0b\x60\x50\x22\x0c\x0c\x85\x01", 9);
  // The full name, the short name, and a one-element array with EarlyChange 1 spelled out must all
  // give the same output, so EarlyChange 1 acts as the default.
  for (std::string_view dictionary : {"<< /Filter /LZWDecode >>", "<< /Filter /LZW >>",
                                      "<< /Filter [/LZWDecode] /DecodeParms [<< /EarlyChange 1 >>] >>"}) {
    TPDFStructure store;
    EXPECT_EQ(MakeStream(store, dictionary, data)->GetDecodedData(), "-----A---B") << dictionary;
  }
}

TEST(TPDFStreamData, ResolvesReferencesToFiltersAndParameters) {
  TPDFStructure store;
  // Object 2 is an array whose second item is itself a reference to object 3. Decoding therefore
  // has to resolve references found inside the parameter array, not only at the top of the
  // dictionary.
  store.OnResolve = [&store](TPDFIndRef&, int32_t number, int32_t) -> TPDFObject* {
    if (number == 1) return store.ParseObject("[/A85 /Fl]");
    if (number == 2) return store.ParseObject("[null 3 0 R]");
    if (number == 3) return store.ParseObject("<< /Predictor 12 /Columns 3 >>");
    return nullptr;
  };
  auto* stream = MakeStream(store, "<< /Filter 1 0 R /DecodeParms 2 0 R >>",
                            ASCII85EncodeString(CompressString(Bytes({0, 7, 8, 9}))));
  // The row is tag 0 (no prediction) followed by 7 8 9, so only the tag byte is dropped.
  EXPECT_EQ(stream->GetDecodedData(), Bytes({7, 8, 9}));
  // An unresolvable filter is no filter.
  auto* dangling = MakeStream(store, "<< /Filter 9 0 R >>", "raw");
  // Object 9 resolves to nullptr, and the raw bytes come back unchanged.
  EXPECT_EQ(dangling->GetDecodedData(), "raw");
}

TEST(TPDFStreamData, SetDataKeepsLengthAndFilterRight) {
  TPDFStructure store;
  auto* stream = MakeStream(store, "<< /Filter [/A85 /Fl] /DecodeParms << /Predictor 1 >> /Length 99 >>", "old");
  const std::string data = Sample(5000, 1);
  // The two-filter chain and the stale Length 99 must give way to one FlateDecode name and the
  // packed size. DecodeParms stays, and its Predictor 1 still means plain inflate, so decoding
  // still yields the data.
  stream->SetData(data, true);
  EXPECT_EQ(stream->Dictionary()->GetText("Filter"), "FlateDecode");
  EXPECT_EQ(LengthOf(*stream), static_cast<int32_t>(stream->Data().size()));
  EXPECT_LT(stream->Data().size(), data.size());
  EXPECT_EQ(stream->GetDecodedData(), data);
  EXPECT_NE(stream->Dictionary()->GetValue("DecodeParms"), nullptr);  // left alone

  // Unpacked data removes Filter entirely, and Length becomes the raw size of 5000 bytes.
  stream->SetData(data, false);
  EXPECT_EQ(stream->Dictionary()->GetValue("Filter"), nullptr);
  EXPECT_EQ(LengthOf(*stream), 5000);
  EXPECT_EQ(stream->Data(), data);
  EXPECT_NE(stream->Dictionary()->GetValue("DecodeParms"), nullptr);

  // Length 0 is expected even with packing asked for, so empty input stores no bytes at all.
  stream->SetData("", true);
  EXPECT_EQ(LengthOf(*stream), 0);
  EXPECT_EQ(stream->GetDecodedData(), "");
}

TEST(TPDFStreamData, TextIsStoredAsAPDFTextString) {
  TPDFStructure store;
  // U+00E9 fits PDFDocEncoding as the same byte, so this text is stored one byte per character
  // with no byte order mark.
  auto* latin = store.NewTextStream(u"Caf\u00e9 \u2022", false);
  EXPECT_EQ(latin->Data(), "Caf\xe9 \x80");  // PDFDocEncoding, the bullet is 0x80
  EXPECT_EQ(latin->GetDecodedText(), u"Caf\u00e9 \u2022");

  // Text that does not fit PDFDocEncoding is stored as UTF-16BE after the FE FF byte order mark.
  // Packing applies to those bytes.
  auto* wide = store.NewTextStream(u"\u4e2d\u6587", true);
  EXPECT_EQ(wide->Dictionary()->GetText("Filter"), "FlateDecode");
  EXPECT_EQ(wide->GetDecodedData(), "\xfe\xff\x4e\x2d\x65\x87");
  EXPECT_EQ(wide->GetDecodedText(), u"\u4e2d\u6587");

  // SetText with no packing also removes the Filter entry that the earlier packed text left
  // behind.
  wide->SetText(u"plain", false);
  EXPECT_EQ(wide->Data(), "plain");
  EXPECT_EQ(wide->Dictionary()->GetValue("Filter"), nullptr);
}

TEST(TPDFStreamData, NewStreamHoldsANewDictionary) {
  TPDFStructure store;
  // NewStream makes a new dictionary for each stream and fills in Length itself, unlike
  // NewStreamWith.
  auto* plain = store.NewStream("q Q", false);
  ASSERT_NE(plain->Dictionary(), nullptr);
  EXPECT_EQ(plain->Data(), "q Q");
  EXPECT_EQ(LengthOf(*plain), 3);
  EXPECT_EQ(plain->Dictionary()->GetValue("Filter"), nullptr);

  auto* packed = store.NewStream("q Q", true);
  EXPECT_NE(packed->Dictionary(), plain->Dictionary());
  EXPECT_EQ(packed->Dictionary()->GetText("Filter"), "FlateDecode");
  EXPECT_EQ(packed->GetDecodedData(), "q Q");
  // Text() writes the dictionary as well as the data, so the filter name must show up in it.
  EXPECT_EQ(packed->Text().find("/Filter /FlateDecode") != std::string::npos, true) << packed->Text();
}

TEST(TPDFStreamData, LoadFromStreamReadsFromTheStart) {
  TPDFStructure store;
  auto* stream = MakeStream(store, "<< /Filter /DCTDecode >>", "old");
  const std::string data = Sample(3000, 2);
  TZarvelMemoryStream source(data);
  // The source is left at its end on purpose. The full 3000 bytes are still expected, so
  // LoadFromStream reads from position 0 and not from the current position.
  source.Seek(0, TSeekOrigin::End);
  stream->LoadFromStream(source, true);
  EXPECT_EQ(stream->Dictionary()->GetText("Filter"), "FlateDecode");
  EXPECT_EQ(stream->GetDecodedData(), data);
  EXPECT_EQ(LengthOf(*stream), static_cast<int32_t>(stream->Data().size()));

  // The source is at its end again after the first load, yet the whole data is read once more.
  stream->LoadFromStream(source, false);
  EXPECT_EQ(stream->Data(), data);
  EXPECT_EQ(stream->Dictionary()->GetValue("Filter"), nullptr);

  // An empty source leaves the data, and "Length" matches it.
  stream->Dictionary()->SetValue("Length", store.NewNumeric(1));
  TZarvelMemoryStream empty;
  // Loading nothing keeps the old 3000 bytes, but Length, set to 1 just above, is rewritten to
  // match them.
  stream->LoadFromStream(empty, true);
  EXPECT_EQ(stream->Data(), data);
  EXPECT_EQ(LengthOf(*stream), 3000);
}

TEST(TPDFStreamData, HostileParametersDoNotHurt) {
  TPDFStructure store;
  const std::string rows = CompressString(Bytes({0, 1, 2, 3}));
  // These parameters give rows wider than an int32 can hold, negative colour counts, or huge
  // sample sizes. Each case must decode to an empty string.
  for (std::string_view dictionary : {
           "<< /Filter /Fl /DP << /Predictor 12 /Columns 2147483647 /Colors 32 /BitsPerComponent 16 >> >>",
           "<< /Filter /Fl /DP << /Predictor 12 /Columns 99999999999 /Colors -99999999999 >> >>",
           "<< /Filter /LZW /DP << /Predictor 2 /Columns 99999999999 >> >>",
       }) {
    EXPECT_EQ(MakeStream(store, dictionary, rows)->GetDecodedData(), "") << dictionary;
  }
}

// ---------------------------------------------------------------------------
// Cross-checks with writers and readers nobody here wrote.

using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::RunToolToFile;
using zarvel::testing::ShellQuote;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

// Encodes `data` through a PostScript filter of Ghostscript, e.g.
// "<< /Predictor 12 /Columns 5 >> /LZWEncode".
std::string GhostscriptEncode(const TTempDir& dir, std::string_view data, std::string_view filter) {
  // Ghostscript reads this file as input and writes the encoded bytes to the out file.
  const std::string in = dir.File("gs-in.bin");
  const std::string out = dir.File("gs-out.bin");
  WriteWholeFile(in, data);
  // The PostScript loop copies 65536-byte chunks into the encode filter until readstring reports
  // the end of input. Closing the output then flushes the filter's last bytes.
  const std::string program = "/in (" + in + ") (r) file def /out (" + out + ") (w) file " + std::string(filter) +
                              " filter def { in 65536 string readstring exch out exch writestring not {exit} if }"
                              " loop out closefile quit";
  // -dNOSAFER lets the program open files by path. A nonzero exit returns the "<failed>" marker,
  // which the caller asserts against.
  if (RunToolToFile("gs -q -dNODISPLAY -dNOSAFER -dBATCH -c '" + program + "'", dir.File("gs.log")) != 0) return "<failed>";
  return ReadWholeFile(out);
}

TEST(TPDFStreamDataRealWriters, DecodesGhostscriptFilters) {
  if (!HasTool("gs")) GTEST_SKIP() << "Ghostscript is not installed";
  TTempDir dir;
  struct TCase {
    std::string_view gsFilter;
    std::string_view dictionary;
  } cases[] = {
      {"/LZWEncode", "<< /Filter /LZWDecode >>"},
      {"<< /EarlyChange 0 >> /LZWEncode", "<< /Filter /LZWDecode /DecodeParms << /EarlyChange 0 >> >>"},
      {"<< /Predictor 12 /Columns 5 /Colors 3 >> /LZWEncode",
       "<< /Filter /LZWDecode /DecodeParms << /Predictor 12 /Columns 5 /Colors 3 >> >>"},
      {"<< /Predictor 2 /Colors 3 /Columns 4 >> /LZWEncode",
       "<< /Filter /LZWDecode /DecodeParms << /Predictor 2 /Colors 3 /Columns 4 >> >>"},
      {"<< /Predictor 2 /BitsPerComponent 1 /Columns 12 >> /LZWEncode",
       "<< /Filter /LZWDecode /DecodeParms << /Predictor 2 /BitsPerComponent 1 /Columns 12 >> >>"},
      {"/FlateEncode", "<< /Filter /FlateDecode >>"},
      {"<< /Predictor 15 /Columns 7 /Colors 3 >> /FlateEncode",
       "<< /Filter /FlateDecode /DecodeParms << /Predictor 15 /Columns 7 /Colors 3 >> >>"},
      {"<< /Predictor 2 /BitsPerComponent 4 /Columns 10 >> /FlateEncode",
       "<< /Filter /FlateDecode /DecodeParms << /Predictor 2 /BitsPerComponent 4 /Columns 10 >> >>"},
      {"<< /Predictor 2 /BitsPerComponent 16 /Colors 2 /Columns 3 >> /FlateEncode",
       "<< /Filter /FlateDecode /DecodeParms << /Predictor 2 /BitsPerComponent 16 /Colors 2 /Columns 3 >> >>"},
      {"/ASCII85Encode", "<< /Filter /ASCII85Decode >>"},
      {"/ASCIIHexEncode", "<< /Filter /ASCIIHexDecode >>"},
  };
  // 8400 bytes: whole rows for every layout above, and enough LZW codes to
  // reach 12-bit codes and a clear.
  const std::string data = Sample(8400, 3) + Sample(8400, 4);
  // Each row pairs a Ghostscript encode filter with the PDF dictionary that should undo it,
  // applied to the same 16800 sample bytes.
  for (const TCase& c : cases) {
    TPDFStructure store;
    const std::string encoded = GhostscriptEncode(dir, data, c.gsFilter);
    // A failed encode stops the test here, so the marker text is never decoded as if it were data.
    ASSERT_NE(encoded, "<failed>") << c.gsFilter;
    EXPECT_EQ(MakeStream(store, c.dictionary, encoded)->GetDecodedData(), data) << c.gsFilter;
  }
}

TEST(TPDFStreamDataRealWriters, GhostscriptReadsOurASCII85) {
  if (!HasTool("gs")) GTEST_SKIP() << "Ghostscript is not installed";
  TTempDir dir;
  const std::string data = Sample(1000, 5) + std::string(64, '\0') + "tail";
  const std::string in = dir.File("a85.txt");
  const std::string out = dir.File("a85.bin");
  WriteWholeFile(in, ASCII85EncodeString(data));
  // The reverse direction: Ghostscript's ASCII85 decoder reads what ASCII85EncodeString wrote, and
  // the result must match byte for byte.
  const std::string program = "/in (" + in + ") (r) file /ASCII85Decode filter def /out (" + out +
                              ") (w) file def { in 65536 string readstring exch out exch writestring not {exit} if }"
                              " loop out closefile quit";
  ASSERT_EQ(RunToolToFile("gs -q -dNODISPLAY -dNOSAFER -dBATCH -c '" + program + "'", dir.File("gs.log")), 0);
  EXPECT_EQ(ReadWholeFile(out), data);
}

// A one-page PDF whose content stream (object 4) has the given dictionary
// entries and data, with a correct cross-reference table.
std::string OnePagePDF(std::string_view streamEntries, std::string_view data) {
  std::string pdf = "%PDF-1.5\n";
  std::vector<size_t> offsets;
  auto add = [&](const std::string& body) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  add("<< /Type /Catalog /Pages 2 0 R >>");
  add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>");
  // Length counts only the data. The newline before endstream is the end-of-line marker that the
  // format allows there.
  add("<< " + std::string(streamEntries) + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
      std::string(data) + "\nendstream");
  const size_t xref = pdf.size();
  // Size 5 includes the free entry for object 0. Every entry is 20 bytes: a 10-digit offset, a
  // 5-digit generation, a type letter and a two-byte line end.
  pdf += "xref\n0 5\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    std::string number = std::to_string(offset);
    // Pads the offset to 10 digits, so 9 becomes "0000000009".
    pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

TEST(TPDFStreamDataRealWriters, QpdfReadsOurFlateAndASCII85) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  TTempDir dir;
  const std::string content = "0 0 1 rg 10 10 100 100 re f\n" + Sample(20000, 6);
  TPDFStructure store;
  auto* stream = store.NewStream(content, true);
  struct TCase {
    std::string_view entries;
    std::string data;
  } cases[] = {
      {"/Filter /FlateDecode", std::string(stream->Data())},
      {"/Filter [/ASCII85Decode /FlateDecode]", ASCII85EncodeString(stream->Data())},
  };
  // qpdf --check must exit 0. The stream data that qpdf decodes from object 4 must then equal the
  // content before it was packed here, both for plain Flate and for Flate inside ASCII85.
  for (const TCase& c : cases) {
    const std::string pdf = dir.File("ours.pdf");
    WriteWholeFile(pdf, OnePagePDF(c.entries, c.data));
    EXPECT_EQ(RunToolToFile("qpdf --check '" + pdf + "'", dir.File("check.txt")), 0) << ReadWholeFile(dir.File("check.txt"));
    ASSERT_EQ(RunToolToFile("qpdf --show-object=4 --filtered-stream-data '" + pdf + "'", dir.File("out.bin")), 0);
    EXPECT_EQ(ReadWholeFile(dir.File("out.bin")), content) << c.entries;
  }
}

TEST(TPDFStreamDataRealWriters, DecodesQpdfStreamsAndPredictedXRefStream) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  TTempDir dir;
  std::string content;
  for (int i = 0; i < 400; ++i) content += std::to_string(i) + " 0 m " + std::to_string(i * 3 % 200) + " 100 l S\n";
  const std::string in = dir.File("in.pdf");
  const std::string out = dir.File("out.pdf");
  WriteWholeFile(in, OnePagePDF("", content));
  // Object streams bring a cross-reference stream with PNG predictor rows.
  ASSERT_EQ(RunToolToFile("qpdf --object-streams=generate --compress-streams=y '" + in + "' '" + out + "'", dir.File("log")), 0);
  int streams = 0;
  bool sawPredictor = false;
  // Tries object numbers 1 to 10. Numbers qpdf cannot show, and objects that are not streams
  // because the shown text lacks "Dictionary:", are skipped.
  for (int number = 1; number <= 10; ++number) {
    const std::string object = "qpdf --show-object=" + std::to_string(number) + " ";
    if (RunToolToFile(object + "'" + out + "'", dir.File("dict.txt")) != 0) continue;
    const std::string shown = ReadWholeFile(dir.File("dict.txt"));
    const size_t at = shown.find("Dictionary:");
    if (at == std::string::npos) continue;
    ASSERT_EQ(RunToolToFile(object + "--raw-stream-data '" + out + "'", dir.File("raw.bin")), 0);
    ASSERT_EQ(RunToolToFile(object + "--filtered-stream-data '" + out + "'", dir.File("filtered.bin")), 0);
    TPDFStructure store;
    // 11 is the length of "Dictionary:", so the parsed text starts just after that label.
    const std::string dictionary = shown.substr(at + 11);
    sawPredictor = sawPredictor || dictionary.find("/Predictor 12") != std::string::npos;
    auto* stream = MakeStream(store, dictionary, ReadWholeFile(dir.File("raw.bin")));
    // The raw bytes, decoded here, must equal the bytes qpdf decodes for the same object.
    EXPECT_EQ(stream->GetDecodedData(), ReadWholeFile(dir.File("filtered.bin"))) << dictionary;
    ++streams;
  }
  EXPECT_GE(streams, 3);  // the content, the object stream and the xref stream
  EXPECT_TRUE(sawPredictor);
}

}  // namespace
}  // namespace zarvel
