// The page renderer: one page of a document turned into a bitmap, a metafile,
// an EPS page, a printed sheet, positioned text or a list of images.
//
// A caller makes a renderer per request with the font collection of that
// request, sets Resolution, OutputKind and PageDictionary (and the fields
// its output kind needs), calls RenderPage once per page and takes the
// result out of the fields: BitmapSurface for kinds 0 and 7, Metafile for
// kinds 1 and 2, EPSExport for 3, TextFunnel for 5, ImageList for 6.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelMatrix.h"
#include "fonts/ZarvelFontRasterizer.h"
#include "images/ZarvelColorManager.h"
#include "images/ZarvelRaster.h"
#include "render/ZarvelGDIPlus.h"
#include "render/ZarvelPSFormat.h"  // FormatRealForPS, the numbers of EPS colour commands

namespace zarvel {

namespace platform {
class TDrawingSurface;
}

class TPDFDictionary;
class TPDFDravin;
class TPDFEPSExport;
class TPDFFontCollection;
class TPDFImageDecoder;
class TPDFImageList;
class TPDFIndRef;
class TPDFObject;
class TPDFSeparationSpace;
class TPDFStream;
class TPDFStructure;
class TPDFTextFunnel;
class TPDFMetafileSurface;

enum class TRenderOutput : uint8_t {
  Bitmap = 0,
  WindowsMetafile = 1,
  EnhancedMetafile = 2,
  EPS = 3,
  Printer = 4,
  Text = 5,
  ImageList = 6,
  ImageTarget = 7,
};

// What the renderer needs of a printer for output kind 4: the surface of the
// page being printed and the device capabilities of its context.
class TPDFPrintTarget {
public:
  // The device capability indexes the renderer reads.
  static constexpr int32_t kHorzRes = 8;
  static constexpr int32_t kVertRes = 10;
  static constexpr int32_t kPhysicalWidth = 110;
  static constexpr int32_t kPhysicalHeight = 111;
  static constexpr int32_t kPhysicalOffsetX = 112;
  static constexpr int32_t kPhysicalOffsetY = 113;

  virtual ~TPDFPrintTarget() = default;
  // nullptr when no page is being printed.
  virtual platform::TDrawingSurface* PageSurface() = 0;
  virtual int32_t DeviceCaps(int32_t index) const = 0;
  // Dots per inch of the page surface.
  virtual double Resolution() const = 0;
};

// The interpreter's graphics state; `q` pushes a whole copy.
struct TPDFGraphicsState {
  double CurrentX = 10, CurrentY = 700;  // output space
  uint32_t FillColor = 0;                // red in the low byte
  std::string FillColorEPS;
  uint32_t StrokeColor = 0;
  std::string StrokeColorEPS;
  std::string FillColorSpace = "DeviceGray";
  std::string StrokeColorSpace = "DeviceGray";
  double LineWidth = 1;
  int32_t LineCap = 0;
  int32_t LineJoin = 0;
  double MiterLimit = 10;
  TPDFMatrix CTM;
  TPDFMatrix Tm;
  TPDFMatrix Tlm;
  double Tz = 100;
  double Tfs = 12;
  std::string FontName;
  // The font an ExtGState's /Font chose; nil after Tf names one. Kept as the
  // document's own reference so that selecting it allocates nothing in the
  // store, which threads rendering other pages share.
  TPDFIndRef* FontReference = nullptr;
  double TL = 0, Tc = 0, Tw = 0, Ts = 0;
  int32_t Tr = 0;
  double StrokeAlpha = 1;
  double FillAlpha = 1;
  uint32_t CanvasState = 0;
  double DashPhase = 0;
  std::vector<double> DashArray;
};

class TPDFRenderer {
public:
  // Decoded images are dropped when their BMP sizes pass this at an insertion.
  static constexpr int64_t kImageCacheLimit = 100000000;
  // Content nested inside content: forms, Type 3 glyph procedures and
  // annotation appearances together never go deeper than this.
  static constexpr int32_t kMaxNesting = 28;
  // Saved graphics states of one content stream; a deeper `q` fails it.
  static constexpr size_t kMaxSavedStates = 4096;
  // Operands waiting for their operator; more fail the content stream.
  static constexpr size_t kMaxOperands = 65536;
  // Operators executed for one page over all nested content; a page that
  // needs more is cut short (forms used many times by many forms multiply).
  static constexpr int64_t kMaxOperations = 20000000;
  // Images whose dictionaries promise more pixels are neither decoded nor
  // drawn.
  static constexpr int64_t kMaxImagePixels = int64_t{1} << 28;
  // Nested contents (forms, glyph procedures, appearances) one page may run.
  static constexpr int64_t kMaxNestedRuns = 50000;

