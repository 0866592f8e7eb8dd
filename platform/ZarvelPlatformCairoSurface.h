// The cairo surface behind TDrawingSurface, shared by the image surfaces and
// the PDF document surface of printing. Only platform/ includes this.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ZarvelMaskBlend.h"
#include "platform/ZarvelPackedPixels.h"
#include "platform/ZarvelPlatformSurface.h"

namespace zarvel::platform::cairo_detail {

// cairo keeps coordinates as 24.8 fixed-point numbers; well inside that a
// clamped point still rasterizes like a point far outside the surface.
inline constexpr double kCoordinateLimit = 4194304.0;
inline constexpr double kPenLimit = 100000.0;
inline constexpr size_t kMaxDashes = 1024;

inline double Clamped(double value, double limit) {
  if (std::isnan(value)) return 0;
  return std::clamp(value, -limit, limit);
}

inline double Unit(double value) { return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0); }

inline bool SizeAllowed(int32_t width, int32_t height) {
  return width >= 1 && height >= 1 && width <= TDrawingSurface::kMaxSide && height <= TDrawingSurface::kMaxSide &&
         uint64_t(width) * uint64_t(height) <= TDrawingSurface::kMaxPixels;
}

struct TSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct TContextDeleter {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using TSurfaceOwner = std::unique_ptr<cairo_surface_t, TSurfaceDeleter>;
struct TPixelsDeleter {
  void operator()(uint32_t* pixels) const { std::free(pixels); }
};
using TPixelsOwner = std::unique_ptr<uint32_t, TPixelsDeleter>;
using TContextOwner = std::unique_ptr<cairo_t, TContextDeleter>;

class TCairoImage final : public TSurfaceImage {
public:
  // A gray image's surface is an A8 one holding the gray levels (see
  // TCairoSurface::DrawGrayImage); any other is premultiplied ARGB.
  TCairoImage(int32_t width, int32_t height, TSurfaceOwner surface, bool gray = false)
      : fWidth(width), fHeight(height), fSurface(std::move(surface)), fGray(gray) {}
  int32_t Width() const override { return fWidth; }
  int32_t Height() const override { return fHeight; }
  cairo_surface_t* Surface() const { return fSurface.get(); }
  bool Gray() const { return fGray; }
  std::vector<uint32_t> ReadARGB() const override {
    std::vector<uint32_t> argb(size_t(fWidth) * size_t(fHeight));
    cairo_surface_flush(fSurface.get());
    const unsigned char* data = cairo_image_surface_get_data(fSurface.get());
    const int stride = cairo_image_surface_get_stride(fSurface.get());
    for (int32_t y = 0; y < fHeight; ++y) {
      const unsigned char* row = data + size_t(y) * size_t(stride);
      uint32_t* out = argb.data() + size_t(y) * size_t(fWidth);
      if (fGray)
        for (int32_t x = 0; x < fWidth; ++x) out[x] = 0xFF000000u | uint32_t{row[x]} * 0x010101u;
      else
        std::copy_n(reinterpret_cast<const uint32_t*>(row), size_t(fWidth), out);
    }
    return argb;
  }

private:
  int32_t fWidth, fHeight;
  TSurfaceOwner fSurface;
  bool fGray;
};

inline cairo_line_cap_t CapOf(int32_t cap) {
  if (cap == 1) return CAIRO_LINE_CAP_ROUND;
  if (cap == 2) return CAIRO_LINE_CAP_SQUARE;
  return CAIRO_LINE_CAP_BUTT;
}

inline cairo_line_join_t JoinOf(int32_t join) {
  if (join == 1) return CAIRO_LINE_JOIN_ROUND;
  if (join == 2) return CAIRO_LINE_JOIN_BEVEL;
  return CAIRO_LINE_JOIN_MITER;
}

// The dashes cairo is given, or none for a pattern that would draw solid.
inline std::vector<double> UsableDashes(const std::vector<double>& dashes) {
  if (dashes.empty() || dashes.size() > kMaxDashes) return {};
  double total = 0;
  for (const double d : dashes) {
    if (!std::isfinite(d) || d < 0) return {};
    total += d;
  }
  if (!(total > 0) || !std::isfinite(total)) return {};
  std::vector<double> usable(dashes.begin(), dashes.end());
  for (double& d : usable) d = std::min(d, kCoordinateLimit);
  return usable;
}

// A font program as a cairo font face over a FreeType face; the face, its
// library and the program's bytes live as long as cairo holds the face (a
// PDF surface keeps it until the document is finished).
class TCairoSurfaceFont final : public TSurfaceFont {
public:
  // `face` is the FreeType face (FT_Face) the cairo face was made over.
  TCairoSurfaceFont(cairo_font_face_t* cairoFace, void* face) : fCairoFace(cairoFace), fFace(face) {}
  ~TCairoSurfaceFont() override { cairo_font_face_destroy(fCairoFace); }
  TCairoSurfaceFont(const TCairoSurfaceFont&) = delete;
  TCairoSurfaceFont& operator=(const TCairoSurfaceFont&) = delete;

