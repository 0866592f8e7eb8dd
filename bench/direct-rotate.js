// mutool run bench/direct-rotate.js FILE: rotates page 1 and saves the file
// incrementally, as `zarvel_direct rotate FILE` does.
var doc = new PDFDocument(scriptArgs[0]);
doc.findPage(0).put("Rotate", 90);
doc.save(scriptArgs[0], "incremental");
