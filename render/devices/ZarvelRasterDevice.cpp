// The raster device: the page's target made (or taken from the print job)
// and its matrix, paths through the current matrix onto the raster canvas,
// the canvas's pen and fill set from the state before each paint.
#include "render/devices/ZarvelRasterDevice.h"

#include <algorithm>
#include <cmath>

#include "core/ZarvelUnicode.h"
#include "fonts/ZarvelFontCollection.h"
#include "fonts/ZarvelGenericCanvas.h"
#include "fonts/ZarvelType3Fonts.h"
#include "images/ZarvelBMP.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/decode/ZarvelImageDecoder.h"
#include "render/devices/ZarvelImageDraw.h"
#include "render/devices/ZarvelMetafileSurface.h"

namespace zarvel {

namespace {

int32_t Nearest(double value) {
  if (!(value > -2147483648.0 && value < 2147483647.0)) return 0;
  return static_cast<int32_t>(std::nearbyint(value));
}

// A side of the target: the nearest whole number, one more when that falls
// short of the page extent.
int64_t TargetSide(double extent, double resolution) {
  const double exact = extent * resolution / 72;
  if (!(exact >= 0 && exact < 1e12)) return 0;
  auto side = static_cast<int64_t>(std::nearbyint(exact));
  if (extent * resolution > 72.0 * double(side)) ++side;
  return side;
}

// One side of an upright image's extent widened to whole pixels: the pixels
// it touches are covered fully, as pdftoppm and mutool cover them. A rule
// drawn as a scaled one-pixel image is then as dark as readers show it, not a
// grey smear; a scan's edge on a page of fractional size leaves no pale line
// at the page's border; and strips of one picture meet without a seam. An
// edge within a sixteenth of a pixel of a boundary stays on it: a page drawn
// back from a recording comes a hundredth or two past its pixels, and
// covering one more would stretch the whole picture by a pixel.
void WidenToPixels(double& origin, double& extent) {
  constexpr double kSlack = 1.0 / 16;
  const double low = std::min(origin, origin + extent), high = std::max(origin, origin + extent);
  const double first = std::floor(low + kSlack);
  const double last = std::max(first + 1, std::ceil(high - kSlack));
  if (extent >= 0) origin = first, extent = last - first;
  else origin = last, extent = first - last;
}

// An image matrix whose unit square is upright or turned a quarter, its
// sides widened to cover the pixels they touch; any other matrix as it is.
TPDFMatrix FittedToPixels(TPDFMatrix m) {
  constexpr double kLimit = 1e7;
  if (!(std::fabs(m.e) < kLimit && std::fabs(m.f) < kLimit && std::fabs(m.a) + std::fabs(m.b) < kLimit &&
        std::fabs(m.c) + std::fabs(m.d) < kLimit))
    return m;
  if (m.b == 0 && m.c == 0) {
    WidenToPixels(m.e, m.a);
    WidenToPixels(m.f, m.d);
  } else if (m.a == 0 && m.d == 0) {
    WidenToPixels(m.e, m.c);
    WidenToPixels(m.f, m.b);
  }
  return m;
}

}  // namespace

void ClipToBox(TPDFDravin& canvas, const TPDFMatrix& matrix, const double box[4]) {
  const TPDFPoint a = MatrixTransformPoint(matrix, {box[0], box[1]});
  const TPDFPoint b = MatrixTransformPoint(matrix, {box[2], box[1]});
  const TPDFPoint c = MatrixTransformPoint(matrix, {box[2], box[3]});
  const TPDFPoint d = MatrixTransformPoint(matrix, {box[0], box[3]});
  canvas.BeginPath();
  canvas.MoveTo(a.x, a.y);
  canvas.LineTo(b.x, b.y);
  canvas.LineTo(c.x, c.y);
  canvas.LineTo(d.x, d.y);
  canvas.ClosePath();
  canvas.SetClip(1);
  canvas.EndPath();
}

TPDFRasterDevice::~TPDFRasterDevice() = default;

bool TPDFRasterDevice::BeginPage(TPDFPageFrame& frame) {
  // Until a target is made the output keeps a placeholder size.
  frame.OutputWidth = 10;
  frame.OutputHeight = 10;
  fCanvas = std::make_unique<TPDFDravin>();
  fSavedPoints.clear();
  fAnnotationClips.clear();
  fCurrent = {10, 700};
  bool ready = false;
  switch (fTarget) {
    case TTarget::Bitmap: ready = BeginBitmap(frame); break;
    case TTarget::WindowsMetafile:
    case TTarget::EnhancedMetafile: ready = BeginMetafile(frame); break;
    case TTarget::PrinterPage: ready = BeginPrinterPage(frame); break;
  }
  fResolution = frame.Resolution;
  return ready;
}

namespace {

// The bytes of the page's BMP file: headers, then rows padded to four bytes.
size_t BMP24Size(int32_t width, int32_t height) {
  return BMP24Headers(width, height).size() + size_t(TPDFRaster::StrideFor(width, 24)) * size_t(height);
}

// A page surface in `memory`, sized to hold the surface and, later, the
// page's BMP file written over it.
std::unique_ptr<platform::TDrawingSurface> SurfaceInOutput(std::string& memory, int32_t width, int32_t height) {
  const size_t surfaceBytes = platform::ImageSurfaceBytes(width, height);
  if (surfaceBytes == 0) return nullptr;
  const size_t bytes = std::max(surfaceBytes, BMP24Size(width, height));
  // Memory more than twice what the page needs is let go, as the pixel
  // memory lets it go: one large page does not leave every later result
  // that large. Memory too small is let go before the larger is taken, not
  // after (as growing the string would): its content is not wanted, and
  // the two never coexist.
  if (memory.capacity() / 2 > bytes || memory.capacity() < bytes) std::string().swap(memory);
  // White as it is sized: the page is written once before drawing, not
  // zeroed and then painted.
  memory.assign(bytes, '\xFF');
  return platform::CreateImageSurfaceIn(reinterpret_cast<unsigned char*>(memory.data()), width, height);
}

}  // namespace

bool TPDFRasterDevice::BeginBitmap(TPDFPageFrame& frame) {
  const int32_t rotation = frame.Rotation;
  const bool turned = rotation == 90 || rotation == 270;
  const double resolution = frame.Resolution;
  const int64_t w = TargetSide(turned ? frame.Height : frame.Width, resolution);
  const int64_t h = TargetSide(turned ? frame.Width : frame.Height, resolution);
  fBitmap.reset();
  const std::string size = std::to_string(w) + " by " + std::to_string(h) + " pixels";
  if (w < 1 || h < 1 || w > platform::TDrawingSurface::kMaxSide || h > platform::TDrawingSurface::kMaxSide ||
      uint64_t(w) * uint64_t(h) > platform::TDrawingSurface::kMaxPixels) {
    frame.Error = "Rendering refused: a page of " + size + " is past the size limit";
    return false;
  }
  fBitmap = OutputMemory != nullptr ? SurfaceInOutput(*OutputMemory, int32_t(w), int32_t(h))
                                    : platform::CreateImageSurface(int32_t(w), int32_t(h));
  if (!fBitmap) {
    frame.Error = "Rendering refused: no surface of " + size;
    return false;
  }
  frame.OutputWidth = int32_t(w);
  frame.OutputHeight = int32_t(h);
  frame.Matrix = TargetMatrix(frame, rotation);
  Attach(fBitmap.get());
  return true;
}

bool TPDFRasterDevice::BeginMetafile(TPDFPageFrame& frame) {
  const int32_t w = Nearest(frame.Width * frame.Resolution / 72), h = Nearest(frame.Height * frame.Resolution / 72);
  fMetafile = CreateMetafileSurface(w, h, frame.Resolution, fTarget == TTarget::EnhancedMetafile);
  frame.OutputWidth = w;
  frame.OutputHeight = h;
  if (!fMetafile) return false;
  frame.Matrix = TargetMatrix(frame, 0);
  Attach(fMetafile.get());
  return true;
}

bool TPDFRasterDevice::BeginPrinterPage(TPDFPageFrame& frame) {
  platform::TDrawingSurface* surface = Printer ? Printer->PageSurface() : nullptr;
  if (surface == nullptr) return false;
  if (Printer->Resolution() > 0) frame.Resolution = Printer->Resolution();
  frame.OutputWidth = Printer->DeviceCaps(TPDFPrintTarget::kPhysicalWidth);
  frame.OutputHeight = Printer->DeviceCaps(TPDFPrintTarget::kPhysicalHeight);
  frame.Matrix = PrinterMatrix(frame);
  // A sheet starts white like any other page.
  platform::TSurfacePath sheet;
  const double sw = surface->Width(), sh = surface->Height();
  sheet.Ops = {platform::TSurfacePathOp::MoveTo, platform::TSurfacePathOp::LineTo, platform::TSurfacePathOp::LineTo,
               platform::TSurfacePathOp::LineTo, platform::TSurfacePathOp::Close};
  sheet.Coords = {0, 0, sw, 0, sw, sh, 0, sh};
  surface->Fill(sheet, platform::TSurfaceFillRule::Winding, {1, 1, 1, 1});
  Attach(surface);
  return true;
}

void TPDFRasterDevice::Attach(platform::TDrawingSurface* surface) {
  if (GDIPlusSettings.UseGdiPlus) fCanvas->AttachGdiPlus(surface, GDIPlusSettings);
  else fCanvas->AttachDC(surface);
}

TPDFMatrix TPDFRasterDevice::TargetMatrix(const TPDFPageFrame& frame, int32_t rotation) {
  const double s = frame.Resolution / 72, w = frame.OutputWidth, h = frame.OutputHeight;
  TPDFMatrix page;
  switch (rotation) {
    case 90: page = {0, s, s, 0, 0, 0}; break;
    case 180: page = {-s, 0, 0, s, w, 0}; break;
    case 270: page = {0, -s, -s, 0, w, h}; break;
    default: page = {s, 0, 0, -s, 0, h}; break;
  }
  return MatrixMultiply(TPDFMatrix{1, 0, 0, 1, -frame.X1, -frame.Y1}, page);
}

TPDFMatrix TPDFRasterDevice::PrinterMatrix(const TPDFPageFrame& frame) const {
  const double s = frame.Resolution / 72, toPoints = 72 / frame.Resolution;
  const double x1 = frame.X1, y1 = frame.Y1;
  const double pw = Printer->DeviceCaps(TPDFPrintTarget::kHorzRes);
  const double ph = Printer->DeviceCaps(TPDFPrintTarget::kVertRes);
  const double physicalW = Printer->DeviceCaps(TPDFPrintTarget::kPhysicalWidth);
  const double physicalH = Printer->DeviceCaps(TPDFPrintTarget::kPhysicalHeight);
  const double ox = Printer->DeviceCaps(TPDFPrintTarget::kPhysicalOffsetX);
  const double oy = Printer->DeviceCaps(TPDFPrintTarget::kPhysicalOffsetY);
  TPDFMatrix current{1, 0, 0, 1, -ox, physicalH - oy};
  auto before = [&current](const TPDFMatrix& m) { current = MatrixMultiply(m, current); };

  before({s, 0, 0, -s, 0, 0});
  before({1, 0, 0, 1, -x1, -y1});
  double w = frame.Width, h = frame.Height, f = 1;
  const bool turned = PrintAutoRotate && ((w > h && pw < ph) || (w < h && pw > ph));
  auto centredDX = [&] { return (w - pw * toPoints) / 2 - ox * toPoints; };
  auto centredDY = [&] { return (h - ph * toPoints) / 2 - (physicalH - ph - oy) * toPoints; };
  if ((PrintScaleMode == 1 || PrintScaleMode == 2) && w > 0 && h > 0) {
    const double fx = turned ? pw * toPoints / h : pw * toPoints / w;
    const double fy = turned ? ph * toPoints / w : ph * toPoints / h;
    f = fx < fy ? fx : fy;
    if (PrintScaleMode == 2 && f > 1) f = 1;
    w *= f;
    h *= f;
    if (!PrintAutoRotate) before({1, 0, 0, 1, -centredDX(), -centredDY()});
  }
  if (PrintAutoRotate) {
    if (turned) {
      double dx, dy;
      if (f != 1) {
        dx = (w - ph * toPoints) / 2 - ox * toPoints;
        dy = (h - pw * toPoints) / 2 - (physicalH - ph - oy) * toPoints;
      } else {
        dx = (w - physicalH * toPoints) / 2;
        dy = (h - physicalW * toPoints) / 2;
      }
      before({0, 1, -1, 0, h - dy, -dx});
    } else if (f != 1) {
      before({1, 0, 0, 1, -centredDX(), -centredDY()});
    } else {
      before({1, 0, 0, 1, -(w - physicalW * toPoints) / 2, -(h - physicalH * toPoints) / 2});
    }
  }
  if (!PrintAutoRotate && PrintScaleMode == 0) before({1, 0, 0, 1, 0, physicalH * toPoints - h});
  if (f != 1) before({f, 0, 0, f, 0, 0});
  return current;
}

TPDFRaster TPDFRasterDevice::TakeBitmap() const {
  TPDFRaster raster;
  if (!fBitmap) return raster;
  const int32_t w = fBitmap->Width(), h = fBitmap->Height();
  if (!raster.Resize(w, h, 24) || !fBitmap->ReadBGRInto(raster.ScanLine(0), ptrdiff_t(raster.Stride()))) return {};
  return raster;
}

bool TPDFRasterDevice::TakeBitmapAsBMP(std::string& out) const {
  if (!fBitmap) return false;
  const int32_t w = fBitmap->Width(), h = fBitmap->Height();
  std::string bmp = BMP24Headers(w, h);
  if (bmp.empty()) return false;
  // BMP rows run bottom up, blue first, each padded with zeros to four
  // bytes. The file is sized once (grown row by row it was copied as it
  // grew) and each row made in a small buffer and appended, so the large
  // memory is written once, not zeroed first and then written.
  const size_t stride = size_t(TPDFRaster::StrideFor(w, 24));
  bmp.reserve(bmp.size() + stride * size_t(h));
  std::string row(stride, '\0');
  auto* samples = reinterpret_cast<uint8_t*>(row.data());
  for (int32_t y = h - 1; y >= 0; --y) {
    if (!fBitmap->ReadBGRRow(y, samples)) return false;
    bmp += row;
  }
  out = std::move(bmp);
  return true;
}

bool TPDFRasterDevice::FinishBitmapAsBMP() {
  if (!fBitmap || OutputMemory == nullptr) return false;
  const int32_t w = fBitmap->Width(), h = fBitmap->Height();
  const std::string headers = BMP24Headers(w, h);
  if (headers.empty()) return false;
  const size_t stride = size_t(TPDFRaster::StrideFor(w, 24)), surfaceStride = platform::ImageSurfaceBytes(w, 1);
  // The surface lies bottom row first, as the file does, and file row k
  // ends before surface row k + 1 begins as long as the headers fit in what
  // a row saves (the narrowest pages do not: they are copied).
  if (headers.size() + stride > surfaceStride) {
    std::string copy;
    if (!TakeBitmapAsBMP(copy)) return false;
    fBitmap.reset();
    *OutputMemory = std::move(copy);
    return true;
  }
  auto* rows = reinterpret_cast<uint8_t*>(OutputMemory->data() + headers.size());
  // File row 0 starts past its surface row, so that row goes by a copy; every
  // later one starts at or before its surface row and is packed in place.
  std::string first(stride, '\0');
  if (!fBitmap->ReadBGRRow(h - 1, reinterpret_cast<uint8_t*>(first.data()))) return false;
  for (int32_t k = 1; k < h; ++k) {
    uint8_t* row = rows + size_t(k) * stride;
    if (!fBitmap->ReadBGRRow(h - 1 - k, row)) return false;
    std::fill(row + size_t(w) * 3, row + stride, uint8_t{0});  // the row's padding
  }
  std::copy(first.begin(), first.end(), rows);
  fBitmap.reset();  // its pixels are the file now
  std::copy(headers.begin(), headers.end(), OutputMemory->data());
  OutputMemory->resize(headers.size() + stride * size_t(h));
  return true;
}

std::string TPDFRasterDevice::FinishMetafile() { return fMetafile ? fMetafile->Finish() : std::string(); }

uint32_t TPDFRasterDevice::SaveState() {
  fSavedPoints.push_back(fCurrent);
  return fCanvas->SaveClip();
}

void TPDFRasterDevice::RestoreState() {
  if (fSavedPoints.empty()) return;
  fCurrent = fSavedPoints.back();
  fSavedPoints.pop_back();
}

void TPDFRasterDevice::MoveTo(double x, double y, const TPDFMatrix& m) {
  const TPDFPoint p = MatrixTransformPoint(m, {x, y});
  fCanvas->MoveTo(p.x, p.y);
  SetCurrentPoint(p);
}

void TPDFRasterDevice::LineTo(double x, double y, const TPDFMatrix& m) {
  const TPDFPoint p = MatrixTransformPoint(m, {x, y});
  fCanvas->LineTo(p.x, p.y);
  SetCurrentPoint(p);
}

void TPDFRasterDevice::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3,
                               const TPDFMatrix& m) {
  const TPDFPoint p1 = MatrixTransformPoint(m, {x1, y1}), p2 = MatrixTransformPoint(m, {x2, y2}),
                  p3 = MatrixTransformPoint(m, {x3, y3});
  fCanvas->CurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  SetCurrentPoint(p3);
}

