/*
 * Tests how the document makes and finds its resources: transparency and blend-mode graphics
 * states, separation colour spaces, RGB axial shading patterns and PostScript XObjects, and the id
 * records that must go when the content is replaced. Created objects are read back through
 * FindIndObj and compared as PDF text flattened to one line, so line layout does not matter. A
 * repeat request for the same opacity or mode must reuse its object. A taken or empty name must be
 * refused without adding objects. NewDocument or a load must clear every lookup tied to the old
 * content.
 */
#include "core/ZarvelDocument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelOutlines.h"
#include "core/ZarvelUnicode.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

// "<prefix>" followed by 8 lower-case hexadecimal digits.
bool IsResourceName(std::string_view name, std::string_view prefix) {
  // The length is checked first, so with the prefix "ZarvelGS" a name such as "ZarvelGS00a1b2c3"
  // passes, while one with upper-case hex or a ninth digit fails.
  if (name.size() != prefix.size() + 8 || name.substr(0, prefix.size()) != prefix) return false;
  for (char c : name.substr(prefix.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The PDF text of an object on one line: dictionaries are written one key a
// line, which says nothing about their content.
std::string Flat(const TPDFObject& obj) {
  // Each run of spaces, CR or LF becomes one space, leading blanks are dropped and the trailing
  // one is trimmed, so "<<\n/Type /X\n>>" becomes "<< /Type /X >>". Tabs are kept as they are.
  std::string flat;
  for (char c : obj.Text()) {
    const bool blank = c == ' ' || c == '\n' || c == '\r';
    if (!blank) flat += c;
    else if (!flat.empty() && flat.back() != ' ') flat += ' ';
  }
  while (!flat.empty() && flat.back() == ' ') flat.pop_back();
  return flat;
}

// Gives "<missing>" so that a lost object shows in the failure message instead of being
// dereferenced as null.
std::string ObjectText(TPDFDocument& document, int32_t number, int32_t generation) {
  TPDFIndObj* indObj = document.FindIndObj(number, generation);
  if (indObj == nullptr || indObj->GetObject() == nullptr) return "<missing>";
  return Flat(*indObj->GetObject());
}

class DocumentResources : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(fDocument.NewDocument()); }
  TPDFDocument fDocument{MakePageTree};
};

TEST_F(DocumentResources, TransparencyIsMadeOncePerOpacity) {
  // Baselines, so that the two calls below can be shown to add only one object and one counter
  // step.
  const int32_t objects = fDocument.GetObjectCount();
  const int32_t counter = fDocument.ResourceCounter;
  const TPDFTransparency first = fDocument.TransparencyState(50);
  // The second call with the same opacity must return the cached state: the same name and the same
  // object.
  const TPDFTransparency again = fDocument.TransparencyState(50);
  EXPECT_TRUE(IsResourceName(first.ResourceName, "ZarvelGS")) << first.ResourceName;
  EXPECT_EQ(again.ResourceName, first.ResourceName);
  EXPECT_EQ(again.ObjectNumber, first.ObjectNumber);
  EXPECT_EQ(fDocument.GetObjectCount(), objects + 1);
  EXPECT_EQ(fDocument.ResourceCounter, counter + 1);
  // Opacity 50 is written as 0.5 in both ca and CA.
  EXPECT_EQ(ObjectText(fDocument, first.ObjectNumber, first.Generation),
            "<< /Type /ExtGState /SMask /None /ca 0.5 /CA 0.5 >>");

  const TPDFTransparency other = fDocument.TransparencyState(25);
  EXPECT_NE(other.ResourceName, first.ResourceName);
  EXPECT_NE(other.ObjectNumber, first.ObjectNumber);
  // Out of range is held to the nearest valid opacity.
  EXPECT_EQ(fDocument.TransparencyState(150).Opacity, 100);
  EXPECT_EQ(fDocument.TransparencyState(-5).Opacity, 0);
  // -1 is held to 0, so it shares the object already made for 0.
  EXPECT_EQ(fDocument.TransparencyState(-1).ObjectNumber, fDocument.TransparencyState(0).ObjectNumber);
}

TEST_F(DocumentResources, BlendModesWriteTheirNames) {
  struct TCase {
    uint8_t Mode;
    const char* Name;
  };
  // Codes past 15, such as 16 and 255, are written as Normal, just like code 0.
  const TCase cases[] = {{0, "Normal"}, {1, "Multiply"}, {7, "ColorBurn"}, {15, "Luminosity"}, {16, "Normal"},
                         {255, "Normal"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    const TPDFBlendModeGS state = fDocument.BlendModeState(c.Mode);
    EXPECT_TRUE(IsResourceName(state.ResourceName, "ZarvelGS")) << state.ResourceName;
    EXPECT_EQ(ObjectText(fDocument, state.ObjectNumber, state.Generation),
              std::string("<< /Type /ExtGState /BM /") + c.Name + " >>");
    // A repeat with the same code must reuse the object.
    EXPECT_EQ(fDocument.BlendModeState(c.Mode).ObjectNumber, state.ObjectNumber);
  }
}

TEST_F(DocumentResources, SeparationColourBuildsSpaceAndTintFunction) {
  const int32_t counter = fDocument.ResourceCounter;
  // One new colour advances ResourceCounter by exactly one.
  ASSERT_TRUE(fDocument.AddSeparationColor("Spot Gold", 0.1, 0.2, 0.3, 0.4));
  EXPECT_EQ(fDocument.ResourceCounter, counter + 1);
  const TPDFSeparationColor color = fDocument.FindSeparationColor("Spot Gold");
  EXPECT_EQ(color.ColorName, "Spot Gold");
  EXPECT_TRUE(IsResourceName(color.ResourceName, "ZarvelCS")) << color.ResourceName;

  // The colour's object is the colour-space array: Separation, the ink name, DeviceCMYK and the
  // tint function.
  TPDFIndObj* space = fDocument.FindIndObj(color.ObjectNumber, color.Generation);
  ASSERT_NE(space, nullptr);
  auto* array = As<TPDFArray>(space->GetObject());
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->Count(), 4);
  // The blank in the ink name is escaped, as a PDF name must be.
  EXPECT_EQ(array->GetItem(0)->Text() + " " + array->GetItem(1)->Text() + " " + array->GetItem(2)->Text(),
            "/Separation /Spot#20Gold /DeviceCMYK");
  // The tint function is an indirect type 2 function with N 1. It runs linearly from all-zero C0
  // at tint 0 to the given CMYK at tint 1, so a tint of 0.5 gives 0.05 0.1 0.15 0.2.
  auto* functionRef = As<TPDFIndRef>(array->GetItem(3));
  ASSERT_NE(functionRef, nullptr);
  EXPECT_EQ(ObjectText(fDocument, functionRef->RefNumber(), functionRef->RefGeneration()),
            "<< /FunctionType 2 /Domain [ 0 1 ] /Range [ 0 1 0 1 0 1 0 1 ] /N 1 /C0 [ 0 0 0 0 ] "
            "/C1 [ 0.1 0.2 0.3 0.4 ] >>");
}

TEST_F(DocumentResources, SeparationColourRefusesTakenAndEmptyNames) {
  ASSERT_TRUE(fDocument.AddSeparationColor("PANTONE 123", 0, 0.2, 1, 0));
  // After the refused adds, the object count and the first colour's resource name must be
  // unchanged.
  const int32_t objects = fDocument.GetObjectCount();
  const std::string name = fDocument.FindSeparationColor("PANTONE 123").ResourceName;
  EXPECT_FALSE(fDocument.AddSeparationColor("PANTONE 123", 1, 1, 1, 1));
  EXPECT_FALSE(fDocument.AddSeparationColor("", 1, 1, 1, 1));
  EXPECT_EQ(fDocument.GetObjectCount(), objects);
  EXPECT_EQ(fDocument.FindSeparationColor("PANTONE 123").ResourceName, name);
  // Names compare with their case.
  EXPECT_TRUE(fDocument.FindSeparationColor("pantone 123").ColorName.empty());
  EXPECT_TRUE(fDocument.FindSeparationColor("").ResourceName.empty());
}

TEST_F(DocumentResources, AxialShaderPatternAndExtend) {
  for (bool extend : {true, false}) {
    SCOPED_TRACE(extend);
    const std::string shaderName = extend ? "wide" : "narrow";
    // Arguments are the name, extend, the start x,y and RGB, then the end x,y and RGB. Red at
    // (10,20) to blue at (110,20) gives Coords [10 20 110 20], C0 [1 0 0] and C1 [0 0 1].
    TPDFRGBAxialShader* shader =
        fDocument.NewRGBAxialShader(shaderName, extend, 10, 20, 1, 0, 0, 110, 20, 0, 0, 1);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(IsResourceName(shader->ResourceName, "ZarvelShader")) << shader->ResourceName;
    EXPECT_EQ(shader->EndX, 110);
    EXPECT_EQ(shader->EndBlue, 1);
    // The shader's object number points to the Pattern dictionary, which holds the shading inline.
    TPDFIndObj* pattern = fDocument.FindIndObj(shader->ObjectNumber, shader->Generation);
    ASSERT_NE(pattern, nullptr);
    auto* dictionary = As<TPDFDictionary>(pattern->GetObject());
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->GetTypeName(), "Pattern");
    EXPECT_EQ(dictionary->GetInteger("PatternType", 0), 2);
    auto* shading = As<TPDFDictionary>(dictionary->GetValue("Shading", false));
    ASSERT_NE(shading, nullptr);
    EXPECT_EQ(shading->GetInteger("ShadingType", 0), 2);
    EXPECT_EQ(shading->GetValue("Coords", false)->Text(), "[ 10 20 110 20 ]");
    EXPECT_EQ(shading->GetValue("ColorSpace", false)->Text(), "/DeviceRGB");
    TPDFObject* extendValue = shading->GetValue("Extend", false);
    // Extend is written only when asked for, as [true true]; otherwise the key is absent.
    EXPECT_EQ(extendValue != nullptr ? extendValue->Text() : "", extend ? "[ true true ]" : "");
    auto* function = As<TPDFDictionary>(shading->GetValue("Function", true));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(Flat(*function), "<< /FunctionType 2 /Domain [ 0 1 ] /C0 [ 1 0 0 ] /C1 [ 0 0 1 ] /N 1 >>");
  }
}

