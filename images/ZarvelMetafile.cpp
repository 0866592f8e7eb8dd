// The metafile player: the record walk and dispatch, the log of records not
// converted, the mapping from logical units to form units, and saving and
// restoring state.
#include "images/ZarvelMetafile.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "fonts/ZarvelFont.h"

namespace zarvel {

namespace {

// Record types by the names of the published format.
enum : uint32_t {
  // Only the mapping, transform and save records have names here; the dispatchers below take the
  // other record types by their bare numbers.
  kSetWindowExt = 9,
  kSetWindowOrg = 10,
  kSetViewportExt = 11,
  kSetViewportOrg = 12,
  kSetMapMode = 17,
  kScaleViewportExt = 31,
  kScaleWindowExt = 32,
  kSaveDC = 33,
  kRestoreDC = 34,
  kSetWorldTransform = 35,
  kModifyWorldTransform = 36,
};

// std::to_chars without a format gives the shortest text that reads back to the same float, so a
// mapping saved as text and parsed with std::from_chars in RestoreStateString comes back bit for
// bit; 32 characters hold any such float.
std::string FloatText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

}  // namespace

// Row-vector composition: a point goes through `a` and then `b`. Example: `a` a shift with Dx = 5,
// `b` a scale with M11 = 2; r.M11 = 2 and r.Dx = 5 · 2 + 0 = 10, so x = 1 becomes (1 + 5) · 2 =
// 12.
TEmfTransform TEmfTransform::Combine(const TEmfTransform& a, const TEmfTransform& b) {
  TEmfTransform r;
  r.M11 = a.M11 * b.M11 + a.M12 * b.M21;
  r.M12 = a.M11 * b.M12 + a.M12 * b.M22;
  r.M21 = a.M21 * b.M11 + a.M22 * b.M21;
  r.M22 = a.M21 * b.M12 + a.M22 * b.M22;
  r.Dx = a.Dx * b.M11 + a.Dy * b.M21 + b.Dx;
  r.Dy = a.Dx * b.M12 + a.Dy * b.M22 + b.Dy;
  return r;
}

// The device only says how long a pixel is; where the picture sits is the
// frame's own corner, never the bounds' (they only box what was drawn).
std::optional<TEmfTransform> FrameTransform(const std::array<int32_t, 4>& frame, const std::array<int32_t, 4>& device) {
  // Reference pixels go to millimetres (mmPerPixel), to hundredths (×100) and to frame units (×2 /
  // width), hence the 200. Example: frame 0, 0, 20000, 10000 and a device of 1000 × 500 pixels
  // over 250 × 125 mm give 0.25 mm a pixel and M11 = 200 / 20000 · 0.25 = 0.0025, so pixel 1000
  // (25000 hundredths) maps to 2.5; a left edge of 1000 would give Dx = -0.1.
  const auto [left, top, right, bottom] = frame;
  // A zero pixel count or an empty frame would divide by zero below.
  if (device[0] == 0 || device[1] == 0 || right == left || bottom == top) return std::nullopt;
  const double width = static_cast<double>(right) - left, height = static_cast<double>(bottom) - top;
  const double mmPerPixelX = static_cast<double>(device[2]) / device[0];
  const double mmPerPixelY = static_cast<double>(device[3]) / device[1];
  const TEmfTransform transform{static_cast<float>(200 / width * mmPerPixelX), 0, 0,
                                static_cast<float>(200 / height * mmPerPixelY), static_cast<float>(-2.0 * left / width),
                                static_cast<float>(-2.0 * top / height)};
  // Extreme ratios can still overflow or turn to NaN once narrowed to float; such a transform is
  // refused like an empty frame.
  if (!transform.Finite()) return std::nullopt;
  return transform;
}

// Transforms read from records or built from them pass this test before they replace a stored one,
// so NaN and infinities stay out of the mapping.
bool TEmfTransform::Finite() const {
  for (float v : {M11, M12, M21, M22, Dx, Dy})
    if (!std::isfinite(v)) return false;
  return true;
}

TPDFMetafile::TPDFMetafile(TPDFStructure& structure, TMetafileLists& lists, TMetafileImageSink* images)
    : fStructure(&structure), fLists(&lists), fImages(images), fPainter(this) {
  fPainter.SetPrecision(4);
}

TPDFMetafile::~TPDFMetafile() = default;

// A colour whose top byte is 1 names a palette entry by its low 16 bits: entries 0..19 come from
// the table directly and 246..255 from its second half (250 gives kLow[14]); any other entry, and
// any colour with another top byte, is returned unchanged.
uint32_t TPDFMetafile::PaletteIndexToRGB(uint32_t color) {
  static constexpr uint32_t kLow[20] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
                                        0xC0C0C0, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF,
                                        0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  if ((color >> 24) != 1) return color;
  const uint32_t index = color & 0xFFFF;
  if (index < 20) return kLow[index];
  if (index >= 246 && index <= 255) return kLow[index - 236];
  return color;
}

// The low byte is red, then green, then blue, each scaled to 0..1: 0x0080FF gives 1, about 0.502,
// and 0.
std::array<double, 3> TPDFMetafile::ColorComponents(uint32_t color) {
  return {(color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0};
}

// Called at the start of each play. The page transform sends frame units 0..2 to 0..1000 with y
// turned over, so the frame's top left (0, 0) lands at (0, 1000) and (2, 2) at (1000, 0).
void TPDFMetafile::ResetState() {
  fPolyFillMode = 1;
  fBrushOn = true;
  // GDI's default pen is the stock black pen (one pixel, solid), its
  // default brush the white one.
  fPenOn = true;
  fPenWidth = 0;
  fInPath = false;
  fCurrentPoint = {};
  fCurrentPointLogical = {};
  fArcDirection = 1;
  fBackgroundMode = 1;
  fBackgroundColor = 0xFFFFFF;
  fTextAlign = 0;
  fClipDepth = 0;
  fICMMode = 2;
  fFontUnderline = false;
  fFontSymbol = false;
  fFontEscapement = 0;
  fBrushColor = 0xFFFFFF;
  fHatch.reset();
  fTextRenderMode = 0;
  fRecordNumber = 0;
  fCurrentFont.reset();
  fPainter.SetFillColor(1, 1, 1);
  fPainter.SetLineColor(0, 0, 0);
  fWindowOrg = fViewportOrg = {0, 0};
  fWindowExt = fViewportExt = {1, 1};
  fFrameTransform = fWorldTransform = {};
  fPageTransform = {500, 0, 0, -500, 0, 1000};
  fProportionsKept = false;
  // Sets the extents and rebuilds fMatrix from the transforms reset above, which the Map call
  // below relies on.
  DoSetMapMode(1);
  // The position starts at the logical origin, the picture's top left.
  fCurrentPoint = Map(0, 0);
}

// The record walk stops after kMaxRecords; whatever the records drew by then is the content.
std::string TPDFMetafile::Play(std::string_view emf) {
  ResetState();
  ForEachEmfRecord(emf, [this](const TEmfRecord& record) { Dispatch(record); }, kMaxRecords);
  return fPainter.GetContent();
}

// A line reads as the record number, then the text, which starts with its own space: "12
// EMR_FRAMERGN".
void TPDFMetafile::Log(std::string_view text) {
  fUnsupported.push_back(std::to_string(fRecordNumber) + std::string(text));
}

void TPDFMetafile::LogUnknown(uint32_t type) { Log(" unknown iType " + std::to_string(type)); }

void TPDFMetafile::Dispatch(const TEmfRecord& record) {
  ++fRecordNumber;
  const uint32_t type = record.Type();
  // The header restarts the count, so logged numbers count it as record 1.
  if (type == kEmrHeader) fRecordNumber = 1;
  // Type 0, the types above 122 and these three numbers are logged as unknown and never reach the
  // dispatchers.
  if (type == 0 || type == 69 || type == 107 || type == 117 || type > 122) {
    LogUnknown(type);
    return;
  }
  // Each dispatcher claims its own types; a type none of them claims is dropped without a log
  // line.
  if (DispatchState(record) || DispatchDrawing(record) || DispatchOther(record)) return;
}

bool TPDFMetafile::DispatchState(const TEmfRecord& record) {
  switch (record.Type()) {
    case kEmrHeader: DoHeader(record); break;
    // Parameters start at offset 8, after the record's type and size.
    case kSetMapMode: DoSetMapMode(record.I32(8)); break;
    case kSetWindowExt: SetExtent(fWindowExt, record); break;
    case kSetWindowOrg: SetOrigin(fWindowOrg, record); break;
    case kSetViewportExt: SetExtent(fViewportExt, record); break;
    case kSetViewportOrg: SetOrigin(fViewportOrg, record); break;
    case kScaleViewportExt: DoScaleExtent(record, true); break;
    case kScaleWindowExt: DoScaleExtent(record, false); break;
    case kSetWorldTransform: {
      const TEmfTransform t = ReadTransform(record, 8);
      // The transform is taken only when the record holds all 24 bytes of it and every value is
      // finite; the matrix is rebuilt either way.
      if (record.Has(8, 24) && t.Finite()) fWorldTransform = t;
      UpdateMatrix();
      break;
    }
    case kModifyWorldTransform: DoModifyWorldTransform(record); break;
    case kSaveDC: DoSaveDC(); break;
    case kRestoreDC: DoRestoreDC(record.I32(8)); break;
    case 18: fBackgroundMode = record.I32(8); break;
    case 19: fPolyFillMode = record.I32(8); break;
    case 22: fTextAlign = record.U32(8); break;
    case 25: fBackgroundColor = PaletteIndexToRGB(record.U32(8)); break;
    case 57:  // AD_COUNTERCLOCKWISE or AD_CLOCKWISE; GDI refuses anything else
      if (record.I32(8) == 1 || record.I32(8) == 2) fArcDirection = record.I32(8);
      break;
    case 98: fICMMode = record.I32(8); break;
    default: return false;
  }
  return true;
}

// Records known but not converted: each logs its name and counts as handled, so it does not fall
// to the silent default.
bool TPDFMetafile::DispatchOther(const TEmfRecord& record) {
  switch (record.Type()) {
    case 26: Log(" EMR_OFFSETCLIPRGN"); break;
    case 29: Log(" EMR_EXCLUDECLIPRECT"); break;
    case 53: Log(" EMR_EXTFLOODFILL"); break;
    case 72: Log(" EMR_FRAMERGN"); break;
    case 74: Log(" EMR_PAINTRGN"); break;
    case 80: Log(" EMR_SETBITTODEVICE"); break;
    case 120: Log(" EMR_SETTEXTJUSTIFICATION"); break;
    default: return false;  // the ignored records
  }
  return true;
}

void TPDFMetafile::SetOrigin(std::array<int32_t, 2>& target, const TEmfRecord& record) {
  // Two 32-bit values at offset 8; origins count in every mapping mode, unlike extents.
  if (!record.Has(8, 8)) return;
  target = {record.I32(8), record.I32(12)};
  UpdateMatrix();
}

// The fixed mapping modes (MM_TEXT, the metric and English ones, twips) keep
// their own extents: GDI ignores extent records there, and so do we; charts
// set extents and never leave MM_TEXT.
void TPDFMetafile::SetExtent(std::array<int32_t, 2>& target, const TEmfRecord& record) {
  if (!record.Has(8, 8) || !ExtentsCount()) return;
  target = {record.I32(8), record.I32(12)};
  // In the isotropic mode a new window or viewport extent may need the viewport shrunk again
  // before the matrix is rebuilt.
  FixIsotropic();
  UpdateMatrix();
}

// In the isotropic mode a logical unit is as long across as down on the
// reference device: GDI shrinks the viewport extent of the axis whose units
// would come out longer, keeping its sign.
void TPDFMetafile::FixIsotropic() {
  // Only the isotropic mode (7) is adjusted, and only with nonzero window extents and device pixel
  // counts, which the divisions below need.
  if (fMapMode != 7 || fWindowExt[0] == 0 || fWindowExt[1] == 0 || fDeviceSize[0] == 0 || fDeviceSize[1] == 0) return;
  const double mmPerPixelX = static_cast<double>(fDeviceSize[2]) / fDeviceSize[0];
  const double mmPerPixelY = static_cast<double>(fDeviceSize[3]) / fDeviceSize[1];
  const double unitX = std::fabs(fViewportExt[0] * mmPerPixelX / fWindowExt[0]);
  const double unitY = std::fabs(fViewportExt[1] * mmPerPixelY / fWindowExt[1]);
  if (!std::isfinite(unitX) || !std::isfinite(unitY)) return;
  // The shrunk extent keeps its sign and is never zero: a result rounding to 0 becomes 1 or -1.
  auto shrink = [](int32_t extent, double ratio) {
    const double v = std::floor(extent * ratio + 0.5);  // |ratio| < 1: within range
    return v == 0 ? (extent >= 0 ? 1 : -1) : static_cast<int32_t>(v);
  };
  // Example: 0.25 mm a pixel both ways, window (100, 100), viewport (400, 200): unitX = 400 · 0.25
  // / 100 = 1, unitY = 0.5, so the x extent becomes floor(400 · 0.5 + 0.5) = 200 and both units
  // are 0.5 mm.
  if (unitX > unitY)
    fViewportExt[0] = shrink(fViewportExt[0], unitY / unitX);
  else if (unitY > unitX)
    fViewportExt[1] = shrink(fViewportExt[1], unitX / unitY);
}

void TPDFMetafile::DoHeader(const TEmfRecord& record) {
  // The header fields read below run to offset 88: the frame at 24..39, the device's pixels at 72
  // and its millimetres at 80.
  if (!record.Has(8, 80)) return;
  const std::array<int32_t, 4> frame{record.I32(24), record.I32(28), record.I32(32), record.I32(36)};
  // The device size is kept even when the frame is refused: the mapping modes, the isotropic fix
  // and ScreenPixel read it.
  fDeviceSize = {record.I32(72), record.I32(76), record.I32(80), record.I32(84)};
  // A zero device or frame keeps the mapping the play started with.
  const std::optional<TEmfTransform> transform = FrameTransform(frame, fDeviceSize);
  if (!transform) return;
  fFrameTransform = *transform;
  // Height over width of the frame; KeepProportions drops the sign, so a frame given right to left
  // or bottom to top counts the same.
  KeepProportions((static_cast<double>(frame[3]) - frame[1]) / (static_cast<double>(frame[2]) - frame[0]));
  UpdateMatrix();
  // The position is kept in logical units too, so the new frame mapping can place it again.
  fCurrentPoint = Map(fCurrentPointLogical[0], fCurrentPointLogical[1]);
  ApplyPenWidth();  // a pixel has a size now
}

// The frame's height over its width decides the drawing units: the longer
// side spans 1000, the shorter one less, and a scaling written once, before
// anything is drawn, takes them onto the form's square. Beyond a thousand to
// one the square's own units are kept.
void TPDFMetafile::KeepProportions(double aspect) {
  // The negated range test also turns away NaN. Example: aspect 0.5 (twice as wide as high) gives
  // across 1, down 0.5, a page transform of {500, 0, 0, -250, 0, 500} putting the frame's 0..2 on
  // x 0..1000 and y 500..0, and the scaling "1 0 0 2 0 0 cm" stretching y back onto the square.
  aspect = std::fabs(aspect);
  if (fProportionsKept || !(aspect >= 1e-3 && aspect <= 1e3) || aspect == 1) return;
  // Set before the scaling is written, so a later header cannot write a second one.
  fProportionsKept = true;
  const bool wide = aspect < 1;
  const double across = wide ? 1 : 1 / aspect, down = wide ? aspect : 1;
  fPageTransform = {static_cast<float>(500 * across), 0, 0, static_cast<float>(-500 * down), 0,
                    static_cast<float>(1000 * down)};
  std::string scaling;
  for (double v : {1 / across, 0.0, 0.0, 1 / down, 0.0, 0.0}) fPainter.AppendNumberText(scaling, v);
  fPainter.WriteText(scaling + "cm", '\n');
}

double TPDFMetafile::OnePixel() const {
  // The frame and page scales across, without the mapping or world transform: 0.0025 · 500 gives
  // 1.25 units a pixel. A zero or non-finite width falls back to 0.001.
  const double width = std::fabs(static_cast<double>(fFrameTransform.M11) * fPageTransform.M11);
  return std::isfinite(width) && width > 0 ? width : 0.001;
}

double TPDFMetafile::ScreenPixel() const {
  const double pixel = OnePixel();
  if (fDeviceSize[0] <= 0 || fDeviceSize[2] <= 0) return pixel;
  // A 96-dpi pixel is 25.4 / 96, about 0.265 mm; at 0.25 mm a reference pixel that is about 1.06
  // reference pixels, so 1.25 units become about 1.32. Without a positive device size the
  // reference pixel is kept.
  const double millimetresPerPixel = static_cast<double>(fDeviceSize[2]) / fDeviceSize[0];
  const double screen = pixel * (25.4 / 96) / millimetresPerPixel;
  return std::isfinite(screen) && screen > 0 ? screen : pixel;
}

void TPDFMetafile::DoSetMapMode(int32_t mode) {
  // Modes outside 1..8 leave the mode and extents as they were.
  if (mode < 1 || mode > 8) return;  // GDI refuses other modes and keeps its own
  fMapMode = mode;
  // Widened so products such as d2 · 14400 are formed in 64 bits.
  const int64_t d0 = fDeviceSize[0], d1 = fDeviceSize[1], d2 = fDeviceSize[2], d3 = fDeviceSize[3];
  auto set = [this](int64_t wx, int64_t wy, int64_t vx, int64_t vy) {
    fWindowExt = {static_cast<int32_t>(wx), static_cast<int32_t>(wy)};
    fViewportExt = {static_cast<int32_t>(vx), static_cast<int32_t>(vy)};
  };
  // The fixed modes' units on the reference device, y up: 0.1 mm, 0.01 mm,
  // 0.01 inch, 0.001 inch, a twentieth of a point. The isotropic mode
  // starts from the first; the anisotropic one keeps the extents it finds.
  switch (mode) {
    case 1: set(1, 1, 1, 1); break;
    case 2:
    // Example: 250 mm over 1000 pixels makes the window 2500 tenths of a millimetre wide against a
    // viewport of 1000 pixels, 0.4 pixels a unit; the negative y viewport extent puts y up.
    case 7: set(d2 * 10, d3 * 10, d0, -d1); break;
    case 3: set(d2 * 100, d3 * 100, d0, -d1); break;
    // Integer division truncates: 250 mm gives 250000 / 254 = 984 hundredths of an inch.
    case 4: set(d2 * 1000 / 254, d3 * 1000 / 254, d0, -d1); break;
    case 5: set(d2 * 10000 / 254, d3 * 10000 / 254, d0, -d1); break;
    case 6: set(d2 * 14400 / 254, d3 * 14400 / 254, d0, -d1); break;
    default: break;
  }
  // Mode 8 reaches here with the extents it had; FixIsotropic acts only for mode 7.
  FixIsotropic();
  UpdateMatrix();
}

void TPDFMetafile::DoScaleExtent(const TEmfRecord& record, bool viewport) {
  // Four 32-bit values: the x numerator and denominator, then y's.
  if (!record.Has(8, 16)) return;
  const int32_t xNum = record.I32(8), xDenom = record.I32(12), yNum = record.I32(16), yDenom = record.I32(20);
  // As the extent records, only the modes whose extents count scale them.
  if (ExtentsCount() && xDenom != 0 && yDenom != 0) {
    std::array<int32_t, 2>& ext = viewport ? fViewportExt : fWindowExt;
    // Rounded to the nearest whole number: 400 · 3 / 2 gives 600. A result out of 32-bit range
    // keeps the old extent, and one that rounds to 0 becomes 1.
    auto scaled = [](int32_t value, int32_t num, int32_t denom) {
      const double v = std::round(static_cast<double>(value) * num / denom);
      if (!(std::fabs(v) < 2147483647.0)) return value;
      const int32_t result = static_cast<int32_t>(v);
      return result == 0 ? 1 : result;
    };
    ext = {scaled(ext[0], xNum, xDenom), scaled(ext[1], yNum, yDenom)};
    FixIsotropic();
  }
  // Rebuilt even when nothing was scaled.
  UpdateMatrix();
}

TEmfTransform TPDFMetafile::ReadTransform(const TEmfRecord& record, size_t offset) {
  // The six floats in XFORM order: M11, M12, M21, M22, Dx, Dy.
  return {record.F32(offset), record.F32(offset + 4), record.F32(offset + 8), record.F32(offset + 12),
          record.F32(offset + 16), record.F32(offset + 20)};
}

void TPDFMetafile::DoModifyWorldTransform(const TEmfRecord& record) {
  // The 24-byte transform at offset 8 and the mode at 32.
  if (!record.Has(8, 28)) return;
  const TEmfTransform given = ReadTransform(record, 8);
  TEmfTransform result = fWorldTransform;
  // 1 resets to identity and ignores the given transform; 2 applies the given one before the
  // current, 3 after it; other modes keep the world transform. Example: world scale 2 and a given
  // shift of 5: mode 2 maps x to (x + 5) · 2, mode 3 to 2x + 5.
  switch (record.I32(32)) {
    case 1: result = {}; break;
    case 2: result = TEmfTransform::Combine(given, fWorldTransform); break;
    case 3: result = TEmfTransform::Combine(fWorldTransform, given); break;
    default: break;
  }
  if (result.Finite()) fWorldTransform = result;
  UpdateMatrix();
}

void TPDFMetafile::UpdateMatrix() {
  // A zero extent would divide by zero: the previous mapping stays.
  if (fWindowExt[0] == 0 || fWindowExt[1] == 0) return;
  // Window to viewport: x' = (x - windowOrg) · viewportExt / windowExt + viewportOrg. Example:
  // window origin 0 and extent 100, viewport origin 10 and extent 400: x = 50 goes to 210.
  const double scaleX = static_cast<double>(fViewportExt[0]) / fWindowExt[0];
  const double scaleY = static_cast<double>(fViewportExt[1]) / fWindowExt[1];
  const TEmfTransform map{static_cast<float>(scaleX),
                          0,
                          0,
                          static_cast<float>(scaleY),
                          static_cast<float>(fViewportOrg[0] - fWindowOrg[0] * scaleX),
                          static_cast<float>(fViewportOrg[1] - fWindowOrg[1] * scaleY)};
  // Logical units through the window-viewport map, the frame transform and the page transform;
  // fMatrix then puts the world transform in front, since it acts in logical space.
  const TEmfTransform device =
      TEmfTransform::Combine(TEmfTransform::Combine(map, fFrameTransform), fPageTransform);
  const TEmfTransform matrix = TEmfTransform::Combine(fWorldTransform, device);
  // A matrix that overflowed keeps the previous mapping and pen width.
  if (!matrix.Finite()) return;
  fMatrix = matrix;
  // Pen widths depend on the mapping, so they are recomputed with each new matrix.
  ApplyPenWidth();
  if (scaleX == 0 || scaleY == 0) return;
  // The same chain without the world transform and with the window-viewport scale divided back out
  // of M11 and M22, the offset kept: it measures from the logical origin's place in
  // reference-device pixels.
  TEmfTransform deviceMatrix = device;
  deviceMatrix.M11 = static_cast<float>(deviceMatrix.M11 / scaleX);
  deviceMatrix.M22 = static_cast<float>(deviceMatrix.M22 / scaleY);
  if (deviceMatrix.Finite()) fDeviceMatrix = deviceMatrix;
}

std::string TPDFMetafile::SaveStateString() const {
  // The map mode, the 18 floats of the frame, world and page transforms, then the four origin and
  // extent pairs: 27 values, each followed by a bar.
  std::string text = std::to_string(fMapMode) + "|";
  for (const TEmfTransform* t : {&fFrameTransform, &fWorldTransform, &fPageTransform})
    for (float v : {t->M11, t->M12, t->M21, t->M22, t->Dx, t->Dy}) text += FloatText(v) + "|";
  for (const auto* pair : {&fWindowOrg, &fWindowExt, &fViewportOrg, &fViewportExt})
    for (int32_t v : *pair) text += std::to_string(v) + "|";
  return text;
}

std::vector<std::string_view> TPDFMetafile::EntryFields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t bar = text.find('|', start);
    // Every bar ends a field, so "a|b|" splits into "a", "b" and an empty last field, and text
    // without a bar is one field.
    fields.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return fields;
    start = bar + 1;
  }
}