void TPDFRasterDevice::CurveToV(double x2, double y2, double x3, double y3, const TPDFMatrix& m) {
  const TPDFPoint p1 = fCurrent, p2 = MatrixTransformPoint(m, {x2, y2}), p3 = MatrixTransformPoint(m, {x3, y3});
  fCanvas->CurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  SetCurrentPoint(p3);
}

void TPDFRasterDevice::CurveToY(double x1, double y1, double x3, double y3, const TPDFMatrix& m) {
  const TPDFPoint p1 = MatrixTransformPoint(m, {x1, y1}), p3 = MatrixTransformPoint(m, {x3, y3});
  fCanvas->CurveTo(p1.x, p1.y, p3.x, p3.y, p3.x, p3.y);
  SetCurrentPoint(p3);
}

void TPDFRasterDevice::Rectangle(double x, double y, double w, double h, const TPDFMatrix& m) {
  const TPDFPoint a = MatrixTransformPoint(m, {x, y}), b = MatrixTransformPoint(m, {x + w, y}),
                  c = MatrixTransformPoint(m, {x + w, y + h}), d = MatrixTransformPoint(m, {x, y + h});
  fCanvas->MoveTo(a.x, a.y);
  fCanvas->LineTo(b.x, b.y);
  fCanvas->LineTo(c.x, c.y);
  fCanvas->LineTo(d.x, d.y);
  fCanvas->ClosePath();
  SetCurrentPoint(a);
}

