#!/usr/bin/python3
"""One-page PDFs whose text is read through the codes of their fonts as
writers have them, written into OUT_DIR for page text to be held against
pdftotext.

  font-text-pages.py OUT_DIR

The Type 0 fonts draw a DejaVu Sans subset cut by fontTools (CID = glyph
index unless said otherwise); the writer of font-program-pages.py beside
this script writes the files.

type0-overlap.pdf         a ToUnicode map whose bfchar entries come before a
                          bfrange over the same codes, to Thai letters: the
                          later entry gives the text
type0-override.pdf        the same the other way round: a bfrange to Thai
                          letters, then bfchar entries naming the letters
type0-no-codespace.pdf    a ToUnicode map without a code space section
type0-onebyte-space.pdf   Identity-H codes (CID = the letter's Unicode value,
                          through a CIDToGIDMap) under a ToUnicode map whose
                          code space is one byte and which maps 00..7E to
                          themselves: two bytes make one code all the same
type0-cmap-onebyte.pdf    an embedded CMap of one-byte codes under a ToUnicode
                          map of two-byte code space
type0-cmap-mixed.pdf      an embedded CMap with one-byte codes 00..7F and
                          two-byte codes 8000..FFFF, strings mixing both
type3-direct.pdf          a Type 3 font written into the page's resources
                          directly, its glyphs named a, b, c, uni0E01,
                          quoteright, Eacute, germandbls, without a ToUnicode map
type1-builtin.pdf         NimbusRoman's Type 1 program without an Encoding:
                          its built-in StandardEncoding reads code 27 (hex)
                          as a right quote
cid-cff-japan1.pdf        a CID-keyed CFF cut from Noto Sans CJK, its glyphs
                          renamed to their Adobe-Japan1 CIDs (which differ
                          from the glyph indexes), Latin letters and kana,
                          without a ToUnicode map
cid-truetype-bare.pdf     a Liberation Sans subset as a CIDFontType2 under
                          Identity-H, each CID the character's Unicode value
                          (through a CIDToGIDMap stream), without a ToUnicode
                          map: the text comes from the program's own cmap
cid-truetype-named.pdf    the same with /ToUnicode /Identity-H, a name where
                          a stream belongs
"""
import importlib.util
import io
import os
import re
import sys

from fontTools import subset

HERE = os.path.dirname(os.path.abspath(__file__))
SPEC = importlib.util.spec_from_file_location("font_program_pages", os.path.join(HERE, "font-program-pages.py"))
pages = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(pages)

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
NIMBUS = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1"
LIBERATION = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
UNI_JIS = "/usr/share/poppler/cMap/Adobe-Japan1/UniJIS-UCS2-H"


