#!/usr/bin/env python3
"""Holds the demo's PDF, as mutool reads it, to a layout a reader can read:
no text line over a placed image or over another text line, nothing past the
page, and the table's rows in order on consecutive pages with the barcode
page outside them. Prints each fault found and exits 1 when there is one.

    demo-layout-check.py TRACE.xml STEXT.xml

TRACE.xml is `mutool trace`'s output (the images, with the matrix each is
drawn with), STEXT.xml that of `mutool draw -F stext` (the text lines with
their boxes and the quads of their characters). Both give positions in
points from the page's top-left corner, y downwards.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

# Boxes may touch: mutool writes positions to a few decimals, and the
# library's own rounding of a position is far below this.
TOLERANCE = 0.1

TABLE_ROW = re.compile(r"^Item (\d+)$")
TABLE_HEADER = re.compile(r"^Inventory\b")
# The human-readable digits under the EAN-13 symbol mark the barcode page.
BARCODE_PAGE_MARK = re.compile(r"^4 006381 333931\b")


def numbers(text):
    return [float(value) for value in text.split()]


def rectangle(left, top, right, bottom):
    return [(left, top), (right, top), (right, bottom), (left, bottom)]


def image_outline(transform):
    """The corners of the unit square an image fills, through its matrix."""
    a, b, c, d, e, f = numbers(transform)
    return [(a * x + c * y + e, b * x + d * y + f) for x, y in ((0, 0), (1, 0), (1, 1), (0, 1))]


def penetration(first, second):
    """How deep two convex polygons overlap: the least overlap of their
    projections over every edge normal (separating axes); 0 or less when
    they do not meet."""
    depth = float("inf")
    for polygon in (first, second):
        for index, (x0, y0) in enumerate(polygon):
            x1, y1 = polygon[(index + 1) % len(polygon)]
            axis = (y0 - y1, x1 - x0)
            length = (axis[0] ** 2 + axis[1] ** 2) ** 0.5
            if length == 0:
                continue
            on_first = [(x * axis[0] + y * axis[1]) / length for x, y in first]
            on_second = [(x * axis[0] + y * axis[1]) / length for x, y in second]
            depth = min(depth, min(max(on_first), max(on_second)) - max(min(on_first), min(on_second)))
    return depth


class TextLine:
    """A line of text and the polygons it covers: its box when it runs
    along the page, each character's quad when it is turned (a box round
    turned text would cover what lies beside it)."""

    def __init__(self, element):
        self.chars = list(element.iter("char"))
        self.text = "".join(char.get("c", "") for char in self.chars).strip()
        dx, dy = numbers(element.get("dir"))
        self.turned = abs(dy) > 1e-3 or dx < 0
        if self.turned:
            self.shapes = [self.char_outline(char) for char in self.chars]
        else:
            self.shapes = [rectangle(*numbers(element.get("bbox")))]

    @staticmethod
    def char_outline(char):
        ul_x, ul_y, ur_x, ur_y, ll_x, ll_y, lr_x, lr_y = numbers(char.get("quad"))
        return [(ul_x, ul_y), (ur_x, ur_y), (lr_x, lr_y), (ll_x, ll_y)]

    def continues(self, previous):
        """Text set along a curve turns at every character, so mutool makes
        each character a line; a turned line that starts where the previous
        one's last character ends is the same line going on."""
        if not (self.turned and previous.turned and self.chars and previous.chars):
            return False
        last = previous.chars[-1]
        ul_x, ul_y, ur_x, ur_y = numbers(last.get("quad"))[:4]
        end_x = float(last.get("x")) + ur_x - ul_x
        end_y = float(last.get("y")) + ur_y - ul_y
        first = self.chars[0]
        ul_x, ul_y, _, _, ll_x, ll_y = numbers(first.get("quad"))[:6]
        height = ((ll_x - ul_x) ** 2 + (ll_y - ul_y) ** 2) ** 0.5
        return ((float(first.get("x")) - end_x) ** 2 + (float(first.get("y")) - end_y) ** 2) ** 0.5 < 0.5 * height

    def join(self, other):
        self.chars += other.chars
        self.text = "".join(char.get("c", "") for char in self.chars).strip()
        self.shapes += other.shapes


