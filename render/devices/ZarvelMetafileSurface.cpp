// The enhanced-metafile recording surface: every drawing call becomes GDI
// path records (Bezier curves kept), an extended pen or a solid brush made,
// used and deleted around it, clip paths narrowed inside one saved DC level
// that a reset restores, and images placed through the world transform.
//
// GDI draws opaquely: a colour's alpha only decides whether it is drawn at
// all. Images with transparent pixels go out as ALPHABLEND records.
#include "render/devices/ZarvelMetafileSurface.h"

#include <algorithm>
#include <cmath>

#include "images/ZarvelEmfRecords.h"
#include "render/devices/ZarvelMetafileRecording.h"

namespace zarvel {

namespace {

using namespace metafile;
using platform::TSurfaceColor;
using platform::TSurfaceFillRule;
using platform::TSurfaceImage;
using platform::TSurfacePath;
using platform::TSurfacePen;

// Device coordinates are kept well inside GDI's 28-bit range.
constexpr int32_t kCoordinateLimit = 1 << 26;

// Record types of the enhanced-metafile format written here, passed as the type to fWriter.Append.
enum : uint32_t {
  kEmrPolyBezierTo = 5,
  kEmrPolylineTo = 6,
  kEmrSetPolyFillMode = 19,
  kEmrMoveToEx = 27,
  kEmrSaveDC = 33,
  kEmrRestoreDC = 34,
  kEmrSetWorldTransform = 35,
  kEmrModifyWorldTransform = 36,
  kEmrSelectObject = 37,
  kEmrCreateBrushIndirect = 39,
  kEmrDeleteObject = 40,
  kEmrLineTo = 54,
  kEmrSetMiterLimit = 58,
  kEmrBeginPath = 59,
  kEmrEndPath = 60,
  kEmrCloseFigure = 61,
  kEmrFillPath = 62,
  kEmrStrokeAndFillPath = 63,
  kEmrStrokePath = 64,
  kEmrSelectClipPath = 67,
  kEmrExtSelectClipRgn = 75,
  kEmrStretchDIBits = 81,
  kEmrExtCreatePen = 95,
  kEmrAlphaBlend = 114,
};

// Object-table slots for the one brush and the one pen alive at a time; the handle count of 3
// covers these and slot 0, which the format reserves for the metafile itself.
constexpr uint32_t kBrushSlot = 1;
constexpr uint32_t kPenSlot = 2;
// Stock objects carry the high bit; these two select GDI's null brush and null pen.
constexpr uint32_t kNullBrush = 0x80000005;
constexpr uint32_t kNullPen = 0x80000008;
// Clip modes: RGN_AND intersects with the current clip, RGN_COPY replaces it.
constexpr uint32_t kRgnAnd = 1;
constexpr uint32_t kRgnCopy = 5;

void PutRect(std::string& out, const TRect& rect) {
  // Signed values are written as their two's-complement bits, so negative coordinates survive.
  Put32(out, static_cast<uint32_t>(rect.Left));
  Put32(out, static_cast<uint32_t>(rect.Top));
  Put32(out, static_cast<uint32_t>(rect.Right));
  Put32(out, static_cast<uint32_t>(rect.Bottom));
}

void PutPoint(std::string& out, const TPoint& point) {
  Put32(out, static_cast<uint32_t>(point.X));
  Put32(out, static_cast<uint32_t>(point.Y));
}

uint32_t PenStyle(const TSurfacePen& pen, bool dashed) {
  constexpr uint32_t kGeometric = 0x10000, kUserStyle = 7;
  // PS_GEOMETRIC, with PS_USERSTYLE added when the pen carries its own dash lengths.
  return kGeometric | PenCapJoinStyle(pen) | (dashed ? kUserStyle : 0);
}

// Dash lengths a pen can carry, or none for a solid line.
std::vector<uint32_t> PenDashes(const TSurfacePen& pen) {
  constexpr size_t kMaxDashes = 16;
  std::vector<uint32_t> dashes;
  double total = 0;
  for (const double length : pen.Dashes) {
    // A negative, NaN or infinite length anywhere makes the pen solid.
    if (!(length >= 0) || !std::isfinite(length)) return {};
    total += length;
  }
  // So do dashes that add up to nothing, and more than 16 entries.
  if (!(total > 0) || pen.Dashes.size() > kMaxDashes) return {};
  for (const double length : pen.Dashes)
    dashes.push_back(static_cast<uint32_t>(std::max<long>(1, std::lround(std::min(length, 1e6)))));
  return dashes;
}

class TEmfSurface final : public TRecordingSurface {
public:
  TEmfSurface(int32_t width, int32_t height, double resolution)
      : TRecordingSurface(width, height), fWriter(width, height, static_cast<int32_t>(std::lround(resolution))) {
    // Three handles: slot 0 plus kBrushSlot and kPenSlot.
    fWriter.SetHandleCount(3);
    // The white page rectangle is the first thing recorded; it goes through Fill and Paint like
    // any path.
    Fill(PageRectangle(width, height), TSurfaceFillRule::Winding, {1, 1, 1, 1});
  }

