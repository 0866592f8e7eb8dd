// The API object of a library instance: one method per export that it serves,
// named after the export without its "Zarvel" prefix (ZarvelLibraryVersion ->
// LibraryVersion). The calling frame finds the instance, converts the
// arguments and calls the method; the method never sees the instance id.
//
// Parameter and result types follow the kinds of the export table
// (api/ZarvelExports.inc), and the frame refuses to compile a method whose
// types differ:
//   I -> int32_t   D -> double   P -> const void*
//   S -> std::string_view (an argument; it lives until the method returns)
//   W -> std::u16string_view (the same, read as UTF-16LE)
//   a string result is returned as std::string (bytes; may hold zeros).
//
// Methods are grouped in families, each family in its own source file:
//   Zarvel0719.cpp           the object's life, version, last error code
//   Zarvel0719Selection.cpp  document and page selection, units and origin,
//                            and the measurement helpers of every family
//   Zarvel0719Documents.cpp  new, load, save and remove documents, file
//                            lists, the temp path, compatibility options
//   Zarvel0719Draw.cpp       paths, shapes, colours, line style, scale,
//                            precision and the layers of the current page
//   Zarvel0719Content.cpp    the selected layer's text, tags, compression,
//                            unsafe layers, graphics-state save and restore
//   Zarvel0719Resources.cpp  transparency, blend modes, separation colours,
//                            shaders and PostScript XObjects
//   Zarvel0719Security.cpp   encryption, passwords and permissions
//   Zarvel0719Text.cpp       standard fonts, text state, one-line text,
//                            measuring and text styles
//   Zarvel0719TextExtraction.cpp  the page's text read back, the page split
//                            into graphics and text layers
//   Zarvel0719TextBoxes.cpp  wrapped and multi-line text, text boxes and
//                            fitting, the break string
//   Zarvel0719Pages.cpp      new, inserted, cloned, deleted, moved and hidden
//                            pages, page sizes, boxes, rotation and labels
//   Zarvel0719Merge.cpp      merging documents, copying and extracting page
//                            ranges, shared layers, captured pages
//   Zarvel0719Outlines.cpp   outlines, their destinations and actions, and
//                            destination arrays
//   Zarvel0719JavaScript.cpp named, document, open-action and page scripts,
//                            links that run a script, the storage mode
//   Zarvel0719OptionalContent.cpp  optional content groups
//   Zarvel0719Metadata.cpp   the XML metadata stream, the file identifier,
//                            the pages' resource kinds
//   Zarvel0719EmbeddedFiles.cpp  attached files, named destinations
//   Zarvel0719Info.cpp       document information, custom Info and catalog
//                            entries, raw custom data to strings and files
//   Zarvel0719Catalog.cpp    page mode and layout, viewer preferences, open
//                            and page actions, base URL
//   Zarvel0719Tables.cpp     tables of markup-text cells
//   Zarvel0719Images.cpp     adding, selecting, drawing, fitting, masking,
//                            finding and saving images, page thumbnails

//   Zarvel0719Direct.cpp     files opened for direct access: pages,
//                            information, form fields, append and save as
//   Zarvel0719DirectRender.cpp  their captured pages, page text, images
//                            and rendering
// This file declares them all.
//
// The last error code: methods that report errors set it to 0 on entry and to
// a code when they fail; all others leave it alone, so a code stays readable
// until the next reporting method runs.
//
// File names and text cross the interface as UTF-8 and become wide text
// before any file is touched.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPainter.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelLists.h"
#include "images/ZarvelEmfRecords.h"
#include "images/ZarvelImage.h"
#include "render/devices/ZarvelGDIPlus.h"

namespace zarvel {

class TPDFAnnots;
class TPDFField;
class TPDFFont;
class TPDFForm;
class TPDFFontList;
class TPDFDocumentImages;
class TPDFImage;
class TPDFPageTree;
class TPDFPainter;
class TPDFCustomPrinter;
class TPDFTable;
class TPDFMetafileSurface;
struct TPDFCapturedPage;
namespace platform {
class TDrawingSurface;
}
struct TPageTextFonts;
struct TPageRenderCache;
class TZarvelStream;
class TSmartPDFLink;
struct TSmartPageRef;

// A file opened for direct access with the id callers hold for it (kind
// DirectFile, owned by the API object); the id dies with it.
struct TZarvelDirectFile {
  TZarvelDirectFile();
  ~TZarvelDirectFile();
  TZarvelDirectFile(const TZarvelDirectFile&) = delete;
  TZarvelDirectFile& operator=(const TZarvelDirectFile&) = delete;

  std::unique_ptr<TSmartPDFLink> Link;
  int32_t Id = 0;
};

// The facts of a file that ZarvelAnalyseFile gathered, with the id callers
// hold for them (kind Analysis, owned by the API object).
struct TZarvelAnalysis {
  TZarvelAnalysis();
  ~TZarvelAnalysis();
  TZarvelAnalysis(const TZarvelAnalysis&) = delete;
  TZarvelAnalysis& operator=(const TZarvelAnalysis&) = delete;

  std::vector<std::string> Items;
  int32_t Id = 0;
};

// An open document of an instance with the id that callers hold for it (an
// id of the process-wide handle table, kind Document, owned by the API
// object), and the file it was loaded from. The id is given back when the
// document goes, so a removed document's id is never found again.
struct TZarvelOpenDocument {
  TZarvelOpenDocument();
  ~TZarvelOpenDocument();
  TZarvelOpenDocument(const TZarvelOpenDocument&) = delete;
  TZarvelOpenDocument& operator=(const TZarvelOpenDocument&) = delete;

  TPDFDocument Document;
  int32_t Id = 0;
  std::u16string FileName;  // empty unless loaded from a file
  // A fill colour was chosen through the interface (the barcodes read it).
  bool FillColorChosen = false;
  // The font text is drawn in (a handle id of this document's fonts, 0 for
  // none) and its size, applied again whenever the painter lost them.
  int32_t SelectedFontId = 0;
  double TextSize = 12;
  // Named text styles (SaveStyle), in the order first saved.
  std::vector<TPainterStyle> Styles;
  // The XFA field names, read on the first call that needs them and kept
  // while the list is not empty; split once, so that asking for each name
  // in turn stays linear.
  std::vector<std::string> XFAFieldNames;
  // The fonts read for page text, kept from one page to the next.
  std::unique_ptr<TPageTextFonts> PageTextFonts;
  // The fonts and glyphs of page renders, kept from one page to the next.
  std::unique_ptr<TPageRenderCache> PageRenderCache;
};

// A named list of files (names as UTF-8), for the operations that work on
// many files at once.
// What ZarvelGetCanvasDC hands out a handle for: an EMF being recorded.
// The handle is given up with the recording.
// A canvas device context: an enhanced-metafile recording surface whose
// handle id names it as a drawing surface.
struct TZarvelCanvasRecording {
  TZarvelCanvasRecording(int32_t width, int32_t height);
  ~TZarvelCanvasRecording();
  TZarvelCanvasRecording(const TZarvelCanvasRecording&) = delete;
  TZarvelCanvasRecording& operator=(const TZarvelCanvasRecording&) = delete;
  int32_t Handle = 0;
  int32_t Width;
  int32_t Height;
  std::unique_ptr<TPDFMetafileSurface> Surface;  // nil when the size was refused
};

struct TZarvelFileList {
  std::string Name;
  TZarvelStringList Files;
};

// What "Producer" and "Creator" of the documents the library makes say.
inline constexpr std::string_view kProductString = "Zarvel PDF Library 7.19";

// Helvetica's place among the standard fonts (counted from 0): the font
// text gets when none is selected.
inline constexpr int32_t kHelvetica = 4;

// The export's result for a step that worked or not.
inline int32_t Result(bool ok) { return ok ? 1 : 0; }

// The most blank pages one call adds, in a document being edited or in a
// file under direct access.
inline constexpr int32_t kMaxNewPages = 99999;

class TZarvel0719 {
public:
  // Starts with one new document, selected, its page 1 selected.
  TZarvel0719();
  ~TZarvel0719();
  TZarvel0719(const TZarvel0719&) = delete;
  TZarvel0719& operator=(const TZarvel0719&) = delete;

  // ---------------------------------------------------- version and errors
  int32_t LastErrorCode() const;
  std::string LibraryVersion();

  // ------------------------------------------------------------ documents
  // New documents and loads are added at the end and selected.
  int32_t NewDocument();
  // 0 (nothing changes) for an unknown id or the only open document.
  int32_t RemoveDocument(int32_t documentID);
  int32_t SelectDocument(int32_t documentID);
  int32_t SelectedDocument();
  int32_t DocumentCount();
  // The id of the document at 1-based `index` in the list; 0 outside it.
  int32_t GetDocumentID(int32_t index);
  std::string GetDocumentFileName();

  // 1 loaded; 2 the file needs a password that was not given (or its pages
  // cannot be reached); 0 missing or damaged. Nothing is added unless 1.
  int32_t LoadFromFile(std::string_view fileName);
  // 1 or 0: bytes of a whole file, normally passed in a buffer.
  int32_t LoadFromString(std::string_view source);
  // Both set "ModDate" first. SaveToString leaves 999 as the last error
  // code when nothing could be written.
  int32_t SaveToFile(std::string_view fileName);
  std::string SaveToString();

  int32_t GetObjectCount();
  // The PDF text of object `objectNumber` (generation 0); empty if none.
  std::string GetObjectSource(int32_t objectNumber);
  // Has every object of the selected document loaded and parsed; 1.
  int32_t CheckObjects();
  int32_t Linearized();
  // The selected document's temp file for unloaded object texts.
  int32_t SetTempFile(std::string_view fileName);

  // ------------------------------------------------------------ file lists
  // List names compare without regard to ASCII case.
  int32_t AddToFileList(std::string_view listName, std::string_view fileName);
  int32_t ClearFileList(std::string_view listName);
  int32_t FileListCount(std::string_view listName);
  // The 1-based `index`-th file name; empty outside the list.
  std::string FileListItem(std::string_view listName, int32_t index);

  // ------------------------------------------------ temp path and options
  // The directory for temporary files, always ending in "/".
  std::string GetTempPath();
  // 0 (the old path stays) unless the directory exists and TestTempPath passes.
  int32_t SetTempPath(std::string_view path);
  // 1 when a file can be made, written and read back in the temp path.
  int32_t TestTempPath();
  // Items 100 to 199; mode 1 sets the option, 0 clears it.
  int32_t SetCompatibility(int32_t compatibilityItem, int32_t compatibilityMode);

