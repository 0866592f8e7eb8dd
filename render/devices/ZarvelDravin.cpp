#include "render/devices/ZarvelDravin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "render/devices/ZarvelImageStreams.h"

namespace zarvel {

using platform::TSurfaceColor;
using platform::TSurfaceFillRule;
using platform::TSurfacePathOp;
using platform::TSurfacePen;

namespace {

TSurfaceColor ColorOf(uint32_t packed, double alpha) {
  return {(packed & 0xFF) / 255.0, ((packed >> 8) & 0xFF) / 255.0, ((packed >> 16) & 0xFF) / 255.0, alpha};
}

uint8_t Channel(uint32_t argb, int shift) { return static_cast<uint8_t>((argb >> shift) & 0xFF); }

bool InKeyRange(const TRasterColor& c, uint32_t low, uint32_t high) {
  return c.Red >= Channel(low, 16) && c.Red <= Channel(high, 16) && c.Green >= Channel(low, 8) &&
         c.Green <= Channel(high, 8) && c.Blue >= Channel(low, 0) && c.Blue <= Channel(high, 0);
}

uint32_t Premultiplied(const TRasterColor& c, uint32_t alpha) {
  const auto mul = [alpha](uint32_t v) { return (v * alpha + 127) / 255; };
  return alpha << 24 | mul(c.Red) << 16 | mul(c.Green) << 8 | mul(c.Blue);
}

// Halves to even, as the plain mode places every point; NaN stays for the
// surface to clamp.
double RoundEven(double value) { return std::nearbyint(value); }

// Row `y` of `raster` as opaque pixels (alpha 255, which premultiplies to the
// colour itself). The depths images come in are read a row at a time; the
// 15- and 16-bit words, which no decoder gives, go through PixelColor.
// Each index of a row of 1-, 4- or 8-bit palette indexes, looked up in `table`.
template <typename Table, typename Pixel>
void LookUpIndexedRow(const uint8_t* row, int32_t bits, int32_t width, const Table& table, Pixel* out) {
  if (bits == 8)
    for (int32_t x = 0; x < width; ++x) out[x] = table[row[x]];
  else if (bits == 4)
    for (int32_t x = 0; x < width; ++x) out[x] = table[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
  else
    for (int32_t x = 0; x < width; ++x) out[x] = table[(row[x >> 3] >> (7 - (x & 7))) & 1];
}

void ReadOpaqueRow(const TPDFRaster& raster, int32_t y, uint32_t* out) {
  const auto opaque = [](uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
  };
  const uint8_t* row = raster.ScanLine(y);
  const int32_t width = raster.Width();
  const int32_t bits = raster.BitsPerPixel();
  if (bits == 24 || bits == 32) {
    const size_t step = size_t(bits / 8);
    for (int32_t x = 0; x < width; ++x, row += step) out[x] = opaque(row[2], row[1], row[0]);
    return;
  }
  if (bits == 1 || bits == 4 || bits == 8) {
    // Indexes past the palette's end read as black, as PixelColor has them.
    // Only the indexes the depth can hold are looked up: the glyphs of a
    // bitmap font are 1-bit images of a few rows, read by the thousand.
    uint32_t table[256];
    const std::vector<TRasterColor>& palette = raster.Palette();
    const size_t entries = size_t{1} << bits;
    for (size_t i = 0; i < entries; ++i)
      table[i] = i < palette.size() ? opaque(palette[i].Red, palette[i].Green, palette[i].Blue) : opaque(0, 0, 0);
    LookUpIndexedRow(row, bits, width, table, out);
    return;
  }
  for (int32_t x = 0; x < width; ++x) {
    const TRasterColor c = raster.PixelColor(x, y);
    out[x] = opaque(c.Red, c.Green, c.Blue);
  }
}

TRasterColor ColorOfOpaque(uint32_t pixel) {
  return {Channel(pixel, 16), Channel(pixel, 8), Channel(pixel, 0)};
}

// An upright rectangle as a clip is widened to the whole pixels it touches,
// as other readers clip to boxes: an image or a fill clipped to a box at a
// fraction of a pixel keeps solid edges, not a faded row. `path` is left as
// it is unless it is one upright rectangle with some area: four corners
// (the fifth, if any, back at the first), closed or not.
void WidenUprightRectangle(platform::TSurfacePath& path) {
  const std::vector<TSurfacePathOp>& ops = path.Ops;
  size_t lines = 0;
  while (1 + lines < ops.size() && ops[1 + lines] == TSurfacePathOp::LineTo) ++lines;
  const size_t end = 1 + lines + (1 + lines < ops.size() && ops[1 + lines] == TSurfacePathOp::Close ? 1 : 0);
  if (ops.empty() || ops[0] != TSurfacePathOp::MoveTo || end != ops.size() || (lines != 3 && lines != 4)) return;
  const std::vector<double>& c = path.Coords;
  if (c.size() != 2 * (lines + 1)) return;
  constexpr double kSlack = 1e-3;  // of a pixel: rounding in the producer's matrix
  const auto same = [](double a, double b) { return std::fabs(a - b) <= kSlack; };
  if (lines == 4 && !(same(c[8], c[0]) && same(c[9], c[1]))) return;
  const bool flatFirst = same(c[1], c[3]) && same(c[2], c[4]) && same(c[5], c[7]) && same(c[6], c[0]);
  const bool tallFirst = same(c[0], c[2]) && same(c[3], c[5]) && same(c[4], c[6]) && same(c[7], c[1]);
  if (!flatFirst && !tallFirst) return;
  const double minX = std::min({c[0], c[2], c[4]}), maxX = std::max({c[0], c[2], c[4]});
  const double minY = std::min({c[1], c[3], c[5]}), maxY = std::max({c[1], c[3], c[5]});
  if (maxX - minX <= kSlack || maxY - minY <= kSlack) return;
  // An edge a hair past a pixel boundary does not take the next pixel.
  const double left = std::floor(minX + kSlack), right = std::ceil(maxX - kSlack);
  const double top = std::floor(minY + kSlack), bottom = std::ceil(maxY - kSlack);
  path.Ops = {TSurfacePathOp::MoveTo, TSurfacePathOp::LineTo, TSurfacePathOp::LineTo, TSurfacePathOp::LineTo,
              TSurfacePathOp::Close};
  path.Coords = {left, top, right, top, right, bottom, left, bottom};
}

}  // namespace

std::unique_ptr<TPDFDravinImage> TPDFDravinImage::Borrowing(const TPDFRaster& source) {
  auto image = std::make_unique<TPDFDravinImage>();
  image->fBorrowed = &source;
  return image;
}

namespace {

// The gray level of each palette index of an indexed raster whose palette
// is all grays (indexes past its end read as black, as ReadOpaqueRow has
// them); false for any other raster.
bool GrayLevels(const TPDFRaster& raster, std::array<uint8_t, 256>& levels) {
  const int32_t bits = raster.BitsPerPixel();
  if (bits != 1 && bits != 4 && bits != 8) return false;
  const std::vector<TRasterColor>& palette = raster.Palette();
  levels.fill(0);
  for (size_t i = 0; i < palette.size() && i < levels.size(); ++i) {
    const TRasterColor& c = palette[i];
    if (c.Red != c.Green || c.Green != c.Blue) return false;
    levels[i] = c.Red;
  }
  return true;
}

void ReadGrayRow(const TPDFRaster& raster, const std::array<uint8_t, 256>& levels, int32_t y, uint8_t* out) {
  const uint8_t* row = raster.ScanLine(y);
  const int32_t width = raster.Width();
  LookUpIndexedRow(row, raster.BitsPerPixel(), width, levels, out);
}

}  // namespace

// The pixels are written straight into the surface image a row at a time;
// only an image that has a mask, an alpha channel or a colour key works out
// each pixel's opacity. An opaque image of gray palette entries (a scan in
// gray or black and white) is held at a byte a pixel.
const platform::TSurfaceImage* TPDFDravinImage::SurfaceImage() const {
  if (fBuilt) return fCache.get();
  fBuilt = true;
  const TPDFRaster& bitmap = Pixels();
  const int32_t w = bitmap.Width(), h = bitmap.Height();
  if (bitmap.Empty() || uint64_t(w) * uint64_t(h) > platform::TDrawingSurface::kMaxPixels) return nullptr;
  const bool hasAlpha = Alpha.size() == size_t(w) * size_t(h);
  const bool opaque = !hasAlpha && Mask.Empty() && !HasColorKey;
  std::array<uint8_t, 256> levels{};
  if (opaque && GrayLevels(bitmap, levels)) {
    fCache = platform::MakeGraySurfaceImage(
        w, h, [&bitmap, &levels](int32_t y, uint8_t* row) { ReadGrayRow(bitmap, levels, y, row); });
    return fCache.get();
  }
  std::vector<uint32_t> maskRow(Mask.Empty() ? 0 : size_t(Mask.Width()));
  int32_t maskRowRead = -1;
  fCache = platform::MakeSurfaceImage(w, h, [&](int32_t y, uint32_t* row) {
    ReadOpaqueRow(bitmap, y, row);
    if (opaque) return;
    const int32_t maskY = Mask.Empty() ? 0 : int32_t(int64_t(y) * Mask.Height() / h);
    if (!Mask.Empty() && maskY != maskRowRead) {
      ReadOpaqueRow(Mask, maskY, maskRow.data());
      maskRowRead = maskY;
    }
    for (int32_t x = 0; x < w; ++x) {
      const TRasterColor color = ColorOfOpaque(row[x]);
      uint32_t alpha = hasAlpha ? uint8_t(Alpha[size_t(y) * size_t(w) + size_t(x)]) : 255;
      if (!Mask.Empty()) alpha = alpha * Channel(maskRow[size_t(int64_t(x) * Mask.Width() / w)], 0) / 255;
      if (HasColorKey && InKeyRange(color, LowKey, HighKey)) alpha = 0;
      row[x] = Premultiplied(color, alpha);
    }
  });
  return fCache.get();
}

TPDFDravin::~TPDFDravin() = default;

void TPDFDravin::AttachDC(platform::TDrawingSurface* surface) {
  fSurface = surface;
  fMode = mdPlain;
  if (!fSurface) return;
  fSurface->SetAntialias(false);
  fSurface->SetImageFilter(false);
}

void TPDFDravin::AttachGdiPlus(platform::TDrawingSurface* surface, const TGDIPlusSettings& settings) {
  fSettings = settings;
  fSurface = surface;
  // The drawing is built in: it never fails to load, so the plain mode is
  // only for those who ask for it.
  fMode = GdiPlusStatus() == kGdiPlusReady ? mdFull : mdPlain;
  if (!fSurface) return;
  fSurface->SetAntialias(fMode == mdFull && settings.AntiAlias);
  fSurface->SetImageFilter(fMode == mdFull && settings.AntiAlias);
}

double TPDFDravin::Place(double value) const { return fMode == mdPlain ? RoundEven(value) : value; }

void TPDFDravin::AddPoint(double x, double y) {
  fPath.Coords.push_back(Place(x));
  fPath.Coords.push_back(Place(y));
  ++fPathPoints;
}

void TPDFDravin::BeginPath() {
  if (fMode == mdNone) return;
  fPath.Clear();
  fPathPoints = 0;
  fHasPath = true;
}

void TPDFDravin::MoveTo(double x, double y) {
  fCurrentX = x;
  fCurrentY = y;
  if (fMode == mdNone || (fMode == mdFull && !fHasPath)) return;
  fHasPath = true;
  fPath.Ops.push_back(TSurfacePathOp::MoveTo);
  AddPoint(x, y);
}

void TPDFDravin::LineTo(double x, double y) {
  fCurrentX = x;
  fCurrentY = y;
  if (fMode == mdNone || (fMode == mdFull && !fHasPath)) return;
  fHasPath = true;
  fPath.Ops.push_back(TSurfacePathOp::LineTo);
  AddPoint(x, y);
}

void TPDFDravin::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  fCurrentX = x3;
  fCurrentY = y3;
  if (fMode == mdNone || (fMode == mdFull && !fHasPath)) return;
  fHasPath = true;
  fPath.Ops.push_back(TSurfacePathOp::CurveTo);
  AddPoint(x1, y1);
  AddPoint(x2, y2);
  AddPoint(x3, y3);
}

void TPDFDravin::QuadCurveTo(double cx, double cy, double x, double y) {
  const double x0 = fCurrentX, y0 = fCurrentY;
  CurveTo(x0 + (cx - x0) * 2 / 3, y0 + (cy - y0) * 2 / 3, cx + (x - cx) / 3, cy + (y - cy) / 3, x, y);
}

void TPDFDravin::ClosePath() {
  if (fMode == mdNone || (fMode == mdFull && !fHasPath)) return;
  fPath.Ops.push_back(TSurfacePathOp::Close);
}

void TPDFDravin::SetDash(std::vector<float> dashes, double phase) {
  fDashArray = std::move(dashes);
  fDashPhase = phase;
}

TSurfaceFillRule TPDFDravin::Rule() const {
  return fMode == mdFull && fFillRule == 1 ? TSurfaceFillRule::Winding : TSurfaceFillRule::EvenOdd;
}

TSurfacePen TPDFDravin::Pen() const {
  TSurfacePen pen;
  if (fMode == mdPlain) {
    // A plain pen: whole pixels, solid, round ends and corners.
    pen.Width = std::max(1.0, RoundEven(fLineWidth));
    pen.Cap = 1;
    pen.Join = 1;
    return pen;
  }
  pen.Width = fLineWidth;
  pen.Cap = fLineCap;
  pen.Join = fLineJoin;
  pen.MiterLimit = fMiterLimit;
  // The pen takes lengths in widths; the surface in pixels.
  const double unit = fLineWidth > 0 ? fLineWidth : 1.0;
  for (const float d : fDashArray) pen.Dashes.push_back(double(d) * unit);
  pen.DashOffset = fDashPhase * unit;
  return pen;
}

void TPDFDravin::Paint(bool fill, bool stroke) {
  if (fMode == mdNone) return;
  if (fMode == mdFull && !fHasPath) return;
  // A path without a segment paints nothing: a show whose glyphs all came
  // from masks leaves one.
  if (Drawing() && !fPath.Empty()) {
    if (fMode == mdFull && fPathPoints == 2) LineTo(fCurrentX, fCurrentY);
    const bool full = fMode == mdFull;
    const TSurfaceColor fillColor = ColorOf(fFillColor, full ? fFillOpacity : 1.0);
    const TSurfaceColor strokeColor = ColorOf(fStrokeColor, full ? fStrokeOpacity : 1.0);
    if (fill && stroke) fSurface->FillStroke(fPath, Rule(), fillColor, Pen(), strokeColor);
    else if (fill) fSurface->Fill(fPath, Rule(), fillColor);
    else if (stroke) fSurface->Stroke(fPath, Pen(), strokeColor);
  }
  FinishPath();
}

bool TPDFDravin::ShowGlyphs(const platform::TSurfaceFont& font, const double matrix[4],
                            const std::vector<platform::TSurfaceGlyph>& glyphs) {
  if (fMode != mdFull || !Drawing()) return false;
  return fSurface->ShowGlyphs(font, matrix, glyphs, ColorOf(fFillColor, fFillOpacity));
}

bool TPDFDravin::FillMask(const platform::TCoverageMask& mask, int32_t x, int32_t y) {
  if (fMode != mdFull || !Drawing()) return false;
  return fSurface->FillMask(mask, x, y, ColorOf(fFillColor, fFillOpacity));
}

void TPDFDravin::StrokePath() { Paint(false, true); }
void TPDFDravin::FillPath() { Paint(true, false); }
void TPDFDravin::FillStrokePath() { Paint(true, true); }

void TPDFDravin::SetClip(uint8_t rule) {
  SetFillRule(rule);
  if (fMode != mdFull) return;
  fClipPending = true;
  fClipChanged = true;
}

void TPDFDravin::EndPath() {
  if (fMode == mdFull && fHasPath) FinishPath();
  fPath.Clear();
  fPathPoints = 0;
  fHasPath = false;
}

TPDFDravin::TPendingPath TPDFDravin::TakePath() {
  TPendingPath pending{std::move(fPath), fPathPoints, fHasPath, fClipPending, fFillRule, fCurrentX, fCurrentY};
  fPath.Clear();
  fPathPoints = 0;
  fHasPath = false;
  fClipPending = false;
  return pending;
}

void TPDFDravin::PutPath(TPendingPath path) {
  fPath = std::move(path.Path);
  fPathPoints = path.Points;
  fHasPath = path.HasPath;
  fClipPending = path.ClipPending;
  fFillRule = path.Rule;
  fCurrentX = path.CurrentX;
  fCurrentY = path.CurrentY;
}

void TPDFDravin::FinishPath() {
  if (fMode == mdFull && fClipPending) {
    fClipPending = false;
    fCurrentClip = 0;
    const int32_t depth = fClip ? fClip->Depth + 1 : 1;
    if (depth <= kMaxClipDepth && Drawing()) {
      WidenUprightRectangle(fPath);
      fClip = std::make_shared<const TClipNode>(TClipNode{fClip, fPath, Rule(), depth});
      fSurface->IntersectClip(fPath, Rule());
    }
  }
  fPath.Clear();
  fPathPoints = 0;
  fHasPath = false;
}

uint32_t TPDFDravin::SaveClip() {
  if (fMode != mdFull) return 0;
  if (fClipChanged && fSavedClips.size() < size_t(kMaxSavedClips)) {
    fClipChanged = false;
    fSavedClips.push_back(fClip);
    fCurrentClip = static_cast<uint32_t>(fSavedClips.size());
  }
  return fCurrentClip;
}

void TPDFDravin::RestoreClip(uint32_t token) {
  if (fMode != mdFull || token == fCurrentClip || token == 0 || token > fSavedClips.size()) return;
  fCurrentClip = token;
  fClip = fSavedClips[token - 1];
  ApplyClip(fClip);
}

bool TPDFDravin::BeginGroup() {
  if (fMode != mdFull || !Drawing() || !fSurface->BeginGroup()) return false;
  fGroupClips.push_back({fClip, fCurrentClip, fClipChanged});
  return true;
}

void TPDFDravin::EndGroup(double alpha) {
  if (fGroupClips.empty()) return;
  fSurface->EndGroup(alpha);
  // The surface put back its clip of the group's start: so does the record.
  fClip = std::move(fGroupClips.back().Clip);
  fCurrentClip = fGroupClips.back().Token;
  fClipChanged = fGroupClips.back().Changed;
  fGroupClips.pop_back();
}

void TPDFDravin::ApplyClip(const std::shared_ptr<const TClipNode>& node) {
  if (!Drawing()) return;
  fSurface->ResetClip();
  std::vector<const TClipNode*> chain;
  for (const TClipNode* n = node.get(); n; n = n->Parent.get()) chain.push_back(n);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) fSurface->IntersectClip((*it)->Path, (*it)->Rule);
}