void TPDFMetafile::RestoreStateString(std::string_view text) {
  const std::vector<std::string_view> values = EntryFields(text);  // each value ends in a bar
  // 27 values and the empty field after the last bar make 28; shorter text leaves every field as
  // it was.
  if (values.size() < 28) return;
  // std::from_chars leaves its target untouched when the text does not parse, so a bad field keeps
  // the current value. fMatrix is not rebuilt here: the caller runs UpdateMatrix.
  auto number = [](std::string_view s, auto& out) { std::from_chars(s.data(), s.data() + s.size(), out); };
  number(values[0], fMapMode);
  size_t i = 1;
  for (TEmfTransform* t : {&fFrameTransform, &fWorldTransform, &fPageTransform})
    for (float* v : {&t->M11, &t->M12, &t->M21, &t->M22, &t->Dx, &t->Dy}) number(values[i++], *v);
  for (auto* pair : {&fWindowOrg, &fWindowExt, &fViewportOrg, &fViewportExt})
    for (int32_t& v : *pair) number(values[i++], v);
}

TPDFMetafile::TPaintStyle TPDFMetafile::CurrentPaintStyle() const {
  // Taken as the painter's own texts and values, to be handed back unchanged by RestorePaintStyle.
  return {fPainter.FillColorText(), fPainter.LineColorText(), fPainter.DashText(),
          fPainter.GetLineWidth(),  fPainter.LineCap(),       fPainter.LineJoin()};
}