  void FillStroke(const TSurfacePath& path, TSurfaceFillRule rule, const TSurfaceColor& fill, const TSurfacePen& pen,
                  const TSurfaceColor& stroke) override {
    // An invisible colour leaves out its half; when both are invisible, Paint writes nothing.
    Paint(path, rule, Visible(fill) ? &fill : nullptr, Visible(stroke) ? &pen : nullptr,
              Visible(stroke) ? &stroke : nullptr);
  }

  void IntersectClip(const TSurfacePath& path, TSurfaceFillRule rule) override {
    // Clips past kMaxClipPaths, and clips after failure or Finish, are dropped; otherwise nothing
    // is written until ApplyClip runs at the next drawing.
    if (!Recording() || fClipPaths.size() >= size_t(kMaxClipPaths)) return;
    fClipPaths.push_back({path, rule});
    ClipChanged();
  }

  void ResetClip() override {
    if (!Recording()) return;
    fClipPaths.clear();
    ClipChanged();
  }

  void DrawImage(const TSurfaceImage& image, const double matrix[6], double alpha) override {
    if (!ImageDrawable(image, matrix, alpha, kCoordinateLimit)) return;
    const int32_t w = image.Width(), h = image.Height();
    // The budget is checked before pixels are read, at four bytes per pixel; an image too large
    // fails the whole recording rather than being skipped.
    if (fWriter.ByteCount() + size_t(w) * size_t(h) * 4 > kMaxRecordingBytes) {
      fFailed = true;
      return;
    }
    const std::vector<uint32_t> argb = image.ReadARGB();
    // Pixels that do not match the size are skipped without failing.
    if (argb.size() != size_t(w) * size_t(h)) return;
    // Blending is used for a constant alpha below 1 or any pixel not fully opaque; otherwise the
    // 24-bit copy is used.
    const bool blend = alpha < 1 || !AllOpaque(argb);
    // The clip goes out before SaveDC, so the image's own level nests inside the clip level.
    ApplyClip();
    Record(kEmrSaveDC, {});
    std::string transform;
    for (int i = 0; i < 6; ++i) PutFloat(transform, static_cast<float>(matrix[i]));
    // The world transform maps image pixels to device space, so both bitmap records draw to 0,0 at
    // the image's own width and height.
    Record(kEmrSetWorldTransform, transform);
    // These device bounds are what each bitmap record carries in its bounds field.
    const TRect bounds = ImageBounds(matrix, w, h, kCoordinateLimit);
    if (blend)
      RecordAlphaBlend(argb, w, h, alpha, bounds);
    else
      RecordStretchDIBits(argb, w, h, bounds);
    std::string identity;
    for (float v : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f}) PutFloat(identity, v);
    Put32(identity, 1);  // MWT_IDENTITY
    // The transform is reset to identity before the restore, which then returns to the level saved
    // above.
    Record(kEmrModifyWorldTransform, identity);
    std::string relative;
    Put32(relative, static_cast<uint32_t>(-1));
    Record(kEmrRestoreDC, relative);
    // The restore also brings back the earlier fill mode, so the cached mode is forgotten and the
    // next SetFillMode writes its record.
    fFillMode = 0;
  }

