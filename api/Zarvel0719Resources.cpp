// Drawing with the document's named resources: transparency and blend-mode
// graphics states, Separation colours, axial shaders and PostScript XObjects.
// The document makes each resource once; every use enters it in the current
// page's resources, since a page may only name what its own /Resources hold.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/Zarvel0719.h"
#include "api/codes/ZarvelCodeValues.h"
#include "content/ZarvelPageTree.h"
#include "core/ZarvelDigest.h"
#include "core/ZarvelStrings.h"

namespace zarvel {

namespace {

// Each listed entry expands to its value, giving the blend-mode codes IsListedCode checks.
#define ZARVEL_CODE(Value, Name, Meaning) Value,
constexpr int32_t kBlendModes[] = {
#include "api/codes/ZarvelBlendModes.inc"
};
#undef ZARVEL_CODE

}  // namespace

// Transparency is a percentage turned into opacity, e.g. 30 becomes 70. The resource is entered in
// the page before the painter names it, and NotifyOwner follows the write.
int32_t TZarvel0719::SetTransparency(int32_t transparency) {
  TPDFPageTree* tree = SelectedPageTree();
  if (transparency < 0 || transparency > 100 || tree == nullptr) return 0;
  TPDFDocument& document = SelectedDoc();
  const TPDFTransparency state = document.TransparencyState(100 - transparency);
  tree->AddExtGStateResource(state.ResourceName, document.ResourceRef(state.ObjectNumber, state.Generation));
  tree->Painter().SetExtGState(state.ResourceName);
  tree->Painter().NotifyOwner();
  return 1;
}

// The code is checked against the listed blend modes before it is narrowed to a byte.
int32_t TZarvel0719::SetBlendMode(int32_t blendMode) {
  TPDFPageTree* tree = SelectedPageTree();
  if (!IsListedCode(kBlendModes, blendMode) || tree == nullptr) return 0;
  TPDFDocument& document = SelectedDoc();
  const TPDFBlendModeGS state = document.BlendModeState(static_cast<uint8_t>(blendMode));
  tree->AddExtGStateResource(state.ResourceName, document.ResourceRef(state.ObjectNumber, state.Generation));
  tree->Painter().SetExtGState(state.ResourceName);
  tree->Painter().NotifyOwner();
  return 1;
}

// The options argument is not used; the result is only whether the document took the colour.
int32_t TZarvel0719::AddSeparationColor(std::string_view colorName, double c, double m, double y, double k,
                                        int32_t /*options*/) {
  return SelectedDoc().AddSeparationColor(colorName, c, m, y, k) ? 1 : 0;
}

int32_t TZarvel0719::SetFillColorSep(std::string_view colorName, double tint) {
  TPDFPageTree* tree = SelectedPageTree();
  // An empty colour name in the result means no colour of that name exists.
  const TPDFSeparationColor color = SelectedDoc().FindSeparationColor(colorName);
  if (tree == nullptr || color.ColorName.empty()) return 0;
  tree->AddColorSpaceResource(color.ResourceName, SelectedDoc().ResourceRef(color.ObjectNumber, color.Generation));
  tree->Painter().SetFillColorSep(color.ResourceName, tint);
  // A chosen fill like any other: barcodes keep it instead of black.
  Selected().FillColorChosen = true;
  return 1;
}

// Unlike the fill, a line colour does not set FillColorChosen.
int32_t TZarvel0719::SetLineColorSep(std::string_view colorName, double tint) {
  TPDFPageTree* tree = SelectedPageTree();
  const TPDFSeparationColor color = SelectedDoc().FindSeparationColor(colorName);
  if (tree == nullptr || color.ColorName.empty()) return 0;
  tree->AddColorSpaceResource(color.ResourceName, SelectedDoc().ResourceRef(color.ObjectNumber, color.Generation));
  tree->Painter().SetLineColorSep(color.ResourceName, tint);
  return 1;
}

// Positions are converted from user units to points; colour components pass unchanged, and the
// shader extends only for exactly 1. Only the document gets the shader; a page names it when
// SetFillShader or SetLineShader is called.
int32_t TZarvel0719::NewRGBAxialShader(std::string_view shaderName, double startX, double startY, double startRed,
                                       double startGreen, double startBlue, double endX, double endY,
                                       double endRed, double endGreen, double endBlue, int32_t extend) {
  const TPDFRGBAxialShader* shader = SelectedDoc().NewRGBAxialShader(
      shaderName, extend == 1, UserToPointsX(startX), UserToPointsY(startY), startRed, startGreen, startBlue,
      UserToPointsX(endX), UserToPointsY(endY), endRed, endGreen, endBlue);
  return shader != nullptr ? 1 : 0;
}

int32_t TZarvel0719::SetFillShader(std::string_view shaderName) {
  TPDFPageTree* tree = SelectedPageTree();
  const TPDFShader* shader = SelectedDoc().FindShader(shaderName);
  if (tree == nullptr || shader == nullptr) return 0;
  // A shader is named through the page's Pattern resources.
  tree->AddPatternResource(shader->ResourceName, SelectedDoc().ResourceRef(shader->ObjectNumber, shader->Generation));
  tree->Painter().SetFillShader(shader->ResourceName);
  Selected().FillColorChosen = true;
  return 1;
}

int32_t TZarvel0719::SetLineShader(std::string_view shaderName) {
  TPDFPageTree* tree = SelectedPageTree();
  const TPDFShader* shader = SelectedDoc().FindShader(shaderName);
  if (tree == nullptr || shader == nullptr) return 0;
  tree->AddPatternResource(shader->ResourceName, SelectedDoc().ResourceRef(shader->ObjectNumber, shader->Generation));
  tree->Painter().SetLineShader(shader->ResourceName);
  return 1;
}

int32_t TZarvel0719::NewPostScriptXObject(std::string_view postScript) {
  // The PostScript is trimmed and given exactly one trailing newline.
  return SelectedDoc().NewPostScriptXObject(TrimA(postScript) + "\n");
}

int32_t TZarvel0719::DrawPostScriptXObject(int32_t xObjectID) {
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr) return 0;
  TPDFIndRef* ref = SelectedDoc().FindPostScriptXObject(xObjectID);
  if (ref == nullptr) return 0;
  // The same id always gives the same name, so drawing it again on a page
  // reuses the entry.
  char decimal[16];
  // Sixteen bytes hold any int32_t in decimal, sign included.
  const auto written = std::to_chars(decimal, decimal + sizeof decimal, xObjectID);
  TMD5Digest digest{};
  // The resource name is the hex MD5 of the id's decimal text, e.g. of "7" for id 7.
  MD5String(std::string_view(decimal, static_cast<size_t>(written.ptr - decimal)), digest);
  const std::string name = MD5DigestToHex(digest);
  tree->AddXObjectResource(name, ref);
  TPDFPainter& painter = tree->Painter();
  // Writes "/name Do" into the page content, after the resource entry that name refers to.
  painter.WriteText("/");
  painter.WriteText(name);
  painter.WriteText(" Do", '\n');
  painter.NotifyOwner();
  return 1;
}

}  // namespace zarvel
