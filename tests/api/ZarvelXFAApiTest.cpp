// The XFA exports through the public header, on forms MuPDF writes with a
// packet array and with one XDP stream, indented and not: values, names,
// access and borders read back from the saved packet by xmllint; whole
// packets; and hostile packets that must fail quietly and change nothing.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

// Script that mutool runs to build the fixture PDFs; it takes "xfa", the output path, then the
// layout and spacing of the TFixtureKind.
const std::string kFixtureScript = std::string(ZARVEL_SOURCE_DIR) + "/tests/api/annots/make-fixture.js";

// Everything written to the process's stderr while it lives.
class TStderrCapture {
public:
  // Flushes stderr first so output buffered earlier goes to the old target, keeps a duplicate of
  // descriptor 2 for the destructor, and truncates the file so each capture starts empty; the
  // file's own descriptor is closed once dup2 has put it on 2.
  explicit TStderrCapture(const std::string& path) {
    fflush(stderr);
    fSaved = dup(2);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
  }
  // The flush comes before the restore so anything written during the capture lands in the file,
  // not on the real stderr.
  ~TStderrCapture() {
    fflush(stderr);
    dup2(fSaved, 2);
    close(fSaved);
  }

private:
  // Duplicate of the original descriptor 2, which the destructor puts back.
  int fSaved = -1;
};

struct TFixtureKind {
  const char* Layout;  // "packets" or "xdp"
  const char* Spacing;  // "indented" or "plain"
};

// Each test gets its own temporary folder, a fixture made by mutool with the parameter's layout
// and spacing, and a library that has loaded it.
class XFAApiTest : public ::testing::TestWithParam<TFixtureKind> {
protected:
  // A skip here stops the test body from running; the fixture must be written before
  // ZarvelLoadFromFile, and either step failing ends the test.
  void SetUp() override {
    if (!HasTool("mutool") || !HasTool("xmllint") || !HasTool("pdfinfo")) GTEST_SKIP() << "tools missing";
    fixture = dir.File("xfa.pdf");
    ASSERT_EQ(RunTool("mutool run " + ShellQuote(kFixtureScript) + " xfa " + ShellQuote(fixture) + " " +
                      GetParam().Layout + " " + GetParam().Spacing),
              0);
    ASSERT_EQ(ZarvelLoadFromFile(id, fixture.c_str()), 1);
  }
  // The "xdp" layout keeps the whole form in one XFA stream; "packets" keeps an array of named
  // streams.
  bool WholeDocument() const { return std::string(GetParam().Layout) == "xdp"; }
  std::string Value(const char* name) { return Result(id, ZarvelGetXFAFormFieldValue(id, name)); }
  // The saved packet that holds `packet` (or the whole XDP) in a file.
  std::string SavedPacket(const std::string& saved, const char* packet) {
    std::string path = dir.File(std::string(packet) + ".xml");
    // With the packet array, item 2 is read for the template and item 4 for any other packet; with
    // one XDP stream no item is added, so the path names the XFA stream itself.
    const std::string item = WholeDocument() ? "" : (std::string(packet) == "template" ? "/2" : "/4");
    EXPECT_EQ(RunTool("mutool show -b " + ShellQuote(saved) + " trailer/Root/AcroForm/XFA" + item + " > " +
                      ShellQuote(path)),
              0);
    return path;
  }
  // The exit code of xmllint is ignored, so a failed query reads back as empty text; one trailing
  // newline is dropped.
  std::string XPath(const std::string& file, const std::string& expression) {
    std::string output;
    RunTool("xmllint --xpath " + ShellQuote(expression) + " " + ShellQuote(file), &output);
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
  }

  // Members are built in declaration order, so `library` must come before `id`, which reads it.
  TLibrary library;
  int32_t id = library.Id();
  TTempDir dir;
  std::string fixture;
};