def cmap_text(code_space, sections, cmap_type=2):
    ranges = code_space.split(">")[:-1]
    return ("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry (Adobe) "
            "/Ordering (UCS) /Supplement 0 >> def /CMapName /Custom def /CMapType %d def\n"
            "%d begincodespacerange %s endcodespacerange\n%s\n"
            "endcmap CMapName currentdict /CMap defineresource pop end end" %
            (cmap_type, len(ranges) // 2, code_space, sections)).encode()


def bfchar(pairs):
    return "%d beginbfchar\n%s\nendbfchar" % (len(pairs), "\n".join("<%s> <%s>" % pair for pair in pairs))


def font_subset(path, text):
    """The program of `path` cut to the characters of `text`, the cut face,
    and the glyph index of each character."""
    options = subset.Options()
    options.notdef_outline = True
    options.layout_features = []
    face = subset.load_font(path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in text])
    subsetter.subset(face)
    data = io.BytesIO()
    face.save(data)
    cmap = face.getBestCmap()
    order = face.getGlyphOrder()
    return data.getvalue(), face, {c: order.index(cmap[ord(c)]) for c in text}


def dejavu_subset(text):
    program, _, glyphs = font_subset(DEJAVU, text)
    return program, glyphs


def type0_page(out_dir, name, text, to_unicode, shown, cids=None, encoding="/Identity-H"):
    """`cids` maps each character to its CID (its glyph index when None);
    `to_unicode` and `shown` are made from that map; an `encoding` given as
    bytes is embedded as a CMap stream."""
    program, glyphs = dejavu_subset(text)
    pdf = pages.PdfWriter()
    gid_map = "/Identity"
    if cids:
        table = bytearray(2 * (max(cids.values()) + 1))
        for char, cid in cids.items():
            table[2 * cid:2 * cid + 2] = glyphs[char].to_bytes(2, "big")
        gid_map = "%d 0 R" % pdf.stream(bytes(table))
    cids = cids or glyphs
    font_file = pdf.stream(program)
    descriptor = pdf.add("<< /Type /FontDescriptor /FontName /ABCDEF+DejaVuSans /Flags 4 /FontBBox [-1021 -463 1793 1232] "
                         "/ItalicAngle 0 /Ascent 760 /Descent -240 /CapHeight 729 /StemV 80 /FontFile2 %d 0 R >>" %
                         font_file)
    cid_font = pdf.add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+DejaVuSans /CIDSystemInfo << /Registry "
                       "(Adobe) /Ordering (Identity) /Supplement 0 >> /DW 700 /CIDToGIDMap %s /FontDescriptor %d 0 R >>" %
                       (gid_map, descriptor))
    if isinstance(encoding, bytes):
        encoding = "%d 0 R" % pdf.stream(encoding, "/Type /CMap /CMapName /Custom /CIDSystemInfo << /Registry (Adobe) "
                                                   "/Ordering (Identity) /Supplement 0 >>")
    font = pdf.add("<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+DejaVuSans /Encoding %s /DescendantFonts [%d 0 R] "
                   "/ToUnicode %d 0 R >>" % (encoding, cid_font, pdf.stream(to_unicode(cids))))
    pdf.write(os.path.join(out_dir, name + ".pdf"), "BT /F1 20 Tf 20 120 Td %s Tj ET" % shown(cids), font)


def hex_codes(cids, text, digits=4):
    return "<" + "".join("%0*X" % (digits, cids[c]) for c in text) + ">"


def make_type0_pages(out_dir):
    word = "hello"
    letters = sorted(set(word))
    exact = lambda cids: [("%04X" % cids[c], "%04X" % ord(c)) for c in letters]
    thai = lambda cids: "1 beginbfrange <%04X> <%04X> <0E01> endbfrange" % (min(cids.values()), max(cids.values()))
    type0_page(out_dir, "type0-overlap", word, lambda cids: cmap_text("<0000> <FFFF>", bfchar(exact(cids)) + "\n" + thai(cids)),
               lambda cids: hex_codes(cids, word))
    type0_page(out_dir, "type0-override", word, lambda cids: cmap_text("<0000> <FFFF>", thai(cids) + "\n" + bfchar(exact(cids))),
               lambda cids: hex_codes(cids, word))
    type0_page(out_dir, "type0-no-codespace", word,
               lambda cids: ("/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n%s\nendcmap end end" %
                             bfchar(exact(cids))).encode(), lambda cids: hex_codes(cids, word))
    type0_page(out_dir, "type0-onebyte-space", word,
               lambda cids: cmap_text("<00> <FF>", "1 beginbfrange <0000> <007E> <0000> endbfrange"),
               lambda cids: hex_codes(cids, word), cids={c: ord(c) for c in word})

    # Codes of one byte: the letters themselves, CIDs of the same value.
    abc = "abcab"
    one_byte = cmap_text("<00> <FF>", "1 begincidrange <20> <7E> 32 endcidrange", cmap_type=1)
    type0_page(out_dir, "type0-cmap-onebyte", abc,
               lambda cids: cmap_text("<0000> <FFFF>", bfchar([("%04X" % ord(c), "%04X" % ord(c)) for c in "abc"])),
               lambda cids: "(%s)" % abc, cids={c: ord(c) for c in abc}, encoding=one_byte)
    # One-byte codes below 80, two-byte codes from 8000 on.
    mixed = "AbCd"
    cids = {"A": 0x41, "b": 0x8062, "C": 0x43, "d": 0x8064}
    mixed_cmap = cmap_text("<00> <7F> <8000> <FFFF>", "2 begincidrange <00> <7F> 0 <8000> <FFFF> 32768 endcidrange",
                           cmap_type=1)
    type0_page(out_dir, "type0-cmap-mixed", mixed,
               lambda cids: cmap_text("<00> <7F> <8000> <FFFF>",
                                      bfchar([("%02X" % cids[c] if cids[c] < 0x80 else "%04X" % cids[c], "%04X" % ord(c))
                                              for c in mixed])),
               lambda cids: "<41806243 8064>", cids=cids, encoding=mixed_cmap)


