// Metafile bitmap records (blits with raster operations, masks, parallelogram
// and transparent blits, alpha blending) and gradient fills.
#include <algorithm>
#include <cmath>

#include "core/ZarvelStructure.h"
#include "core/ZarvelUtils.h"
#include "images/ZarvelBMP.h"
#include "images/ZarvelMetafile.h"

namespace zarvel {

namespace {

// Colour codes of the recolouring table: a colour reference, or one of
// these stand-ins for the brush colour P and its inverse ~P.
constexpr int64_t kP = -1;
constexpr int64_t kNotP = -2;
constexpr int64_t kUnchanged = -3;

// One recolouring rule: Black and White are the codes that black and white source pixels become,
// and Indices lists the raster operations (0 to 255) the rule applies to.
struct TRopRow {
  int64_t Black, White;
  std::vector<int> Indices;  // owned: an initializer list would not outlive the table's construction
};

// The table is built on first use and shared by every later call. ApplyRop3 scans it in order, and
// the first row listing the operation decides.
const std::vector<TRopRow>& RopRows() {
  static const std::vector<TRopRow> rows = {
      {0, 0, {0, 1, 4, 5, 16, 17, 20, 21, 64, 65, 68, 69, 80, 81, 84, 85}},
      {kNotP, 0, {2, 3, 6, 7, 18, 19, 22, 23, 66, 67, 70, 71, 82, 83, 86, 87}},
      {0, kNotP, {8, 9, 12, 13, 24, 25, 28, 29, 42, 46, 72, 73, 76, 77, 88, 89, 92, 93, 106, 110, 129}},
      {kNotP, kNotP, {10, 11, 14, 15, 26, 27, 30, 31, 74, 75, 78, 79, 90, 91, 94, 95}},
      {kP, 0, {32, 33, 36, 37, 48, 49, 52, 53, 96, 97, 100, 101, 112, 113, 116, 117, 173}},
      {0, 1, {34, 38, 98, 102}},
      {0xFFFFFF, 0, {35, 50, 51, 54, 55, 99, 103, 114, 115, 118, 119}},
      {kP, kNotP, {40, 41, 44, 45, 56, 57, 60, 61, 104, 105, 108, 109, 120, 121, 124, 125}},
      {0xFFFFFF, kNotP, {43, 47, 58, 59, 107, 111, 122, 123, 126, 127}},
      {kNotP, 0xFFFFFF, {62, 63, 138, 139, 142, 143, 154, 155, 158, 159, 202, 203, 206, 207, 218, 219, 222, 223}},
      {0, kP, {128, 132, 133, 144, 145, 148, 149, 162, 166, 192, 193, 196, 197, 208, 209, 212, 213, 226, 230}},
      {kNotP, kP, {130, 131, 134, 135, 146, 147, 150, 151, 194, 195, 198, 199, 210, 211, 214, 215}},
      {1, 0xFFFFFF, {152}},
      {kP, kP, {160, 161, 164, 165, 176, 177, 180, 181, 224, 225, 228, 229, 240, 241, 244, 245}},
      {0xFFFFFF, kP, {163, 167, 178, 179, 182, 183, 227, 231, 242, 243, 246, 247}},
      {kP, 0xFFFFFF, {168, 169, 172, 184, 185, 188, 189, 232, 233, 236, 237, 248, 249, 252, 253}},
      {0xFFFFFE, 0xFFFFFF, {171, 186, 187}},
      {0, 0xFFFFFE, {174}},
      {0xFFFFFF, 0xFFFFFF, {175, 190, 191, 235, 239, 250, 251, 254, 255}},
  };
  return rows;
}

// Generic membership test, used for the rows' vectors.
template <class List>
bool InList(int rop, const List& list) {
  return std::find(list.begin(), list.end(), rop) != list.end();
}

// Braced lists need this overload, because a template parameter cannot be deduced from a
// braced-init-list.
bool InList(int rop, std::initializer_list<int> list) { return InList<std::initializer_list<int>>(rop, list); }

// Raster operations whose bitmaps DoBlit marks as Lossless in the bitmap it hands to the image
// list.
bool KeptLossless(int rop) {
  return InList(rop, {34, 38, 42, 46, 98, 102, 106, 110, 136, 137, 138, 139, 145, 152, 153, 154, 155, 162, 166, 168,
                      169, 170, 171, 174, 184, 185, 186, 187, 226, 230, 234, 238});
}

// Splits a colour reference with red in the low byte. For example, 0x00FF8040 gives red 0x40,
// green 0x80 and blue 0xFF.
TRasterColor FromReference(uint32_t color) {
  return {static_cast<uint8_t>(color & 0xFF), static_cast<uint8_t>((color >> 8) & 0xFF),
          static_cast<uint8_t>((color >> 16) & 0xFF)};
}

// Only pixels that are exactly black or exactly white are replaced, and every other colour stays
// as decoded.
void RecolourBitmap(TPDFRaster& raster, uint32_t black, uint32_t white) {
  // If the raster cannot be converted to 24 bits, it is left untouched.
  if (!raster.ConvertTo24()) return;
  const TRasterColor b = FromReference(black), w = FromReference(white);
  for (int32_t y = 0; y < raster.Height(); ++y)
    for (int32_t x = 0; x < raster.Width(); ++x) {
      const TRasterColor c = raster.PixelColor(x, y);
      if (c == TRasterColor{0, 0, 0})
        raster.SetPixelColor(x, y, b);
      else if (c == TRasterColor{255, 255, 255})
        raster.SetPixelColor(x, y, w);
    }
}

// Monochrome bitmaps take the colours the raster operation gives black and
// white source pixels against the brush.
void ApplyRop3(TPDFRaster& raster, int rop, uint32_t brush) {
  // Callers pass -1 when no recolouring is wanted, and any out-of-range value returns at once.
  if (rop < 0 || rop > 255) return;
  uint32_t p = brush & 0xFFFFFF;
  // Pure white and pure black brushes are nudged to 0xFFFFFE and 1, so P and ~P are never exactly
  // white or black.
  if (p == 0xFFFFFF) p = 0xFFFFFE;
  if (p == 0) p = 1;
  // ~P is the channel-wise inverse. A brush of 0x0000FF gives 0xFFFF00.
  const uint32_t notP = 0xFFFFFF - p;
  auto resolve = [&](int64_t code) { return code == kP ? p : code == kNotP ? notP : static_cast<uint32_t>(code); };
  // An operation listed in no row, such as 39, leaves the bitmap as decoded.
  for (const TRopRow& row : RopRows())
    if (InList(rop, row.Indices)) return RecolourBitmap(raster, resolve(row.Black), resolve(row.White));
}

// Colour-key ranges as per-channel minimum and maximum pairs in 0 to 1, the same layout
// DoTransparentBlit builds. All ones keys out pure white, and all zeros keys out pure black.
std::optional<std::array<double, 6>> ColorKeyFor(int rop) {
  if ((rop >= 136 && rop <= 139) || (rop >= 152 && rop <= 155) || rop == 166 || rop == 168 || rop == 169 ||
      rop == 171 || (rop >= 184 && rop <= 187))
    return std::array<double, 6>{1, 1, 1, 1, 1, 1};
  if (InList(rop, {34, 38, 42, 46, 98, 102, 106, 110, 145, 162, 174, 226, 230, 234, 238}))
    return std::array<double, 6>{0, 0, 0, 0, 0, 0};
  if (rop == 170) return std::array<double, 6>{1, 1, 1, 0, 0, 0};
  // Other operations get no key, so every pixel is painted.
  return std::nullopt;
}

}  // namespace

// Byte offsets of each blit field within the record, letting one routine serve record types whose
// layouts differ.
struct TPDFMetafile::TBlitFields {
  size_t DestX, DestY, DestW, DestH;
  size_t SrcX, SrcY;
  size_t SrcW, SrcH;  // 0: the destination's size
  size_t Rop;
  size_t InfoOffset;  // then the info size and the bits offset and size
  size_t BitsOffset;
  // When set, source y is measured from the bottom row of a bottom-up DIB.
  bool StretchDIBits;
};

// The source region of the record's packed DIB. The info block's size is
// the record's own, bounded by the record, so V4 and V5 palettes survive.
std::optional<TPDFRaster> TPDFMetafile::DecodeDIB(const TEmfRecord& record, size_t infoOffsetField,
                                                  size_t bitsOffsetField, bool bottomUpSource, int32_t x, int32_t y,
                                                  int32_t width, int32_t height, int32_t rop) const {
  // Each offset field is followed four bytes later by its size field.
  const uint32_t infoOffset = record.U32(infoOffsetField), infoSize = record.U32(infoOffsetField + 4);
  const uint32_t bitsOffset = record.U32(bitsOffsetField), bitsSize = record.U32(bitsOffsetField + 4);
  // A zero offset means the record carries no bitmap. The caller then falls back to drawing a box.
  if (infoOffset == 0 || bitsOffset == 0) return std::nullopt;
  const std::string_view info = record.Slice(infoOffset, infoSize);
  // Info blocks shorter than 12 bytes are rejected before decoding.
  if (info.size() < 12) return std::nullopt;
  // The bits are cut to what the record still holds. For a record of 200 bytes, a bits offset of
  // 150 and a stated size of 100, only 50 bytes are taken.
  const size_t available = bitsOffset < record.Size() ? record.Size() - bitsOffset : 0;
  const std::string_view bits = record.Slice(bitsOffset, std::min<size_t>(bitsSize, available));
  // Info and bits are joined into one packed DIB, the form ReadPackedDIB reads.
  std::string packed;
  packed.reserve(info.size() + bits.size());
  packed.append(info).append(bits);
  TPDFRaster raster;
  if (!ReadPackedDIB(packed, raster)) return std::nullopt;
  const bool monochrome = raster.BitsPerPixel() == 1;
  const TEmfRecord header(info);
  // An info block whose first field is 12, or whose height field at offset 8 is positive, is
  // treated as stored bottom-up.
  const bool bottomUp = header.U32(0) == 12 || header.I32(8) > 0;
  // A non-positive source width or height yields no region, even after a successful decode.
  if (width <= 0 || height <= 0) return std::nullopt;
  // Source y of a DIB counts from its bottom row when the rows are stored
  // bottom-up; the raster's rows run from the top.
  const int64_t top = bottomUpSource && bottomUp ? static_cast<int64_t>(raster.Height()) - y - height : y;
  // Checked in 64 bits, because the subtraction can leave the 32-bit range.
  if (top < INT32_MIN || top > INT32_MAX) return std::nullopt;
  // For a raster 100 rows high with y 10 and height 20 in a bottom-up source, top is 100 - 10 - 20
  // = 70.
  TPDFRaster region = raster.Crop(x, static_cast<int32_t>(top), width, height);
  if (region.Empty()) return std::nullopt;
  // Only one-bit bitmaps are recoloured, using the brush colour current when the record is played.
  if (monochrome) ApplyRop3(region, rop, fBrushColor);
  return region;
}

// Draws a named image by mapping the image's unit square to the target box.
void TPDFMetafile::PlaceImage(const std::string& name, double x, double y, double width, double height,
                              double shearX, double shearY) {
  // The sum is non-finite if any argument is NaN or infinite, so one test rejects them all.
  if (!std::isfinite(x + y + width + height + shearX + shearY)) return;
  std::string line;
  // Builds the matrix operands. Width 100, height 50, x 10 and y 200 with no shear give "100 0 0
  // 50 10 150", so the image spans y 150 to 200.
  for (double v : {width, shearY * width, shearX * height, height, x, y - height}) {
    fPainter.AppendNumberText(line, v);
  }
  // Saving and restoring state keeps the placement matrix from affecting later drawing.
  fPainter.SaveState();
  fPainter.WriteText(line + "cm", '\n');
  fPainter.WriteText("/" + name + " Do", '\n');
  fPainter.LoadState();
}

// The box is grown by one logical unit on every side: x-1, y-1, width+2 and height+2.
void TPDFMetafile::DrawBrushBox(int32_t x, int32_t y, int32_t width, int32_t height) {
  fPainter.DrawBox(TransformX(x - 1.0, y - 1.0), TransformY(x - 1.0, y - 1.0), ScaleWidth(width + 2.0),
                   ScaleHeight(height + 2.0), true, false);
}

void TPDFMetafile::DoBlit(const TEmfRecord& record, const TBlitFields& f) {
  // The 8 extra bytes cover the last field read and its neighbour, such as the bits size stored
  // after the bits offset.
  if (!record.Has(0, std::max({f.DestH, f.Rop, f.SrcY, f.BitsOffset}) + 8)) return Log(" damaged blit");
  const int32_t dx = record.I32(f.DestX), dy = record.I32(f.DestY), dw = record.I32(f.DestW), dh = record.I32(f.DestH);
  // A zero SrcW or SrcH offset means the record has no source size, so the destination's size is
  // used.
  const int32_t sw = f.SrcW ? record.I32(f.SrcW) : dw, sh = f.SrcH ? record.I32(f.SrcH) : dh;
  // The raster operation index is the third byte of the operation field.
  const int rop = static_cast<int>((record.U32(f.Rop) >> 16) & 0xFF);
  std::optional<TPDFRaster> raster = DecodeDIB(record, f.InfoOffset, f.BitsOffset, f.StretchDIBits,
                                               record.I32(f.SrcX), record.I32(f.SrcY), sw, sh, rop);
  if (raster) {
    // Without an image list nothing is drawn, not even the fallback box.
    if (fImages == nullptr) return;
    TMetafileBitmap bitmap;
    // The bitmap points into the local optional, so AddBitmap must finish with it before this
    // function returns.
    bitmap.Raster = &*raster;
    bitmap.Lossless = KeptLossless(rop);
    bitmap.ColorKey = ColorKeyFor(rop);
    const std::string name = fImages->AddBitmap(bitmap);
    if (!name.empty()) PlaceImage(name, TransformX(dx, dy), TransformY(dx, dy), ScaleWidth(dw), ScaleHeight(dh), 0, 0);
    return;
  }
  // Without a bitmap, these operations combined with a white brush draw nothing.
  if (fBrushColor == 0xFFFFFF && ((rop >= 136 && rop <= 139) || (rop >= 152 && rop <= 155) || rop == 166 ||
                                  (rop >= 168 && rop <= 171) || (rop >= 184 && rop <= 187)))
    return;
  // Likewise, these operations draw nothing with a black brush. For example, a black brush with
  // operation 170 skips the box.
  if (fBrushColor == 0 &&
      InList(rop, {34, 38, 42, 46, 98, 102, 106, 110, 145, 162, 170, 174, 226, 230, 234, 238}))
    return;
  // Every other case without a bitmap covers the destination with a slightly enlarged box.
  DrawBrushBox(dx, dy, dw, dh);
}

void TPDFMetafile::DoMaskBlit(const TEmfRecord& record) {
  if (!record.Has(0, 128)) return Log(" damaged blit");
  const int32_t dx = record.I32(24), dy = record.I32(28), dw = record.I32(32), dh = record.I32(36);
  // The source is cut to the destination size, and -1 turns recolouring off.
  std::optional<TPDFRaster> raster = DecodeDIB(record, 84, 92, false, record.I32(44), record.I32(48), dw, dh, -1);
  if (!raster) return DrawBrushBox(dx, dy, dw, dh);
  std::optional<TPDFRaster> mask;
  // The mask is decoded only when its info offset is non-zero. A mask that fails to decode leaves
  // the image unmasked.
  if (record.U32(112) != 0) mask = DecodeDIB(record, 112, 120, false, record.I32(100), record.I32(104), dw, dh, -1);
  if (fImages == nullptr) return;
  TMetafileBitmap bitmap;
  bitmap.Raster = &*raster;
  bitmap.Mask = mask ? &*mask : nullptr;
  const std::string name = fImages->AddBitmap(bitmap);
  if (!name.empty()) PlaceImage(name, TransformX(dx, dy), TransformY(dx, dy), ScaleWidth(dw), ScaleHeight(dh), 0, 0);
}

// Draws a bitmap into a parallelogram given by three points.
void TPDFMetafile::DoPlgBlit(const TEmfRecord& record) {
  if (!record.Has(0, 140)) return Log(" damaged blit");
  const TPoint p0 = Point32(record, 24), p1 = Point32(record, 32), p2 = Point32(record, 40);
  // The distance from p0 to p1 gives the width, and from p0 to p2 the height, both rounded. For p0
  // (0,0) and p1 (30,40), the width is 50.
  const double width = std::round(std::hypot(p1.X - p0.X, p1.Y - p0.Y));
  const double height = std::round(std::hypot(p2.X - p0.X, p2.Y - p0.Y));
  // Both shears guard their own divisor.
  const double shearY = p1.X != p0.X ? (p1.Y - p0.Y) / (p1.X - p0.X) : 0;
  const double shearX = p2.Y != p0.Y ? (p2.X - p0.X) / (p2.Y - p0.Y) : 0;
  std::optional<TPDFRaster> raster =
      DecodeDIB(record, 96, 104, false, record.I32(48), record.I32(52), record.I32(56), record.I32(60), -1);
  if (!raster) {
    // The fallback box starts one unit left of the smaller x of p0 and p2, and one unit below the
    // larger y of p0 and p1.
    const double x = std::min(p0.X, p2.X) - 1, y = std::max(p0.Y, p1.Y) - 1;
    fPainter.DrawBox(TransformX(x, y), TransformY(x, y), ScaleWidth(width + 2), ScaleHeight(height + 2), true, false);
    return;
  }
  std::optional<TPDFRaster> mask;
  if (record.U32(124) != 0)
    mask = DecodeDIB(record, 124, 132, false, record.I32(48), record.I32(52), record.I32(56), record.I32(60), -1);
  if (fImages == nullptr) return;
  TMetafileBitmap bitmap;
  bitmap.Raster = &*raster;
  bitmap.Mask = mask ? &*mask : nullptr;
  const std::string name = fImages->AddBitmap(bitmap);
  if (!name.empty())
    PlaceImage(name, TransformX(p2.X, p2.Y), TransformY(p0.X, p0.Y), ScaleWidth(width), ScaleHeight(height), shearX,
               shearY);
}

void TPDFMetafile::DoTransparentBlit(const TEmfRecord& record) {
  if (!record.Has(8, 100)) return Log(" damaged blit");
  const int32_t dx = record.I32(24), dy = record.I32(28), dw = record.I32(32), dh = record.I32(36);
  std::optional<TPDFRaster> raster =
      DecodeDIB(record, 84, 92, false, record.I32(44), record.I32(48), record.I32(100), record.I32(104), -1);
  // If the bitmap cannot be decoded, an enlarged box is drawn in its place.
  if (!raster) return DrawBrushBox(dx, dy, dw, dh);
  if (fImages == nullptr) return;
  // The transparent colour is a colour reference with red in the low byte. 0x00FF00 gives the key
  // ranges [0,0], [1,1] and [0,0].
  const uint32_t key = record.U32(40);
  const double r = (key & 0xFF) / 255.0, g = ((key >> 8) & 0xFF) / 255.0, b = ((key >> 16) & 0xFF) / 255.0;
  TMetafileBitmap bitmap;
  bitmap.Raster = &*raster;
  // The image is marked Lossless alongside the colour key.
  bitmap.Lossless = true;
  bitmap.ColorKey = std::array<double, 6>{r, r, g, g, b, b};
  const std::string name = fImages->AddBitmap(bitmap);
  if (!name.empty()) PlaceImage(name, TransformX(dx, dy), TransformY(dx, dy), ScaleWidth(dw), ScaleHeight(dh), 0, 0);
}

// Returns the name of a graphics state with exactly this opacity. It first searches the list for
// an AlphaBlend entry of equal opacity; otherwise it creates a new dictionary.
std::string TPDFMetafile::AlphaStateName(double alpha) {
  for (const TEMFGraphicState& state : fLists->GraphicStates)
    if (state.Kind == "AlphaBlend" && state.Opacity == alpha) return state.Name;
  TEMFGraphicState state;
  state.Opacity = alpha;
  state.Name = "ZarvelGS" + NewUniqueId();
  TPDFDictionary* dictionary = fStructure->NewDictionary();
  dictionary->SetValue("Type", fStructure->NewName("ExtGState"));
  dictionary->SetValue("SMask", fStructure->NewName("None"));
  dictionary->SetValue("ca", fStructure->NewNumeric(alpha));
  dictionary->SetValue("CA", fStructure->NewNumeric(alpha));
  // The state gets an indirect reference only when the structure supplies an object-number
  // callback.
  if (fStructure->OnGetObjectNumber) {
    int32_t number = 0, generation = 0;
    fStructure->OnGetObjectNumber(dictionary, number, generation);
    state.Reference = fStructure->NewIndRef(number, generation);
  }
  // The new state is stored so that it can be written out with the page's resources.
  fLists->GraphicStates.push_back(state);
  return state.Name;
}

void TPDFMetafile::DoAlphaBlend(const TEmfRecord& record) {
  if (!record.Has(8, 100)) return Log(" damaged blit");
  const int32_t dx = record.I32(24), dy = record.I32(28), dw = record.I32(32), dh = record.I32(36);
  const uint32_t blend = record.U32(40);
  // The alpha is the third byte of the blend field divided by 256. A byte of 128 gives 0.5.
  const double alpha = ((blend >> 16) & 0xFF) / 256.0;
  // The saved state confines the opacity to this image or fallback box, and LoadState below
  // restores it.
  fPainter.SaveState();
  fPainter.SetExtGState(AlphaStateName(alpha));
  std::optional<TPDFRaster> raster =
      DecodeDIB(record, 84, 92, false, record.I32(44), record.I32(48), record.I32(100), record.I32(104), -1);
  if (!raster) {
    DrawBrushBox(dx, dy, dw, dh);
  } else if (fImages != nullptr) {
    TMetafileBitmap bitmap;
    bitmap.Raster = &*raster;
    const std::string name = fImages->AddBitmap(bitmap);
    if (!name.empty()) PlaceImage(name, TransformX(dx, dy), TransformY(dx, dy), ScaleWidth(dw), ScaleHeight(dh), 0, 0);
  }
  fPainter.LoadState();
}

// Logical units per mark, so that no two marks fall within one form unit.
int32_t TPDFMetafile::GradientStep(bool vertical) const {
  // Gives the size of one logical unit in form units along the chosen axis.
  const double unit = std::fabs(vertical ? ScaleHeight(1) : ScaleWidth(1));
  // A zero, negative or non-finite scale gives INT32_MAX.
  if (!(unit > 0) || !std::isfinite(unit)) return INT32_MAX;
  // A unit of 0.25 gives a step of 4. A unit of 2 gives ceil(0.5), which is 1.
  const double step = std::ceil(1.0 / unit);
  return step >= INT32_MAX ? INT32_MAX : std::max<int32_t>(1, static_cast<int32_t>(step));
}

int64_t TPDFMetafile::GradientMarkLimit() const {
  // Clamps the remaining budget between the two bounds. Even an exhausted budget still allows
  // kMinGradientMarks marks.
  return std::max(kMinGradientMarks, std::min(kMaxGradientMarks, fGradientMarksLeft));
}

void TPDFMetafile::DoGradientFill(const TEmfRecord& record) {
  if (!record.Has(8, 28)) return Log(" damaged gradient");
  const uint32_t vertices = record.U32(24), meshes = record.U32(28), mode = record.U32(32);
  // The vertex count is clamped to the record size first, so this offset cannot overflow before
  // HasArray checks it.
  const size_t meshAt = 36 + static_cast<size_t>(std::min<uint64_t>(vertices, record.Size())) * 16;
  // Vertices take 16 bytes each. Meshes take 12 bytes for triangles (mode 2) and 8 for rectangles.
  if (!record.HasArray(36, vertices, 16) || !record.HasArray(meshAt, meshes, mode == 2 ? 12 : 8))
    return Log(" damaged gradient");
  // The helpers change fill colour, line colour and line width. These are saved here and restored
  // afterwards, and any mode other than 0, 1 or 2 draws nothing.
  const std::string fill = fPainter.FillColorText(), line = fPainter.LineColorText();
  const double width = fPainter.GetLineWidth();
  if (mode == 0 || mode == 1) GradientRectangles(record, vertices, meshes, mode == 1);
  if (mode == 2) GradientTriangles(record, vertices, meshes);
  fPainter.SetFillColorText(fill);
  fPainter.SetLineColorText(line);
  fPainter.SetLineWidth(width);
}

// Rectangles are filled with lines across the gradient, spaced and coloured by linear
// interpolation.
void TPDFMetafile::GradientRectangles(const TEmfRecord& record, uint32_t vertices, uint32_t meshes, bool vertical) {
  const size_t meshAt = 36 + static_cast<size_t>(vertices) * 16;
  auto vertex = [&](uint32_t i) { return 36 + static_cast<size_t>(i) * 16; };
  // Colour channels are 16-bit, and only their high byte is kept.
  auto color = [&](size_t at, int c) { return static_cast<double>(record.U16(at + 8 + 2 * c) >> 8); };
  const int32_t minimumStep = GradientStep(vertical);
  const int64_t limit = GradientMarkLimit();
  int64_t marks = 0;
  for (uint32_t m = 0; m < meshes; ++m) {
    const uint32_t i1 = record.U32(meshAt + m * 8), i2 = record.U32(meshAt + m * 8 + 4);
    // Meshes that name a vertex index past the vertex count are skipped.
    if (i1 >= vertices || i2 >= vertices) continue;
    const size_t a = vertex(i1), b = vertex(i2);
    const int64_t x1 = record.I32(a), y1 = record.I32(a + 4), x2 = record.I32(b), y2 = record.I32(b + 4);
    std::array<double, 3> c1{color(a, 0), color(a, 1), color(a, 2)}, c2{color(b, 0), color(b, 1), color(b, 2)};
    // When both corners have the same colour, a single box is drawn and no lines.
    if (c1 == c2) {
      fPainter.SetFillColor(c1[0] / 256, c1[1] / 256, c1[2] / 256);
      fPainter.DrawBox(TransformX(x1, y1), TransformY(x1, y1), ScaleWidth(x2 - x1), ScaleHeight(y2 - y1), true, false);
      continue;
    }
    const int64_t from = vertical ? y1 : x1, to = vertical ? y2 : x2;
    const double span = static_cast<double>(std::max(from, to) - std::min(from, to));
    if (span == 0) continue;
    // The step is the larger of one form unit and span/limit. For a span of 1000 and a limit of
    // 250, it is 4.
    const int64_t step = std::max<int64_t>(minimumStep, static_cast<int64_t>(std::ceil(span / limit)));
    // The lines are twice the step wide, so neighbouring lines overlap and leave no gaps.
    fPainter.SetLineWidth(vertical ? ScaleHeight(2.0 * step) : ScaleWidth(2.0 * step));
    const int64_t direction = to > from ? step : -step;
    // The count of marks runs across all meshes and ends drawing once it reaches the limit.
    for (int64_t v = from; (direction > 0 ? v < to : v > to) && marks < limit; v += direction, ++marks) {
      // Here t runs from 0 at from towards 1 at to.
      const double t = std::fabs(static_cast<double>(v - from)) / span;
      fPainter.SetLineColor((c1[0] + (c2[0] - c1[0]) * t) / 256, (c1[1] + (c2[1] - c1[1]) * t) / 256,
                            (c1[2] + (c2[2] - c1[2]) * t) / 256);
      if (vertical)
        fPainter.DrawLine(TransformX(x1, v), TransformY(x1, v), TransformX(x2, v), TransformY(x2, v));
      else
        fPainter.DrawLine(TransformX(v, y1), TransformY(v, y1), TransformX(v, y2), TransformY(v, y2));
    }
  }
  // The marks drawn are taken from the budget shared by later gradient records.
  fGradientMarksLeft -= marks;
}

// Gouraud triangles, scan-converted in steps of at least one form unit.
void TPDFMetafile::GradientTriangles(const TEmfRecord& record, uint32_t vertices, uint32_t meshes) {
  struct TVertex {
    double X, Y, C[3];
  };
  const size_t meshAt = 36 + static_cast<size_t>(vertices) * 16;
  auto vertex = [&](uint32_t i) {
    const size_t at = 36 + static_cast<size_t>(i) * 16;
    return TVertex{static_cast<double>(record.I32(at)), static_cast<double>(record.I32(at + 4)),
                   {static_cast<double>(record.U16(at + 8) >> 8), static_cast<double>(record.U16(at + 10) >> 8),
                    static_cast<double>(record.U16(at + 12) >> 8)}};
  };
  // The step is at least one form unit on both axes.
  const double minimumStep = std::max(GradientStep(false), GradientStep(true));
  // A degenerate scale on either axis draws nothing.
  if (minimumStep >= INT32_MAX) return;
  const int64_t limit = GradientMarkLimit();
  int64_t marks = 0;
  for (uint32_t m = 0; m < meshes && marks < limit; ++m) {
    const uint32_t idx[3] = {record.U32(meshAt + m * 12), record.U32(meshAt + m * 12 + 4),
                             record.U32(meshAt + m * 12 + 8)};
    if (idx[0] >= vertices || idx[1] >= vertices || idx[2] >= vertices) continue;
    TVertex v[3] = {vertex(idx[0]), vertex(idx[1]), vertex(idx[2])};
    // Sorting by y puts v[1] between the top and bottom vertices.
    std::sort(v, v + 3, [](const TVertex& a, const TVertex& b) { return a.Y < b.Y; });
    // Steps coarse enough for the triangle's bounding box to fit the bound.
    const double width = std::max({v[0].X, v[1].X, v[2].X}) - std::min({v[0].X, v[1].X, v[2].X});
    const double height = v[2].Y - v[0].Y;
    // A 99-by-99 box with a limit of 1000 gives ceil(sqrt(10000 / 1000)) = 4.
    const double step = std::max(minimumStep, std::ceil(std::sqrt((width + 1) * (height + 1) / static_cast<double>(limit))));
    auto along = [](const TVertex& a, const TVertex& b, double y) {
      // An edge with equal end heights uses t = 0, which avoids dividing by zero.
      const double t = b.Y == a.Y ? 0 : (y - a.Y) / (b.Y - a.Y);
      TVertex r{a.X + (b.X - a.X) * t, y, {}};
      for (int c = 0; c < 3; ++c) r.C[c] = a.C[c] + (b.C[c] - a.C[c]) * t;
      return r;
    };
    // Rows count as marks too, so a thin sliver of huge height ends as well.
    for (double y = v[0].Y; y <= v[2].Y && marks < limit; y += step, ++marks) {
      TVertex left = along(v[0], v[2], y);
      // The long edge v0–v2 is always one side. The other side follows v0–v1 above v1 and v1–v2
      // below it.
      TVertex right = y <= v[1].Y ? along(v[0], v[1], y) : along(v[1], v[2], y);
      // Swapping makes the inner loop run from left to right.
      if (left.X > right.X) std::swap(left, right);
      for (double x = left.X; x <= right.X && marks < limit; x += step, ++marks) {
        const double t = right.X == left.X ? 0 : (x - left.X) / (right.X - left.X);
        fPainter.SetFillColor(std::round(left.C[0] + (right.C[0] - left.C[0]) * t) / 255,
                              std::round(left.C[1] + (right.C[1] - left.C[1]) * t) / 255,
                              std::round(left.C[2] + (right.C[2] - left.C[2]) * t) / 255);
        // Each box starts one unit early and is step + 2 wide, so neighbouring boxes overlap.
        const double px = std::round(x) - 1, py = std::round(y) - 1;
        fPainter.DrawBox(TransformX(px, py), TransformY(px, py), ScaleWidth(step + 2), ScaleHeight(step + 2), true,
                         false);
      }
    }
  }
  fGradientMarksLeft -= marks;
}

// Returns false for record types it does not handle, leaving them to the caller.
bool TPDFMetafile::DispatchBitmap(const TEmfRecord& record) {
  switch (record.Type()) {
    // Field offsets for each blit layout. Type 81 keeps its destination size at 72 and 76 and its
    // operation at 68, and its source rows count from the bottom.
    case 76: DoBlit(record, {24, 28, 32, 36, 44, 48, 0, 0, 40, 84, 92, false}); break;
    case 77: DoBlit(record, {24, 28, 32, 36, 44, 48, 100, 104, 40, 84, 92, false}); break;
    case 81: DoBlit(record, {24, 28, 72, 76, 32, 36, 40, 44, 68, 48, 56, true}); break;
    case 78: DoMaskBlit(record); break;
    case 79: DoPlgBlit(record); break;
    case 114: DoAlphaBlend(record); break;
    case 116: DoTransparentBlit(record); break;
    case 118: DoGradientFill(record); break;
    default: return false;
  }
  return true;
}

}  // namespace zarvel
