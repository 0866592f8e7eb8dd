#!/usr/bin/env python3
"""Hostile-input harness for tools/fuzz/ZarvelFuzzDriver.cpp.

  ZarvelFuzz.py DRIVER SEED_DIR OUT_DIR [--cases N] [--jobs J] [--seed S] [--mode walk|crypt|draw|...|tiff]

Writes the structured hostile fixtures (cycles, lying counts, broken trees)
next to the seeds, then runs the driver once per case: every fixture, and N
byte-level mutations of the seeds and fixtures. Each run has a time limit and
an RSS limit (ASan's hard_rss_limit_mb; ulimit -v does not mix with ASan's
shadow memory). A case that crashes, reports, times out or breaks the
save-and-reload invariant is kept in OUT_DIR with its log.

--mode crypt adds files encrypted by qpdf (each cipher, with and without a
user password) to the seeds and also mutates their /Encrypt dictionaries;
--mode draw adds pages whose contents, resources, annotations and LGI
dictionaries are damaged. The mode is
passed on to the driver.
--mode draw adds pages whose contents and resources are damaged. The mode is
passed on to the driver. --mode tables mutates the same files byte by byte;
the driver reads their bytes as a script of table calls.

--mode xfa runs the driver on XFA packets (.xml files of SEED_DIR and hand-made
ones: external entities, DTDs over the network, billion laughs, deep and wide
trees, bad encodings) and on token-level mutations of them; --mode annots adds
pages whose annotations loop, lie about their kinds or reply to each other.

--mode fonts adds files with hostile font dictionaries (CID widths, descendants,
ToUnicode maps) and also rewrites their values; the driver finds the fonts,
reads and draws with each. --mode collection runs the font driver on the same
files: every font dictionary is loaded into a font collection, programs
included, and every code decoded, turned into text and drawn. --mode tounicode runs the font driver on hostile
ToUnicode CMap texts and on token-level mutations of them.

--mode fileops uses the seeds of --mode direct (its fixtures, content
fixtures and qpdf-encrypted files) and runs the driver through the
file-to-file exports: analyse, encrypt, decrypt, merge, merge a list,
extract pages; every file written must open again.

--mode wrap runs the driver on texts (.txt files of SEED_DIR and hand-made
ones: a megabyte word, runs of blanks and break strings, odd two-byte text)
through the wrapped-text, multi-line and text-box exports, with byte
mutations.
--mode markup hands the driver markup texts instead of PDF files: hand-made
hostile ones (unclosed quotes, lone "<", deep nesting, long words, huge
sizes, forged saved states, odd UTF-16BE) and byte and tag mutations of them.

--mode truetype runs the font driver (tools/fuzz/ZarvelFontFuzzDriver.cpp) on
the .ttf and .ttc files of SEED_DIR (copy installed fonts there) and on
mutations that write extreme 16- and 32-bit values, flip bits and cut fonts
short; it writes no PDF fixtures.

--mode cmap runs the same font driver on binary CMaps: the built-in tables
(which the driver writes into SEED_DIR), hand-made tables whose headers pass
the limits or promise more than the bytes hold, and mutations of them that
write extreme 32-bit values into the headers, flip bits and cut tables short.

--mode type1 runs the same driver on the .t1 files of SEED_DIR (copy
/usr/share/fonts/type1/urw-base35/*.t1 there): besides byte mutations, the
eexec part is decrypted, its numbers (lenIV, RD counts, charstring numbers)
and charstring bytes are rewritten, and it is encrypted again. --mode cff
runs it on the .cff files of SEED_DIR (bare CFF fonts, e.g. the "CFF " table
of an OpenType font or a FontFile3 stream) with the font mutations.
--mode bmp, png and gif run the codec
driver (tools/fuzz/ZarvelCodecFuzzDriver.cpp) on images of that kind: seeds
that ImageMagick makes into SEED_DIR (each type, depth, compression and
interlacing), hand-made hostile files (lying sizes and lengths, huge
dimensions over tiny data, broken codes), and mutations that write extreme
8-, 16- and 32-bit values in both byte orders, flip bits and cut files short.
--mode jpeg and --mode jpeg2000 run the codec driver
(tools/fuzz/ZarvelCodecFuzzDriver.cpp) on pictures that the harness makes in
SEED_DIR with cjpeg, convert and opj_compress (baseline, progressive, grey,
CMYK, restart markers; JP2 and J2K, RGBA, 12-bit, subsampled) and on
mutations that flip bits, write extreme values into the headers, cut the
files short and repeat a stretch of them (thousands of scans).

--mode tiff runs the codec driver (tools/fuzz/ZarvelCodecFuzzDriver.cpp) on
pictures that the harness makes in SEED_DIR with convert and tiffcp (-c none,
lzw:2, packbits, g3, g3:2d, g4, -r 1, -B, joined pages) and on hand-made hostile files (a
directory chain that loops, strips and arrays past the end, counts that
overflow); mutations write extreme 16- and 32-bit values in either byte
order, mostly near the header and the directories, flip bits and cut files.

--mode metafile runs the codec driver (tools/fuzz/ZarvelCodecFuzzDriver.cpp)
on the EMF and placeable WMF scenes that libUEMF writes into SEED_DIR (the
test program zarvel_metafile_scenes, found next to the driver or named by
ZARVEL_METAFILE_SCENES), on hand-made hostile records (sizes 0, 3 and huge,
counts and offsets past their record, a WMF whose checksum holds over a lying
object count) and on mutations that write extreme values into record fields.

--mode inline runs the codec driver (tools/fuzz/ZarvelCodecFuzzDriver.cpp)
on content streams of inline images that the harness writes into SEED_DIR
(raw grey, RGB, CMYK, indexed and 16-bit samples, stencils, ASCIIHex,
ASCII85 + Flate, Flate, run-length, JPEG and fax data, named resource colour
spaces) and on hand-made hostile ones (sizes over tiny data, no "EI", a
Flate bomb, a JPEG whose header lies, unbalanced strings and arrays); each
image is parsed, decoded and drawn as the renderer and the Type 3 rasterizer
do, and mutations flip bits, write extreme values, cut and repeat stretches.

--mode barcode runs the driver on texts (.txt seeds, written by the harness:
digits of each symbology's lengths, the Code 39 set with stray "*", all bytes,
long digit runs, texts at and past the largest Data Matrix) and on byte
mutations of them; each text is drawn and measured as every barcode kind.
"""
import argparse
import base64
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys

# Frames in files below the repository are the library's own.
REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))) + "/"