// Index [1] selects the second "item" and no index the first; unknown, malformed and invalid UTF-8
// names all read as "". Names are listed in document order with "/" steps and "#text" for text
// nodes, and are numbered from 1, so 0 and 13 read as "".
TEST_P(XFAApiTest, ReadsValuesAndNames) {
  EXPECT_EQ(Value("form1.name"), "Ann");
  EXPECT_EQ(Value("form1.address.zip"), "12345");
  EXPECT_EQ(Value("form1.sub.item[1]"), "2");
  EXPECT_EQ(Value("form1.sub.item"), "1");
  EXPECT_EQ(Value("form1.#subform.name"), "Ann");
  EXPECT_EQ(Value("form1.missing"), "");
  EXPECT_EQ(Value("form1.name']"), "");
  EXPECT_EQ(Value("form1.\xC3\x28"), "");
  const std::string names =
      "form1;form1/name;form1/name/#text;form1/address;form1/address/zip;form1/address/zip/#text;form1/agree;"
      "form1/sub;form1/sub/item;form1/sub/item/#text;form1/sub/item;form1/sub/item/#text;";
  EXPECT_EQ(Result(id, ZarvelGetXFAFormFieldNames(id, ";")), names);
  EXPECT_EQ(ZarvelGetXFAFormFieldCount(id), 12);
  EXPECT_EQ(Result(id, ZarvelGetXFAFormFieldName(id, 1)), "form1");
  EXPECT_EQ(Result(id, ZarvelGetXFAFormFieldName(id, 12)), "form1/sub/item/#text");
  EXPECT_EQ(Result(id, ZarvelGetXFAFormFieldName(id, 13)), "");
  EXPECT_EQ(Result(id, ZarvelGetXFAFormFieldName(id, 0)), "");
}

