#!/usr/bin/python3
"""One-page PDFs whose text is drawn by embedded font programs made here
with FontForge and fontTools, written into OUT_DIR for the renderer to be
compared with mutool, pdftoppm and pdftotext.

  font-program-pages.py OUT_DIR

FontForge turns DejaVu Sans (2048 units an em) into a Type 1 program: its
FontMatrix is [0.000488281 0 0 0.000488281 0 0] and its accented letters
are seac calls. fontTools makes the CFF programs.

type1-2048.pdf      the Type 1 program under WinAnsiEncoding, Differences
                    naming the ff ligature, a line in two shows
type1-cr.pdf        the same program with its clear text's lines ended by CR
type1-macroman.pdf  the program under MacRomanEncoding, a symbolic font
cff-custom.pdf      a bare CFF of the same glyphs, its own encoding putting
                    the letters at codes 1.., its accented letters made by
                    endchar with four arguments; no Encoding in the PDF
cff-expert.pdf      a CFF whose glyphs have the Expert set's names (small
                    capitals, ligatures, old-style figures) under the
                    predefined Expert encoding
cid-cff.pdf         a CID-keyed CFF cut from Noto Sans CJK under Identity-H
cid-vertical.pdf    a CID TrueType cut from IPA Gothic under Identity-V: two
                    columns down the page, the second with an array number
                    that moves its glyphs back up
cid-named.pdf       the bare CFF of cff-custom (name-keyed) as a CIDFontType0
                    under Identity-H, its CIDs the glyph indexes
cid-cff-fdmatrix.pdf  the CID-keyed CFF with a Top DICT FontMatrix of
                    [0.001 0 0 0.001 0 0] and Font DICTs of the identity
type1-cr-length1.pdf  the Type 1 program with CR line ends and a Length1
                    one byte short of its clear text
truetype-mac-trimmed.pdf  a TrueType subset of DejaVu Sans under WinAnsi
                    whose only map is a trimmed (format 6) Mac map, no
                    glyph names
truetype-symbolic-mac.pdf the same flagged symbolic, its Mac map whole
                    (format 0), with glyph names
truetype-symbol-map.pdf   the same with a symbol map (F000 + WinAnsi code)
                    alone, not symbolic, no glyph names
dingbats.pdf        the standard ZapfDingbats font, not embedded, under its
                    built-in encoding and under Differences naming a1..a191
"""
import io
import os
import subprocess
import sys
import tempfile
import zlib

from fontTools import subset
from fontTools.cffLib import CFFFontSet
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.psCharStrings import T2CharString
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.t1Lib import T1Font
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import cmap_format_0, cmap_format_4, cmap_format_6

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
NOTO_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
IPA_GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"

GLYPHS = ["space", "H", "a", "m", "b", "u", "r", "g", "e", "f", "o", "n", "s", "t", "i", "v", "c", "l",
          "acute", "grave", "cedilla", "dieresis", "aacute", "uacute", "eacute", "egrave", "ccedilla",
          "udieresis", "ae", "ff"]

FONTFORGE_SCRIPT = r"""
import fontforge, sys
f = fontforge.open(sys.argv[1])
keep = sys.argv[3].split(",")
# The ff ligature under the name the glyph lists give it.
for g in f.glyphs():
    if g.unicode == 0xFB00:
        g.glyphname = "ff"
f.selection.none()
for name in keep:
    if name in f:
        f.selection.select(("more",), name)
f.selection.invert()
f.clear()
f.generate(sys.argv[2])
"""