TIMEOUT = 20
ENV = dict(os.environ,
           ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:hard_rss_limit_mb=1500:"
                        "max_allocation_size_mb=1024:allocator_may_return_null=0:symbolize=1",
           UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")


def pdf(objects, trailer="/Root 1 0 R", header=b"%PDF-1.7\n"):
    """A file with a true cross-reference table; objects maps number -> body."""
    out = bytearray(header)
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        body = objects[number]
        out += b"%d 0 obj\n" % number + (body.encode("latin-1") if isinstance(body, str) else body) + b"\nendobj\n"
    size = max(objects) + 1
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for number in range(1, size):
        if number in offsets:
            out += b"%010d 00000 n \n" % offsets[number]
        else:
            out += b"0000000000 65535 f \n"
    out += b"trailer\n<< /Size %d %s >>\nstartxref\n%d\n%%%%EOF\n" % (size, trailer.encode(), xref)
    return bytes(out)


def stream(dictionary, data):
    return "<< %s /Length %d >>\nstream\n%s\nendstream" % (dictionary, len(data), data)


PAGE = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>"
CONTENT = stream("", "BT /F1 12 Tf 10 10 Td (x) Tj ET")


def base(**extra):
    objects = {1: "<< /Type /Catalog /Pages 2 0 R %s >>" % extra.pop("catalog", ""),
               2: "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", 3: PAGE, 4: CONTENT}
    objects.update({int(k[1:]): v for k, v in extra.items()})
    return objects


def fixtures():
    """Hand-made hostile files, each aimed at one reader of today's code."""
    rich = base(catalog="/Outlines 10 0 R /Names 20 0 R /PageLabels 30 0 R /OCProperties 40 0 R "
                        "/OpenAction << /S /JavaScript /JS (app.alert(1)) >>",
                o10="<< /Type /Outlines /First 11 0 R /Last 12 0 R /Count 2 >>",
                o11="<< /Title (A) /Parent 10 0 R /Next 12 0 R /Dest [3 0 R /XYZ 0 0 0] >>",
                o12="<< /Title (B) /Parent 10 0 R /Prev 11 0 R /A << /S /URI /URI (http://a) >> >>",
                o20="<< /Dests 21 0 R /JavaScript 22 0 R /EmbeddedFiles 23 0 R >>",
                o21="<< /Names [(d1) [3 0 R /Fit] (d2) << /D [3 0 R /FitH 5] >>] >>",
                o22="<< /Names [(pkg) << /S /JavaScript /JS (var a=1;) >>] >>",
                o23="<< /Names [(f.txt) << /Type /Filespec /F (f.txt) /UF (f.txt) /EF << /F 24 0 R >> >>] >>",
                o24=stream("/Type /EmbeddedFile /Params << /Size 5 >>", "hello"),
                o30="<< /Nums [0 << /S /R /P (p) /St 3 >>] >>",
                o40="<< /OCGs [41 0 R] /D << /ON [41 0 R] /Order [41 0 R] >> >>",
                o41="<< /Type /OCG /Name (Layer) >>")
    cases = {"rich": rich}

    def variant(name, **changes):
        objects = dict(rich)
        objects.update({int(k[1:]): v for k, v in changes.items()})
        cases[name] = objects

    variant("outline_next_cycle", o12="<< /Title (B) /Parent 10 0 R /Prev 11 0 R /Next 11 0 R >>")
    variant("outline_self_next", o11="<< /Title (A) /Parent 10 0 R /Next 11 0 R >>")
    variant("outline_first_cycle", o11="<< /Title (A) /Parent 10 0 R /First 10 0 R /Count 5 /Next 12 0 R >>")
    variant("outline_child_self", o11="<< /Title (A) /Parent 11 0 R /First 11 0 R /Last 11 0 R /Count 1 >>")
    variant("outline_prev_cycle", o11="<< /Title (A) /Parent 10 0 R /Prev 12 0 R /Next 12 0 R >>")
    variant("outline_count_lie", o10="<< /Type /Outlines /First 11 0 R /Count 2147483647 >>")
    variant("outline_count_negative", o10="<< /Type /Outlines /First 11 0 R /Count -2147483648 >>")
    variant("outline_missing", o10="<< /Type /Outlines /First 99 0 R /Last 98 0 R /Count 3 >>")
    variant("outline_not_dict", o10="[1 2 3]", o11="(str)")
    variant("outline_bad_dest", o11="<< /Title (A) /Parent 10 0 R /Dest [99 0 R /XYZ (a) /x] /C [1e308 -5] >>")
    variant("outline_dest_names", o11="<< /Title (A) /Parent 10 0 R /Dest (d1) /Next 12 0 R >>")
    variant("outline_dest_empty", o11="<< /Title (A) /Parent 10 0 R /Dest [] /A << /S /GoTo /D [] >> >>")
    variant("names_kids_cycle", o21="<< /Kids [21 0 R] >>")
    variant("names_kids_cycle2", o21="<< /Kids [25 0 R] >>", o25="<< /Kids [21 0 R] /Limits [(a) (z)] >>")
    variant("names_odd", o21="<< /Names [(d1) [3 0 R /Fit] (d2)] >>")
    variant("names_limits_wrong", o21="<< /Kids [25 0 R 26 0 R] >>",
            o25="<< /Names [(d2) [3 0 R /Fit]] /Limits [(z) (a)] >>", o26="<< /Names [(d1) [3 0 R /Fit]] /Limits [(d1)] >>")
    variant("names_not_strings", o21="<< /Names [1 2 /n [3 0 R /Fit] null null] >>")
    variant("js_kids_cycle", o22="<< /Kids [22 0 R] >>")
    variant("js_odd", o22="<< /Names [(pkg)] >>")
    variant("js_not_action", o22="<< /Names [(pkg) 5 (q) << /JS 24 0 R >>] >>")
    variant("ef_kids_cycle", o23="<< /Kids [23 0 R 23 0 R] >>")
    variant("ef_missing_stream", o23="<< /Names [(f) << /EF << /F 99 0 R >> >> (g) 7] >>")
    variant("ef_huge_length", o24="<< /Type /EmbeddedFile /Length 9999999999 /Params << /Size -5 >> >>\nstream\nhello\nendstream")
    variant("ef_negative_length", o24="<< /Type /EmbeddedFile /Length -100 >>\nstream\nhello\nendstream")
    variant("ef_bad_filter", o24="<< /Type /EmbeddedFile /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 2147483647 >> /Length 5 >>\nstream\nhello\nendstream")
    variant("ef_filter_chain", o24="<< /Filter [/ASCIIHexDecode /FlateDecode /LZWDecode /RunLengthDecode] /Length 5 >>\nstream\nhello\nendstream")
    variant("labels_odd", o30="<< /Nums [0 << /S /R >> 5] >>")
    variant("labels_kids_cycle", o30="<< /Kids [30 0 R] >>")
    variant("labels_unsorted", o30="<< /Nums [5 << /S /a /St -7 >> 0 << /S /A /St 2147483647 >> -3 << /P 5 >>] >>")
    variant("labels_huge_start", o30="<< /Nums [0 << /S /r /St 2147483647 >> 1 << /S /A /St 99999999999 >>] >>")
    variant("labels_limits", o30="<< /Kids [31 0 R 32 0 R] >>", o31="<< /Nums [3 << /S /D >>] /Limits [9 0] >>",
            o32="<< /Nums [0 << /S /R >>] /Limits [0] >>")
    variant("labels_not_dict", o30="<< /Nums [0 (x) 1 null 2 [1 2]] >>")
    variant("pages_kids_cycle", o2="<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >>")
    variant("pages_count_lie", o2="<< /Type /Pages /Kids [3 0 R] /Count 2147483647 >>")
    variant("pages_count_negative", o2="<< /Type /Pages /Kids [3 0 R] /Count -1 >>")
    variant("pages_deep_cycle", o2="<< /Type /Pages /Kids [5 0 R] /Count 1 >>",
            o5="<< /Type /Pages /Parent 2 0 R /Kids [2 0 R 3 0 R] /Count 1 >>")
    variant("pages_same_page_twice", o2="<< /Type /Pages /Kids [3 0 R 3 0 R 3 0 R] /Count 3 >>")
    variant("pages_missing_kid", o2="<< /Type /Pages /Kids [99 0 R 3 0 R 7] /Count 3 >>")
    variant("page_boxes_bad", o3="<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1e308 -1e308] /CropBox [1 2] "
                                 "/BleedBox (x) /TrimBox [0 0 0 0] /ArtBox [5 5 NaN 1] /Rotate 2147483647 /Contents 4 0 R >>")
    variant("page_inherit_cycle", o2="<< /Type /Pages /Parent 2 0 R /Kids [3 0 R] /Count 1 >>",
            o3="<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>")
    variant("page_rotate_odd", o3="<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Rotate -2147483648 /Contents 4 0 R >>")
    variant("page_resources_cycle", o3="<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources 6 0 R /Contents 4 0 R >>",
            o6="<< /XObject << /X 7 0 R >> /Font << /F1 8 0 R >> >>",
            o7=stream("/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources 6 0 R", "/X Do"),
            o8="<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Widths 8 0 R /FirstChar -5 /LastChar 2147483647 >>")
    variant("page_contents_bad", o3="<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents [4 0 R 99 0 R 3 0 R (x)] >>")
    variant("ocg_bad", o40="<< /OCGs [41 0 R 41 0 R 99 0 R 5 (x)] /D << /ON 41 0 R /Order [[[[41 0 R]]]] >> >>")
    variant("ocg_not_dict", o40="[41 0 R]", o41="(x)")
    variant("catalog_bad_types", o1="<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R /Names [1] /PageLabels (x) "
                                    "/OCProperties 5 /ViewerPreferences 1 0 R /OpenAction [99 0 R /XYZ] /PageMode 7 >>")
    variant("catalog_self_refs", o1="<< /Type /Catalog /Pages 1 0 R /Outlines 1 0 R /Names 1 0 R /PageLabels 1 0 R "
                                    "/OCProperties 1 0 R /Dests 1 0 R >>")
    variant("openaction_chain", o1="<< /Type /Catalog /Pages 2 0 R /OpenAction 9 0 R >>",
            o9="<< /S /JavaScript /JS 9 0 R /Next 9 0 R >>")
    deep = "<< /Kids [" * 3000 + "]>>" * 3000
    variant("names_deep_direct", o21=deep)
    variant("nested_arrays", o11="<< /Title (A) /Parent 10 0 R /Dest " + "[" * 5000 + "]" * 5000 + " >>")
    chain = {int(100 + i): "<< /Kids [%d 0 R] >>" % (101 + i) for i in range(3000)}
    objects = dict(rich)
    objects[21] = "<< /Kids [100 0 R] >>"
    objects.update({k: v for k, v in chain.items()})
    objects[3100] = "<< /Names [(d1) [3 0 R /Fit]] >>"
    cases["names_deep_chain"] = objects
    outline_chain = dict(rich)
    outline_chain[10] = "<< /Type /Outlines /First 100 0 R /Count 20000 >>"
    outline_chain.update({100 + i: "<< /Title (t%d) /Parent %d 0 R /First %d 0 R /Count 1 >>" %
                          (i, 99 + i if i else 10, 101 + i) for i in range(4000)})
    outline_chain[4100] = "<< /Title (leaf) /Parent 4099 0 R >>"
    cases["outline_deep_chain"] = outline_chain
    pages_chain = dict(rich)
    pages_chain[2] = "<< /Type /Pages /Kids [100 0 R] /Count 1 >>"
    pages_chain.update({100 + i: "<< /Type /Pages /Parent %d 0 R /Kids [%d 0 R] /Count 1 >>" %
                        (99 + i if i else 2, 101 + i) for i in range(3000)})
    pages_chain[3100] = "<< /Type /Page /Parent 3099 0 R /MediaBox [0 0 10 10] >>"
    cases["pages_deep_chain"] = pages_chain
    # Image XObjects whose dictionaries lie: sizes past any raster, short
    # data, lookups shorter than hival, filters and masks of the wrong kind,
    # forms that list themselves.
    images = {
        "huge": "/Width 2147483647 /Height 2147483647 /ColorSpace /DeviceRGB /BitsPerComponent 8",
        "negative": "/Width -8 /Height 3 /ColorSpace /DeviceGray /BitsPerComponent 8",
        "short": "/Width 4000 /Height 4000 /ColorSpace /DeviceCMYK /BitsPerComponent 8",
        "lookup": "/Width 8 /Height 8 /ColorSpace [/Indexed /DeviceRGB 255 <00>] /BitsPerComponent 8",
        "indexed_self": "/Width 8 /Height 8 /ColorSpace 12 0 R /BitsPerComponent 4",
        "fax": "/Width 30000 /Height 30000 /BitsPerComponent 1 /ImageMask true /Filter /CCITTFaxDecode "
               "/DecodeParms << /K -1 /Columns 30000 /EncodedByteAlign true >>",
        "dct": "/Width 9 /Height 9 /Filter [/FlateDecode /DCTDecode] /ColorSpace /DeviceCMYK",
        "jpx": "/Width 9 /Height 9 /Filter /JPXDecode",
        "masks": "/Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 11 0 R /Mask [1 2 3]",
        "smask_loop": "/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 /SMask 11 0 R",
    }
    for name, body in images.items():
        objects = {1: "<< /Type /Catalog /Pages 2 0 R >>", 2: "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   3: "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /XObject "
                      "<< /Im 11 0 R /Fm 13 0 R >> >> /Contents 4 0 R >>", 4: CONTENT,
                   11: "<< /Type /XObject /Subtype /Image %s /Length 3 >>\nstream\nabc\nendstream" % body,
                   12: "[/Indexed 12 0 R 1 <000000FFFFFF>]",
                   13: "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /Me 13 0 R "
                       "/Im 11 0 R >> >> /Length 0 >>\nstream\n\nendstream"}
        cases["image_" + name] = objects
    out = {name: pdf(objects) for name, objects in cases.items()}
    out["trailer_root_missing"] = pdf(rich, trailer="/Root 99 0 R")
    out["trailer_root_number"] = pdf(rich, trailer="/Root 5 /Info 1 0 R")
    out["info_bad"] = pdf({**rich, 50: "<< /Title 5 /Author [1] /Producer (\xfe\xff\xd8) /CreationDate (D:9999) >>"},
                          trailer="/Root 1 0 R /Info 50 0 R")
    return out


def content_fixtures():
    """Pages whose contents and resources a painter reads and rewrites."""
    fonts = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>"
    cases = {}

    def page(name, page_body, **extra):
        objects = {1: "<< /Type /Catalog /Pages 2 0 R >>", 2: "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   3: "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] %s >>" % page_body, 4: CONTENT}
        objects.update({int(k[1:]): v for k, v in extra.items()})
        cases["draw_" + name] = pdf(objects)

    page("plain", "/Resources %s /Contents 4 0 R" % fonts)
    page("flate_bad", "/Contents 4 0 R", o4="<< /Filter /FlateDecode /Length 10 >>\nstream\nnot flate!\nendstream")
    page("filter_unknown", "/Contents 4 0 R", o4="<< /Filter [/Bogus /FlateDecode] /Length 3 >>\nstream\nabc\nendstream")
    page("filter_params", "/Contents 4 0 R",
         o4="<< /Filter /LZWDecode /DecodeParms << /Predictor 15 /Columns -1 /Colors 99999 >> /Length 3 >>\nstream\nabc\nendstream")
    page("filter_not_name", "/Contents 4 0 R", o4="<< /Filter 5 /DecodeParms [1 2] /Length 3 >>\nstream\nabc\nendstream")
    page("contents_mixed", "/Contents [4 0 R null 3 0 R (x) 99 0 R 5 0 R [4 0 R]]", o5="<< /A 1 >>")
    page("contents_null", "/Contents null")
    page("contents_self", "/Contents 3 0 R")
    page("contents_ref_cycle", "/Contents 5 0 R", o5="[6 0 R]", o6="[5 0 R 4 0 R]")
    page("contents_empty_array", "/Contents []")
    page("contents_dict", "/Contents << /Length 3 >>")
    page("contents_repeat", "/Contents [4 0 R 4 0 R 4 0 R]")
    page("resources_array", "/Resources [1 2 3] /Contents 4 0 R")
    page("resources_cycle", "/Resources 5 0 R /Contents 4 0 R", o5="<< /Font 5 0 R /XObject 5 0 R /ExtGState 5 0 R >>")
    page("resources_self_page", "/Resources 3 0 R /Contents 4 0 R")
    page("fonts_wrong", "/Resources << /Font [1 2] /XObject (x) >> /Contents 4 0 R")
    page("font_entries_wrong", "/Resources << /Font << /F1 5 /F2 [1] /F3 null /F4 3 0 R >> >> /Contents 4 0 R")
    page("font_names_taken", "/Resources << /Font << /F1 1 0 R /F2 2 0 R /F3 3 0 R /F4 4 0 R /F5 5 0 R /F6 6 0 R "
                             "/F7 7 0 R /F8 8 0 R /F9 9 0 R /F10 10 0 R >> >> /Contents 4 0 R")
    page("resources_inherited_bad", "/Contents 4 0 R", o2="<< /Type /Pages /Kids [3 0 R] /Count 1 /Resources 7 >>")
    page("content_unbalanced", "/Contents 4 0 R", o4=stream("", "Q Q Q q q BT BT ET ET ET [ ( << >> /F1 Tf"))
    page("content_binary", "/Contents 4 0 R", o4=stream("", "\x00\xff\x80 q (\\) Tj"))
    page("content_length_lie", "/Contents 4 0 R", o4="<< /Length 99999999 >>\nstream\nq Q\nendstream")
    page("content_length_ref", "/Contents 4 0 R", o4="<< /Length 4 0 R >>\nstream\nq Q\nendstream")
    page("rotate_odd", "/Rotate 45 /Contents 4 0 R /CropBox [300 300 0 0]")
    page("mediabox_bad", "/MediaBox (x) /Contents 4 0 R")
    page("big_layer", "/Contents 4 0 R", o4=stream("", "q 1 0 0 1 0 0 cm Q\n" * 40000))
    page("contents_is_xobject", "/Resources << /XObject << /X 4 0 R >> >> /Contents 4 0 R",
         o4=stream("/Type /XObject /Subtype /Form /BBox [0 0 9 9]", "/X Do q Q"))
    page("annots_number", "/Annots 42 /LGIDict 7 /AA 3 /Contents 4 0 R")
    page("annots_ref_cycle", "/Annots 5 0 R /LGIDict 5 0 R /AA 5 0 R /Contents 4 0 R", o5="[5 0 R 3 0 R 5 0 R]")
    page("annots_mixed", "/Annots [3 0 R null 5 0 R << /Type /Page >> 99 0 R 1 (x) [5 0 R]] /Contents 4 0 R",
         o5="<< /Type /Annot /Subtype /Link /Rect 5 0 R /Popup 5 0 R /Parent 3 0 R >>")
    page("lgi_mixed", "/LGIDict [<< /A 1 >> 5 0 R 7 null [<< >>] 3 0 R] /Contents 4 0 R", o5="<< /B (x) >>")
    page("lgi_direct_deep", "/LGIDict %s /Contents 4 0 R" % ("<< /A " * 400 + "1" + " >>" * 400))
    shared = {1: "<< /Type /Catalog /Pages 2 0 R >>", 2: "<< /Type /Pages /Kids [3 0 R 5 0 R 6 0 R] /Count 3 >>",
              3: "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents [4 0 R 4 0 R] /Resources 7 0 R >>",
              5: "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources 7 0 R >>",
              6: "<< /Type /Page /Parent 2 0 R /Contents [5 0 R 4 0 R] /Resources 7 0 R >>", 4: CONTENT,
              7: "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >> >>"}
    cases["draw_shared_streams"] = pdf(shared)
    return cases


def render_fixtures():
    """Pages built to make a renderer loop, nest, allocate or divide without end."""
    cases = {}

    def page(name, content, resources="", *objects, page_extra="", catalog_extra=""):
        table = {1: "<< /Type /Catalog /Pages 2 0 R %s >>" % catalog_extra,
                 2: "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 3: "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << %s >> %s >>"
                    % (resources, page_extra),
                 4: stream("", content)}
        for i, body in enumerate(objects):
            table[5 + i] = body
        cases["render_" + name] = pdf(table)

    def form(content, resources=""):
        return stream("/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Resources << %s >>" % resources, content)

    type3 = ("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0]"
             " /CharProcs << /a 6 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97"
             " /Widths [1000] /Resources << /Font << /T 5 0 R >> /XObject << /G 7 0 R >> >> >>")
    page("form_self", "/X Do", "/XObject << /X 5 0 R >>", form("/X Do q /X Do Q", "/XObject << /X 5 0 R >>"))
    page("form_pair", "/A Do", "/XObject << /A 5 0 R >>", form("/B Do", "/XObject << /B 6 0 R >>"),
         form("/A Do /A Do", "/XObject << /A 5 0 R >>"))
    page("form_fanout", "/F Do", "/XObject << /F 5 0 R >>",
         *[form("/N Do " * 12, "/XObject << /N %d 0 R >>" % (6 + i)) for i in range(30)], form("0 0 1 1 re f"))
    page("form_inherits_self", "/X Do", "/XObject << /X 5 0 R >>", form("/X Do"))
    page("type3_self", "BT /T 50 Tf (aaaa) Tj ET", "/Font << /T 5 0 R >>", type3,
         stream("", "1000 0 0 0 1000 1000 d1 BT /T 1 Tf (a) Tj ET /G Do"), form("BT /T 5 Tf (a) Tj ET", "/Font << /T 5 0 R >>"))
    page("q_flood", "q " * 100000 + "0 0 10 10 re f" + " Q" * 100000)
    page("operand_flood", "1 " * 300000 + "m")
    page("array_flood", "[" + "(a) 1 " * 100000 + "] TJ [[[[[[[[[[ ] TJ")
    page("string_unclosed", "BT (" + "(" * 50000 + " Tj ET")
    page("huge_cm", "1e38 0 0 1e38 1e38 1e38 cm 0 0 1 1 re f 1e-38 0 0 1e-38 0 0 cm 0 0 m 1 1 l S "
                    "0 0 0 0 0 0 cm 0 0 1 1 re f 3.4e38 3.4e38 3.4e38 3.4e38 3.4e38 3.4e38 cm /I Do",
         "/XObject << /I 5 0 R >>", stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 "
                                           "/ColorSpace /DeviceGray", "\x80"))
    page("dash_zero", "0 w [0 0] 0 d 0 0 m 300 300 l S [1e-30] 0 d 0 0 m 300 300 l S [1e30 -1] 1e30 d 0 0 m 9 9 l S",
         "/ExtGState << /G << /LW 0 /D [[0.0001] 0] >> >>")
    page("image_2g", "q 300 0 0 300 0 0 cm /I Do Q", "/XObject << /I 5 0 R >>",
         stream("/Type /XObject /Subtype /Image /Width 65536 /Height 32768 /BitsPerComponent 8 /ColorSpace /DeviceRGB",
                "abc"))
    page("image_headers_lie", "q 300 0 0 300 0 0 cm /I Do /J Do /K Do Q", "/XObject << /I 5 0 R /J 6 0 R /K 7 0 R >>",
         stream("/Type /XObject /Subtype /Image /Width -5 /Height 99999999 /BitsPerComponent 16 /ColorSpace /DeviceCMYK",
                "abc"),
         stream("/Type /XObject /Subtype /Image /Width 100 /Height 100 /BitsPerComponent 8 /Filter /DCTDecode",
                "\xff\xd8\xff\xc0\x00\x11\x08\xff\xff\xff\xff\x03\x01\x22\x00"),
         stream("/Type /XObject /Subtype /Image /Width 100 /Height 100 /ImageMask true /Filter /CCITTFaxDecode "
                "/DecodeParms << /K -1 /Columns 1000000 /Rows 1000000 >>", "\x00" * 20))
    page("inline_image_lies", "q 300 0 0 300 0 0 cm BI /W 100000 /H 100000 /BPC 8 /CS /RGB ID abc EI Q "
                              "BI /W 2 /H 2 /F /Fl ID xx EI BI ID EI BI")
    page("page_huge", "0 0 1 1 re f", page_extra="/MediaBox [0 0 1e9 1e9] /Rotate 7777777777")
    page("annots_self", "", "", "<< /Rect [0 0 300 300] /AP << /N 6 0 R >> >>",
         form("/Me Do", "/XObject << /Me 6 0 R >>"), page_extra="/Annots [5 0 R 5 0 R]")
    page("optional_content_cycle", "/OC /A BDC /OC /B BDC EMC EMC EMC EMC BMC BDC",
         "/Properties << /A 5 0 R /B 6 0 R >>", "<< /Type /OCMD /OCGs 5 0 R /P /AllOn >>",
         "<< /Type /OCG /Usage 6 0 R >>", catalog_extra="/OCProperties << /D 7 0 R >>")
    page("separation_flood", "".join("/S%d cs 0.5 sc 0 0 1 1 re f " % (i % 50) for i in range(5000)),
         "/ColorSpace << %s >>" % " ".join("/S%d [/Separation /A%d /DeviceCMYK 5 0 R]" % (i, i) for i in range(50)),
         "<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1] /Length 30 >>\nstream\n{ dup dup dup }\nendstream")
    # Page text: every loop must end at the content's end and one page's text
    # stays under its cap.
    font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>"
    long_text = stream("", "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfrange <00> <FF> <%s> "
                           "endbfrange" % ("0041" * 2000))
    page("text_tj_flood", "BT /F 1 Tf [" + "(a) -900 " * 1000000 + "] TJ ET", "/Font << /F 5 0 R >>", font, long_text)
    page("text_unbalanced", "ET ET BT BT BT /F 9 Tf (x) Tj ET ET ' \" T* TD Td Tm TJ Tj [ ( <", "/Font << /F 5 0 R >>",
         font, long_text)
    page("text_long_tounicode", "BT /F 12 Tf " + "<00FF> Tj 0 -1 Td " * 5000 + "ET", "/Font << /F 5 0 R >>",
         font, long_text)
    page("text_font_fails", "BT /F 12 Tf (x) Tj /G 12 Tf (y) Tj /H Tf ET", "/Font << /F 5 0 R /G 6 0 R /H 99 0 R >>",
         "<< /Type /Font /Subtype /Type0 /DescendantFonts [5 0 R] /Encoding /Identity-H >>",
         "<< /Type /Font /Subtype /TrueType /FontDescriptor << /FontFile2 7 0 R >> >>",
         stream("", "\x00\x01\x00\x00" + "\xff" * 100))
    page("text_inline_image_ei", "BI /W 8 /H 1 /BPC 8 /CS /G ID  EI (x) EI BT (y) Tj ET BI /W 1 ID " + "EI" * 1000)
    page("text_form_text", "/X Do " * 2000, "/XObject << /X 5 0 R >>",
         form("BT (" + "z" * 10000 + ") Tj ET /X Do", "/XObject << /X 5 0 R >>"))
    return {name: data.encode("latin-1") if isinstance(data, str) else data for name, data in cases.items()}


