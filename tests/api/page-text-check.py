#!/usr/bin/python3
"""Judges page text written by the library against poppler and MuPDF.

  page-text-check.py text PDF DIR    plain text or records (DIR/page-N.txt,
                                     DIR/mode) against pdftotext -raw
  page-text-check.py chars PDF DIR   positioned lines (modes 3 and 4): the
                                     same characters as pdftotext, as a multiset
  page-text-check.py records PDF DIR records: origin, size and colour of each
                                     record's first character in mutool stext
  page-text-check.py split ORIGINAL SPLIT PAGES
                                     pages split into layers (PAGES: 1,5,9):
                                     two Flate streams, the second without
                                     paths, the same pdftotext text and a
                                     pdftoppm picture within 30 dB
  page-text-check.py words PDF DIR   plain text (mode 0), lines (3) or words
                                     (4) split at white space: the same
                                     words as pdftotext -raw, as a multiset
  page-text-check.py peer-words PDF DIR
                                     the same against the words pdftotext
                                     (its reading order, not -raw) and
                                     mutool agree on; a page where they
                                     differ fails, its fixture settling
                                     nothing
  page-text-check.py mutool-words PDF DIR
                                     the same against mutool's text, for
                                     pages where pdftotext is the odd one out
                                     (it parts the raised A of TeX's LaTeX
                                     logo from its letters)
  page-text-check.py lines PDF DIR FACTOR ORIGIN
                                     line edges against the pdftotext -bbox
                                     words they cover

Prints one line per failing page and exits 1 when any page fails.
"""
import bisect
import collections
import hashlib
import json
import os
import re
import subprocess
import sys
import unicodedata
import xml.etree.ElementTree as ET

QUOTED = r'"((?:[^"\\]|\\.)*)"'
RECORD = re.compile(r'^([^,]*),([^,]*),(#[0-9A-F]{6}),([^,]*),' + QUOTED + ',' + QUOTED + '$')
LINE = re.compile('^' + QUOTED + r',(#[0-9A-F]{6}),([^,]*)' + r',([^,]*)' * 8 + ',' + QUOTED + '$')

# Glyphs that fonts without a ToUnicode map name outside the Latin set
# (minus, less-or-equal, sums, accents placed as separate marks) and the
# replacement marks the tools write for glyphs without any name: the
# library's glyph tables know none of them, so they are left out on both
# sides, and at most one page in ten may need that.
def foldable(ch):
    cat = unicodedata.category(ch)
    return cat in ('Cc', 'Co', 'Mn') or (cat in ('Sm', 'Sk') and not ch.isascii()) or ch in '\ufffd\u2032'


# NFKC, white space removed, then marks taken apart from their letters: TeX
# sets an accent as its own glyph before the letter, which the tools join.
def norm(text, fold=False):
    text = unicodedata.normalize('NFKD', re.sub(r'\s+', '', unicodedata.normalize('NFKC', text)))
    if fold:
        text = ''.join(c for c in text.replace('\u2212', '-') if not foldable(c))
    return text


def unescape(text):
    return re.sub(r'\\(.)', r'\1', text)


def pages(directory):
    for name in sorted(os.listdir(directory)):
        m = re.match(r'page-(\d+)\.txt$', name)
        if m:
            with open(os.path.join(directory, name), encoding='utf-8', newline='') as f:
                yield int(m.group(1)), f.read()


def run(args):
    return subprocess.run(args, capture_output=True, check=False).stdout.decode('utf-8', 'replace')


# One test calls the judge several times over the same file and pages (one
# check each), and every tool call reads the whole file again: what a tool
# printed is kept in a folder beside DIR (the test's scratch folder), under
# the digest of the file's bytes and of the arguments, so that each tool
# reads each page once.
CACHE = None
DIGESTS = {}


def digest(path):
    if path not in DIGESTS:
        with open(path, 'rb') as f:
            DIGESTS[path] = hashlib.sha256(f.read()).hexdigest()
    return DIGESTS[path]