TYPE3_NAMES = ["space", "a", "b", "c", "uni0E01", "quoteright", "Eacute", "germandbls"]


def make_type3_direct(out_dir):
    pdf = pages.PdfWriter()
    procs = {}
    for at, name in enumerate(TYPE3_NAMES):
        procs[name] = pdf.stream(b"600 0 0 0 500 700 d1 50 0 m 500 0 l 275 %d l h f" % (300 + 40 * at))
    font = ("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 600 700] /FontMatrix [0.001 0 0 0.001 0 0] "
            "/CharProcs << %s >> /Encoding << /Type /Encoding /Differences [32 %s] >> /FirstChar 32 /LastChar %d "
            "/Widths [%s] >>" % (" ".join("/%s %d 0 R" % item for item in procs.items()),
                                 " ".join("/" + name for name in TYPE3_NAMES), 31 + len(TYPE3_NAMES),
                                 " ".join("600" for _ in TYPE3_NAMES)))
    shown = bytes([33, 34, 35, 32, 36, 37, 38, 39])
    pdf.write(os.path.join(out_dir, "type3-direct.pdf"), pages.lines_content([shown]), font)


def make_type1_builtin(out_dir):
    # The URW programs are clear text, then the eexec part in binary, then
    # the zeros and cleartomark.
    with open(NIMBUS, "rb") as handle:
        data = handle.read()
    at = data.index(b"eexec") + 5
    while data[at:at + 1] in (b"\r", b"\n"):
        at += 1
    end = data.index(b"0" * 64, at)
    clear, binary, trailer = data[:at], data[at:end], data[end:]
    pdf = pages.PdfWriter()
    program = pdf.stream(data, "/Length1 %d /Length2 %d /Length3 %d" % (len(clear), len(binary), len(trailer)))
    descriptor = pdf.add("<< /Type /FontDescriptor /FontName /NimbusRoman-Regular /Flags 34 /FontBBox [-168 -281 1000 924] "
                         "/ItalicAngle 0 /Ascent 683 /Descent -217 /CapHeight 662 /StemV 80 /FontFile %d 0 R >>" % program)
    font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /NimbusRoman-Regular /FontDescriptor %d 0 R >>" % descriptor)
    pdf.write(os.path.join(out_dir, "type1-builtin.pdf"), pages.lines_content([b"It's ``quoted'' here"]), font)


def japan1_cids():
    """Unicode value -> Adobe-Japan1 CID, from Adobe's UniJIS-UCS2-H."""
    with open(UNI_JIS, encoding="latin-1") as handle:
        text = handle.read()
    table = {}
    for body in re.findall(r"begincidrange(.*?)endcidrange", text, re.S):
        for low, high, cid in re.findall(r"<([0-9a-fA-F]+)>\s*<([0-9a-fA-F]+)>\s*(\d+)", body):
            for code in range(int(low, 16), int(high, 16) + 1):
                table[code] = int(cid) + code - int(low, 16)
    for body in re.findall(r"begincidchar(.*?)endcidchar", text, re.S):
        for code, cid in re.findall(r"<([0-9a-fA-F]+)>\s*(\d+)", body):
            table[int(code, 16)] = int(cid)
    return table