// Components outside 0..1 (and NaN) are clamped as every other colour is:
// the separation's full-ink CMYK and both ends of a shader.
TEST_F(DocumentResources, SeparationAndShaderColoursAreClamped) {
  // NaN fails every comparison, so it checks that the clamp gives 0 rather than letting the value
  // through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    double A, B, C, D;
    const char* Cmyk;
    const char* Rgb;
  };
  // In the first case 1.5 becomes 1 and -0.2 becomes 0, while NaN becomes 0. The shader uses only
  // the first three components.
  const TCase cases[] = {
      {1.5, -0.2, 0.5, nan, "[ 1 0 0.5 0 ]", "[ 1 0 0.5 ]"},
      {2, 1, 0, -3, "[ 1 1 0 0 ]", "[ 1 1 0 ]"},
      {0.25, 0.75, 1e9, 0.5, "[ 0.25 0.75 1 0.5 ]", "[ 0.25 0.75 1 ]"},
  };
  int32_t n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Cmyk);
    // Each case takes a fresh name, "Ink1", "Ink2" and so on, because a taken colour name is
    // refused. The same name is accepted for the shader.
    const std::string name = "Ink" + std::to_string(++n);
    ASSERT_TRUE(fDocument.AddSeparationColor(name, c.A, c.B, c.C, c.D));
    const TPDFSeparationColor color = fDocument.FindSeparationColor(name);
    auto* space = As<TPDFArray>(fDocument.FindIndObj(color.ObjectNumber, color.Generation)->GetObject());
    auto* function = As<TPDFDictionary>(Resolved(space->GetItem(3)));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->GetValue("C1", false)->Text(), c.Cmyk);

    // Start and end colours are equal, so C0 and C1 must both show the same clamped triple.
    TPDFRGBAxialShader* shader = fDocument.NewRGBAxialShader(name, false, 0, 0, c.A, c.B, c.C, 10, 0, c.A, c.B, c.C);
    ASSERT_NE(shader, nullptr);
    auto* pattern = As<TPDFDictionary>(fDocument.FindIndObj(shader->ObjectNumber, shader->Generation)->GetObject());
    auto* shading = As<TPDFDictionary>(pattern->GetValue("Shading", false));
    auto* ramp = As<TPDFDictionary>(shading->GetValue("Function", true));
    EXPECT_EQ(ramp->GetValue("C0", false)->Text(), c.Rgb);
    EXPECT_EQ(ramp->GetValue("C1", false)->Text(), c.Rgb);
    EXPECT_EQ(shader->StartRed, shader->EndRed);
  }
}

