/* A client of libzarvel.so in plain C, as an application would use it: it
 * draws shapes in colour and text in several standard fonts and in embedded
 * TrueType fonts of the machine's installed faces on the default
 * instance's new document, places the pictures OUTPUT_DIR/picture.png and
 * OUTPUT_DIR/picture.jpg when they are there (scripts/demo makes them), then
 * a table that continues on a second page, saves it, loads the file back,
 * reports what it reads, renders its first page to a PNG picture, prints the
 * start of that page's text and saves a copy.
 *
 *   zarvel_demo OUTPUT_DIR
 */
#include <zarvel.h>

#include <stdio.h>
#include <string.h>

enum { kPathSize = 4096 };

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

/* One line in each of a few standard fonts (numbers as the library counts
 * them, 0 Courier ... 13 ZapfDingbats), below the shapes. Text is UTF-8. */
static void DrawTextSamples(int32_t id) {
  static const struct {
    int32_t Font;
    double Size;
    const char* Text;
  } samples[] = {
      {4, 16, "Helvetica: Gr\xC3\xBC\xC3\x9F Gott, \xE2\x82\xAC 12,50"},
      {9, 16, "Times-Bold: \xE2\x80\x9CQuoted\xE2\x80\x9D text"},
      {2, 14, "Courier-BoldOblique: fixed pitch"},
      {12, 16, "\xCE\xB1\xCE\xB2\xCE\xB3 \xCE\xB4 \xE2\x88\x91"},
  };
  size_t i;
  double top = 130;
  int32_t helvetica = 0;
  for (i = 0; i < sizeof samples / sizeof samples[0]; ++i) {
    const int32_t font = ZarvelAddStandardFont(id, samples[i].Font);
    if (i == 0) helvetica = font;
    ZarvelSetTextSize(id, samples[i].Size);
    ZarvelSetTextColor(id, 0.1, 0.1, 0.3 + 0.2 * (double)i);
    ZarvelDrawText(id, 20, top, samples[i].Text);
    printf("Drew %s, ", ZarvelFontName(id));
    PrintPoints(ZarvelGetTextWidth(id, samples[i].Text));
    printf(" mm wide\n");
    top += 12;
  }
  ZarvelSelectFont(id, helvetica);
  ZarvelSetTextSize(id, 14);
  ZarvelSetTextColor(id, 0.6, 0.1, 0.1);
  /* Left-aligned from 60 degrees left of the top, clockwise. */
  ZarvelDrawTextArc(id, 105, 230, 30, -60, "Zarvel text on an arc", 0);
}

/* Text in installed TrueType faces, their programs embedded and compressed:
 * Arial (or the face the machine has in its place) and the same face with
 * the Cyrillic code page 1251. */
