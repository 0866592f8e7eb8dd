// Links and notes of the page tree, judged from outside: every adder on a new
// page and on a page of a real file that already has 37 links, saved, checked
// by qpdf and listed by a MuPDF script (tests/content/list-annotations.js);
// notes by their icon table; an AES-encrypted file edited without being
// decrypted.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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
using testing::TTempDir;
using testing::WriteWholeFile;

const std::string kRFaq = "/usr/share/doc/r-doc-pdf/manual/R-FAQ.pdf";
const std::string kListScript = std::string(ZARVEL_SOURCE_DIR) + "/tests/content/list-annotations.js";

TPDFPageTree* PageLinksTreeOf(TPDFDocument& document) { return dynamic_cast<TPDFPageTree*>(document.PageTree()); }

// The lines the MuPDF script prints for page `page` of `file`.
std::vector<std::string> ListAnnotations(const std::string& file, int32_t page, const std::string& password = "") {
  std::string out;
  std::string command = "mutool run " + ShellQuote(kListScript) + " " + ShellQuote(file) + " " + std::to_string(page);
  // The password is appended only when one is given, so for a file without encryption the script
  // gets just the file and the page.
  if (!password.empty()) command += " " + ShellQuote(password);
  // EXPECT rather than ASSERT: a failed run still returns whatever lines were printed, and the
  // callers' size checks then report the shortfall.
  EXPECT_EQ(RunTool(command, &out), 0) << out;
  std::vector<std::string> lines;
  std::istringstream stream(out);
  // One entry per printed line, without its newline, in the order the script prints them.
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Writes the saved bytes to `name` inside `dir` and requires qpdf --check to exit 0, printing its
// report otherwise; the path is returned so the same file can then be listed.
std::string SaveChecked(TPDFDocument& document, const TTempDir& dir, const std::string& name) {
  const std::string file = dir.File(name);
  WriteWholeFile(file, Saved(document));
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
  return file;
}

// Both tools are needed by the tests that save and list; those tests skip rather than fail when
// either is absent.
bool PageLinksHaveTools() { return HasTool("qpdf") && HasTool("mutool"); }

// Every adder on the current page (the attached file written to `dir`);
// what the script lists for them, in order.
std::vector<std::string> AddEveryAnnotation(TPDFDocument& document, TPDFPageTree& tree, const TTempDir& dir) {
  // The file to embed is written first because AddEmbeddedFile is given its path; an id of 0 is
  // treated as nothing embedded.
  const std::string attached = dir.File("daten.txt");
  WriteWholeFile(attached, "attached");
  const int32_t fileId = document.AddEmbeddedFile(Utf8ToUnicodeNoBom(attached), "text/plain");
  EXPECT_NE(fileId, 0);
  // Each adder takes x, the top y, a width and a height, giving Rect [x, y-h, x+w, y]: 72, 700,
  // 100, 20 becomes [72 680 172 700].
  EXPECT_TRUE(tree.AddLinkToWeb("https://example.org/a?b=1", 1, 72, 700, 100, 20));
  EXPECT_TRUE(tree.AddLinkToPage(1, 0, 500, 72, 660, 100, 20));
  EXPECT_TRUE(tree.AddLinkToFile(u"Ünterlagen.pdf", 3, 0, true, 300, 72, 620, 100, 20));
  // A negative width spans leftwards: x 72 with width -40 gives [32 560 72 580].
  EXPECT_TRUE(tree.AddLinkToLocalFile(u"readme.txt", 0, 72, 580, -40, 20));
  EXPECT_TRUE(tree.AddLinkToJavaScript(u"app.alert(1);", 0, 72, 540, 100, 20));
  // Icon 103 yields /Insert at its 14 by 14 size, [300 686 314 700]; the popup at (320, 690), 150
  // wide and 80 high, follows the note as [320 610 470 690].
  EXPECT_TRUE(tree.AddNoteAnnotation(103, u"Grüße ☺", 300, 700, 320, 690, 150, 80, u"Notiz é", 1, 0.5, 0, true));
  EXPECT_TRUE(tree.AddLinkToEmbeddedFile(fileId, u"Anhang ☺", 300, 500, 28, 28, 1));
  EXPECT_TRUE(tree.AddSVGAnnotation("<svg xmlns='http://www.w3.org/2000/svg'/>", u"bild.svg", 300, 400, 50, 50));
  EXPECT_TRUE(tree.AddU3DAnnotation("U3D", 300, 300, 50, 50, 0));
  // Listed in the order the adders ran, which is the order the script prints the page's
  // annotations; the attachment is listed by the name of the file written above.
  return {
      "Link [72 680 172 700] URI https://example.org/a?b=1",
      "Link [72 640 172 660] GoTo page 1 top 500",
      "Link [72 600 172 620] GoToR file Ünterlagen.pdf page 2",
      "Link [32 560 72 580] Launch file readme.txt",
      "Link [72 520 172 540] JavaScript",
      "Text [300 686 314 700] Insert title Grüße ☺ contents Notiz é",
      "Popup [320 610 470 690]",
      "FileAttachment [300 472 328 500] file daten.txt contents Anhang ☺",
      "SVG [300 350 350 400] file bild.svg",
      "3D [300 250 350 300] U3D",
  };
}

TEST(PageLinks, EveryKindOnANewPageReadsBackInMuPDF) {
  if (!PageLinksHaveTools()) GTEST_SKIP() << "qpdf or mutool missing";
  TPDFDocument document{MakePageTree};
  ASSERT_TRUE(document.NewDocument());
  TPDFPageTree& tree = *PageLinksTreeOf(document);
  TTempDir dir;
  const std::vector<std::string> expected = AddEveryAnnotation(document, tree, dir);
  const std::vector<std::string> lines = ListAnnotations(SaveChecked(document, dir, "new.pdf"), 1);
  // The script prints the annotations first and then the targets MuPDF resolves, so only the
  // leading lines are compared one by one.
  ASSERT_GE(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
  // MuPDF resolves the links itself too.
  const std::vector<std::string> resolved(lines.begin() + static_cast<std::ptrdiff_t>(expected.size()), lines.end());
  // The lines after the expected ones are the resolved targets: the web link first, then the link
  // to page 1.
  ASSERT_GE(resolved.size(), 2u);
  EXPECT_EQ(resolved[0], "resolved https://example.org/a?b=1");
  // rfind at position 0 tests only the prefix, so whatever MuPDF prints after #page=1 is accepted.
  EXPECT_EQ(resolved[1].rfind("resolved #page=1", 0), 0u) << resolved[1];
}

// The page keeps its 37 links in front of the new ones; a link to a page
// beyond the last adds nothing.
TEST(PageLinks, EveryKindJoinsTheLinksOfARealFile) {
  if (!PageLinksHaveTools() || !testing::HasPackageFile(kRFaq, "r-doc-pdf"))
    GTEST_SKIP() << "qpdf, mutool or R-FAQ.pdf missing";
  TPDFDocument document{MakePageTree};
  ASSERT_TRUE(document.LoadFromString(ReadWholeFile(kRFaq)));
  TPDFPageTree& tree = *PageLinksTreeOf(document);
  // Page 2 of this file is the one holding the 37 existing links checked next.
  tree.SelectPage(2);
  ASSERT_EQ(tree.PageAnnots()->Count(), 37);
  // Targets past the last page and page 0 are both refused, and nothing is added for them, so the
  // page still has 37 links before the adders run.
  EXPECT_FALSE(tree.AddLinkToPage(tree.PageCount() + 1, 0, 0, 10, 10, 10, 10));
  EXPECT_FALSE(tree.AddLinkToPage(0, 0, 0, 10, 10, 10, 10));
  TTempDir dir;
  const std::vector<std::string> expected = AddEveryAnnotation(document, tree, dir);
  const std::string file = SaveChecked(document, dir, "faq.pdf");
  const std::vector<std::string> lines = ListAnnotations(file, 2);
  ASSERT_GE(lines.size(), 37 + expected.size());
  // Index 36 is the last original link, a named GoTo; the new annotations must follow from index
  // 37 on, showing they are appended after the existing ones.
  EXPECT_EQ(lines[36].rfind("Link ", 0), 0u);
  EXPECT_NE(lines[36].find("GoTo named"), std::string::npos);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[37 + i], expected[i]);
  // poppler reads the file as well.
  if (HasTool("pdfinfo")) {
    // Only the exit status matters; the output is discarded.
    EXPECT_EQ(RunTool("pdfinfo " + ShellQuote(file) + " >/dev/null"), 0);
  }
}

TEST(PageLinks, ScriptLinkIsStoredAsTheDocumentSays) {
  TPDFDocument document{MakePageTree};
  ASSERT_TRUE(document.NewDocument());
  // JavaScriptMode is read at the time each link is added: with 2 the script is stored as a
  // Flate-compressed stream, with 0 as a literal string.
  document.JavaScriptMode = 2;
  TPDFPageTree& tree = *PageLinksTreeOf(document);
  // The second argument selects the border: 1 gives /Border [0 0 1] and 0 gives [0 0 0].
  ASSERT_TRUE(tree.AddLinkToJavaScript(u"go();", 1, 100, 700, 200, 50));
  document.JavaScriptMode = 0;
  // Width -20 from x 100 and height 30 down from y 600 give [80 570 100 600].
  ASSERT_TRUE(tree.AddLinkToJavaScript(u"back();", 0, 100, 600, -20, 30));
  TPDFArray* annots = tree.PageAnnots();
  ASSERT_NE(annots, nullptr);
  ASSERT_EQ(annots->Count(), 2);
  auto* first = ResolvedAs<TPDFDictionary>(annots->GetItem(0));
  auto* second = ResolvedAs<TPDFDictionary>(annots->GetItem(1));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(Flat(first->GetValue("Border")), "[0 0 1]");
  EXPECT_EQ(Flat(second->GetValue("Rect")), "[80 570 100 600]");
  EXPECT_EQ(Flat(second->GetValue("Border")), "[0 0 0]");
  auto* stream = As<TPDFStream>(first->GetValueAs<TPDFDictionary>("A")->GetValue("JS", true));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Flat(stream->Dictionary()->GetValue("Filter")), "/FlateDecode");
  EXPECT_EQ(stream->GetDecodedText(), u"go();");
  // The literal string escapes both parentheses of the script.
  EXPECT_EQ(Flat(second->GetValueAs<TPDFDictionary>("A")->GetValue("JS")), "(back\\(\\);)");
}