  uint32_t GlyphOfName(const std::string& name) const override;
  uint32_t GlyphCount() const override;
  bool GlyphLoads(uint32_t index) override;
  cairo_font_face_t* Face() const { return fCairoFace; }

private:
  cairo_font_face_t* fCairoFace;
  void* fFace;
  // Per glyph: 0 not tried, 1 loads, 2 does not.
  std::vector<uint8_t> fLoads;
};

// The path as cairo's current path; false (and no path) for one whose
// points do not match its operations.
inline bool AddPath(cairo_t* cr, const TSurfacePath& path) {
  cairo_new_path(cr);
  const double* p = path.Coords.data();
  const double* end = p + path.Coords.size();
  const auto at = [](const double* q) { return Clamped(*q, kCoordinateLimit); };
  for (const TSurfacePathOp op : path.Ops) {
    const ptrdiff_t needed = op == TSurfacePathOp::CurveTo ? 6 : op == TSurfacePathOp::Close ? 0 : 2;
    if (end - p < needed) {
      cairo_new_path(cr);
      return false;
    }
    switch (op) {
      case TSurfacePathOp::MoveTo: cairo_move_to(cr, at(p), at(p + 1)); break;
      case TSurfacePathOp::LineTo: cairo_line_to(cr, at(p), at(p + 1)); break;
      case TSurfacePathOp::CurveTo:
        cairo_curve_to(cr, at(p), at(p + 1), at(p + 2), at(p + 3), at(p + 4), at(p + 5));
        break;
      case TSurfacePathOp::Close: cairo_close_path(cr); break;
    }
    p += needed;
  }
  return true;
}

inline cairo_fill_rule_t RuleOf(TSurfaceFillRule rule) {
  return rule == TSurfaceFillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

class TCairoSurface final : public TDrawingSurface {
public:
  // A surface painted white first, for pages whose unpainted parts are
  // pixels; a vector page starts empty instead.
  // `pixels`, when given, is the memory an image surface was made over;
  // the surface owns it from then on.
  TCairoSurface(int32_t width, int32_t height, TSurfaceOwner surface, TContextOwner context, bool paintWhite,
                TPixelsOwner pixels = nullptr)
      : fWidth(width),
        fHeight(height),
        fPixels(std::move(pixels)),
        fSurface(std::move(surface)),
        fContext(std::move(context)) {
    if (paintWhite) {
      cairo_set_source_rgb(Cr(), 1, 1, 1);
      cairo_paint(Cr());
    }
    Check();
  }

  cairo_t* Context() const { return fContext.get(); }
  cairo_surface_t* CairoSurface() const { return fSurface.get(); }

  bool Failed() const override { return fFailed; }
  int32_t Width() const override { return fWidth; }
  int32_t Height() const override { return fHeight; }

  void SetAntialias(bool smooth) override {
    if (fFailed) return;
    cairo_set_antialias(Cr(), smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  }
  void SetImageFilter(bool smooth) override { fImageFilter = smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST; }

  void Fill(const TSurfacePath& path, TSurfaceFillRule rule, const TSurfaceColor& color) override {
    if (fFailed || !BuildPath(path)) return;
    SetSource(color);
    cairo_set_fill_rule(Cr(), RuleOf(rule));
    cairo_fill(Cr());
    Check();
  }

  void Stroke(const TSurfacePath& path, const TSurfacePen& pen, const TSurfaceColor& color) override {
    if (fFailed || !BuildPath(path)) return;
    SetSource(color);
    SetPen(pen);
    cairo_stroke(Cr());
    Check();
  }

  void FillStroke(const TSurfacePath& path, TSurfaceFillRule rule, const TSurfaceColor& fill, const TSurfacePen& pen,
                  const TSurfaceColor& stroke) override {
    if (Unit(fill.Alpha) >= 1 && Unit(stroke.Alpha) >= 1) {
      Fill(path, rule, fill);
      Stroke(path, pen, stroke);
      return;
    }
    if (fFailed || !BuildPath(path)) return;
    cairo_t* cr = Cr();
    cairo_push_group(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    SetSource(fill);
    cairo_set_fill_rule(cr, RuleOf(rule));
    cairo_fill_preserve(cr);
    SetSource(stroke);
    SetPen(pen);
    cairo_stroke(cr);
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_paint(cr);
    Check();
  }

  void IntersectClip(const TSurfacePath& path, TSurfaceFillRule rule) override {
    if (fFailed) return;
    BuildPath(path);
    cairo_set_fill_rule(Cr(), RuleOf(rule));
    cairo_clip(Cr());
    fClipped = true;
    fClipKnown = false;
    Check();
  }

  void ResetClip() override {
    if (fFailed) return;
    cairo_reset_clip(Cr());
    fClipped = false;
    fClipKnown = false;
    Check();
  }

  bool BeginGroup() override {
    if (fFailed || fGroupClips.size() >= kMaxGroupDepth) return false;
    fGroupClips.push_back(fClipped);
    cairo_push_group(Cr());
    fClipKnown = false;
    Check();
    return true;
  }

  void EndGroup(double alpha) override {
    if (fGroupClips.empty()) return;
    cairo_pop_group_to_source(Cr());
    cairo_paint_with_alpha(Cr(), Unit(alpha));
    fClipped = fGroupClips.back();
    fGroupClips.pop_back();
    fClipKnown = false;
    Check();
  }

  bool FillMask(const TCoverageMask& mask, int32_t x, int32_t y, const TSurfaceColor& color) override {
    if (fFailed || cairo_surface_get_type(fSurface.get()) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    if (mask.Empty() || mask.Width < 1 || mask.Height < 1 || mask.Stride < mask.Width ||
        mask.Bytes.size() < size_t(mask.Stride) * size_t(mask.Height))
      return true;
    LearnClip();
    // Inside a group the pixels are the layer's, which only cairo reaches.
    if (fClipIsBox && fGroupClips.empty()) BlendMask(mask, x, y, color);
    else MaskThroughCairo(mask, x, y, color);
    return true;
  }

  void DrawImage(const TSurfaceImage& image, const double matrix[6], double alpha) override {
    if (fFailed) return;
    for (int i = 0; i < 6; ++i)
      if (!std::isfinite(matrix[i]) || std::fabs(matrix[i]) > kCoordinateLimit) return;
    cairo_matrix_t m;
    cairo_matrix_init(&m, matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]);
    cairo_matrix_t inverse = m;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return;
    const auto& cairoImage = static_cast<const TCairoImage&>(image);
    // A gray image is drawn from its levels on a page under a clip of whole
    // pixels (or none); through any other clip cairo rasterizes the clip
    // for a mask apart from how it does for a paint, and the edges would
    // differ from the colour image's: such a draw takes the colour image.
    const bool grayOnPage = cairoImage.Gray() && cairo_surface_get_type(fSurface.get()) == CAIRO_SURFACE_TYPE_IMAGE &&
                            fGroupClips.empty() && ClipIsPixelBox();
    if (grayOnPage && Unit(alpha) >= 1 && DrawGrayUpright(cairoImage, m)) {
      Check();
      return;
    }
    cairo_t* cr = Cr();
    cairo_save(cr);
    cairo_transform(cr, &m);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, image.Width(), image.Height());
    cairo_clip(cr);
    if (!cairoImage.Gray()) {
      SetImageSource(cairoImage.Surface());
      cairo_paint_with_alpha(cr, Unit(alpha));
    } else if (grayOnPage) {
      DrawGrayImage(cairoImage, Unit(alpha));
    } else if (TSurfaceOwner colour = GrayAsColour(cairoImage)) {
      SetImageSource(colour.get());
      cairo_paint_with_alpha(cr, Unit(alpha));
    }
    cairo_restore(cr);
    Check();
  }

  bool ShowGlyphs(const TSurfaceFont& font, const double matrix[4], const std::vector<TSurfaceGlyph>& glyphs,
                  const TSurfaceColor& color) override {
    if (fFailed) return false;
    for (int i = 0; i < 4; ++i)
      if (!std::isfinite(matrix[i]) || std::fabs(matrix[i]) > kCoordinateLimit) return false;
    // cairo's font space runs y down.
    cairo_matrix_t fontMatrix;
    cairo_matrix_init(&fontMatrix, matrix[0], matrix[1], -matrix[2], -matrix[3], 0, 0);
    cairo_matrix_t inverse = fontMatrix;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return false;
    std::string utf8;
    std::vector<cairo_glyph_t> placed;
    std::vector<cairo_text_cluster_t> clusters;
    placed.reserve(glyphs.size());
    clusters.reserve(glyphs.size());
    for (const TSurfaceGlyph& glyph : glyphs) {
      if (!std::isfinite(glyph.X) || !std::isfinite(glyph.Y) || std::fabs(glyph.X) > kCoordinateLimit ||
          std::fabs(glyph.Y) > kCoordinateLimit)
        return false;
      placed.push_back({glyph.Index, glyph.X, glyph.Y});
      clusters.push_back({int(glyph.Text.size()), 1});
      utf8 += glyph.Text;
    }
    cairo_t* cr = Cr();
    cairo_save(cr);
    cairo_set_font_face(cr, static_cast<const TCairoSurfaceFont&>(font).Face());
    cairo_set_font_matrix(cr, &fontMatrix);
    SetSource(color);
    cairo_show_text_glyphs(cr, utf8.data(), int(utf8.size()), placed.data(), int(placed.size()), clusters.data(),
                           int(clusters.size()), cairo_text_cluster_flags_t(0));
    cairo_restore(cr);
    Check();
    return !fFailed;
  }

  std::string ReadRGB() override {
    std::string rgb;
    unsigned char* data = FlushedData();
    if (!data) return rgb;
    rgb.resize(size_t(fWidth) * size_t(fHeight) * 3);
    auto* out = reinterpret_cast<uint8_t*>(rgb.data());
    for (int32_t y = 0; y < fHeight; ++y, out += size_t(fWidth) * 3)
      PackRow<true>(RowOf(data, y), fWidth, out);
    return rgb;
  }

  bool ReadRGBRow(int32_t y, uint8_t* samples) override { return ReadRow<true>(y, samples); }
  bool ReadBGRRow(int32_t y, uint8_t* samples) override { return ReadRow<false>(y, samples); }

  bool ReadBGRInto(uint8_t* rows, ptrdiff_t stride) override {
    unsigned char* data = FlushedData();
    if (!data) return false;
    for (int32_t y = 0; y < fHeight; ++y) PackRow<false>(RowOf(data, y), fWidth, rows + ptrdiff_t(y) * stride);
    return true;
  }

private:
  cairo_t* Cr() const { return fContext.get(); }

  // The pixels once drawing is done; nullptr for a surface without them.
  unsigned char* FlushedData() const {
    cairo_surface_flush(fSurface.get());
    return cairo_image_surface_get_data(fSurface.get());
  }

  // Row `y` (0 the top) of the pixels at `data`. A page drawn in a BMP
  // file's memory holds its rows bottom first, at a negative stride.
  uint32_t* RowOf(unsigned char* data, int64_t y) const {
    const ptrdiff_t stride = cairo_image_surface_get_stride(fSurface.get());
    return reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
  }

  template <bool kRedFirst>
  bool ReadRow(int32_t y, uint8_t* samples) {
    if (y < 0 || y >= fHeight) return false;
    // Drawing is finished once a page is read: flushing each row costs nothing.
    unsigned char* data = FlushedData();
    if (!data) return false;
    PackRow<kRedFirst>(RowOf(data, y), fWidth, samples);
    return true;
  }

  void Check() {
    if (cairo_status(Cr()) != CAIRO_STATUS_SUCCESS) fFailed = true;
  }

  void SetPen(const TSurfacePen& pen) {
    const double width = std::isfinite(pen.Width) && pen.Width > 0 ? std::min(pen.Width, kPenLimit) : 1.0;
    cairo_set_line_width(Cr(), width);
    cairo_set_line_cap(Cr(), CapOf(pen.Cap));
    cairo_set_line_join(Cr(), JoinOf(pen.Join));
    cairo_set_miter_limit(Cr(), std::isfinite(pen.MiterLimit) ? std::clamp(pen.MiterLimit, 1.0, 1e4) : 10.0);
    const std::vector<double> dashes = UsableDashes(pen.Dashes);
    cairo_set_dash(Cr(), dashes.data(), static_cast<int>(dashes.size()), Clamped(pen.DashOffset, kCoordinateLimit));
  }

  void SetSource(const TSurfaceColor& color) {
    cairo_set_source_rgba(Cr(), Unit(color.Red), Unit(color.Green), Unit(color.Blue), Unit(color.Alpha));
  }

  bool BuildPath(const TSurfacePath& path) { return AddPath(Cr(), path); }

  // What the clip is, worked out once after it changes: a mask is painted
  // straight into the pixels only inside a rectangle of whole pixels.
  void LearnClip() {
    if (fClipKnown) return;
    fClipKnown = true;
    fClipIsBox = false;
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(Cr());
    if (list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles == 0) {
      fClipIsBox = true;
      std::fill(fClipBox, fClipBox + 4, 0);
    } else if (list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles == 1) {
      const cairo_rectangle_t& r = list->rectangles[0];
      const double edges[4] = {r.x, r.y, r.x + r.width, r.y + r.height};
      fClipIsBox = std::all_of(edges, edges + 4, [](double v) { return std::isfinite(v) && v == std::floor(v); });
      const int32_t limits[4] = {fWidth, fHeight, fWidth, fHeight};
      for (int i = 0; i < 4 && fClipIsBox; ++i) fClipBox[i] = int32_t(std::clamp(edges[i], 0.0, double(limits[i])));
    } else if (!fClipped) {
      // No clip at all: cairo calls that unrepresentable, but it is the surface.
      fClipIsBox = true;
      fClipBox[0] = fClipBox[1] = 0;
      fClipBox[2] = fWidth;
      fClipBox[3] = fHeight;
    }
    cairo_rectangle_list_destroy(list);
  }

  // The mask blended into the pixels inside the clip's rectangle, as
  // cairo's OVER of a solid colour through an A8 mask computes it.
  void BlendMask(const TCoverageMask& mask, int32_t x, int32_t y, const TSurfaceColor& color) {
    const int64_t x0 = std::max<int64_t>(x, fClipBox[0]), y0 = std::max<int64_t>(y, fClipBox[1]);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + mask.Width, fClipBox[2]);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + mask.Height, fClipBox[3]);
    if (x0 >= x1 || y0 >= y1) return;
    const double alpha = Unit(color.Alpha);
    const auto level = [alpha](double channel) { return uint32_t(std::lround(Unit(channel) * alpha * 255)); };
    const TMaskPaint paint{uint32_t(std::lround(alpha * 255)), level(color.Red), level(color.Green),
                           level(color.Blue)};
    unsigned char* data = FlushedData();
    if (!data) return;
    const auto* coverage = reinterpret_cast<const uint8_t*>(mask.Bytes.data());
    for (int64_t py = y0; py < y1; ++py) {
      const uint8_t* line = coverage + size_t(py - y) * size_t(mask.Stride) + size_t(x0 - x);
      BlendMaskRow(RowOf(data, py) + x0, line, x1 - x0, paint);
    }
    cairo_surface_mark_dirty_rectangle(fSurface.get(), int(x0), int(y0), int(x1 - x0), int(y1 - y0));
  }

  // Any other clip: cairo composites the mask through it.
  void MaskThroughCairo(const TCoverageMask& mask, int32_t x, int32_t y, const TSurfaceColor& color) {
    // cairo takes rows only at its own stride: others are copied to it.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, mask.Width);
    if (stride <= 0) return;
    std::string copy;
    if (stride != mask.Stride) {
      copy.assign(size_t(stride) * size_t(mask.Height), '\0');
      for (int32_t y = 0; y < mask.Height; ++y)
        std::copy_n(mask.Bytes.data() + size_t(y) * size_t(mask.Stride), size_t(mask.Width),
                    copy.data() + size_t(y) * size_t(stride));
    }
    const std::string& rows = copy.empty() ? mask.Bytes : copy;
    // cairo only reads a source surface's pixels.
    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<char*>(rows.data()));
    TSurfaceOwner source(cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_A8, mask.Width, mask.Height, stride));
    if (cairo_surface_status(source.get()) != CAIRO_STATUS_SUCCESS) return;
    SetSource(color);
    cairo_mask_surface(Cr(), source.get(), x, y);
    cairo_surface_finish(source.get());
    Check();
  }

  void SetImageSource(cairo_surface_t* image) {
    cairo_set_source_surface(Cr(), image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(Cr()), fImageFilter);
    cairo_pattern_set_extend(cairo_get_source(Cr()), CAIRO_EXTEND_PAD);
  }

  // A gray image over the pixels under the current clip and matrix, as its
  // colour twin would be painted (each pixel P becomes P (1 - c) + G c, c
  // its coverage times `alpha`, G the filtered level): black first takes P
  // to P (1 - c), then white added through the levels as a mask adds G c.
  // The filter runs over the same levels either way, so the pixels inside
  // the image come out the same; an edge pixel may round one level apart.
  void DrawGrayImage(const TCairoImage& image, double alpha) {
    cairo_t* cr = Cr();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint_with_alpha(cr, alpha);
    cairo_pattern_t* levels = cairo_pattern_create_for_surface(image.Surface());
    cairo_pattern_set_filter(levels, fImageFilter);
    cairo_pattern_set_extend(levels, CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_mask(cr, levels);
    cairo_pattern_destroy(levels);
  }

  bool ClipIsPixelBox() {
    LearnClip();
    return fClipIsBox;
  }

  // An opaque gray image standing upright or turned a quarter, under a clip
  // of whole pixels (or none), drawn as DrawGrayImage draws it with no
  // buffer the size of what it paints: cairo makes one to mask through a
  // clip whose edges cut pixels. The image is painted inside the whole
  // pixels its rectangle touches instead, which cairo composites over the
  // same extent (so filters sample the same points), and the pixels its
  // edges cover in part are then mixed with what lay under them, by their
  // coverage, as cairo's OVER mixes them. False when the image is not such
  // a case.
  bool DrawGrayUpright(const TCairoImage& image, const cairo_matrix_t& m) {
    if (!((m.xy == 0 && m.yx == 0) || (m.xx == 0 && m.yy == 0)) || !ClipIsPixelBox()) return false;
    // Edges fall on cairo's grid of 256ths of a pixel.
    const auto onGrid = [](double v) { return std::nearbyint(v * 256) / 256; };
    const double w = image.Width(), h = image.Height();
    const double xs[2] = {onGrid(m.x0), onGrid(m.x0 + m.xx * w + m.xy * h)};
    const double ys[2] = {onGrid(m.y0), onGrid(m.y0 + m.yx * w + m.yy * h)};
    TEdgeBox box;
    box.X0 = std::min(xs[0], xs[1]), box.X1 = std::max(xs[0], xs[1]);
    box.Y0 = std::min(ys[0], ys[1]), box.Y1 = std::max(ys[0], ys[1]);
    box.Left = std::max<int64_t>(int64_t(std::floor(box.X0)), fClipBox[0]);
    box.Right = std::min<int64_t>(int64_t(std::ceil(box.X1)), fClipBox[2]);
    box.Top = std::max<int64_t>(int64_t(std::floor(box.Y0)), fClipBox[1]);
    box.Bottom = std::min<int64_t>(int64_t(std::ceil(box.Y1)), fClipBox[3]);
    if (box.Left >= box.Right || box.Top >= box.Bottom) return true;
    std::vector<TEdgePixel> edges;
    if (!ReadEdgePixels(box, edges)) return false;
    cairo_t* cr = Cr();
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, double(box.Left), double(box.Top), double(box.Right - box.Left), double(box.Bottom - box.Top));
    cairo_clip(cr);
    cairo_transform(cr, &m);
    DrawGrayImage(image, 1);
    cairo_restore(cr);
    MixEdgePixels(edges);
    return true;
  }

  // The image's rectangle on the grid, and the whole pixels it touches
  // within the clip.
  struct TEdgeBox {
    double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  };
  // A pixel an edge covers in part: where, how much, and what lay under it.
  struct TEdgePixel {
    int64_t X, Y;
    uint32_t Coverage;
    uint32_t Under;
  };

  // The partly covered pixels of `box` with their coverage as cairo
  // rasterizes the rectangle (a fill of it into a one-byte surface, with the
  // page's smoothing) and the page's pixels under them; false when cairo
  // could not make that surface.
  bool ReadEdgePixels(const TEdgeBox& box, std::vector<TEdgePixel>& edges) {
    const int64_t wide = box.Right - box.Left, high = box.Bottom - box.Top;
    const auto cut = [](double low, double high, int64_t at) {
      return std::min(double(at + 1), high) - std::max(double(at), low) < 1;
    };
    std::vector<int64_t> columns, rows;
    for (const int64_t x : {box.Left, box.Right - 1})
      if (cut(box.X0, box.X1, x) && (columns.empty() || columns[0] != x)) columns.push_back(x);
    for (const int64_t y : {box.Top, box.Bottom - 1})
      if (cut(box.Y0, box.Y1, y) && (rows.empty() || rows[0] != y)) rows.push_back(y);
    if (columns.empty() && rows.empty()) return true;
    unsigned char* page = FlushedData();
    if (page == nullptr) return false;
    const auto pixel = [&](int64_t x, int64_t y) { return RowOf(page, y)[x]; };
    // One strip of coverage per cut side, one pixel across.
    const auto coverage = [&](int64_t x, int64_t y, int64_t stripWide, int64_t stripHigh, auto&& visit) {
      TSurfaceOwner strip(cairo_image_surface_create(CAIRO_FORMAT_A8, int(stripWide), int(stripHigh)));
      if (cairo_surface_status(strip.get()) != CAIRO_STATUS_SUCCESS) return false;
      TContextOwner context(cairo_create(strip.get()));
      cairo_set_antialias(context.get(), cairo_get_antialias(Cr()));
      cairo_translate(context.get(), -double(x), -double(y));
      cairo_rectangle(context.get(), box.X0, box.Y0, box.X1 - box.X0, box.Y1 - box.Y0);
      cairo_fill(context.get());
      cairo_surface_flush(strip.get());
      const unsigned char* bytes = cairo_image_surface_get_data(strip.get());
      const size_t stride = size_t(cairo_image_surface_get_stride(strip.get()));
      for (int64_t j = 0; j < stripHigh; ++j)
        for (int64_t i = 0; i < stripWide; ++i) visit(x + i, y + j, uint32_t(bytes[size_t(j) * stride + size_t(i)]));
      return true;
    };
    const auto keep = [&](int64_t x, int64_t y, uint32_t covered) { edges.push_back({x, y, covered, pixel(x, y)}); };
    // A corner is met by its row and its column: kept once, by the column.
    const auto keepOutsideColumns = [&](int64_t x, int64_t y, uint32_t covered) {
      if (std::find(columns.begin(), columns.end(), x) == columns.end()) keep(x, y, covered);
    };
    for (const int64_t x : columns)
      if (!coverage(x, box.Top, 1, high, keep)) return false;
    for (const int64_t y : rows)
      if (!coverage(box.Left, y, wide, 1, keepOutsideColumns)) return false;
    return true;
  }

  // Each partly covered pixel, which now holds the image's level G alone,
  // becomes G c + U (1 - c) in cairo's 8-bit arithmetic (U what lay under).
  void MixEdgePixels(const std::vector<TEdgePixel>& edges) {
    if (edges.empty()) return;
    unsigned char* page = FlushedData();
    if (page == nullptr) return;
    for (const TEdgePixel& edge : edges) {
      uint32_t& target = RowOf(page, edge.Y)[edge.X];
      const uint32_t level = target & 0xFF, c = edge.Coverage;
      uint32_t mixed = 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t under = (edge.Under >> shift) & 0xFF;
        mixed |= std::min(255u, MultiplyUnit(level, c) + MultiplyUnit(under, 255 - c)) << shift;
      }
      target = mixed;
    }
    cairo_surface_mark_dirty(fSurface.get());
  }

  // The gray image as an opaque colour surface (nullptr when none can be
  // made).
  static TSurfaceOwner GrayAsColour(const TCairoImage& image) {
    const std::vector<uint32_t> argb = image.ReadARGB();
    TSurfaceOwner colour(cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.Width(), image.Height()));
    if (cairo_surface_status(colour.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(colour.get());
    unsigned char* data = cairo_image_surface_get_data(colour.get());
    const size_t stride = size_t(cairo_image_surface_get_stride(colour.get()));
    for (int32_t y = 0; y < image.Height(); ++y)
      std::copy_n(argb.data() + size_t(y) * size_t(image.Width()), size_t(image.Width()),
                  reinterpret_cast<uint32_t*>(data + size_t(y) * stride));
    cairo_surface_mark_dirty(colour.get());
    return colour;
  }

  // Each open group is a layer as large as the clip, up to the page's size:
  // past this many at once, a group draws straight onto the one below.
  static constexpr size_t kMaxGroupDepth = 4;

  int32_t fWidth, fHeight;
  // Declared before the surface and context, so freed after them.
  TPixelsOwner fPixels;
  TSurfaceOwner fSurface;
  TContextOwner fContext;
  cairo_filter_t fImageFilter = CAIRO_FILTER_GOOD;
  bool fFailed = false;
  // The clip as LearnClip found it: a rectangle of whole pixels [x0, y0,
  // x1, y1) or something else; unknown after it changes.
  bool fClipped = false;
  bool fClipKnown = false;
  bool fClipIsBox = false;
  int32_t fClipBox[4] = {};
  // Whether the surface was clipped when each open group began (cairo puts
  // the clip itself back when the group ends).
  std::vector<bool> fGroupClips;
};

}  // namespace zarvel::platform::cairo_detail