def run_fontforge(out_dir):
    script = os.path.join(out_dir, "make-type1.py")
    with open(script, "w") as handle:
        handle.write(FONTFORGE_SCRIPT)
    pfb = os.path.join(out_dir, "dejavu.pfb")
    subprocess.run(["fontforge", "-lang=py", "-script", script, DEJAVU, pfb, ",".join(GLYPHS)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return pfb


def pfb_segments(data):
    """The clear text and the eexec part of a PFB file, and its trailer."""
    segments = []
    at = 0
    while at + 6 <= len(data) and data[at] == 0x80 and data[at + 1] in (1, 2):
        length = int.from_bytes(data[at + 2:at + 6], "little")
        segments.append(data[at + 6:at + 6 + length])
        at += 6 + length
    clear = segments[0]
    binary = b"".join(segments[1:-1]) if len(segments) > 2 else segments[1]
    trailer = segments[-1] if len(segments) > 2 else b""
    return clear, binary, trailer


def pdf_string(text):
    return "(" + "".join("\\%03o" % b for b in text) + ")"


class PdfWriter:
    def __init__(self):
        self.objects = []

    def add(self, body):
        self.objects.append(body if isinstance(body, bytes) else body.encode("latin-1"))
        return len(self.objects)

    def stream(self, data, extra=""):
        packed = zlib.compress(data)
        return self.add(b"<< /Length %d /Filter /FlateDecode %s >>\nstream\n" % (len(packed), extra.encode()) +
                        packed + b"\nendstream")

    def write(self, path, page_content, font_ref, size=(300, 200)):
        self.write_with_fonts(path, page_content, {"F1": font_ref}, size)

    def write_with_fonts(self, path, page_content, fonts, size=(300, 200)):
        content = self.stream(page_content.encode("latin-1"))
        pages_number = len(self.objects) + 2
        page = self.add("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] /Contents %d 0 R "
                        "/Resources << /Font << %s >> >> >>" % (pages_number, size[0], size[1], content, " ".join(
                            "/%s %s" % (name, font_value(ref)) for name, ref in fonts.items())))
        self.add("<< /Type /Pages /Kids [%d 0 R] /Count 1 >>" % page)
        root = self.add("<< /Type /Catalog /Pages %d 0 R >>" % pages_number)
        out = io.BytesIO()
        out.write(b"%PDF-1.6\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for number, body in enumerate(self.objects, 1):
            offsets.append(out.tell())
            out.write(b"%d 0 obj\n" % number + body + b"\nendobj\n")
        xref = out.tell()
        out.write(b"xref\n0 %d\n0000000000 65535 f \n" % (len(self.objects) + 1))
        for offset in offsets:
            out.write(b"%010d 00000 n \n" % offset)
        out.write(b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" %
                  (len(self.objects) + 1, root, xref))
        with open(path, "wb") as handle:
            handle.write(out.getvalue())


def font_value(font):
    """A font's entry in the resources: a reference by its object number, or
    a dictionary written there directly."""
    return font if isinstance(font, str) else "%d 0 R" % font


def lines_content(lines, size=18):
    """Each line a byte string (or a tuple of them, one show each) at the
    left margin, one under another."""
    parts = ["BT /F1 %d Tf 20 160 Td %d TL" % (size, size + 8)]
    for line in lines:
        pieces = line if isinstance(line, tuple) else (line,)
        parts.append(" ".join(pdf_string(piece) + " Tj" for piece in pieces) + " T*")
    parts.append("ET")
    return "\n".join(parts)


def glyph_widths_1000(pfb):
    """Advance of each glyph in thousandths of an em."""
    font = T1Font(pfb)
    font.parse()
    scale = font.font["FontMatrix"][0] * 1000
    widths = {}
    for name, charstring in font.font["CharStrings"].items():
        charstring.decompile()
        program = charstring.program
        for at, token in enumerate(program):
            if token == "hsbw":
                widths[name] = round(program[at - 1] * scale)
                break
            if token == "sbw":
                widths[name] = round(program[at - 2] * scale)
                break
    return widths


# The first line in two shows: the second starts where the first one's
# advance, in text space, ends.
WIN_ANSI_TEXT = [(b"Hambu", b"rgefonstiv"), b"\xe1 \xfa \xe9 \xe8 \xe7 \xfc \xe6", b"o\x01ice st\x01"]
MAC_ROMAN_TEXT = [b"Hamburgefonstiv", b"\x87 \x9c \x8e \x8f \x8d \x9f \xbe"]
WIN_ANSI_NAMES = {0x20: "space", 0xe1: "aacute", 0xfa: "uacute", 0xe9: "eacute", 0xe8: "egrave", 0xe7: "ccedilla",
                  0xfc: "udieresis", 0xe6: "ae", 0x01: "ff"}
MAC_ROMAN_NAMES = {0x20: "space", 0x87: "aacute", 0x9c: "uacute", 0x8e: "eacute", 0x8f: "egrave", 0x8d: "ccedilla",
                   0x9f: "udieresis", 0xbe: "ae"}


def widths_array(widths, names, first=0, last=255):
    values = []
    for code in range(first, last + 1):
        name = names.get(code) or (chr(code) if 0x41 <= code <= 0x7a and chr(code).isalpha() else None)
        values.append(str(widths.get(name, 0)))
    return "[" + " ".join(values) + "]"


def type1_page(path, clear, binary, trailer, widths, encoding, names, text, flags, length1_off=0):
    pdf = PdfWriter()
    program = pdf.stream(clear + binary + trailer, "/Length1 %d /Length2 %d /Length3 %d" %
                         (len(clear) + length1_off, len(binary) - length1_off, len(trailer)))
    descriptor = pdf.add("<< /Type /FontDescriptor /FontName /DejaVuSans /Flags %d /FontBBox [-50 -240 1000 800] "
                         "/ItalicAngle 0 /Ascent 760 /Descent -240 /CapHeight 729 /StemV 80 /FontFile %d 0 R >>" %
                         (flags, program))
    font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /DejaVuSans /FirstChar 0 /LastChar 255 /Widths %s "
                   "/Encoding %s /FontDescriptor %d 0 R >>" % (widths_array(widths, names), encoding, descriptor))
    pdf.write(path, lines_content(text), font)


def make_type1_pages(out_dir):
    pfb = run_fontforge(out_dir)
    with open(pfb, "rb") as handle:
        clear, binary, trailer = pfb_segments(handle.read())
    widths = glyph_widths_1000(pfb)
    win_ansi = "<< /BaseEncoding /WinAnsiEncoding /Differences [1 /ff] >>"
    type1_page(os.path.join(out_dir, "type1-2048.pdf"), clear, binary, trailer, widths, win_ansi, WIN_ANSI_NAMES,
               WIN_ANSI_TEXT, 32)
    # Old Mac writers end the clear text's lines with CR alone.
    cr_clear = clear.replace(b"\r\n", b"\r").replace(b"\n", b"\r")
    type1_page(os.path.join(out_dir, "type1-cr.pdf"), cr_clear, binary, trailer, widths, win_ansi, WIN_ANSI_NAMES,
               WIN_ANSI_TEXT, 32)
    # A writer that turned CR LF into CR kept the old Length1.
    type1_page(os.path.join(out_dir, "type1-cr-length1.pdf"), cr_clear, binary, trailer, widths, win_ansi,
               WIN_ANSI_NAMES, WIN_ANSI_TEXT, 32, -1)
    type1_page(os.path.join(out_dir, "type1-macroman.pdf"), clear, binary, trailer, widths, "/MacRomanEncoding",
               MAC_ROMAN_NAMES, MAC_ROMAN_TEXT, 4)
    return pfb


def first_operator(program):
    for at, token in enumerate(program):
        if isinstance(token, str):
            return at, token
    return len(program), None


def width_operand(program):
    """The advance-width operand a Type 2 charstring starts with, or []."""
    at, op = first_operator(program)
    expected = {"rmoveto": 2, "hmoveto": 1, "vmoveto": 1, "endchar": 0}.get(op)
    if expected is None:  # stems and masks take pairs
        return program[:1] if at % 2 == 1 else []
    return program[:1] if at > expected and at != 4 else []


def endchar_accent(charstrings, name, base, accent, dx, dy):
    """Rewrites `name` as base + accent through endchar's four arguments."""
    original = charstrings[name]
    original.decompile()
    codes = {"a": 97, "u": 117, "e": 101, "c": 99, "acute": 194, "grave": 193, "cedilla": 203, "dieresis": 200}
    program = width_operand(original.program) + [dx, dy, codes[base], codes[accent], "endchar"]
    original.program = program
    original.bytecode = None


def make_cff_custom(out_dir, pfb):
    # The Type 1 glyphs as a CFF: FontForge writes an OpenType face, whose
    # CFF table fontTools rewrites.
    otf = os.path.join(out_dir, "dejavu.otf")
    script = os.path.join(out_dir, "make-otf.py")
    with open(script, "w") as handle:
        handle.write("import fontforge, sys\nfontforge.open(sys.argv[1]).generate(sys.argv[2])\n")
    subprocess.run(["fontforge", "-lang=py", "-script", script, pfb, otf], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    face = TTFont(otf)
    cff = face["CFF "].cff
    top = cff.topDictIndex[0]
    charstrings = top.CharStrings
    for name, base, accent in [("aacute", "a", "acute"), ("egrave", "e", "grave"), ("ccedilla", "c", "cedilla")]:
        reference = {"aacute": 82, "egrave": 139, "ccedilla": 143}[name]
        endchar_accent(charstrings, name, base, accent, reference, 0)
    order = ["H", "a", "m", "b", "u", "r", "g", "e", "f", "o", "n", "s", "t", "i", "v", "space", "aacute", "egrave",
             "ccedilla", "ae", "ff", "l", "c"]
    encoding = [".notdef"] * 256
    for code, name in enumerate(order, 1):
        encoding[code] = name
    top.Encoding = encoding
    data = io.BytesIO()
    cff.compile(data, face)
    scale = top.FontMatrix[0] * 1000
    widths = {}
    for name in order:
        widths[name] = round(face["hmtx"][name][0] * scale)
    pdf = PdfWriter()
    program = pdf.stream(data.getvalue(), "/Subtype /Type1C")
    descriptor = pdf.add("<< /Type /FontDescriptor /FontName /ABCDEF+DejaVuSans /Flags 4 /FontBBox [-50 -240 1000 800] "
                         "/ItalicAngle 0 /Ascent 760 /Descent -240 /CapHeight 729 /StemV 80 /FontFile3 %d 0 R >>" %
                         program)
    font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+DejaVuSans /FirstChar 1 /LastChar %d "
                   "/Widths [%s] /FontDescriptor %d 0 R >>" %
                   (len(order), " ".join(str(widths[n]) for n in order), descriptor))
    code = {name: bytes([at]) for at, name in enumerate(order, 1)}
    word = lambda names: b"".join(code[n] for n in names)
    text = [word("Hamburgefonstiv"), word(["aacute", "space", "egrave", "space", "ccedilla", "space", "ae"]),
            word(["o", "ff", "i", "c", "e"])]
    pdf.write(os.path.join(out_dir, "cff-custom.pdf"), lines_content(text), font)
    make_cid_named(out_dir, data.getvalue(), face, widths)


def make_cid_named(out_dir, program_data, face, widths):
    order = face.getGlyphOrder()
    pdf = PdfWriter()
    program = pdf.stream(program_data, "/Subtype /CIDFontType0C")
    descriptor = pdf.add("<< /Type /FontDescriptor /FontName /ABCDEF+DejaVuSans /Flags 4 /FontBBox [-50 -240 1000 800] "
                         "/ItalicAngle 0 /Ascent 760 /Descent -240 /CapHeight 729 /StemV 80 /FontFile3 %d 0 R >>" %
                         program)
    w = " ".join("%d [%d]" % (order.index(name), width) for name, width in widths.items())
    cid_font = pdf.add("<< /Type /Font /Subtype /CIDFontType0 /BaseFont /ABCDEF+DejaVuSans "
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 600 /W [%s] "
                       "/FontDescriptor %d 0 R >>" % (w, descriptor))
    text = "Hamburgefonstiv"
    mapping = "\n".join("<%04X> <%04X>" % (order.index(c), ord(c)) for c in sorted(set(text)))
    cmap_text = ("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry (Adobe) "
                 "/Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                 "1 begincodespacerange <0000> <FFFF> endcodespacerange\n%d beginbfchar\n%s\nendbfchar\n"
                 "endcmap CMapName currentdict /CMap defineresource pop end end" % (len(set(text)), mapping))
    to_unicode = pdf.stream(cmap_text.encode())
    font = pdf.add("<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+DejaVuSans /Encoding /Identity-H "
                   "/DescendantFonts [%d 0 R] /ToUnicode %d 0 R >>" % (cid_font, to_unicode))
    shown = "<" + "".join("%04X" % order.index(c) for c in text) + ">"
    pdf.write(os.path.join(out_dir, "cid-named.pdf"), "BT /F1 20 Tf 20 120 Td %s Tj ET" % shown, font)


EXPERT_GLYPHS = [("ff", 0x56), ("fi", 0x57), ("fl", 0x58), ("ffi", 0x59), ("ffl", 0x5a), ("Asmall", 0x61),
                 ("Bsmall", 0x62), ("Csmall", 0x63), ("oneoldstyle", 0x31), ("twooldstyle", 0x32),
                 ("space", 0x20)]


def box_charstring(width, height, shift):
    pen = T2CharStringPen(width, None)
    pen.moveTo((shift, 0))
    pen.lineTo((shift, height))
    pen.lineTo((width - shift, height))
    pen.lineTo((width - shift, 0))
    pen.closePath()
    return pen.getCharString()


def make_cff_expert(out_dir):
    names = [".notdef"] + [name for name, _ in EXPERT_GLYPHS]
    builder = FontBuilder(1000, isTTF=False)
    builder.setupGlyphOrder(names)
    charstrings = {name: box_charstring(600, 300 + 30 * at, 60) for at, name in enumerate(names)}
    charstrings["space"] = box_charstring(300, 0, 0)
    builder.setupCFF("ExpertBoxes", {"FullName": "ExpertBoxes"}, charstrings, {})
    builder.setupHorizontalMetrics({name: (600 if name != "space" else 300, 60) for name in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupCharacterMap({})
    builder.setupOS2()
    builder.setupPost()
    face = builder.font
    cff = face["CFF "].cff
    cff.topDictIndex[0].Encoding = "ExpertEncoding"
    data = io.BytesIO()
    cff.compile(data, face)
    pdf = PdfWriter()
    program = pdf.stream(data.getvalue(), "/Subtype /Type1C")
    descriptor = pdf.add("<< /Type /FontDescriptor /FontName /ExpertBoxes /Flags 4 /FontBBox [0 0 600 800] "
                         "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile3 %d 0 R >>" %
                         program)
    font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /ExpertBoxes /FirstChar 32 /LastChar 122 "
                   "/Widths [%s] /FontDescriptor %d 0 R >>" %
                   (" ".join("300" if c == 0x20 else "600" for c in range(32, 123)), descriptor))
    text = [bytes([0x56, 0x20, 0x57, 0x20, 0x58, 0x20, 0x59, 0x20, 0x5a]), bytes([0x61, 0x62, 0x63, 0x20, 0x31, 0x32])]
    pdf.write(os.path.join(out_dir, "cff-expert.pdf"), lines_content(text), font)


CJK_TEXT = "日本語のテキスト Abc"


def noto_cjk_subset(text):
    """Noto Sans CJK JP (a CID-keyed CFF) cut to the characters of `text`,
    with its character map from before the cut."""
    options = subset.Options()
    options.font_number = 0
    options.notdef_outline = True
    options.layout_features = []
    face = subset.load_font(NOTO_CJK, options)
    cmap = face.getBestCmap()
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in text])
    subsetter.subset(face)
    return face, cmap


def make_cid_cff(out_dir, file_name="cid-cff", top_matrix=None, font_dict_matrix=None):
    face, cmap = noto_cjk_subset(CJK_TEXT)
    cff = face["CFF "].cff
    top = cff.topDictIndex[0]
    if top_matrix:
        # fontTools leaves out a value equal to the default: this one is written.
        top.defaults = {key: value for key, value in top.defaults.items() if key != "FontMatrix"}
        top.FontMatrix = top_matrix
    if font_dict_matrix:
        for font_dict in top.FDArray:
            font_dict.FontMatrix = font_dict_matrix
    data = io.BytesIO()
    cff.compile(data, face)
    order = face.getGlyphOrder()
    cids = {}
    for char in CJK_TEXT:
        name = cmap[ord(char)]
        cids[char] = int(name[3:]) if name.startswith("cid") else order.index(name)
    upem = face["head"].unitsPerEm
    widths = {char: round(face["hmtx"][cmap[ord(char)]][0] * 1000 / upem) for char in CJK_TEXT}
    ordering = top.ROS[1] if hasattr(top, "ROS") else "Identity"
    pdf = PdfWriter()
    program = pdf.stream(data.getvalue(), "/Subtype /CIDFontType0C")
    descriptor = pdf.add("<< /Type /FontDescriptor /FontName /ABCDEF+NotoSansCJKjp-Regular /Flags 4 "
                         "/FontBBox [-1000 -300 3000 1200] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 733 "
                         "/StemV 80 /FontFile3 %d 0 R >>" % program)
    w = " ".join("%d [%d]" % (cids[c], widths[c]) for c in sorted(set(CJK_TEXT), key=lambda c: cids[c]))
    cid_font = pdf.add("<< /Type /Font /Subtype /CIDFontType0 /BaseFont /ABCDEF+NotoSansCJKjp-Regular "
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (%s) /Supplement 0 >> /DW 1000 /W [%s] "
                       "/FontDescriptor %d 0 R >>" % (ordering, w, descriptor))
    mapping = "\n".join("<%04X> <%04X>" % (cids[c], ord(c)) for c in sorted(set(CJK_TEXT), key=lambda c: cids[c]))
    cmap_text = ("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry (Adobe) "
                 "/Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                 "1 begincodespacerange <0000> <FFFF> endcodespacerange\n%d beginbfchar\n%s\nendbfchar\n"
                 "endcmap CMapName currentdict /CMap defineresource pop end end" % (len(set(CJK_TEXT)), mapping))
    to_unicode = pdf.stream(cmap_text.encode())
    font = pdf.add("<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+NotoSansCJKjp-Regular /Encoding /Identity-H "
                   "/DescendantFonts [%d 0 R] /ToUnicode %d 0 R >>" % (cid_font, to_unicode))
    shown = "<" + "".join("%04X" % cids[c] for c in CJK_TEXT) + ">"
    content = "BT /F1 20 Tf 20 120 Td %s Tj ET" % shown
    pdf.write(os.path.join(out_dir, file_name + ".pdf"), content, font)


TRUETYPE_TEXT = "Hamburg \u00e6 \u00d8 \u00e5 \u00e9"


def truetype_subset(maps, glyph_names):
    """DejaVu Sans cut to TRUETYPE_TEXT with the given character maps in
    place of its own: "mac" (format 0), "mac-trimmed" (format 6 from the
    first code kept), "symbol" (3,0: F000 + the WinAnsi code)."""
    options = subset.Options()
    options.notdef_outline = True
    options.layout_features = []
    options.glyph_names = glyph_names
    face = subset.load_font(DEJAVU, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in TRUETYPE_TEXT])
    subsetter.subset(face)
    unicode_map = face.getBestCmap()
    tables = []
    for kind in maps:
        if kind == "symbol":
            table = cmap_format_4(4)
            table.platformID, table.platEncID = 3, 0
            table.cmap = {0xF000 + c.encode("cp1252")[0]: unicode_map[ord(c)] for c in TRUETYPE_TEXT}
        else:
            by_code = {c.encode("mac_roman")[0]: unicode_map[ord(c)] for c in TRUETYPE_TEXT}
            table = cmap_format_6(6) if kind == "mac-trimmed" else cmap_format_0(0)
            table.platformID, table.platEncID = 1, 0
            if kind == "mac-trimmed":
                by_code = {code: by_code.get(code, ".notdef") for code in range(min(by_code), max(by_code) + 1)}
            table.cmap = by_code
        table.language = 0
        tables.append(table)
    face["cmap"].tables = tables
    if not glyph_names:
        face["post"].formatType = 3.0
    out = io.BytesIO()
    face.save(out)
    upem = face["head"].unitsPerEm
    widths = []
    for code in range(32, 256):
        char = bytes([code]).decode("cp1252", errors="ignore")
        glyph = unicode_map.get(ord(char)) if char else None
        widths.append(str(round(face["hmtx"][glyph][0] * 1000 / upem)) if glyph else "0")
    return out.getvalue(), widths