def tool(args, pdf):
    if CACHE is None:
        return run(args)
    key = hashlib.sha256('\0'.join([digest(pdf)] + ['PDF' if a == pdf else a for a in args]).encode()).hexdigest()
    path = os.path.join(CACHE, key)
    if os.path.exists(path):
        with open(path, encoding='utf-8', newline='') as f:
            return f.read()
    out = run(args)
    with open(path + '.part', 'w', encoding='utf-8', newline='') as f:
        f.write(out)
    os.replace(path + '.part', path)
    return out


# The pages DIR holds (main sets them). Every tool run reads the whole file
# first, which for a manual costs more than a page does, so each tool reads
# the pages wanted in one run: mutool takes a list of pages, pdftotext a
# range, used while it holds at most twice the pages wanted (refman.pdf,
# read every fiftieth page of 2415, goes one page at a time).
WANTED = []
PAGES = {}


def tool_run(kind, pdf, pages):
    span = ['-f', str(pages[0]), '-l', str(pages[-1]), pdf, '-']
    if kind == 'raw':
        return tool(['pdftotext', '-raw'] + span, pdf)
    if kind == 'plain':
        return tool(['pdftotext'] + span, pdf)
    if kind == 'bbox':
        return tool(['pdftotext', '-bbox'] + span, pdf)
    return tool(['mutool', 'draw', '-q', '-F', kind, '-o', '-', pdf, ','.join(map(str, pages))], pdf)


# A run's output cut into its pages: pdftotext ends each page with a form
# feed, mutool's text with a form feed and a newline, and both tools' XML
# opens each page with a page element.
def split_pages(kind, out):
    if kind in ('raw', 'plain'):
        return [text + '\f' for text in out.split('\f')[:-1]]
    if kind == 'txt':
        return [text + '\f\n' for text in out.split('\f\n')[:-1]]
    if kind == 'bbox':
        return re.split(r'(?=<page )', out)[1:]
    # Glyphs without a name come out as control characters XML refuses.
    control = lambda m: '&#xFFFD;' if int(m.group(1) or m.group(2), 16 if m.group(1) else 10) < 32 else m.group(0)
    return ET.fromstring(re.sub(r'&#(?:x([0-9a-fA-F]+)|(\d+));', control, out)).findall('page')


def page_output(kind, pdf, page):
    """What the tool prints for one page (kind: pdftotext's 'raw' text or
    'bbox' words, mutool's 'txt' or 'stext'): a string, or for 'stext' the
    page element."""
    if (kind, pdf) not in PAGES:
        pages = sorted(set(WANTED))
        together = pages and (kind in ('txt', 'stext') or pages[-1] - pages[0] + 1 <= 2 * len(pages))
        PAGES[kind, pdf] = {}
        if together:
            span = pages if kind in ('txt', 'stext') else list(range(pages[0], pages[-1] + 1))
            outputs = split_pages(kind, tool_run(kind, pdf, span))
            if len(outputs) == len(span):
                PAGES[kind, pdf] = dict(zip(span, outputs))
    found = PAGES[kind, pdf]
    if page not in found:
        outputs = split_pages(kind, tool_run(kind, pdf, [page]))
        found[page] = outputs[0] if outputs else ''
    return found[page]


# pdftotext's text, then MuPDF's: a generator, so that MuPDF runs only when
# pdftotext's text alone does not settle a page.
def references(pdf, page):
    yield page_output('raw', pdf, page)
    yield page_output('txt', pdf, page)


def record_text(text, mode):
    if mode != 2:
        return text
    out = []
    for line in filter(None, text.split('\r\n')):
        m = RECORD.match(line)
        if not m:
            raise ValueError('unreadable record: ' + line)
        out.append(unescape(m.group(6)))
    return ''.join(out)


def line_fields(text):
    for line in filter(None, text.split('\r\n')):
        m = LINE.match(line)
        if not m:
            raise ValueError('unreadable line: ' + line)
        yield m


