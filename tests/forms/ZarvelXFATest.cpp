// XFA packets by dotted field names: the paths, reading and writing data
// nodes, the name list, template attributes and the elements made below a
// field, in packet mode and in whole-document mode.
#include "forms/ZarvelXFA.h"

#include <gtest/gtest.h>

#include <string>

namespace zarvel {
namespace {

// The opening and closing of a datasets packet in the XFA data namespace, wrapped around each
// test's data.
const std::string kData = "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data>";
const std::string kDataEnd = "</xfa:data></xfa:datasets>";

TEST(XFAPaths, FromDottedNames) {
  // A default TPDFXFA works on separate packets, so paths start at the packet's own root.
  TPDFXFA packets;
  struct {
    const char* Name;
    const char* Data;
    const char* Template;
  } const cases[] = {
      {"form1.sub[1].field", "/xfa:datasets/xfa:data/form1/sub[2]/field",
       "/xfa:template/xfa:subform[@name='form1']/xfa:subform[@name='sub'][2]/xfa:field[@name='field']"},
      {"form1.#subform.field", "/xfa:datasets/xfa:data/form1/field",
       "/xfa:template/xfa:subform[@name='form1']/xfa:subform/xfa:field[@name='field']"},
      {"form1.address.zip", "/xfa:datasets/xfa:data/form1/address/zip",
       "/xfa:template/xfa:subform[@name='form1']/xfa:subform[@name='address']/xfa:field[@name='zip']"},
      {"a[x].b.", "/xfa:datasets/xfa:data/a[1]/b", "/xfa:template/xfa:subform[@name='a'][1]/xfa:field[@name='b']"},
      {"", "/xfa:datasets/xfa:data", "/xfa:template"},
  };
  // Zero-based indexes become one-based XPath ones (sub[1] to sub[2]); #subform is an unnamed
  // subform in the template and drops out of the data path; the last part is the field, earlier
  // parts subforms; an unreadable index gives [1], a trailing dot is ignored, and an empty name
  // gives the root.
  for (const auto& c : cases) {
    EXPECT_EQ(packets.FindDataNode(c.Name), c.Data) << c.Name;
    EXPECT_EQ(packets.FindTemplateField(c.Name), c.Template) << c.Name;
  }
  // After SetXDPText the same names resolve under /xdp:xdp.
  TPDFXFA whole;
  whole.SetXDPText("<xdp:xdp/>");
  EXPECT_EQ(whole.FindDataNode("form1.sub[1].field"), "/xdp:xdp/xfa:datasets/xfa:data/form1/sub[2]/field");
  EXPECT_EQ(whole.FindTemplateField("f"), "/xdp:xdp/xfa:template/xfa:field[@name='f']");
  std::string tooDeep;
  // Each "a." adds one part, so the loop makes one more than kMaxNameParts and both finders give
  // an empty path.
  for (size_t i = 0; i <= TPDFXFA::kMaxNameParts; ++i) tooDeep += "a.";
  EXPECT_EQ(packets.FindDataNode(tooDeep), "");
  EXPECT_EQ(packets.FindTemplateField(tooDeep), "");
}

TEST(XFAPaths, IndexesAndRelativePaths) {
  struct {
    const char* Index;
    const char* Path;
  } const indexes[] = {{"[0]", "[1]"}, {"[2]", "[3]"}, {"[x]", "[1]"}, {"[99999999999]", "[1]"},
                       {"[3", "[3"},   {"x[3]", "x[3]"}, {"", ""}};
  // Indexes go up by one; a non-number or a number as large as 99999999999 gives [1], an unclosed
  // bracket or text before it stays as written.
  for (const auto& c : indexes) EXPECT_EQ(TPDFXFA::NormalizeIndexPath(c.Index), c.Path) << c.Index;
  // Each slash-separated part gets the xfa: prefix; empty parts from leading or trailing slashes
  // are dropped.
  EXPECT_EQ(TPDFXFA::AppendRelativePath("/b", "ui/textEdit/border"), "/b/xfa:ui/xfa:textEdit/xfa:border");
  EXPECT_EQ(TPDFXFA::AppendRelativePath("/b", "/ui/"), "/b/xfa:ui");
  EXPECT_EQ(TPDFXFA::AppendRelativePath("/b", ""), "/b");
}

TEST(XFAData, ValuesAndNames) {
  TPDFXFA xfa;
  xfa.SetDatasetsText(kData + "<form1><a>1</a><b/><c><d>x</d></c></form1>" + kDataEnd);
  std::string value;
  EXPECT_TRUE(xfa.GetFieldValue("form1.a", value));
  EXPECT_EQ(value, "1");
  // A node whose first child is an element, like c holding d, reads as an empty value yet still
  // counts as found.
  EXPECT_TRUE(xfa.GetFieldValue("form1.c", value));
  EXPECT_EQ(value, "");
  // An element as first child, or no node of that name: nothing changes,
  // nothing is written back, and the call says so.
  EXPECT_FALSE(xfa.SetFieldValue("form1.c", "y"));
  EXPECT_FALSE(xfa.DatasetsChanged());
  EXPECT_FALSE(xfa.SetFieldValue("form1.missing", "y"));
  EXPECT_FALSE(xfa.DatasetsChanged());
  // The empty element b gains a text child, and only this real change marks the datasets changed.
  EXPECT_TRUE(xfa.SetFieldValue("form1.b", "2"));
  EXPECT_TRUE(xfa.DatasetsChanged());
  EXPECT_TRUE(xfa.SetFieldValue("form1.a", "3"));
  EXPECT_EQ(xfa.DatasetsText(), kData + "<form1><a>3</a><b>2</b><c><d>x</d></c></form1>" + kDataEnd);

  TPDFXFA names;
  names.SetDatasetsText(kData + "<form1><a>1</a><b/></form1><second/>" + kDataEnd);
  std::string list;
  // Names come depth first as slash paths, text nodes as #text, each followed by the separator;
  // the sibling second after form1 is not listed.
  EXPECT_TRUE(names.GetFieldNames(";", list));
  EXPECT_EQ(list, "form1;form1/a;form1/a/#text;form1/b;");

  TPDFXFA empty;
  empty.SetDatasetsText(kData + kDataEnd);
  // The earlier list is replaced, not appended to; empty data succeeds with an empty list.
  EXPECT_TRUE(empty.GetFieldNames(";", list));
  EXPECT_EQ(list, "");
  TPDFXFA wrongRoot;
  // Without the xfa-data namespace the root is not recognised, so reads and writes fail.
  wrongRoot.SetDatasetsText("<datasets><data><a>1</a></data></datasets>");
  EXPECT_FALSE(wrongRoot.HasDatasetsRoot());
  EXPECT_FALSE(wrongRoot.GetFieldValue("a", value));
  EXPECT_FALSE(wrongRoot.SetFieldValue("a", "2"));
}

TEST(XFAData, WholeDocumentMode) {
  TPDFXFA xfa;
  xfa.SetXDPText("<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><config/>" + kData + "<f><v>1</v></f>" + kDataEnd +
                 "</xdp:xdp>");
  EXPECT_TRUE(xfa.HasDatasetsRoot());
  EXPECT_FALSE(xfa.HasTemplateRoot());
  // In whole-document mode a write marks the XDP text changed, not the datasets, and other packets
  // such as config survive.
  EXPECT_TRUE(xfa.SetFieldValue("f.v", "2"));
  EXPECT_TRUE(xfa.XDPChanged());
  EXPECT_FALSE(xfa.DatasetsChanged());
  std::string value;
  EXPECT_TRUE(xfa.GetFieldValue("f.v", value));
  EXPECT_EQ(value, "2");
  EXPECT_NE(xfa.XDPText().find("<config/>"), std::string::npos);
}

// The template's namespace is its own, whatever version it names.
TEST(XFATemplate, AttributesAndNewElements) {
  for (const char* version : {"2.1", "3.3"}) {
    TPDFXFA xfa;
    const std::string ns = std::string("http://www.xfa.org/schema/xfa-template/") + version + "/";
    xfa.SetTemplateText("<template xmlns=\"" + ns +
                        "\"><subform name=\"f\"><field name=\"x\"><ui><textEdit/></ui></field></subform></template>");
    EXPECT_TRUE(xfa.HasTemplateRoot()) << version;
    // The attribute lands on the field; EnsureTemplateNode then creates border and edge under the
    // existing textEdit, and the thickness goes on that edge.
    EXPECT_TRUE(xfa.SetFieldAttribute("f.x", "access", "readOnly")) << version;
    EXPECT_TRUE(xfa.TemplatePathExists("f.x", "ui/textEdit")) << version;
    EXPECT_FALSE(xfa.TemplatePathExists("f.x", "ui/checkButton")) << version;
    EXPECT_TRUE(xfa.EnsureTemplateNode("f.x", "ui/textEdit/border/edge")) << version;
    EXPECT_TRUE(xfa.SetFieldChildAttribute("f.x", "ui/textEdit/border/edge", "thickness", "2pt")) << version;
    EXPECT_TRUE(xfa.TemplateChanged());
    EXPECT_EQ(xfa.TemplateText(), "<template xmlns=\"" + ns +
                                      "\"><subform name=\"f\"><field name=\"x\" access=\"readOnly\"><ui><textEdit>"
                                      "<border><edge thickness=\"2pt\"/></border></textEdit></ui></field></subform>"
                                      "</template>")
        << version;
  }
  TPDFXFA quote;
  quote.SetTemplateText("<template xmlns=\"urn:t\"><field name=\"a\"/></template>");
  // A name with a single quote is refused, and so is a child path that does not exist; neither
  // marks the template changed.
  EXPECT_FALSE(quote.SetFieldAttribute("a'b", "access", "open"));
  EXPECT_FALSE(quote.SetFieldChildAttribute("a", "ui/textEdit", "access", "open"));
  EXPECT_FALSE(quote.TemplateChanged());
  // A template in the urn:t namespace is still taken as the template, with field a straight under
  // its root.
  EXPECT_TRUE(quote.SetFieldAttribute("a", "access", "open"));
  EXPECT_TRUE(quote.TemplateChanged());
}

}  // namespace
}  // namespace zarvel
