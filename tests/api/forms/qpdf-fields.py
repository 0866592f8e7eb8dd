#!/usr/bin/python3
# Prints the fields qpdf reports for a PDF, one line each, sorted:
# fullname|type|flags|value|default|choices|quadding|page
import json
import subprocess
import sys

out = subprocess.run(["qpdf", "--json=1", "--json-key=acroform", sys.argv[1]],
                     capture_output=True, check=False).stdout
fields = json.loads(out)["acroform"]["fields"]
lines = set()
for f in fields:
    value = f.get("value")
    default = f.get("defaultvalue")
    lines.add("|".join(str(x) for x in [
        f.get("fullname"), f.get("fieldtype"), f.get("fieldflags"),
        value, default, ",".join(f.get("choices") or []), f.get("quadding"),
        f.get("pageposfrom1")]))
print("\n".join(sorted(lines)))