def check_text(pdf, directory):
    mode = int(open(os.path.join(directory, 'mode')).read())
    failures, folded, total = [], 0, 0
    for page, text in pages(directory):
        total += 1
        ours = record_text(text, mode)
        if any(norm(ours) == norm(r) for r in references(pdf, page)):
            continue
        if any(norm(ours, True) == norm(r, True) for r in references(pdf, page)):
            folded += 1
            continue
        a, b = norm(ours, True), norm(next(references(pdf, page)), True)
        k = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
        failures.append('page %d: ours %r, pdftotext %r' % (page, a[max(0, k - 20):k + 30], b[max(0, k - 20):k + 30]))
    return judged(failures, folded, total)


def judged(failures, folded, total):
    """At most one page in ten may differ in the glyphs above, and one in
    fifty in anything else (fonts whose glyph names the library's glyph list
    lacks: the tools then disagree with each other as well)."""
    if folded * 10 > total:
        return ['%d of %d pages differ in glyphs outside the Latin set' % (folded, total)] + failures
    if len(failures) * 50 > total:
        return ['%d of %d pages differ' % (len(failures), total)] + failures
    return []


def check_chars(pdf, directory):
    failures, folded, total = [], 0, 0
    for page, text in pages(directory):
        total += 1
        ours = ''.join(unescape(m.group(12)) for m in line_fields(text))
        if any(collections.Counter(norm(ours)) == collections.Counter(norm(r)) for r in references(pdf, page)):
            continue
        a = collections.Counter(norm(ours, True))
        if any(a == collections.Counter(norm(r, True)) for r in references(pdf, page)):
            folded += 1
            continue
        b = collections.Counter(norm(next(references(pdf, page)), True))
        failures.append('page %d: only ours %s, only pdftotext %s' % (page, dict(a - b), dict(b - a)))
    return judged(failures, folded, total)


# The words of a text, white space deciding where one ends: ligatures and
# other compatibility forms are taken apart (NFKC) first.
def words(text):
    return collections.Counter(unicodedata.normalize('NFKC', text).split())


def our_words(text, mode):
    if mode == 0:
        return words(text)
    return words('\n'.join(unescape(m.group(12)) for m in line_fields(text)))


def check_words(pdf, directory, judge='pdftotext'):
    mode = int(open(os.path.join(directory, 'mode')).read())
    failures = []
    for page, text in pages(directory):
        ours = our_words(text, mode)
        theirs = words(page_output('raw' if judge == 'pdftotext' else 'txt', pdf, page))
        if ours != theirs:
            failures.append('page %d: only ours %s, only %s %s' %
                            (page, sorted((ours - theirs).elements())[:12], judge,
                             sorted((theirs - ours).elements())[:12]))
    return failures


def check_peer_words(pdf, directory):
    mode = int(open(os.path.join(directory, 'mode')).read())
    failures = []
    for page, text in pages(directory):
        ours = our_words(text, mode)
        theirs = words(page_output('plain', pdf, page))
        if theirs != words(page_output('txt', pdf, page)):
            failures.append('page %d: pdftotext and mutool disagree' % page)
        elif ours != theirs:
            failures.append('page %d: only ours %s, only the peers %s' %
                            (page, sorted((ours - theirs).elements())[:12], sorted((theirs - ours).elements())[:12]))
    return failures


def stext_chars(pdf, page):
    page_el = page_output('stext', pdf, page)
    height = float(page_el.get('height'))
    chars = []
    for font in page_el.iter('font'):
        size = float(font.get('size'))
        for ch in font.iter('char'):
            chars.append((float(ch.get('x')), height - float(ch.get('y')), size, ch.get('color'), ch.get('c')))
    return chars


# MuPDF truncates where the library rounds (0.745 grey: BD against BE).
def same_colour(theirs, ours):
    a, b = bytes.fromhex(theirs[1:]), bytes.fromhex(ours[1:])
    return len(a) == len(b) == 3 and all(abs(x - y) <= 1 for x, y in zip(a, b))