  // ------------------------------------------------------------------ pages
  // 1 when page `pageNumber` is the current page afterwards.
  int32_t SelectPage(int32_t pageNumber);
  int32_t SelectedPage();
  int32_t PageCount();
  // The current page's size in the selected document's units.
  double PageWidth();
  double PageHeight();

  // ------------------------------------------ page operations (Pages.cpp)
  // New pages take the selected page's size. NewPage gives the new page's
  // number, NewPages (1..99999) and InsertPages (1..9999) the new page count,
  // 0 when the count is out of range or the document did not grow by it.
  int32_t NewPage();
  int32_t NewPages(int32_t pageCount);
  int32_t InsertPages(int32_t startPage, int32_t pageCount);
  // 0 unless 1 <= startPage <= endPage <= page count.
  int32_t ClonePages(int32_t startPage, int32_t endPage, int32_t repeatCount);
  // The new page count, or 0; a range past the end is cut, and one page
  // always remains. Page 1 is selected afterwards.
  int32_t DeletePages(int32_t startPage, int32_t pageCount);
  // Moves the selected page; 0 for its own number or outside the pages.
  int32_t MovePage(int32_t newPosition);
  // Takes the selected page out of the tree; 0 with fewer than 2 pages.
  int32_t HidePage();
  // 1 when the page took exactly that size; otherwise the old size stays.
  int32_t SetPageDimensions(double width, double height);
  // 0 while no image is selected.
  int32_t SetPageThumbnail();
  // One of the named paper sizes, any case, optionally with "LANDSCAPE".
  int32_t SetPageSize(std::string_view paperName);
  // Box types 1 MediaBox, 2 CropBox, 3 BleedBox, 4 TrimBox, 5 ArtBox.
  int32_t SetPageBox(int32_t boxType, double left, double top, double width, double height);
  int32_t SetCropBox(double left, double top, double width, double height);
  int32_t HasPageBox(int32_t boxType);
  // Dimension 0 left, 1 top, 2 width, 3 height, 4 right, 5 bottom.
  double GetPageBox(int32_t boxType, int32_t dimension);
  // 0 unless the angle is a multiple of 90.
  int32_t RotatePage(int32_t angle);
  int32_t PageRotation();
  int32_t CompressPage();
  // Style 0 none, 1 decimal, 2 upper roman, 3 lower roman, 4 upper letters,
  // 5 lower letters; 0 for any other. The prefix is UTF-8.
  int32_t AddPageLabels(int32_t start, int32_t style, int32_t offset, std::string_view prefix);
  int32_t ClearPageLabels();
  std::string GetPageLabel(int32_t page);
  // Colour space 1 DeviceRGB, 2 DeviceCMYK; 0 for another.
  int32_t SetPageTransparencyGroup(int32_t colorSpace, int32_t isolated, int32_t knockout);

  // ----------------------------------------------------- units and origin
  // 0 points, 1 millimetres, 2 inches; anything else is taken as 0.
  int32_t SetMeasurementUnits(int32_t units);
  // One user unit is `scale` points: the units factor becomes 1 / scale.
  // 0 (nothing changes) for a scale whose factor is 0 or not finite.
  int32_t SetScale(double scale);
  // 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; else 0.
  int32_t SetOrigin(int32_t origin);

  // ---------------------------------------------------------------- drawing
  // Measurements in the selected document's units and origin. Every method
  // returns 1, or 0 when the painter refuses the geometry (a zero sweep or
  // radius, a non-finite number) or a code is out of range. Shape options:
  // 0 stroke, 1 fill, 2 both; arcs also 3 (fill, stroke and close).
  int32_t StartPath(double x, double y);
  int32_t MovePath(double x, double y);
  int32_t AddLineToPath(double x, double y);
  int32_t AddCurveToPath(double x1, double y1, double x2, double y2, double x3, double y3);
  int32_t AddArcToPath(double centerX, double centerY, double totalAngle);
  int32_t ClosePath();
  int32_t DrawPath(int32_t pathFillMode);
  int32_t DrawPathEvenOdd(int32_t pathFillMode);
  int32_t SetClippingPath();
  int32_t SetClippingPathEvenOdd();
  int32_t DrawLine(double startX, double startY, double endX, double endY);
  int32_t DrawBox(double left, double top, double width, double height, int32_t drawOptions);
  int32_t DrawRoundedBox(double left, double top, double width, double height, double radius,
                         int32_t drawOptions);
  int32_t DrawCircle(double x, double y, double radius, int32_t drawOptions);
  int32_t DrawEllipse(double x, double y, double width, double height, int32_t drawOptions);
  // 0 when the sweep is 0 or beyond 360 degrees either way.
  int32_t DrawArc(double x, double y, double radius, double startAngle, double endAngle, int32_t pie,
                  int32_t drawOptions);
  int32_t DrawEllipticArc(double x, double y, double width, double height, double startAngle, double endAngle,
                          int32_t pie, int32_t drawOptions);
  int32_t SetFillColor(double red, double green, double blue);
  int32_t SetFillColorCMYK(double cyan, double magenta, double yellow, double black);
  int32_t SetLineColor(double red, double green, double blue);
  int32_t SetLineColorCMYK(double cyan, double magenta, double yellow, double black);
  int32_t SetLineWidth(double lineWidth);
  int32_t SetLineCap(int32_t lineCap);
  int32_t SetLineJoin(int32_t lineJoin);
  int32_t SetLineDash(double dashLength, double noDashLength);
  // Comma-separated lengths; 0 when the first is not above zero.
  int32_t SetCustomLineDash(std::string_view dashPattern, double dashPhase);
  int32_t GetOrigin();
  // 0 (nothing changes) when the resulting units factor is 0 or not finite.
  int32_t MultiplyScale(double multiplier);
  // 0 unless 2..8 decimals.
  int32_t SetPrecision(int32_t precision);

  // ------------------ graphics states, separation colours, shaders, PS
  // (Zarvel0719Resources.cpp) Each resource is made once by the document
  // and entered in the current page's resources when the painter uses it.
  // 0 unless 0..100 (percent let through).
  int32_t SetTransparency(int32_t transparency);
  // 0 unless 0..15.
  int32_t SetBlendMode(int32_t blendMode);
  // 0 when the name is empty or taken; `options` is not used.
  int32_t AddSeparationColor(std::string_view colorName, double c, double m, double y, double k,
                             int32_t options);
  // 0 for a colour or shader name never added.
  int32_t SetFillColorSep(std::string_view colorName, double tint);
  int32_t SetLineColorSep(std::string_view colorName, double tint);
  // 1 when made; 0 when the name is empty or taken. Extend only for 1.
  int32_t NewRGBAxialShader(std::string_view shaderName, double startX, double startY, double startRed,
                            double startGreen, double startBlue, double endX, double endY, double endRed,
                            double endGreen, double endBlue, int32_t extend);
  int32_t SetFillShader(std::string_view shaderName);
  int32_t SetLineShader(std::string_view shaderName);
  // The id of a new PostScript XObject of the selected document (0 when
  // none could be made); drawing refuses ids of other kinds or documents.
  int32_t NewPostScriptXObject(std::string_view postScript);
  int32_t DrawPostScriptXObject(int32_t xObjectID);

  // ----------------------------------------- layers of the current page
  int32_t LayerCount();
  // 1 when that layer is the selected one afterwards.
  int32_t SelectLayer(int32_t layerNumber);
  int32_t NewLayer();
  // 0 on a page with fewer than two layers.
  int32_t DeleteLayer();
  int32_t MoveLayer(int32_t fromLayer, int32_t toLayer);
  int32_t CombineLayers();
  int32_t EditableLayer();
  int32_t LayerSafe();
  int32_t BeginPageUpdate();
  int32_t EndPageUpdate();

  // -------------------------- page content (Zarvel0719Content.cpp)
  // 0 (nothing changes) unless 0 or 1. With 1, an empty last layer that the
  // library added to the page is removed when it is the selected one.
  int32_t UseUnsafeLayers(int32_t flag);
  // The selected layer's text with its filters undone; sets the last error
  // code to 0.
  std::string GetPageContent();
  // Stores the text in the selected layer and in the painter; 1.
  int32_t SetPageContent(std::string_view text);
  // Puts the selected layer's text between "q " and " Q "; 1.
  int32_t EncapsulateLayer();
  // The number of replacements in the selected layer's text.
  int32_t ReplaceTag(std::string_view tag, std::string_view newText);
  // Flate-compresses the content streams of every page; 1.
  int32_t CompressContent();
  // "q" and "Q" through the painter; 1.
  int32_t SaveState();
  int32_t LoadState();

  // ------------------- LGI dictionaries of the page (Zarvel0719PageLGI.cpp)
  // 1 when the text is one closed dictionary and was appended; else 0 and
  // nothing changes.
  int32_t AddLGIDictToPage(std::string_view dictionary);
  // `index` is 1-based.
  int32_t DeletePageLGIDict(int32_t index);
  std::string GetPageLGIDictContent(int32_t index);
  int32_t GetPageLGIDictCount();

  // --------------------------------------------------------------- security
  // The permission word: bits 0 to 7 allowed (print, copy, change, annotate,
  // fill in forms, copy for accessibility, assemble, print at full quality;
  // an argument sets its bit only when it is 1), bits 16 to 23 that byte XOR
  // 0xCD.
  int32_t EncodePermissions(int32_t canPrint, int32_t canCopy, int32_t canChange, int32_t canAnnotate,
                            int32_t canFillInFormFields, int32_t canCopyForAccessibility,
                            int32_t canAssemble, int32_t canPrintFull);
  // Key strength 0 RC4 40-bit, 1 RC4 128-bit, 2 AES 128-bit. 0 with the last
  // error code 103 (already encrypted), 101 (strength), 102 (check byte of
  // the permission word) or 104 (the document refused).
  int32_t Encrypt(std::string_view ownerPassword, std::string_view userPassword, int32_t keyStrength,
                  int32_t permissions);
  // 0 with code 103 on an encrypted document.
  int32_t EncryptWithFingerprint(std::string_view fingerprint);
  // Empty unless the document is encrypted and its key known.
  std::string GetEncryptionFingerprint();
  int32_t Decrypt();
  // 3 not encrypted, 4 unsupported encryption; else 1 user, 2 owner, 5 both,
  // 0 wrong (the held password stays).
  int32_t SetPassword(std::string_view password);
  // The password of every later load; kNoAdvancePassword for none.
  int32_t SetAdvancePassword(std::string_view password);
  int32_t SecurityInfo(int32_t securityItem);
  // 0 not encrypted, 1 supported standard handler, 2 other.
  int32_t EncryptionStatus();
  // Key length in bits.
  int32_t EncryptionStrength();
  // 1 RC4, 2 AES.
  int32_t EncryptionAlgorithm();