def form_fixtures():
    """AcroForms with loops, deep chains, wrong kinds and damaged entries."""
    cases = {}

    def form(name, fields, **extra):
        objects = {1: "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [%s] /DA (/Helv 0 Tf 0 g) >> >>" % fields,
                   2: "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   3: "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [5 0 R 6 0 R 7 0 R] >>"}
        objects.update({int(k[1:]): v for k, v in extra.items()})
        cases["form_" + name] = pdf(objects)

    form("plain", "5 0 R 6 0 R 7 0 R",
         o5="<< /T (t) /FT /Tx /V (x) /Rect [10 10 100 30] /P 3 0 R /DA (/Book 9 Tf 1 0 0 rg) >>",
         o6="<< /T (c) /FT /Btn /AP << /N << /Yes 8 0 R /Off 8 0 R >> >> /Rect [10 40 30 60] >>",
         o7="<< /T (l) /FT /Ch /Ff 2097152 /Opt [(a) [(b) (B)] 9] /V [(a) (a)] /I [0 0] /Rect [50 50 10 10] >>",
         o8="<< /Length 0 >>\nstream\n\nendstream")
    form("kids_loop", "5 0 R", o5="<< /T (a) /Kids [6 0 R] /Parent 6 0 R >>",
         o6="<< /T (b) /FT /Tx /Kids [5 0 R 6 0 R] /Parent 5 0 R /Rect [1] >>")
    form("radio_loop", "5 0 R", o5="<< /T (r) /FT /Btn /Ff 32768 /Kids [5 0 R 6 0 R] /AS /Off /Parent 5 0 R >>",
         o6="<< /Parent 5 0 R /AP << /N << /On 6 0 R >> /D 5 0 R >> /P 2 0 R >>")
    form("kids_wrong", "5 0 R 3 0 R 2 0 R 42 (x)", o5="<< /T (n) /Kids [3 0 R 1 0 R 9 0 R 7 0 R null] >>",
         o7="<< /T 5 /FT /Sig /V << /Contents <00> >> /MK 7 0 R /BS 7 0 R /AA 7 0 R /A 7 0 R >>", o9="42")
    form("fields_not_array", "", o1="<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields 5 0 R /DR 7 /CO (x) >> >>",
         o5="<< /T (x) >>")
    form("page_tree_loop", "5 0 R", o2="<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 99999999 /Parent 2 0 R >>",
         o5="<< /T (t) /FT /Tx /P 3 0 R /Rect [0 0 1 1] >>")
    deep = {"o%d" % n: "<< /T (p%d) /Parent %d 0 R >>" % (n, n + 1) for n in range(10, 3010)}
    form("deep_parent", "5 0 R", o5="<< /T (w) /FT /Tx /Parent 10 0 R /Rect [0 0 5 5] >>", **deep)
    return cases


CMAP_HEAD = ("/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
             "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n")


def tounicode_fixtures():
    """ToUnicode texts aimed at the reader: huge and 32-bit ranges, many
    sections, missing end keywords, unterminated hex, unbalanced arrays."""
    cases = {
        "plain": CMAP_HEAD + "2 beginbfchar <0001> <0041> <0002> <00660069> endbfchar\n"
                             "1 beginbfrange <0010> <0020> <0061> endbfrange\nendcmap",
        "range32_array": CMAP_HEAD + "1 beginbfrange <00000000> <7FFFFFFF> [<0041> <0042>] endbfrange",
        "range32": CMAP_HEAD + "1 beginbfrange <00000000> <FFFFFFFF> <0041> endbfrange",
        "many_full_arrays": CMAP_HEAD + "1 beginbfrange <0000> <FFFF> [ endbfrange\n" * 20000,
        "many_chars": CMAP_HEAD + "1 beginbfchar <0001> <0041> endbfchar\n" * 50000,
        "many_overlaps": CMAP_HEAD + "".join("1 beginbfrange <%04X> <FFFF> <0041> endbfrange\n" % i
                                             for i in range(0, 65536, 3)),
        "no_end": CMAP_HEAD + "1 beginbfrange <0000> <FFFF> [<0041>",
        "unterminated_hex": CMAP_HEAD + "1 beginbfchar <0001> <0041",
        "unbalanced": CMAP_HEAD + "1 beginbfrange <0000> <0100> [[[[[ <0041> ]]]]] ]]] endbfrange",
        "long_destination": CMAP_HEAD + "1 beginbfchar <0001> <" + "D835DC00" * 5000 + "> endbfchar",
        "surrogates": CMAP_HEAD + "1 beginbfrange <0000> <FFFF> <D835DC00> endbfrange",
        "no_codespace": "1 beginbfchar <01> <0041> endbfchar",
        "codespace_reversed": "endcodespacerange begincodespacerange <00> <FF>",
        "keywords_only": "begincodespacerange<><>endcodespacerange" + "beginbfrangebeginbfcharendbfcharendbfrange" * 5000,
        "bad_digits": CMAP_HEAD + "2 beginbfchar <00zz> <0041> <0001> <00 4 1 9 9 9 9 9 9 9 9 9 9> endbfchar",
    }
    return {"tounicode_" + name: text.encode("latin-1") for name, text in cases.items()}


CMAP_TOKENS = [b"<0000>", b"<FFFF>", b"<7FFFFFFF>", b"<FFFFFFFF>", b"<D835DC00>", b"<00660069>", b"[", b"]",
               b"<", b">", b"beginbfrange", b"endbfrange", b"beginbfchar", b"endbfchar", b"<>", b"<00>"]


def wrap_fixtures():
    """Texts for the wrapping driver: its first bytes pick the break string
    (0 to 3 bytes) and the delimiter."""
    words = b" ".join(b"word%d" % i for i in range(2000))
    return {
        "wrap_words": b"\x02\r\n" + words.replace(b"word19", b"word19\r\n"),
        "wrap_long_word": b"\x01|" + b"x" * (1 << 18),
        "wrap_blanks": b"\x04  " + b" " * 200000,
        "wrap_breaks": b"\x01|" + b"|" * 100000 + b"a" + b"| " * 5000,
        "wrap_utf8": b"\x03\xc3\xa9\xe2\x82\xac " * 3000 + b"\xff\xfe\xc3",
        "wrap_odd": b"\x02\x00\x20\x00\x0d\x00\x0a\x41",
    }


def mutate_tounicode(data, rng):
    """Tokens of a CMap dropped, repeated or swapped for hostile ones."""
    data = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        tokens = list(re.finditer(rb"<[^<>]*>|\[|\]|\w+", bytes(data)))
        if not tokens:
            break
        m = rng.choice(tokens)
        kind = rng.randrange(3)
        if kind == 0:
            data[m.start():m.end()] = rng.choice(CMAP_TOKENS)
        elif kind == 1:
            del data[m.start():m.end()]
        else:
            data[m.start():m.start()] = bytes(data[m.start():m.end()]) * rng.randint(2, 50)
    return bytes(data)


def font_fixtures():
    """Pages whose font dictionaries are damaged or hostile."""
    cases = {}

    def doc(name, font, *extra):
        objects = {1: "<< /Type /Catalog /Pages 2 0 R >>", 2: "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   3: "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /Font << /F1 5 0 R >> >> "
                      "/Contents 4 0 R >>", 4: CONTENT, 5: font}
        for number, body in extra:
            objects[number] = body
        cases["font_" + name] = pdf(objects)

    kid = lambda w: "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Kid /W %s /FontDescriptor 7 0 R >>" % w
    type0 = "<< /Type /Font /Subtype /Type0 /BaseFont /T0 /Encoding /Identity-H /DescendantFonts [6 0 R] /ToUnicode 8 0 R >>"
    descriptor = (7, "<< /Type /FontDescriptor /Ascent 1e308 /Descent -1e308 /FontBBox [1 2 3] /FontFile2 9 0 R >>")
    tounicode = (8, stream("", CMAP_HEAD + "1 beginbfrange <00000000> <7FFFFFFF> [<0041>] endbfrange"))
    program = (9, stream("", "not a font"))
    doc("w_huge_range", type0, (6, kid("[0 2147483647 500 -5 -1 3 9 1 7]")), descriptor, tounicode, program)
    doc("w_huge_codes", type0, (6, kid("[2147483647 [1 2 3] 4294967296 [5]]")), descriptor, tounicode, program)
    doc("w_not_numbers", type0, (6, kid("[(a) [1] /x 3 << >> 5 null]")), descriptor, tounicode, program)
    doc("w_many", type0, (6, kid("[" + "0 65535 7 " * 40000 + "]")), descriptor, tounicode, program)
    doc("w_ref", type0, (6, kid("6 0 R")), descriptor, tounicode, program)
    doc("kid_self", "<< /Type /Font /Subtype /Type0 /DescendantFonts [5 0 R] /ToUnicode 8 0 R >>", tounicode)
    doc("kid_ref_self", "<< /Type /Font /Subtype /Type0 /DescendantFonts 5 0 R >>")
    doc("kid_cycle", type0, (6, "<< /Type /Font /Subtype /Type0 /DescendantFonts [5 0 R] >>"), tounicode)
    doc("kid_not_dict", type0, (6, "[1 2 3]"), tounicode)
    doc("kid_missing", "<< /Type /Font /Subtype /Type0 /DescendantFonts [99 0 R] /ToUnicode 99 0 R >>")
    doc("tounicode_not_stream", "<< /Type /Font /Subtype /Type0 /DescendantFonts [6 0 R] /ToUnicode 6 0 R >>",
        (6, kid("[1 [2]]")))
    doc("widths_lie", "<< /Type /Font /Subtype /TrueType /FirstChar -2147483648 /LastChar 2147483647 "
                      "/Widths [1 2 3] /FontDescriptor 7 0 R >>", descriptor, program)
    doc("widths_reversed", "<< /Type /Font /Subtype /Type1 /FirstChar 200 /LastChar 10 /Widths 6 0 R >>", (6, "[1 2]"))
    doc("standard_empty_name", "<< /Type /Font /Subtype /Type1 /BaseFont / >>")
    doc("type3", "<< /Type /Font /Subtype /Type3 /FirstChar 0 /LastChar 65535 /Widths [1] /CharProcs 5 0 R >>")
    return cases


FONT_EDITS = [
    (rb"/W *\[", [b"/W [0 2147483647 1 ", b"/W [-1 [", b"/W 5 /X [", b"/W [65535 [1 2 3] "]),
    (rb"/(First|Last)Char *-?\d+", [b"/FirstChar -1", b"/LastChar 2147483647", b"/FirstChar 65535", b"/LastChar 0"]),
    (rb"/DescendantFonts *\[[^\]]*\]", [b"/DescendantFonts []", b"/DescendantFonts [5 0 R]", b"/DescendantFonts 1 0 R",
                                          b"/DescendantFonts [(x)]"]),
    (rb"/Subtype */\w+", [b"/Subtype /Type0", b"/Subtype /CIDFontType0", b"/Subtype /TrueType", b"/Subtype /Type3"]),
    (rb"<[0-9a-fA-F]{4,8}>", [b"<7FFFFFFF>", b"<FFFFFFFF>", b"<00000000>", b"<D835DC00>", b"<", b"["]),
    (rb"endbf(char|range)", [b"", b"beginbfrange", b"endbfchar endbfrange"]),
]


def direct_fixtures():
    """Files aimed at the direct-access reader: chains that loop, tables of
    odd entry widths, lying object streams and page trees that cycle."""
    cases = {}
    plain = pdf(base())
    xref = plain.rindex(b"xref")
    cases["da_prev_loop"] = plain.replace(b"/Root 1 0 R", b"/Root 1 0 R /Prev %d" % xref)
    cases["da_entries_19"] = plain.replace(b" n \n", b" n\n").replace(b" f \n", b" f\n")
    cases["da_entries_21"] = plain.replace(b" n \n", b" n \r\n")
    cases["da_xrefstm_bad"] = plain.replace(b"/Root 1 0 R", b"/Root 1 0 R /XRefStm 99999999")
    members = "5 0 << /Title (T) >>"
    cases["da_objstm_lies"] = pdf(base(o5="null", o6=stream("/Type /ObjStm /N 999999999 /First 999999", members)),
                                  "/Root 1 0 R /Info 5 0 R")
    cases["da_length_self"] = pdf(base(o4="<< /Length 4 0 R >>\nstream\nq Q\nendstream"))
    cases["da_tree_cycle"] = pdf(base(o2="<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 99999999 >>",
                                      o3="<< /Type /Page /Parent 3 0 R /MediaBox 3 0 R /Rotate 3 0 R >>"))
    cases["da_fields_cycle"] = pdf(base(catalog="/AcroForm << /Fields [5 0 R 5 0 R] >>",
                                        o5="<< /T (a) /Parent 5 0 R /Kids [5 0 R] /V 5 0 R >>"))
    cases["da_huge_numbers"] = pdf(base(o3=PAGE.replace("200 200", "1e308 -1e308"), o99999="null"))
    return cases


def encrypted_seeds(plain_paths, out_dir):
    """Files encrypted by qpdf with each cipher the library reads and one it
    must refuse (AES-256), with and without a user password."""
    if not shutil.which("qpdf"):
        return []
    ciphers = [("rc4_40", ["40"]), ("rc4_128", ["128", "--use-aes=n"]), ("aes_128", ["128", "--use-aes=y"]),
               ("aes_128_nometa", ["128", "--use-aes=y", "--cleartext-metadata"]), ("aes_256", ["256"])]
    made = []
    for path in plain_paths:
        stem = os.path.splitext(os.path.basename(path))[0]
        for name, options in ciphers:
            for user in ("user", ""):
                out = os.path.join(out_dir, "enc_%s_%s_%s.pdf" % (stem, name, "u" if user else "nou"))
                command = ["qpdf", "--allow-weak-crypto", "--object-streams=disable", "--encrypt", user, "owner",
                           options[0]] + options[1:] + ["--", path, out]
                if subprocess.run(command, capture_output=True).returncode in (0, 3):
                    made.append(out)
    return made


ENCRYPT_EDITS = [
    (rb"/R \d+", [b"/R 1", b"/R 5", b"/R 6", b"/R -1", b"/R 2147483647", b"/R (x)"]),
    (rb"/V \d+", [b"/V 0", b"/V 3", b"/V 5", b"/V 99", b"/V -4", b"/V /N"]),
    (rb"/Length \d+", [b"/Length 0", b"/Length 7", b"/Length 41", b"/Length 4096", b"/Length -128", b"/Length 2147483647"]),
    (rb"/P -?\d+", [b"/P 0", b"/P 4294967295", b"/P -1", b"/P 99999999999999999999", b"/P (x)"]),
    (rb"/(O|U|OE|UE|Perms) *(<[0-9a-fA-F]*>|\((?:[^()\\]|\\.)*\))",
     [b"/O <>", b"/U <00>", b"/O <" + b"41" * 31 + b">", b"/U <" + b"42" * 48 + b">", b"/O 5", b"/U (short)",
      b"/O <" + b"00" * 127 + b">"]),
    (rb"/(StmF|StrF) */\w+", [b"/StmF /Identity", b"/StrF /Nothing", b"/StmF 5", b"/StrF /StdCF /StmF /Identity"]),
    (rb"/CFM */\w+", [b"/CFM /V2", b"/CFM /None", b"/CFM /AESV3", b"/CFM /Bogus", b"/CFM 7"]),
    (rb"/CF *<<", [b"/CF [", b"/CF << /StdCF 5 /Junk", b"/CF << /StdCF << >> /X", b"/Junk <<"]),
    (rb"/Filter */Standard", [b"/Filter /Public", b"/Filter 5", b"/Filter /Standard /SubFilter /x"]),
    (rb"/EncryptMetadata *\w+", [b"/EncryptMetadata false", b"/EncryptMetadata 7", b""]),
    (rb"/ID *\[[^\]]*\]", [b"", b"/ID []", b"/ID [<> <>]", b"/ID [<00> <01>]", b"/ID 5", b"/ID [(a)]"]),
    (rb"/Encrypt *\d+ 0 R", [b"/Encrypt 999 0 R", b"/Encrypt 1 0 R", b"/Encrypt null", b"/Encrypt << >>", b""]),
]


CONTENT_EDITS = [
    (rb"/Contents *(\d+ \d+ R|\[[^\]]*\])", [b"/Contents null", b"/Contents [3 0 R 3 0 R]", b"/Contents 2 0 R",
                                             b"/Contents [null 4 0 R (x) 1 0 R]", b"/Contents 5", b"/Contents []",
                                             b"/Contents [4 0 R 4 1 R 99 0 R]", b"/Contents 3 0 R"]),
    (rb"/Resources *(\d+ \d+ R|<<)", [b"/Resources [1 2] /X <<", b"/Resources 3 0 R /X <<", b"/Resources 1 0 R /X <<",
                                       b"/Resources << /Font 5 >> /X <<", b"/Resources << /Font [ ] /XObject 3 0 R >> /X <<"]),
    (rb"/Font *(\d+ \d+ R|<<)", [b"/Font [ <<", b"/Font 3 0 R /X <<", b"/Font << /F1 5 /F1 (x) >> /X <<",
                                  b"/Font << /F1 << /Subtype /Type0 /DescendantFonts 5 >> >> /X <<"]),
    (rb"/Filter */\w+", [b"/Filter /FlateDecode", b"/Filter [/FlateDecode /FlateDecode]", b"/Filter /LZWDecode",
                         b"/Filter /ASCII85Decode", b"/Filter /Crypt", b"/Filter /DCTDecode", b"/Filter (x)"]),
    (rb"/Length \d+", [b"/Length 0", b"/Length -5", b"/Length 2147483647", b"/Length 3 0 R", b"/Length 1"]),
    (rb"/(Media|Crop)Box *\[[^\]]*\]", [b"/MediaBox [0 0 0 0]", b"/MediaBox [1e308 -1e308 0 5]", b"/CropBox 5",
                                         b"/MediaBox []", b"/MediaBox [0 0 14400 14400 1 2]"]),
    (rb"/Rotate *-?\d+", [b"/Rotate 45", b"/Rotate -2147483648", b"/Rotate 1e300", b"/Rotate /x"]),
]


def mutate_with(edits, data, rng):
    """Rewrites one to three values that one of `edits` matches."""
    for _ in range(rng.randint(1, 3)):
        pattern, replacements = rng.choice(edits)
        hits = list(re.finditer(pattern, data))
        if hits:
            m = rng.choice(hits)
            data = data[:m.start()] + rng.choice(replacements) + data[m.end():]
    return data


def reflow(data):
    """The same objects with a true table again, so that an edit that moved
    the bytes tests the values it changed and not the table's offsets."""
    objects = {int(m.group(1)): m.group(2) for m in
               re.finditer(rb"(?m)^(\d+) 0 obj\s?(.*?)\s?endobj", data, re.S)}
    trailer = re.search(rb"trailer\s*<<(.*)>>\s*startxref", data, re.S)
    if not objects or not trailer:
        return data
    rest = re.sub(rb"/Size \d+", b"", trailer.group(1)).decode("latin-1")
    return pdf(objects, trailer=rest, header=data[:data.find(b"\n") + 1])


def mutate_encrypt(data, rng):
    """Rewrites values of the /Encrypt dictionary or the /ID."""
    return mutate_with(ENCRYPT_EDITS, data, rng)


def mutate(data, rng, pool):
    data = bytearray(data)
    for _ in range(rng.randint(1, 6)):
        if not data:
            break
        kind = rng.randrange(9)
        at = rng.randrange(len(data))
        if kind == 0:
            data[at] ^= 1 << rng.randrange(8)
        elif kind == 1:
            data[at:at] = bytes([rng.randrange(256)]) * rng.randint(1, 4)
        elif kind == 2:
            del data[at:at + rng.randint(1, 16)]
        elif kind == 3:
            numbers = [m for m in re.finditer(rb"-?\d+", bytes(data))]
            if numbers:
                m = rng.choice(numbers)
                data[m.start():m.end()] = rng.choice(
                    [b"2147483647", b"-1", b"0", b"4294967296", b"-2147483648", b"99999999999999999999", b"1e308",
                     b"3", str(rng.randrange(1 << 20)).encode()])
        elif kind == 4:
            end = min(len(data), at + rng.randint(1, 400))
            to = rng.randrange(len(data))
            data[to:to] = data[at:end]
        elif kind == 5:
            del data[at:at + rng.randint(1, 400)]
        elif kind == 6:
            refs = [m for m in re.finditer(rb"(\d+) 0 R", bytes(data))]
            if len(refs) >= 2:
                a, b = rng.sample(refs, 2)
                if a.start() > b.start():
                    a, b = b, a
                data[b.start(1):b.end(1)], data[a.start(1):a.end(1)] = a.group(1), b.group(1)
        elif kind == 7:
            words = [b"/Kids", b"/First", b"/Next", b"/Count", b"/Names", b"/Nums", b"/Limits", b"/Length",
                     b"/Parent", b"/Prev", b"/Last", b"/Dest", b"/EF", b"/Type", b"/Root", b"/OCGs", b"/S", b"/St"]
            a, b = rng.sample(words, 2)
            hits = [m.start() for m in re.finditer(re.escape(a), bytes(data))]
            if hits:
                where = rng.choice(hits)
                data[where:where + len(a)] = b
        else:
            other = rng.choice(pool)
            if other:
                start = rng.randrange(len(other))
                data[at:at] = other[start:start + rng.randint(1, 300)]
    return bytes(data)


FONT_VALUES = [0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF]


def mutate_font(data, rng):
    """Big-endian fields rewritten with extremes (counts, offsets, lengths),
    mostly in the first 4 KB where the directory and small tables lie."""
    data = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        if len(data) < 8:
            break
        span = len(data) if rng.random() < 0.4 else min(len(data), 4096)
        at = rng.randrange(span - 4)
        kind = rng.randrange(5)
        if kind == 0:
            data[at:at + 2] = (rng.choice(FONT_VALUES) & 0xFFFF).to_bytes(2, "big")
        elif kind == 1:
            data[at:at + 4] = (rng.choice(FONT_VALUES) & 0xFFFFFFFF).to_bytes(4, "big")
        elif kind == 2:
            data[at] ^= 1 << rng.randrange(8)
        elif kind == 3:
            del data[rng.randrange(len(data)):]
        else:
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 8)))
    return bytes(data)


