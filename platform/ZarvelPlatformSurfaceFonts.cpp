// Font programs as cairo font faces over FreeType faces made from their
// bytes, for surfaces that show glyphs as text.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

#include "platform/ZarvelPlatformCairoSurface.h"

namespace zarvel::platform {

namespace cairo_detail {

namespace {

// What a cairo face made over a FreeType face needs alive: the library (one
// per program, so faces of different jobs never share one across threads),
// the face and the bytes it reads.
struct TFaceHolder {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  std::string Program;

  ~TFaceHolder() {
    if (Face) FT_Done_Face(Face);
    if (Library) FT_Done_FreeType(Library);
  }
};

const cairo_user_data_key_t kHolderKey{};

void ReleaseHolder(void* holder) { delete static_cast<TFaceHolder*>(holder); }

FT_Face FaceOf(void* face) { return static_cast<FT_Face>(face); }

}  // namespace

uint32_t TCairoSurfaceFont::GlyphOfName(const std::string& name) const {
  if (!FT_HAS_GLYPH_NAMES(FaceOf(fFace))) return 0;
  return FT_Get_Name_Index(FaceOf(fFace), name.c_str());
}

uint32_t TCairoSurfaceFont::GlyphCount() const { return uint32_t(FaceOf(fFace)->num_glyphs); }

bool TCairoSurfaceFont::GlyphLoads(uint32_t index) {
  if (index >= GlyphCount()) return false;
  if (fLoads.empty()) fLoads.assign(GlyphCount(), 0);
  if (fLoads[index] == 0)
    fLoads[index] = FT_Load_Glyph(FaceOf(fFace), index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0 ? 1 : 2;
  return fLoads[index] == 1;
}

}  // namespace cairo_detail

std::shared_ptr<TSurfaceFont> CreateSurfaceFont(std::string program) {
  // The holder is owned here until cairo takes it with the face.
  auto holder = std::make_unique<cairo_detail::TFaceHolder>();
  holder->Program = std::move(program);
  if (holder->Program.empty() || FT_Init_FreeType(&holder->Library) != 0) return nullptr;
  const auto* bytes = reinterpret_cast<const FT_Byte*>(holder->Program.data());
  if (FT_New_Memory_Face(holder->Library, bytes, FT_Long(holder->Program.size()), 0, &holder->Face) != 0) {
    holder->Face = nullptr;
    return nullptr;
  }
  if (!FT_IS_SCALABLE(holder->Face) || holder->Face->num_glyphs <= 0) return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(holder->Face, FT_LOAD_NO_HINTING);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  void* ftFace = holder->Face;
  if (cairo_font_face_set_user_data(face, &cairo_detail::kHolderKey, holder.get(), cairo_detail::ReleaseHolder) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  holder.release();
  return std::make_shared<cairo_detail::TCairoSurfaceFont>(face, ftFace);
}

}  // namespace zarvel::platform