void TPDFDravin::DrawSurfaceImage(const platform::TSurfaceImage& image, int32_t width, int32_t height, double x1,
                                  double y1, double x2, double y2, double x3, double y3, double alpha) {
  if (!Drawing() || width <= 0 || height <= 0) return;
  const double matrix[6] = {(x2 - x1) / width, (y2 - y1) / width, (x3 - x1) / height, (y3 - y1) / height, x1, y1};
  fSurface->DrawImage(image, matrix, alpha);
}

void TPDFDravin::DrawImage(const TPDFCanvasImage& image, double x1, double y1, double x2, double y2, double x3,
                           double y3) {
  if (fMode != mdFull) return;
  const auto* dravinImage = dynamic_cast<const TPDFDravinImage*>(&image);
  if (!dravinImage || !Drawing()) return;
  const platform::TSurfaceImage* surfaceImage = dravinImage->SurfaceImage();
  if (!surfaceImage) return;
  const int32_t width = dravinImage->Pixels().Width(), height = dravinImage->Pixels().Height();
  const double across = std::hypot(x2 - x1, y2 - y1), down = std::hypot(x3 - x1, y3 - y1);
  const bool enlarged = across >= width && down >= height;
  const double past = TPDFDravinImage::kSharpEnlargement;
  const bool sharp = !dravinImage->Interpolate && enlarged &&
                     (dravinImage->Stencil || across > past * width || down > past * height);
  if (sharp) fSurface->SetImageFilter(false);
  DrawSurfaceImage(*surfaceImage, width, height, x1, y1, x2, y2, x3, y3, fFillOpacity);
  if (sharp) fSurface->SetImageFilter(fSettings.AntiAlias);
}