// Invalid UTF-8 ("\xFF") is refused. Access codes 0 and 5 are refused while 1 and 4 are taken; 4
// saves as "readOnly". The colour 1, 0.5, 0 is saved as 0.5 x 255 = 127.5, which becomes 128,
// giving "255,128,0".
TEST_P(XFAApiTest, EditsReachTheSavedPackets) {
  EXPECT_EQ(ZarvelGetXFAFormFieldCount(id), 12);
  EXPECT_EQ(ZarvelSetXFAFormFieldValue(id, "form1.name", "Bob \xC3\xA9"), 1);
  EXPECT_EQ(ZarvelSetXFAFormFieldValue(id, "form1.agree", "1"), 1);
  // Found nothing, or refused: 0 although the datasets are there.
  EXPECT_EQ(ZarvelSetXFAFormFieldValue(id, "form1.nothing", "x"), 0);
  EXPECT_EQ(ZarvelSetXFAFormFieldValue(id, "form1.name", "\xFF"), 0);
  EXPECT_EQ(ZarvelSetXFAFormFieldAccess(id, "form1.address.zip", 4), 1);
  EXPECT_EQ(ZarvelSetXFAFormFieldAccess(id, "form1.address.zip", 0), 0);
  EXPECT_EQ(ZarvelSetXFAFormFieldAccess(id, "form1.address.zip", 5), 0);
  EXPECT_EQ(ZarvelSetXFAFormFieldBorderColor(id, "form1.name", 1, 0.5, 0), 1);
  EXPECT_EQ(ZarvelSetXFAFormFieldBorderWidth(id, "form1.address.zip", 2), 1);
  EXPECT_EQ(ZarvelSetXFAFormFieldBorderPresence(id, "form1.agree", 3), 1);
  EXPECT_EQ(ZarvelSetXFAFormFieldBorderPresence(id, "form1.agree", 4), 0);
  EXPECT_EQ(Value("form1.name"), "Bob \xC3\xA9");
  // The list is the one read first.
  EXPECT_EQ(ZarvelGetXFAFormFieldCount(id), 12);
  // The names are read afresh each time, and show the new text node.
  EXPECT_NE(Result(id, ZarvelGetXFAFormFieldNames(id, ";")).find("form1/agree/#text"), std::string::npos);

  const std::string saved = dir.File("saved.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, saved.c_str()), 1);
  std::string info;
  ASSERT_EQ(RunTool("pdfinfo " + ShellQuote(saved), &info), 0);
  const size_t form = info.find("\nForm:");
  ASSERT_NE(form, std::string::npos) << info;
  // Takes pdfinfo's line from "\nForm:" to the next newline and expects it to name XFA.
  EXPECT_EQ(info.substr(form, info.find('\n', form + 1) - form).find("XFA") != std::string::npos, true) << info;
  const std::string data = SavedPacket(saved, "datasets");
  const std::string packet = SavedPacket(saved, "template");
  EXPECT_EQ(XPath(data, "string(//*[local-name()='form1']/*[local-name()='name'])"), "Bob \xC3\xA9");
  EXPECT_EQ(XPath(data, "string(//*[local-name()='form1']/*[local-name()='agree'])"), "1");
  EXPECT_EQ(XPath(data, "count(//*[local-name()='nothing'])"), "0");
  // Pieces of an XPath: a template field by name, its ui child of the given widget, then that
  // widget's border.
  const std::string field = "//*[local-name()='field'][@name='";
  const std::string ui = "']/*[local-name()='ui']/*[local-name()='";
  const std::string border = "']/*[local-name()='border']";
  EXPECT_EQ(XPath(packet, "string(" + field + "zip']/@access)"), "readOnly");
  EXPECT_EQ(XPath(packet, "string(" + field + "name" + ui + "textEdit" + border +
                            "/*[local-name()='edge']/*[local-name()='color']/@value)"),
            "255,128,0");
  EXPECT_EQ(XPath(packet, "string(" + field + "name" + ui + "textEdit" + border + "/@presence)"), "visible");
  EXPECT_EQ(XPath(packet, "string(" + field + "zip" + ui + "textEdit" + border + "/*[local-name()='edge']/@thickness)"),
            "2pt");
  EXPECT_EQ(XPath(packet, "string(" + field + "agree" + ui + "checkButton" + border + "/@presence)"), "hidden");
  // New elements take their parent's namespace (the template's, 3.3).
  EXPECT_EQ(XPath(packet, "count(//*[local-name()='color'][namespace-uri()='http://www.xfa.org/schema/xfa-template/3.3/'])"),
            "1");
  // The saved file must also pass qpdf's structural check.
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(saved)), 0);
}

// A setter that finds nothing to set reports the failure and leaves both
// packets as they were: a name no node has, a field without a ui element
// (no border), a data node that holds elements.
TEST_P(XFAApiTest, SettersThatSetNothingFailAndKeepThePackets) {
  // "getxfa:" reads the whole XDP and the others the named packet; joining all three with "|"
  // gives a snapshot to compare after the failed setters.
  const char* const packets[] = {"getxfa:", "getxfa:template", "getxfa:datasets"};
  std::string before;
  for (const char* packet : packets) before += Result(id, ZarvelGetXFAFormFieldValue(id, packet)) + "|";
  struct TCase {
    const char* Name;
    int32_t Result;
  };
  // The setters run while the array is built, in the listed order, so all of them have run before
  // the second snapshot is taken.
  const TCase cases[] = {
      {"access, no such field", ZarvelSetXFAFormFieldAccess(id, "form1.absent", 1)},
      {"access, a subform's name", ZarvelSetXFAFormFieldAccess(id, "form1.address", 1)},
      {"border width, no ui", ZarvelSetXFAFormFieldBorderWidth(id, "form1.plain", 1)},
      {"border width 0, no ui", ZarvelSetXFAFormFieldBorderWidth(id, "form1.plain", 0)},
      {"border colour, no such field", ZarvelSetXFAFormFieldBorderColor(id, "form1.absent", 1, 0, 0)},
      {"border presence, no ui", ZarvelSetXFAFormFieldBorderPresence(id, "form1.plain", 1)},
      {"value, no such node", ZarvelSetXFAFormFieldValue(id, "form1.nothing", "x")},
      {"value, a node of elements", ZarvelSetXFAFormFieldValue(id, "form1.address", "x")},
      {"value, an index past the nodes", ZarvelSetXFAFormFieldValue(id, "form1.sub.item[2]", "x")},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Result, 0) << c.Name;
  std::string after;
  for (const char* packet : packets) after += Result(id, ZarvelGetXFAFormFieldValue(id, packet)) + "|";
  EXPECT_EQ(after, before);
  // The same calls on names that are there succeed.
  EXPECT_EQ(ZarvelSetXFAFormFieldAccess(id, "form1.address.zip", 1), 1);
  EXPECT_EQ(ZarvelSetXFAFormFieldValue(id, "form1.sub.item[1]", "x"), 1);
  EXPECT_EQ(Value("form1.sub.item[1]"), "x");
}

