#!/usr/bin/python3
"""What fontTools reads from a face, for the TrueType font tests to compare.

  truetype-font-facts.py widths FONT FACE CODEPAGE FIRST LAST
      the advance of the character each code FIRST..LAST shows (CODEPAGE 0:
      WinAnsiEncoding, i.e. Windows-1252 with its undefined codes taken as
      themselves), in 1/1000 em rounded half away from zero, one line
  truetype-font-facts.py kern FONT FACE A B
      the 'kern' format 0 value of the pair of characters A B in 1/1000 em
  truetype-font-facts.py glyphs FILE [FACE]
      the glyph count of a font file (or of a collection's face), to show
      that a program opens whole
"""
import math
import sys

from fontTools.ttLib import TTFont


def per_mille(value, upem):
    scaled = value * 1000 / upem
    return int(math.copysign(math.floor(abs(scaled) + 0.5), scaled))


def character(code, codepage):
    if codepage == 0:
        try:
            return ord(bytes([code]).decode("cp1252"))
        except UnicodeDecodeError:
            return code
    try:
        return ord(bytes([code]).decode("cp%d" % codepage))
    except (UnicodeDecodeError, LookupError):
        return 0


def glyph_of(font, char):
    cmap = font.getBestCmap() or {}
    return cmap.get(char, font.getGlyphOrder()[0])


def main():
    what = sys.argv[1]
    if what == "glyphs":
        face = int(sys.argv[3]) if len(sys.argv) > 3 else -1
        print(TTFont(sys.argv[2], fontNumber=face)["maxp"].numGlyphs)
        return
    font = TTFont(sys.argv[2], fontNumber=int(sys.argv[3]), lazy=True)
    upem = font["head"].unitsPerEm
    hmtx = font["hmtx"]
    if what == "widths":
        codepage, first, last = (int(v) for v in sys.argv[4:7])
        print(" ".join(str(per_mille(hmtx[glyph_of(font, character(c, codepage))][0], upem))
                       for c in range(first, last + 1)))
    elif what == "kern":
        left, right = glyph_of(font, ord(sys.argv[4])), glyph_of(font, ord(sys.argv[5]))
        value = 0
        for table in font["kern"].kernTables:
            value = table.kernTable.get((left, right), value)
        print(per_mille(value, upem))


main()