  // ------------------------------------------------------------------ text
  // (Zarvel0719Text.cpp) Text arrives as UTF-8 and is drawn in the selected
  // font's codes (WinAnsiEncoding for the Latin standard fonts, the font's
  // own codes for Symbol and ZapfDingbats); characters the font cannot show
  // are left out. Drawing and measuring add Helvetica to a document without
  // fonts. Font ids are handle ids of the selected document's fonts.
  // The Japanese font HeiseiKakuGo-W5, not embedded, in style 1 (plain), 2
  // (bold), 3 (bold italic) or 4 (italic); 0 for other numbers. Text drawn in
  // it is shown as its UTF-16 codes. The new font is selected.
  int32_t AddCJKFont(int32_t cjkFontID);
  // 0..13 (Courier ... ZapfDingbats); the new font is selected. 0 outside.
  int32_t AddStandardFont(int32_t standardFontID);
  // An installed face by name ("Arial", "Arial [Bold]", "Arial {1251}";
  // see TPDFFont::MakeTrueTypeFont); `embed` 1 embeds the program where the
  // face allows it, 2 embeds it anyway, 0 does not. Kerning pairs are taken
  // unless UseKerning is 2. The new font is selected; 0 when it cannot be
  // made.
  int32_t AddTrueTypeFont(std::string_view fontName, int32_t embed);
  // The face of a TrueType font file, embedded. The file is made known to
  // the font matcher of this process for this call only; nothing is written
  // to disk. 0 when the file is no font.
  int32_t AddTrueTypeFontFromFile(std::string_view fontFileName);
  // A Type 1 font from a PFM file (UTF-8 name) and the PFB file beside it,
  // embedded (TPDFFont::MakeType1Font); the new font is selected. 0 when
  // either file is missing or holds no program.
  int32_t AddType1Font(std::string_view fileName);
  // A subset of an installed face written as Type 3 (TPDFFont::
  // MakeSubsettedFont): `charsetIndex` 1..19 picks the Windows character set
  // (ANSI, default, symbol, Shift-JIS, Hangul, GB2312, Big5, OEM, Johab,
  // Hebrew, Arabic, Greek, Turkish, Vietnamese, Thai, Central European,
  // Cyrillic, Mac, Baltic), and the first 255 distinct characters of
  // `subsetChars` are drawn. The new font is selected; 0 when the index is
  // outside 1..19 or the font cannot be made.
  int32_t AddSubsettedFont(std::string_view fontName, int32_t charsetIndex, std::u16string_view subsetChars);
  // 0 for an id that is not a font of the selected document.
  int32_t SelectFont(int32_t fontID);
  int32_t SelectedFont();
  int32_t FontCount();
  // 1-based.
  int32_t GetFontID(int32_t index);
  // 0 or 1, the selected document's compress-fonts setting: at 1 the
  // programs of fonts embedded from now on are Flate-compressed. 0 (nothing
  // changed) for any other value.
  int32_t CompressFonts(int32_t compress);
  // The TrueType fonts of the selected document's pages become unembedded
  // Type 1 fonts of the same name (fonts/ZarvelReplaceFonts.h); always 1.
  int32_t ReplaceFonts();
  // The font dictionaries of the selected document become fonts of its list
  // (fonts/ZarvelFindFonts.h); the number added.
  int32_t FindFonts();
  // 1 when some page of the selected document has font resources.
  int32_t HasFontResources();
  // The embedded TrueType or Type 1 program of the selected font, decoded,
  // into the file (UTF-8 name); 0 when there is none or it cannot be written.
  int32_t SaveFontToFile(std::string_view fileName);
  std::string FontName();
  std::string FontReference();
  std::string FontFamily();
  // The font kind + 1; 0 without a font.
  int32_t FontType();
  // Bytes of the embedded TrueType program.
  int32_t FontSize();
  int32_t GetFontObjectNumber();
  int32_t CharWidth(int32_t charCode);
  int32_t SetCharWidth(int32_t charCode, int32_t newWidth);
  // 0/5 remove "Encoding", 1 MacRoman, 2 WinAnsi, 4 MacExpert; else 0.
  int32_t SetFontEncoding(int32_t encoding);
  int32_t SetFontFlags(int32_t fixedWidth, int32_t serif, int32_t symbolic, int32_t script, int32_t italic,
                       int32_t allCap, int32_t smallCap, int32_t forceBold);
  // Pairs are exactly two bytes of font codes; 0 otherwise.
  int32_t GetKerning(std::string_view charPair);
  int32_t SetKerning(std::string_view charPair, int32_t adjustment);
  int32_t FontHasKerning();
  // 0 off, 1 kern text, 2 off and no pairs for later TrueType fonts.
  int32_t UseKerning(int32_t kerning);
  // The codes of the selected font for the text; without a font the text
  // narrowed to bytes.
  std::string GetSubsetString(std::u16string_view subsetChars);
  // A PDF text string: PDFDocEncoding where it can, else FE FF + UTF-16BE.
  std::string ToPDFUnicode(std::u16string_view text);

  int32_t DrawText(double left, double top, std::string_view text);
  // 0 unless 0 <= angle <= 360 and the text is not empty.
  int32_t DrawRotatedText(double left, double top, double angle, std::string_view text);
  int32_t DrawSpacedText(double left, double top, double spacing, std::string_view text);
  // Options 0 outside, 1 inside the circle; 0 for other options, an empty
  // text or a radius of 0.
  int32_t DrawTextArc(double left, double top, double radius, double angle, std::string_view text,
                      int32_t options);
  int32_t AppendText(std::string_view text);
  // In text heights.
  int32_t AppendSpace(double relativeSpace);

  double GetTextWidth(std::string_view text);
  double GetTextAscent();
  double GetTextDescent();
  double GetTextHeight();
  double GetTextBound(int32_t position);
  double GetTextSize();

  // 0 without a font.
  int32_t SetTextSize(double textSize);
  int32_t SetTextAlign(int32_t textAlign);
  int32_t SetTextUnderline(int32_t underline);
  int32_t SetTextHighlight(int32_t highlight);
  int32_t SetTextMode(int32_t textMode);
  int32_t SetTextColor(double red, double green, double blue);
  int32_t SetTextColorCMYK(double c, double m, double y, double k);
  int32_t SetTextHighlightColor(double red, double green, double blue);
  int32_t SetTextHighlightColorCMYK(double c, double m, double y, double k);
  int32_t SetTextUnderlineColor(double red, double green, double blue);
  int32_t SetTextUnderlineColorCMYK(double c, double m, double y, double k);
  // 0 for a colour or shader name never added.
  int32_t SetTextColorSep(std::string_view colorName, double tint);
  int32_t SetTextHighlightColorSep(std::string_view colorName, double tint);
  int32_t SetTextUnderlineColorSep(std::string_view colorName, double tint);
  int32_t SetTextShader(std::string_view shaderName);
  int32_t SetTextSpacing(double spacing);
  int32_t SetTextWordSpacing(double wordSpacing);
  int32_t SetTextCharSpacing(double charSpacing);
  int32_t SetTextScaling(double scaling);
  int32_t SetTextRise(double rise);
  int32_t SetTextUnderlineDash(double dashOn, double dashOff);
  int32_t ClearTextFormatting();
  // Saves the text state under a name (case-sensitive), replacing a style
  // of that name; adds Helvetica first when no font is selected.
  int32_t SaveStyle(std::string_view styleName);
  // 0 for a name never saved (or removed).
  int32_t ApplyStyle(std::string_view styleName);
  int32_t RemoveStyle(std::string_view styleName);

  // (Zarvel0719TextExtraction.cpp) The current page's text as UTF-8: 0 and 1
  // plain, 2 one record a line (x, y, colour, size, font, text), 3 and 4
  // positioned lines in the document's units and origin (4 one word a
  // line); "" for other options. Sets the last error code to 0.
  std::string GetPageText(int32_t extractOptions);
  // The page's content as a graphics layer and a text layer; always 1.
  int32_t SplitPageText(int32_t options);

  // ------------------------------------- wrapped text and text boxes
  // (Zarvel0719TextBoxes.cpp) Lines break at the selected document's break
  // string (SetBreakString; CR LF at first), else at blanks; a word wider
  // than the width is cut. Box options: vertical alignment 0 centre, 1 top,
  // 2 bottom, 3..5 the same with the first line only; fitting takes 0..2
  // and 100..102, which also refuse a size at which a word is cut.
  // Positions, widths and heights are in the document's units; numbers that
  // are not finite draw nothing and give 0.
  // Lines split at `delimiter`, the first baseline at top; left is their
  // start, centre or end by the alignment.
  int32_t DrawMultiLineText(double left, double top, std::string_view delimiter, std::string_view text);
  // 0 for an empty text or a width narrower than "W".
  int32_t DrawWrappedText(double left, double top, double width, std::string_view text);
  // The number of lines kept; 0 also for options outside 0..5.
  int32_t DrawTextBox(double left, double top, double width, double height, std::string_view text,
                      int32_t options);
  // Turned `angle` degrees counter-clockwise about the upper left corner.
  int32_t DrawRotatedTextBox(double left, double top, double width, double height, double angle,
                             std::string_view text, int32_t options);
  // At the largest size, to 0.01 point and at most the text size, at which
  // the text fits; the text size stays.
  int32_t FitTextBox(double left, double top, double width, double height, std::string_view text,
                     int32_t options);
  int32_t FitRotatedTextBox(double left, double top, double width, double height, double angle,
                            std::string_view text, int32_t options);
  // Every wrapped line (UTF-8) followed by `delimiter`; empty unless the
  // width is wider than "W".
  std::string GetWrappedText(double width, std::string_view delimiter, std::string_view text);
  // The same with the break string after each line that ended at one.
  std::string GetWrappedTextBreakString(double width, std::string_view delimiter, std::string_view text);
  double GetWrappedTextHeight(double width, std::string_view text);
  int32_t GetWrappedTextLineCount(double width, std::string_view text);
  int32_t SetBreakString(std::string_view newBreakString);

  // ------------------------------------- merging, page ranges, captured pages
  // The other document is merged in and removed from the list.
  int32_t MergeDocument(int32_t documentID);
  // The number of files merged; the output is written only when all were.
  int32_t MergeFileList(std::string_view listName, std::string_view outputFileName);
  int32_t CopyPageRanges(int32_t documentID, std::string_view rangeList);
  // The pages go into a new document, which ends up selected.
  int32_t ExtractPages(int32_t startPage, int32_t pageCount);
  int32_t ExtractPageRanges(std::string_view rangeList);
  int32_t RemoveSharedLayers();
  // The captured page's id; the page leaves the page tree.
  int32_t CapturePage(int32_t pageNumber);
  int32_t CapturePageEx(int32_t pageNumber, int32_t options);
  int32_t DrawCapturedPage(int32_t captureID, double left, double top, double width, double height);
  int32_t DrawRotatedCapturedPage(int32_t captureID, double left, double bottom, double width, double height,
                                  double angle);

