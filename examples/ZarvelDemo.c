/* A client of libzarvel.so in plain C, as an application would use it. On
 * the default instance's new document it draws, each group under a caption:
 * on page 1 shapes in colour, text in several standard fonts and in
 * embedded TrueType fonts of the machine's installed faces, two filled form
 * fields and the pictures OUTPUT_DIR/picture.png and OUTPUT_DIR/picture.jpg
 * when they are there (scripts/demo-pictures makes them); on page 2 one
 * barcode of each kind; from page 3 a table too long for one page. It saves
 * the document, loads the file back, reports what it reads, renders its
 * first page to a PNG picture, prints the start of that page's text and
 * saves a copy.
 *
 *   zarvel_demo OUTPUT_DIR
 */
#include <zarvel.h>

#include <stdio.h>
#include <string.h>

enum { kPathSize = 4096 };
/* The standard fonts used, by the numbers the library gives them. */
enum {
  kCourierBoldOblique = 2,
  kHelvetica = 4,
  kHelveticaBold = 5,
  kTimesBold = 9,
  kSymbol = 12,
  kStandardFontCount = 14
};
/* The table's header row and its items: more than one page holds. */
enum { kTableRows = 56 };

/* The layout, in millimetres from the top-left corner of the page (US
 * Letter, 215.9 x 279.4). Each group is a caption with what it shows below
 * it, kGroupGap above the next group. Text stands on its baseline, so a
 * line needs room above it for its ascent and below it for its descent. */
static const double kMargin = 20;         /* all round the page */
static const double kRightColumn = 110;   /* the second of two things side by side */
static const double kGroupGap = 10;
static const double kCaptionSize = 12;    /* points */
static const double kCaptionBaseline = 5; /* below the group's top */
static const double kCaptionHeight = 8;   /* from the group's top to what it shows */
static const double kFirstBaseline = 7;   /* below that, for 16-point text */
static const double kLinePitch = 9;       /* baseline to baseline of 16-point text */
static const double kDescent = 3;         /* room below the last baseline */
static const double kArcCentreX = 160;    /* right of the longest standard-font line */
static const double kArcRadius = 30;
static const double kBarcodeLeft = 25;    /* EAN-13's first digit stands left of its bars */

/* OUTPUT_DIR/name into `path`; 0 when it does not fit. */
static int JoinPath(char* path, const char* folder, const char* name) {
  size_t folderLength = strlen(folder);
  size_t nameLength = strlen(name);
  if (folderLength + 1 + nameLength + 1 > kPathSize) return 0;
  memcpy(path, folder, folderLength);
  path[folderLength] = '/';
  memcpy(path + folderLength + 1, name, nameLength + 1);
  return 1;
}

/* Points with two decimals, written without the C library's number
 * formatting, which follows the locale's decimal separator. */
static void PrintPoints(double value) {
  long hundredths = (long)(value * 100.0 + (value < 0 ? -0.5 : 0.5));
  if (hundredths < 0) {
    putchar('-');
    hundredths = -hundredths;
  }
  printf("%ld.%02ld", hundredths / 100, hundredths % 100);
}

/* Page 1 of the selected document as OUTPUT_DIR/page1.png at 100 dots per
 * inch, then the first lines of its text. */
static int RenderAndReadPage(int32_t id, const char* folder) {
  enum { kPng = 5, kPlainText = 0, kShownLines = 4 };
  char pngPath[kPathSize];
  const char* text;
  const char* end;
  int lines = 0;
  if (!JoinPath(pngPath, folder, "page1.png")) return 0;
  if (ZarvelSelectPage(id, 1) != 1 || ZarvelRenderPageToFile(id, 100, 1, kPng, pngPath) != 1) {
    fprintf(stderr, "zarvel_demo: cannot render page 1: %s\n", ZarvelLastRenderError(id));
    return 0;
  }
  printf("Rendered page 1 to %s\n", pngPath);
  printf("Text of page 1:\n");
  for (text = ZarvelGetPageText(id, kPlainText); *text != '\0' && lines < kShownLines; text = end) {
    end = strchr(text, '\n');
    if (end == NULL) end = text + strlen(text);
    if (end > text && (end[-1] == '\r' ? end - 1 > text : 1)) {
      printf("  %.*s\n", (int)(end - text - (end[-1] == '\r')), text);
      ++lines;
    }
    if (*end == '\n') ++end;
  }
  return 1;
}

