// The form's XFA entry: packets by name in an array, the one XDP stream,
// what a write replaces or appends, what it refuses, and the field
// operations writing back only what changed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "forms/ZarvelForm.h"
#include "tests/forms/ZarvelFormFile.h"

namespace zarvel {
namespace {

using testing::TFormFile;

// Subform f holds field x, whose ui is a numericEdit, and field bare, which has no ui element; the
// border tests depend on that difference.
const std::string kTemplate =
    "<template xmlns=\"http://www.xfa.org/schema/xfa-template/3.0/\"><subform name=\"f\">"
    "<field name=\"x\"><ui><numericEdit/></ui></field><field name=\"bare\"/></subform></template>";
// The data gives f.x the value 1, which GetXFAFieldValue("f.x") reads back once this packet is in
// place.
const std::string kDatasets =
    "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data><f><x>1</x></f></xfa:data>"
    "</xfa:datasets>";

// Pairs a TFormFile with helpers that add packet streams to its store and build a form around an
// XFA value.
struct TXFAFile {
  // A stream numbered by the store's callback; its reference's text.
  std::string Stream(const std::string& text) {
    // The stream goes into the store first so that OnGetObjectNumber can give its number; only
    // that number reaches the reference text, which always names generation 0.
    TPDFStream* stream = file.store.NewStream(text, true);
    int32_t number = 0, generation = 0;
    file.store.OnGetObjectNumber(stream, number, generation);
    return std::to_string(number) + " 0 R";
  }
  std::unique_ptr<TPDFForm> Form(const std::string& xfa) {
    // An empty argument leaves the XFA key out of the AcroForm dictionary, so the form starts with
    // no XFA at all.
    return file.Form("<< /Fields [] " + (xfa.empty() ? std::string() : "/XFA " + xfa) + " >>");
  }
  TFormFile file;
};

TEST(FormXFA, PacketsOfAnArray) {
  TXFAFile f;
  // The array alternates names and stream references; (last) has no stream after it, so it names
  // nothing.
  auto form = f.Form("[(template) " + f.Stream(kTemplate) + " (datasets) " + f.Stream(kDatasets) + " (last)]");
  EXPECT_FALSE(form->HasXFAStream());
  EXPECT_EQ(form->GetXFAPacket("template"), kTemplate);
  EXPECT_EQ(form->GetXFAPacket("datasets"), kDatasets);
  EXPECT_EQ(form->GetXFAPacket("last"), "");
  EXPECT_EQ(form->GetXFAPacket(""), "");
  // Writing an existing packet replaces its stream in place; writing config, which the array
  // lacks, appends a name and a stream, so the five entries become seven.
  EXPECT_TRUE(form->SetXFAPacket("datasets", "<d/>"));
  EXPECT_EQ(form->GetXFAPacket("datasets"), "<d/>");
  EXPECT_TRUE(form->SetXFAPacket("config", "<c/>"));
  EXPECT_EQ(form->GetXFAPacket("config"), "<c/>");
  EXPECT_EQ(form->AcroForm()->GetValueAs<TPDFArray>("XFA")->Count(), 7);
}

TEST(FormXFA, OneStreamIsNotGivenUpForAPacket) {
  TXFAFile f;
  const std::string xdp = "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\">" + kTemplate + kDatasets + "</xdp:xdp>";
  auto form = f.Form(f.Stream(xdp));
  EXPECT_TRUE(form->HasXFAStream());
  // With one stream, the empty name gives the whole XDP text, a packet name finds nothing, and a
  // packet write is refused with the stream left as it was.
  EXPECT_EQ(form->GetXFAPacket(""), xdp);
  EXPECT_EQ(form->GetXFAPacket("datasets"), "");
  EXPECT_FALSE(form->SetXFAPacket("datasets", "<d/>"));
  EXPECT_EQ(form->GetXFAPacket(""), xdp);
  EXPECT_EQ(form->GetXFAFieldValue("f.x"), "1");
  EXPECT_TRUE(form->SetXFAFieldValue("f.x", "2"));
  EXPECT_EQ(form->GetXFAFieldValue("f.x"), "2");
  // A width of 1.5 becomes thickness 1.5pt on the edge of a new, visible border under numericEdit.
  EXPECT_TRUE(form->SetXFAFieldBorderWidth("f.x", 1.5));
  EXPECT_NE(form->GetXFAPacket("").find("<numericEdit><border presence=\"visible\"><edge thickness=\"1.5pt\"/>"),
            std::string::npos)
      << form->GetXFAPacket("");
}

TEST(FormXFA, WithoutXFA) {
  TXFAFile f;
  auto form = f.Form("");
  EXPECT_EQ(form->GetXFAFieldValue("f.x"), "");
  EXPECT_FALSE(form->SetXFAFieldValue("f.x", "2"));
  EXPECT_FALSE(form->SetXFAFieldAccess("f.x", "open"));
  EXPECT_EQ(form->GetXFAFieldNames(";"), "");
  // Naming a packet on a form without XFA creates the entry; naming none creates the single XDP
  // stream instead.
  EXPECT_TRUE(form->SetXFAPacket("datasets", kDatasets));
  EXPECT_EQ(form->GetXFAFieldValue("f.x"), "1");
  TXFAFile g;
  auto bare = g.Form("");
  EXPECT_TRUE(bare->SetXFAPacket("", kDatasets));
  EXPECT_TRUE(bare->HasXFAStream());
}

TEST(FormXFA, BordersGoToTheUiElement) {
  TXFAFile f;
  auto form = f.Form("[(template) " + f.Stream(kTemplate) + "]");
  EXPECT_TRUE(form->SetXFAFieldBorderColor("f.x", 255, 128, 0));
  // Width 0 sets the border's presence to hidden and writes no thickness, as the expected text
  // shows.
  EXPECT_TRUE(form->SetXFAFieldBorderWidth("f.x", 0));
  // A field without a ui element has no border to set.
  EXPECT_FALSE(form->SetXFAFieldBorderPresence("f.bare", "visible"));
  // Access goes on the field element itself, not on its ui.
  EXPECT_TRUE(form->SetXFAFieldAccess("f.x", "protected"));
  EXPECT_EQ(form->GetXFAPacket("template"),
            "<template xmlns=\"http://www.xfa.org/schema/xfa-template/3.0/\"><subform name=\"f\">"
            "<field name=\"x\" access=\"protected\"><ui><numericEdit><border presence=\"hidden\"><edge>"
            "<color value=\"255,128,0\"/></edge></border></numericEdit></ui></field><field name=\"bare\"/>"
            "</subform></template>");
}

TEST(FormXFA, FloatToText) {
  struct {
    double Value;
    const char* Text;
  } const cases[] = {{2, "2"}, {1.5, "1.5"}, {0.25, "0.25"}, {1.0004, "1"}, {0, "0"}, {-0.0001, "0"}, {12.125, "12.125"}};
  // At most three decimals are kept and trailing zeros dropped: 1.0004 gives 1, 12.125 stays, and
  // -0.0001 gives 0 with no minus sign.
  for (const auto& c : cases) EXPECT_EQ(TPDFForm::FloatToText(c.Value), c.Text) << c.Value;
}

}  // namespace
}  // namespace zarvel