# The codec modes seeded by ImageMagick: the file suffix of their seeds, and the
# arguments that make the seeds from one picture (written as "SOURCE" ->
# "seedN.SUFFIX").
CONVERT_SEEDS = {
    "bmp": (".bmp", ["BMP3:", "BMP2:", "-type palette BMP3:", "-type palette -compress RLE BMP3:",
                     "-type bilevel BMP3:", "-define bmp:subtype=RGB565 BMP:", "-alpha set BMP:"]),
    "png": (".png", ["PNG24:", "-interlace PNG PNG24:", "PNG48:", "PNG32:", "-interlace PNG PNG64:", "PNG8:",
                     "-colorspace gray -depth 1 PNG:", "-colorspace gray -alpha set PNG:"]),
    "gif": (".gif", ["GIF:", "-interlace GIF GIF:", "-colors 4 GIF:",
                     "( +clone -roll +7+5 ) ( +clone -crop 20x10+3+3 ) -set delay 5 GIF:"]),
}


def codec_seeds(mode, seed_dir):
    suffix, variants = CONVERT_SEEDS[mode]
    source = os.path.join(seed_dir, "source.ppm")
    width, height = 48, 31
    with open(source, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(bytes(((x * 5) ^ (y * 3)) & 255 if c == 0 else (x * y + c * 40) & 255
                     for y in range(height) for x in range(width) for c in range(3)))
    for i, variant in enumerate(variants):
        out = os.path.join(seed_dir, "seed%d%s" % (i, suffix))
        args = variant.split()
        subprocess.run(["convert", source] + args[:-1] + [args[-1] + out], check=True)
    os.remove(source)


def le(value, size):
    return (value & ((1 << (8 * size)) - 1)).to_bytes(size, "little")


def be(value, size):
    return (value & ((1 << (8 * size)) - 1)).to_bytes(size, "big")


def png_chunk(kind, data):
    import zlib
    return be(len(data), 4) + kind + data + be(zlib.crc32(kind + data), 4)


def metafile_seeds(folder):
    scenes = os.environ.get("ZARVEL_METAFILE_SCENES", "")
    if not scenes:
        for candidate in ("tests/images/zarvel_metafile_scenes", "../tests/images/zarvel_metafile_scenes"):
            if os.path.exists(candidate):
                scenes = candidate
    if scenes:
        subprocess.run([scenes, folder], check=True)


def emf_file(*records):
    """An EMF of a 100 x 100 header and the records as given (type and size
    included), then EMR_EOF."""
    header = le(1, 4) + le(88, 4) + le(0, 16) + le(0, 8) + le(2646, 4) + le(2646, 4) + le(0x464D4520, 4)
    header += le(0x10000, 4) + le(0, 4) + le(0, 4) + le(1, 2) + le(0, 2) + le(0, 12) + le(960, 4) * 2 + le(254, 4) * 2
    body = b"".join(records) + le(14, 4) + le(20, 4) + le(0, 4) + le(16, 4) + le(20, 4)
    return header + body


def emf_record(kind, *values, size=None):
    payload = b"".join(le(v, 4) for v in values)
    return le(kind, 4) + le(size if size is not None else 8 + len(payload), 4) + payload


def metafile_fixtures():
    huge = 0x7FFFFFF0
    fixtures = {
        "size_0": emf_file(emf_record(3, 0, 0, 0, 0, 1, size=0)),
        "size_3": emf_file(emf_record(3, 0, 0, 0, 0, 1, size=3)),
        "size_huge": emf_file(emf_record(3, 0, 0, 0, 0, 1, size=huge)),
        "points_past": emf_file(emf_record(3, 0, 0, 0, 0, huge, 1, 2)),
        "polypoly_past": emf_file(emf_record(8, 0, 0, 0, 0, 2, huge, 1, huge)),
        "text_offset_past": emf_file(emf_record(84, 0, 0, 0, 0, 1, 0, 0, 0, 0, 50, huge, 0, 0, 0, 0, 0, huge)),
        "bitmap_offsets_past": emf_file(emf_record(81, *([0] * 10), huge, huge, huge, huge, 0, 0xCC0020, 10, 10)),
        "gradient_past": emf_file(emf_record(118, 0, 0, 0, 0, huge, huge, 2, 0, 0, 0, 0)),
        "region_past": emf_file(emf_record(75, huge, 5, 32, 1, huge, 0, 0, 0, 0, 0, 0, 0)),
        "restore_deep": emf_file(*(emf_record(33) for _ in range(5000)), emf_record(34, -0x80000000)),
        "world_nan": emf_file(emf_record(35, 0x7FC00000, 0, 0, 0x7F800000, 0, 0), emf_record(54, 5, 5)),
        "frame_zero": emf_file(emf_record(17, 8), emf_record(9, 0, 0), emf_record(54, 1, 1)),
    }
    placeable = le(0x9AC6CDD7, 4) + le(0, 2) + le(0, 2) + le(0, 2) + le(1000, 2) + le(1000, 2) + le(96, 2) + le(0, 4)
    check = 0
    for i in range(10):
        check ^= int.from_bytes(placeable[2 * i:2 * i + 2], "little")
    wmf = placeable + le(check, 2) + le(1, 2) + le(9, 2) + le(0x300, 2) + le(0, 4) + le(65535, 2) + le(0, 4) + le(0, 2)
    fixtures["wmf_objects_lie"] = wmf + b"".join(le(8, 4) + le(0x02FC, 2) + bytes(10) for _ in range(300)) + le(3, 4) + le(0, 2)
    fixtures["wmf_record_huge"] = wmf + le(huge, 4) + le(0x0324, 2) + le(huge, 2)
    fixtures["wmf_polygon_past"] = wmf + le(4, 4) + le(0x0324, 2) + le(30000, 2) + le(3, 4) + le(0, 2)
    return {name + (".wmf" if name.startswith("wmf") else ".emf"): data for name, data in fixtures.items()}


def codec_fixtures(mode):
    """Hostile files no mutation finds easily."""
    import zlib
    if mode == "metafile":
        return {name.rsplit(".", 1)[0]: data for name, data in metafile_fixtures().items()}
    if mode == "png":
        sig = b"\x89PNG\r\n\x1a\n"
        ihdr = lambda w, h, depth, kind, interlace=0: png_chunk(b"IHDR", be(w, 4) + be(h, 4) + bytes([depth, kind, 0, 0, interlace]))
        return {
            "huge_one_byte": sig + ihdr(65535, 65535, 8, 6) + png_chunk(b"IDAT", b"x"),
            "huge_interlaced": sig + ihdr(30000, 30000, 16, 6, 1) + png_chunk(b"IDAT", b"x"),
            "bomb": sig + ihdr(4000, 4000, 8, 6) + png_chunk(b"IDAT", zlib.compress(bytes(64 << 20), 9)),
            "no_plte": sig + ihdr(4, 4, 8, 3) + png_chunk(b"IDAT", zlib.compress(bytes(20))),
            "lying_length": sig + ihdr(4, 4, 8, 2) + be(0x7FFFFFFF, 4) + b"IDAT" + b"abc",
            "phys_zero": sig + ihdr(1, 1, 8, 0) + png_chunk(b"pHYs", bytes(9)) + png_chunk(b"IDAT", zlib.compress(bytes(2))),
        }
    if mode == "bmp":
        def info(w, h, bits, compression, colors=0):
            return le(40, 4) + le(w, 4) + le(h, 4) + le(1, 2) + le(bits, 2) + le(compression, 4) + bytes(12) + le(colors, 4) + bytes(4)
        def bmp(dib, offset=None):
            return b"BM" + le(14 + len(dib), 4) + bytes(4) + le(offset if offset is not None else 14 + 40, 4) + dib
        return {
            "int_min": bmp(info(4, -0x80000000, 24, 0) + bytes(64)),
            "rle_huge": bmp(info(16000, 8000, 8, 1) + bytes(1024) + b"\x00\x02\xff\xff" * 50),
            "rle_runs": bmp(info(5, 5, 8, 1) + bytes(1024) + b"\xff\x01\x00\x00\x00\xff\x05" * 20),
            "colors_lie": bmp(info(4, 4, 8, 0, 0xFFFFFFFF) + bytes(80)),
            "offset_lie": bmp(info(4, 4, 24, 0) + bytes(64), 0xFFFFFFF0),
            "fields_empty": bmp(info(4, 4, 16, 3) + bytes(12) + bytes(64)),
            "embedded_png": bmp(info(4, 4, 0, 5) + b"\x89PNG"),
        }
    if mode == "gif":
        screen = lambda w, h: b"GIF89a" + le(w, 2) + le(h, 2) + b"\x81\x00\x00" + b"\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff"
        image = lambda l, t, w, h, data, size=2: b"," + le(l, 2) + le(t, 2) + le(w, 2) + le(h, 2) + b"\x00" + bytes([size, len(data)]) + data + b"\x00"
        return {
            "self_reference": screen(8, 8) + image(0, 0, 8, 8, b"\x34\xff\xff\xff") + b";",
            "full_table": screen(300, 300) + image(0, 0, 300, 300, bytes([0x00] * 250)[:250], 8) + b";",
            "huge_frames": screen(65535, 65535) + image(0, 0, 65535, 65535, b"\x04") * 300 + b";",
            "off_screen": screen(4, 4) + image(60000, 60000, 100, 100, b"\x04\x00") + b";",
            "code_size_12": screen(4, 4) + image(0, 0, 4, 4, b"\x04\x00", 12) + b";",
            "gce_bad": screen(4, 4) + b"!\xf9\x07" + bytes(8) + image(0, 0, 4, 4, b"\x04") + b";",
        }
    if mode == "tiff":
        return tiff_fixtures()
    if mode == "inline":
        return inline_fixtures()
    return {}


def mutate_codec(data, rng):
    """Header-like fields rewritten with extremes in either byte order, bit
    flips, cuts and inserted bytes, mostly near the start."""
    data = bytearray(data)
    for _ in range(rng.randint(1, 6)):
        if len(data) < 8:
            break
        span = len(data) if rng.random() < 0.3 else min(len(data), 256)
        at = rng.randrange(span - 4)
        kind = rng.randrange(6)
        value = rng.choice(FONT_VALUES + [0x80000000, rng.randrange(1 << 32)])
        if kind == 0:
            data[at:at + 2] = le(value, 2) if rng.random() < 0.5 else be(value, 2)
        elif kind == 1:
            data[at:at + 4] = le(value, 4) if rng.random() < 0.5 else be(value, 4)
        elif kind == 2:
            data[at] ^= 1 << rng.randrange(8)
        elif kind == 3:
            del data[rng.randrange(len(data)):]
        elif kind == 4:
            data[at] = rng.choice([0, 1, 2, 3, 4, 5, 6, 8, 16, 0x21, 0x2C, 0x3B, 0xF9, 0xFF])
        else:
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 8)))
    return bytes(data)