static void DrawTrueTypeSamples(int32_t id) {
  static const struct {
    const char* Face;
    const char* Text;
  } samples[] = {
      {"Arial", "TrueType, embedded: Gr\xC3\xBC\xC3\x9F Gott, \xE2\x82\xAC 12,50"},
      {"Arial {1251}", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80"},
  };
  size_t i;
  double top = 250;
  ZarvelCompressFonts(id, 1);
  for (i = 0; i < sizeof samples / sizeof samples[0]; ++i) {
    if (ZarvelAddTrueTypeFont(id, samples[i].Face, 1) == 0) {
      printf("No installed face for %s\n", samples[i].Face);
      continue;
    }
    ZarvelSetTextSize(id, 16);
    ZarvelSetTextColor(id, 0.1, 0.4, 0.1);
    ZarvelDrawText(id, 20, top, samples[i].Text);
    printf("Drew %s, embedded (%d bytes of program)\n", ZarvelFontName(id), (int)ZarvelFontSize(id));
    top += 10;
  }
}

/* A PNG fitted into a box and a JPEG turned a quarter, side by side, in
 * millimetres from the top left. */
static void DrawPictures(int32_t id, const char* folder) {
  char path[kPathSize];
  if (JoinPath(path, folder, "picture.png") && ZarvelAddImageFromFile(id, path, 0) != 0) {
    ZarvelFitImage(id, 20, 200, 80, 50, 1, 1, 0);
    printf("Drew picture.png, %d x %d pixels\n", (int)ZarvelImageWidth(id), (int)ZarvelImageHeight(id));
  }
  if (JoinPath(path, folder, "picture.jpg") && ZarvelAddImageFromFile(id, path, 0) != 0) {
    ZarvelFitImage(id, 110, 200, 80, 50, 1, 1, 1);
    printf("Drew picture.jpg, %d x %d pixels\n", (int)ZarvelImageWidth(id), (int)ZarvelImageHeight(id));
  }
}

/* One symbol of each kind on a page of their own, in black: Code 39, EAN-13
 * with its digits, Code 128, POSTNET, Interleaved 2 of 5 with a check digit
 * and bearer bars, each as wide as a 0.35 mm narrow bar makes it, and a Data
 * Matrix symbol of 1 mm modules. */
static void DrawBarcodeSamples(int32_t id) {
  static const struct {
    const char* Text;
    int32_t Type;
    int32_t Options;
  } samples[] = {
      {"ZARVEL-39", 1, 0}, {"4006381333931", 2, 3}, {"Zarvel 128", 3, 0}, {"12345-6789", 4, 0}, {"1234567", 5, 3},
  };
  size_t i;
  double top = 20;
  ZarvelNewPage(id);
  ZarvelSetFillColor(id, 0, 0, 0);
  for (i = 0; i < sizeof samples / sizeof samples[0]; ++i) {
    double width = ZarvelGetBarcodeWidth(id, 0.35, samples[i].Text, samples[i].Type);
    if (samples[i].Type == 4) width = 70; /* POSTNET bars have a fixed size: the box only centres them */
    if (ZarvelDrawBarcode(id, 25, top, width, 15, samples[i].Text, samples[i].Type, samples[i].Options) == 1) {
      printf("Drew barcode type %d for \"%s\", ", (int)samples[i].Type, samples[i].Text);
      PrintPoints(width);
      printf(" mm wide\n");
    }
    top += 30;
  }
  if (ZarvelDrawDataMatrixSymbol(id, 25, top, 1, "Zarvel Data Matrix", 1, 0, 0) == 1)
    printf("Drew a Data Matrix symbol\n");
}

/* A table with a merged, coloured header and bordered cells, started below
 * the text and continued on a new page with the rows that did not fit. */
static void DrawTableSample(int32_t id) {
  const int32_t rows = 12;
  const int32_t table = ZarvelCreateTable(id, rows, 3);
  int32_t row;
  int32_t next = 1;
  ZarvelSetTableColumnWidth(id, table, 1, 1, 30);
  ZarvelSetTableColumnWidth(id, table, 2, 3, 60);
  ZarvelMergeTableCells(id, table, 1, 1, 1, 3);
  ZarvelSetTableCellContent(id, table, 1, 1, "<b>Inventory</b>, continued across pages");
  ZarvelSetTableCellAlignment(id, table, 1, 1, 1, 1, 4);
  ZarvelSetTableCellBackgroundColor(id, table, 1, 1, 1, 1, 0.2, 0.3, 0.6);
  ZarvelSetTableCellTextColor(id, table, 1, 1, 1, 1, 1, 1, 1);
  ZarvelSetTableCellTextSize(id, table, 1, 1, 1, 1, 12);
  for (row = 2; row <= rows; ++row) {
    char text[64];
    snprintf(text, sizeof text, "Item %d", (int)row - 1);
    ZarvelSetTableCellContent(id, table, row, 1, text);
    ZarvelSetTableCellContent(id, table, row, 2, row % 3 == 0 ? "in stock, on the shelf by the door" : "in stock");
    ZarvelSetTableCellContent(id, table, row, 3, row % 2 == 0 ? "ordered" : "shipped");
    if (row % 2 == 0) ZarvelSetTableCellBackgroundColorCMYK(id, table, row, 1, row, 3, 0.05, 0, 0.1, 0);
  }
  ZarvelSetTableCellBorderColor(id, table, 2, 1, rows, 3, 4, 0.1, 0.5, 0.1);
  ZarvelSetTableCellBorderWidth(id, table, 2, 1, rows, 3, 4, 0.5);
  ZarvelSetTableBorderWidth(id, table, 0, 0.8);
  ZarvelSetTableBorderColor(id, table, 0, 0.2, 0.3, 0.6);
  /* 20 mm are left on page 1; the next page takes the rest. */
  ZarvelDrawTableRows(id, table, 20, 262, 15, next, 0);
  next = ZarvelGetTableLastDrawnRow(id, table) + 1;
  while (next <= rows && ZarvelNewPage(id) != 0) {
    if (ZarvelDrawTableRows(id, table, 20, 20, 240, next, 0) <= 0) break;
    next = ZarvelGetTableLastDrawnRow(id, table) + 1;
  }
  printf("Drew a table of %d rows on %d pages\n", (int)rows, (int)ZarvelPageCount(id));
}

/* A text field and a check box on page 1, filled and read back. */
static void AddFormFields(int32_t id) {
  int32_t name, agree;
  ZarvelSelectPage(id, 1);
  name = ZarvelNewFormField(id, "name", 1);
  ZarvelSetFormFieldBounds(id, name, 20, 130, 80, 8);
  ZarvelSetFormFieldValue(id, name, "Zarvel");
  agree = ZarvelNewFormField(id, "agree", 3);
  ZarvelSetFormFieldBounds(id, agree, 110, 130, 8, 8);
  ZarvelSetFormFieldValue(id, agree, "Yes");
  /* Appearances drawn by the library, so that every reader shows the same
   * fields: the text in its box, a check mark (style 1) on the left. */
  ZarvelUpdateAppearanceStream(id, name);
  ZarvelSetFormFieldCheckStyle(id, agree, 1, 0);
  /* A string result lasts until the next call of the instance. */
  printf("Form fields: %s = ", ZarvelGetFormFieldTitle(id, name));
  printf("\"%s\", ", ZarvelGetFormFieldValue(id, name));
  printf("%s = ", ZarvelGetFormFieldTitle(id, agree));
  printf("%s\n", ZarvelGetFormFieldValue(id, agree));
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
  ZarvelSetFillColor(id, 0.85, 0.1, 0.1);
  ZarvelDrawBox(id, 20, 20, 80, 40, 1);
  ZarvelSetFillColor(id, 0.1, 0.3, 0.8);
  ZarvelSetLineColor(id, 0, 0, 0);
  ZarvelSetLineWidth(id, 1);
  ZarvelDrawCircle(id, 150, 40, 20, 2);
  ZarvelSetFillColorCMYK(id, 0, 0, 1, 0);
  ZarvelDrawRoundedBox(id, 20, 80, 170, 30, 8, 1);
  DrawTextSamples(id);
  DrawTrueTypeSamples(id);
  DrawPictures(id, folder);
  DrawBarcodeSamples(id);
  AddFormFields(id);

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