def read_text_pages(path):
    """Per page: (width, height, [TextLine])."""
    pages = []
    for page in ElementTree.parse(path).getroot().iter("page"):
        lines = []
        for element in page.iter("line"):
            line = TextLine(element)
            if lines and line.continues(lines[-1]):
                lines[-1].join(line)
            elif line.text:  # a line of spaces shows nothing
                lines.append(line)
        pages.append((float(page.get("width")), float(page.get("height")), lines))
    return pages


def read_trace_pages(path):
    """Per page: (media box size, [image outline])."""
    pages = []
    for page in ElementTree.parse(path).getroot().iter("page"):
        x0, y0, x1, y1 = numbers(page.get("mediabox"))
        images = [image_outline(element.get("transform"))
                  for element in page.iter() if element.tag in ("fill_image", "fill_image_mask")]
        pages.append(((abs(x1 - x0), abs(y1 - y0)), images))
    return pages


def describe(outline):
    xs = [x for x, _ in outline]
    ys = [y for _, y in outline]
    return "%.1f,%.1f-%.1f,%.1f" % (min(xs), min(ys), max(xs), max(ys))


def overlaps(first, second):
    return any(penetration(a, b) > TOLERANCE for a in first for b in second)


def outside(shape, width, height):
    return any(not (-TOLERANCE <= x <= width + TOLERANCE and -TOLERANCE <= y <= height + TOLERANCE)
               for x, y in shape)


def check_page(number, text_page, trace_page, faults):
    width, height, lines = text_page
    (media_width, media_height), images = trace_page
    # Positions count from the shown box's corner: the media box is that box
    # only when nothing crops it.
    if abs(width - media_width) > TOLERANCE or abs(height - media_height) > TOLERANCE:
        faults.append("page %d: shown %gx%g, media box %gx%g" % (number, width, height, media_width, media_height))
    for index, image in enumerate(images, 1):
        if outside(image, media_width, media_height):
            faults.append("page %d: image %d (%s) passes the page's edge" % (number, index, describe(image)))
    for index, line in enumerate(lines):
        if any(outside(shape, media_width, media_height) for shape in line.shapes):
            faults.append("page %d: text '%s' passes the page's edge" % (number, line.text))
        for image_index, image in enumerate(images, 1):
            if overlaps(line.shapes, [image]):
                faults.append("page %d: text '%s' lies on image %d (%s)"
                              % (number, line.text, image_index, describe(image)))
        for other in lines[index + 1:]:
            if overlaps(line.shapes, other.shapes):
                faults.append("page %d: text '%s' and '%s' lie on each other" % (number, line.text, other.text))


def check_table(text_pages, faults):
    """The table's rows, header or item, fill a run of pages with nothing
    else between them, items in order, none lost or drawn twice."""
    table_pages = []
    items = []
    barcode_pages = []
    for number, (_, _, lines) in enumerate(text_pages, 1):
        for line in lines:
            row = TABLE_ROW.match(line.text)
            if row:
                items.append(int(row.group(1)))
            if row or TABLE_HEADER.match(line.text):
                if number not in table_pages:
                    table_pages.append(number)
            if BARCODE_PAGE_MARK.match(line.text):
                barcode_pages.append(number)
    if not items:
        faults.append("no table row found")
        return
    if table_pages != list(range(table_pages[0], table_pages[-1] + 1)):
        faults.append("the table's rows are on pages %s, not one after another" % table_pages)
    if items != list(range(1, len(items) + 1)):
        faults.append("the table's items read %s, not 1 to %d in order" % (items, len(items)))
    if not barcode_pages:
        faults.append("no barcode page found")
    for number in barcode_pages:
        if table_pages[0] <= number <= table_pages[-1]:
            faults.append("the barcode page %d lies within the table's pages %s" % (number, table_pages))


def main(arguments):
    if len(arguments) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    trace_pages = read_trace_pages(arguments[1])
    text_pages = read_text_pages(arguments[2])
    faults = []
    if len(trace_pages) != len(text_pages) or not text_pages:
        faults.append("the trace has %d pages, the text %d" % (len(trace_pages), len(text_pages)))
    for number, (text_page, trace_page) in enumerate(zip(text_pages, trace_pages), 1):
        check_page(number, text_page, trace_page, faults)
    check_table(text_pages, faults)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
