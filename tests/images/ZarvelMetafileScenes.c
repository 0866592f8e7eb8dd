/* Writes the metafile fixtures with libUEMF, a writer nobody here wrote:
 * each scene as an enhanced metafile (NAME.emf) and, where the old format
 * has the records, as a placeable Windows metafile (NAME.wmf).
 *
 * Every scene draws on 1000 x 1000 pixels of a 96-dpi reference device, so
 * one logical unit is one unit of the converter's square form.
 *
 * Usage: zarvel_metafile_scenes DIR
 * With "big N" after DIR it writes DIR/big.emf: N groups of a line, a
 * polygon and a text record (the benchmark's input). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <uemf.h>
#include <uemf_utf.h>
#include <uwmf.h>

/* Output directory from argv[1]; main copies it once and path_of reads it for every file, which is
   all the state the scenes share. */
static char g_dir[4096];

/* Joins g_dir and a file name into one static buffer, so a returned path stays valid only until
   the next call; each caller hands it straight to emf_start or wmf_start. */
static const char *path_of(const char *name) {
  static char path[4200];
  snprintf(path, sizeof path, "%s/%s", g_dir, name);
  return path;
}

/* ---- EMF ---- */

typedef struct {
  /* The open output of one scene and its object handle table; emf_begin fills both and emf_end
     releases both, so an emf_t serves one scene. */
  EMFTRACK *et;
  EMFHANDLES *eht;
} emf_t;

static void emf_begin(emf_t *e, const char *name) {
  /* A nonzero result from either call exits with status 2; the scenes have no other way to report
     a failed start. */
  if (emf_start(path_of(name), 1000000, 250000, &e->et) || emf_htable_create(128, 128, &e->eht)) exit(2);
  U_RECTL bounds = rectl_set(point32_set(0, 0), point32_set(999, 999));
  /* The frame is in hundredths of a millimetre: 1000 pixels at 96 dpi is 1000 / 96 × 2540 ≈ 26458.
     The device sizes below, 960 pixels over 254 mm, are again 96 dpi. */
  U_RECTL frame = rectl_set(point32_set(0, 0), point32_set(26458, 26458));
  emf_append((PU_ENHMETARECORD)U_EMRHEADER_set(bounds, frame, NULL, 0, NULL, sizel_set(960, 960),
                                               sizel_set(254, 254), 0),
             e->et, 1);
}

/* Appends the closing EOF record and only then writes the file; a failed write exits with status
   3. Both structures are freed, so the emf_t needs a new emf_begin before reuse. */
static void emf_end(emf_t *e) {
  emf_append((PU_ENHMETARECORD)U_EMREOF_set(0, NULL, e->et), e->et, 1);
  if (emf_finish(e->et, e->eht)) exit(3);
  emf_free(&e->et);
  emf_htable_free(&e->eht);
}

/* Every EMF record of the scenes goes through here, cast to the record header type the writer
   takes. */
static void emf_put(emf_t *e, char *record) { emf_append((PU_ENHMETARECORD)record, e->et, 1); }

/* Arguments run left, top, right, bottom, the order the records' rectangles use. */
static U_RECTL box(int l, int t, int r, int b) { return rectl_set(point32_set(l, t), point32_set(r, b)); }

/* Creates a solid brush, selects it and returns its handle; nothing here deletes it, so it stays
   in the handle table until emf_end. */
static uint32_t emf_brush(emf_t *e, U_COLORREF color) {
  uint32_t ih = 0;
  emf_put(e, createbrushindirect_set(&ih, e->eht, logbrush_set(U_BS_SOLID, color, 0)));
  emf_put(e, selectobject_set(ih, e->eht));
  return ih;
}

/* Same for a solid pen; the width fills both fields of the point, of which a LOGPEN reads only x. */
static uint32_t emf_pen(emf_t *e, int width, U_COLORREF color) {
  uint32_t ih = 0;
  U_POINT w = {width, width};
  emf_put(e, createpen_set(&ih, e->eht, logpen_set(U_PS_SOLID, w, color)));
  emf_put(e, selectobject_set(ih, e->eht));
  return ih;
}

/* A negative height, as every caller passes, asks for the em rather than the character cell; the
   full name and style are empty strings and the UTF-16 face is freed once the record is built. */
static void emf_font(emf_t *e, const char *face, int height, int weight) {
  uint16_t *wide = U_Utf8ToUtf16le(face, 0, NULL);
  U_LOGFONT lf = logfont_set(height, 0, 0, 0, weight, 0, 0, 0, U_ANSI_CHARSET, 0, 0, 0, 0, wide);
  uint16_t empty[1] = {0};
  U_PANOSE panose = {0};
  U_LOGFONT_PANOSE elf = logfont_panose_set(lf, empty, empty, 0, panose);
  uint32_t ih = 0;
  emf_put(e, extcreatefontindirectw_set(&ih, e->eht, (char *)&elf, NULL));
  emf_put(e, selectobject_set(ih, e->eht));
  free(wide);
}

