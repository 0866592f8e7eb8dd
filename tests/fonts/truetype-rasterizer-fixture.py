#!/usr/bin/python3
"""A symbolic TrueType font for the rasterizer's tests, made with fontTools'
FontBuilder and written to OUT_FILE.

Glyphs: .notdef, "box" (a quadratic square), "tri", "zz.alt" (reached only by
its post name), "loop" (a composite naming itself), "two" (a composite of box
and tri, tri moved by 300, 0). The only character map is (3,0): F041 -> box,
F002 -> tri. unitsPerEm 2048.
"""
import sys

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
fb.setupHorizontalMetrics({name: (1000, 0) for name in order})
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