def codec_tool(command, cwd):
    subprocess.run(command, shell=True, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def picture_ppm(width, height):
    pixels = bytes(((x * 7 + y * 3) ^ (x * y)) & 255 for y in range(height) for x in range(width * 3))
    return b"P6\n%d %d\n255\n" % (width, height) + pixels


def jpeg_seeds(folder):
    with open(os.path.join(folder, "picture.ppm"), "wb") as f:
        f.write(picture_ppm(37, 23))
    for name, options in (("baseline", "-quality 80"), ("progressive", "-progressive"), ("grey", "-grayscale"),
                          ("restart", "-restart 1 -sample 1x1"), ("optimized", "-optimize -quality 30")):
        codec_tool("cjpeg %s picture.ppm > seed_%s.jpg" % (options, name), folder)
    codec_tool("convert picture.ppm -colorspace CMYK seed_cmyk.jpg", folder)
    os.remove(os.path.join(folder, "picture.ppm"))


def jpeg2000_seeds(folder):
    with open(os.path.join(folder, "picture.ppm"), "wb") as f:
        f.write(picture_ppm(37, 23))
    raw12 = b"".join(((x * 97 + y * 31) & 4095).to_bytes(2, "big") for y in range(23) for x in range(37 * 3))
    with open(os.path.join(folder, "picture12.raw"), "wb") as f:
        f.write(raw12)
    for command in ("opj_compress -i picture.ppm -o seed_rgb.jp2 -n 3",
                    "opj_compress -i picture.ppm -o seed_rgb.j2k -n 3 -I -r 10",
                    "opj_compress -i picture12.raw -F 37,23,3,12,u -o seed_12bit.jp2 -n 3",
                    "opj_compress -i picture12.raw -F 37,23,3,8,u@1x1:2x2:2x2 -o seed_sub.jp2 -n 2",
                    "convert picture.ppm -alpha set -channel A -fx i/w -depth 8 picture.png",
                    "opj_compress -i picture.png -o seed_rgba.jp2 -n 3"):
        codec_tool(command, folder)
    for name in ("picture.ppm", "picture12.raw", "picture.png"):
        os.remove(os.path.join(folder, name))


def mutate_stream(data, rng):
    """Bit flips, extreme values in the first bytes (the headers), cuts and
    a stretch repeated many times."""
    data = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        if len(data) < 4:
            data = bytearray(data) + b"\xff\xd8\x00\x00"
        kind = rng.randrange(5)
        head = min(len(data), 400)
        at = rng.randrange(head) if rng.random() < 0.7 else rng.randrange(len(data))
        if kind == 0:
            data[at] ^= 1 << rng.randrange(8)
        elif kind == 1:
            data[at:at + 2] = rng.choice([b"\xff\xff", b"\x00\x00", b"\x80\x00", b"\x00\x01", b"\xff\xd9"])
        elif kind == 2:
            del data[rng.randrange(1, len(data)):]
        elif kind == 3:
            data[at:at + 4] = rng.choice([0, 1, 0x7FFFFFFF, 0xFFFFFFFF, 65535, 65536]).to_bytes(4, "big")
        else:
            start = rng.randrange(len(data))
            piece = bytes(data[start:start + rng.randint(1, 200)])
            data[start:start] = piece * rng.choice([2, 50, 1000])
    return bytes(data)


def tiff_seeds(folder):
    with open(os.path.join(folder, "picture.ppm"), "wb") as f:
        f.write(picture_ppm(37, 23))
    codec_tool("convert picture.ppm -compress none picture.tif", folder)
    codec_tool("convert picture.ppm -threshold 50% -monochrome -depth 1 -compress none bilevel.tif", folder)
    for name, options in (("none", "-c none"), ("lzw", "-c lzw:2"), ("packbits", "-c packbits -r 1"),
                          ("big_endian", "-B -c lzw")):
        codec_tool("tiffcp %s picture.tif seed_%s.tif" % (options, name), folder)
    for name, options in (("g3", "-c g3"), ("g3_2d", "-c g3:2d -r 5"), ("g4", "-c g4")):
        codec_tool("tiffcp %s bilevel.tif seed_%s.tif" % (options, name), folder)
    codec_tool("tiffcp seed_lzw.tif seed_g4.tif seed_joined.tif", folder)
    for name in ("picture.ppm", "picture.tif", "bilevel.tif"):
        os.remove(os.path.join(folder, name))


def tiff_fixtures():
    """Small TIFF files whose directories lie: loops, offsets and counts past
    the end, counts whose byte size overflows 32 bits, a huge page."""
    def entry(tag, kind, count, value):
        return tag.to_bytes(2, "little") + kind.to_bytes(2, "little") + count.to_bytes(4, "little") + \
            value.to_bytes(4, "little")

    def tiff(entries, next_ifd=0, pixels=b"\x00" * 12):
        ifd = 8 + len(pixels)
        return b"II*\x00" + ifd.to_bytes(4, "little") + pixels + len(entries).to_bytes(2, "little") + \
            b"".join(entry(*e) for e in entries) + next_ifd.to_bytes(4, "little")

    def page(**changes):
        fields = {256: (3, 1, 2), 257: (3, 1, 2), 258: (3, 1, 8), 259: (3, 1, 1), 262: (3, 1, 1), 273: (4, 1, 8),
                  277: (3, 1, 3), 278: (3, 1, 1), 279: (4, 1, 12)}
        for tag, value in changes.items():
            fields[int(tag[1:])] = value
        return [(tag,) + fields[tag] for tag in sorted(fields)]

    return {
        "self_loop": tiff(page(), next_ifd=20),
        "strip_past_end": tiff(page(t273=(4, 1, 0xFFFFFF00))),
        "strips_overflow": tiff(page(t273=(4, 0x40000001, 8), t279=(4, 0x40000001, 12))),
        "huge_page": tiff(page(t256=(4, 1, 0xFFFFFFFF), t257=(4, 1, 0xFFFFFFFF))),
        "big_under_cap": tiff(page(t256=(4, 1, 12000), t257=(4, 1, 12000), t278=(4, 1, 1))),
        "g4_huge": tiff(page(t259=(3, 1, 4), t258=(3, 1, 1), t277=(3, 1, 1), t256=(4, 1, 60000),
                             t257=(4, 1, 60000))),
        "g3_2d_rows_zero": tiff(page(t259=(3, 1, 3), t292=(4, 1, 5), t258=(3, 1, 1), t277=(3, 1, 1),
                                     t278=(4, 1, 0))),
        "lzw_four_bits": tiff(page(t259=(3, 1, 5), t258=(3, 1, 4), t277=(3, 1, 1))),
        "colormap_short": tiff(page(t262=(3, 1, 3), t277=(3, 1, 1), t320=(3, 768, 0xFFFFFFF0))),
    }


def mutate_directories(data, rng):
    """16- and 32-bit fields rewritten with extremes in either byte order,
    mostly in the first and last 4 KB, where headers and directories lie."""
    data = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        if len(data) < 8:
            break
        where = rng.random()
        if where < 0.4:
            at = rng.randrange(min(len(data), 4096) - 4)
        elif where < 0.8:
            at = rng.randrange(max(0, len(data) - 4096), len(data) - 4)
        else:
            at = rng.randrange(len(data) - 4)
        order = rng.choice(("little", "big"))
        kind = rng.randrange(5)
        if kind == 0:
            data[at:at + 2] = (rng.choice(FONT_VALUES) & 0xFFFF).to_bytes(2, order)
        elif kind == 1:
            data[at:at + 4] = (rng.choice(FONT_VALUES) & 0xFFFFFFFF).to_bytes(4, order)
        elif kind == 2:
            data[at] ^= 1 << rng.randrange(8)
        elif kind == 3:
            del data[rng.randrange(len(data)):]
        else:
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 8)))
    return bytes(data)