// One row per icon code: the /Name the note should get, its /Rect, and whether it carries a /M
// date.
struct TNoteCase {
  int32_t Icon;
  const char* Name;
  const char* Rect;  // the note placed at (100, 500)
  bool Dated;
};

TEST(PageLinks, NoteIconsAndDates) {
  // Codes 3 and 6 give /Insert and /Paragraph, while 9 and -1 fall back to /Note; codes from 100
  // up still pick an icon (104 gives /Key, 107 falls back to /Note) but leave out /M. Each icon
  // has its own size, such as 14 by 14 for /Insert and 26 by 16 for /Key.
  const TNoteCase cases[] = {
      {0, "/Note", "[100 476 120 500]", true},     {3, "/Insert", "[100 486 114 500]", true},
      {6, "/Paragraph", "[100 476 122 500]", true}, {9, "/Note", "[100 476 120 500]", true},
      {-1, "/Note", "[100 476 120 500]", true},    {104, "/Key", "[100 484 126 500]", false},
      {100, "/Note", "[100 476 120 500]", false},  {107, "/Note", "[100 476 120 500]", false},
  };
  for (const TNoteCase& c : cases) {
    SCOPED_TRACE(c.Icon);
    // A fresh document per row, so the page holds exactly the note and its popup.
    TPDFDocument document{MakePageTree};
    ASSERT_TRUE(document.NewDocument());
    TPDFPageTree& tree = *PageLinksTreeOf(document);
    // The popup sits at (200, 400), 100 wide, with height -50; the negative height reaches upward,
    // so its rect is [200 400 300 450].
    ASSERT_TRUE(tree.AddNoteAnnotation(c.Icon, u"T", 100, 500, 200, 400, 100, -50, u"C", 0, 0, 1, false));
    TPDFArray* annots = tree.PageAnnots();
    ASSERT_EQ(annots->Count(), 2);
    auto* note = ResolvedAs<TPDFDictionary>(annots->GetItem(0));
    auto* popup = ResolvedAs<TPDFDictionary>(annots->GetItem(1));
    ASSERT_TRUE(note && popup);
    EXPECT_EQ(Flat(note->GetValue("Name")), c.Name);
    EXPECT_EQ(Flat(note->GetValue("Rect")), c.Rect);
    EXPECT_EQ(note->GetValue("M") != nullptr, c.Dated);
    // Note and popup point at each other: /Popup and /Parent equal the references stored in
    // /Annots.
    EXPECT_EQ(Flat(note->GetValue("Popup")), Flat(annots->GetItem(1)));
    EXPECT_EQ(Flat(popup->GetValue("Parent")), Flat(annots->GetItem(0)));
    EXPECT_EQ(Flat(popup->GetValue("Rect")), "[200 400 300 450]");
    EXPECT_EQ(Flat(popup->GetValue("Open")), "false");
  }
}