  // ------------------------------------- JavaScript (Zarvel0719JavaScript.cpp)
  // Script text and names cross as UTF-8. 0 (nothing changes) for an empty
  // package name, an action name not listed below, or without a page.
  // 0, 1 or 2 (string, stream, compressed stream); any other value stores 0.
  int32_t SetJavaScriptMode(int32_t jsMode);
  int32_t AddGlobalJavaScript(std::string_view packageName, std::string_view javaScript);
  std::string GetGlobalJavaScript(std::string_view packageName);
  int32_t RemoveGlobalJavaScript(std::string_view packageName);
  int32_t GlobalJavaScriptCount();
  std::string GlobalJavaScriptPackageName(int32_t index);
  int32_t SetOpenActionJavaScript(std::string_view javaScript);
  std::string GetOpenActionJavaScript();
  // Document actions "WC", "WS", "DS", "WP", "DP" (case matters).
  int32_t DocJavaScriptAction(std::string_view actionType, std::string_view javaScript);
  std::string GetDocJavaScript(std::string_view actionType);
  // Page actions "O" and "C" of the current page.
  int32_t PageJavaScriptAction(std::string_view actionType, std::string_view javaScript);
  std::string GetPageJavaScript(std::string_view actionType);
  // In the selected document's units and origin.
  int32_t AddLinkToJavaScript(double left, double top, double width, double height,
                              std::string_view javaScript, int32_t options);

  // ----------------------- optional content (Zarvel0719OptionalContent.cpp)
  // Group handles are ids of the selected document; 0 for an invalid one.
  // Raises the document's version to 1.5.
  int32_t NewOptionalContentGroup(std::string_view groupName);
  int32_t OptionalContentGroupCount();
  int32_t GetOptionalContentGroupID(int32_t index);
  std::string GetOptionalContentGroupName(int32_t optionalContentGroupID);
  int32_t SetOptionalContentGroupVisible(int32_t optionalContentGroupID, int32_t visible);
  int32_t SetOptionalContentGroupPrintable(int32_t optionalContentGroupID, int32_t printable);
  int32_t DeleteOptionalContentGroup(int32_t optionalContentGroupID);
  // The selected layer's drawing shows only while the group is on.
  int32_t SetLayerOptional(int32_t optionalContentGroupID);
  // The captured page's form shows only while the group is on.
  int32_t SetCapturedPageOptional(int32_t captureID, int32_t optionalContentGroupID);

  // ---------------- metadata, identifier, resources (Zarvel0719Metadata.cpp)
  // The XML text unchanged; 0 (nothing set) on an encrypted document.
  std::string GetDocumentMetadata();
  int32_t SetDocumentMetadata(std::string_view xmp);
  // Part 0 or 1 of the trailer's "ID": format 0 the bytes, 1 upper-case hex.
  std::string GetDocumentIdentifier(int32_t part, int32_t options);
  // The keys of the pages' "Resources", one a line (CR LF).
  std::string GetDocumentResourceList();

  // ------------- embedded files, named destinations (Zarvel0719EmbeddedFiles.cpp)
  // Names, titles and text properties cross as UTF-8; indexes count from 1.
  // The id of a new embedded file (for AddFileAttachment), 0 when the file
  // cannot be read.
  int32_t AddEmbeddedFile(std::string_view fileName, std::string_view mimeType);
  // 0 for an empty title, an unknown id or a title already attached.
  int32_t AddFileAttachment(std::string_view title, int32_t embeddedFileID);
  int32_t EmbedFile(std::string_view title, std::string_view fileName, std::string_view mimeType);
  int32_t EmbeddedFileCount();
  // Tag 1 file name, 2 MIME type, 3 creation date, 4 modification date, 5 title.
  std::string GetEmbeddedFileStrProperty(int32_t index, int32_t tag);
  // Tag 5 the size in bytes; 0 otherwise.
  int32_t GetEmbeddedFileIntProperty(int32_t index, int32_t tag);
  int32_t SetEmbeddedFileStrProperty(int32_t index, int32_t tag, std::string_view newValue);
  std::string GetEmbeddedFileContentToString(int32_t index);
  // The file is made (or emptied) first; 1 when content was written.
  int32_t GetEmbeddedFileContentToFile(int32_t index, std::string_view fileName);
  int32_t RemoveEmbeddedFile(int32_t index);
  // The destination id of the name, 0 when the document has none.
  int32_t GetNamedDestination(std::string_view destName);

  // ------------------------------- document information (Zarvel0719Info.cpp)
  // Keys: 0 the header version, 1 Author, 2 Title, 3 Subject, 4 Keywords,
  // 5 Creator, 6 Producer, 7 CreationDate, 8 ModDate. Both reset the last
  // error code.
  std::string GetInformation(int32_t infoKey);
  // Keys 0 to 6 (a version only "1.0" to "1.7"). 0 with code 201 on an
  // encrypted document, 202 for another key; 0 without a change when the
  // value would not read back as given.
  int32_t SetInformation(int32_t infoKey, std::string_view newValue);
  // Custom entries: keys that are no standard key of the Info dictionary
  // or the catalog (compared whole); reserved keys give "" and 0.
  std::string GetCustomInformation(std::string_view key);
  int32_t SetCustomInformation(std::string_view key, std::string_view newValue);
  std::string GetCatalogInformation(std::string_view key);
  int32_t SetCatalogInformation(std::string_view key, std::string_view newValue);
  // Location 1 Info, 2 catalog: "key1","key2"...
  std::string GetCustomKeys(int32_t location);
  // Raw bytes under a custom key; options 1 and 2 store catalog data as a
  // stream (2 compressed).
  std::string RetrieveCustomDataToString(std::string_view key, int32_t location);
  int32_t StoreCustomDataFromString(std::string_view key, std::string_view newValue, int32_t location,
                                    int32_t options);
  // 0 (the file untouched) when there is no data to write.
  int32_t RetrieveCustomDataToFile(std::string_view key, std::string_view fileName, int32_t location);
  int32_t StoreCustomDataFromFile(std::string_view key, std::string_view fileName, int32_t location,
                                  int32_t options);

  // ------------------------- viewer settings and actions (Zarvel0719Catalog.cpp)
  // Layouts 0..3 and modes 0..5; other values set 0.
  int32_t GetPageLayout();
  int32_t SetPageLayout(int32_t newPageLayout);
  int32_t GetPageMode();
  int32_t SetPageMode(int32_t newPageMode);
  // Options 1..16; 0 (nothing written) for an option or value out of range.
  int32_t GetViewerPreferences(int32_t option);
  int32_t SetViewerPreferences(int32_t option, int32_t newValue);
  int32_t SetOpenActionMenu(std::string_view menuItem);
  int32_t SetPageActionMenu(std::string_view menuItem);
  // Zoom -2..1600 (-1 fit, -2 fit width); 0 for a page outside the document.
  int32_t SetOpenActionDestination(int32_t openPage, int32_t zoom);
  // Zoom 0..1600, destination type 1..8, positions in the selected
  // document's units and origin.
  int32_t SetOpenActionDestinationFull(int32_t openPage, int32_t zoom, int32_t destType, double left,
                                       double top, double right, double bottom);
  // A destination id of the outline family, 0 without a GoTo open action.
  int32_t GetOpenActionDestination();
  // Always 0, as callers of this export expect; the URL is set all the same.
  int32_t SetBaseURL(std::string_view baseURL);

  // --------------------------------------- outlines (Zarvel0719Outlines.cpp)
  // Outline, destination and action ids are ids of the selected document; an
  // invalid one gives 0, 0.0 or an empty string and changes nothing. Titles
  // and scripts cross as UTF-8; links and file names as bytes. Positions are
  // in the selected document's units and origin.
  // Parent 0 is the top level; 0 for a page the document does not have.
  int32_t NewOutline(int32_t parent, std::string_view title, int32_t destPage, double destPosition);
  // Parent 0 is refused.
  int32_t NewStaticOutline(int32_t parent, std::string_view title);
  int32_t RemoveOutline(int32_t outlineID);
  // 0 when the ids are equal or the sibling lies inside the moved item.
  int32_t MoveOutlineAfter(int32_t outlineID, int32_t siblingID);
  int32_t MoveOutlineBefore(int32_t outlineID, int32_t siblingID);
  int32_t OutlineCount();
  // The 1-based `index`-th item in tree order.
  int32_t GetOutlineID(int32_t index);
  int32_t GetFirstOutline();
  int32_t GetFirstChildOutline(int32_t outlineID);
  int32_t GetNextOutline(int32_t outlineID);
  int32_t GetPrevOutline(int32_t outlineID);
  int32_t GetParentOutline(int32_t outlineID);
  std::string OutlineTitle(int32_t outlineID);
  int32_t SetOutlineTitle(int32_t outlineID, std::string_view newTitle);
  int32_t SetOutlineColor(int32_t outlineID, double red, double green, double blue);
  double GetOutlineColor(int32_t outlineID, int32_t colorComponent);
  // A flag counts only when it is 1. GetOutlineStyle: 1 italic + 2 bold.
  int32_t SetOutlineStyle(int32_t outlineID, int32_t setItalic, int32_t setBold);
  int32_t GetOutlineStyle(int32_t outlineID);
  int32_t OpenOutline(int32_t outlineID);
  int32_t CloseOutline(int32_t outlineID);
  int32_t SetOutlineJavaScript(int32_t outlineID, std::string_view javaScript);
  std::string GetOutlineJavaScript(int32_t outlineID);
  int32_t SetOutlineWebLink(int32_t outlineID, std::string_view link);
  std::string GetOutlineWebLink(int32_t outlineID);
  int32_t SetOutlineOpenFile(int32_t outlineID, std::string_view fileName);
  std::string GetOutlineOpenFile(int32_t outlineID);
  int32_t GetOutlineActionID(int32_t outlineID);
  int32_t CloneOutlineAction(int32_t outlineID);
  // The name in the action's "S"; empty for an invalid id.
  std::string GetActionType(int32_t actionID);
  // 0 (nothing changes) for a page the document does not have, or a zoom
  // outside -2..1600 (0..1600 for the full form).
  int32_t SetOutlineDestination(int32_t outlineID, int32_t destPage, double destPosition);
  int32_t SetOutlineDestinationZoom(int32_t outlineID, int32_t destPage, double destPosition, int32_t zoom);
  int32_t SetOutlineDestinationFull(int32_t outlineID, int32_t destPage, int32_t zoom, int32_t destType,
                                    double left, double top, double right, double bottom);
  int32_t GetOutlineDest(int32_t outlineID);
  int32_t GetOutlinePage(int32_t outlineID);
  // The 1-based page of a destination; a local one holding a page index gets
  // a reference to that page in its place, a remote one is never changed.
  int32_t GetDestPage(int32_t destID);
  // 1 XYZ, 2 Fit, 3 FitH, 4 FitV, 5 FitR, 6 FitB, 7 FitBH, 8 FitBV; else 0.
  int32_t GetDestType(int32_t destID);
  // Key 1 left, 2 top, 3 bottom, 4 right (in the caller's units and origin),
  // 5 zoom in percent.
  double GetDestValue(int32_t destID, int32_t valueKey);