def inline_image(keys, data, end=b"\nEI\n"):
    return b"q 20 0 0 20 2 2 cm BI " + keys + b" ID " + data + end + b"Q\n"


def inline_seeds(folder):
    import zlib
    grey = bytes((x * 16 + y) & 255 for y in range(8) for x in range(8))
    rgb = bytes((x * 30 + c * 80 + y) & 255 for y in range(6) for x in range(6) for c in range(3))
    jpeg_folder = os.path.join(folder, "inline_jpeg")
    os.makedirs(jpeg_folder, exist_ok=True)
    with open(os.path.join(jpeg_folder, "picture.ppm"), "wb") as f:
        f.write(picture_ppm(12, 9))
    codec_tool("cjpeg -quality 70 picture.ppm > picture.jpg", jpeg_folder)
    codec_tool("convert picture.ppm -monochrome -compress Group4 picture.tif", jpeg_folder)
    jpeg = open(os.path.join(jpeg_folder, "picture.jpg"), "rb").read()
    seeds = {
        "raw": inline_image(b"/W 8 /H 8 /BPC 8 /CS /G", grey)
        + inline_image(b"/W 6 /H 6 /BPC 8 /CS /RGB /D [1 0 1 0 1 0]", rgb)
        + inline_image(b"/W 3 /H 2 /BPC 4 /CS /CMYK", bytes(range(12)))
        + inline_image(b"/W 4 /H 4 /BPC 2 /CS /P", bytes([0x1B, 0xE4] * 2))
        + inline_image(b"/W 2 /H 2 /BPC 16 /CS /G /I true", bytes(range(8)))
        + inline_image(b"/W 9 /H 3 /IM true /D [1 0]", bytes(6)),
        "filters": inline_image(b"/W 8 /H 8 /BPC 8 /CS /G /F /AHx", grey.hex().encode() + b">")
        + inline_image(b"/W 8 /H 8 /BPC 8 /CS /G /F /Fl", zlib.compress(grey))
        + inline_image(b"/W 8 /H 8 /BPC 8 /CS /G /F [/A85 /Fl]", base64.a85encode(zlib.compress(grey)) + b"~>")
        + inline_image(b"/W 8 /H 8 /BPC 8 /CS /G /F /RL", b"\x3f" + grey[:64] + b"\x80")
        + inline_image(b"/W 8 /H 8 /BPC 8 /CS /N /DP << /Predictor 12 /Columns 8 /Colors 4 >> /F /Fl", zlib.compress(b"\x00" + bytes(32)) * 2),
        "codecs": inline_image(b"/W 12 /H 9 /BPC 8 /CS /RGB /F /DCT", jpeg)
        + inline_image(b"/W 12 /H 9 /BPC 1 /IM true /F /CCF /DP << /K -1 /Columns 12 /EncodedByteAlign true >>",
                       b"\x80" * 9)
        + inline_image(b"/W 12 /H 9 /BPC 8 /CS /G /F /DCT", jpeg),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, "seed_%s.content" % name), "wb") as f:
            f.write(data)
    shutil.rmtree(jpeg_folder)