/* Every character advances by the same `advances` units, so "HHHH" at 72 spans 288 units. */
static void emf_text(emf_t *e, int x, int y, const char *text, int advances) {
  size_t len = 0;
  uint16_t *wide = U_Utf8ToUtf16le(text, 0, &len);
  uint32_t *dx = malloc(sizeof(uint32_t) * (len + 1));
  for (size_t i = 0; i < len; ++i) dx[i] = (uint32_t)advances;
  char *rec = emrtext_set(point32_set(x, y), (U_NUM_STR)len, 2, wide, U_ETO_NONE, box(0, 0, 0, 0), dx);
  emf_put(e, U_EMREXTTEXTOUTW_set(box(0, 0, -1, -1), U_GM_COMPATIBLE, 1, 1, (PU_EMRTEXT)rec));
  free(rec);
  free(dx);
  free(wide);
}

/* A 24-bit DIB, rows bottom first: `pixels` lists width x height RGB
 * triplets top row first, as one would read them. */
static PU_BITMAPINFO dib24(int width, int height, const unsigned char *pixels, char **bits, uint32_t *size) {
  /* Rows are padded to a multiple of 4 bytes: width 2 gives 6 bytes, rounded up to 8, so a 2 x 2
     DIB takes 16 bytes. */
  const int stride = (width * 3 + 3) / 4 * 4;
  *size = (uint32_t)(stride * height);
  *bits = calloc(1, *size);
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; ++x) {
      const unsigned char *p = pixels + 3 * (row * width + x);
      /* Source row 0 (the top) lands in the last stored row, because a positive height makes the
         DIB bottom-up. */
      char *q = *bits + (height - 1 - row) * stride + 3 * x;
      /* DIB pixels are stored blue, green, red, so each RGB triplet is written reversed. */
      q[0] = (char)p[2];
      q[1] = (char)p[1];
      q[2] = (char)p[0];
    }
  /* 3780 pixels per metre is about 96 dpi (96 / 0.0254 ≈ 3779.5). The caller frees both the
     returned header and *bits. */
  U_BITMAPINFOHEADER h = bitmapinfoheader_set(width, height, 1, 24, U_BI_RGB, *size, 3780, 3780, 0, 0);
  return bitmapinfo_set(h, NULL);
}

static void scene_shapes_emf(void) {
  emf_t e;
  emf_begin(&e, "shapes.emf");
  /* The stock null pen is selected first so fills get no outline; a black pen comes in only for
     the polyline. */
  emf_put(&e, selectobject_set(U_NULL_PEN, e.eht));
  emf_brush(&e, U_RGB(255, 0, 0));
  emf_put(&e, U_EMRRECTANGLE_set(box(100, 100, 300, 300)));
  emf_brush(&e, U_RGB(0, 0, 255));
  emf_put(&e, U_EMRELLIPSE_set(box(500, 100, 900, 300)));
  emf_brush(&e, U_RGB(0, 160, 0));
  U_POINT16 tri[3] = {{100, 500}, {300, 500}, {200, 700}};
  emf_put(&e, U_EMRPOLYGON16_set(box(100, 500, 300, 700), 3, tri));
  emf_pen(&e, 10, U_RGB(0, 0, 0));
  emf_put(&e, selectobject_set(U_NULL_BRUSH, e.eht));
  U_POINT16 line[3] = {{500, 500}, {900, 500}, {900, 900}};
  emf_put(&e, U_EMRPOLYLINE16_set(box(500, 500, 900, 900), 3, line));
  emf_put(&e, selectobject_set(U_NULL_PEN, e.eht));
  emf_brush(&e, U_RGB(255, 160, 0));
  /* Centre (200, 900); the radials point due east (300, 900) and due north (200, 800), and the
     tests expect the upper right quarter filled. */
  emf_put(&e, U_EMRPIE_set(box(100, 800, 300, 1000), point32_set(300, 900), point32_set(200, 800)));
  emf_end(&e);
}