def make_truetype_page(out_dir, name, maps, glyph_names, flags):
    program_data, widths = truetype_subset(maps, glyph_names)
    pdf = PdfWriter()
    program = pdf.stream(program_data, "/Length1 %d" % len(program_data))
    descriptor = pdf.add("<< /Type /FontDescriptor /FontName /ABCDEF+DejaVuSans /Flags %d "
                         "/FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 /Ascent 760 /Descent -240 /CapHeight 729 "
                         "/StemV 80 /FontFile2 %d 0 R >>" % (flags, program))
    font = pdf.add("<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+DejaVuSans /FirstChar 32 /LastChar 255 "
                   "/Widths [%s] /Encoding /WinAnsiEncoding /FontDescriptor %d 0 R >>" % (" ".join(widths), descriptor))
    content = "BT /F1 24 Tf 20 120 Td %s Tj ET" % pdf_string(TRUETYPE_TEXT.encode("cp1252"))
    pdf.write(os.path.join(out_dir, name + ".pdf"), content, font)


def make_cid_vertical(out_dir):
    columns = ["あのイーハトーヴォの風、", "夏でも底に冷たさを"]
    options = subset.Options()
    options.retain_gids = True
    options.notdef_outline = True
    options.layout_features = []
    face = TTFont(IPA_GOTHIC)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="".join(columns))
    subsetter.subset(face)
    data = io.BytesIO()
    face.save(data)
    cmap, order = face.getBestCmap(), face.getGlyphOrder()
    gids = {c: order.index(cmap[ord(c)]) for c in "".join(columns)}
    pdf = PdfWriter()
    program = pdf.stream(data.getvalue(), "/Length1 %d" % len(data.getvalue()))
    descriptor = pdf.add("<< /Type /FontDescriptor /FontName /ABCDEF+IPAGothic /Flags 4 /FontBBox [0 -141 1000 859] "
                         "/ItalicAngle 0 /Ascent 859 /Descent -141 /CapHeight 700 /StemV 80 /FontFile2 %d 0 R >>" %
                         program)
    cid_font = pdf.add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+IPAGothic /CIDSystemInfo << "
                       "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 1000 "
                       "/CIDToGIDMap /Identity /FontDescriptor %d 0 R >>" % descriptor)
    mapping = "\n".join("<%04X> <%04X>" % (gids[c], ord(c)) for c in sorted(set(gids), key=lambda c: gids[c]))
    cmap_text = ("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Adobe-Identity-UCS def "
                 "/CMapType 2 def\n1 begincodespacerange <0000> <FFFF> endcodespacerange\n%d beginbfchar\n%s\n"
                 "endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end" % (len(gids), mapping))
    to_unicode = pdf.stream(cmap_text.encode())
    font = pdf.add("<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+IPAGothic /Encoding /Identity-V "
                   "/DescendantFonts [%d 0 R] /ToUnicode %d 0 R >>" % (cid_font, to_unicode))
    shown = lambda text: "<" + "".join("%04X" % gids[c] for c in text) + ">"
    second = columns[1]
    content = ("BT /F1 18 Tf 1 0 0 1 160 280 Tm %s Tj 1 0 0 1 120 280 Tm [%s -300 %s] TJ ET" %
               (shown(columns[0]), shown(second[:4]), shown(second[4:])))
    pdf.write(os.path.join(out_dir, "cid-vertical.pdf"), content, font, size=(200, 300))


