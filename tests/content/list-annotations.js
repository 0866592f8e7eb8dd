// mutool run list-annotations.js FILE PAGE [PASSWORD]
// Lists the annotations of page PAGE (1-based) as MuPDF reads them, one a
// line: subtype, rectangle, and what the annotation says or points to.
// After them, the links MuPDF itself resolves on that page ("resolved URI").
var doc = new PDFDocument(scriptArgs[0]);
if (scriptArgs.length > 2) doc.authenticatePassword(scriptArgs[2]);
var pageNumber = parseInt(scriptArgs[1], 10);
var page = doc.findPage(pageNumber - 1);

function num(x) { return String(Math.round(x * 100) / 100); }
function rect(r) {
  var out = [];
  for (var i = 0; i < r.length; ++i) out.push(num(r.get(i).valueOf()));
  return "[" + out.join(" ") + "]";
}
function text(o) { return o && o.isString() ? o.asString() : "-"; }
function fileName(spec) {
  if (spec.isString()) return spec.asString();
  return spec.get("UF").isString() ? spec.get("UF").asString() : text(spec.get("F"));
}
function target(a) {
  var kind = a.get("S").asName();
  if (kind == "URI") return "URI " + text(a.get("URI"));
  if (kind == "GoTo") {
    var d = a.get("D");
    if (!d.isArray()) return "GoTo named " + text(d);
    return "GoTo page " + (doc.findPageNumber(d.get(0)) + 1) + " top " + num(d.get(3).valueOf());
  }
  if (kind == "GoToR") return "GoToR file " + fileName(a.get("F")) + " page " + d0(a);
  if (kind == "Launch") return "Launch file " + fileName(a.get("F"));
  if (kind == "JavaScript") return "JavaScript";
  return kind;
}
function d0(a) { return num(a.get("D").get(0).valueOf()); }

var annots = page.get("Annots");
for (var i = 0; i < annots.length; ++i) {
  var annot = annots.get(i);
  if (!annot.isDictionary()) { print("not a dictionary"); continue; }
  var subtype = annot.get("Subtype").asName();
  var line = subtype + " " + rect(annot.get("Rect"));
  if (subtype == "Link") line += " " + (annot.get("A").isDictionary() ? target(annot.get("A")) : "dest");
  else if (subtype == "Text") line += " " + annot.get("Name").asName() + " title " + text(annot.get("T")) + " contents " + text(annot.get("Contents"));
  else if (subtype == "FileAttachment") line += " file " + fileName(annot.get("FS")) + " contents " + text(annot.get("Contents"));
  else if (subtype == "SVG") line += " file " + fileName(annot.get("Resources").get("Names").get(1));
  else if (subtype == "3D") line += " " + annot.get("3DD").get("Subtype").asName();
  print(line);
}
var links = doc.loadPage(pageNumber - 1).getLinks();
for (var j = 0; j < links.length; ++j) print("resolved " + links[j].uri);
