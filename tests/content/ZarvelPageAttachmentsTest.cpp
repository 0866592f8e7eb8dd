// Annotations carrying files, judged from outside: poppler's pdfdetach gives
// the attached file back byte for byte and pdftoppm draws our icon inside
// the annotation's rectangle; qpdf decodes the SVG and U3D streams to the
// files' bytes; an id that is not an attached file of this document is
// refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "tests/support/ZarvelObjectTestSupport.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::Flat;
using testing::HasTool;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::Saved;
using testing::ShellQuote;
using testing::TPixmap;
using testing::TTempDir;
using testing::WriteWholeFile;

// Tests that files can be carried by page annotations and checks the results with outside tools.
// File attachments must come back unchanged through pdfdetach, and their icon must appear at the
// right place when pdftoppm draws the page. SVG and U3D annotations must hold their source bytes
// in streams that qpdf decodes. Ids that belong to no attached file of the document must be
// refused. BinaryBytes supplies a fixed payload, and ObjectOf turns an annotation entry into the
// object number that qpdf is given to find those streams.
TPDFPageTree* TreeOf(TPDFDocument& document) { return dynamic_cast<TPDFPageTree*>(document.PageTree()); }

// Bytes that no text filter would pass through unchanged.
std::string BinaryBytes(size_t count) {
  std::string bytes;
  // A fixed seed and uint32_t wraparound give the same bytes on every run, so a failure can be
  // repeated.
  uint32_t state = 12345;
  for (size_t i = 0; i < count; ++i) {
    state = state * 1103515245 + 12345;
    // Only the top byte is kept because the low bits of this recurrence repeat with short periods.
    bytes += static_cast<char>(state >> 24);
  }
  return bytes;
}

// The object number of the annotation's entry under `key`.
std::string ObjectOf(const TPDFDictionary& annot, std::string_view key) {
  const auto* ref = As<TPDFIndRef>(annot.GetValue(key));
  // Yields "none" when the entry is absent or direct, and the caller passes this text straight
  // into a qpdf command.
  return ref ? std::to_string(ref->RefNumber()) : "none";
}

TEST(PageAttachments, AttachedFileComesBackAndItsIconIsDrawn) {
  // Without these tools nothing can be checked from outside, so the test skips instead of failing.
  if (!HasTool("qpdf") || !HasTool("pdfdetach") || !HasTool("pdftoppm")) GTEST_SKIP() << "qpdf or poppler missing";
  TTempDir dir;
  const std::string payload = BinaryBytes(5000);
  const std::string attached = dir.File("daten.bin");
  WriteWholeFile(attached, payload);
  TPDFDocument document{MakePageTree};
  ASSERT_TRUE(document.NewDocument());
  // A nonzero id means the file was attached, and that id is what AddLinkToEmbeddedFile takes.
  const int32_t id = document.AddEmbeddedFile(Utf8ToUnicodeNoBom(attached), "application/octet-stream");
  ASSERT_NE(id, 0);
  TPDFPageTree& tree = *TreeOf(document);
  // A 100 x 100 point icon with its top-left corner at (100, 700).
  ASSERT_TRUE(tree.AddLinkToEmbeddedFile(id, u"Anhang é", 100, 700, 100, 100, 1));
  // The last argument is 0 here, and this annotation is expected to have no /AP. The first one,
  // made with 1, gets an appearance and /AS /On.
  ASSERT_TRUE(tree.AddLinkToEmbeddedFile(id, u"plain", 300, 700, 20, 20, 0));
  auto* annot = ResolvedAs<TPDFDictionary>(tree.PageAnnots()->GetItem(0));
  ASSERT_NE(annot, nullptr);
  // With the top-left corner at (100, 700), a width of 100 and a height of 100, x runs from 100 to
  // 200 and y from 600 to 700.
  EXPECT_EQ(Flat(annot->GetValue("Rect")), "[100 600 200 700]");
  EXPECT_EQ(Flat(annot->GetValue("AS")), "/On");
  auto* plain = ResolvedAs<TPDFDictionary>(tree.PageAnnots()->GetItem(1));
  EXPECT_EQ(plain->GetValue("AP"), nullptr);

  const std::string file = dir.File("attached.pdf");
  WriteWholeFile(file, Saved(document));
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
  const std::string out = dir.File("out");
  // pdfdetach writes into an existing directory and keeps the embedded name, so the payload is
  // read back as daten.bin.
  ASSERT_EQ(RunTool("mkdir " + ShellQuote(out) + " && pdfdetach -saveall -o " + ShellQuote(out) + " " +
                    ShellQuote(file)),
            0);
  EXPECT_EQ(ReadWholeFile(out + "/daten.bin"), payload);

  // At 72 dpi a point is a pixel: the page is 792 rows high, so the icon
  // covers columns 100..199 and rows 92..191.
  const std::string ppm = dir.File("page.ppm");
  ASSERT_EQ(RunTool("pdftoppm -r 72 -f 1 -l 1 -singlefile " + ShellQuote(file) + " " +
                    ShellQuote(dir.File("page"))),
            0);
  TPixmap pixmap;
  ASSERT_TRUE(pixmap.Read(ReadWholeFile(ppm)));
  // Counts the non-white pixels in the 10000-pixel square. More than half must be colored for the
  // icon to count as drawn there.
  int32_t colored = 0;
  for (int32_t row = 92; row < 192; ++row)
    for (int32_t column = 100; column < 200; ++column) colored += pixmap.Rgb(column, row) != "\xff\xff\xff";
  EXPECT_GT(colored, 5000);
  // Nothing is drawn around it.
  EXPECT_EQ(pixmap.Rgb(90, 80), "\xff\xff\xff");
  EXPECT_EQ(pixmap.Rgb(210, 200), "\xff\xff\xff");
}