def make_dingbats(out_dir):
    pdf = PdfWriter()
    font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>")
    other = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats "
                    "/Encoding << /Differences [65 /a1 /a191 /a4 /a89 /a120] >> >>")
    content = ("BT /F1 24 Tf 20 150 Td (!\"#$%&'4HLlnst) Tj 0 -40 Td (\250\254\325\376) Tj ET\n"
               "BT /F2 24 Tf 20 70 Td (ABCDE) Tj ET")
    pdf.write_with_fonts(os.path.join(out_dir, "dingbats.pdf"), content, {"F1": font, "F2": other})


def main():
    out_dir = sys.argv[1]
    pfb = make_type1_pages(out_dir)
    make_cff_custom(out_dir, pfb)
    make_cff_expert(out_dir)
    make_cid_cff(out_dir)
    make_cid_cff(out_dir, "cid-cff-fdmatrix", [0.001, 0, 0, 0.001, 0, 0], [1, 0, 0, 1, 0, 0])
    make_truetype_page(out_dir, "truetype-mac-trimmed", ["mac-trimmed"], False, 32)
    make_truetype_page(out_dir, "truetype-symbolic-mac", ["mac"], True, 4)
    make_truetype_page(out_dir, "truetype-symbol-map", ["symbol"], False, 32)
    make_cid_vertical(out_dir)
    make_dingbats(out_dir)


if __name__ == "__main__":
    main()