void TPDFMetafile::RestorePaintStyle(const TPaintStyle& style) {
  fPainter.SetFillColorText(style.FillColorText);
  fPainter.SetLineColorText(style.LineColorText);
  fPainter.SetLineDashText(style.DashText);
  fPainter.SetLineWidth(style.LineWidth);
  fPainter.SetLineCap(style.LineCap);
  fPainter.SetLineJoin(style.LineJoin);
}

void TPDFMetafile::DoSaveDC() {
  // One painter save per saved state; DoRestoreDC closes it with one LoadState after the clip
  // levels opened since.
  fPainter.SaveState();
  TSavedState saved;
  saved.Mapping = SaveStateString();
  // The clip depth at the save: a restore closes the clip levels opened after it.
  saved.ClipDepth = fClipDepth;
  saved.BrushOn = fBrushOn;
  saved.PenOn = fPenOn;
  saved.PenWidth = fPenWidth;
  saved.BrushColor = fBrushColor;
  saved.Style = CurrentPaintStyle();
  saved.Hatch = fHatch;
  saved.PolyFillMode = fPolyFillMode;
  saved.TextAlign = fTextAlign;
  saved.BackgroundMode = fBackgroundMode;
  saved.BackgroundColor = fBackgroundColor;
  saved.CurrentPoint = fCurrentPoint;
  saved.CurrentPointLogical = fCurrentPointLogical;
  saved.ArcDirection = fArcDirection;
  saved.CurrentFont = fCurrentFont;
  saved.FontHeight = fFontHeight;
  saved.FontUnderline = fFontUnderline;
  saved.FontSymbol = fFontSymbol;
  saved.FontEscapement = fFontEscapement;
  fSavedStates.push_back(std::move(saved));
}

