// The Windows-metafile recording surface. A Windows metafile holds 16-bit
// coordinates and no curves, world transforms or clip paths: curves are
// flattened into polygons, images are resampled into their upright bounding
// box and stretched there, and a clip narrows to the bounding rectangle of
// its path (exact for the rectangles that pages mostly clip to).
#include <algorithm>
#include <cmath>

#include "render/devices/ZarvelMetafileRecording.h"
#include "render/devices/ZarvelMetafileSurface.h"

namespace zarvel {

namespace {

using namespace metafile;
using platform::TSurfaceColor;
using platform::TSurfaceFillRule;
using platform::TSurfaceImage;
using platform::TSurfacePath;
using platform::TSurfacePen;

constexpr int32_t kCoordinateLimit = 32767;
// Resampled images stay below this many pixels; larger boxes are stretched.
constexpr int64_t kMaxResampledPixels = int64_t{1} << 24;

enum : uint16_t {
  kMetaEof = 0x0000,
  kMetaSaveDC = 0x001E,
  kMetaSetPolyFillMode = 0x0106,
  kMetaRestoreDC = 0x0127,
  kMetaSelectObject = 0x012D,
  kMetaDeleteObject = 0x01F0,
  kMetaSetWindowOrg = 0x020B,
  kMetaSetWindowExt = 0x020C,
  kMetaCreatePenIndirect = 0x02FA,
  kMetaCreateBrushIndirect = 0x02FC,
  kMetaPolyline = 0x0325,
  kMetaIntersectClipRect = 0x0416,
  kMetaPolyPolygon = 0x0538,
  kMetaStretchDIB = 0x0F43,
};

// Pen and brush are made in this order after every delete, so they take
// the two lowest slots of the object table.
constexpr uint16_t kPenSlot = 0;
constexpr uint16_t kBrushSlot = 1;

void Put16s(std::string& out, int32_t value) { Put16(out, static_cast<uint16_t>(static_cast<int16_t>(value))); }

class TWmfSurface final : public TRecordingSurface {
public:
  // Sets the window origin to 0,0 and its extent to the page size, the height given before the
  // width, then fills the whole page with colour {1,1,1,1} so the recording starts on a painted
  // background; fInch is the resolution rounded, so 96.4 dpi goes into the header as 96.
  TWmfSurface(int32_t width, int32_t height, double resolution)
      : TRecordingSurface(width, height), fInch(static_cast<uint16_t>(std::lround(resolution))) {
    std::string origin, extent;
    Put16s(origin, 0);
    Put16s(origin, 0);
    Put16s(extent, height);
    Put16s(extent, width);
    Record(kMetaSetWindowOrg, origin);
    Record(kMetaSetWindowExt, extent);
    Fill(PageRectangle(width, height), TSurfaceFillRule::Winding, {1, 1, 1, 1});
  }

  // A colour that is not visible is passed on as null so that Paint skips that part; when neither
  // shows, Paint records nothing.
  void FillStroke(const TSurfacePath& path, TSurfaceFillRule rule, const TSurfaceColor& fill, const TSurfacePen& pen,
                  const TSurfaceColor& stroke) override {
    Paint(path, rule, Visible(fill) ? &fill : nullptr, &pen, Visible(stroke) ? &stroke : nullptr);
  }

  // The fill rule is ignored: each clip becomes one rectangle, exact when the figures form a
  // rectangle and otherwise the bounds of their flattened polygons. All kept rectangles are
  // intersected together when the clip is written, and once kMaxClipPaths are held further clips
  // are ignored.
  void IntersectClip(const TSurfacePath& path, TSurfaceFillRule) override {
    if (!Recording() || fClipRects.size() >= size_t(kMaxClipPaths)) return;
    const std::vector<TFigure> figures = PathFigures(path, kCoordinateLimit);
    TRect rect;
    if (!FiguresAreRectangle(figures, rect)) rect = FigureBounds(FlattenedAsFigures(figures));
    fClipRects.push_back(rect);
    ClipChanged();
  }

  void ResetClip() override {
    if (!Recording()) return;
    fClipRects.clear();
    ClipChanged();
  }