def inline_fixtures():
    import zlib
    return {
        "huge_raw": inline_image(b"/W 2147483647 /H 2147483647 /BPC 16 /CS /CMYK", b"abc"),
        "huge_filtered": inline_image(b"/W 100000 /H 100000 /BPC 8 /CS /RGB /F /AHx", b"00>"),
        "no_ei": b"BI /W 4 /H 4 /BPC 8 ID " + bytes(5),
        "bomb": inline_image(b"/W 4000 /H 4000 /BPC 8 /F /Fl", zlib.compress(bytes(64 << 20), 9)),
        "jpeg_lies": inline_image(b"/W 8 /H 8 /BPC 8 /CS /G /F /DCT",
                                  b"\xff\xd8\xff\xc0\x00\x0b\x08\xea\x60\xea\x60\x01\x01\x11\x00\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00\xff\xd9"),
        "unbalanced": b"BI /W (((((( /CS [ [ [ [ << << /F <" + b"EI " * 20,
        "many": inline_image(b"/W 1 /H 1 /BPC 8", b"x", b" EI ") * 5000,
        "fax_huge": inline_image(b"/W 65535 /H 65535 /IM true /F /CCF /DP << /K -1 /Columns 65535 >>", b"\x00" * 16),
    }


# Each codec mode: the suffixes of its seeds, the maker of seeds and the
# mutation.
CODECS = {
    **{mode: ((suffix,), lambda folder, mode=mode: codec_seeds(mode, folder), mutate_codec)
       for mode, (suffix, _) in CONVERT_SEEDS.items()},
    "jpeg": ((".jpg",), jpeg_seeds, mutate_stream),
    "jpeg2000": ((".jp2", ".j2k"), jpeg2000_seeds, mutate_stream),
    "tiff": ((".tif", ".tiff"), tiff_seeds, mutate_directories),
    "metafile": ((".emf", ".wmf"), metafile_seeds, mutate_codec),
    "inline": ((".content",), inline_seeds, mutate_stream),
}


def cmap_fixtures():
    """Binary CMaps whose counts, code lengths and widths lie."""
    def u32(*values):
        return b"".join(v.to_bytes(4, "little") for v in values)
    good = u32(2, 2, 2) + b"\x10\x00\x01\x00" + b"abcd"
    return {
        "count_huge": u32(0xFFFFFFFF) + good,
        "count_beyond": u32(3) + good,
        "length_5": u32(2) + u32(5, 2, 1) + good,
        "width_65": u32(2) + u32(2, 65, 1) + good,
        "width_0": u32(1) + u32(2, 0, 3) + b"\x01\x00" * 3,
        "count_65536": u32(2) + u32(2, 2, 65536) + good,
        "codes_beyond": u32(1) + u32(2, 2, 65535) + b"\x01\x00",
        "values_beyond": u32(1) + u32(1, 64, 2) + b"\x01\x01" + b"x" * 100,
        "codes_past_32_bits": u32(1) + u32(4, 1, 2) + u32(0xFFFFFFF0, 0x20) + b"ab",
        "header_cut": u32(1) + u32(2, 2),
        "empty": b"",
    }


def mutate_cmap(data, rng):
    """Little-endian header words rewritten with extremes, bits flipped, cuts."""
    data = bytearray(data)
    for _ in range(rng.randint(1, 6)):
        if len(data) < 8:
            break
        kind = rng.randrange(4)
        at = rng.randrange(0, min(len(data), 64) - 4) if rng.random() < 0.6 else rng.randrange(len(data) - 4)
        if kind == 0:
            data[at:at + 4] = (rng.choice(FONT_VALUES) & 0xFFFFFFFF).to_bytes(4, "little")
        elif kind == 1:
            data[at] ^= 1 << rng.randrange(8)
        elif kind == 2:
            del data[rng.randrange(len(data)):]
        else:
            data[at:at + 2] = rng.randrange(65536).to_bytes(2, "little")
    return bytes(data)
def eexec(data, key, decrypt):
    out = bytearray()
    r = key
    for c in data:
        p = c ^ (r >> 8)
        r = (((c if decrypt else p) + r) * 52845 + 22719) & 0xFFFF
        out.append(p)
    return bytes(out)


def mutate_type1(data, rng):
    """Mutations of the decrypted private part (numbers, RD counts, charstring
    bytes), encrypted again; or the font mutations on the file as it is."""
    at = data.find(b"eexec")
    end = data.find(b"0" * 64, at)
    if at < 0 or end < 0 or rng.random() < 0.3:
        return mutate_font(data, rng)
    start = at + 5
    while start < len(data) and data[start] in b"\r\n":
        start += 1
    plain = bytearray(eexec(data[start:end], 55665, True))
    for _ in range(rng.randint(1, 6)):
        numbers = list(re.finditer(rb"-?\d+", bytes(plain)))
        if numbers and rng.random() < 0.6:
            m = rng.choice(numbers)
            plain[m.start():m.end()] = rng.choice([b"-1", b"0", b"1", b"4", b"99999", b"2147483647", b"-5"])
        elif plain:
            where = rng.randrange(len(plain))
            plain[where] = rng.choice([10, 11, 12, 14, 255, 28, 29, 19, 0, 139])
    return data[:start] + eexec(bytes(plain), 55665, False) + data[end:]


def barcode_fixtures():
    """Texts at the edges of what each symbology and Data Matrix size takes."""
    return {
        "ean13": b"4006381333931", "ean13_bad": b"400638133393A", "postnet": b"12345-6789",
        "postnet11": b"12345678901", "i25": b"1234567", "code39": b"*0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*",
        "code39_star": b"AB*C", "code128": bytes(range(32, 127)), "all_bytes": bytes(range(256)),
        "digits_odd": b"1" * 4095, "digits_mixed": b"12a345b6789c" * 50, "empty": b"",
        "dm_full": b"x" * 1558, "dm_over": b"x" * 1559, "dm_shift": b"\xe9" * 779, "dm_shift_over": b"a" + b"\xe9" * 779,
        "suffix": b"ABC/RU/RC",
    }


def markup_fixtures():
    """Markup texts that stress the parser, the layout and the saved state."""
    wide = lambda text: b"".join(b"\0" + bytes([c]) for c in text.encode("latin-1"))
    entry = b"00000001" + b"0010.000" + b"##000000" + b"        " + b"N" + b"00000000"
    return {
        "plain": b"<p>Some <b>bold</b> and <i>italic</i> text, <u style=double>under</u> x<sup>2</sup>.</p>" * 50,
        "quote_open": b"<font color=\"red size=3>x" * 20,
        "lone_less": b"a < b " * 500 + b"<",
        "nested": b"<b><font size=3 color=red>" * 5000 + b"x" + b"</font></b>" * 5000,
        "long_word": b"w" * 100000,
        "huge_size": b"<font size=1e308pt>x</font><font size=99999999999>y</font><p spacing=1e300>z",
        "forged_state": b"<stack><!--99999999" + entry * 3 + b"zz--></stack>after <b>text</b>",
        "forged_state_wide": wide("<stack><!--00000002") + wide(entry.decode()) + wide("T--></stack>") + wide("x y"),
        "utf16_odd": b"\xfe\xff" + wide("<b>wide text</b> &nbsp;&lt;") + b"\x41",
        "lists": b"<ol><li>a<li>b<ul><li>c</ol></ul><li>d" * 100,
        "links": b"<a href=page:2,500>x</a><a href=page:0>y</a><a href=page:99999999999,nan>z</a>" * 50,
        "breaks": b"<br><br hyphen=true>a<okzvsbr hyphen=true>b" * 200,
        "utf8": "caf\u00e9 \u20ac \u2022 \U0001F600 ".encode("utf-8") * 200,
    }


MARKUP_EDITS = [b"<b>", b"</b>", b"<i>", b"</font>", b"<font size=", b"<br>", b"<p align=justified>", b"</p>",
                b"\"", b"<", b">", b"&nbsp;", b"<stack><!--", b"--></stack>", b"<sup>", b"<li>", b" "]


def mutate_markup(data, rng):
    data = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        where = rng.randrange(len(data) + 1)
        if rng.random() < 0.6:
            data[where:where] = rng.choice(MARKUP_EDITS)
        elif data:
            del data[where:where + rng.randint(1, 16)]
    return bytes(data)


XFA_DATA = b'<xfa:datasets xmlns:xfa="http://www.xfa.org/schema/xfa-data/1.0/"><xfa:data>'
XFA_DATA_END = b"</xfa:data></xfa:datasets>"
XFA_TEMPLATE = (b'<template xmlns="http://www.xfa.org/schema/xfa-template/3.3/"><subform name="form1">'
                b'<field name="name"><ui><textEdit/></ui></field><subform name="address"><field name="zip">'
                b'<ui><checkButton><border/></checkButton></ui></field></subform></subform></template>')