// In the XDP layout named packets read empty and cannot be set, while in the packet layout
// "getxfa:" reads empty and a named packet is replaced and read back byte for byte; the field
// value survives in both.
TEST_P(XFAApiTest, WholePacketsByName) {
  if (WholeDocument()) {
    const std::string xdp = Result(id, ZarvelGetXFAFormFieldValue(id, "getxfa:"));
    EXPECT_NE(xdp.find("<xdp:xdp"), std::string::npos);
    EXPECT_EQ(Result(id, ZarvelGetXFAFormFieldValue(id, "getxfa:datasets")), "");
    // A named packet does not replace the one XDP stream.
    EXPECT_EQ(ZarvelSetXFAFormFieldValue(id, "setxfa:datasets", "<x/>"), 0);
    EXPECT_EQ(Result(id, ZarvelGetXFAFormFieldValue(id, "getxfa:")), xdp);
    EXPECT_EQ(Value("form1.name"), "Ann");
    return;
  }
  EXPECT_NE(Result(id, ZarvelGetXFAFormFieldValue(id, "getxfa:datasets")).find("<xfa:datasets"), std::string::npos);
  EXPECT_EQ(Result(id, ZarvelGetXFAFormFieldValue(id, "getxfa:")), "");
  EXPECT_EQ(ZarvelSetXFAFormFieldValue(id, "setxfa:config", "<config/>"), 1);
  EXPECT_EQ(Result(id, ZarvelGetXFAFormFieldValue(id, "getxfa:config")), "<config/>");
  EXPECT_EQ(Value("form1.name"), "Ann");
}

// The generator names each instance after its parameter, as "packets_plain" or "xdp_indented".
INSTANTIATE_TEST_SUITE_P(Layouts, XFAApiTest,
                         ::testing::Values(TFixtureKind{"packets", "plain"}, TFixtureKind{"packets", "indented"},
                                           TFixtureKind{"xdp", "plain"}, TFixtureKind{"xdp", "indented"}),
                         [](const auto& info) {
                           return std::string(info.param.Layout) + "_" + info.param.Spacing;
                         });

// ------------------------------------------------------------ hostile packets

const std::string kDataNamespace = "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"";

// Wraps `inner` in datasets, data and form1 with the data namespace declared, so a parsed packet
// would give "form1.name" a node.
std::string Datasets(const std::string& inner) {
  return "<xfa:datasets " + kDataNamespace + "><xfa:data><form1>" + inner + "</form1></xfa:data></xfa:datasets>";
}

// Each of the nine entities repeats the previous one ten times, so lol9 would expand to 10^9
// copies of "lol", 3 x 10^9 bytes.
std::string Laughs() {
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
  std::string previous = "lol";
  for (int i = 1; i <= 9; ++i) {
    const std::string name = "lol" + std::to_string(i);
    text += "<!ENTITY " + name + " \"";
    for (int k = 0; k < 10; ++k) text += "&" + previous + ";";
    text += "\">\n";
    previous = name;
  }
  return text + "]>\n" + Datasets("<name>&lol9;</name>");
}