/* Selects standard font `number`, adding it to the document the first time
 * only: each AddStandardFont call adds a font resource of its own. The
 * demo makes one document, so one table of ids serves. */
static void UseStandardFont(int32_t id, int32_t number) {
  static int32_t added[kStandardFontCount];
  if (added[number] == 0) {
    added[number] = ZarvelAddStandardFont(id, number);
  } else {
    ZarvelSelectFont(id, added[number]);
  }
}

/* A group's caption at `top`, bold and dark grey, one size for every
 * group; returns where what it shows begins. */
static double BeginGroup(int32_t id, double top, const char* caption) {
  UseStandardFont(id, kHelveticaBold);
  ZarvelSetTextSize(id, kCaptionSize);
  ZarvelSetTextColor(id, 0.25, 0.25, 0.25);
  ZarvelDrawText(id, kMargin, top + kCaptionBaseline, caption);
  return top + kCaptionHeight;
}

/* Three shapes side by side; returns the bottom of the group. */
static double DrawShapes(int32_t id, double top) {
  const double height = 30;
  top = BeginGroup(id, top, "Shapes, filled and outlined");
  ZarvelSetFillColor(id, 0.85, 0.1, 0.1);
  ZarvelDrawBox(id, kMargin, top, 55, height, 1);
  ZarvelSetFillColor(id, 0.1, 0.3, 0.8);
  ZarvelSetLineColor(id, 0, 0, 0);
  ZarvelSetLineWidth(id, 1);
  ZarvelDrawCircle(id, 107.5, top + height / 2, height / 2, 2);
  ZarvelSetFillColorCMYK(id, 0, 0, 1, 0);
  ZarvelDrawRoundedBox(id, 140, top, 55, height, 8, 1);
  return top + height;
}

/* One line in each of a few standard fonts (numbers as the library counts
 * them, 0 Courier ... 13 ZapfDingbats), and beside them text on an arc.
 * Text is UTF-8. Returns the bottom of the group. */
static double DrawTextSamples(int32_t id, double top) {
  static const struct {
    int32_t Font;
    double Size;
    const char* Text;
  } samples[] = {
      {kHelvetica, 16, "Helvetica: Gr\xC3\xBC\xC3\x9F Gott, \xE2\x82\xAC 12,50"},
      {kTimesBold, 16, "Times-Bold: \xE2\x80\x9CQuoted\xE2\x80\x9D text"},
      {kCourierBoldOblique, 14, "Courier-BoldOblique: fixed pitch"},
      {kSymbol, 16, "\xCE\xB1\xCE\xB2\xCE\xB3 \xCE\xB4 \xE2\x88\x91"},
  };
  size_t i;
  double baseline;
  top = BeginGroup(id, top, "Standard fonts, not embedded, and text on an arc");
  baseline = top + kFirstBaseline;
  for (i = 0; i < sizeof samples / sizeof samples[0]; ++i) {
    UseStandardFont(id, samples[i].Font);
    ZarvelSetTextSize(id, samples[i].Size);
    ZarvelSetTextColor(id, 0.1, 0.1, 0.3 + 0.2 * (double)i);
    ZarvelDrawText(id, kMargin, baseline, samples[i].Text);
    printf("Drew %s, ", ZarvelFontName(id));
    PrintPoints(ZarvelGetTextWidth(id, samples[i].Text));
    printf(" mm wide\n");
    baseline += kLinePitch;
  }
  UseStandardFont(id, kHelvetica);
  ZarvelSetTextSize(id, 14);
  ZarvelSetTextColor(id, 0.6, 0.1, 0.1);
  /* Right of the lines, round the top of a circle: left-aligned from 45
   * degrees left of the top, clockwise, so that it ends as far right of the
   * top; the circle's top lies a line's ascent below the group's top. */
  ZarvelDrawTextArc(id, kArcCentreX, top + kFirstBaseline + kArcRadius, kArcRadius, -45, "Zarvel text on an arc", 0);
  return baseline - kLinePitch + kDescent;
}

