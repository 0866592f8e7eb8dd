// XML documents over libxml2: loading, XPath with prefixes, the node walk,
// edits and saving; and the refusals that keep hostile packets harmless
// (document types, entities, network, depth, size, bad encoding), all
// without a word on stderr.
#include "platform/ZarvelPlatformXml.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/ZarvelPlatformXmlLibrary.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel::platform {
namespace {

using testing::ReadWholeFile;
using testing::TTempDir;

// Runs `body` with the process's stderr sent to a file; what was written.
template <class F>
std::string StderrOf(F&& body) {
  // The file lives in a temporary directory, so the captured text disappears with it.
  TTempDir dir;
  const std::string path = dir.File("stderr.txt");
  // Pending buffered output is flushed first so that earlier text is not captured as if body had
  // written it.
  fflush(stderr);
  // Descriptor 2 is duplicated so that the original stderr can be put back afterwards.
  const int saved = dup(2);
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // After dup2, descriptor 2 holds the file open, so the descriptor returned by open can be closed
  // right away.
  dup2(file, 2);
  close(file);
  body();
  // Whatever body left in stderr's buffer must reach the file before descriptor 2 is pointed back.
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  return ReadWholeFile(path);
}

// Whitespace-only text lies between the elements, and there is a comment node; the xfa prefix is
// bound to urn:data.
constexpr std::string_view kPacket =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xfa:datasets xmlns:xfa=\"urn:data\">\n  <xfa:data>\n    <form1><a>1</a><b/><!--c--></form1>\n"
    "  </xfa:data>\n</xfa:datasets>\n";

TEST(PlatformXml, ValidUtf8) {
  struct {
    std::string_view Text;
    bool Valid;
  } const cases[] = {
      {"plain", true},          {"caf\xC3\xA9", true},         {"\xF0\x9F\x98\x80", true},
      {"", true},               {"\xC3\x28", false},           {"\xC0\xAF", false},
      {"\xE0\x80\xAF", false},  {"\xED\xA0\x80", false},       {"\xF4\x90\x80\x80", false},
      {"\xE2\x82", false},      {std::string_view("a\0b", 3), false}, {"\xFF", false},
  };
  // On a failure, Hex prints the bytes of the case. An embedded NUL counts as invalid here, and
  // the empty string counts as valid.
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.Text), c.Valid) << testing::Hex(c.Text);
}

TEST(PlatformXml, SelectsWalksEditsAndSaves) {
  TXmlDocument document;
  ASSERT_TRUE(document.Load(kPacket));
  // XPath queries use their own prefix, bound to the same URI, so they do not depend on the prefix
  // the document chose.
  ASSERT_TRUE(document.RegisterNamespace("x", "urn:data"));
  TXmlNode data = document.SelectSingleNode("/x:datasets/x:data");
  ASSERT_FALSE(data.IsNull());
  // Name keeps the document's prefix; LocalName drops it, and NamespaceURI resolves it.
  EXPECT_EQ(data.Name(), "xfa:data");
  EXPECT_EQ(data.LocalName(), "data");
  EXPECT_EQ(data.NamespaceURI(), "urn:data");
  // Blanks between elements are gone: the first child is form1 itself.
  TXmlNode form = data.FirstChild();
  EXPECT_EQ(form.Name(), "form1");
  // form1 has no sibling because the whitespace text around it was dropped at load.
  EXPECT_TRUE(form.NextSibling().IsNull());
  TXmlNode a = form.FirstChild();
  EXPECT_EQ(a.FirstChild().Name(), "#text");
  EXPECT_EQ(a.FirstChild().Value(), "1");
  // a's next sibling is the empty b, and the comment follows b.
  EXPECT_EQ(a.NextSibling().NextSibling().Name(), "#comment");
  EXPECT_EQ(a.Parent().Name(), "form1");

  // Markup characters are accepted as text and are escaped only when saved.
  EXPECT_TRUE(a.FirstChild().SetValue("2 < 3 & \xC3\xA9"));
  // Text that is not valid UTF-8 is refused.
  EXPECT_FALSE(a.FirstChild().SetValue("\xFF"));
  // An element has no value of its own, so SetValue on one fails.
  EXPECT_FALSE(a.SetValue("element"));
  EXPECT_TRUE(a.NextSibling().AppendText("new"));
  EXPECT_TRUE(a.SetAttribute("access", "readOnly \"x\""));
  // An attribute name containing a blank is not a valid XML name, so it is refused.
  EXPECT_FALSE(a.SetAttribute("bad name", "x"));
  TXmlNode added = data.AppendElement("extra");
  ASSERT_FALSE(added.IsNull());
  // The new element takes its parent's namespace and is saved as xfa:extra.
  EXPECT_EQ(added.NamespaceURI(), "urn:data");
  // An element name cannot begin with a digit.
  EXPECT_TRUE(data.AppendElement("1bad").IsNull());

  // The saved text has no XML declaration and none of the blanks dropped at load. The quotes
  // inside the attribute are escaped as &quot;.
  EXPECT_EQ(document.Save(),
            "<xfa:datasets xmlns:xfa=\"urn:data\"><xfa:data><form1><a access=\"readOnly &quot;x&quot;\">"
            "2 &lt; 3 &amp; \xC3\xA9</a><b>new</b><!--c--></form1><xfa:extra/></xfa:data></xfa:datasets>");
}

