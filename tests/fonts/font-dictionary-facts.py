#!/usr/bin/python3
"""What qpdf reads from the font dictionaries of a PDF, one line per font:

  N Subtype BaseFont program=P code=width ...

N is the object number of a dictionary with /Type /Font; for a Type0 font
Subtype and BaseFont are those of its first descendant. P is the object
number of the FontFile2 (TrueType) or FontFile (Type1) stream, 0 when none.
The widths are those of Widths (from FirstChar) or, for a Type0 font, of
the descendant's W array (a later entry overriding an earlier one).
"""
import json
import subprocess
import sys

doc = json.loads(subprocess.run(["qpdf", "--json=2", "--json-key=qpdf", sys.argv[1]],
                                capture_output=True, check=True).stdout)
objects = doc["qpdf"][1]


def value(ref):
    if isinstance(ref, str) and ref.endswith(" R"):
        entry = objects.get("obj:" + ref, {})
        if "value" in entry:
            return entry["value"]
        if "stream" in entry:
            return {"__stream": ref, **entry["stream"]["dict"]}
        return None
    return ref


def number(ref):
    return int(ref.split()[0]) if isinstance(ref, str) and ref.endswith(" R") else 0


for key, entry in objects.items():
    if not key.startswith("obj:") or not isinstance(entry.get("value"), dict):
        continue
    font = entry["value"]
    if value(font.get("/Type")) != "/Font":
        continue
    described = font
    widths = {}
    if value(font.get("/Subtype")) == "/Type0":
        kids = value(font.get("/DescendantFonts")) or []
        kid = value(kids[0]) if kids else None
        if isinstance(kid, dict):
            described = kid
            w = [value(item) for item in (value(kid.get("/W")) or [])]
            i = 0
            while i + 1 < len(w):
                if isinstance(w[i + 1], list):
                    for k, item in enumerate(w[i + 1]):
                        widths[int(w[i]) + k] = int(round(value(item)))
                    i += 2
                else:
                    for code in range(int(w[i]), int(w[i + 1]) + 1):
                        widths[code] = int(round(w[i + 2]))
                    i += 3
    else:
        first = value(font.get("/FirstChar"))
        for k, item in enumerate(value(font.get("/Widths")) or []):
            widths[int(first) + k] = int(round(value(item)))
    subtype = (value(described.get("/Subtype")) or "/-")[1:]
    base = (value(described.get("/BaseFont")) or "/-")[1:]
    descriptor = value(described.get("/FontDescriptor")) or {}
    program = {"TrueType": "/FontFile2", "Type1": "/FontFile"}.get(subtype)
    program_number = number(descriptor.get(program)) if program and isinstance(descriptor, dict) else 0
    print(key.split(":")[1].split()[0], subtype, base, "program=%d" % program_number,
          " ".join("%d=%d" % kv for kv in sorted(widths.items())))
