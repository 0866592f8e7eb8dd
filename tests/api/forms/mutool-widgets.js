// mutool run: every widget of every page as page|type|value|rect.
var doc = new Document(scriptArgs[0]);
for (var p = 0; p < doc.countPages(); ++p) {
  var widgets = doc.loadPage(p).getWidgets();
  for (var i = 0; i < widgets.length; ++i) {
    var w = widgets[i];
    var r = w.getRect();
    print((p + 1) + "|" + w.getFieldType() + "|" + w.getValue() + "|" +
          [Math.round(r[0]), Math.round(r[1]), Math.round(r[2]), Math.round(r[3])].join(" "));
  }
}