  std::string Finish() override {
    // The clip level is closed before fFinished is set, since FinishClip does nothing once it is.
    FinishClip();
    fFinished = true;
    return fWriter.Finish();
  }

private:
  void Record(uint32_t type, std::string_view payload) {
    // Eight bytes cover each record's type and size fields; a record that would pass
    // kMaxRecordingBytes is dropped and the surface marked failed.
    if (fWriter.ByteCount() + payload.size() + 8 > kMaxRecordingBytes) {
      fFailed = true;
      return;
    }
    fWriter.Append(type, payload);
  }

  bool HasClip() const override { return !fClipPaths.empty(); }

  void WriteClip() override {
    // One saved level holds every clip in force, so one RestoreLevel undoes them together.
    Record(kEmrSaveDC, {});
    for (const auto& [path, rule] : fClipPaths) {
      // The clip path takes the current fill mode, so the mode is set for each path.
      SetFillMode(rule);
      RecordPath(PathFigures(path, kCoordinateLimit));
      std::string mode;
      Put32(mode, kRgnAnd);
      // RGN_AND narrows the clip by each path in turn, giving their intersection.
      Record(kEmrSelectClipPath, mode);
    }
  }

  void RestoreLevel() override {
    std::string relative;
    Put32(relative, static_cast<uint32_t>(-1));
    Record(kEmrRestoreDC, relative);
    fFillMode = 0;  // restored with the DC
    // An explicit reset too, for players that keep the clip across levels.
    std::string reset;
    // A region of size 0 with RGN_COPY sets the clip back to none.
    Put32(reset, 0);
    Put32(reset, kRgnCopy);
    Record(kEmrExtSelectClipRgn, reset);
  }

  void SetFillMode(TSurfaceFillRule rule) {
    // A cached 0 means the mode is not known, so the first call always writes it.
    const uint32_t mode = rule == TSurfaceFillRule::EvenOdd ? 1 : 2;  // ALTERNATE, WINDING
    if (mode == fFillMode) return;
    std::string payload;
    Put32(payload, mode);
    Record(kEmrSetPolyFillMode, payload);
    fFillMode = mode;
  }

  void RecordPath(const std::vector<TFigure>& figures) {
    Record(kEmrBeginPath, {});
    for (const TFigure& figure : figures) {
      std::string move;
      PutPoint(move, figure.Start);
      // Each figure starts with a move to its start point.
      Record(kEmrMoveToEx, move);
      size_t i = 0;
      while (i < figure.Segments.size()) {
        // Runs of lines and runs of curves each go out as one record.
        const bool curve = figure.Segments[i].Curve;
        std::vector<TPoint> points;
        // Example: line, line, curve gives one PolylineTo of two points, then one PolyBezierTo of
        // three.
        for (; i < figure.Segments.size() && figure.Segments[i].Curve == curve; ++i)
          for (int k = 0; k < (curve ? 3 : 1); ++k) points.push_back(figure.Segments[i].Points[k]);
        RecordPoints(curve ? kEmrPolyBezierTo : kEmrPolylineTo, points);
      }
      if (figure.Closed) Record(kEmrCloseFigure, {});
    }
    Record(kEmrEndPath, {});
  }

  void RecordPoints(uint32_t type, const std::vector<TPoint>& points) {
    // A lone line goes out as the shorter LineTo record.
    if (points.size() == 1 && type == kEmrPolylineTo) {
      std::string line;
      PutPoint(line, points.front());
      Record(kEmrLineTo, line);
      return;
    }
    std::string payload;
    // Polyline and Bezier records carry their bounds, then the point count and the points.
    PutRect(payload, PointBounds(points));
    Put32(payload, static_cast<uint32_t>(points.size()));
    for (const TPoint& p : points) PutPoint(payload, p);
    Record(type, payload);
  }

