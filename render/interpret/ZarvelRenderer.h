// The page renderer and its content interpreter (render/interpret/): one page
// of a document interpreted onto a device (render/devices/ZarvelRenderDevice.h),
// which turns it into a bitmap, a metafile, an EPS page, a printed sheet,
// positioned text or a list of images.
//
// A caller makes a renderer per request with the font collection of that
// request, sets Resolution and PageDictionary, and calls RenderPage once per
// page with the device of its output and the usage (view or print); the
// result is the device's. The drivers (render/ZarvelRenderDrivers.*) pick the
// device for an output format.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ZarvelMatrix.h"
#include "fonts/ZarvelFontRasterizer.h"
#include "images/ZarvelColorManager.h"
#include "render/devices/ZarvelRenderDevice.h"
#include "render/interpret/ZarvelOptionalContentRule.h"

namespace zarvel {

class TPDFDictionary;
class TPDFFontCollection;
class TPDFImageDecoder;
class TPDFIndRef;
class TPDFObject;
class TPDFSeparationSpace;
class TPDFStream;
class TPDFStructure;

// A page box that is a single point (MediaBox [0 0 0 0]) sizes no page:
// readers draw such a page on Letter, as they do one without a box.
inline bool IsPointBox(double x1, double y1, double x2, double y2) { return x1 == x2 && y1 == y2; }
// The Letter page drawn for a page whose box gives none.
inline constexpr double kDefaultPageWidth = 612;
inline constexpr double kDefaultPageHeight = 792;

class TPDFRenderer {
public:
  // Decoded images are dropped when their BMP sizes pass this at an insertion.
  static constexpr int64_t kImageCacheLimit = 100000000;
  // Inline images of at most this many bytes are kept decoded for the page,
  // while their BMP sizes stay under the limit after it.
  static constexpr size_t kMaxCachedInlineImage = 16384;
  static constexpr int64_t kInlineImageCacheLimit = 16000000;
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

  // Renders PageDictionary onto `device`, optional content and annotations
  // shown as `usage` asks; a failure of the interpretation (or the device's
  // refusal of the page) is left in LastError.
  void RenderPage(TPDFRenderDevice& device, TRenderUsage usage = TRenderUsage::View);

  TPDFObject* ResolveRef(TPDFObject* value) const;
  // Key in the dictionary or, when absent, in its Parent chain; nullptr when
  // no ancestor has it.
  TPDFObject* FindInheritedAttribute(TPDFDictionary* dictionary, std::string_view key) const;

  // "#RRGGBB" of a packed colour.
  static std::string ColorToHex(uint32_t color);

  // Interprets one content stream onto `device` (the page's contents, a
  // form, an appearance or a glyph procedure); `text`, when not empty, is
  // interpreted in place of the object's own contents. A failure is left in
  // LastError.
  void ProcessContent(TPDFRenderDevice& device, TPDFObject* contentObject, TPDFIndRef* reference, std::string_view text);
  // The matrix that ProcessContent's page starts from (after RenderPage).
  const TPDFMatrix& PageMatrix() const { return fPageMatrix; }
  int64_t ImageCacheBytes() const { return fImageCacheBytes; }
  size_t ImageCacheCount() const { return fImageCache.size(); }

  // ---- Set by the caller
  double Resolution = 72;
  TPDFDictionary* PageDictionary = nullptr;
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
  int32_t OutputWidth = 0;
  int32_t OutputHeight = 0;
  std::string LastError;

  // ---- Shared with the interpreter's parts
  TPDFFontCollection* FontCollection;
  TPDFStructure* Structure = nullptr;
  std::vector<std::unique_ptr<TPDFSeparationSpace>> SeparationColors;
  TPDFSimpleColorManager ColorManager;
  TPDFMatrix CurrentMatrix;
  TPDFDictionary* Resources = nullptr;

