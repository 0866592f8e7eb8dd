// The cairo surface behind TDrawingSurface, shared by the image surfaces and
// the PDF document surface of printing. Only platform/ includes this.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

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
using TContextOwner = std::unique_ptr<cairo_t, TContextDeleter>;

class TCairoImage final : public TSurfaceImage {
public:
  TCairoImage(int32_t width, int32_t height, TSurfaceOwner surface)
      : fWidth(width), fHeight(height), fSurface(std::move(surface)) {}
  int32_t Width() const override { return fWidth; }
  int32_t Height() const override { return fHeight; }
  cairo_surface_t* Surface() const { return fSurface.get(); }
  std::vector<uint32_t> ReadARGB() const override {
    std::vector<uint32_t> argb(size_t(fWidth) * size_t(fHeight));
    cairo_surface_flush(fSurface.get());
    const unsigned char* data = cairo_image_surface_get_data(fSurface.get());
    const int stride = cairo_image_surface_get_stride(fSurface.get());
    for (int32_t y = 0; y < fHeight; ++y) {
      std::copy_n(reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride)), size_t(fWidth),
                  argb.data() + size_t(y) * size_t(fWidth));
    }
    return argb;
  }

private:
  int32_t fWidth, fHeight;
  TSurfaceOwner fSurface;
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

class TCairoSurface final : public TDrawingSurface {
public:
  // A surface painted white first, for pages whose unpainted parts are
  // pixels; a vector page starts empty instead.
  TCairoSurface(int32_t width, int32_t height, TSurfaceOwner surface, TContextOwner context, bool paintWhite)
      : fWidth(width), fHeight(height), fSurface(std::move(surface)), fContext(std::move(context)) {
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
    Check();
  }

  void ResetClip() override {
    if (fFailed) return;
    cairo_reset_clip(Cr());
    Check();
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
    cairo_t* cr = Cr();
    cairo_save(cr);
    cairo_transform(cr, &m);
    cairo_set_source_surface(cr, cairoImage.Surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), fImageFilter);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, image.Width(), image.Height());
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, Unit(alpha));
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
    cairo_surface_flush(fSurface.get());
    const unsigned char* data = cairo_image_surface_get_data(fSurface.get());
    if (!data) return rgb;
    const int stride = cairo_image_surface_get_stride(fSurface.get());
    rgb.resize(size_t(fWidth) * size_t(fHeight) * 3);
    char* out = rgb.data();
    for (int32_t y = 0; y < fHeight; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
      for (int32_t x = 0; x < fWidth; ++x) {
        const uint32_t p = row[x];
        *out++ = static_cast<char>((p >> 16) & 0xFF);
        *out++ = static_cast<char>((p >> 8) & 0xFF);
        *out++ = static_cast<char>(p & 0xFF);
      }
    }
    return rgb;
  }

  bool ReadRGBRow(int32_t y, uint8_t* samples) override {
    if (y < 0 || y >= fHeight) return false;
    // Drawing is finished once a page is read: flushing each row costs nothing.
    cairo_surface_flush(fSurface.get());
    const unsigned char* data = cairo_image_surface_get_data(fSurface.get());
    if (!data) return false;
    const size_t stride = size_t(cairo_image_surface_get_stride(fSurface.get()));
    const auto* source = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int32_t x = 0; x < fWidth; ++x, samples += 3) {
      const uint32_t p = source[x];
      samples[0] = static_cast<uint8_t>(p >> 16);
      samples[1] = static_cast<uint8_t>(p >> 8);
      samples[2] = static_cast<uint8_t>(p);
    }
    return true;
  }

  bool ReadBGRInto(uint8_t* rows, ptrdiff_t stride) override {
    cairo_surface_flush(fSurface.get());
    const unsigned char* data = cairo_image_surface_get_data(fSurface.get());
    if (!data) return false;
    const size_t sourceStride = size_t(cairo_image_surface_get_stride(fSurface.get()));
    for (int32_t y = 0; y < fHeight; ++y) {
      const auto* source = reinterpret_cast<const uint32_t*>(data + size_t(y) * sourceStride);
      uint8_t* out = rows + ptrdiff_t(y) * stride;
      for (int32_t x = 0; x < fWidth; ++x) {
        const uint32_t p = source[x];
        *out++ = static_cast<uint8_t>(p);
        *out++ = static_cast<uint8_t>(p >> 8);
        *out++ = static_cast<uint8_t>(p >> 16);
      }
    }
    return true;
  }

private:
  cairo_t* Cr() const { return fContext.get(); }

  void Check() {
    if (cairo_status(Cr()) != CAIRO_STATUS_SUCCESS) fFailed = true;
  }

  static cairo_fill_rule_t RuleOf(TSurfaceFillRule rule) {
    return rule == TSurfaceFillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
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

  // False for a path whose points do not match its operations.
  bool BuildPath(const TSurfacePath& path) {
    cairo_t* cr = Cr();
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

  int32_t fWidth, fHeight;
  TSurfaceOwner fSurface;
  TContextOwner fContext;
  cairo_filter_t fImageFilter = CAIRO_FILTER_GOOD;
  bool fFailed = false;
};

}  // namespace zarvel::platform::cairo_detail
