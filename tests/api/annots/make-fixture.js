// mutool run make-fixture.js annots OUT
// mutool run make-fixture.js xfa OUT packets|xdp indented|plain
// Writes the fixtures of the annotation and XFA tests with MuPDF: two A4
// pages whose first carries one annotation of each kind the tags read, or a
// form whose XFA is a packet array or one XDP stream.
var doc = new PDFDocument();
var mode = scriptArgs[0];
var out = scriptArgs[1];

function name(n) { return doc.newName(n); }
function str(s) { return doc.newString(s); }
function addPage() { doc.insertPage(-1, doc.addPage([0, 0, 595, 842], 0, doc.newDictionary(), "")); }

function annot(subtype, rect, keys) {
  var a = doc.newDictionary();
  if (subtype !== null) { a.put("Type", name("Annot")); a.put("Subtype", name(subtype)); }
  a.put("Rect", rect);
  for (var k in keys) a.put(k, keys[k]);
  return doc.addObject(a);
}
function action(kind, keys) {
  var a = doc.newDictionary();
  a.put("S", name(kind));
  for (var k in keys) a.put(k, keys[k]);
  return a;
}
function fileSpec(f, uf) {
  var spec = doc.newDictionary();
  spec.put("Type", name("Filespec"));
  spec.put("F", str(f));
  spec.put("UF", str(uf));
  return spec;
}

function writeAnnotations() {
  addPage();
  addPage();
  var page2 = doc.findPage(1);
  var list = doc.newArray();
  var note = annot("Text", [200, 300, 100, 50], {
    Contents: str("Note text"), NM: str("note-1"), M: str("D:20240102030405Z"), T: str("Author"),
    Subj: str("Subject"), C: [1, 0.5, 0], F: 4 });
  list.push(note);
  list.push(annot("Link", [10, 800, 110, 820], { T: str("hidden"), Border: [0, 0, 0],
    A: action("URI", { URI: str("http://example.com/page") }) }));
  var dest = doc.newArray();
  dest.push(page2); dest.push(name("XYZ")); dest.push(0); dest.push(700); dest.push(0);
  list.push(annot("Link", [10, 700, 60, 720], { A: action("GoTo", { D: dest }) }));
  var remote = doc.newArray();
  remote.push(4); remote.push(name("Fit"));
  list.push(annot("Link", [10, 600, 60, 620],
    { A: action("GoToR", { F: fileSpec("other.pdf", "\u00fcber.pdf"), D: remote }) }));
  var win = doc.newDictionary();
  win.put("F", str("run.exe"));
  list.push(annot("Link", [10, 500, 60, 520],
    { A: action("Launch", { F: fileSpec("run.sh", "run-\u00e9.sh"), Win: win }) }));
  var embedded = doc.addStream("attached", doc.newDictionary());
  var ef = doc.newDictionary();
  ef.put("F", embedded);
  var attached = fileSpec("data.txt", "data.txt");
  attached.put("EF", ef);
  list.push(annot("FileAttachment", [300, 400, 320, 420], { FS: attached, C: [0.5], T: str("Attacher") }));
  list.push(annot("Widget", [300, 300, 400, 320], { FT: name("Tx"), T: str("field1"), C: [0, 0.25, 0.5, 1] }));
  list.push(annot(null, [1, 2, 3, 4], { T: str("no subtype"), C: [0.1, 0.2] }));
  list.push(annot("Text", [400, 100, 420, 120], { IRT: note, Contents: str("Reply") }));
  doc.findPage(0).put("Annots", list);
  doc.save(out, "compress=no");
}

var kTemplate = [
  '<template xmlns="http://www.xfa.org/schema/xfa-template/3.3/">',
  '<subform name="form1">',
  '<field name="name"><ui><textEdit/></ui></field>',
  '<subform name="address"><field name="zip"><ui><textEdit><border><edge thickness="1pt"/></border></textEdit></ui></field></subform>',
  '<field name="agree"><ui><checkButton/></ui></field>',
  '<field name="plain"/>',
  '</subform>',
  '</template>'];
var kDatasets = [
  '<xfa:datasets xmlns:xfa="http://www.xfa.org/schema/xfa-data/1.0/">',
  '<xfa:data>',
  '<form1>',
  '<name>Ann</name>',
  '<address><zip>12345</zip></address>',
  '<agree/>',
  '<sub><item>1</item><item>2</item></sub>',
  '</form1>',
  '</xfa:data>',
  '</xfa:datasets>'];

function packet(lines, indented) {
  if (!indented) return lines.join("");
  var text = "";
  for (var i = 0; i < lines.length; ++i) text += "  " + lines[i] + "\n";
  return text;
}

function writeXFA() {
  addPage();
  var indented = scriptArgs[3] == "indented";
  var acroForm = doc.newDictionary();
  acroForm.put("Fields", doc.newArray());
  if (scriptArgs[2] == "xdp") {
    var xdp = '<?xml version="1.0" encoding="UTF-8"?>\n<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/">' +
      (indented ? "\n" : "") + packet(kTemplate, indented) + packet(kDatasets, indented) + "</xdp:xdp>";
    acroForm.put("XFA", doc.addStream(xdp, doc.newDictionary()));
  } else {
    var packets = doc.newArray();
    packets.push(str("template"));
    packets.push(doc.addStream(packet(kTemplate, indented), doc.newDictionary()));
    packets.push(str("datasets"));
    packets.push(doc.addStream(packet(kDatasets, indented), doc.newDictionary()));
    acroForm.put("XFA", packets);
  }
  doc.getTrailer().get("Root").put("AcroForm", doc.addObject(acroForm));
  doc.save(out, "compress=no");
}

if (mode == "annots") writeAnnotations(); else writeXFA();