// A refused shader returns nullptr, adds no object and leaves the first one findable under its
// exact name.
TEST_F(DocumentResources, ShaderNameTakenGivesNilAndTheFirstStays) {
  TPDFRGBAxialShader* first = fDocument.NewRGBAxialShader("fade", false, 0, 0, 0, 0, 0, 100, 0, 1, 1, 1);
  ASSERT_NE(first, nullptr);
  const int32_t objects = fDocument.GetObjectCount();
  EXPECT_EQ(fDocument.NewRGBAxialShader("fade", true, 5, 5, 1, 1, 1, 6, 6, 0, 0, 0), nullptr);
  EXPECT_EQ(fDocument.NewRGBAxialShader("", true, 5, 5, 1, 1, 1, 6, 6, 0, 0, 0), nullptr);
  EXPECT_EQ(fDocument.GetObjectCount(), objects);
  // FindShader returns the very pointer the first create gave, and compares names with their case.
  EXPECT_EQ(fDocument.FindShader("fade"), first);
  EXPECT_EQ(fDocument.FindShader("Fade"), nullptr);
  EXPECT_EQ(fDocument.FindShader("missing"), nullptr);
}

TEST_F(DocumentResources, PostScriptXObjectIsACompressedPSStream) {
  const std::string code = "0 0 moveto 100 100 lineto stroke\n";
  // The test needs a nonzero id, which FindPostScriptXObject must map back to an indirect
  // reference.
  const int32_t id = fDocument.NewPostScriptXObject(code);
  ASSERT_NE(id, 0);
  TPDFIndRef* ref = fDocument.FindPostScriptXObject(id);
  ASSERT_NE(ref, nullptr);
  auto* stream = As<TPDFStream>(ref->Resolve());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Dictionary()->GetValue("Subtype", false)->Text(), "/PS");
  EXPECT_EQ(stream->Dictionary()->GetValue("Filter", false)->Text(), "/FlateDecode");
  // The decoded data must match the code exactly, trailing newline included.
  EXPECT_EQ(stream->GetDecodedData(), code);
  // Equal code still gets a new object with a new id.
  EXPECT_NE(fDocument.NewPostScriptXObject(code), id);
}

