#!/usr/bin/python3
"""A symbolic TrueType font for the rasterizer's tests, made with fontTools'
FontBuilder and written to OUT_FILE; with MAC_PREFIX, two fonts of Mac maps
besides.

  truetype-rasterizer-fixture.py OUT_FILE [MAC_PREFIX]

Glyphs: .notdef, "box" (a quadratic square), "tri", "zz.alt" (reached only by
its post name), "loop" (a composite naming itself), "two" (a composite of box
and tri, tri moved by 300, 0). The only character map is (3,0): F041 -> box,
F002 -> tri. unitsPerEm 2048. The left side bearings in "hmtx" are 0 but
for "tri" (100), so "tri" and "zz.alt" (xMin 10) are placed away from
their boxes.

MAC_PREFIX-names.ttf and MAC_PREFIX-nonames.ttf: glyphs .notdef, "Oslash" (a
square), "Scommaaccent" (a triangle), no Unicode map, two Mac maps: the
plain one (language 0) maps AF (Mac Roman's Oslash) to "Oslash", then a
Romanian one (language 38) maps AF to "Scommaaccent". The first has glyph
names (post 2.0), the second none (post 3.0).
"""
import sys

from fontTools.ttLib.tables._c_m_a_p import cmap_format_6

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent


def outline(points):
    pen = TTGlyphPen(None)
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()
    return pen.glyph()


def composite(parts):
    glyph = Glyph()
    glyph.numberOfContours = -1
    glyph.components = []
    for name, dx, dy in parts:
        c = GlyphComponent()
        c.glyphName, c.x, c.y, c.flags = name, dx, dy, 0x0004 | 0x0002  # ROUND_XY_TO_GRID, ARGS_ARE_XY_VALUES
        glyph.components.append(c)
    glyph.xMin = glyph.yMin = 0
    glyph.xMax = glyph.yMax = 1000
    return glyph


order = [".notdef", "box", "tri", "zz.alt", "loop", "two"]
fb = FontBuilder(2048, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0xF041: "box", 0xF002: "tri"})
cmap_pen = TTGlyphPen(None)
cmap_pen.moveTo((0, 0))
cmap_pen.qCurveTo((500, 800), (1000, 0))
cmap_pen.closePath()
glyphs = {
    ".notdef": outline([(0, 0), (0, 700), (500, 700), (500, 0)]),
    "box": cmap_pen.glyph(),
    "tri": outline([(0, 0), (300, 600), (600, 0)]),
    "zz.alt": outline([(10, 10), (10, 20), (20, 20)]),
    "loop": composite([("loop", 0, 0), ("box", 0, 0)]),
    "two": composite([("box", 0, 0), ("tri", 300, 0)]),
}
for glyph in glyphs.values():
    if glyph.numberOfContours > 0:  # a composite's bounds would follow "loop" forever
        xs = [x for x, _ in glyph.coordinates]
        ys = [y for _, y in glyph.coordinates]
        glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax = min(xs), min(ys), max(xs), max(ys)
fb.setupGlyf(glyphs, calcGlyphBounds=False)
fb.setupHorizontalMetrics({name: (1000, 100 if name == "tri" else 0) for name in order})
fb.setupHorizontalHeader(ascent=1800, descent=-400)
fb.setupNameTable({"familyName": "Rasterizer Symbol", "styleName": "Regular"})
fb.setupOS2()
fb.setupPost()
cmap = fb.font["cmap"]
for table in cmap.tables:
    table.platformID, table.platEncID = 3, 0
cmap.tables = [t for t in cmap.tables if t.format == 4][:1]
fb.font.recalcBBoxes = False
fb.save(sys.argv[1])


def mac_font(path, glyph_names):
    mac_order = [".notdef", "Oslash", "Scommaaccent"]
    mac = FontBuilder(1000, isTTF=True)
    mac.setupGlyphOrder(mac_order)
    mac.setupCharacterMap({})
    mac.setupGlyf({".notdef": outline([(0, 0), (0, 700), (500, 700), (500, 0)]),
                   "Oslash": outline([(50, 0), (50, 700), (650, 700), (650, 0)]),
                   "Scommaaccent": outline([(50, 0), (350, 700), (650, 0)])})
    mac.setupHorizontalMetrics({name: (700, 50 if name != ".notdef" else 0) for name in mac_order})
    mac.setupHorizontalHeader(ascent=800, descent=-200)
    mac.setupNameTable({"familyName": "Rasterizer Mac", "styleName": "Regular"})
    mac.setupOS2()
    mac.setupPost(keepGlyphNames=glyph_names)
    tables = []
    for language, name in ((0, "Oslash"), (38, "Scommaaccent")):
        table = cmap_format_6(6)
        table.platformID, table.platEncID, table.language = 1, 0, language
        table.cmap = {0xAF: name}
        tables.append(table)
    mac.font["cmap"].tables = tables
    mac.save(path)


if len(sys.argv) > 2:
    mac_font(sys.argv[2] + "-names.ttf", True)
    mac_font(sys.argv[2] + "-nonames.ttf", False)