def check_records(pdf, directory):
    failures = []
    for page, text in pages(directory):
        chars = stext_chars(pdf, page)
        # The characters' places by height, to find those near a record
        # without going through the whole page for each.
        by_height = sorted(range(len(chars)), key=lambda i: chars[i][1])
        heights = [chars[i][1] for i in by_height]
        for line in filter(None, text.split('\r\n')):
            m = RECORD.match(line)
            x, y, colour, size = float(m.group(1)), float(m.group(2)), m.group(3), float(m.group(4))
            first = norm(unescape(m.group(6)), True)[:1]
            if not first:
                continue
            level = by_height[bisect.bisect_left(heights, y - 0.5):bisect.bisect_right(heights, y + 0.5)]
            near = [chars[i] for i in sorted(level) if abs(chars[i][0] - x) <= 0.5]
            if not any(abs(c[2] - size) <= 0.01 and same_colour(c[3], colour) and norm(c[4], True) in (first, '')
                       for c in near):
                failures.append('page %d: record %s matches %s' % (page, line, near[:2]))
    return failures


def pdftotext_words(pdf, page):
    html = page_output('bbox', pdf, page)
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">', html):
        yield tuple(float(v) for v in m.groups())


def page_size(pdf, page):
    p = page_output('stext', pdf, page)
    return float(p.get('width')), float(p.get('height'))


def line_boxes(text, width, height, factor, origin):
    for m in line_fields(text):
        v = [float(m.group(i)) for i in range(4, 12)]
        # Back to page points from the lower left, then counted from the top
        # as pdftotext counts.
        xs = [(width * factor - x if origin in (2, 3) else x) / factor for x in v[0::2]]
        ys = [height - (height * factor - y if origin in (1, 2) else y) / factor for y in v[1::2]]
        yield (min(xs), min(ys), max(xs), max(ys)), unescape(m.group(12))


def check_lines(pdf, directory, factor, origin):
    """Each line's edges against the words it covers. A word that a font
    change splits between two lines (pdftotext joins "solve" and ",") may
    pass a line's edge when another line on the same baseline covers the
    rest of it. One line in a hundred may miss: a glyph without any name
    (a script l) leaves no line to cover its part of a word."""
    failures, total = [], 0
    middle = lambda w: (w[1] + w[3]) / 2
    for page, text in pages(directory):
        width, height = page_size(pdf, page)
        # The words by their vertical middles: a line covers only those whose
        # middle lies within its height (a page of word boxes holds hundreds
        # of lines and words, too many to pair every line with every word).
        words = sorted(pdftotext_words(pdf, page), key=middle)
        middles = [middle(w) for w in words]
        boxes = [(box, t) for box, t in line_boxes(text, width, height, factor, origin) if norm(t)]

        def covered_by(box):
            near = range(bisect.bisect_left(middles, box[1] - 1), bisect.bisect_right(middles, box[3] + 1))
            return [i for i in near if min(words[i][2], box[2]) - max(words[i][0], box[0]) > 0.5]

        def covered_elsewhere(x, box):
            return any(o is not box and o[0] - 1 <= x <= o[2] + 1 and abs(o[3] - box[3]) <= 3 for o, _ in boxes)

        coverings = [covered_by(box) for box, _ in boxes]
        lines_over = collections.Counter(i for covering in coverings for i in covering)
        for (box, t), covering in zip(boxes, coverings):
            total += 1
            covered = [words[i] for i in covering]
            if not covered:
                failures.append('page %d: line %r at %s covers no word' % (page, t[:30], box))
                continue
            left = min(w[0] for w in covered)
            right = max(w[2] for w in covered)
            left_ok = abs(left - box[0]) <= 1 or (left < box[0] and covered_elsewhere(left, box))
            right_ok = abs(right - box[2]) <= 1 or (right > box[2] and covered_elsewhere(right, box))
            # Words that other lines cover too (a raised letter, small
            # capitals) have the height of all their parts.
            own = [words[i] for i in covering if lines_over[i] == 1]
            top = min((w[1] for w in own), default=box[1])
            bottom = max((w[3] for w in own), default=box[3])
            # A font whose descriptor gives a smaller ascent or descent than
            # pdftotext assumes (pdfTeX writes Descent 0 for small capitals)
            # keeps its box inside the words.
            top_ok = abs(top - box[1]) <= 1.5 or box[1] > top
            bottom_ok = abs(bottom - box[3]) <= 1.5 or box[3] < bottom
            if not (left_ok and right_ok and top_ok and bottom_ok):
                failures.append('page %d: line %r box %s, words %s' % (page, t[:30], box, (left, top, right, bottom)))
    if len(failures) * 100 > total or total == 0:
        return ['%d of %d lines differ' % (len(failures), total)] + failures
    return []