void TPDFDravin::DrawGraphic(const TPDFRaster& graphic, double x, double y, double width, double height) {
  if (fMode == mdNone) return;
  TPDFDravinImage image(graphic);
  const platform::TSurfaceImage* surfaceImage = image.SurfaceImage();
  if (!surfaceImage) return;
  double left = x, top = y, right = x + width, bottom = y + height;
  if (fMode == mdPlain) {
    left = RoundEven(left);
    top = RoundEven(top);
    right = RoundEven(right);
    bottom = RoundEven(bottom);
  }
  DrawSurfaceImage(*surfaceImage, graphic.Width(), graphic.Height(), left, top, right, top, left, bottom, 1.0);
}

std::shared_ptr<TPDFDravinImage> TPDFDravin::ImageOfStream(std::string_view bytes) {
  const size_t hash = std::hash<std::string_view>{}(bytes);
  for (auto it = fStreamCache.begin(); it != fStreamCache.end(); ++it) {
    if (it->Hash == hash && it->Bytes == bytes) {
      fStreamCache.splice(fStreamCache.begin(), fStreamCache, it);
      return it->Image;
    }
  }
  TDecodedImage decoded;
  if (!DecodeImageStream(bytes, decoded)) return nullptr;
  auto image = std::make_shared<TPDFDravinImage>(std::move(decoded.Bitmap));
  image->Alpha = std::move(decoded.Alpha);
  if (bytes.size() > kMaxCachedStreamBytes) return image;
  fStreamCache.push_front({hash, std::string(bytes), image});
  if (fStreamCache.size() > kImageCacheEntries) fStreamCache.pop_back();
  return image;
}