static void scene_clip_emf(void) {
  emf_t e;
  emf_begin(&e, "clip.emf");
  emf_put(&e, selectobject_set(U_NULL_PEN, e.eht));
  /* The save lets RESTOREDC(-1) drop the rectangle clip again, so it limits only the blue
     rectangle: blue at 100..500, white at (600, 300). */
  emf_put(&e, U_EMRSAVEDC_set());
  emf_put(&e, U_EMRINTERSECTCLIPRECT_set(box(100, 100, 500, 500)));
  emf_brush(&e, U_RGB(0, 0, 255));
  emf_put(&e, U_EMRRECTANGLE_set(box(0, 0, 1000, 1000)));
  emf_put(&e, U_EMRRESTOREDC_set(-1));
  /* An ellipse made a clipping path: only its inside turns red. */
  emf_put(&e, U_EMRBEGINPATH_set());
  emf_put(&e, U_EMRELLIPSE_set(box(500, 500, 900, 900)));
  emf_put(&e, U_EMRENDPATH_set());
  emf_put(&e, U_EMRSELECTCLIPPATH_set(U_RGN_COPY));
  emf_brush(&e, U_RGB(255, 0, 0));
  /* The red square reaches 1000 but the ellipse clip cuts it to the disc in 500..900; (520, 520)
     and (950, 950) stay white in the tests. */
  emf_put(&e, U_EMRRECTANGLE_set(box(500, 500, 1000, 1000)));
  emf_end(&e);
}