  void CreateBrush(const TSurfaceColor& color) {
    std::string payload;
    Put32(payload, kBrushSlot);
    // Style, colour and hatch of the brush, which is then selected from its slot.
    Put32(payload, 0);  // BS_SOLID
    Put32(payload, ColorRef(color));
    Put32(payload, 0);
    Record(kEmrCreateBrushIndirect, payload);
    Select(kBrushSlot);
  }

  void CreatePen(const TSurfacePen& pen, const TSurfaceColor& color) {
    const std::vector<uint32_t> dashes = PenDashes(pen);
    // The miter limit is written only when finite and at least 1, rounded and capped at a million;
    // otherwise the DC keeps the limit it had.
    if (std::isfinite(pen.MiterLimit) && pen.MiterLimit >= 1) {
      std::string limit;
      Put32(limit, static_cast<uint32_t>(std::lround(std::min(pen.MiterLimit, 1e6))));
      Record(kEmrSetMiterLimit, limit);
    }
    std::string payload;
    Put32(payload, kPenSlot);
    // Offset and size of a brush bitmap and of its bits, all zero.
    for (int i = 0; i < 4; ++i) Put32(payload, 0);  // no brush bitmap
    Put32(payload, PenStyle(pen, !dashes.empty()));
    // NaN or infinity becomes width 1; other widths are clamped to 0 to a million and rounded,
    // with 1 as the least: 0.3 gives 1, 2.6 gives 3.
    const double width = std::isfinite(pen.Width) ? std::clamp(pen.Width, 0.0, 1e6) : 1.0;
    Put32(payload, static_cast<uint32_t>(std::max<long>(1, std::lround(width))));
    Put32(payload, 0);  // BS_SOLID
    Put32(payload, ColorRef(color));
    Put32(payload, 0);
    // The dash count, 0 for a solid pen, then the lengths.
    Put32(payload, static_cast<uint32_t>(dashes.size()));
    for (const uint32_t dash : dashes) Put32(payload, dash);
    Record(kEmrExtCreatePen, payload);
    Select(kPenSlot);
  }

  void Select(uint32_t object) {
    std::string payload;
    Put32(payload, object);
    Record(kEmrSelectObject, payload);
  }

  void Delete(uint32_t slot) {
    std::string payload;
    Put32(payload, slot);
    Record(kEmrDeleteObject, payload);
  }

  void Paint(const TSurfacePath& path, TSurfaceFillRule rule, const TSurfaceColor* fill, const TSurfacePen* pen,
             const TSurfaceColor* stroke) override {
    // Nothing to paint, or not recording, writes nothing; so does a path whose operations and
    // coordinates disagree.
    if (!Recording() || (fill == nullptr && stroke == nullptr)) return;
    const std::vector<TFigure> figures = PathFigures(path, kCoordinateLimit);
    if (figures.empty()) return;
    ApplyClip();
    // Each slot gets a fresh brush or pen made for this call; a missing one has the null stock
    // object selected in its place.
    if (fill != nullptr) {
      CreateBrush(*fill);
    } else {
      Select(kNullBrush);
    }
    if (stroke != nullptr) {
      CreatePen(*pen, *stroke);
    } else {
      Select(kNullPen);
    }
    SetFillMode(rule);
    RecordPath(figures);
    std::string bounds;
    PutRect(bounds, FigureBounds(figures));
    // Fill and stroke give StrokeAndFillPath, fill alone FillPath, stroke alone StrokePath; the
    // payload is the figures' bounds.
    Record(fill && stroke ? kEmrStrokeAndFillPath : fill ? kEmrFillPath : kEmrStrokePath, bounds);
    // Stock objects go back in before ours are deleted.
    if (fill != nullptr) {
      Select(kNullBrush);
      // Deleting frees the slot, so the next call can create in it again.
      Delete(kBrushSlot);
    }
    if (stroke != nullptr) {
      Select(kNullPen);
      Delete(kPenSlot);
    }
  }