TEST(PageAttachments, OnlyAnAttachedFileOfThisDocumentIsTaken) {
  TTempDir dir;
  const std::string attached = dir.File("a.txt");
  WriteWholeFile(attached, "a");
  TPDFDocument other{MakePageTree};
  ASSERT_TRUE(other.NewDocument());
  const int32_t foreign = other.AddEmbeddedFile(Utf8ToUnicodeNoBom(attached), "");
  ASSERT_NE(foreign, 0);
  TPDFDocument document{MakePageTree};
  ASSERT_TRUE(document.NewDocument());
  // Comparing this snapshot with a save after the refused calls shows that a refusal adds no
  // object.
  const std::string before = Saved(document);
  TPDFPageTree& tree = *TreeOf(document);
  // The ids are zero, a negative value, a real id from a different document, and two numbers never
  // handed out.
  for (int32_t id : {0, -1, foreign, 12345, 65535})
    EXPECT_FALSE(tree.AddLinkToEmbeddedFile(id, u"x", 0, 10, 10, 10, 1)) << id;
  EXPECT_EQ(tree.PageAnnots(), nullptr);
  EXPECT_EQ(Saved(document), before);
}

TEST(PageAttachments, SvgAndU3DStreamsHoldTheFiles) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf missing";
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' "
                          "height='10' fill='red'/></svg>\n";
  // The length argument keeps the NUL, which a plain literal would cut off.
  const std::string u3d = std::string("U3D\0", 4) + BinaryBytes(3000);
  TPDFDocument document{MakePageTree};
  ASSERT_TRUE(document.NewDocument());
  TPDFPageTree& tree = *TreeOf(document);
  ASSERT_TRUE(tree.AddSVGAnnotation(svg, u"bild.svg", 50, 500, 200, 100));
  ASSERT_TRUE(tree.AddU3DAnnotation(u3d, 50, 300, 200, 100, 1));
  auto* svgAnnot = ResolvedAs<TPDFDictionary>(tree.PageAnnots()->GetItem(0));
  auto* model = ResolvedAs<TPDFDictionary>(tree.PageAnnots()->GetItem(1));
  ASSERT_TRUE(svgAnnot && model);
  EXPECT_EQ(Flat(svgAnnot->GetValue("T")), "(bild.svg)");
  EXPECT_EQ(svgAnnot->GetValue("T"), svgAnnot->GetValue("TU"));
  // Top 500 with height 100 gives y from 400 to 500, and width 200 from x = 50 gives 50 to 250.
  EXPECT_EQ(Flat(svgAnnot->GetValue("Rect")), "[50 400 250 500]");
  EXPECT_EQ(Flat(model->GetValue("3DI")), "true");
  EXPECT_EQ(Flat(model->GetValue("3DA")), "<< /A /PO /DIS /I >>");
  // Item 1 of /Resources /Names is resolved as the file specification whose /EF /F stream holds
  // the SVG.
  auto* spec = ResolvedAs<TPDFDictionary>(
      As<TPDFArray>(svgAnnot->GetValueAs<TPDFDictionary>("Resources")->GetValue("Names"))->GetItem(1));
  ASSERT_NE(spec, nullptr);
  const std::string svgObject = ObjectOf(*spec->GetValueAs<TPDFDictionary>("EF"), "F");
  const std::string u3dObject = ObjectOf(*model, "3DD");

  TTempDir dir;
  const std::string file = dir.File("media.pdf");
  WriteWholeFile(file, Saved(document));
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
  // qpdf decodes each stream's filters, so the dumped bytes must equal the original SVG or U3D
  // data exactly.
  for (const auto& [object, bytes] : {std::pair{svgObject, svg}, std::pair{u3dObject, u3d}}) {
    const std::string out = dir.File("stream" + object);
    ASSERT_EQ(RunTool("qpdf --show-object=" + object + " --filtered-stream-data " + ShellQuote(file) + " > " +
                      ShellQuote(out)),
              0);
    EXPECT_EQ(ReadWholeFile(out), bytes) << "object " << object;
  }
}

}  // namespace
}  // namespace zarvel
