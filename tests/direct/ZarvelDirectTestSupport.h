// Fixtures of the direct-access tests: small files written by hand with true
// offsets, and files that qpdf makes from them at test time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/ZarvelStreams.h"
#include "direct/ZarvelSmartDocument.h"
#include "direct/ZarvelSmartInfo.h"
#include "direct/ZarvelSmartLink.h"
#include "direct/ZarvelSmartReader.h"
#include "platform/ZarvelPlatformFiles.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelObjectTestSupport.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel::testing {

// Three pages under one node: the root gives MediaBox 612 x 792 and Rotate
// 90; page 2 has its own 200 x 300 box, page 3 Rotate 180. Each page shows
// "Page one", "Page two" or "Page three" in Helvetica. Info (9) has a Title.
inline std::string ThreePageFile() {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 612 792] /Rotate 90 "
                "/Resources << /Font << /F1 10 0 R >> >> >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>");
  pdf.Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 7 0 R >>");
  pdf.Object(5, "<< /Type /Page /Parent 2 0 R /Rotate 180 /Contents 8 0 R >>");
  const char* words[] = {"one", "two", "three"};
  for (int i = 0; i < 3; ++i) {
    const std::string content = std::string("BT /F1 12 Tf 20 100 Td (Page ") + words[i] + ") Tj ET";
    pdf.Object(6 + i, "<< /Length " + Num(static_cast<int64_t>(content.size())) + " >>\nstream\n" + content +
                          "\nendstream");
  }
  pdf.Object(9, "<< /Title (Three pages) /Author (Zarvel tests) >>");
  pdf.Object(10, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.Table("/Size 11 /Root 1 0 R /Info 9 0 R /ID [<0123456789ABCDEF0123456789ABCDEF> "
            "<0123456789ABCDEF0123456789ABCDEF>]");
  return pdf.Text();
}

// Where the update of UpdateAddingAPage lists its page-tree root.
enum class TRootEntry { AtItsHeader, InTheTailOfTheObjectBefore, InsideTheNewPage, InsideTheOldRoot };

// Two revisions: the first has one page ("Alpha"); the update adds a second
// ("Bravo") under a new page-tree root (2), written last, whose entry points
// where `entry` says. Every reader nobody here wrote finds both pages.
inline std::string UpdateAddingAPage(TRootEntry entry) {
  const auto stream = [](const std::string& content) {
    return "<< /Length " + Num(static_cast<int64_t>(content.size())) + " >>\nstream\n" + content + "\nendstream";
  };
  const std::string page = "/Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R >> >>";
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 200] >>");
  pdf.Object(3, "<< " + page + " /Contents 4 0 R >>");
  pdf.Object(4, stream("BT /F1 12 Tf 20 100 Td (Alpha) Tj ET"));
  pdf.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int64_t first = pdf.Table("/Size 6 /Root 1 0 R");
  const int64_t oldRoot = pdf.Offset(2);
  pdf.Object(6, "<< " + page + " /Contents 7 0 R >>");
  pdf.Object(7, stream("BT /F1 12 Tf 20 100 Td (Bravo) Tj ET"));
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 /MediaBox [0 0 300 200] >>");
  TXEntry root = pdf.InUse(2);
  switch (entry) {
    case TRootEntry::AtItsHeader: break;
    case TRootEntry::InTheTailOfTheObjectBefore: root.Offset -= 5; break;  // inside object 7's "endobj"
    case TRootEntry::InsideTheNewPage: root.Offset = pdf.Offset(6) + 20; break;
    case TRootEntry::InsideTheOldRoot: root.Offset = oldRoot + 10; break;
  }
  pdf.Table({root, pdf.InUse(6), pdf.InUse(7)}, "/Size 8 /Root 1 0 R /Prev " + Num(first));
  return pdf.Text();
}

// Runs qpdf on `input` with `arguments` into `dir/name`; empty when qpdf is
// missing or fails.
inline std::string QpdfMade(const TTempDir& dir, const std::string& input, const std::string& name,
                            const std::string& arguments) {
  if (!HasTool("qpdf")) return {};
  const std::string output = dir.File(name);
  const int status = RunTool("qpdf " + arguments + " " + ShellQuote(input) + " " + ShellQuote(output));
  // 3: written with warnings.
  return status == 0 || status == 3 ? output : std::string();
}

// qpdf, pdfinfo and pdftotext, which judge what the direct-access code writes.
inline bool HasPdfTools() { return HasTool("qpdf") && HasTool("pdfinfo") && HasTool("pdftotext"); }

// qpdf --check passes (with the password on an encrypted file).
inline bool QpdfChecks(const std::string& file, const std::string& password = "") {
  std::string out;
  const std::string pw = password.empty() ? "" : " --password=" + ShellQuote(password);
  return RunTool("qpdf --check" + pw + " " + ShellQuote(file), &out) == 0;
}

// A page's text by pdftotext, without the line ends and form feed after it.
inline std::string PageText(const std::string& file, int32_t page, const std::string& password = "") {
  std::string out;
  const std::string pw = password.empty() ? "" : " -upw " + ShellQuote(password);
  RunTool("pdftotext -q" + pw + " -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
              ShellQuote(file) + " -",
          &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\f')) out.pop_back();
  return out;
}

// The R reference manual from r-doc-pdf, or empty when it is not installed.
inline std::string RefmanPath() {
  for (const char* path : {"/usr/share/doc/r-doc-pdf/manual/refman.pdf", "/usr/share/R/doc/manual/refman.pdf"})
    if (platform::IsRegularFile(path)) return path;
  HasPackageFile("/usr/share/doc/r-doc-pdf/manual/refman.pdf", "r-doc-pdf");
  return {};
}

// A file held in memory and opened as the editing document, with the reader
// and file facts it stands on.
struct TOpenedDocument {
  explicit TOpenedDocument(std::string text)
      : Stream(std::move(text)), Reader(Stream), Info(Reader, ""), Document(Reader, Info) {}
  TZarvelMemoryStream Stream;
  TSmartPDFReader Reader;
  TSmartPDFInfo Info;
  TSmartPDFDocument Document;
};

inline std::unique_ptr<TSmartPDFLink> OpenLink(const std::string& path, std::string_view password = "",
                                               bool readOnly = false) {
  TSmartPDFLink::TOpenError error = TSmartPDFLink::oeNone;
  return TSmartPDFLink::Open(path, readOnly, password, error);
}

}  // namespace zarvel::testing