  // Fields from xDest on, common to STRETCHDIBITS after its bounds.
  void RecordStretchDIBits(const std::vector<uint32_t>& argb, int32_t w, int32_t h, const TRect& bounds) {
    const std::string header = DibHeader(w, h, 24);
    const std::string rows = DibRows24(argb, w, h);
    // 80 bytes precede the header: the 8-byte record head, 16 of bounds, 24 of positions and
    // sizes, 16 of offsets and sizes, 8 of usage and raster operation, and 8 of destination size;
    // offsets count from the record's start.
    constexpr uint32_t kFixed = 80;
    std::string payload;
    PutRect(payload, bounds);
    for (int32_t v : {0, 0, 0, 0, w, h}) Put32(payload, static_cast<uint32_t>(v));  // dest x, y; src x, y, cx, cy
    Put32(payload, kFixed);
    Put32(payload, static_cast<uint32_t>(header.size()));
    Put32(payload, kFixed + static_cast<uint32_t>(header.size()));
    Put32(payload, static_cast<uint32_t>(rows.size()));
    Put32(payload, 0);           // DIB_RGB_COLORS
    Put32(payload, 0x00CC0020);  // SRCCOPY
    Put32(payload, static_cast<uint32_t>(w));
    Put32(payload, static_cast<uint32_t>(h));
    payload += header;
    payload += rows;
    Record(kEmrStretchDIBits, payload);
  }

  void RecordAlphaBlend(const std::vector<uint32_t>& argb, int32_t w, int32_t h, double alpha, const TRect& bounds) {
    const std::string header = DibHeader(w, h, 32);
    const std::string rows = DibRows32(argb, w, h);
    // 108 bytes precede the header, counted the same way over this record's longer field list.
    constexpr uint32_t kFixed = 108;
    // Constant alpha 0.5 gives lround(127.5) = 128, so the blend field below is 0x01800000: blend
    // op 0, flags 0, constant alpha, then AC_SRC_ALPHA for per-pixel alpha.
    const auto constant = static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    std::string payload;
    PutRect(payload, bounds);
    for (int32_t v : {0, 0, w, h}) Put32(payload, static_cast<uint32_t>(v));  // dest x, y, cx, cy
    Put32(payload, constant << 16 | 1u << 24);                            // AC_SRC_OVER, AC_SRC_ALPHA
    Put32(payload, 0);                                                        // src x, y
    Put32(payload, 0);
    // The source transform is identity; the world transform already places the image.
    for (float v : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f}) PutFloat(payload, v);
    Put32(payload, 0);  // background colour
    Put32(payload, 0);  // DIB_RGB_COLORS
    Put32(payload, kFixed);
    Put32(payload, static_cast<uint32_t>(header.size()));
    Put32(payload, kFixed + static_cast<uint32_t>(header.size()));
    Put32(payload, static_cast<uint32_t>(rows.size()));
    Put32(payload, static_cast<uint32_t>(w));
    Put32(payload, static_cast<uint32_t>(h));
    payload += header;
    payload += rows;
    Record(kEmrAlphaBlend, payload);
  }

  // Collects the records and gives the finished file from Finish.
  TEmfWriter fWriter;
  // Copies of the clip paths in force, written in order by WriteClip.
  std::vector<std::pair<TSurfacePath, TSurfaceFillRule>> fClipPaths;
  // Fill mode last written in the current DC level, 0 when not known.
  uint32_t fFillMode = 0;
};

}  // namespace

std::unique_ptr<TPDFMetafileSurface> CreateMetafileSurface(int32_t width, int32_t height, double resolution,
                                                          bool enhanced) {
  using platform::TDrawingSurface;
  // Sizes outside 1 to kMaxSide, and resolutions that are not finite or lie outside 1 to 65535,
  // give no surface.
  if (width < 1 || height < 1 || width > TDrawingSurface::kMaxSide || height > TDrawingSurface::kMaxSide) return nullptr;
  if (!std::isfinite(resolution) || resolution < 1 || resolution > 65535) return nullptr;
  // Without `enhanced`, the Windows-metafile surface is made instead.
  if (!enhanced) return CreateWindowsMetafileSurface(width, height, resolution);
  return std::make_unique<TEmfSurface>(width, height, resolution);
}

}  // namespace zarvel