void TPDFRasterDevice::SetupStroke(const TPDFGraphicsState& state, const TPDFMatrix& m) {
  fCanvas->SetStrokeOpacity(state.StrokeAlpha);
  fCanvas->SetStrokeColor(state.StrokeColor);
  const TPDFPoint origin = MatrixTransformPoint(m, {0, 0}), across = MatrixTransformPoint(m, {0, state.LineWidth});
  double width = std::hypot(across.x - origin.x, across.y - origin.y);
  // A zero width is the thinnest line the device shows: one pixel,
  // whatever the matrix.
  if (state.LineWidth == 0 || !std::isfinite(width)) width = 1;
  fCanvas->SetLineWidth(width);
  std::vector<float> dashes;
  double phase = 0;
  if (!state.DashArray.empty() && width > 0) {
    // Dashes are lengths in user space and the pen takes them in pen
    // widths: measured through the matrix, they stay right for a zero-width
    // pen too.
    const TPDFPoint unit = MatrixTransformPoint(m, {0, 1});
    double scale = std::hypot(unit.x - origin.x, unit.y - origin.y) / width;
    if (!std::isfinite(scale) || scale > 1e6) scale = 0;
    for (double dash : state.DashArray) dashes.push_back(static_cast<float>(dash * scale));
    phase = state.DashPhase * scale;
  }
  fCanvas->SetDash(std::move(dashes), phase);
  fCanvas->SetLineJoin(state.LineJoin);
  fCanvas->SetLineCap(state.LineCap);
  fCanvas->SetMiterLimit(state.MiterLimit);
}