  // Nothing is drawn when the pixels read back do not match the image's size.
  void DrawImage(const TSurfaceImage& image, const double matrix[6], double alpha) override {
    if (!ImageDrawable(image, matrix, alpha, 1e7)) return;
    const int32_t w = image.Width(), h = image.Height();
    const double det = matrix[0] * matrix[3] - matrix[1] * matrix[2];
    const std::vector<uint32_t> argb = image.ReadARGB();
    if (argb.size() != size_t(w) * size_t(h)) return;
    // Only the part over the page is kept.
    const TRect covered = ImageBounds(matrix, w, h, kCoordinateLimit);
    // The covered box is cut to the page: covering x from -50 to 300 on a page 200 wide keeps 0 to
    // 200, and an empty result draws nothing.
    const TRect box{std::max(0, covered.Left), std::max(0, covered.Top), std::min(fWidth, covered.Right),
                    std::min(fHeight, covered.Bottom)};
    if (box.Right <= box.Left || box.Bottom <= box.Top) return;
    ApplyClip();
    RecordResampled(argb, w, h, matrix, det, box);
  }

  // Only the first call records the end record. The headers are built after the records, so they
  // carry the final record count and the largest record's size.
  std::string Finish() override {
    FinishClip();
    if (!fFinished) {
      Record(kMetaEof, {});
      fFinished = true;
    }
    return Placeable() + MetaHeader() + fRecords;
  }

private:
  // Turns each flattened polygon back into an open figure of straight segments starting at its
  // first point, so that FigureBounds can bound it.
  static std::vector<TFigure> FlattenedAsFigures(const std::vector<TFigure>& figures) {
    std::vector<TFigure> out;
    for (const auto& polygon : FlattenFigures(figures)) {
      TFigure figure{polygon.front(), {}, false};
      for (const TPoint& p : polygon) figure.Segments.push_back({false, {p, {}, {}}});
      out.push_back(std::move(figure));
    }
    return out;
  }

  // A record is its size in 16-bit words as 32 bits, the function word, then the parameters padded
  // to an even length: 3 parameter bytes give 3 + 2 = 5 words with one pad byte. A record that
  // would pass kMaxRecordingBytes is dropped and the surface marked failed; the 6 counts the size
  // and function fields.
  void Record(uint16_t function, std::string_view params) {
    if (fRecords.size() + params.size() + 6 > kMaxRecordingBytes) {
      fFailed = true;
      return;
    }
    const uint32_t words = static_cast<uint32_t>(3 + (params.size() + 1) / 2);
    Put32(fRecords, words);
    Put16(fRecords, function);
    fRecords.append(params);
    if (params.size() % 2 != 0) fRecords.push_back('\0');
    fMaxRecordWords = std::max(fMaxRecordWords, words);
  }

  bool HasClip() const override { return !fClipRects.empty(); }

  // Saves a level first so that RestoreLevel can undo every intersection at once; each rectangle's
  // edges go in reverse order, bottom first.
  void WriteClip() override {
    Record(kMetaSaveDC, {});
    for (const TRect& rect : fClipRects) {
      std::string payload;
      for (int32_t v : {rect.Bottom, rect.Right, rect.Top, rect.Left}) Put16s(payload, v);
      Record(kMetaIntersectClipRect, payload);
    }
  }

  // A relative restore of -1 pops the one level WriteClip saved.
  void RestoreLevel() override {
    std::string relative;
    Put16s(relative, -1);
    Record(kMetaRestoreDC, relative);
  }

  // With no pen or no colour a null pen (style 5) is made, so a fill draws no outline. Otherwise
  // the pen is solid in the cap and join style of the surface pen, and its width is rounded within
  // 1 to 32767, so 0.3 becomes 1 and 2.6 becomes 3; a non-finite width becomes 1.
  void MakePen(const TSurfacePen* pen, const TSurfaceColor* color) {
    std::string params;
    if (pen == nullptr || color == nullptr) {
      Put16(params, 5);  // PS_NULL
      Put16s(params, 0);
      Put16s(params, 0);
      Put32(params, 0);
    } else {
      Put16(params, static_cast<uint16_t>(PenCapJoinStyle(*pen)));  // solid: dashes need cosmetic pens
      const double width = std::isfinite(pen->Width) ? std::clamp(pen->Width, 1.0, 32767.0) : 1.0;
      Put16s(params, static_cast<int32_t>(std::lround(width)));
      Put16s(params, 0);
      Put32(params, ColorRef(*color));
    }
    Record(kMetaCreatePenIndirect, params);
  }