def xfa_fixtures():
    """XFA packets: sound ones to mutate, and the classic attacks on XML parsers."""
    data = XFA_DATA + b"<form1><name>Ann</name><address><zip>1</zip></address><sub><item/><item>2</item></sub></form1>" + XFA_DATA_END
    laughs = b'<!DOCTYPE l [<!ENTITY a "aaaaaaaaaa">' + b"".join(
        b'<!ENTITY %c "%s">' % (ord(b), (b"&%c;" % ord(a)) * 10) for a, b in zip("abcdefgh", "bcdefghi")) + b"]>"
    return {
        "datasets": data,
        "template": XFA_TEMPLATE,
        "xdp": b'<?xml version="1.0"?><xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/">' + XFA_TEMPLATE + data + b"</xdp:xdp>",
        "xxe": b'<!DOCTYPE d [<!ENTITY x SYSTEM "file:///etc/passwd">]>' + XFA_DATA + b"<form1><name>&x;</name></form1>" + XFA_DATA_END,
        "dtd_http": b'<!DOCTYPE d SYSTEM "http://127.0.0.1:9/d.dtd">' + data,
        "parameter_entity": b'<!DOCTYPE d [<!ENTITY % p SYSTEM "http://127.0.0.1:9/p"> %p;]>' + data,
        "laughs": laughs + XFA_DATA + b"<form1><name>&i;</name></form1>" + XFA_DATA_END,
        "deep": XFA_DATA + b"<a>" * 100000 + b"</a>" * 100000 + XFA_DATA_END,
        "deep_shallow": XFA_DATA + b"<form1>" + b"<a>" * 250 + b"x" + b"</a>" * 250 + b"</form1>" + XFA_DATA_END,
        "wide": XFA_DATA + b"<form1>" + b"<item>1</item>" * 100000 + b"</form1>" + XFA_DATA_END,
        "bad_utf8": XFA_DATA + b"<form1><name>\xc3\x28\xff</name></form1>" + XFA_DATA_END,
        "utf16": '<?xml version="1.0" encoding="UTF-16"?><r/>'.encode("utf-16"),
        "undeclared_entity": XFA_DATA + b"<form1><name>&nope;</name></form1>" + XFA_DATA_END,
        "xinclude": XFA_DATA + b'<form1 xmlns:xi="http://www.w3.org/2001/XInclude"><xi:include href="/etc/passwd" parse="text"/></form1>' + XFA_DATA_END,
        "cdata_pi": XFA_DATA + b"<form1><name><![CDATA[<x>]]></name><?pi x?><!--c--></form1>" + XFA_DATA_END,
        "prefix_games": b'<xfa:datasets xmlns:xfa="urn:other"><xfa:data xmlns:xfa="http://www.xfa.org/schema/xfa-data/1.0/"><form1/></xfa:data></xfa:datasets>',
        "long_attribute": XFA_TEMPLATE.replace(b'name="name"', b'name="' + b"n" * 1000000 + b'"'),
        "empty": b"",
        "nul": data[:40] + b"\0" + data[40:],
    }


XML_EDITS = [b"<", b">", b"</", b"/>", b"&", b";", b"&amp;", b"<!DOCTYPE r [", b"]>", b'<!ENTITY e "x">', b"&e;",
             b"<![CDATA[", b"]]>", b"<!--", b"-->", b'"', b"'", b"xmlns:xfa=", b"\xc3", b"\xff", b"<a>", b"</a>"]


def mutate_xml(data, rng):
    data = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        where = rng.randrange(len(data) + 1)
        if rng.random() < 0.6:
            data[where:where] = rng.choice(XML_EDITS)
        elif data:
            del data[where:where + rng.randint(1, 16)]
    return bytes(data)


def annots_fixtures():
    """Pages whose annotations loop, lie, point nowhere or hold the wrong kinds."""
    cases = {}

    def page(name, annots, **extra):
        objects = {1: "<< /Type /Catalog /Pages 2 0 R >>",
                   2: "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   3: "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots %s >>" % annots}
        objects.update({int(k[1:]): v for k, v in extra.items()})
        cases["annots_" + name] = pdf(objects)

    page("kinds", "[5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 42 (x) null 99 0 R]",
         o5="<< /Type /Annot /Subtype /Link /Rect [1 (a) 1e400 -1e400] /A << /S /GoTo /D [3 0 R /XYZ] >> /C [1 2 3 4 5] >>",
         o6="<< /Subtype /Text /IRT 6 0 R /T <FEFF00> /Contents <FE> /F 1e300 /C [(a) /b 3 0 R] /M 7 >>",
         o7="<< /Type 5 /Subtype /Widget /Parent 7 0 R >>",
         o8="<< /Subtype /Link /A 8 0 R /Rect 8 0 R >>",
         o9="<< /Subtype /Link /A << /S /GoToR /F << /F 9 /UF 9 0 R >> /D [1e20] >> >>")
    page("self", "4 0 R", o4="[4 0 R 4 0 R 3 0 R 1 0 R]")
    page("not_array", "5 0 R", o5="<< /Subtype /Text >>")
    page("launch", "[5 0 R]",
         o5="<< /Subtype /Link /Rect [0 0 1 1] /A << /S /Launch /Win << /F 5 0 R >> /F (plain) >> >>")
    many = " ".join("%d 0 R" % n for n in range(10, 10010))
    objects = {"o%d" % n: "<< /Subtype /Text /Rect [0 0 1 1] /IRT %d 0 R >>" % (n - 1 if n > 10 else 10009)
               for n in range(10, 10010)}
    page("many_replies", "[%s]" % many, **objects)
    return cases


def run(driver, path, mode):
    try:
        done = subprocess.run([driver, "--mode=" + mode, path], capture_output=True, timeout=TIMEOUT, env=ENV)
    except subprocess.TimeoutExpired:
        return "timeout", ""
    log = done.stderr.decode("latin-1")
    if done.returncode == 0 and "runtime error" not in log:
        return "ok", ""
    return ("invariant" if done.returncode == 3 else "crash %d" % done.returncode), log


def signature(log):
    """The first frames in the library, to group the faults."""
    frames = re.findall(r"#\d+ 0x[0-9a-f]+ in (\S+) (\S+)", log)
    ours = [f"{name} {where.rsplit('/', 1)[-1]}" for name, where in frames
            if where.startswith(("../", REPOSITORY)) and "Fuzz" not in where]
    first = re.search(r"(ERROR: AddressSanitizer: [\w-]+|runtime error: [^\n]{0,80}|INVARIANT: [^(]*|"
                      r"ERROR: LeakSanitizer[^\n]*)", log)
    return (first.group(1) if first else "?") + " | " + " <- ".join(ours[:3])


def write_fixtures(folder, fixtures, suffix, prefix=""):
    """Writes each named fixture as folder/prefix + name + suffix."""
    for name, data in fixtures.items():
        with open(os.path.join(folder, prefix + name + suffix), "wb") as f:
            f.write(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("driver")
    parser.add_argument("seeds")
    parser.add_argument("out")
    parser.add_argument("--cases", type=int, default=2000)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--mode", choices=["walk", "crypt", "draw", "fonts", "collection", "truetype", "type1", "cff",
                                           "cmap", "tounicode", "direct", "fileops", "forms", "tables", "markup", "wrap", "barcode", "xfa",
                                           "annots", "render"] + sorted(CODECS), default="walk")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    work = os.path.join(args.out, "cases")
    os.makedirs(work, exist_ok=True)
    # Modes whose seeds are files of their own kind rather than PDF files.
    fonts = ("truetype", "type1", "cff", "cmap", "tounicode", "markup", "wrap", "barcode", "xfa") + tuple(CODECS)
    if args.mode in CODECS:
        CODECS[args.mode][1](args.seeds)
        write_fixtures(args.seeds, codec_fixtures(args.mode), CODECS[args.mode][0][0], prefix="fx_")
    if args.mode == "barcode":
        write_fixtures(args.seeds, barcode_fixtures(), ".txt", prefix="bc_")
    if args.mode == "cmap":
        subprocess.run([args.driver, "--write-cmap-seeds", args.seeds], check=True)
        write_fixtures(args.seeds, cmap_fixtures(), ".cmap", prefix="fx_")
    if args.mode not in fonts:
        write_fixtures(args.seeds, fixtures(), ".pdf", prefix="fx_")
    if args.mode in ("direct", "fileops"):
        write_fixtures(args.seeds, direct_fixtures(), ".pdf")
    if args.mode in ("crypt", "draw", "direct", "fileops", "render"):
        write_fixtures(args.seeds, content_fixtures(), ".pdf")
    if args.mode == "render":
        write_fixtures(args.seeds, render_fixtures(), ".pdf")
    if args.mode == "forms":
        write_fixtures(args.seeds, form_fixtures(), ".pdf")
    if args.mode == "annots":
        write_fixtures(args.seeds, annots_fixtures(), ".pdf")
    if args.mode == "xfa":
        write_fixtures(args.seeds, xfa_fixtures(), ".xml", prefix="xfa_")
    if args.mode in ("fonts", "collection"):
        write_fixtures(args.seeds, font_fixtures(), ".pdf")
    if args.mode == "wrap":
        write_fixtures(args.seeds, wrap_fixtures(), ".txt")
    if args.mode == "markup":
        write_fixtures(args.seeds, markup_fixtures(), ".markup")
    if args.mode == "tounicode":
        write_fixtures(args.seeds, tounicode_fixtures(), ".tounicode")
    seeds = sorted(os.path.join(args.seeds, n) for n in os.listdir(args.seeds)
                   if not n.startswith("enc_") or args.mode in ("crypt", "direct", "fileops"))
    if args.mode in fonts:
        kinds = {"truetype": (".ttf", ".ttc"), "type1": (".t1", ".pfa"), "cff": (".cff",), "cmap": (".cmap",),
                 "tounicode": (".tounicode",), "markup": (".markup",), "wrap": (".txt",), "barcode": (".txt",), "xfa": (".xml",), **{m: c[0] for m, c in CODECS.items()}}[args.mode]
        seeds = [p for p in seeds if p.lower().endswith(kinds)]
    if args.mode in ("crypt", "direct", "fileops"):
        chosen = ("fx_rich.pdf", "fx_info_bad.pdf", "fx_page_resources_cycle.pdf", "draw_plain.pdf",
                  "draw_contents_mixed.pdf", "draw_flate_bad.pdf")
        plain = [p for p in seeds if os.path.basename(p) in chosen]
        seeds = sorted(set(seeds) | set(encrypted_seeds(plain, args.seeds)))
        seeds = [p for p in seeds if os.path.basename(p).startswith("enc_")] + \
                [p for p in seeds if not os.path.basename(p).startswith("enc_")][:10]
    pool_paths = list(seeds)
    pool = [open(p, "rb").read() for p in seeds]
    rng = random.Random(args.seed)
    cases = list(seeds)
    for i in range(args.cases):
        source = rng.randrange(len(pool))
        # The big real file is slow under the sanitizers: mutate it less often.
        if len(pool[source]) > 100000 and rng.random() < 0.8:
            source = rng.randrange(len(pool))
        suffix = os.path.splitext(pool_paths[source])[1] if args.mode in fonts else ".pdf"
        path = os.path.join(work, "m%d_%05d%s" % (args.seed, i, suffix))
        data = pool[source]
        if args.mode == "type1":
            data = mutate_type1(data, rng)
        elif args.mode in CODECS:
            data = CODECS[args.mode][2](data, rng)
        elif args.mode in ("truetype", "cff"):
            data = mutate_font(data, rng)
        elif args.mode == "cmap":
            data = mutate_cmap(data, rng)
        elif args.mode == "tounicode":
            data = mutate_tounicode(data, rng)
        elif args.mode == "wrap":
            data = mutate(data, rng, pool)
        elif args.mode == "markup":
            data = mutate_markup(data, rng)
        elif args.mode == "xfa":
            data = mutate_xml(data, rng)
        elif args.mode in ("fonts", "collection") and rng.random() < 0.6:
            data = mutate_with(FONT_EDITS, data, rng)
            if rng.random() < 0.7:
                data = reflow(data)
        elif args.mode == "crypt" and b"/Encrypt" in data and rng.random() < 0.6:
            data = mutate_encrypt(data, rng)
            if rng.random() < 0.7:
                data = reflow(data)
            if rng.random() < 0.3:
                data = mutate(data, rng, pool)
        elif args.mode in ("draw", "render") and rng.random() < 0.6:
            data = mutate_with(CONTENT_EDITS, data, rng)
            if rng.random() < 0.7:
                data = reflow(data)
            if rng.random() < 0.3:
                data = mutate(data, rng, pool)
        else:
            data = mutate(data, rng, pool)
        with open(path, "wb") as f:
            f.write(data)
        cases.append(path)
    faults = {}
    counts = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool_exec:
        for path, (verdict, log) in zip(cases, pool_exec.map(lambda p: run(args.driver, p, args.mode), cases)):
            counts[verdict.split()[0]] = counts.get(verdict.split()[0], 0) + 1
            if verdict == "ok":
                if path.startswith(work):
                    os.remove(path)
                continue
            key = verdict if verdict == "timeout" else signature(log)
            faults.setdefault(key, []).append(path)
            with open(os.path.join(args.out, os.path.basename(path) + ".log"), "w") as f:
                f.write(log)
    print("cases", len(cases), counts)
    for key, paths in sorted(faults.items(), key=lambda kv: -len(kv[1])):
        print(len(paths), key, paths[:3])


if __name__ == "__main__":
    sys.exit(main())
