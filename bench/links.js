// mutool run bench/links.js MODE OUT.pdf
// MuPDF's side of bench/compare-links: URI links made with createLink on new
// pages, then saved. MODE "one-page": 100,000 links on one page;
// "many-pages": 10 links on each of 10,000 pages.
var mode = scriptArgs[0];
var out = scriptArgs[1];
var pages = mode == "one-page" ? 1 : 10000;
var perPage = mode == "one-page" ? 100000 : 10;
var doc = new PDFDocument();
for (var p = 0; p < pages; ++p) {
  var pageObj = doc.addPage([0, 0, 612, 792], 0, doc.newDictionary(), "");
  doc.insertPage(-1, pageObj);
}
for (var p = 0; p < pages; ++p) {
  var page = doc.loadPage(p);
  for (var i = 0; i < perPage; ++i) {
    var y = 20 + (i % 700);
    page.createLink([72, y, 172, y + 10], "https://example.org/" + p + "/" + i);
  }
}
doc.save(out, "");