static void scene_mapping_emf(void) {
  emf_t e;
  emf_begin(&e, "mapping.emf");
  emf_put(&e, selectobject_set(U_NULL_PEN, e.eht));
  /* Only in this mode do the extents count: window 2000 over viewport 1000 halves every
     coordinate, so the box 1400..1800 x 200..600 lands at 700..900 x 100..300. */
  emf_put(&e, U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
  emf_put(&e, U_EMRSETWINDOWEXTEX_set(sizel_set(2000, 2000)));
  emf_put(&e, U_EMRSETVIEWPORTEXTEX_set(sizel_set(1000, 1000)));
  emf_brush(&e, U_RGB(0, 160, 0));
  emf_put(&e, U_EMRRECTANGLE_set(box(1400, 200, 1800, 600)));
  emf_end(&e);
}

static void scene_world_emf(void) {
  emf_t e;
  emf_begin(&e, "world.emf");
  emf_put(&e, selectobject_set(U_NULL_PEN, e.eht));
  /* A plain move by (400, 400): the first rectangle covers 400..500 on both axes. */
  emf_put(&e, U_EMRSETWORLDTRANSFORM_set(xform_set(1, 0, 0, 1, 400, 400)));
  emf_brush(&e, U_RGB(0, 0, 0));
  emf_put(&e, U_EMRRECTANGLE_set(box(0, 0, 100, 100)));
  /* Scaled by 2 after the move: (50, 50)..(100, 100) lands on 500..600 x 100..200 */
  emf_put(&e, U_EMRSETWORLDTRANSFORM_set(xform_set(2, 0, 0, 2, 400, 0)));
  emf_put(&e, U_EMRRECTANGLE_set(box(50, 50, 100, 100)));
  emf_end(&e);
}

/* Four RGB pixels, top row first: red, green, then blue, white; the whole-DIB blit shows red top
   left and white bottom right. */
static const unsigned char kQuad[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};

static void scene_bitmap_emf(void) {
  emf_t e;
  emf_begin(&e, "bitmap.emf");
  char *bits;
  uint32_t size;
  PU_BITMAPINFO bmi = dib24(2, 2, kQuad, &bits, &size);
  /* The whole 2 x 2 source stretched onto 400 x 400 at (100, 100): each pixel becomes a 200-unit
     square. */
  emf_put(&e, U_EMRSTRETCHDIBITS_set(box(0, 0, -1, -1), point32_set(100, 100), point32_set(400, 400),
                                     point32_set(0, 0), point32_set(2, 2), U_DIB_RGB_COLORS, U_SRCCOPY, bmi, size,
                                     bits));
  /* Source (0, 0, 1, 1) of a bottom-up DIB is its bottom-left pixel: blue. */
  emf_put(&e, U_EMRSTRETCHDIBITS_set(box(0, 0, -1, -1), point32_set(600, 100), point32_set(200, 200),
                                     point32_set(0, 0), point32_set(1, 1), U_DIB_RGB_COLORS, U_SRCCOPY, bmi, size,
                                     bits));
  /* Freed before the 1 x 1 DIB is built, because bmi and bits are reused for it. */
  free(bmi);
  free(bits);
  /* A red pixel blended at half opacity over white. */
  static const unsigned char red[3] = {255, 0, 0};
  bmi = dib24(1, 1, red, &bits, &size);
  /* BLENDFUNCTION fields: operation, flags, a constant source alpha of 128 out of 255 and no
     per-pixel alpha; the tests expect about (255, 127, 127) over white. */
  U_BLEND blend = {0, 0, 128, 0};
  emf_put(&e, U_EMRALPHABLEND_set(box(0, 0, -1, -1), point32_set(600, 600), point32_set(200, 200),
                                  point32_set(0, 0), point32_set(1, 1), xform_set(1, 0, 0, 1, 0, 0), U_RGB(0, 0, 0),
                                  U_DIB_RGB_COLORS, blend, bmi, size, bits));
  free(bmi);
  free(bits);
  /* A monochrome bitmap ANDed onto green: black stays, white lets green through. */
  emf_put(&e, selectobject_set(U_NULL_PEN, e.eht));
  emf_brush(&e, U_RGB(0, 160, 0));
  emf_put(&e, U_EMRRECTANGLE_set(box(100, 600, 300, 800)));
  U_RGBQUAD palette[2] = {rgbquad_set(0, 0, 0, 0), rgbquad_set(255, 255, 255, 0)};
  /* 8 x 8 pixels at 1 bit each, 32 bytes of bits (each row padded to 4 bytes), two palette
     colours. */
  U_BITMAPINFOHEADER h = bitmapinfoheader_set(8, 8, 1, 1, U_BI_RGB, 32, 3780, 3780, 2, 0);
  bmi = bitmapinfo_set(h, palette);
  char mono[32];
  /* Each row's first byte holds its 8 pixels: the high four bits are 0 and pick palette black, the
     low four are 1 and pick white; the other three bytes are padding. */
  for (int row = 0; row < 8; ++row) {
    mono[4 * row] = 0x0F; /* left half black, right half white */
    mono[4 * row + 1] = mono[4 * row + 2] = mono[4 * row + 3] = 0;
  }
  emf_put(&e, U_EMRBITBLT_set(box(0, 0, -1, -1), point32_set(100, 600), point32_set(200, 200), point32_set(0, 0),
                              xform_set(1, 0, 0, 1, 0, 0), U_RGB(0, 0, 0), U_DIB_RGB_COLORS, U_SRCAND, bmi, 32, mono));
  free(bmi);
  emf_end(&e);
}

static void scene_gradient_emf(void) {
  emf_t e;
  emf_begin(&e, "gradient.emf");
  /* Each vertex is x, y, then 16-bit red, green, blue and alpha, with 0xFF00 as full intensity;
     the first two span the rectangle from black at (100, 100) to white at (900, 300). */
  U_TRIVERTEX v[5] = {{100, 100, 0, 0, 0, 0},
                      {900, 300, 0xFF00, 0xFF00, 0xFF00, 0},
                      {100, 500, 0xFF00, 0, 0, 0},
                      {900, 500, 0, 0xFF00, 0, 0},
                      {500, 900, 0, 0, 0xFF00, 0}};
  uint32_t rect[2] = {0, 1};
  /* One horizontal rectangle from vertex 0 to vertex 1: each channel rises left to right, which
     the tests check at 80-unit steps. */
  emf_put(&e, U_EMRGRADIENTFILL_set(box(100, 100, 900, 300), 2, 1, U_GRADIENT_FILL_RECT_H, v, rect));
  uint32_t tri[3] = {0, 1, 2};
  /* The indices count from v + 2, so 0, 1, 2 are red at (100, 500), green at (900, 500) and blue
     at (500, 900). */
  emf_put(&e, U_EMRGRADIENTFILL_set(box(100, 500, 900, 900), 3, 1, U_GRADIENT_FILL_TRIANGLE, v + 2, tri));
  emf_end(&e);
}

static void scene_text_emf(void) {
  emf_t e;
  emf_begin(&e, "text.emf");
  /* With baseline alignment each run's y is its baseline; the tests find ink above y = 200 and
     none at 240. */
  emf_put(&e, U_EMRSETTEXTALIGN_set(U_TA_BASELINE));
  emf_put(&e, U_EMRSETBKMODE_set(U_TRANSPARENT));
  emf_put(&e, U_EMRSETTEXTCOLOR_set(U_RGB(0, 0, 0)));
  emf_font(&e, "Arial", -60, U_FW_NORMAL);
  emf_text(&e, 100, 200, "Hello Metafile", 30);
  emf_font(&e, "Times New Roman", -60, U_FW_BOLD);
  emf_text(&e, 100, 400, "Second line", 32);
  emf_end(&e);
}

/* Arial at an em of 100 units, its reference point on the baseline and at
 * the top of the character cell. */
static void scene_text_heights_emf(void) {
  emf_t e;
  emf_begin(&e, "text_heights.emf");
  emf_put(&e, U_EMRSETBKMODE_set(U_TRANSPARENT));
  emf_put(&e, U_EMRSETTEXTCOLOR_set(U_RGB(0, 0, 0)));
  /* An em of 100 units: an H is about 72 tall, so 72-unit advances set the four letters side by
     side. */
  emf_font(&e, "Arial", -100, U_FW_NORMAL);
  emf_put(&e, U_EMRSETTEXTALIGN_set(U_TA_BASELINE));
  emf_text(&e, 100, 300, "HHHH", 72);
  /* The same run hangs from y = 600 at the cell top; the tests expect its ink to end near 690, the
     cell ascent below the reference point. */
  emf_put(&e, U_EMRSETTEXTALIGN_set(U_TA_TOP));
  emf_text(&e, 100, 600, "HHHH", 72);
  emf_end(&e);
}

/* ---- Scenes that show how GDI plays records (each a fixed fault) ---- */

/* Window and viewport extents set while the mode is still MM_TEXT: GDI
 * ignores them, so logical units stay device pixels. */
static void scene_text_mode_extents_emf(void) {
  emf_t e;
  emf_begin(&e, "text_mode_extents.emf");
  emf_put(&e, selectobject_set(U_NULL_PEN, e.eht));
  /* No SETMAPMODE precedes these, so the mode is still MM_TEXT; the tests expect the red box to
     cover (500, 350) as in device pixels. */
  emf_put(&e, U_EMRSETWINDOWEXTEX_set(sizel_set(20000, 20000)));
  emf_put(&e, U_EMRSETVIEWPORTEXTEX_set(sizel_set(10, 10)));
  emf_brush(&e, U_RGB(200, 0, 0));
  emf_put(&e, U_EMRRECTANGLE_set(box(300, 200, 700, 500)));
  emf_brush(&e, U_RGB(0, 0, 200));
  emf_put(&e, U_EMRRECTANGLE_set(box(300, 600, 500, 900)));
  emf_end(&e);
}

/* Figures of a path bracket: a 32-bit polygon, a 16-bit polyline and a
 * 16-bit polygon far from the origin, each its own subpath; nothing may
 * run from the picture's corner or from one figure to the next. */
static void scene_path_figures_emf(void) {
  emf_t e;
  emf_begin(&e, "path_figures.emf");
  emf_pen(&e, 2, U_RGB(0, 0, 0));
  emf_brush(&e, U_RGB(0, 160, 0));
  emf_put(&e, U_EMRBEGINPATH_set());
  U_POINTL square[4] = {{500, 500}, {800, 500}, {800, 800}, {500, 800}};
  /* A 32-bit POLYGON, then 16-bit records, so both record sizes start figures inside one bracket. */
  emf_put(&e, U_EMRPOLYGON_set(box(500, 500, 800, 800), 4, square));
  U_POINT16 zigzag[4] = {{550, 150}, {650, 350}, {750, 150}, {850, 350}};
  emf_put(&e, U_EMRPOLYLINE16_set(box(550, 150, 850, 350), 4, zigzag));
  U_POINT16 triangle[3] = {{150, 550}, {350, 550}, {250, 850}};
  emf_put(&e, U_EMRPOLYGON16_set(box(150, 550, 350, 850), 3, triangle));
  emf_put(&e, U_EMRENDPATH_set());
  /* The bounds cover all three figures. */
  emf_put(&e, U_EMRSTROKEANDFILLPATH_set(box(150, 150, 850, 850)));
  emf_end(&e);
}

/* Thin wedges: GDI sweeps counter-clockwise on the page from the start
 * radial to the end one; after SETARCDIRECTION(clockwise) the other way. */
static void scene_arcs_emf(void) {
  emf_t e;
  emf_begin(&e, "arcs.emf");
  emf_put(&e, selectobject_set(U_NULL_PEN, e.eht));
  emf_brush(&e, U_RGB(220, 0, 0));
  /* From due east to 30 degrees above it: a thin wedge. */
  emf_put(&e, U_EMRPIE_set(box(100, 100, 500, 500), point32_set(500, 300), point32_set(473, 200)));
  emf_brush(&e, U_RGB(0, 0, 220));
  /* Centre (750, 300): due east to due north, counter-clockwise, keeps the upper right quarter;
     the tests expect blue at (877, 173). */
  emf_put(&e, U_EMRCHORD_set(box(550, 100, 950, 500), point32_set(950, 300), point32_set(750, 100)));
  emf_pen(&e, 1, U_RGB(0, 140, 0));
  /* Centre (300, 750): due north to due west, counter-clockwise, the upper left quarter; the tests
     find ink near (159, 609) only. */
  emf_put(&e, U_EMRARC_set(box(100, 550, 500, 950), point32_set(300, 550), point32_set(100, 750)));
  emf_put(&e, selectobject_set(U_NULL_PEN, e.eht));
  /* The direction stays in force for every later arc of this scene. */
  emf_put(&e, U_EMRSETARCDIRECTION_set(U_AD_CLOCKWISE));
  emf_brush(&e, U_RGB(220, 160, 0));
  /* The same thin-wedge radials, clockwise: all of the disc but the wedge. */
  emf_put(&e, U_EMRPIE_set(box(550, 550, 950, 950), point32_set(950, 750), point32_set(923, 650)));
  emf_end(&e);
}

/* No pen selected: the default one is black, one pixel, solid. */
static void scene_default_pen_emf(void) {
  emf_t e;
  emf_begin(&e, "default_pen.emf");
  /* A brush but no pen is selected, so the outlines and the polyline come from the default pen. */
  emf_brush(&e, U_RGB(255, 220, 0));
  emf_put(&e, U_EMRRECTANGLE_set(box(100, 100, 400, 400)));
  U_POINT16 line[3] = {{500, 100}, {900, 400}, {500, 400}};
  emf_put(&e, U_EMRPOLYLINE16_set(box(500, 100, 900, 400), 3, line));
  emf_put(&e, U_EMRELLIPSE_set(box(100, 500, 900, 900)));
  emf_end(&e);
}

/* Shapes under a world transform turned 30 degrees about a point: each
 * comes out turned. */
static void scene_rotated_emf(void) {
  emf_t e;
  emf_begin(&e, "rotated.emf");
  emf_put(&e, selectobject_set(U_NULL_PEN, e.eht));
  const float c = 0.8660254f, s = 0.5f;
  /* Maps x' = c·x − s·y + 300 and y' = s·x + c·y + 250; with y down this turns shapes clockwise on
     the page, and local (140, 0) goes to (421, 320), where the tests expect red. */
  emf_put(&e, U_EMRSETWORLDTRANSFORM_set(xform_set(c, s, -s, c, 300, 250)));
  emf_brush(&e, U_RGB(200, 0, 0));
  emf_put(&e, U_EMRRECTANGLE_set(box(-150, -60, 150, 60)));
  emf_put(&e, U_EMRSETWORLDTRANSFORM_set(xform_set(c, s, -s, c, 700, 250)));
  emf_brush(&e, U_RGB(0, 0, 200));
  emf_put(&e, U_EMRELLIPSE_set(box(-180, -60, 180, 60)));
  emf_put(&e, U_EMRSETWORLDTRANSFORM_set(xform_set(c, s, -s, c, 300, 650)));
  emf_brush(&e, U_RGB(0, 150, 0));
  emf_put(&e, U_EMRROUNDRECT_set(box(-150, -70, 150, 70), sizel_set(24, 24)));
  emf_end(&e);
}

/* Text under the same turned world transform. */
static void scene_rotated_text_emf(void) {
  emf_t e;
  emf_begin(&e, "rotated_text.emf");
  const float c = 0.8660254f, s = 0.5f;
  emf_put(&e, U_EMRSETTEXTALIGN_set(U_TA_BASELINE));
  emf_put(&e, U_EMRSETBKMODE_set(U_TRANSPARENT));
  emf_put(&e, U_EMRSETTEXTCOLOR_set(U_RGB(0, 0, 0)));
  /* Turned about (600, 600), where the text is drawn at local (0, 0); the tests expect the ink's
     centre below y = 640. */
  emf_put(&e, U_EMRSETWORLDTRANSFORM_set(xform_set(c, s, -s, c, 600, 600)));
  emf_font(&e, "Arial", -90, U_FW_BOLD);
  emf_text(&e, 0, 0, "MMMM", 75);
  emf_end(&e);
}

/* ---- WMF ---- */

typedef struct {
  WMFTRACK *wt;
  WMFHANDLES *wht;
} wmf_t;

/* The placeable header gives 1000 / 96 ≈ 10.42 inches each way at 96 units per inch, so a logical
   unit is again a 96-dpi pixel; status 2 on a failed start. */
static void wmf_begin(wmf_t *w, const char *name) {
  if (wmf_start(path_of(name), 1000000, 250000, &w->wt) || wmf_htable_create(128, 128, &w->wht)) exit(2);
  U_PAIRF *size = U_PAIRF_set(1000.0f / 96.0f, 1000.0f / 96.0f);
  wmf_header_append((U_METARECORD *)U_WMRHEADER_set(size, 96), w->wt, 1);
  free(size);
}

static void wmf_put(wmf_t *w, char *record) { wmf_append((U_METARECORD *)record, w->wt, 1); }

/* EOF is appended before wmf_finish writes the file; a failed write exits with status 3. */
static void wmf_end(wmf_t *w) {
  wmf_put(w, U_WMREOF_set());
  if (wmf_finish(w->wt)) exit(3);
  wmf_free(&w->wt);
  wmf_htable_free(&w->wht);
}

/* Coordinates are cast to 16 bits; every value the WMF scenes pass, at most 1800, fits. */
static U_RECT16 rect16(int l, int t, int r, int b) {
  return U_RECT16_set(point16_set((int16_t)l, (int16_t)t), point16_set((int16_t)r, (int16_t)b));
}

/* Objects are created, selected and deleted again so the slots are reused. */
static uint32_t wmf_brush(wmf_t *w, U_COLORREF color, uint32_t old) {
  uint32_t ih = 0;
  wmf_put(w, wcreatebrushindirect_set(&ih, w->wht, U_WLOGBRUSH_set(U_BS_SOLID, color, 0)));
  wmf_put(w, wselectobject_set(ih, w->wht));
  /* The new brush is selected before the old one is deleted, so the deleted object is never the
     one in force; a zero `old` skips the delete, as for each scene's first brush. */
  if (old) wmf_put(w, wdeleteobject_set(&old, w->wht));
  return ih;
}

/* Unlike wmf_brush this deletes nothing; scene_shapes_wmf reselects and deletes its pens itself. */
static uint32_t wmf_pen(wmf_t *w, uint16_t style, int width, U_COLORREF color) {
  uint32_t ih = 0;
  wmf_put(w, wcreatepenindirect_set(&ih, w->wht, U_PEN_set(style, (uint16_t)width, color)));
  wmf_put(w, wselectobject_set(ih, w->wht));
  return ih;
}

static void scene_shapes_wmf(void) {
  wmf_t w;
  wmf_begin(&w, "shapes.wmf");
  /* The null pen's handle is kept so it can be reselected before the black pen is deleted. */
  uint32_t pen = wmf_pen(&w, U_PS_NULL, 0, U_RGB(0, 0, 0));
  uint32_t brush = wmf_brush(&w, U_RGB(255, 0, 0), 0);
  wmf_put(&w, U_WMRRECTANGLE_set(rect16(100, 100, 300, 300)));
  brush = wmf_brush(&w, U_RGB(0, 0, 255), brush);
  wmf_put(&w, U_WMRELLIPSE_set(rect16(500, 100, 900, 300)));
  brush = wmf_brush(&w, U_RGB(0, 160, 0), brush);
  U_POINT16 tri[3] = {{100, 500}, {300, 500}, {200, 700}};
  wmf_put(&w, U_WMRPOLYGON_set(3, tri));
  uint32_t black = wmf_pen(&w, U_PS_SOLID, 10, U_RGB(0, 0, 0));
  U_POINT16 line[3] = {{500, 500}, {900, 500}, {900, 900}};
  wmf_put(&w, U_WMRPOLYLINE_set(3, line));
  /* The null pen goes back in before the delete, so the pen deleted is not the one selected. */
  wmf_put(&w, wselectobject_set(pen, w.wht));
  wmf_put(&w, wdeleteobject_set(&black, w.wht));
  brush = wmf_brush(&w, U_RGB(255, 160, 0), brush);
  wmf_put(&w, U_WMRPIE_set(point16_set(300, 900), point16_set(200, 800), rect16(100, 800, 300, 1000)));
  wmf_end(&w);
}

static void scene_clip_wmf(void) {
  wmf_t w;
  wmf_begin(&w, "clip.wmf");
  wmf_pen(&w, U_PS_NULL, 0, U_RGB(0, 0, 0));
  wmf_put(&w, U_WMRSAVEDC_set());
  wmf_put(&w, U_WMRINTERSECTCLIPRECT_set(rect16(100, 100, 500, 500)));
  wmf_brush(&w, U_RGB(0, 0, 255), 0);
  wmf_put(&w, U_WMRRECTANGLE_set(rect16(0, 0, 1000, 1000)));
  wmf_put(&w, U_WMRRESTOREDC_set(-1));
  wmf_end(&w);
}

static void scene_mapping_wmf(void) {
  wmf_t w;
  wmf_begin(&w, "mapping.wmf");
  wmf_pen(&w, U_PS_NULL, 0, U_RGB(0, 0, 0));
  /* The WMF scene sets only the window extent, with no mode record; the tests expect the same box
     as the EMF scene. */
  wmf_put(&w, U_WMRSETWINDOWEXT_set(point16_set(2000, 2000)));
  wmf_brush(&w, U_RGB(0, 160, 0), 0);
  wmf_put(&w, U_WMRRECTANGLE_set(rect16(1400, 200, 1800, 600)));
  wmf_end(&w);
}

static void scene_bitmap_wmf(void) {
  wmf_t w;
  wmf_begin(&w, "bitmap.wmf");
  char *bits;
  uint32_t size;
  PU_BITMAPINFO bmi = dib24(2, 2, kQuad, &bits, &size);
  /* The same two blits as the EMF scene, in 16-bit coordinates; the EMF-only blend and monochrome
     blits have no counterpart here. */
  wmf_put(&w, U_WMRSTRETCHDIB_set(point16_set(100, 100), point16_set(400, 400), point16_set(0, 0),
                                  point16_set(2, 2), U_DIB_RGB_COLORS, U_SRCCOPY, bmi, size, bits));
  wmf_put(&w, U_WMRSTRETCHDIB_set(point16_set(600, 100), point16_set(200, 200), point16_set(0, 0),
                                  point16_set(1, 1), U_DIB_RGB_COLORS, U_SRCCOPY, bmi, size, bits));
  free(bmi);
  free(bits);
  wmf_end(&w);
}

static void scene_text_wmf(void) {
  wmf_t w;
  wmf_begin(&w, "text.wmf");
  wmf_put(&w, U_WMRSETTEXTALIGN_set(U_TA_BASELINE));
  wmf_put(&w, U_WMRSETBKMODE_set(U_TRANSPARENT));
  wmf_put(&w, U_WMRSETTEXTCOLOR_set(U_RGB(0, 0, 0)));
  uint32_t ih = 0;
  /* The face goes in as an 8-bit string, with no UTF-16 conversion as in emf_font. */
  U_FONT *font = U_FONT_set(-60, 0, 0, 0, U_FW_NORMAL, 0, 0, 0, U_ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  wmf_put(&w, wcreatefontindirect_set(&ih, w.wht, font));
  wmf_put(&w, wselectobject_set(ih, w.wht));
  free(font);
  /* One advance per character of "Hello Metafile", which is 14 long. */
  int16_t dx[14];
  for (int i = 0; i < 14; ++i) dx[i] = 30;
  wmf_put(&w, U_WMREXTTEXTOUT_set(point16_set(100, 200), 14, 0, "Hello Metafile", dx, rect16(0, 0, 0, 0)));
  font = U_FONT_set(-60, 0, 0, 0, U_FW_BOLD, 0, 0, 0, U_ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
  wmf_put(&w, wcreatefontindirect_set(&ih, w.wht, font));
  wmf_put(&w, wselectobject_set(ih, w.wht));
  free(font);
  /* TEXTOUT carries no advances, so the second line uses the font's own widths. */
  wmf_put(&w, U_WMRTEXTOUT_set(point16_set(100, 400), "Second line"));
  wmf_end(&w);
}

/* ---- The benchmark's input ---- */

static void scene_big(long groups) {
  /* One pen, brush and font serve every group, so the handle table does not grow with N. */
  emf_t e;
  emf_begin(&e, "big.emf");
  emf_pen(&e, 1, U_RGB(0, 0, 0));
  emf_brush(&e, U_RGB(0, 128, 255));
  emf_font(&e, "Arial", -12, U_FW_NORMAL);
  for (long i = 0; i < groups; ++i) {
    /* i = 1 gives (37, 53), i = 25 gives (25, 425); x and y stay below 900, so x + 50 and y + 40
       stay within the picture and fit the 16-bit casts. */
    const int x = (int)(i * 37 % 900), y = (int)(i * 53 % 900);
    emf_put(&e, U_EMRMOVETOEX_set(point32_set(x, y)));
    emf_put(&e, U_EMRLINETO_set(point32_set(x + 50, y + 20)));
    U_POINT16 tri[3] = {{(int16_t)x, (int16_t)y}, {(int16_t)(x + 40), (int16_t)y}, {(int16_t)(x + 20), (int16_t)(y + 30)}};
    emf_put(&e, U_EMRPOLYGON16_set(box(x, y, x + 40, y + 30), 3, tri));
    emf_text(&e, x, y + 40, "Text", 7);
  }
  emf_end(&e);
}

int main(int argc, char **argv) {
  /* Without a directory it exits with 1 and writes nothing. */
  if (argc < 2) return 1;
  /* snprintf cuts a directory longer than 4095 bytes. */
  snprintf(g_dir, sizeof g_dir, "%s", argv[1]);
  /* "big" needs N after it; atol turns a non-number into 0, giving a file of only the header and
     EOF. Without "big" every fixture is written. */
  if (argc >= 4 && strcmp(argv[2], "big") == 0) {
    scene_big(atol(argv[3]));
    return 0;
  }
  /* Each scene opens, writes and closes its own file and shares only g_dir with the others, so
     their order does not change the output. */
  scene_shapes_emf();
  scene_clip_emf();
  scene_mapping_emf();
  scene_world_emf();
  scene_bitmap_emf();
  scene_gradient_emf();
  scene_text_emf();
  scene_text_heights_emf();
  scene_text_mode_extents_emf();
  scene_path_figures_emf();
  scene_arcs_emf();
  scene_default_pen_emf();
  scene_rotated_emf();
  scene_rotated_text_emf();
  scene_shapes_wmf();
  scene_clip_wmf();
  scene_mapping_wmf();
  scene_bitmap_wmf();
  scene_text_wmf();
  return 0;
}