TEST_F(DocumentResources, PostScriptIdsOfOtherKindsDocumentsOrContentAreRefused) {
  const int32_t id = fDocument.NewPostScriptXObject("showpage");
  ASSERT_NE(id, 0);
  TPDFDocument other(MakePageTree);
  ASSERT_TRUE(other.NewDocument());
  // An id is bound to its document, so another document finds nothing under it.
  EXPECT_EQ(other.FindPostScriptXObject(id), nullptr);
  // A live id of another kind held for the same document.
  int32_t marker = 0;
  // Registers a live Image handle with this document as owner, so the lookup must check the kind
  // as well as the owner. It is unregistered right after so it does not outlive the check.
  const int32_t foreign = ObjectHandles().Register(THandleKind::Image, &fDocument, &marker);
  EXPECT_EQ(fDocument.FindPostScriptXObject(foreign), nullptr);
  ObjectHandles().Unregister(foreign);
  // Zero and negative ids find nothing.
  EXPECT_EQ(fDocument.FindPostScriptXObject(0), nullptr);
  EXPECT_EQ(fDocument.FindPostScriptXObject(-7), nullptr);

  // New content takes the resources with it.
  ASSERT_TRUE(fDocument.AddSeparationColor("Ink", 1, 0, 0, 0));
  ASSERT_NE(fDocument.NewRGBAxialShader("fade", false, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1), nullptr);
  // NewDocument drops the PostScript id and the colour and shader records, so the same ink name
  // can be added again.
  ASSERT_TRUE(fDocument.NewDocument());
  EXPECT_EQ(fDocument.FindPostScriptXObject(id), nullptr);
  EXPECT_TRUE(fDocument.FindSeparationColor("Ink").ColorName.empty());
  EXPECT_EQ(fDocument.FindShader("fade"), nullptr);
  EXPECT_TRUE(fDocument.AddSeparationColor("Ink", 1, 0, 0, 0));
}