  // ---- Used by the interpreter's parts (ZarvelRenderer*.cpp)
  // The decoder cached for the reference, or nullptr.
  TPDFImageDecoder* CachedImage(uint64_t key) const;
  // Takes the decoder into the cache (flushing it first when full).
  TPDFImageDecoder* CacheImage(uint64_t key, TPDFIndRef* reference, std::unique_ptr<TPDFImageDecoder> decoder);
  void FlushImageCache();
  // The same for small inline images, by the bytes they are read from and
  // what else decides their pixels (see TPDFContentRun::InlineImage): the
  // bitmap glyphs of a Type 3 font show the same few thousands of times.
  // Each decoded inline image has a serial number of its own, which it
  // keeps while it is cached and which no other image of the renderer
  // takes: devices that write an image once and paint it again by name
  // name it by this.
  struct TInlineImage {
    TPDFImageDecoder* Decoder = nullptr;
    uint64_t Serial = 0;
  };
  TInlineImage CachedInlineImage(const std::string& key) const;
  TInlineImage CacheInlineImage(std::string key, std::unique_ptr<TPDFImageDecoder> decoder);
  // The serial of an inline image that is not cached.
  uint64_t NewInlineImageSerial() { return ++fInlineImageSerials; }
  // Nested content: false, saying why, when the chain is too deep or
  // `content` is already being interpreted on it.
  bool EnterNested(const TPDFObject* content, std::string& refusal);
  void LeaveNested(const TPDFObject* content);
  // What the page is rendered for.
  TRenderUsage Usage() const { return fUsage; }
  // Counts one operator; false once the page has used its budget.
  bool CountOperation() { return ++fOperations <= MaxOperations; }
  // True when the default configuration switches the group off.
  bool GroupOffByDefault(const TPDFObject* groupReference) const;
  // What an optional-content group or membership dictionary (or a reference
  // to one) makes of its content: 1 visible, 0 hidden, -1 nothing said.
  int32_t GroupVisibility(TPDFObject* reference);
  // The rule behind both, read from OCProperties when the page began.
  const TPDFOptionalContentRule& OptionalContent() const { return fOptionalContent; }
  // The state nested content starts from (forms and glyph procedures take
  // their caller's); nullptr for a fresh one.
  const TPDFGraphicsState* InheritedState() const { return fInheritedState; }
  void SetInheritedState(const TPDFGraphicsState* state) { fInheritedState = state; }
  // An image left undrawn for its size: the page goes on, and the first
  // such reason is left in LastError once the page is done.
  void NoteUndrawnImage(const std::string& reason) {
    if (fUndrawnImage.empty()) fUndrawnImage = reason;
  }
  // Draws the page's annotations that the output shows.
  void DrawPageAnnotations(TPDFRenderDevice& device);
  // One annotation's normal appearance, mapped into its Rect.
  void DrawAnnotation(TPDFRenderDevice& device, TPDFDictionary& annotation);

private:
  // The crop box, else the media box, when its first four items are
  // direct numbers and no single point; the corners are left as they are
  // otherwise.
  void PageBox(double& x1, double& y1, double& x2, double& y2) const;
  int32_t PageRotation() const;
  void ReadOptionalContentDefaults();

  struct TImageCacheEntry {
    uint64_t Key;
    TPDFIndRef* Reference;
    std::unique_ptr<TPDFImageDecoder> Decoder;
  };

  std::vector<TImageCacheEntry> fImageCache;
  int64_t fImageCacheBytes = 0;
  struct TInlineCacheEntry {
    std::unique_ptr<TPDFImageDecoder> Decoder;
    uint64_t Serial = 0;
  };
  std::unordered_map<std::string, TInlineCacheEntry> fInlineImages;
  int64_t fInlineImageBytes = 0;
  uint64_t fInlineImageSerials = 0;
  TRenderUsage fUsage = TRenderUsage::View;
  TPDFMatrix fPageMatrix;
  std::vector<const TPDFObject*> fNestedChain;
  std::string fUndrawnImage;
  int64_t fOperations = 0;
  int64_t fNestedRuns = 0;
  TPDFOptionalContentRule fOptionalContent;
  const TPDFGraphicsState* fInheritedState = nullptr;
};


}  // namespace zarvel