void TPDFRasterDevice::SetupFill(const TPDFGraphicsState& state, uint8_t rule) {
  fCanvas->SetFillOpacity(state.FillAlpha);
  fCanvas->SetFillRule(rule);
  fCanvas->SetFillColor(state.FillColor);
}

void TPDFRasterDevice::PaintPath(const TPDFPathPaint& paint, const TPDFGraphicsState& state, const TPDFMatrix& m) {
  if (paint.Stroke) SetupStroke(state, m);
  if (paint.Fill) SetupFill(state, paint.Rule);
  if (paint.Close) fCanvas->ClosePath();
  if (!paint.Visible) fCanvas->EndPath();
  else if (paint.Fill && paint.Stroke) fCanvas->FillStrokePath();
  else if (paint.Fill) fCanvas->FillPath();
  else fCanvas->StrokePath();
}

void TPDFRasterDevice::BeginForm(const TPDFMatrix&, const double* box, const TPDFMatrix& placed) {
  if (box != nullptr) ClipToBox(*fCanvas, placed, box);
}

// Glyphs still waiting go where they were shown: below the group, or in it.
bool TPDFRasterDevice::BeginGroup() {
  ShowTextRun();
  return fCanvas->BeginGroup();
}

void TPDFRasterDevice::EndGroup(double alpha) {
  ShowTextRun();
  fCanvas->EndGroup(alpha);
}

