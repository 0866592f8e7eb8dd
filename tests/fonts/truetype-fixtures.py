#!/usr/bin/python3
"""Small TrueType fonts for the parser's tests, made with fontTools'
FontBuilder and written into OUT_DIR.

  truetype-fixtures.py OUT_DIR

base.ttf      unitsPerEm 1000; glyphs .notdef, g1, g2, then one per code
              0x20..0x7E (so "A" is glyph 36 and the (3,1) subtable is one
              format 4 segment with idDelta -29), then "ring.comp" (a
              composite of A and B with scales) and five "tail" glyphs of
              advance 600 that "hmtx" folds into its last entry, keeping
              their left side bearings 50..54; "A" has advance 1024 and a
              left side bearing of 0 (its xMin is 36), glyph i else i. A
              (1,0) format 6 subtable maps the same codes.
nohead.ttf    base without "head"      nohmtx.ttf   base without "hmtx"
post3.ttf     base with "post" format 3.0
upem0.ttf     base whose "head" says 0 units per em
twocmaps.ttf  base with a second (3,1) subtable, later in the list, that
              maps "A" to glyph 1 and both "B" and "C" to glyph "B"
collection.ttc  base and post3 as one collection, sharing their tables
"""
import io
import os
import struct
import sys

from fontTools.agl import UV2AGL
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent

CODES = range(0x20, 0x7F)


def box(width, height, shift):
    pen = TTGlyphPen(None)
    pen.moveTo((shift, 0))
    pen.lineTo((shift, height))
    pen.qCurveTo((shift + width // 2, height + 40), (shift + width, height))
    pen.lineTo((shift + width, 0))
    pen.closePath()
    return pen.glyph()


def composite():
    glyph = Glyph()
    glyph.numberOfContours = -1
    first, second = GlyphComponent(), GlyphComponent()
    first.glyphName, first.x, first.y, first.flags = "A", 10, -20, 0
    first.transform = [[0.5, 0], [0, 0.75]]
    second.glyphName, second.x, second.y, second.flags = "B", 300, 400, 0
    second.transform = [[1, 0.25], [-0.25, 1]]
    glyph.components = [first, second]
    return glyph


def base_font(post_names=True):
    names = [".notdef", "g1", "g2"] + [UV2AGL[code] for code in CODES] + ["ring.comp"] + \
        ["tail%d" % i for i in range(5)]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({code: UV2AGL[code] for code in CODES})
    glyphs = {name: box(100 + 3 * i, 500 + i, i) for i, name in enumerate(names)}
    glyphs["space"] = Glyph()
    glyphs["ring.comp"] = composite()
    builder.setupGlyf(glyphs)
    metrics = {name: (400 + i, i) for i, name in enumerate(names)}
    metrics["A"] = (1024, 0)
    for i in range(5):
        metrics["tail%d" % i] = (600, 50 + i)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Fixture", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost(keepGlyphNames=post_names)
    font = builder.font
    mac = CmapSubtable.newSubtable(6)
    mac.platformID, mac.platEncID, mac.language = 1, 0, 0
    mac.cmap = {code: UV2AGL[code] for code in CODES}
    font["cmap"].tables.append(mac)
    return font


def compiled(font):
    data = io.BytesIO()
    font.save(data)
    return data.getvalue()


def tables_of(data):
    font = TTFont(io.BytesIO(data), lazy=True)
    return {tag: font.reader[tag] for tag in font.reader.keys()}


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def sfnt(tables):
    """An sfnt with these tables (tag -> bytes), in tag order."""
    tags = sorted(tables)
    header = struct.pack(">IHHHH", 0x00010000, len(tags), 0, 0, 0)
    offset = 12 + 16 * len(tags)
    directory, body = b"", b""
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sIII", tag.encode("latin-1"), checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return header + directory + body


def main():
    out = sys.argv[1]
    base = compiled(base_font())
    font = TTFont(io.BytesIO(base))
    assert font["head"].indexToLocFormat == 0, "the fixture needs short loca offsets"
    assert font["hhea"].numberOfHMetrics < font["maxp"].numGlyphs, "hmtx should fold the tail glyphs"
    cmap = font["cmap"].getcmap(3, 1)
    assert cmap.format == 4 and font.getGlyphID(cmap.cmap[0x41]) == 36
    tables = tables_of(base)
    head = bytearray(tables["head"])
    head[18:20] = b"\0\0"  # unitsPerEm
    twocmaps = base_font()
    second = CmapSubtable.newSubtable(4)
    second.platformID, second.platEncID, second.language = 3, 1, 1
    second.cmap = {0x41: "g1", 0x42: "B", 0x43: "B"}
    twocmaps["cmap"].tables.append(second)
    fonts = {
        "base.ttf": base,
        "nohead.ttf": sfnt({tag: data for tag, data in tables.items() if tag != "head"}),
        "nohmtx.ttf": sfnt({tag: data for tag, data in tables.items() if tag != "hmtx"}),
        "post3.ttf": compiled(base_font(post_names=False)),
        "upem0.ttf": sfnt(dict(tables, head=bytes(head))),
        "twocmaps.ttf": compiled(twocmaps),
    }
    for name, data in fonts.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    collection = TTCollection()
    collection.fonts = [TTFont(os.path.join(out, "base.ttf")), TTFont(os.path.join(out, "post3.ttf"))]
    collection.save(os.path.join(out, "collection.ttc"), shareTables=True)


if __name__ == "__main__":
    main()