  // ------------------------------------- barcodes (Zarvel0719Barcodes.cpp)
  // Positions and sizes in the selected document's units and origin; the
  // symbol is black unless a fill colour was chosen through the interface,
  // and the painter's text settings are the same afterwards. Types: 1 Code
  // 39, 2 EAN-13, 3 Code 128, 4 POSTNET, 5 Interleaved 2 of 5; options plus
  // 10 narrow the bars by 10 %; a text ending in "/RC", "/RA" or "/RU" is
  // turned clockwise, anticlockwise or upside down. 0 with last error 301
  // for a type and option that do not go together, 302 (EAN-13 non-digit),
  // 303 (EAN-13 check digit); 0 without a code for any other text the
  // symbology cannot carry and for positions or sizes that are not finite.
  int32_t DrawBarcode(double left, double top, double width, double height, std::string_view text,
                      int32_t barcode, int32_t options);
  // The symbol's width, in the caller's units, when its narrowest element is
  // `nominalWidth` wide (POSTNET: bars times `nominalWidth`); 0 for a refused
  // text or type.
  double GetBarcodeWidth(double nominalWidth, std::string_view text, int32_t barcode);
  // Encoding 1 (ASCII), size 0 (automatic) or 1..29, options 0; 0 (nothing
  // drawn) otherwise and for a text too long for the size or for 144 x 144.
  int32_t DrawDataMatrixSymbol(double left, double top, double moduleSize, std::string_view text,
                               int32_t encoding, int32_t symbolSize, int32_t options);

  // ----------------------------------------------------- markup text
  // (Zarvel0719Markup.cpp) Markup is UTF-8 (or UTF-16BE after FE FF); each
  // word is encoded with the font of its style as DrawText encodes text.
  // The font set argument has no effect.
  int32_t SetHTMLNormalFont(std::string_view fontSet, int32_t fontID);
  int32_t SetHTMLBoldFont(std::string_view fontSet, int32_t fontID);
  int32_t SetHTMLItalicFont(std::string_view fontSet, int32_t fontID);
  int32_t SetHTMLBoldItalicFont(std::string_view fontSet, int32_t fontID);
  // 0 unless the width is above 0 and every number is finite.
  int32_t DrawHTMLText(double left, double top, double width, std::string_view htmlText);
  // The text that did not fit, with its style state in front; empty when
  // all of it did (or the call was refused).
  std::string DrawHTMLTextBox(double left, double top, double width, double height, std::string_view htmlText);
  double GetHTMLTextHeight(double width, std::string_view htmlText);
  double GetHTMLTextWidth(double width, std::string_view htmlText);
  int32_t GetHTMLTextLineCount(double width, std::string_view htmlText);
  // The caller's UTF-8 text in the codes of `font` (DrawText's encoding).
  static std::string EncodeForFontObject(const TPDFFont* font, std::string_view text);
  // The frame around a markup call: painter settings saved and restored,
  // the markup fonts and tag definitions handed to the painter.
  template <class F>
  bool WithMarkupPainter(std::string_view htmlText, bool clearFormatting, F&& run);
  void PrepareHTMLFonts(TPDFPainter& painter);
  int32_t SetHTMLFont(int32_t slot, int32_t fontID);

  // ------------------------------- drawing settings (Zarvel0719Rendering.cpp)
  // 1 and the name stored when the file exists, else 0. The drawing is
  // built in: the name selects nothing.
  int32_t SetGDIPlusFileName(std::string_view dllFileName);
  // Option 0 the full canvas, 1 smoothing, 2 kept; NewValue 0 or 1. 0 for
  // anything else, nothing changed.
  int32_t SetGDIPlusOptions(int32_t optionID, int32_t newValue);
  // Handed to every rendering; all three flags set at start.
  TGDIPlusSettings GDIPlusSettings;

  // --------------------------------------------- printing (Zarvel0719Printing.cpp)
  // Printers are the spooler's (CUPS) destinations, named in UTF-8. One
  // print request at a time per process: a request holds the process-wide
  // printer from selection to the end of its job.
  // "name","name",... of every destination.
  std::string GetPrinterNames();
  // The spooler's default destination, empty when there is none.
  std::string GetDefaultPrinterName();
  // `n,"name"` CR LF per bin of the printer (or custom printer), n the
  // number option 9 of a custom printer takes.
  std::string GetPrinterBins(std::string_view printerName);
  // Bits 0-3 scaling, bit 4 auto-rotate, bits 8-23 450 + the title's index.
  int32_t PrintOptions(int32_t pageScaling, int32_t autoRotate, std::string_view title);
  // Pages (clamped to the document) printed as one job to the printer or
  // custom printer named; 1 when the spooler accepted the job.
  int32_t PrintDocument(std::string_view printerName, int32_t startPage, int32_t endPage, int32_t options);
  // The same job laid out for that printer, written to the file as PDF.
  int32_t PrintDocumentToFile(std::string_view printerName, int32_t startPage, int32_t endPage, int32_t options,
                              std::string_view fileName);
  // The key (32 upper-case hex digits) of a new custom printer.
  std::string NewCustomPrinter(std::string_view realPrinterName);
  int32_t SetupCustomPrinter(std::string_view customPrinterName, int32_t setting, int32_t newValue);
  // Tracking and pausing switches (100-105) and, for a tracked job, status
  // (200-207, 300-314) and control (401-403) codes.
  int32_t RequestPrinterStatus(int32_t statusCommand);

  std::vector<std::string> PrintTitles;
  // Keyed by the upper-cased key.
  std::map<std::string, std::unique_ptr<TPDFCustomPrinter>> CustomPrinters;
  std::string PrintToFileName;  // UTF-8, only during PrintDocumentToFile
  bool TrackJob = false;
  bool PauseNextJob = false;
  int32_t LastJobID = 0;
  std::string LastJobPrinter;

  // ------------------------------------ rendering (Zarvel0719Rendering.cpp)
  // Pages are clamped to 1..PageCount and the selected page selected again
  // afterwards. Formats: 0 BMP, 1 JPEG, 2 WMF, 3 EMF, 4 EPS, 5 PNG, 6 GIF,
  // 7 TIFF, 8 an EMF framed and turned as the bitmap is; other codes make
  // no file and give 0, as do targets over 32767 pixels a side or over the
  // pixel cap (LastRenderError says why).
  int32_t RenderPageToFile(int32_t dpi, int32_t page, int32_t options, std::string_view fileName);
  std::string RenderPageToString(int32_t dpi, int32_t page, int32_t options);
  // The memory of the last string result, lent by the export frame for one
  // call whose arguments cannot point into it (ZarvelFrame.h) and freed when
  // the call ends: RenderPageToString draws the next page where the last one
  // was, not in memory the system hands out fresh (DARenderPageToString too).
  std::string LentOutput;
  // `dc` is an id from GetCanvasDC; an id naming no live one gives 0.
  int32_t RenderPageToDC(int32_t dpi, int32_t page, int32_t dc);
  // One file per page, numbered through "%p" or in front of the extension;
  // rendered on several threads.
  int32_t RenderDocumentToFile(int32_t dpi, int32_t startPage, int32_t endPage, int32_t options,
                               std::string_view fileName);
  std::string LastRenderError() const { return fLastRenderError; }
  // The drawing surface of a live canvas id of this instance, else nullptr.
  platform::TDrawingSurface* FindCanvasDC(int32_t dc) const;

  // ------------------------------------------- tables (Zarvel0719Tables.cpp)
  // Table ids are ids of the selected document's tables; an invalid one
  // gives 0, 0.0 or an empty string and changes nothing. Rows and columns
  // count from 1; rectangles are first row, first column, last row, last
  // column; border index 0 is all four sides, 1 left, 2 top, 3 right, 4
  // bottom. Lengths are in the document's units, positions also in its
  // origin; text sizes are points. Non-finite values are refused.
  // 0 when the grid would exceed TPDFTable::kMaxCells; 0 rows or columns
  // give an empty table.
  int32_t CreateTable(int32_t rows, int32_t columns);
  // Draws the rows that fit under `height` from `firstRow` (last row 0: the
  // table's last) on the selected page; the height used, in points when
  // compatibility option 100 is set.
  double DrawTableRows(int32_t tableID, double left, double top, double height, int32_t firstRow, int32_t lastRow);
  int32_t GetTableLastDrawnRow(int32_t tableID);
  int32_t GetTableRowCount(int32_t tableID);
  int32_t GetTableColumnCount(int32_t tableID);
  // The new count; 0 unless count >= 1 and 1 <= position <= count + 1.
  int32_t InsertTableRows(int32_t tableID, int32_t position, int32_t count);
  int32_t InsertTableColumns(int32_t tableID, int32_t position, int32_t count);
  int32_t AppendTableRows(int32_t tableID, int32_t count);
  int32_t AppendTableColumns(int32_t tableID, int32_t count);
  int32_t MergeTableCells(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                          int32_t lastColumn);
  // Markup text.
  int32_t SetTableCellContent(int32_t tableID, int32_t row, int32_t column, std::string_view content);
  // 0..8: horizontal = code mod 3, vertical = code div 3.
  int32_t SetTableCellAlignment(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                                int32_t lastColumn, int32_t alignment);
  int32_t SetTableCellBackgroundColor(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                                      int32_t lastColumn, double red, double green, double blue);
  int32_t SetTableCellBackgroundColorCMYK(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                                          int32_t lastColumn, double cyan, double magenta, double yellow,
                                          double black);
  int32_t SetTableCellBorderColor(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                                  int32_t lastColumn, int32_t borderIndex, double red, double green, double blue);
  int32_t SetTableCellBorderColorCMYK(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                                      int32_t lastColumn, int32_t borderIndex, double cyan, double magenta,
                                      double yellow, double black);
  int32_t SetTableCellBorderWidth(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                                  int32_t lastColumn, int32_t borderIndex, double width);
  int32_t SetTableCellPadding(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                              int32_t lastColumn, int32_t borderIndex, double padding);
  // 0 for a component outside 0..1.
  int32_t SetTableCellTextColor(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                                int32_t lastColumn, double red, double green, double blue);
  int32_t SetTableCellTextColorCMYK(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                                    int32_t lastColumn, double cyan, double magenta, double yellow, double black);
  int32_t SetTableCellTextSize(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                               int32_t lastColumn, double textSize);
  int32_t SetTableColumnWidth(int32_t tableID, int32_t firstColumn, int32_t lastColumn, double width);
  // A height of 0 is measured from the content.
  int32_t SetTableRowHeight(int32_t tableID, int32_t firstRow, int32_t lastRow, double height);
  // The table's own sides.
  int32_t SetTableBorderColor(int32_t tableID, int32_t borderIndex, double red, double green, double blue);
  int32_t SetTableBorderColorCMYK(int32_t tableID, int32_t borderIndex, double cyan, double magenta, double yellow,
                                  double black);
  int32_t SetTableBorderWidth(int32_t tableID, int32_t borderIndex, double width);
  // Codes 101..137, 201..209 and 301 of TPDFTable::GetCellDblProperty and
  // its siblings.
  double GetTableCellDblProperty(int32_t tableID, int32_t row, int32_t column, int32_t propertyCode);
  int32_t GetTableCellIntProperty(int32_t tableID, int32_t row, int32_t column, int32_t propertyCode);
  std::string GetTableCellStrProperty(int32_t tableID, int32_t row, int32_t column, int32_t propertyCode);