void TPDFDravin::DrawImageStream(std::string_view bytes, bool /*useColorManagement*/, double x, double y,
                                 double width, double height) {
  DrawImageStreamPoints(bytes, x, y, x + width, y, x, y + height);
}

void TPDFDravin::DrawImageStreamPoints(std::string_view bytes, double x1, double y1, double x2, double y2, double x3,
                                       double y3) {
  if (fMode != mdFull) return;
  const std::shared_ptr<TPDFDravinImage> image = ImageOfStream(bytes);
  if (!image) return;
  if (const platform::TSurfaceImage* surfaceImage = image->SurfaceImage())
    DrawSurfaceImage(*surfaceImage, image->Bitmap.Width(), image->Bitmap.Height(), x1, y1, x2, y2, x3, y3, 1.0);
}

void TPDFDravin::DrawImageStreamKeyed(std::string_view bytes, int32_t sourceWidth, double x1, double y1, double x2,
                                      double y2, double x3, double y3, int32_t sourceHeight, uint32_t lowKey,
                                      uint32_t highKey) {
  if (fMode != mdFull || sourceWidth <= 0 || sourceHeight <= 0) return;
  const std::shared_ptr<TPDFDravinImage> decoded = ImageOfStream(bytes);
  if (!decoded) return;
  TPDFDravinImage keyed(decoded->Bitmap.Crop(0, 0, sourceWidth, sourceHeight));
  if (keyed.Bitmap.Empty()) return;
  if (!decoded->Alpha.empty()) {
    const int32_t w = keyed.Bitmap.Width(), h = keyed.Bitmap.Height();
    keyed.Alpha.resize(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        keyed.Alpha[size_t(y) * size_t(w) + size_t(x)] =
            decoded->Alpha[size_t(y) * size_t(decoded->Bitmap.Width()) + size_t(x)];
  }
  keyed.HasColorKey = true;
  keyed.LowKey = lowKey;
  keyed.HighKey = highKey;
  if (const platform::TSurfaceImage* surfaceImage = keyed.SurfaceImage())
    DrawSurfaceImage(*surfaceImage, sourceWidth, sourceHeight, x1, y1, x2, y2, x3, y3, 1.0);
}

}  // namespace zarvel