TEST(PlatformXml, BadPathsFindNothingQuietly) {
  TXmlDocument document;
  ASSERT_TRUE(document.Load(kPacket));
  const std::string printed = StderrOf([&] {
    // Each query fails in a different way: an unbound prefix, a malformed predicate, a result that
    // is not a node set, an empty path and invalid UTF-8. All of them must yield a null node
    // without printing anything.
    EXPECT_TRUE(document.SelectSingleNode("/x:datasets").IsNull());  // prefix not bound
    EXPECT_TRUE(document.SelectSingleNode("//form1[@name='a'b']").IsNull());
    EXPECT_TRUE(document.SelectSingleNode("count(//a)").IsNull());
    EXPECT_TRUE(document.SelectSingleNode("").IsNull());
    EXPECT_TRUE(document.SelectSingleNode("//\xC3\x28").IsNull());
  });
  EXPECT_EQ(printed, "");
  // The failed queries leave the document usable.
  EXPECT_FALSE(document.SelectSingleNode("//form1/a").IsNull());
}

// Builds well-formed nesting: depth 3 gives <a><a><a></a></a></a>.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

TEST(PlatformXml, HostileTextIsRefusedQuietly) {
  const std::string laughs =
      "<!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]><l>&f;&f;</l>";
  // Every entry except the XInclude one, which must stay last, must be refused. They cover
  // document types, entity expansion, depth, encoding, malformed structure, an empty text and text
  // with no element.
  const std::string cases[] = {
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
      "<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/r.dtd\"><r/>",
      "<!DOCTYPE r><r/>",
      laughs,
      Nested(100000),
      "<r>\xC3\x28</r>",
      // Bytes that do not fit the declared encoding: libxml2 reports these
      // through its global handler, not the parser's.
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\x81</r>",
      "<?xml version=\"1.0\" encoding=\"GB2312\"?><r>\xA1</r>",
      "<r><a></r>",
      "<r/><s/>",
      "",
      "just text",
      "<r xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"/etc/passwd\" parse=\"text\"/></r>",
  };
  const std::string printed = StderrOf([&] {
    for (size_t i = 0; i < std::size(cases); ++i) {
      TXmlDocument document;
      const bool loaded = document.Load(cases[i]);
      // XInclude is well-formed XML: it loads, but nothing is included.
      if (i + 1 == std::size(cases)) {
        EXPECT_TRUE(loaded);
        // Nothing from the file named in href may appear in the saved text.
        EXPECT_EQ(document.Save().find("root:"), std::string::npos);
        continue;
      }
      // A refused load must leave no document behind: Loaded is false, Root is null and Save is
      // empty. The index streamed after each check names the failing case.
      EXPECT_FALSE(loaded) << i;
      EXPECT_FALSE(document.Loaded()) << i;
      EXPECT_TRUE(document.Root().IsNull()) << i;
      EXPECT_EQ(document.Save(), "") << i;
    }
  });
  EXPECT_EQ(printed, "");
  // Refusals leave nothing behind that would change the next load.
  TXmlDocument document;
  // 200 levels stays under the depth limit, and reusing one document shows that a second Load
  // replaces the first.
  EXPECT_TRUE(document.Load(Nested(200)));
  // The predefined &amp; is still accepted, and it saves back in escaped form.
  EXPECT_TRUE(document.Load("<r>&amp;</r>"));
  EXPECT_EQ(document.Save(), "<r>&amp;</r>");
}