// Ids of attached files, optional-content groups and outline items are kept
// by object numbers; the same numbers come back with other content after a
// reload, so neither the ids nor the records behind them may outlive it.
TEST_F(DocumentResources, IdRecordsOfTheOldContentGoWithAReload) {
  testing::TTempDir dir;
  const std::string attached = dir.File("note.txt");
  testing::WriteWholeFile(attached, "note");
  // Content is replaced in two ways: NewDocument, and loading the text the document just saved,
  // where the same object numbers come back.
  const struct {
    const char* Reset;
    bool (*Run)(TPDFDocument&, const std::string&);
  } resets[] = {
      {"new document", [](TPDFDocument& document, const std::string&) { return document.NewDocument(); }},
      {"load of its own text",
       [](TPDFDocument& document, const std::string& text) { return document.LoadFromString(text); }},
  };
  for (const auto& reset : resets) {
    SCOPED_TRACE(reset.Reset);
    ASSERT_TRUE(fDocument.NewDocument());
    // Makes one id of each kind: an attached file, an optional-content group and an outline item.
    const int32_t fileId = fDocument.AddEmbeddedFile(Utf8ToUnicode(attached), "text/plain");
    const int32_t groupId = fDocument.OptionalContentGroupHandle(fDocument.NewOptionalContentGroup(u"Grid"));
    TPDFOutlines outlines(fDocument);
    const int32_t itemId = outlines.ItemId(outlines.NewOutline({}, u"One", 1, 0));
    ASSERT_NE(fileId, 0);
    ASSERT_NE(groupId, 0);
    ASSERT_NE(itemId, 0);
    // File and group ids are held in the id records (two of them), while outline ids are held
    // apart in OutlineIds.
    ASSERT_EQ(fDocument.IdRecordCount(), 2u);
    ASSERT_NE(fDocument.OutlineIds, nullptr);
    std::string text;
    ASSERT_TRUE(fDocument.SaveToString(text));

    // The reset must empty both stores, and the old ids must no longer find anything.
    ASSERT_TRUE(reset.Run(fDocument, text));
    EXPECT_EQ(fDocument.IdRecordCount(), 0u);
    EXPECT_EQ(fDocument.OutlineIds, nullptr);
    EXPECT_EQ(fDocument.FindEmbeddedFile(fileId), nullptr);
    EXPECT_EQ(fDocument.FindOptionalContentGroup(groupId), nullptr);
    TOutlineRef item;
    // A fresh TPDFOutlines over the reset document must fail to find the old item id.
    EXPECT_FALSE(TPDFOutlines(fDocument).FindItem(itemId, item));
  }
}

}  // namespace
}  // namespace zarvel