def make_cid_cff_japan1(out_dir):
    text = "cina,il grande ひらがな"
    japan1 = japan1_cids()
    face, cmap = pages.noto_cjk_subset(text)
    glyph_of = {c: cmap[ord(c)] for c in text}
    upem = face["head"].unitsPerEm
    widths = {c: round(face["hmtx"].metrics[glyph_of[c]][0] * 1000 / upem) for c in text}
    # The glyphs' names are their CIDs: Adobe-Japan1's, not their indexes.
    renamed = {glyph: "cid%05d" % japan1[ord(c)] for c, glyph in glyph_of.items()}
    order = face.getGlyphOrder()
    new_order = [renamed.get(glyph, glyph) for glyph in order]
    top = face["CFF "].cff.topDictIndex[0]
    top.CharStrings.charStrings = {name: at for at, name in enumerate(new_order)}
    top.charset = new_order
    top.ROS = ("Adobe", "Japan1", 6)
    face.setGlyphOrder(new_order)
    data = io.BytesIO()
    face["CFF "].cff.compile(data, face)
    pdf = pages.PdfWriter()
    program = pdf.stream(data.getvalue(), "/Subtype /CIDFontType0C")
    descriptor = pdf.add("<< /Type /FontDescriptor /FontName /ABCDEF+NotoSansCJKjp /Flags 4 /FontBBox [-1000 -300 3000 1200] "
                         "/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 733 /StemV 80 /FontFile3 %d 0 R >>" % program)
    w = " ".join("%d [%d]" % (japan1[ord(c)], widths[c]) for c in sorted(set(text)))
    cid_font = pdf.add("<< /Type /Font /Subtype /CIDFontType0 /BaseFont /ABCDEF+NotoSansCJKjp /CIDSystemInfo << /Registry "
                       "(Adobe) /Ordering (Japan1) /Supplement 6 >> /DW 1000 /W [%s] /FontDescriptor %d 0 R >>" %
                       (w, descriptor))
    font = pdf.add("<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+NotoSansCJKjp /Encoding /Identity-H "
                   "/DescendantFonts [%d 0 R] >>" % cid_font)
    shown = "<" + "".join("%04X" % japan1[ord(c)] for c in text) + ">"
    pdf.write(os.path.join(out_dir, "cid-cff-japan1.pdf"), "BT /F1 16 Tf 20 120 Td %s Tj ET" % shown, font)


def make_cid_truetype_pages(out_dir):
    text = "Grüße, naïve café – 1½ µm"
    program_bytes, face, glyphs = font_subset(LIBERATION, text)
    cmap = face.getBestCmap()
    upem = face["head"].unitsPerEm
    # CID = the character's Unicode value, not its glyph: only the map
    # leads from one to the other.
    table = bytearray(2 * (max(ord(c) for c in text) + 1))
    for c in text:
        table[2 * ord(c):2 * ord(c) + 2] = glyphs[c].to_bytes(2, "big")
    widths = " ".join("%d [%d]" % (ord(c), round(face["hmtx"].metrics[cmap[ord(c)]][0] * 1000 / upem))
                      for c in sorted(set(text)))
    shown = "<" + "".join("%04X" % ord(c) for c in text) + ">"
    for name, to_unicode in (("cid-truetype-bare", ""), ("cid-truetype-named", " /ToUnicode /Identity-H")):
        pdf = pages.PdfWriter()
        program = pdf.stream(program_bytes)
        gid_map = pdf.stream(bytes(table))
        descriptor = pdf.add("<< /Type /FontDescriptor /FontName /ABCDEF+LiberationSans /Flags 32 "
                             "/FontBBox [-203 -303 1050 910] /ItalicAngle 0 /Ascent 905 /Descent -212 /CapHeight 688 "
                             "/StemV 80 /FontFile2 %d 0 R >>" % program)
        cid_font = pdf.add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+LiberationSans /CIDSystemInfo << "
                           "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 1000 /W [%s] /CIDToGIDMap %d 0 R "
                           "/FontDescriptor %d 0 R >>" % (widths, gid_map, descriptor))
        font = pdf.add("<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+LiberationSans /Encoding /Identity-H "
                       "/DescendantFonts [%d 0 R]%s >>" % (cid_font, to_unicode))
        pdf.write(os.path.join(out_dir, name + ".pdf"), "BT /F1 16 Tf 20 120 Td %s Tj ET" % shown, font)


def main():
    out_dir = sys.argv[1]
    make_type0_pages(out_dir)
    make_type3_direct(out_dir)
    make_type1_builtin(out_dir)
    make_cid_cff_japan1(out_dir)
    make_cid_truetype_pages(out_dir)


if __name__ == "__main__":
    main()