// What a host's own libxml2 handler saw.
int gHostMessages = 0;
void CountHostMessage(void* /*context*/, const char* /*message*/, ...) { ++gHostMessages; }
#if LIBXML_VERSION >= 21200
// The structured handler's signature differs between libxml2 releases, which the version guard
// selects.
void CountHostError(void* /*context*/, const xmlError* /*error*/) { ++gHostMessages; }
#else
void CountHostError(void* /*context*/, xmlErrorPtr /*error*/) { ++gHostMessages; }
#endif

TEST(PlatformXml, TheHostsErrorHandlerIsKeptAndNotCalled) {
  ASSERT_NE(XmlLibrary(), nullptr);
  const TXmlLibrary& xml = *XmlLibrary();
  // Without the handler getters, the handlers installed afterwards cannot be compared.
  if (!xml.HasErrorHandlers) GTEST_SKIP() << "this libxml2 has no getters of its error handlers";
  // EUC-JP bytes that do not fit the declared encoding are reported through libxml2's global
  // handler, which is the path this test watches.
  const std::string mismatched = "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><r>\xFF\xFE</r>";
  int genericContext = 0, structuredContext = 0;
  // The generic handler alone, then with a structured one, which libxml2
  // prefers when both are set.
  for (const bool structured : {false, true}) {
    // The host's handlers are installed before the load, which must neither call them nor leave
    // them replaced.
    xml.xmlSetGenericErrorFunc(&genericContext, CountHostMessage);
    if (structured) xml.xmlSetStructuredErrorFunc(&structuredContext, CountHostError);
    // The count is reset each round, so each handler setup is judged on its own.
    gHostMessages = 0;
    TXmlDocument document;
    EXPECT_FALSE(document.Load(mismatched));
    EXPECT_EQ(gHostMessages, 0) << structured;
    EXPECT_EQ(*xml.__xmlGenericError(), &CountHostMessage);
    EXPECT_EQ(*xml.__xmlGenericErrorContext(), &genericContext);
    // In the first round no structured handler was set, so the slot must still be null after the
    // load.
    EXPECT_EQ(*xml.__xmlStructuredError(), structured ? &CountHostError : nullptr);
    EXPECT_EQ(*xml.__xmlStructuredErrorContext(), structured ? &structuredContext : nullptr);
  }
  // Clearing both handlers keeps later tests from counting into gHostMessages.
  xml.xmlSetGenericErrorFunc(nullptr, nullptr);
  xml.xmlSetStructuredErrorFunc(nullptr, nullptr);
}

TEST(PlatformXml, TextOverTheCapIsNotParsed) {
  std::string text = "<r>";
  // kMaxXmlSize bytes of content plus the seven tag bytes put the text just over the cap.
  text.append(kMaxXmlSize, 'x');
  text += "</r>";
  TXmlDocument document;
  EXPECT_FALSE(document.Load(text));
}

}  // namespace
}  // namespace zarvel::platform