  // A solid brush of the colour, or a hollow one when there is no fill.
  void MakeBrush(const TSurfaceColor* color) {
    std::string params;
    Put16(params, color != nullptr ? 0 : 1);  // BS_SOLID, BS_NULL
    Put32(params, color != nullptr ? ColorRef(*color) : 0);
    Put16(params, 0);
    Record(kMetaCreateBrushIndirect, params);
  }

  void Select(uint16_t slot) {
    std::string params;
    Put16(params, slot);
    Record(kMetaSelectObject, params);
  }

  void Delete(uint16_t slot) {
    std::string params;
    Put16(params, slot);
    Record(kMetaDeleteObject, params);
  }

  // The pen is made before the brush, so each lands in its slot. A fill is drawn with the null pen
  // so its edges show no outline; a stroke then gets its real pen and each polygon is drawn as a
  // polyline over the fill. Both objects are deleted at the end, which frees the two slots for the
  // next paint.
  void Paint(const TSurfacePath& path, TSurfaceFillRule rule, const TSurfaceColor* fill, const TSurfacePen* pen,
             const TSurfaceColor* stroke) override {
    if (!Recording() || (fill == nullptr && stroke == nullptr)) return;
    const std::vector<std::vector<TPoint>> polygons = FlattenFigures(PathFigures(path, kCoordinateLimit));
    if (polygons.empty()) return;
    ApplyClip();
    MakePen(fill != nullptr ? nullptr : pen, stroke);
    MakeBrush(fill);
    Select(kPenSlot);
    Select(kBrushSlot);
    if (fill != nullptr) {
      std::string mode;
      // Fill mode 1 is alternate (even-odd) and 2 is winding.
      Put16(mode, rule == TSurfaceFillRule::EvenOdd ? 1 : 2);
      Record(kMetaSetPolyFillMode, mode);
      RecordPolyPolygon(polygons);
    }
    if (stroke != nullptr) {
      if (fill != nullptr) {
        // The outline goes over the fill with its own pen.
        Delete(kPenSlot);
        MakePen(pen, stroke);
        Select(kPenSlot);
      }
      for (const auto& polygon : polygons) RecordPolyline(polygon);
    }
    Delete(kPenSlot);
    Delete(kBrushSlot);
  }

  // Counts are 16-bit, so a polygon is kept only when it has 2 to 0x7FFF points and the running
  // total stays within 0x7FFF; the others are skipped. The parameters are the polygon count, each
  // polygon's size, then all the points.
  void RecordPolyPolygon(const std::vector<std::vector<TPoint>>& polygons) {
    std::string params;
    std::vector<const std::vector<TPoint>*> kept;
    size_t total = 0;
    for (const auto& polygon : polygons)
      if (polygon.size() >= 2 && polygon.size() <= 0x7FFF && total + polygon.size() <= 0x7FFF) {
        kept.push_back(&polygon);
        total += polygon.size();
      }
    if (kept.empty()) return;
    Put16(params, static_cast<uint16_t>(kept.size()));
    for (const auto* polygon : kept) Put16(params, static_cast<uint16_t>(polygon->size()));
    for (const auto* polygon : kept)
      for (const TPoint& p : *polygon) {
        Put16s(params, p.X);
        Put16s(params, p.Y);
      }
    Record(kMetaPolyPolygon, params);
  }

  // The loop records nothing for fewer than two points. Pieces hold up to 8193 points: 10000
  // points go out as points 0 to 8192 and 8192 to 9999.
  void RecordPolyline(std::vector<TPoint> points) {
    // libwmf drops polylines of two points: a middle point keeps the line.
    if (points.size() == 2)
      points.insert(points.begin() + 1, {(points[0].X + points[1].X) / 2, (points[0].Y + points[1].Y) / 2});
    // Longer lines go out in pieces that share their end points.
    constexpr size_t kPiece = 8192;
    for (size_t start = 0; start + 1 < points.size(); start += kPiece) {
      const size_t end = std::min(points.size(), start + kPiece + 1);
      std::string params;
      Put16(params, static_cast<uint16_t>(end - start));
      for (size_t i = start; i < end; ++i) {
        Put16s(params, points[i].X);
        Put16s(params, points[i].Y);
      }
      Record(kMetaPolyline, params);
    }
  }