  // ------------------------------------------- images (Zarvel0719Images.cpp)
  // Adding selects the new image; 0 (selection kept) when nothing was added.
  // Options: the 1-based TIFF page, -1 for the TIFF's first page as a bitmap,
  // 1 for the alpha channel of an RGBA PNG.
  int32_t AddImageFromFile(std::string_view fileName, int32_t options);
  int32_t AddImageFromFileOffset(std::string_view fileName, int32_t offset, int32_t dataLength, int32_t options);
  int32_t AddImageFromString(std::string_view source, int32_t options);
  int32_t GetImagePageCount(std::string_view fileName);
  int32_t SelectImage(int32_t imageID);
  int32_t SelectedImage();
  int32_t ImageCount();
  int32_t GetImageID(int32_t index);
  int32_t ImageWidth();
  int32_t ImageHeight();
  int32_t ImageType();
  int32_t ImageHorizontalResolution();
  int32_t ImageVerticalResolution();
  int32_t ImageResolutionUnits();
  int32_t ImageFillColor();
  // The drawing methods give 0, writing nothing, for a zero or non-finite
  // size and for an image without width or height.
  int32_t DrawImage(double left, double top, double width, double height);
  int32_t DrawScaledImage(double left, double top, double scale);
  int32_t DrawRotatedImage(double left, double bottom, double width, double height, double angle);
  int32_t FitImage(double left, double top, double width, double height, int32_t hAlign, int32_t vAlign,
                   int32_t rotate);
  int32_t SetImageMask(double fromRed, double fromGreen, double fromBlue, double toRed, double toGreen,
                       double toBlue);
  int32_t SetImageMaskCMYK(double fromC, double fromM, double fromY, double fromK, double toC, double toM,
                           double toY, double toK);
  int32_t SetImageAsMask(int32_t maskType);
  int32_t SetImageMaskFromImage(int32_t imageID);
  int32_t ReverseImage(int32_t reset);
  int32_t SetImageOptional(int32_t optionalContentGroupID);
  int32_t ReplaceImage(int32_t originalImageID, int32_t newImageID);
  int32_t FindImages();
  // 0, writing nothing, for an image without stored data.
  int32_t SaveImageToFile(std::string_view fileName);
  int32_t CompressImages(int32_t compress);
  int32_t SetJPEGQuality(int32_t quality);
  int32_t SetPNGTransparencyColor(int32_t red, int32_t green, int32_t blue);
  // Kept for rendering: JPEG quality 1..100, the transparent colour of PNG
  // output (red in the low byte) and whether it is used.
  int32_t JPEGQuality() const { return fJPEGQuality; }
  uint32_t PNGTransparencyColor() const { return fPNGTransparencyColor; }
  bool PNGTransparencyEnabled() const { return fPNGTransparencyEnabled; }

  // ------------------ form fields (Zarvel0719Forms*.cpp)
  // Indexes are 1-based. "Plain" exports take 1..FormFieldCount; the others
  // also take a sub-item index (0x55 in the top byte, the field in bits 8..23,
  // the 1-based sub name in bits 0..7), which stands for the widget of a
  // check box or radio group that carries that state. Titles, values,
  // captions, descriptions and scripts are UTF-8; names, font names, links
  // and sub names pass as bytes. Positions and lengths are in the document's
  // units and origin.
  int32_t AddFormFieldSub(int32_t index, std::string_view subName);
  // 0 unless annotation `index` (1-based) of the selected page is a widget
  // without "Parent"; then 1 when it is listed as a field, 2 when not. 0
  // without a form.
  int32_t AttachAnnotToForm(int32_t index);
  // Draws the field's appearance (every widget's current state for a radio
  // group) on its page and deletes the field. Plain indexes of types 1..5.
  // 0, nothing changed, when a text, push-button or choice widget shown on
  // a page has no appearance stream to draw.
  int32_t FlattenFormField(int32_t index);
  int32_t IsAnnotFormField(int32_t index);
  int32_t AddFormFont(int32_t fontID);
  int32_t DeleteFormField(int32_t index);
  int32_t FindFormFieldByTitle(std::string_view title);
  int32_t FormFieldCount();
  int32_t FormFieldHasParent(int32_t index);
  int32_t FormFieldJavaScriptAction(int32_t index, std::string_view actionType, std::string_view javaScript);
  int32_t FormFieldWebLinkAction(int32_t index, std::string_view actionType, std::string_view link);
  int32_t GetFormFieldAlignment(int32_t index);
  int32_t GetFormFieldAnnotFlags(int32_t index);
  double GetFormFieldBackgroundColor(int32_t index, int32_t colorComponent);
  double GetFormFieldBorderColor(int32_t index, int32_t colorComponent);
  double GetFormFieldBorderProperty(int32_t index, int32_t propKey);
  int32_t GetFormFieldBorderStyle(int32_t index);
  double GetFormFieldBound(int32_t index, int32_t edge);
  std::string GetFormFieldCaption(int32_t index);
  std::string GetFormFieldChildTitle(int32_t index);
  int32_t GetFormFieldChoiceType(int32_t index);
  double GetFormFieldColor(int32_t index, int32_t colorComponent);
  int32_t GetFormFieldComb(int32_t index);
  std::string GetFormFieldDefaultValue(int32_t index);
  std::string GetFormFieldDescription(int32_t index);
  int32_t GetFormFieldFlags(int32_t index);
  std::string GetFormFieldFontName(int32_t index);
  std::string GetFormFieldJavaScript(int32_t index, std::string_view actionType);
  int32_t GetFormFieldKidCount(int32_t index);
  int32_t GetFormFieldMaxLen(int32_t index);
  int32_t GetFormFieldPage(int32_t index);
  int32_t GetFormFieldPrintable(int32_t index);
  int32_t GetFormFieldReadOnly(int32_t index);
  int32_t GetFormFieldRotation(int32_t index);
  int32_t GetFormFieldSubCount(int32_t index);
  std::string GetFormFieldSubName(int32_t index, int32_t subIndex);
  int32_t GetFormFieldSubTempIndex(int32_t index, int32_t subIndex);
  int32_t GetFormFieldTabOrder(int32_t index);
  int32_t GetFormFieldTextFlags(int32_t index, int32_t valueKey);
  double GetFormFieldTextSize(int32_t index);
  std::string GetFormFieldTitle(int32_t index);
  int32_t GetFormFieldType(int32_t index);
  std::string GetFormFieldValue(int32_t index);
  std::string GetFormFieldValueByTitle(std::string_view title);
  int32_t GetFormFieldVisible(int32_t index);
  std::string GetFormFieldWebLink(int32_t index, std::string_view actionType);
  int32_t GetFormFontCount();
  std::string GetFormFontName(int32_t fontIndex);
  int32_t NewChildFormField(int32_t index, std::string_view title, int32_t fieldType);
  int32_t NewFormField(std::string_view title, int32_t fieldType);
  int32_t RemoveAppearanceStream(int32_t index);
  int32_t SetFormFieldAlignment(int32_t index, int32_t alignment);
  int32_t SetFormFieldAnnotFlags(int32_t index, int32_t newFlags);
  int32_t SetFormFieldBackgroundColor(int32_t index, double red, double green, double blue);
  int32_t SetFormFieldBackgroundColorCMYK(int32_t index, double c, double m, double y, double k);
  int32_t SetFormFieldBackgroundColorSep(int32_t index, std::string_view colorName, double tint);
  int32_t SetFormFieldBorderColor(int32_t index, double red, double green, double blue);
  int32_t SetFormFieldBorderColorCMYK(int32_t index, double c, double m, double y, double k);
  int32_t SetFormFieldBorderColorSep(int32_t index, std::string_view colorName, double tint);
  int32_t SetFormFieldBorderStyle(int32_t index, double borderWidth, int32_t borderStyle, double dashOn, double dashOff);
  int32_t SetFormFieldBounds(int32_t index, double left, double top, double width, double height);
  int32_t SetFormFieldCalcOrder(int32_t index, int32_t order);
  // Check boxes and radio widgets only; style 0..4, position 0..2.
  int32_t SetFormFieldCheckStyle(int32_t index, int32_t checkStyle, int32_t position);
  int32_t SetFormFieldCaption(int32_t index, std::string_view newCaption);
  int32_t SetFormFieldChildTitle(int32_t index, std::string_view newTitle);
  int32_t SetFormFieldColor(int32_t index, double red, double green, double blue);
  int32_t SetFormFieldColorCMYK(int32_t index, double c, double m, double y, double k);
  int32_t SetFormFieldColorSep(int32_t index, std::string_view colorName, double tint);
  int32_t SetFormFieldComb(int32_t index, int32_t comb);
  int32_t SetFormFieldDefaultValue(int32_t index, std::string_view newDefaultValue);
  int32_t SetFormFieldDescription(int32_t index, std::string_view newDescription);
  int32_t SetFormFieldFlags(int32_t index, int32_t newFlags);
  int32_t SetFormFieldFont(int32_t index, int32_t fontIndex);
  int32_t SetFormFieldHighlightMode(int32_t index, int32_t newMode);
  int32_t SetFormFieldIcon(int32_t index, int32_t iconType, int32_t captureID);
  int32_t SetFormFieldIconStyle(int32_t index, int32_t placement, int32_t scale, int32_t scaleType, int32_t horizontalShift, int32_t verticalShift);
  int32_t SetFormFieldMaxLen(int32_t index, int32_t newMaxLen);
  int32_t SetFormFieldOptional(int32_t index, int32_t optionalContentGroupID);
  int32_t SetFormFieldPage(int32_t index, int32_t newPage);
  int32_t SetFormFieldPrintable(int32_t index, int32_t newPrintable);
  int32_t SetFormFieldReadOnly(int32_t index, int32_t readOnly);
  int32_t SetFormFieldRotation(int32_t index, int32_t angle);
  int32_t SetFormFieldStandardFont(int32_t index, int32_t standardFontID);
  int32_t SetFormFieldTabOrder(int32_t index, int32_t order);
  int32_t SetFormFieldTextFlags(int32_t index, int32_t multiline, int32_t password, int32_t fileSelect, int32_t doNotSpellCheck, int32_t doNotScroll);
  int32_t SetFormFieldTextSize(int32_t index, double newTextSize);
  int32_t SetFormFieldValue(int32_t index, std::string_view newValue);
  int32_t SetFormFieldValueByTitle(std::string_view title, std::string_view newValue);
  int32_t SetFormFieldVisible(int32_t index, int32_t newVisible);
  int32_t SetNeedAppearances(int32_t needAppearances);
  // 1 when the field's normal appearance was built; 0 when it was not (no
  // such field, a type whose appearance is not built here, no size).
  int32_t UpdateAppearanceStream(int32_t index);