void TPDFRasterDevice::BeginAnnotation(const TPDFMatrix&, const TPDFMatrix& placed, const double* box) {
  fAnnotationClips.push_back(fCanvas->SaveClip());
  // An appearance starts from a fresh state, its current point included.
  fCurrent = {10, 700};
  ClipToBox(*fCanvas, placed, box);
}

void TPDFRasterDevice::EndAnnotation() {
  if (fAnnotationClips.empty()) return;
  fCanvas->RestoreClip(fAnnotationClips.back());
  fAnnotationClips.pop_back();
}

void TPDFRasterDevice::BeginTextShow(const TPDFGraphicsState& state, const TPDFMatrix& m) {
  // Glyphs still waiting (a show nested in a Type 3 glyph starts before
  // the outer one is painted) go in the colour they were shown in.
  ShowTextRun();
  fTextRun.Font = nullptr;
  SetupFill(state, 0);
  SetupStroke(state, m);
  // Filled text only: the outline of the other modes is what they paint.
  fTextAsGlyphs = fTarget == TTarget::PrinterPage && Printer != nullptr && state.Tr == 0 &&
                  fCanvas->Mode() == TPDFDravin::mdFull;
  // Masks are smooth: a canvas drawing without smoothing keeps outlines.
  fGlyphMasks = fTarget == TTarget::Bitmap && UseGlyphCache && state.Tr == 0 &&
                fCanvas->Mode() == TPDFDravin::mdFull && fCanvas->GDIPlusSettings().AntiAlias;
}