  // The sample step doubles until the grid fits kMaxResampledPixels: an 8000 by 4000 box (32M)
  // takes step 2, giving 4000 by 2000. Each sample takes the nearest source pixel at its centre
  // through the inverse matrix, and samples off the image stay 0xFFFFFFFF. The record stretches
  // the tw by th grid back over the full box.
  void RecordResampled(const std::vector<uint32_t>& argb, int32_t w, int32_t h, const double m[6], double det,
                       const TRect& box) {
    const int64_t boxWidth = box.Right - box.Left, boxHeight = box.Bottom - box.Top;
    double step = 1;
    while (int64_t(std::ceil(boxWidth / step)) * int64_t(std::ceil(boxHeight / step)) > kMaxResampledPixels) step *= 2;
    const auto tw = static_cast<int32_t>(std::ceil(boxWidth / step));
    const auto th = static_cast<int32_t>(std::ceil(boxHeight / step));
    // Checked before allocating: 3 bytes a pixel plus up to 4 bytes of padding a row.
    if (fRecords.size() + size_t(tw) * size_t(th) * 3 + size_t(th) * 4 > kMaxRecordingBytes) {
      fFailed = true;
      return;
    }
    // Device to image: the inverse of the image matrix.
    const double ia = m[3] / det, ib = -m[1] / det, ic = -m[2] / det, id = m[0] / det;
    std::vector<uint32_t> upright(size_t(tw) * size_t(th), 0xFFFFFFFF);
    for (int32_t j = 0; j < th; ++j) {
      for (int32_t i = 0; i < tw; ++i) {
        const double x = box.Left + (i + 0.5) * step - m[4], y = box.Top + (j + 0.5) * step - m[5];
        const double u = ia * x + ic * y, v = ib * x + id * y;
        if (!(u >= 0 && u < w && v >= 0 && v < h)) continue;
        upright[size_t(j) * size_t(tw) + size_t(i)] = argb[size_t(v) * size_t(w) + size_t(u)];
      }
    }
    std::string params;
    Put32(params, 0x00CC0020);  // SRCCOPY
    Put16(params, 0);           // DIB_RGB_COLORS
    for (int32_t v : {th, tw, 0, 0, int32_t(boxHeight), int32_t(boxWidth), box.Top, box.Left}) Put16s(params, v);
    params += DibHeader(tw, th, 24);
    params += DibRows24(upright, tw, th);
    Record(kMetaStretchDIB, params);
  }

  // The header's 10 words before the checksum hold the key, a zero handle, the bounds 0,0 to
  // width,height, the units per inch and a reserved zero; the checksum is their XOR.
  std::string Placeable() const {
    std::string header;
    Put32(header, 0x9AC6CDD7);
    Put16(header, 0);
    Put16s(header, 0);
    Put16s(header, 0);
    Put16s(header, fWidth);
    Put16s(header, fHeight);
    Put16(header, fInch);
    Put32(header, 0);
    uint16_t checksum = 0;
    for (size_t i = 0; i < header.size(); i += 2)
      checksum ^= static_cast<uint16_t>(uint8_t(header[i]) | uint8_t(header[i + 1]) << 8);
    Put16(header, checksum);
    return header;
  }

  std::string MetaHeader() const {
    std::string header;
    Put16(header, 1);  // in memory
    Put16(header, 9);  // header words
    Put16(header, 0x0300);
    // The file size in words: the 18 bytes of this header plus the records.
    Put32(header, static_cast<uint32_t>((18 + fRecords.size()) / 2));
    Put16(header, 2);  // object slots: a pen and a brush
    Put32(header, fMaxRecordWords);
    Put16(header, 0);
    return header;
  }

  uint16_t fInch;
  std::string fRecords;
  // The 3 words of a record without parameters, the smallest there is.
  uint32_t fMaxRecordWords = 3;
  std::vector<TRect> fClipRects;
};

}  // namespace

std::unique_ptr<TPDFMetafileSurface> metafile::CreateWindowsMetafileSurface(int32_t width, int32_t height, double resolution) {
  return std::make_unique<TWmfSurface>(width, height, resolution);
}

}  // namespace zarvel