  // ------------------------------------- XFA form data (Zarvel0719XFA.cpp)
  // Names and values are UTF-8; "getxfa:" and "setxfa:" name whole packets.
  std::string GetXFAFormFieldValue(std::string_view xfaFieldName);
  int32_t SetXFAFormFieldValue(std::string_view xfaFieldName, std::string_view newValue);
  std::string GetXFAFormFieldNames(std::string_view delimiter);
  int32_t GetXFAFormFieldCount();
  std::string GetXFAFormFieldName(int32_t index);
  int32_t SetXFAFormFieldAccess(std::string_view xfaFieldName, int32_t newAccess);
  int32_t SetXFAFormFieldBorderPresence(std::string_view xfaFieldName, int32_t newPresence);
  int32_t SetXFAFormFieldBorderWidth(std::string_view xfaFieldName, double borderWidth);
  int32_t SetXFAFormFieldBorderColor(std::string_view xfaFieldName, double red, double green, double blue);

  // ----------------------- annotations and links (Zarvel0719Annots.cpp)
  // Annotation numbers are 1-based; tags are the property ids 101..131.
  int32_t AnnotationCount();
  double GetAnnotDblProperty(int32_t index, int32_t tag);
  int32_t GetAnnotIntProperty(int32_t index, int32_t tag);
  std::string GetAnnotStrProperty(int32_t index, int32_t tag);
  int32_t SetAnnotStrProperty(int32_t index, int32_t tag, std::string_view newValue);
  int32_t SetAnnotContents(int32_t index, std::string_view newContents);
  // An action id that GetActionType and the other action exports take.
  int32_t GetAnnotActionID(int32_t index);
  // 1 exactly when an annotation was removed.
  int32_t DeleteAnnotation(int32_t index);
  int32_t CheckPageAnnots();
  int32_t AddLinkToWeb(double left, double top, double width, double height, std::string_view link,
                       int32_t options);
  int32_t AddLinkToPage(double left, double top, double width, double height, int32_t page, double position,
                        int32_t options);
  // Nothing for a page below 1.
  int32_t AddLinkToFile(double left, double top, double width, double height, std::string_view fileName,
                        int32_t page, double position, int32_t newWindow, int32_t options);
  int32_t AddLinkToLocalFile(double left, double top, double width, double height, std::string_view fileName,
                             int32_t options);
  // `fileID` is an id AddEmbeddedFile of this document gave.
  int32_t AddLinkToEmbeddedFile(double left, double top, double width, double height, int32_t fileID,
                                std::string_view contents, int32_t iconType);
  int32_t AddNoteAnnotation(double left, double top, int32_t annotType, double popupLeft, double popupTop,
                            double popupWidth, double popupHeight, std::string_view title,
                            std::string_view contents, double red, double green, double blue, int32_t open);
  // Regular files only, up to a size cap; the document gets the name
  // without its folder. Bit 0 of the U3D options: activate on open.
  int32_t AddSVGAnnotationFromFile(double left, double top, double width, double height, std::string_view fileName,
                                   int32_t options);
  int32_t AddU3DAnnotationFromFile(double left, double top, double width, double height, std::string_view fileName,
                                   int32_t options);

  // ------------------------ direct access to files (Zarvel0719Direct.cpp)
  // Lengths in PDF points. Files are ids of this instance; pages are ids of
  // their file (one per page), dead with it. Every method gives 0, 0.0 or ""
  // for an id that is not live. Opening sets 401 (cannot be opened), 404
  // (bad password, or encrypted with a handler not supported), 409 (not a
  // PDF structure) or 411 (no such file); SaveAs 501 (bad file id), 402
  // (the output is the open file, a folder or locked) or 403 (writing
  // failed; the output untouched). Append and SaveAs close the file when
  // they succeed; a failed append leaves the file as it was and open.
  int32_t DAOpenFile(std::string_view fileName, std::string_view password);
  int32_t DAOpenFileReadOnly(std::string_view fileName, std::string_view password);
  int32_t DACloseFile(int32_t fileHandle);
  // 1 appended, 2 opened read-only (nothing written), 0 otherwise.
  int32_t DAAppendFile(int32_t fileHandle);
  int32_t DASaveAsFile(int32_t fileHandle, std::string_view outputFileName);
  int32_t DAGetPageCount(int32_t fileHandle);
  int32_t DAFindPage(int32_t fileHandle, int32_t page);
  int32_t DANewPage(int32_t fileHandle);
  // The page count after adding.
  int32_t DANewPages(int32_t fileHandle, int32_t pageCount);
  int32_t DAHidePage(int32_t fileHandle, int32_t pageRef);
  // Options 0: before the target, else after it.
  int32_t DAMovePage(int32_t fileHandle, int32_t pageRef, int32_t targetPageRef, int32_t options);
  int32_t DAPageRotation(int32_t fileHandle, int32_t pageRef);
  // 0 for an angle that is not a multiple of 90; `relative` has no effect.
  int32_t DARotatePage(int32_t fileHandle, int32_t pageRef, int32_t angle, int32_t relative);
  double DAGetPageWidth(int32_t fileHandle, int32_t pageRef);
  double DAGetPageHeight(int32_t fileHandle, int32_t pageRef);
  int32_t DASetPageSize(int32_t fileHandle, int32_t pageRef, double width, double height);
  std::string DAGetPageContent(int32_t fileHandle, int32_t pageRef);
  std::string DAGetInformation(int32_t fileHandle, std::string_view key);
  int32_t DASetInformation(int32_t fileHandle, std::string_view key, std::string_view newValue);
  int32_t DAGetObjectCount(int32_t fileHandle);
  std::string DAGetObjectSource(int32_t fileHandle, int32_t objectNumber);
  int32_t DAGetFormFieldCount(int32_t fileHandle);
  std::string DAGetFormFieldTitle(int32_t fileHandle, int32_t fieldIndex);
  std::string DAGetFormFieldValue(int32_t fileHandle, int32_t fieldIndex);

  // ------- captures, text, images, rendering (Zarvel0719DirectRender.cpp)
  // A captured page is an id of its file: another file's is refused (0).
  // Box option 1 takes the crop box.
  int32_t DACapturePage(int32_t fileHandle, int32_t pageRef);
  int32_t DACapturePageEx(int32_t fileHandle, int32_t pageRef, int32_t boxOption);
  // 0 when the captured page has an empty or missing box.
  int32_t DADrawCapturedPage(int32_t fileHandle, int32_t capturedPage, int32_t destPageRef, double left,
                             double bottom, double width, double height);
  // Options: the extraction mode (0 plain, 1 and 2 records, 3 lines, 4
  // lines of words).
  std::string DAExtractPageText(int32_t fileHandle, int32_t pageRef, int32_t options);
  // Image lists are ids of their file, kept until it is closed.
  int32_t DAGetPageImageList(int32_t fileHandle, int32_t pageRef);
  int32_t DAGetImageListCount(int32_t fileHandle, int32_t imageListHandle);
  // Items are 1-based.
  std::string DAGetImageDataToString(int32_t fileHandle, int32_t imageListHandle, int32_t imageIndex);
  int32_t DASaveImageDataToFile(int32_t fileHandle, int32_t imageListHandle, int32_t imageIndex,
                                std::string_view imageFileName);
  // 400 kind, 401 width, 402 height; other numbers 0.
  int32_t DAGetImageIntProperty(int32_t fileHandle, int32_t imageListHandle, int32_t imageIndex, int32_t propertyID);
  // 501..508: x and y of the corners 1, 2, 4 and 3; other numbers 0.
  double DAGetImageDblProperty(int32_t fileHandle, int32_t imageListHandle, int32_t imageIndex, int32_t propertyID);
  // Formats as RenderPageToFile writes them; an unknown one gives 0 and no
  // file. The renderer's message is kept for LastRenderError.
  int32_t DARenderPageToFile(int32_t fileHandle, int32_t pageRef, int32_t options, int32_t dpi,
                             std::string_view fileName);
  std::string DARenderPageToString(int32_t fileHandle, int32_t pageRef, int32_t options, int32_t dpi);
  // Onto a canvas device context, as RenderPageToDC draws.
  int32_t DARenderPageToDC(int32_t fileHandle, int32_t pageRef, int32_t dpi, int32_t dc);

  // ----------------------------- file-to-file operations (Zarvel0719FileOps.cpp)
  // 1 written, else 0 with the last error code (401 to 410); an output
  // appears only when complete.
  int32_t EncryptFile(std::string_view inputFileName, std::string_view outputFileName,
                      std::string_view ownerPassword, std::string_view userPassword, int32_t strength,
                      int32_t permissions);
  int32_t DecryptFile(std::string_view inputFileName, std::string_view outputFileName, std::string_view password);
  // An analysis id of this instance, 0 on failure.
  int32_t AnalyseFile(std::string_view inputFileName, std::string_view password);
  // Item 0 to 31 of a live analysis of this instance; empty otherwise.
  std::string GetAnalysisInfo(int32_t analysisID, int32_t item);
  int32_t DeleteAnalysis(int32_t analysisID);
  int32_t MergeFiles(std::string_view firstFileName, std::string_view secondFileName,
                     std::string_view outputFileName);
  // The number of files merged; a message per file in the list named
  // listName + "Result".
  int32_t MergeFileListFast(std::string_view listName, std::string_view outputFileName);
  int32_t ExtractFilePages(std::string_view inputFileName, std::string_view outputFileName,
                           std::string_view rangeText);
  std::string ExtractFilePageContent(std::string_view inputFileName, std::string_view password, int32_t page);
  // The page's text in an extraction mode (as DAExtractPageText); 404 for
  // a password that does not open the file, 409 for no PDF structure, 401
  // when the text cannot be read.
  std::string ExtractFilePageText(std::string_view inputFileName, std::string_view password, int32_t page,
                                  int32_t options);
  std::string GetFileMetadata(std::string_view inputFileName);
  // 1 signed, else the failure's code (2 to 12); the last error code stays.
  int32_t SignFile(std::string_view inputFileName, std::string_view inputPassword, std::string_view fieldName,
                   std::string_view outputFileName, std::string_view pfxFileName, std::string_view pfxPassword,
                   std::string_view reason, std::string_view location, std::string_view contactInfo);