uint32_t TPDFRasterDevice::SurfaceGlyphOf(platform::TSurfaceFont& font, const TPDFFontCollectionData& data,
                                          std::string_view key) {
  // A TrueType program's glyph is the one its rasterizer draws for the key
  // (names, codes and glyph numbers go through the program's own tables).
  // A Type 1 or CFF program's glyphs are named; its other keys (the CIDs of
  // a CID-keyed CFF program, which FreeType and a subsetter number
  // differently) stay outlines.
  if (data.ProgramFormat == TPDFFontCollectionData::TProgramFormat::TrueType) {
    const auto* trueType = dynamic_cast<const TPDFTrueTypeRasterizer2*>(data.Rasterizer.get());
    const int32_t index = trueType ? trueType->GlyphIndexOfKey(key) : 0;
    return index > 0 ? uint32_t(index) : 0;
  }
  if (key.empty() || key.find(':') != std::string_view::npos) return 0;
  return font.GlyphOfName(std::string(key));
}

bool TPDFRasterDevice::ShowGlyphAsText(const TPDFShownGlyph& glyph) {
  if (fTextAsGlyphs) return ShowGlyphOfProgram(glyph);
  if (fGlyphMasks) return ShowGlyphFromCache(glyph);
  return false;
}

bool TPDFRasterDevice::ShowGlyphFromCache(const TPDFShownGlyph& glyph) {
  TPDFFontRasterizer* rasterizer = glyph.Font ? glyph.Font->Rasterizer.get() : nullptr;
  // A Type 3 glyph is content of its own, never an outline to keep.
  if (dynamic_cast<TPDFType3Rasterizer*>(rasterizer) != nullptr) return false;
  TPDFGlyphCache::TPlacedMask placed;
  TPDFGlyphCache& cache = SharedGlyphCache ? *SharedGlyphCache : fGlyphCache;
  if (rasterizer == nullptr || !cache.Place(*rasterizer, glyph.Key, glyph.Matrix, glyph.X, glyph.Rise, placed))
    return false;
  return placed.Mask == nullptr || fCanvas->FillMask(*placed.Mask, placed.X, placed.Y);
}