TEST(PageLinks, NothingIsAddedWithoutAPage) {
  TPDFDocument document{MakePageTree};
  // A tree over a null root has no current page, so every adder below reports failure.
  TPDFPageTree tree(&document, nullptr);
  EXPECT_FALSE(tree.AddLinkToWeb("x", 0, 0, 0, 1, 1));
  EXPECT_FALSE(tree.AddLinkToPage(1, 0, 0, 0, 0, 1, 1));
  EXPECT_FALSE(tree.AddLinkToFile(u"x", 1, 0, false, 0, 0, 0, 1, 1));
  EXPECT_FALSE(tree.AddLinkToLocalFile(u"x", 0, 0, 0, 1, 1));
  EXPECT_FALSE(tree.AddLinkToJavaScript(u"x", 0, 0, 0, 1, 1));
  EXPECT_FALSE(tree.AddNoteAnnotation(0, u"t", 0, 0, 0, 0, 1, 1, u"c", 0, 0, 0, false));
}

// Opened with the user password and saved without decrypting: the new
// objects are enciphered once, with the file's key.
TEST(PageLinks, AesEncryptedFileTakesLinksAndNotes) {
  if (!PageLinksHaveTools()) GTEST_SKIP() << "qpdf or mutool missing";
  TTempDir dir;
  // A blank document is saved and then encrypted by qpdf with user password user, owner password
  // owner and 128-bit AES.
  TPDFDocument plain{MakePageTree};
  ASSERT_TRUE(plain.NewDocument());
  const std::string source = dir.File("plain.pdf");
  WriteWholeFile(source, Saved(plain));
  const std::string encrypted = dir.File("aes.pdf");
  ASSERT_EQ(RunTool("qpdf --encrypt user owner 128 --use-aes=y -- " + ShellQuote(source) + " " +
                    ShellQuote(encrypted)),
            0);
  TPDFDocument document{MakePageTree};
  ASSERT_TRUE(document.LoadFromString(ReadWholeFile(encrypted)));
  // The user password must be accepted and the status must stay non-zero, so the edits below are
  // made on a document that is still encrypted.
  ASSERT_TRUE(document.SetPassword("user"));
  ASSERT_NE(document.EncryptionStatus(), 0);
  TPDFPageTree& tree = *PageLinksTreeOf(document);
  tree.SelectPage(1);
  // The ß in the URI checks that non-ASCII link text survives the encryption of new objects.
  ASSERT_TRUE(tree.AddLinkToWeb("https://example.org/ß", 0, 72, 700, 100, 20));
  ASSERT_TRUE(tree.AddLinkToPage(1, 0, 400, 72, 660, 100, 20));
  ASSERT_TRUE(tree.AddNoteAnnotation(1, u"Größe — ☺", 300, 700, 320, 690, 150, 80, u"Inhalt", 1, 1, 0, false));
  const std::string saved = dir.File("saved.pdf");
  WriteWholeFile(saved, Saved(document));
  std::string report;
  // qpdf can check the file only with the user password, which confirms the saved file is still
  // encrypted.
  EXPECT_EQ(RunTool("qpdf --check --password=user " + ShellQuote(saved), &report), 0) << report;
  const std::vector<std::string> lines = ListAnnotations(saved, 1, "user");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Link [72 680 172 700] URI https://example.org/ß");
  EXPECT_EQ(lines[1], "Link [72 640 172 660] GoTo page 1 top 400");
  // Icon 1 gives /Comment at 22 by 24, [300 676 322 700]; the popup listed after it is not
  // compared.
  EXPECT_EQ(lines[2], "Text [300 676 322 700] Comment title Größe — ☺ contents Inhalt");
}

}  // namespace
}  // namespace zarvel
