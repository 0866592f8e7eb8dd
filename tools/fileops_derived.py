"""Files for tools/fileops-sweep written by real writers: qpdf rewrites of a
few real PDFs (linearized, in object streams, encrypted), an update appended
to one by hand, and new files from LibreOffice, cairo and pdfLaTeX.

A derived encrypted file carries its user password in its name
(NAME.upw-PASSWORD.pdf; an empty one opens it without a password).
"""
import os
import re
import subprocess

QPDF_REWRITES = (
    ('linear', ['--linearize']),
    ('objstm', ['--object-streams=generate']),
    ('rc4.upw-', ['--allow-weak-crypto', '--encrypt', '', 'o', '128', '--use-aes=n', '--']),
    ('aes128.upw-', ['--encrypt', '', 'o', '128', '--use-aes=y', '--']),
    ('aes128.upw-u', ['--encrypt', 'u', 'o', '128', '--use-aes=y', '--']),
    ('aes256.upw-', ['--encrypt', '', 'o', '256', '--']),
)

HTML = """<html><head><title>Derived letter</title></head><body>
<h1>First heading</h1><p>Plain words in a paragraph, with <a href="https://example.org/a">a link</a>.</p>
<h2>Second heading</h2><ul><li>one item</li><li>another item</li></ul>
<p style="page-break-before: always">A second page of text.</p></body></html>
"""

LATEX = r"""\documentclass{article}
\usepackage{hyperref}
\begin{document}
\section{Fields}
\begin{Form}
\TextField[name=surname,width=5cm,value=Smith]{Surname}\par
\CheckBox[name=agree]{Agree}\par
\end{Form}
\section{Links}
See \href{https://example.org/b}{the site} and section~\ref{last}.
\newpage
\section{Last}\label{last}
The end.
\end{document}
"""


def run(command, **options):
    return subprocess.run(command, capture_output=True, timeout=300, **options)


def page_count(pdf):
    out = run(['pdfinfo', pdf]).stdout.decode('utf-8', 'replace')
    m = re.search(r'^Pages:\s+(\d+)', out, re.M)
    return int(m.group(1)) if m else 0


def chosen_sources(paths, count=6):
    """Small files of three pages or more, spread over the list's producers."""
    chosen, producers = [], set()
    for path in sorted(paths, key=os.path.getsize):
        if os.path.getsize(path) > 1500000 or page_count(path) < 3:
            continue
        info = run(['pdfinfo', path]).stdout.decode('utf-8', 'replace')
        m = re.search(r'^Producer:\s+(\D*)', info, re.M)
        producer = m.group(1).strip() if m else ''
        if producer in producers or run(['qpdf', '--check', path]).returncode != 0:
            continue
        producers.add(producer)
        chosen.append(path)
        if len(chosen) == count:
            break
    return chosen


def append_update(source, target):
    """Appends an update that gives the file a new information dictionary."""
    classic = target + '.classic'
    run(['qpdf', '--object-streams=disable', '--compress-streams=y', source, classic])
    data = open(classic, 'rb').read()
    os.remove(classic)
    trailer = data[data.rindex(b'trailer'):]
    size = int(re.search(rb'/Size (\d+)', trailer).group(1))
    root = re.search(rb'/Root (\d+ \d+ R)', trailer).group(1)
    ident = re.search(rb'/ID \[[^\]]*\]', trailer)
    previous = int(re.findall(rb'startxref\s+(\d+)', data)[-1])
    body = b'%d 0 obj\n<< /Title (Updated by hand) /Author (Appended) >>\nendobj\n' % size
    offset = len(data)
    xref_at = offset + len(body)
    update = body + b'xref\n%d 1\n%010d 00000 n \ntrailer\n<< /Size %d /Root %s /Info %d 0 R /Prev %d %s >>\n' \
        b'startxref\n%d\n%%%%EOF\n' % (size, offset, size + 1, root, size, previous,
                                       ident.group(0) if ident else b'', xref_at)
    with open(target, 'wb') as out:
        out.write(data + update)


def write_cairo(target):
    # No link tags: cairo 1.16 writes them as references to objects it never writes.
    import cairo
    surface = cairo.PDFSurface(target, 300, 400)
    context = cairo.Context(surface)
    context.select_font_face('DejaVu Sans')
    context.set_font_size(14)
    for page in range(1, 4):
        context.move_to(30, 60)
        context.show_text('Cairo page %d with words' % page)
        context.rectangle(30, 150, 100, 60)
        context.set_source_rgb(0.2, 0.4, 0.8)
        context.fill()
        context.set_source_rgb(0, 0, 0)
        surface.add_outline(cairo.PDF_OUTLINE_ROOT, 'Page %d' % page, 'page=%d' % page, 0)
        context.show_page()
    surface.set_metadata(cairo.PDF_METADATA_TITLE, 'Cairo derived file')
    surface.finish()


def write_latex(folder):
    source = os.path.join(folder, 'latex-form.tex')
    with open(source, 'w') as out:
        out.write(LATEX)
    for _ in range(2):  # the second run resolves the reference
        run(['pdflatex', '-interaction=batchmode', '-output-directory', folder, source])
    return os.path.join(folder, 'latex-form.pdf')


def write_office(folder):
    source = os.path.join(folder, 'office-letter.html')
    with open(source, 'w') as out:
        out.write(HTML)
    profile = 'file://' + os.path.join(folder, 'office-profile')
    run(['soffice', '-env:UserInstallation=' + profile, '--headless', '--convert-to', 'pdf:writer_web_pdf_Export',
         '--outdir', folder, source])
    return os.path.join(folder, 'office-letter.pdf')


def make_all(folder, paths):
    made = []
    for path in chosen_sources(paths):
        stem = os.path.join(folder, re.sub(r'[^\w-]', '_', os.path.basename(path)[:-4]))
        for suffix, options in QPDF_REWRITES:
            target = '%s.%s.pdf' % (stem, suffix)
            if not os.path.exists(target) and run(['qpdf'] + options + [path, target]).returncode not in (0, 3) \
                    and os.path.exists(target):
                os.remove(target)  # qpdf failed: no empty fixture
            made.append(target)
        target = stem + '.update.pdf'
        if not os.path.exists(target):
            append_update(path, target)
        made.append(target)
    cairo_file = os.path.join(folder, 'cairo-outlines.pdf')
    if not os.path.exists(cairo_file):
        write_cairo(cairo_file)
    made += [cairo_file, write_latex(folder), write_office(folder)]
    return [path for path in made if os.path.exists(path)]