bool TPDFRasterDevice::ShowGlyphOfProgram(const TPDFShownGlyph& glyph) {
  if (glyph.Font == nullptr || glyph.Font->Program == nullptr || glyph.Fonts == nullptr) return false;
  platform::TSurfaceFont* font = Printer->SurfaceFontOf(*glyph.Font);
  if (font == nullptr) return false;
  const uint32_t index = SurfaceGlyphOf(*font, *glyph.Font, glyph.Key);
  if (index == 0 || !font->GlyphLoads(index)) return false;
  // Glyph space has 1,000 units to the em. A glyph the surface could not
  // place is left to its outline: once taken, it cannot go back.
  const TPDFMatrix& m = glyph.Matrix;
  const double em[4] = {m.a * 1000, m.b * 1000, m.c * 1000, m.d * 1000};
  const TPDFPoint origin = MatrixTransformPoint(m, {glyph.X, glyph.Rise});
  const double determinant = em[0] * em[3] - em[1] * em[2];
  constexpr double kLimit = 1e6;
  if (!(std::fabs(determinant) > 1e-6) || !std::isfinite(determinant) || !(std::fabs(origin.x) < kLimit) ||
      !(std::fabs(origin.y) < kLimit) || std::any_of(em, em + 4, [](double v) { return !(std::fabs(v) < kLimit); }))
    return false;
  if (fTextRun.Font != font || !std::equal(em, em + 4, fTextRun.Matrix)) {
    ShowTextRun();
    fTextRun.Font = font;
    std::copy(em, em + 4, fTextRun.Matrix);
  }
  fTextRun.Glyphs.push_back({index, origin.x, origin.y, UnicodeToUtf8(glyph.Fonts->CharCodeToUnicode(glyph.Code))});
  return true;
}

void TPDFRasterDevice::ShowTextRun() {
  if (fTextRun.Font != nullptr && !fTextRun.Glyphs.empty())
    fCanvas->ShowGlyphs(*fTextRun.Font, fTextRun.Matrix, fTextRun.Glyphs);
  fTextRun.Glyphs.clear();
}

void TPDFRasterDevice::PaintText(const TPDFGraphicsState& state, const TPDFMatrix& m) {
  ShowTextRun();
  const int32_t mode = state.Tr;
  const bool fill = mode == 0 || mode == 2 || mode == 4 || mode == 6;
  const bool stroke = mode == 1 || mode == 2 || mode == 5 || mode == 6;
  if (stroke) SetupStroke(state, m);
  if (fill) SetupFill(state, 1);
  if (fill && stroke) fCanvas->FillStrokePath();
  else if (fill) fCanvas->FillPath();
  else if (stroke) fCanvas->StrokePath();
  else fCanvas->EndPath();
}

void TPDFRasterDevice::ClipToText(const TPDFGenericShape& outlines) {
  fCanvas->BeginPath();
  outlines.DrawTo(*fCanvas, kIdentityMatrix);
  fCanvas->SetClip(1);
  fCanvas->EndPath();
}

void TPDFRasterDevice::ResumePath() {
  if (fHeldPaths.empty()) return;
  fCanvas->PutPath(std::move(fHeldPaths.back()));
  fHeldPaths.pop_back();
}

void TPDFRasterDevice::BeginImage(const TPDFGraphicsState& state) { fCanvas->SetFillOpacity(state.FillAlpha); }

TPDFMatrix TPDFRasterDevice::ImageMatrix(const TPDFMatrix& m) const {
  return fTarget == TTarget::Bitmap ? FittedToPixels(m) : m;
}

void TPDFRasterDevice::DrawImage(TPDFImageDecoder* image, const TPDFImagePlacement& placement) {
  if (image != nullptr) DrawDecodedImage(*image, *fCanvas, ImageMatrix(placement.Matrix));
}

void TPDFRasterDevice::DrawInlineImage(TPDFImageDecoder& image, const TPDFMatrix& m, uint64_t) {
  DrawDecodedImage(image, *fCanvas, ImageMatrix(m));
}

}  // namespace zarvel