  // ------------------------------------- canvas device context (Zarvel0719Metafiles.cpp)
  // No graphics interface of this platform draws on device contexts: the
  // handle names a recording this object holds, an EMF of our own writer
  // whose header sizes it CanvasWidth x CanvasHeight pixels at 96 dpi. A
  // second call discards the first recording. 0 for a size below 1.
  int32_t GetCanvasDC(int32_t canvasWidth, int32_t canvasHeight);
  // Ends the recording and makes it the only content of a new document's
  // page, sized recording / DPI x 72 points: 1, or 0 without a recording,
  // for a DPI that is not a positive finite number (the recording stays),
  // and for options -1 (a bitmap: that needs the renderer).
  int32_t LoadFromCanvasDC(double dpi, int32_t options);
  // The EMF or placeable WMF file as a new image of the selected document
  // (type 0, a form of the metafile's size) that becomes the selected
  // image: its id, or 0 (selection kept) for a file that is missing or no
  // metafile, and for graphics options 1 (a bitmap needs the renderer).
  // Font options have no effect.
  int32_t ImportEMFFromFile(std::string_view fileName, int32_t fontOptions, int32_t graphicsOptions);

  // ------------------------------------- helpers shared by every family
  TZarvelOpenDocument& Selected() { return *fSelected; }
  TPDFDocument& SelectedDoc() { return fSelected->Document; }
  // The open document of this instance with that id, or nullptr; the id is
  // tested against the handle table before anything is dereferenced.
  TZarvelOpenDocument* FindDocument(int32_t documentID);
  // The selected document's page tree (nullptr when it has none).
  TPDFPageTree* SelectedPageTree();
  // The painter of the selected document's page tree (nullptr without one).
  TPDFPainter* SelectedPainter();
  // Runs `change` on the selected page's painter: 1, or 0 without a page.
  template <class F>
  int32_t WithPainter(F&& change) {
    TPDFPainter* painter = SelectedPainter();
    if (painter == nullptr) return 0;
    change(*painter);
    return 1;
  }

  // Caller measurements to PDF points on the selected document: lengths
  // divide by the units factor; coordinates also count from the origin's
  // corner of the current page.
  double UnitsToPoints(double value);
  double UserToPointsX(double x);
  double UserToPointsY(double y);
  // And back, for results handed to the caller.
  double PointsToUnits(double value);
  double PointsToUserX(double x);
  double PointsToUserY(double y);
  // The same for a position on `page` (a page dictionary of the selected
  // document) rather than the current page: a destination's coordinates
  // count from the corner of the page it leads to. The current page when
  // nil.
  double UserToPointsXOn(TPDFDictionary* page, double x);
  double UserToPointsYOn(TPDFDictionary* page, double y);
  double PointsToUserXOn(TPDFDictionary* page, double x);
  double PointsToUserYOn(TPDFDictionary* page, double y);
  // Page `pageNumber` (from 1) of the selected document; nil when it has
  // none of that number.
  TPDFDictionary* PageDictionary(int32_t pageNumber);

  // Whether compatibility option `item` ("[item]") is set.
  bool CompatibilityOption(int32_t item) const;
  const std::u16string& TempPath() const { return fTempPath; }

private:
  int32_t OpenDirectFile(std::string_view fileName, std::string_view password, bool readOnly);
  // The link of a live file id of this instance, else nullptr.
  TSmartPDFLink* FindDirectFile(int32_t fileHandle);
  bool DARenderBytes(int32_t fileHandle, int32_t pageRef, int32_t format, int32_t dpi, std::string& bytes);
  // The link and page of two live ids, else false.
  bool FindDirectPage(int32_t fileHandle, int32_t pageRef, TSmartPDFLink*& link, TSmartPageRef& page);
  void CloseDirectFile(int32_t fileHandle);

  // A document made for this instance and given an id, with the advance
  // password; nullptr when the handle table has no id left. Not yet listed.
  std::unique_ptr<TZarvelOpenDocument> MakeOpenDocument();
  // Appends, selects and returns the id.
  int32_t AddDocument(std::unique_ptr<TZarvelOpenDocument> document);
  // The loader behind LoadFromFile and LoadFromString: 1, 2 or 0 as
  // LoadFromFile gives them.
  int32_t LoadDocumentFromStream(TZarvelStream& stream, std::u16string_view fileName);
  int32_t LoadDocumentFromString(std::string bytes, std::u16string_view fileName);
  int32_t FinishLoad(std::unique_ptr<TZarvelOpenDocument> document, bool loaded,
                     std::u16string_view fileName);
  // Sets "ModDate" to now (ignored where the document refuses changes).
  void StampModDate();
  TZarvelFileList* FindFileList(std::string_view listName);
  double CurrentPageWidthPoints();
  double CurrentPageHeightPoints();
  // Enters a captured page in the current page's resources and has `draw`
  // place it; 0 for an id that is no captured page of the selected document.
  int32_t PlaceCapturedPage(int32_t captureID,
                            const std::function<bool(TPDFPainter&, const TPDFCapturedPage&)>& draw);

  // In the order they were made or loaded; never empty.
  std::vector<std::unique_ptr<TZarvelOpenDocument>> fDocuments;
  // The recording behind the canvas handle, or none.
  std::unique_ptr<TZarvelCanvasRecording> fCanvas;
  std::string fLastRenderError;
  // The page in the format's bytes; false when refused.
  bool RenderPageBytes(int32_t dpi, int32_t page, int32_t options, std::string& bytes);
  TZarvelOpenDocument* fSelected = nullptr;
  // The selected image and font join here with the image and font families;
  // selecting a document resets them to its first image and font.
  int32_t fLastErrorCode = 0;
  std::vector<TZarvelFileList> fFileLists;
  std::vector<std::unique_ptr<TZarvelDirectFile>> fDirectFiles;
  std::vector<std::unique_ptr<TZarvelAnalysis>> fAnalyses;
  std::u16string fTempPath;
  std::string fAdvancePassword{kNoAdvancePassword};
  // Tokens "[item]" of the compatibility options set.
  std::string fCompatibility;
  // UseKerning: 0, 1 or 2.
  int32_t fKerning = 0;

  // The selected page's annotation list; nil without a page tree.
  TPDFAnnots* SelectedAnnots();
  // The selected document's XFA field names, read once (Zarvel0719XFA.cpp).
  const std::vector<std::string>& XFAFieldNameList(TPDFForm& form);

  // Form helpers (Zarvel0719Forms.cpp).
  // The selected document's form; nil without one (nothing is made).
  TPDFForm* SelectedForm();
  // The form, made with an AcroForm and a default font when missing.
  TPDFForm* MakeSelectedForm();
  // List entry `index` (1-based); nil outside the list.
  TPDFField* PlainField(int32_t index);
  // A plain or sub-item index; a widget of a group is made for the call
  // and held by `temporary`.
  TPDFField* AnyField(int32_t index, std::unique_ptr<TPDFField>& temporary);
  // The page dictionary of the page that shows `field`; nil when none does.
  TPDFDictionary* FieldPageDictionary(TPDFField& field);
  // Makes a field of `type` (1..7) on the selected page; its list entry or nil.
  TPDFField* MakeFormField(std::string_view title, int32_t type);
  // Enters separation colour `colorName` in the form's resources; its
  // resource name, empty when the document has no such colour.
  std::string FormSeparation(std::string_view colorName);
  // Draws `appearance` at the widget's rectangle on its page (selected for
  // it); nothing without an appearance, a page or a size.
  void FlattenFieldWidget(TPDFField& widget, TPDFIndRef* appearance);

  // Text helpers (Zarvel0719Text.cpp).
  // Nil only for a document made without the font list factory.
  TPDFFontList* SelectedFontList();
  TPDFFont* SelectedFontObject();
  // The painter with the selected font and size set and the font entered in
  // the current page; adds Helvetica first to a document without fonts.
  TPDFPainter* TextPainter();
  // The caller's UTF-8 text in the codes of the selected font (for a CJK
  // font also UTF-16 with its byte-order mark).
  std::string EncodeForFont(std::string_view text);
  // DrawSpacedText for the two-byte codes of a CJK font.
  int32_t DrawSpacedCodes(double left, double top, double spacing, std::string_view codes);

  // Wrapped-text helpers (Zarvel0719TextBoxes.cpp).
  // The text encoded for the selected font between the break strings, which
  // stay as they are; a CJK font's text is encoded whole.
  std::string WrapText(std::string_view text, std::string_view breakString);
  // The width of "W" in the selected font, in the document's units; 0
  // without a selected font (none is added).
  double WidthOfW();
  // Whether a measuring call takes `width`: "W" fits in it, as drawing asks.
  bool WideEnough(double width);
  // Codes of the selected font back to UTF-8.
  std::string DecodeForFont(std::string_view codes);
  std::string WrappedLines(double width, std::string_view delimiter, std::string_view text, bool withBreaks);

  // Table helpers (Zarvel0719Tables.cpp).
  TPDFTable* FindTable(int32_t tableID);

  // Image helpers and state (Zarvel0719Images.cpp).
  // The selected image of the selected document; nil when none is.
  TPDFImage* SelectedImageObject();
  TPDFDocumentImages* SelectedImageList();
  // Selects the selected document's first image (0 without one).
  void SelectFirstImage();
  int32_t AddImageBytes(std::string bytes, int32_t options);
  // Enters the selected image in the current page and has `draw` place it.
  int32_t PlaceImage(const std::function<bool(TPDFPainter&, const TPDFImage&)>& draw);
  int32_t fSelectedImage = 0;
  int32_t fJPEGQuality = 75;
  uint32_t fPNGTransparencyColor = 16777215;
  bool fPNGTransparencyEnabled = false;
};

}  // namespace zarvel
