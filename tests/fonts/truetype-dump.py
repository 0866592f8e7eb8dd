#!/usr/bin/python3
"""What fontTools reads from one TrueType face, as lines the parser's tests
compare with their own reading.

  truetype-dump.py FONT [FACE]

FACE picks a face of a collection (.ttc). Output, one record per line:
  numGlyphs N / unitsPerEm U / bbox XMIN YMIN XMAX YMAX
  pointFlagMask M / componentFlagMask M   (the flag bits fontTools keeps)
  advances W0 W1 ...                      (advance * 1000 // unitsPerEm, every glyph)
  cmap P E CODE GLYPH CODE GLYPH ...      (the (3,1) and (1,0) maps, when present)
  postFormat F / names N, then N lines with one name each (formats 1 and 2)
  glyph I CONTOURS XMIN YMIN XMAX YMAX    (a sample of glyphs), followed by
    endPts E0 E1 ... / points X Y FLAG X Y FLAG ... / component GLYPH FLAGS XY ARG1 ARG2 A B C D
    (A..D times 16384)
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import _g_l_y_f as glyf_module


def main():
    path = sys.argv[1]
    face = int(sys.argv[2]) if len(sys.argv) > 2 else -1
    font = TTFont(path, fontNumber=face, lazy=True)
    out = []
    order = font.getGlyphOrder()
    count = font["maxp"].numGlyphs
    head = font["head"]
    upem = head.unitsPerEm
    out.append("numGlyphs %d" % count)
    out.append("unitsPerEm %d" % upem)
    out.append("bbox %d %d %d %d" % (head.xMin, head.yMin, head.xMax, head.yMax))
    out.append("pointFlagMask %d" % glyf_module.keepFlags)
    g = glyf_module
    out.append("componentFlagMask %d" % (g.ROUND_XY_TO_GRID | g.USE_MY_METRICS | g.SCALED_COMPONENT_OFFSET |
                                         g.UNSCALED_COMPONENT_OFFSET | g.NON_OVERLAPPING | g.OVERLAP_COMPOUND))
    hmtx = font["hmtx"]
    out.append("advances " + " ".join(str(hmtx[name][0] * 1000 // upem) for name in order))
    for platform, encoding in ((3, 1), (1, 0)):
        table = font["cmap"].getcmap(platform, encoding)
        if table is None:
            continue
        pairs = sorted((code, font.getGlyphID(name)) for code, name in table.cmap.items())
        out.append("cmap %d %d " % (platform, encoding) + " ".join("%d %d" % pair for pair in pairs))
    post = font["post"]
    out.append("postFormat %s" % post.formatType)
    if post.formatType in (1.0, 2.0):
        mapping = getattr(post, "mapping", {})
        names = [mapping.get(name, name) for name in order]
        out.append("names %d" % len(names))
        out.extend(names)
    glyf = font["glyf"]
    step = max(1, count // 250)
    for index in range(count):
        if index >= 40 and index % step != 0:
            continue
        glyph = glyf[order[index]]
        contours = getattr(glyph, "numberOfContours", 0)
        if contours == 0:
            out.append("glyph %d 0 0 0 0 0" % index)
            continue
        out.append("glyph %d %d %d %d %d %d" % (index, contours, glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax))
        if contours > 0:
            out.append("endPts " + " ".join(str(e) for e in glyph.endPtsOfContours))
            out.append("points " + " ".join("%d %d %d" % (x, y, f)
                                             for (x, y), f in zip(glyph.coordinates, glyph.flags)))
            continue
        for component in glyph.components:
            xy = hasattr(component, "x")
            first, second = (component.x, component.y) if xy else (component.firstPt, component.secondPt)
            (a, b), (c, d) = getattr(component, "transform", [[1, 0], [0, 1]])
            out.append("component %d %d %d %d %d %s" % (
                font.getGlyphID(component.glyphName), component.flags, 1 if xy else 0, first, second,
                " ".join(str(round(v * 16384)) for v in (a, b, c, d))))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