  explicit TPDFRenderer(TPDFFontCollection* fontCollection);
  ~TPDFRenderer();
  TPDFRenderer(const TPDFRenderer&) = delete;
  TPDFRenderer& operator=(const TPDFRenderer&) = delete;

  // Renders PageDictionary to the target of OutputKind; a failure of the
  // interpretation is left in LastError.
  void RenderPage();

  void SetImageTarget(std::string* target) { ImageTarget = target; }
  // Uses the caller's funnel from now on (the caller keeps it).
  void SetTextFunnel(TPDFTextFunnel* funnel);
  TPDFTextFunnel* TextFunnel() const { return fTextFunnel; }

  TPDFObject* ResolveRef(TPDFObject* value) const;
  // Key in the dictionary or, when absent, in its Parent chain; nullptr when
  // no ancestor has it.
  TPDFObject* FindInheritedAttribute(TPDFDictionary* dictionary, std::string_view key) const;

  // The 24-bit page of kinds 0 and 7 (empty for the others or before
  // RenderPage).
  TPDFRaster TakeBitmap() const;
  // The bitmap written straight into a 24-bit BMP file, as WriteBMP writes
  // TakeBitmap's raster; false without a bitmap.
  bool TakeBitmapAsBMP(std::string& out) const;

  // "#RRGGBB" of a packed colour.
  static std::string ColorToHex(uint32_t color);

  // Interprets one content stream onto `canvas` (the page's contents, a
  // form, an appearance or a glyph procedure); `text`, when not empty, is
  // interpreted in place of the object's own contents. A failure is left in
  // LastError.
  void ProcessContent(TPDFDravin& canvas, TPDFObject* contentObject, TPDFIndRef* reference, std::string_view text);
  // The matrix that ProcessContent's page starts from (after RenderPage).
  const TPDFMatrix& PageMatrix() const { return fPageMatrix; }
  int64_t ImageCacheBytes() const { return fImageCacheBytes; }
  size_t ImageCacheCount() const { return fImageCache.size(); }

  // ---- Set by the caller
  double Resolution = 72;
  TPDFDictionary* PageDictionary = nullptr;
  TRenderOutput OutputKind = TRenderOutput::Bitmap;
  TGDIPlusSettings GDIPlusSettings;
  uint8_t PrintScaleMode = 0;  // 0 actual size, 1 fit, 2 shrink only
  bool PrintAutoRotate = false;
  TPDFPrintTarget* Printer = nullptr;    // kind 4, not owned
  TPDFImageList* ImageList = nullptr;    // kind 6, not owned
  std::string* ImageTarget = nullptr;    // kind 7, not owned
  TResolveReferenceEvent OnResolveReference;
  TStreamReadEvent OnBeforeStreamData;
  TStreamReadEvent OnAfterStreamData;
  // The catalog's "OCProperties": groups its default configuration turns
  // off stay hidden. nullptr shows every group its usage does not hide.
  TPDFDictionary* OCProperties = nullptr;
  // Takes OCProperties from the document's catalog (nil: none), read through
  // OnResolveReference when that is set, so set that first.
  void UseOptionalContentOf(TPDFDictionary* catalog);
  // Operators one page may execute over all its nested content.
  int64_t MaxOperations = kMaxOperations;

