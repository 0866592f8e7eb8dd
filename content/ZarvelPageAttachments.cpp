// Annotations that carry files: attachments of files embedded in this
// document (with our icon on request), SVG annotations embedding their file
// and 3D annotations holding a U3D stream.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelFlate.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"

namespace zarvel {

namespace {

// Samples per side of the icon: IconPixels emits 28 * 28 samples of three bytes, 2352 bytes in
// all, and IconContent declares the same /W 28 /H 28.
constexpr int32_t kIconSize = 28;
// Each entry of the included list becomes a constant named kIconOption plus its name;
// [[maybe_unused]] silences warnings for the options never compared below.
#define ZARVEL_CODE(Value, Name, Meaning) [[maybe_unused]] constexpr int32_t kIconOption##Name = Value;
#include "api/codes/ZarvelAttachmentIcons.inc"
#undef ZARVEL_CODE
// The option bit that marks a 3D scene interactive.
#define ZARVEL_CODE(Value, Name, Meaning) constexpr int32_t k3D##Name = Value;
#include "api/codes/Zarvel3DOptions.inc"
#undef ZARVEL_CODE
// Printed.
constexpr int32_t kPrintFlag = 4;
// The field flag of a push button.
constexpr int32_t kPushButtonFlag = 65536;

// A sheet with a folded corner, lines of text and a paper clip: 28 x 28 RGB
// samples, top row first.
std::string IconPixels() {
  std::string pixels;
  // Exactly 2352 bytes, so appending never reallocates.
  pixels.reserve(kIconSize * kIconSize * 3);
  // One sample as three bytes in R, G, B order, the order an inline image with /CS /RGB reads.
  auto put = [&](uint8_t r, uint8_t g, uint8_t b) {
    pixels += static_cast<char>(r);
    pixels += static_cast<char>(g);
    pixels += static_cast<char>(b);
  };
  // The sheet covers columns 4 to 23 and rows 1 to 26 inclusive; the fold diagonal starts at
  // column kRight - kFold = 17 on row kTop.
  constexpr int32_t kLeft = 4, kRight = 23, kTop = 1, kBottom = 26, kFold = 6;
  for (int32_t row = 0; row < kIconSize; ++row) {
    for (int32_t column = 0; column < kIconSize; ++column) {
      const bool inSheet = column >= kLeft && column <= kRight && row >= kTop && row <= kBottom;
      // Above the fold diagonal. On row 1, column 18 gives 18 - 17 = 1 > 0 and is cut away, while
      // column 17 gives 0 and falls on the fold line outlined below.
      const bool cutCorner = column > kRight - kFold && row < kTop + kFold &&
                             (column - (kRight - kFold)) > row - kTop;
      // The clip's two uprights at columns 8 and 11 span rows 3 to 14; clipEnd closes them on rows
      // 2 and 15.
      const bool clip = (column == 8 || column == 11) && row >= 3 && row <= 14;
      const bool clipEnd = (row == 2 || row == 15) && column >= 8 && column <= 11;
      // The branches are tested in priority order, so the clip covers the sheet and its outline
      // wherever they overlap.
      if (clip || clipEnd) {
        put(40, 80, 200);
      } else if (!inSheet || cutCorner) {
        put(255, 255, 255);
      } else if (column == kLeft || column == kRight || row == kTop || row == kBottom ||
                 column - (kRight - kFold) == row - kTop) {
        put(60, 60, 60);
      } else if (row >= 17 && row <= 23 && row % 2 == 1 && column >= kLeft + 3 && column <= kRight - 3) {
        put(120, 120, 120);
      } else {
        put(255, 244, 170);
      }
    }
  }
  // Top row first, the order an inline image's samples are read in.
  return pixels;
}

// Two uppercase digits per byte, high half first: a byte of 165 gives "A5".
std::string HexOf(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// The appearance's content: the icon as an inline image filling the
// 10 x 10 box, zlib data in hexadecimal so that the content stays text.
const std::string& IconContent() {
  // Built once on first use and shared by every icon. The cm scales the unit image square to 10 x
  // 10, the box given as /BBox. The filters /AHx then /Fl undo the encoding in reverse order, hex
  // first and Flate second, and the closing ">" ends the hex data.
  static const std::string content = "q 10 0 0 10 0 0 cm BI /W 28 /H 28 /CS /RGB /BPC 8 /F [ /AHx /Fl ] ID " +
                                     HexOf(CompressString(IconPixels())) + "> EI Q";
  return content;
}

TPDFString* NewText(TPDFStructure& store, std::u16string_view text) {
  return store.NewString(UnicodeToPDFText(text, false), false);
}

}  // namespace

bool TPDFPageTree::AddLinkToEmbeddedFile(int32_t embeddedFileId, std::u16string_view title, double left,
                                         double top, double width, double height, int32_t iconOption) {
  // Fails before building anything when there is no page, no object-number callback or no
  // document.
  if (!CanAddAnnotations() || !Document) return false;
  // Only an id this document handed out: any other number, or the id of a
  // file of another document, finds nothing.
  TPDFIndRef* fileSpec = Document->FindEmbeddedFile(embeddedFileId);
  if (!fileSpec || fileSpec->Owner() != fStore) return false;
  TPDFStructure& store = *fStore;
  // Not yet on the page: only AppendAnnotation adds it to /Annots, so an early return leaves the
  // dictionary unreferenced.
  TPDFDictionary* annot = NewAnnotation("FileAttachment", left, top, width, height);
  annot->SetValue("FS", fileSpec);
  annot->SetValue("Contents", NewText(store, title));
  // Any other option adds no /AP here.
  if (iconOption == kIconOptionDrawnIcon) {
    TPDFStream* icon = store.NewStream(IconContent(), true);
    icon->Dictionary()->SetValue("Subtype", store.NewName("Form"));
    const std::array<int32_t, 4> box{0, 0, 10, 10};
    icon->Dictionary()->SetValue("BBox", store.NewIntegerArray(box));
    // /AP entries must refer to the icon stream indirectly, so it needs an object number first.
    TPDFIndRef* iconRef = NewIndirectRef(icon);
    if (!iconRef) return false;
    TPDFDictionary* appearance = store.NewDictionary();
    appearance->SetValue("N", iconRef);
    // A second reference object with the same number and generation, so /N and /D each hold their
    // own.
    appearance->SetValue("D", store.NewIndRef(iconRef->RefNumber(), iconRef->RefGeneration()));
    annot->SetValue("AP", appearance);
    annot->SetValue("AS", store.NewName("On"));
  }
  return AppendAnnotation(annot) != nullptr;
}

bool TPDFPageTree::AddSVGAnnotation(std::string_view svg, std::u16string_view fileName, double left, double top,
                                    double width, double height) {
  if (!CanAddAnnotations()) return false;
  TPDFStructure& store = *fStore;
  TPDFStream* file = store.NewStream(svg, true);
  file->Dictionary()->SetValue("Type", store.NewName("EmbeddedFile"));
  file->Dictionary()->SetValue("Subtype", store.NewName("image/svg+xml"));
  // The file stream, its specification and the annotation are built in that order, each needing
  // the reference of the one before; a failure at any step returns false before /Annots changes.
  TPDFIndRef* fileRef = NewIndirectRef(file);
  if (!fileRef) return false;
  TPDFDictionary* spec = store.NewDictionary();
  spec->SetValue("Type", store.NewName("Filespec"));
  spec->SetValue("F", NewText(store, fileName));
  spec->SetValue("UF", NewText(store, fileName));
  TPDFDictionary* embedded = store.NewDictionary();
  embedded->SetValue("F", fileRef);
  spec->SetValue("EF", embedded);
  TPDFIndRef* specRef = NewIndirectRef(spec);
  if (!specRef) return false;

  TPDFDictionary* annot = NewAnnotation("SVG", left, top, width, height);
  // One string object under both keys, as the viewers that read these
  // annotations expect the two to agree.
  TPDFString* name = NewText(store, fileName);
  annot->SetValue("T", name);
  annot->SetValue("TU", name);
  annot->SetValue("StartResource", NewText(store, fileName));
  // Pairs the file name with the specification's reference.
  TPDFArray* names = store.NewArray();
  names->Add(NewText(store, fileName));
  names->Add(specRef);
  TPDFDictionary* resources = store.NewDictionary();
  resources->SetValue("Names", names);
  annot->SetValue("Resources", resources);
  annot->SetValue("F", store.NewNumeric(kPrintFlag));
  annot->SetValue("H", store.NewName("P"));
  // /FT and /Ff give the annotation the field type of a push button.
  annot->SetValue("FT", store.NewName("Btn"));
  annot->SetValue("Ff", store.NewNumeric(kPushButtonFlag));
  return AppendAnnotation(annot) != nullptr;
}

bool TPDFPageTree::AddU3DAnnotation(std::string_view u3d, double left, double top, double width, double height,
                                    int32_t options) {
  if (!CanAddAnnotations()) return false;
  TPDFStructure& store = *fStore;
  TPDFStream* model = store.NewStream(u3d, true);
  model->Dictionary()->SetValue("Type", store.NewName("3D"));
  model->Dictionary()->SetValue("Subtype", store.NewName("U3D"));
  TPDFIndRef* modelRef = NewIndirectRef(model);
  // The empty appearance stream is only made when the model got a number.
  TPDFIndRef* appearanceRef = modelRef ? NewIndirectRef(store.NewStream("", false)) : nullptr;
  if (!appearanceRef) return false;

  TPDFDictionary* annot = NewAnnotation("3D", left, top, width, height);
  // A border width of 0 draws no border.
  const std::array<int32_t, 3> border{0, 0, 0};
  annot->SetValue("Border", store.NewIntegerArray(border));
  annot->SetValue("F", store.NewNumeric(kPrintFlag));
  annot->SetValue("3DA", store.ParseObject("<</A/PO/DIS/I>>"));
  // Only the k3DInteractive bit of options is read here.
  annot->SetValue("3DI", store.NewBoolean((options & k3DInteractive) != 0));
  annot->SetValue("3DD", modelRef);
  TPDFDictionary* appearance = store.NewDictionary();
  appearance->SetValue("N", appearanceRef);
  annot->SetValue("AP", appearance);
  return AppendAnnotation(annot) != nullptr;
}

}  // namespace zarvel