// 100000 nested "a" elements inside "name": 300000 bytes of opening tags and 400000 of closing
// ones.
std::string DeepNesting() {
  std::string open, close;
  for (int i = 0; i < 100000; ++i) {
    open += "<a>";
    close += "</a>";
  }
  return Datasets("<name>" + open + close + "</name>");
}

struct THostileCase {
  const char* Name;
  std::string Packet;
};

// A hostile datasets packet is still stored (the setter returns 1) and reads back unchanged, but
// no field, name or count comes out of it and setting a field fails. Each case uses a fresh
// library loaded from the same fixture.
TEST(XFAHostileTest, HostilePacketsFailQuietlyAndChangeNothing) {
  if (!HasTool("mutool")) GTEST_SKIP() << "mutool is needed";
  TTempDir dir;
  const std::string fixture = dir.File("xfa.pdf");
  ASSERT_EQ(RunTool("mutool run " + ShellQuote(kFixtureScript) + " xfa " + ShellQuote(fixture) + " packets plain"), 0);
  const THostileCase cases[] = {
      {"external entity", "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
                              Datasets("<name>&x;</name>")},
      {"DTD over http", "<?xml version=\"1.0\"?><!DOCTYPE xfa:datasets SYSTEM \"http://127.0.0.1:9/x.dtd\">" +
                            Datasets("<name>1</name>")},
      {"billion laughs", Laughs()},
      {"deep nesting", DeepNesting()},
      {"invalid UTF-8", Datasets("<name>\xC3\x28</name>")},
      {"truncated", Datasets("<name>1</name>").substr(0, 60)},
  };
  const std::string errors = dir.File("stderr.txt");
  for (const THostileCase& c : cases) {
    TLibrary library;
    const int32_t id = library.Id();
    ASSERT_EQ(ZarvelLoadFromFile(id, fixture.c_str()), 1);
    {
      // Stderr is redirected for the whole block; the scope ends before the file is read so the
      // destructor has flushed it, and it must be empty.
      TStderrCapture capture(errors);
      ASSERT_EQ(ZarvelSetXFAFormFieldValue(id, "setxfa:datasets",
                                           zarvel::testing::BufferArgument(id, c.Packet)),
                1)
          << c.Name;
      const std::string packet = Result(id, ZarvelGetXFAFormFieldValue(id, "getxfa:datasets"));
      EXPECT_EQ(Result(id, ZarvelGetXFAFormFieldValue(id, "form1.name")), "") << c.Name;
      EXPECT_EQ(ZarvelSetXFAFormFieldValue(id, "form1.name", "changed"), 0) << c.Name;
      EXPECT_EQ(Result(id, ZarvelGetXFAFormFieldNames(id, ";")), "") << c.Name;
      EXPECT_EQ(ZarvelGetXFAFormFieldCount(id), 0) << c.Name;
      EXPECT_EQ(Result(id, ZarvelGetXFAFormFieldValue(id, "getxfa:datasets")), packet) << c.Name;
    }
    EXPECT_EQ(ReadWholeFile(errors), "") << c.Name;
  }
}

// With no document loaded every getter answers "" or 0 and every setter returns 0.
TEST(XFAHostileTest, ADocumentWithoutAFormAnswersNothing) {
  TLibrary library;
  const int32_t id = library.Id();
  EXPECT_EQ(Result(id, ZarvelGetXFAFormFieldValue(id, "form1.name")), "");
  EXPECT_EQ(ZarvelSetXFAFormFieldValue(id, "setxfa:datasets", "<x/>"), 0);
  EXPECT_EQ(ZarvelGetXFAFormFieldCount(id), 0);
  EXPECT_EQ(ZarvelSetXFAFormFieldAccess(id, "form1.name", 1), 0);
}

}  // namespace