  // ---- Results
  std::unique_ptr<platform::TDrawingSurface> BitmapSurface;  // kinds 0, 7
  std::unique_ptr<TPDFMetafileSurface> Metafile;             // kinds 1, 2
  std::unique_ptr<TPDFEPSExport> EPSExport;                  // kind 3
  int32_t OutputWidth = 0;
  int32_t OutputHeight = 0;
  std::string LastError;

  // ---- Shared with the interpreter's parts
  TPDFFontCollection* FontCollection;
  TPDFStructure* Structure = nullptr;
  std::vector<std::unique_ptr<TPDFSeparationSpace>> SeparationColors;
  TPDFSimpleColorManager ColorManager;
  TPDFMatrix CurrentMatrix;
  TPDFDravin* Canvas = nullptr;
  TPDFDictionary* Resources = nullptr;

  // ---- Used by the interpreter's parts (ZarvelRenderer*.cpp)
  // The decoder cached for the reference, or nullptr.
  TPDFImageDecoder* CachedImage(uint64_t key) const;
  // Takes the decoder into the cache (flushing it first when full).
  TPDFImageDecoder* CacheImage(uint64_t key, TPDFIndRef* reference, std::unique_ptr<TPDFImageDecoder> decoder);
  void FlushImageCache();
  // Nested content: false, saying why, when the chain is too deep or
  // `content` is already being interpreted on it.
  bool EnterNested(const TPDFObject* content, std::string& refusal);
  void LeaveNested(const TPDFObject* content);
  // Counts one operator; false once the page has used its budget.
  bool CountOperation() { return ++fOperations <= MaxOperations; }
  // True when the default configuration switches the group off.
  bool GroupOffByDefault(const TPDFObject* groupReference) const;
  // What an optional-content group or membership dictionary (or a reference
  // to one) makes of its content: 1 visible, 0 hidden, -1 nothing said.
  int32_t GroupVisibility(TPDFObject* reference);
  // The state nested content starts from (forms and glyph procedures take
  // their caller's); nullptr for a fresh one.
  const TPDFGraphicsState* InheritedState() const { return fInheritedState; }
  void SetInheritedState(const TPDFGraphicsState* state) { fInheritedState = state; }
  // Draws the page's annotations that the output shows.
  void DrawPageAnnotations(TPDFDravin& canvas);
  // One annotation's normal appearance, mapped into its Rect.
  void DrawAnnotation(TPDFDravin& canvas, TPDFDictionary& annotation);

private:
  // The crop box, else the media box, when its first four items are
  // direct numbers; the corners are left as they are otherwise.
  void PageBox(double& x1, double& y1, double& x2, double& y2) const;
  int32_t PageRotation() const;
  void RenderBitmap(double x1, double y1, double width, double height);
  void RenderPrinter(double x1, double y1, double width, double height);
  // EPS, text and image-list passes: identity matrix, no drawing surface.
  void RenderWithoutSurface(double x1, double y1, double x2, double y2);
  // The page matrix set: the page interpreted onto a canvas over `surface`.
  void RenderTarget(platform::TDrawingSurface* surface, int32_t rotation, double x1, double y1);
  void Interpret(platform::TDrawingSurface* surface);
  void PlaceOnPrinter(double x1, double y1, double width, double height);
  void ReadOptionalContentDefaults();

  struct TImageCacheEntry {
    uint64_t Key;
    TPDFIndRef* Reference;
    std::unique_ptr<TPDFImageDecoder> Decoder;
  };

  std::vector<TImageCacheEntry> fImageCache;
  int64_t fImageCacheBytes = 0;
  std::unique_ptr<TPDFTextFunnel> fOwnTextFunnel;
  TPDFTextFunnel* fTextFunnel = nullptr;
  TPDFMatrix fPageMatrix;
  std::vector<const TPDFObject*> fNestedChain;
  int64_t fOperations = 0;
  int64_t fNestedRuns = 0;
  std::vector<std::string> fGroupsOn, fGroupsOff;  // reference texts ("7 0 R")
  bool fBaseStateOff = false;
  const TPDFGraphicsState* fInheritedState = nullptr;
};


}  // namespace zarvel