void TPDFMetafile::DoRestoreDC(int32_t relative) {
  // The absolute value is taken in 64 bits so -2147483648 does not overflow; a count above the
  // stack's size empties it, and 0 pops nothing. Example: -2 with three saved states restores the
  // second and leaves the first on the stack.
  const int64_t levels = std::llabs(static_cast<int64_t>(relative));
  for (int64_t n = 0; n < levels && !fSavedStates.empty(); ++n) {
    TSavedState saved = std::move(fSavedStates.back());
    fSavedStates.pop_back();
    // Clip levels opened after the save nest inside its painter save, so they close first, one
    // LoadState each, as PopClipLevels does.
    while (fClipDepth > saved.ClipDepth) {
      --fClipDepth;
      fPainter.LoadState();
    }
    fPainter.LoadState();
    RestoreStateString(saved.Mapping);
    // Rebuilt from the restored mapping; ApplyPenWidth inside it still sees the pen width before
    // the restore, and the painter's width comes back with the paint style below.
    UpdateMatrix();
    fBrushOn = saved.BrushOn;
    fPenOn = saved.PenOn;
    fPenWidth = saved.PenWidth;
    fBrushColor = saved.BrushColor;
    RestorePaintStyle(saved.Style);
    fHatch = saved.Hatch;
    fPolyFillMode = saved.PolyFillMode;
    fTextAlign = saved.TextAlign;
    fBackgroundMode = saved.BackgroundMode;
    fBackgroundColor = saved.BackgroundColor;
    fCurrentPoint = saved.CurrentPoint;
    fCurrentPointLogical = saved.CurrentPointLogical;
    fArcDirection = saved.ArcDirection;
    fFontUnderline = saved.FontUnderline;
    fFontSymbol = saved.FontSymbol;
    fFontEscapement = saved.FontEscapement;
    // The painter's font is set again only when the saved font or its height differs; a state
    // saved without a font leaves the painter's font alone while the current font becomes none.
    if (saved.CurrentFont && (saved.CurrentFont != fCurrentFont || saved.FontHeight != fFontHeight))
      SetPainterFont(*saved.CurrentFont, saved.FontHeight);
    fCurrentFont = saved.CurrentFont;
  }
}

void TPDFMetafile::PopClipLevels(int32_t depth) {
  // Example: depth 1 with fClipDepth 3 makes two LoadState calls and leaves the depth at 1.
  while (fClipDepth > depth) {
    --fClipDepth;
    // "Q" marks every remembered colour and style changed, so the painter
    // writes its current settings again before the next mark.
    fPainter.LoadState();
  }
}

}  // namespace zarvel