PAINTING = {'S', 's', 'f', 'F', 'f*', 'B', 'B*', 'b', 'b*', 'sh', 'Do', 'BI'}


def content_tokens(data):
    # Strings and inline images do not matter here: names, numbers and
    # operators split at white space and delimiters.
    data = re.sub(rb'\((?:[^()\\]|\\.)*\)', b' () ', data)
    return [t.decode('latin-1') for t in re.findall(rb'[^\s()<>\[\]/]+', data)]


def picture(pdf, page, directory, name):
    import numpy
    base = os.path.join(directory, name)
    subprocess.run(['pdftoppm', '-r', '60', '-f', str(page), '-l', str(page), '-singlefile', pdf, base], check=True)
    with open(base + '.ppm', 'rb') as f:
        raw = f.read()
    header = raw.split(b'\n', 3)
    width, height = map(int, header[1].split())
    return numpy.frombuffer(header[3], dtype=numpy.uint8).reshape(height, width, 3).astype(float)


def check_split(original, split, page_list, directory):
    import numpy
    failures = []
    info = json.loads(run(['qpdf', '--json=2', '--json-key=pages', '--json-key=qpdf', split]))
    objects = info['qpdf'][1]
    for page in page_list:
        contents = info['pages'][page - 1]['contents']
        if len(contents) != 2:
            failures.append('page %d: %d content streams' % (page, len(contents)))
            continue
        for ref in contents:
            stream = objects['obj:' + ref]['stream']['dict']
            if stream.get('/Filter') not in ('/FlateDecode', ['/FlateDecode']):
                failures.append('page %d: stream %s filter %s' % (page, ref, stream.get('/Filter')))
        text_layer = subprocess.run(['qpdf', '--show-object=' + contents[1].split()[0], '--filtered-stream-data', split],
                                    capture_output=True).stdout
        painted = PAINTING & set(content_tokens(text_layer))
        if painted:
            failures.append('page %d: the text layer paints with %s' % (page, sorted(painted)))
        texts = [run(['pdftotext', '-raw', '-f', str(page), '-l', str(page), f, '-']) for f in (original, split)]
        # Text inside form XObjects stays with the graphics, now drawn first:
        # the same characters, maybe in another order.
        if collections.Counter(norm(texts[0])) != collections.Counter(norm(texts[1])):
            failures.append('page %d: pdftotext reads other text' % page)
        a = picture(original, page, directory, 'original')
        b = picture(split, page, directory, 'split')
        mse = numpy.mean((a - b) ** 2) if a.shape == b.shape else 1e9
        psnr = 99 if mse == 0 else 10 * numpy.log10(255 * 255 / mse)
        if psnr < 30:
            failures.append('page %d: picture %.1f dB from the original' % (page, psnr))
    return failures


def main():
    global CACHE
    kind, pdf, directory = sys.argv[1:4]
    if kind != 'split':
        CACHE = os.path.join(os.path.dirname(os.path.abspath(directory)), 'judge-cache')
        os.makedirs(CACHE, exist_ok=True)
        WANTED.extend(page for page, _ in pages(directory))
    if kind == 'text':
        failures = check_text(pdf, directory)
    elif kind == 'chars':
        failures = check_chars(pdf, directory)
    elif kind == 'split':
        failures = check_split(pdf, directory, [int(p) for p in sys.argv[4].split(',')], os.path.dirname(directory))
    elif kind == 'records':
        failures = check_records(pdf, directory)
    elif kind == 'words':
        failures = check_words(pdf, directory)
    elif kind == 'peer-words':
        failures = check_peer_words(pdf, directory)
    elif kind == 'mutool-words':
        failures = check_words(pdf, directory, 'mutool')
    else:
        failures = check_lines(pdf, directory, float(sys.argv[4]), int(sys.argv[5]))
    for failure in failures[:20]:
        print(failure)
    if len(failures) > 20:
        print('... %d failures' % len(failures))
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