/* Text in installed TrueType faces, their programs embedded and compressed:
 * Arial (or the face the machine has in its place) and the same face with
 * the Cyrillic code page 1251. Returns the bottom of the group. */
static double DrawTrueTypeSamples(int32_t id, double top) {
  static const struct {
    const char* Face;
    const char* Text;
  } samples[] = {
      {"Arial", "TrueType, embedded: Gr\xC3\xBC\xC3\x9F Gott, \xE2\x82\xAC 12,50"},
      {"Arial {1251}", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80"},
  };
  size_t i;
  double baseline = BeginGroup(id, top, "TrueType fonts of the machine, embedded") + kFirstBaseline;
  ZarvelCompressFonts(id, 1);
  for (i = 0; i < sizeof samples / sizeof samples[0]; ++i) {
    if (ZarvelAddTrueTypeFont(id, samples[i].Face, 1) == 0) {
      printf("No installed face for %s\n", samples[i].Face);
      continue;
    }
    ZarvelSetTextSize(id, 16);
    ZarvelSetTextColor(id, 0.1, 0.4, 0.1);
    ZarvelDrawText(id, kMargin, baseline, samples[i].Text);
    printf("Drew %s, embedded (%d bytes of program)\n", ZarvelFontName(id), (int)ZarvelFontSize(id));
    baseline += kLinePitch;
  }
  return baseline - kLinePitch + kDescent;
}

/* A thin grey frame, so that a field shows where it is. */
static void FrameField(int32_t id, int32_t field) {
  ZarvelSetFormFieldBorderColor(id, field, 0.5, 0.5, 0.5);
  ZarvelSetFormFieldBorderStyle(id, field, 0.3, 0, 0, 0);
}

/* A text field and a check box, filled and read back. Returns the bottom of
 * the group. */
static double AddFormFields(int32_t id, double top) {
  const double height = 8;
  int32_t name, agree;
  top = BeginGroup(id, top, "Form fields, filled in: a text field and a check box");
  name = ZarvelNewFormField(id, "name", 1);
  ZarvelSetFormFieldBounds(id, name, kMargin, top, 80, height);
  ZarvelSetFormFieldValue(id, name, "Zarvel");
  FrameField(id, name);
  agree = ZarvelNewFormField(id, "agree", 3);
  ZarvelSetFormFieldBounds(id, agree, kRightColumn, top, height, height);
  ZarvelSetFormFieldValue(id, agree, "Yes");
  FrameField(id, agree);
  /* Appearances drawn by the library, so that every reader shows the same
   * fields: the text in its box, a check mark (style 1) on the left. */
  ZarvelUpdateAppearanceStream(id, name);
  ZarvelSetFormFieldCheckStyle(id, agree, 1, 0);
  /* A string result lasts until the next call of the instance. */
  printf("Form fields: %s = ", ZarvelGetFormFieldTitle(id, name));
  printf("\"%s\", ", ZarvelGetFormFieldValue(id, name));
  printf("%s = ", ZarvelGetFormFieldTitle(id, agree));
  printf("%s\n", ZarvelGetFormFieldValue(id, agree));
  return top + height;
}

/* A PNG fitted into a box and a JPEG turned a quarter, side by side.
 * Returns the bottom of the group. */
static double DrawPictures(int32_t id, const char* folder, double top) {
  const double width = 80, height = 50;
  char path[kPathSize];
  top = BeginGroup(id, top, "Pictures: a PNG fitted to its box, a JPEG turned");
  if (JoinPath(path, folder, "picture.png") && ZarvelAddImageFromFile(id, path, 0) != 0) {
    ZarvelFitImage(id, kMargin, top, width, height, 1, 1, 0);
    printf("Drew picture.png, %d x %d pixels\n", (int)ZarvelImageWidth(id), (int)ZarvelImageHeight(id));
  }
  if (JoinPath(path, folder, "picture.jpg") && ZarvelAddImageFromFile(id, path, 0) != 0) {
    ZarvelFitImage(id, kRightColumn, top, width, height, 1, 1, 1);
    printf("Drew picture.jpg, %d x %d pixels\n", (int)ZarvelImageWidth(id), (int)ZarvelImageHeight(id));
  }
  return top + height;
}

/* Page 1: each group under its caption, one below the other. */
static void DrawFirstPage(int32_t id, const char* folder) {
  double top = kMargin;
  top = DrawShapes(id, top) + kGroupGap;
  top = DrawTextSamples(id, top) + kGroupGap;
  top = DrawTrueTypeSamples(id, top) + kGroupGap;
  top = AddFormFields(id, top) + kGroupGap;
  DrawPictures(id, folder, top);
}

/* A barcode's name, right of it, level with its middle. */
static void DrawSymbolName(int32_t id, double middle, const char* name) {
  UseStandardFont(id, kHelvetica);
  ZarvelSetTextSize(id, 11);
  ZarvelSetTextColor(id, 0.25, 0.25, 0.25);
  ZarvelDrawText(id, kRightColumn, middle + 1.5, name);
}

/* One symbol of each kind on a page of their own, in black, each named on
 * its right: Code 39, EAN-13 with its digits, Code 128, POSTNET,
 * Interleaved 2 of 5 with a check digit and bearer bars, each as wide as a
 * 0.35 mm narrow bar makes it, and a Data Matrix symbol of 1 mm modules. */
static void DrawBarcodeSamples(int32_t id) {
  static const struct {
    const char* Text;
    int32_t Type;
    int32_t Options;
    const char* Name;
  } samples[] = {
      {"ZARVEL-39", 1, 0, "Code 39"},
      {"4006381333931", 2, 3, "EAN-13, with its digits"},
      {"Zarvel 128", 3, 0, "Code 128"},
      {"12345-6789", 4, 0, "POSTNET"},
      {"1234567", 5, 3, "Interleaved 2 of 5, bearer bars"},
  };
  const double height = 15, pitch = 30;
  size_t i;
  double top;
  ZarvelNewPage(id);
  top = BeginGroup(id, kMargin, "Barcodes, one of each kind");
  for (i = 0; i < sizeof samples / sizeof samples[0]; ++i) {
    double width = ZarvelGetBarcodeWidth(id, 0.35, samples[i].Text, samples[i].Type);
    if (samples[i].Type == 4) width = 70; /* POSTNET bars have a fixed size: the box only centres them */
    ZarvelSetFillColor(id, 0, 0, 0);
    if (ZarvelDrawBarcode(id, kBarcodeLeft, top, width, height, samples[i].Text, samples[i].Type,
                          samples[i].Options) == 1) {
      printf("Drew barcode type %d for \"%s\", ", (int)samples[i].Type, samples[i].Text);
      PrintPoints(width);
      printf(" mm wide\n");
    }
    DrawSymbolName(id, top + height / 2, samples[i].Name);
    top += pitch;
  }
  if (ZarvelDrawDataMatrixSymbol(id, kBarcodeLeft, top, 1, "Zarvel Data Matrix", 1, 0, 0) == 1)
    printf("Drew a Data Matrix symbol\n");
  DrawSymbolName(id, top + height / 2, "Data Matrix");
}

/* The inventory: a merged, coloured header row above bordered item rows. */
static int32_t MakeInventoryTable(int32_t id) {
  const int32_t table = ZarvelCreateTable(id, kTableRows, 3);
  int32_t row;
  ZarvelSetTableColumnWidth(id, table, 1, 1, 30);
  ZarvelSetTableColumnWidth(id, table, 2, 3, 60);
  ZarvelMergeTableCells(id, table, 1, 1, 1, 3);
  ZarvelSetTableCellContent(id, table, 1, 1, "<b>Inventory</b>, continued across pages");
  ZarvelSetTableCellAlignment(id, table, 1, 1, 1, 1, 4);
  ZarvelSetTableCellBackgroundColor(id, table, 1, 1, 1, 1, 0.2, 0.3, 0.6);
  ZarvelSetTableCellTextColor(id, table, 1, 1, 1, 1, 1, 1, 1);
  ZarvelSetTableCellTextSize(id, table, 1, 1, 1, 1, 12);
  for (row = 2; row <= kTableRows; ++row) {
    char text[64];
    snprintf(text, sizeof text, "Item %d", (int)row - 1);
    ZarvelSetTableCellContent(id, table, row, 1, text);
    ZarvelSetTableCellContent(id, table, row, 2, row % 3 == 0 ? "in stock, on the shelf by the door" : "in stock");
    ZarvelSetTableCellContent(id, table, row, 3, row % 2 == 0 ? "ordered" : "shipped");
    if (row % 2 == 0) ZarvelSetTableCellBackgroundColorCMYK(id, table, row, 1, row, 3, 0.05, 0, 0.1, 0);
  }
  ZarvelSetTableCellBorderColor(id, table, 2, 1, kTableRows, 3, 4, 0.1, 0.5, 0.1);
  ZarvelSetTableCellBorderWidth(id, table, 2, 1, kTableRows, 3, 4, 0.5);
  ZarvelSetTableBorderWidth(id, table, 0, 0.8);
  ZarvelSetTableBorderColor(id, table, 0, 0.2, 0.3, 0.6);
  return table;
}

/* The table on pages of its own, one after another: each page takes the
 * header row and then as many of the remaining rows as fit above the
 * bottom margin. */
static void DrawTableSample(int32_t id) {
  const int32_t table = MakeInventoryTable(id);
  const char* caption = "A table too long for one page";
  int32_t next = 2;
  int32_t pages = 0;
  while (next <= kTableRows && ZarvelNewPage(id) != 0) {
    const double bottom = ZarvelPageHeight(id) - kMargin;
    double top = BeginGroup(id, kMargin, caption);
    top += ZarvelDrawTableRows(id, table, kMargin, top, bottom - top, 1, 1);
    if (ZarvelDrawTableRows(id, table, kMargin, top, bottom - top, next, 0) <= 0) break;
    next = ZarvelGetTableLastDrawnRow(id, table) + 1;
    caption = "The table, continued";
    ++pages;
  }
  printf("Drew a table of %d rows on %d pages\n", (int)kTableRows, (int)pages);
}

int main(int argc, char** argv) {
  const char* folder = argc > 1 ? argv[1] : ".";
  const int32_t id = 0; /* the default instance: no create call needed */
  char demoPath[kPathSize];
  char copyPath[kPathSize];

  if (!JoinPath(demoPath, folder, "demo.pdf") || !JoinPath(copyPath, folder, "demo-copy.pdf")) {
    fprintf(stderr, "zarvel_demo: output folder name too long\n");
    return 1;
  }
  printf("Zarvel %s\n", ZarvelLibraryVersion(id));

  /* Every instance starts with one new document, selected, on page 1.
   * Draw in millimetres from the top-left corner. */
  ZarvelSetMeasurementUnits(id, 1);
  ZarvelSetOrigin(id, 1);
  DrawFirstPage(id, folder);
  DrawBarcodeSamples(id);
  DrawTableSample(id);

  if (ZarvelSaveToFile(id, demoPath) != 1) {
    fprintf(stderr, "zarvel_demo: cannot save %s\n", demoPath);
    return 1;
  }
  if (ZarvelLoadFromFile(id, demoPath) != 1) {
    fprintf(stderr, "zarvel_demo: cannot load %s back\n", demoPath);
    return 1;
  }
  /* The loaded file is now the selected document. */
  printf("Read %s: %d page(s), page 1 is ", ZarvelGetDocumentFileName(id), (int)ZarvelPageCount(id));
  PrintPoints(ZarvelPageWidth(id));
  printf(" x ");
  PrintPoints(ZarvelPageHeight(id));
  printf(" points, %d objects, %d image(s)\n", (int)ZarvelGetObjectCount(id), (int)ZarvelFindImages(id));
  printf("Read back: name = \"%s\"\n", ZarvelGetFormFieldValueByTitle(id, "name"));
  if (!RenderAndReadPage(id, folder)) return 1;

  if (ZarvelSaveToFile(id, copyPath) != 1) {
    fprintf(stderr, "zarvel_demo: cannot save %s\n", copyPath);
    return 1;
  }
  printf("Wrote %s and %s\n", demoPath, copyPath);
  return 0;
}
