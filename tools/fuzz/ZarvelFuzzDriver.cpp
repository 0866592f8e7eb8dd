// A driver for hostile-input runs: it loads each PDF named on the command
// line through libzarvel.so and walks what the document operations read
// (pages, boxes, labels, outlines, destinations, embedded files, catalog and
// information, scripts, optional content), then merges, copies, extracts,
// captures, draws text, saves and loads the saved bytes again. Each export is
// also called with ids and numbers no caller should pass.
//
// Not part of the build and not a test: a crash, a sanitizer report, a hang
// or a memory blow-up is the finding; the harness (tools/fuzz/ZarvelFuzz.py)
// runs it once per case with a time and memory limit. Build it against the
// sanitizer build of the library:
//
//   g++ -std=c++20 -g -O1 -fsanitize=address,undefined -Iinclude tools/fuzz/ZarvelFuzzDriver.cpp
//       -Lbuild/sanitize/api -Wl,-rpath,$PWD/build/sanitize/api -lzarvel -o build/sanitize/zarvel_fuzz
//
// A first argument --mode=crypt or --mode=draw picks another run (the default
// is --mode=walk, the one above): crypt loads each file with right, wrong and
// no passwords and then decrypts, encrypts again with each strength and with a
// fingerprint, saving and loading after each; draw selects each page and draws
// shapes and text, adds and combines layers, splits the page into a graphics
// and a text layer and reads its text back, rewrites the content and adds
// links and LGI dictionaries (with texts that are no dictionary). The walk
// reads every page's text in every option.
//
// --mode=fonts finds the fonts of each file and asks each one for its kind,
// names, widths and program, draws with it and saves the document.
//
// --mode=barcode takes each file's bytes as a text (not a PDF): it is drawn
// as every barcode type with every option, with and without a rotation
// suffix, measured, and drawn as Data Matrix symbols of every size, with
// sound and hostile geometry, then the document is saved and loaded again.
//
// --mode=wrap takes each file as a text (any bytes, not a PDF): its first
// bytes choose a break string and a delimiter, and the text is wrapped,
// measured, drawn in columns, lines and boxes, fitted and turned, in
// Helvetica and in the CJK font (also as UTF-16 in a buffer, odd lengths
// included), with widths narrower than a character, empty break strings and
// numbers that are not finite.
//
// --mode=markup takes each file as markup text (not a PDF): it is measured
// and drawn in columns of several widths, NaN and sub-character ones
// included, and flowed box by box over pages until nothing is left; the
// drawn document must load after it is saved.
//
// --mode=tables reads the file's bytes as a script of table calls (create,
// insert, merge, style, fill with markup, draw page by page, read back) with
// hostile counts, spans, sides, codes and lengths, on the file's first page
// when it loads and on a new document otherwise, then saves and reloads.
//
// The walk (--mode=walk) also finds the images of each file and selects,
// draws, masks and saves each one.
//
// --mode=forms lists every field of each file (title, type, value, page,
// bounds, flags, styling, scripts, sub names and their sub-item indexes),
// sets values and styling with sound and hostile numbers, adds fields, sub
// items and options, deletes fields from the front and the back, then saves
// and loads the saved bytes again.
//
// --mode=direct opens each file for direct access (with no password and with
// "user") and walks its pages (sizes, rotation, content), information,
// objects and form fields, reads the first pages' text and images and
// renders them small, captures a page and draws it back, then edits pages
// and information, appends the
// update to a copy of the file and opens that again, and writes the file
// anew with SaveAs; every export is also given handles of other kinds and
// numbers no caller should pass.
//
// --mode=fileops runs each file through the file-to-file exports: analysis
// (with no password and with "user") and every item of it, page content and
// metadata, encryption at each strength and decryption of the result,
// decryption with both passwords, merging with itself and as a list of
// three, and page extraction with sound and hostile ranges; every file
// written must open again for direct access.
//
// --mode=xfa takes each file's bytes as an XFA packet (hostile XML: entities,
// document types, deep nesting, bad encodings): it becomes the datasets and
// template packets of a new form, then the whole XDP stream of another, and
// every XFA export runs on it with sound and hostile field names (quotes,
// brackets, huge indexes, too many parts, bad UTF-8); the document must load
// after it is saved.
//
// --mode=annots reads every annotation of every page of each file by every
// tag (and tags no caller should pass), asks for action ids and their types,
// rewrites contents and the writable tags, deletes and checks annotations
// and adds links, notes and attachments with hostile numbers, then saves
// and loads the saved bytes again.
//
// Exit status: 0 when the case ran through, 3 when a document that loaded no
// longer loads after it was saved, or a file opened for direct access no
// longer opens after an append or a SaveAs (an invariant, not a crash).
#include <zarvel.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

constexpr int32_t kPageCap = 60;
constexpr int32_t kOutlineCap = 3000;
constexpr int32_t kEmbeddedCap = 100;
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const int32_t kBadInts[] = {0, -1, 2, 7, 1000, kIntMax, kIntMin};
const double kBadDoubles[] = {0.0, -1.0, 1e308, -1e308, 1e-320, 3.5e9};

// Touches every byte of a string result, so that ASan sees a result that points
// past its end or into freed memory.
uint32_t Touch(int32_t id, const char* result) {
  if (result == nullptr) return 0;
  const int32_t length = ZarvelStringResultLength(id);
  uint32_t sum = 0;
  for (int32_t i = 0; i < length; ++i) sum += static_cast<unsigned char>(result[i]);
  return sum;
}

std::string Bytes(int32_t id, const char* result) {
  if (result == nullptr) return {};
  return std::string(result, static_cast<size_t>(ZarvelStringResultLength(id)));
}

// A buffer handle holding `bytes`, passed where a string argument goes.
const char* Buffer(int32_t id, std::string_view bytes) {
  const int32_t handle = ZarvelCreateBuffer(id, static_cast<int32_t>(bytes.size()));
  if (handle == 0) return "";
  ZarvelAddToBuffer(id, handle, bytes.data(), static_cast<int32_t>(bytes.size()));
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(handle));
}

int32_t LoadBytes(int32_t id, std::string_view bytes) {
  if (bytes.empty()) return ZarvelLoadFromString(id, "");
  return ZarvelLoadFromString(id, Buffer(id, bytes));
}

void WalkDestination(int32_t id, int32_t dest) {
  ZarvelGetDestPage(id, dest);
  ZarvelGetDestType(id, dest);
  for (int32_t key = 0; key <= 5; ++key) ZarvelGetDestValue(id, dest, key);
}

void WalkPages(int32_t id) {
  const int32_t count = ZarvelPageCount(id);
  for (int32_t page = 1; page <= count && page <= kPageCap; ++page) {
    ZarvelSelectPage(id, page);
    ZarvelPageWidth(id);
    ZarvelPageHeight(id);
    ZarvelPageRotation(id);
    for (int32_t box = 0; box <= 6; ++box) {
      ZarvelHasPageBox(id, box);
      for (int32_t dimension = 0; dimension <= 5; ++dimension) ZarvelGetPageBox(id, box, dimension);
    }
    Touch(id, ZarvelGetPageLabel(id, page));
    for (int32_t option = -1; option <= 5; ++option) Touch(id, ZarvelGetPageText(id, option));
    const int32_t lgi = ZarvelGetPageLGIDictCount(id);
    for (int32_t index = -1; index <= lgi + 1 && index <= 200; ++index)
      Touch(id, ZarvelGetPageLGIDictContent(id, index));
  }
  for (int32_t bad : kBadInts) {
    Touch(id, ZarvelGetPageLabel(id, bad));
    ZarvelGetPageBox(id, bad, bad);
    ZarvelHasPageBox(id, bad);
    ZarvelSelectPage(id, bad);
  }
  ZarvelSelectPage(id, 1);
}

void WalkOutlineItem(int32_t id, int32_t item) {
  Touch(id, ZarvelOutlineTitle(id, item));
  const int32_t dest = ZarvelGetOutlineDest(id, item);
  if (dest != 0) WalkDestination(id, dest);
  const int32_t action = ZarvelGetOutlineActionID(id, item);
  Touch(id, ZarvelGetActionType(id, action));
  for (int32_t component = 0; component <= 4; ++component) ZarvelGetOutlineColor(id, item, component);
  ZarvelGetOutlineStyle(id, item);
  Touch(id, ZarvelGetOutlineJavaScript(id, item));
  Touch(id, ZarvelGetOutlineOpenFile(id, item));
  Touch(id, ZarvelGetOutlineWebLink(id, item));
  ZarvelGetOutlinePage(id, item);
  ZarvelGetParentOutline(id, item);
  ZarvelGetPrevOutline(id, item);
}

// Depth first over first/child/next, each item once, at most kOutlineCap items:
// a cycle in the file must not make the walk endless (that is the library's
// job), but the driver must not make it endless either.
void WalkOutlines(int32_t id) {
  const int32_t count = ZarvelOutlineCount(id);
  std::set<int32_t> seen;
  std::vector<int32_t> pending;
  if (int32_t first = ZarvelGetFirstOutline(id); first != 0) pending.push_back(first);
  while (!pending.empty() && static_cast<int32_t>(seen.size()) < kOutlineCap) {
    const int32_t item = pending.back();
    pending.pop_back();
    if (!seen.insert(item).second) continue;
    WalkOutlineItem(id, item);
    if (int32_t next = ZarvelGetNextOutline(id, item); next != 0) pending.push_back(next);
    if (int32_t child = ZarvelGetFirstChildOutline(id, item); child != 0) pending.push_back(child);
  }
  for (int32_t index = 1; index <= count && index <= kOutlineCap; ++index) ZarvelGetOutlineID(id, index);
  for (int32_t bad : kBadInts) {
    ZarvelGetOutlineID(id, bad);
    WalkOutlineItem(id, bad);
    ZarvelGetNextOutline(id, bad);
    ZarvelGetFirstChildOutline(id, bad);
    WalkDestination(id, bad);
  }
}

// Literal strings of the file that look like names: the named destinations
// and embedded file names of a tree are among them.
std::vector<std::string> CandidateNames(std::string_view bytes) {
  std::vector<std::string> names = {"", "here", "there", "a", "Chapter1"};
  for (size_t at = bytes.find('('); at != std::string_view::npos && names.size() < 40;
       at = bytes.find('(', at + 1)) {
    const size_t end = bytes.find(')', at);
    if (end == std::string_view::npos || end - at > 40) continue;
    names.emplace_back(bytes.substr(at + 1, end - at - 1));
  }
  for (size_t at = bytes.find("/Dests"); at != std::string_view::npos && names.size() < 60;
       at = bytes.find("/Dests", at + 1))
    names.emplace_back(bytes.substr(at + 1, 5));
  return names;
}

void WalkNames(int32_t id, std::string_view bytes) {
  for (const std::string& name : CandidateNames(bytes)) {
    const int32_t dest = ZarvelGetNamedDestination(id, Buffer(id, name));
    if (dest != 0) WalkDestination(id, dest);
  }
}

void WalkEmbeddedFiles(int32_t id) {
  const int32_t count = ZarvelEmbeddedFileCount(id);
  std::vector<int32_t> indexes(kBadInts, kBadInts + std::size(kBadInts));
  for (int32_t index = 1; index <= count && index <= kEmbeddedCap; ++index) indexes.push_back(index);
  for (int32_t index : indexes) {
    for (int32_t tag = -1; tag <= 12; ++tag) {
      ZarvelGetEmbeddedFileIntProperty(id, index, tag);
      Touch(id, ZarvelGetEmbeddedFileStrProperty(id, index, tag));
    }
    ZarvelGetEmbeddedFileIntProperty(id, index, kIntMax);
    Touch(id, ZarvelGetEmbeddedFileStrProperty(id, index, kIntMin));
    Touch(id, ZarvelGetEmbeddedFileContentToString(id, index));
  }
}

void WalkCatalog(int32_t id) {
  static const char* const kKeys[] = {"",          "Lang",     "Version",  "Names",    "PageLabels", "Outlines",
                                      "Pages",     "Dests",    "Type",     "OpenAction", "AcroForm", "Metadata",
                                      "PageMode",  "URI",      "OCProperties", "Custom"};
  for (const char* key : kKeys) {
    Touch(id, ZarvelGetCatalogInformation(id, key));
    Touch(id, ZarvelGetCustomInformation(id, key));
    for (int32_t location = 0; location <= 4; ++location)
      Touch(id, ZarvelRetrieveCustomDataToString(id, key, location));
  }
  for (int32_t key = -1; key <= 12; ++key) Touch(id, ZarvelGetInformation(id, key));
  for (int32_t location = -1; location <= 4; ++location) Touch(id, ZarvelGetCustomKeys(id, location));
  Touch(id, ZarvelGetDocumentMetadata(id));
  ZarvelGetPageLayout(id);
  ZarvelGetPageMode(id);
  for (int32_t option = -1; option <= 20; ++option) ZarvelGetViewerPreferences(id, option);
  if (int32_t dest = ZarvelGetOpenActionDestination(id); dest != 0) WalkDestination(id, dest);
  Touch(id, ZarvelGetDocumentIdentifier(id, 0, 0));
  Touch(id, ZarvelGetDocumentIdentifier(id, 1, 1));
}

void WalkScripts(int32_t id) {
  static const char* const kActions[] = {"WC", "WS", "DS", "WP", "DP", "O", "C", "", "XX"};
  for (const char* action : kActions) {
    Touch(id, ZarvelGetDocJavaScript(id, action));
    Touch(id, ZarvelGetPageJavaScript(id, action));
  }
  Touch(id, ZarvelGetOpenActionJavaScript(id));
  const int32_t count = ZarvelGlobalJavaScriptCount(id);
  for (int32_t index = -1; index <= count + 1 && index <= 200; ++index) {
    const std::string name = Bytes(id, ZarvelGlobalJavaScriptPackageName(id, index));
    Touch(id, ZarvelGetGlobalJavaScript(id, Buffer(id, name)));
  }
  Touch(id, ZarvelGlobalJavaScriptPackageName(id, kIntMax));
}

void WalkOptionalContent(int32_t id) {
  const int32_t count = ZarvelOptionalContentGroupCount(id);
  for (int32_t index = -1; index <= count + 1 && index <= 500; ++index) {
    const int32_t group = ZarvelGetOptionalContentGroupID(id, index);
    Touch(id, ZarvelGetOptionalContentGroupName(id, group));
  }
  for (int32_t bad : kBadInts) Touch(id, ZarvelGetOptionalContentGroupName(id, bad));
}

// The edits a document must survive whatever it holds, with arguments out of
// every range; only crashes and reports count here, not results.
void AbsurdEdits(int32_t id) {
  for (int32_t bad : kBadInts) {
    ZarvelRotatePage(id, bad);
    ZarvelMovePage(id, bad);
    ZarvelDeletePages(id, bad, bad);
    ZarvelExtractPages(id, bad, bad);
    ZarvelCapturePage(id, bad);
    ZarvelDrawCapturedPage(id, bad, 0, 0, 10, 10);
    ZarvelMergeDocument(id, bad);
    ZarvelCopyPageRanges(id, bad, "1");
    ZarvelSelectDocument(id, bad);
    ZarvelRemoveOutline(id, bad);
    ZarvelRemoveEmbeddedFile(id, bad);
    ZarvelDeleteOptionalContentGroup(id, bad);
    ZarvelAddStandardFont(id, bad);
    ZarvelCompressFonts(id, bad);
    ZarvelSelectFont(id, bad);
    ZarvelSetTextAlign(id, bad);
    ZarvelGetEmbeddedFileIntProperty(id, bad, bad);
    ZarvelAddPageLabels(id, bad, bad, bad, "p");
  }
  for (double bad : kBadDoubles) {
    ZarvelSetPageBox(id, 1, bad, bad, bad, bad);
    ZarvelSetTextSize(id, bad);
    ZarvelDrawText(id, bad, bad, "x");
  }
  for (double bad : {kNaN, kInf, -kInf}) {
    ZarvelSetTextSize(id, bad);
    ZarvelDrawText(id, bad, bad, "nan");
    ZarvelDrawCapturedPage(id, 1, bad, bad, bad, bad);
    ZarvelSetPageBox(id, 2, bad, 0, bad, 10);
    ZarvelGetTextWidth(id, "abc");
  }
  ZarvelSetTextSize(id, 12);
}

void Fail(const char* what, const char* path) {
  std::fprintf(stderr, "INVARIANT: %s (%s)\n", what, path);
  std::fflush(stderr);
}

// Saves the selected document and loads the bytes into a fresh instance.
bool SavedReloads(int32_t id) {
  const std::string saved = Bytes(id, ZarvelSaveToString(id));
  const int32_t other = ZarvelCreateLibrary();
  const bool loaded = !saved.empty() && LoadBytes(other, saved) == 1;
  if (loaded) ZarvelPageCount(other);
  ZarvelReleaseLibrary(other);
  return loaded;
}

// The images of the file: found, each selected, asked for its facts, masked,
// reversed, drawn and saved; then the exports with ids no caller should pass.
void WalkImages(int32_t id) {
  constexpr int32_t kImageCap = 50;
  ZarvelFindImages(id);
  if (ZarvelPageCount(id) >= 1) ZarvelSelectPage(id, 1);
  const std::string saved = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                            "/zarvel-fuzz-image-" + std::to_string(reinterpret_cast<uintptr_t>(&saved)) + ".bmp";
  for (int32_t index = 1; index <= ZarvelImageCount(id) && index <= kImageCap; ++index) {
    if (ZarvelSelectImage(id, ZarvelGetImageID(id, index)) != 1) continue;
    ZarvelImageWidth(id);
    ZarvelImageHeight(id);
    ZarvelImageType(id);
    ZarvelImageFillColor(id);
    ZarvelSaveImageToFile(id, saved.c_str());
    ZarvelDrawImage(id, 10, 10, 50, 50);
    ZarvelFitImage(id, 10, 10, 50, 50, 1, 1, index % 4);
    ZarvelReverseImage(id, index % 2);
    ZarvelSetImageAsMask(id, 1 + index % 2);
    ZarvelSetImageMaskFromImage(id, ZarvelGetImageID(id, 1));
    ZarvelSetPageThumbnail(id);
  }
  std::remove(saved.c_str());
  for (int32_t bad : {-1, 0, kIntMax, kIntMin}) {
    ZarvelSelectImage(id, bad);
    ZarvelGetImageID(id, bad);
    ZarvelReplaceImage(id, bad, bad);
    ZarvelSetImageMaskFromImage(id, bad);
  }
}

int RunCase(const std::string& bytes, const char* path) {
  int status = 0;
  const int32_t id = ZarvelCreateLibrary();
  const bool loaded = LoadBytes(id, bytes) == 1;
  const int32_t source = ZarvelSelectedDocument(id);
  if (std::getenv("ZARVEL_FUZZ_VERBOSE") != nullptr)
    std::fprintf(stderr, "%s: loaded %d pages %d outlines %d files %d groups %d scripts %d\n", path, loaded ? 1 : 0,
                 ZarvelPageCount(id), ZarvelOutlineCount(id), ZarvelEmbeddedFileCount(id),
                 ZarvelOptionalContentGroupCount(id), ZarvelGlobalJavaScriptCount(id));
  if (loaded) {
    WalkPages(id);
    WalkOutlines(id);
    WalkNames(id, bytes);
    WalkEmbeddedFiles(id);
    WalkCatalog(id);
    WalkScripts(id);
    WalkOptionalContent(id);
    WalkImages(id);
    if (!SavedReloads(id)) {
      Fail("the loaded document does not load after SaveToString", path);
      status = 3;
    }
    LoadBytes(id, bytes);
    const int32_t copySource = ZarvelSelectedDocument(id);
    const int32_t target = ZarvelNewDocument(id);
    ZarvelSelectDocument(id, target);
    ZarvelMergeDocument(id, source);
    ZarvelCopyPageRanges(id, copySource, "1-3,2");
    ZarvelCopyPageRanges(id, copySource, "0-2147483647,-4,3-1,,99999999999999999999");
    const int32_t capture = ZarvelCapturePage(id, 1);
    ZarvelNewPage(id);
    ZarvelDrawCapturedPage(id, capture, 10, 500, 200, 200);
    ZarvelRemoveSharedLayers(id);
    ZarvelAddStandardFont(id, 0);
    ZarvelSetTextSize(id, 14);
    ZarvelSelectPage(id, 1);
    ZarvelDrawText(id, 50, 700, "Fuzz text \xC3\xA9");
    WalkPages(id);
    WalkOutlines(id);
    if (!SavedReloads(id)) {
      Fail("the merged document does not load after SaveToString", path);
      status = 3;
    }
    ZarvelSelectDocument(id, copySource);
    if (ZarvelExtractPages(id, 1, 3) == 1) WalkPages(id);
    ZarvelReplaceFonts(id);
    if (!SavedReloads(id)) {
      Fail("the document does not load after ReplaceFonts and SaveToString", path);
      status = 3;
    }
    AbsurdEdits(id);
    SavedReloads(id);
  } else {
    AbsurdEdits(id);
  }
  ZarvelReleaseLibrary(id);
  return status;
}

void DrawLayers(int32_t id);
void DrawTexts(int32_t id);

// Saves the selected document and loads the bytes, with `password` in
// advance, into a fresh instance.
bool SavedReloadsWith(int32_t id, const char* password) {
  const std::string saved = Bytes(id, ZarvelSaveToString(id));
  const int32_t other = ZarvelCreateLibrary();
  ZarvelSetAdvancePassword(other, password);
  const bool loaded = !saved.empty() && LoadBytes(other, saved) == 1;
  if (loaded) WalkPages(other);
  ZarvelReleaseLibrary(other);
  return loaded;
}

// The passwords the harness gives its encrypted seeds, a wrong one and some
// no caller should pass.
const char* const kPasswords[] = {"user", "owner", "", "wrong", "\xC3\xA9t\xC3\xA9 long password of more than 32 bytes"};

void WalkSecurity(int32_t id) {
  ZarvelEncryptionStatus(id);
  ZarvelEncryptionStrength(id);
  ZarvelEncryptionAlgorithm(id);
  for (int32_t item = -1; item <= 12; ++item) ZarvelSecurityInfo(id, item);
  Touch(id, ZarvelGetEncryptionFingerprint(id));
}

// Walks the document, then re-encrypts it every way the API offers, saving
// and loading after each; each step starts from the bytes as loaded.
void CryptEdits(int32_t id, const std::string& bytes, const char* password, const char* path, int& status) {
  WalkSecurity(id);
  WalkPages(id);
  WalkOutlines(id);
  WalkNames(id, bytes);
  WalkEmbeddedFiles(id);
  WalkCatalog(id);
  for (const char* other : kPasswords) ZarvelSetPassword(id, other);
  ZarvelSetPassword(id, password);
  const std::string fingerprint = Bytes(id, ZarvelGetEncryptionFingerprint(id));
  // Drawing on a document still encrypted: new content is enciphered once
  // when written.
  if (ZarvelSelectPage(id, 1) == 1) {
    DrawLayers(id);
    DrawTexts(id);
    if (!SavedReloadsWith(id, password)) {
      Fail("the encrypted document drawn on does not load after SaveToString", path);
      status = 3;
    }
  }
  ZarvelSetAdvancePassword(id, password);
  if (LoadBytes(id, bytes) != 1) return;
  ZarvelSetPassword(id, password);
  if (ZarvelDecrypt(id) == 1) WalkPages(id);
  if (!SavedReloads(id)) {
    Fail("the decrypted document does not load after SaveToString", path);
    status = 3;
  }
  const int32_t permissions = ZarvelEncodePermissions(id, 1, 0, 1, 0, 1, 0, 1, 0);
  for (int32_t strength = -1; strength <= 3; ++strength) {
    ZarvelSetAdvancePassword(id, password);
    if (LoadBytes(id, bytes) != 1) return;
    ZarvelSetPassword(id, password);
    ZarvelDecrypt(id);
    if (ZarvelEncrypt(id, "owner", "user", strength, permissions) == 1) {
      WalkSecurity(id);
      ZarvelSelectPage(id, 1);
      ZarvelDrawText(id, 10, 10, "after encrypt");
      const std::string saved = Bytes(id, ZarvelSaveToString(id));
      const int32_t other = ZarvelCreateLibrary();
      ZarvelSetAdvancePassword(other, "user");
      if (LoadBytes(other, saved) != 1) {
        Fail("the re-encrypted document does not load with its user password", path);
        status = 3;
      } else {
        WalkPages(other);
        ZarvelDecrypt(other);
        SavedReloads(other);
      }
      ZarvelReleaseLibrary(other);
    }
  }
  for (const std::string& print : {fingerprint, std::string("x"), std::string(300, 'A'), std::string()}) {
    ZarvelSetAdvancePassword(id, password);
    if (LoadBytes(id, bytes) != 1) return;
    ZarvelDecrypt(id);
    if (ZarvelEncryptWithFingerprint(id, Buffer(id, print)) == 1) SavedReloads(id);
  }
}

int RunCryptCase(const std::string& bytes, const char* path) {
  int status = 0;
  for (const char* password : kPasswords) {
    const int32_t id = ZarvelCreateLibrary();
    ZarvelSetAdvancePassword(id, password);
    if (LoadBytes(id, bytes) == 1) CryptEdits(id, bytes, password, path, status);
    else WalkSecurity(id);
    ZarvelReleaseLibrary(id);
  }
  // No advance password at all: the load either refuses or gives a document
  // that reports its encryption.
  const int32_t id = ZarvelCreateLibrary();
  if (LoadBytes(id, bytes) == 1) {
    WalkSecurity(id);
    WalkPages(id);
    ZarvelSetPassword(id, "user");
    ZarvelDecrypt(id);
    SavedReloads(id);
  }
  ZarvelReleaseLibrary(id);
  return status;
}

constexpr int32_t kDrawPageCap = 12;

void DrawShapes(int32_t id) {
  ZarvelSetLineWidth(id, 2.5);
  ZarvelSetLineColor(id, 1, 0, 0);
  ZarvelSetFillColor(id, 0, 0.5, 1);
  for (int32_t options = 0; options <= 3; ++options) {
    ZarvelDrawBox(id, 10, 100, 50, 40, options);
    ZarvelDrawCircle(id, 60, 60, 20, options);
    ZarvelDrawEllipse(id, 60, 60, 30, 10, options);
    ZarvelDrawRoundedBox(id, 10, 200, 80, 40, 50, options);
    ZarvelDrawArc(id, 100, 100, 30, 10, 370, options & 1, options);
  }
  ZarvelDrawLine(id, 0, 0, 1e6, -1e6);
  ZarvelDrawArc(id, 100, 100, -5, 1e9, -1e9, 1, 1);
  ZarvelDrawCircle(id, kNaN, 0, kInf, 1);
}

void DrawTexts(int32_t id) {
  static const double kRadii[] = {50, 0, -30, 1e-9, 1e9};
  static const double kAngles[] = {0, 90, -720, 1e9, 359.999};
  for (int32_t standard : {0, 4, 9, 12, 13}) {
    const int32_t font = ZarvelAddStandardFont(id, standard);
    if (font != 0) ZarvelSelectFont(id, font);
    for (int32_t kerning : {0, 1}) {
      ZarvelUseKerning(id, kerning);
      ZarvelSetTextSize(id, 11);
      ZarvelDrawText(id, 20, 300, "AVAWATo Yo, fi\xC3\xA9\xE2\x82\xAC\n\tline");
      ZarvelDrawRotatedText(id, 20, 300, 33.3, "Rotated WAVE");
      ZarvelDrawSpacedText(id, 20, 320, 4, "Spaced");
      for (double radius : kRadii)
        for (double angle : kAngles) ZarvelDrawTextArc(id, 100, 400, radius, angle, "Arc text AV", kerning);
      ZarvelGetTextWidth(id, "AVAVAV");
    }
  }
  ZarvelDrawTextArc(id, 100, 400, kNaN, kInf, "nan", 2);
  ZarvelDrawTextArc(id, 100, 400, 10, 10, "", -1);
  ZarvelDrawRotatedText(id, 0, 0, kNaN, "nan");
}

void DrawLayers(int32_t id) {
  const std::string content = Bytes(id, ZarvelGetPageContent(id));
  ZarvelSetPageContent(id, Buffer(id, content + " q 1 0 0 1 5 5 cm Q [tag1]"));
  ZarvelReplaceTag(id, "[tag1]", "BT /F1 9 Tf (t) Tj ET");
  ZarvelReplaceTag(id, "", "x");
  ZarvelReplaceTag(id, "q", "");
  ZarvelNewLayer(id);
  DrawShapes(id);
  ZarvelNewLayer(id);
  ZarvelDrawText(id, 30, 30, "layer");
  const int32_t layers = ZarvelLayerCount(id);
  ZarvelMoveLayer(id, layers, 1);
  ZarvelMoveLayer(id, 0, layers + 5);
  for (int32_t layer = -1; layer <= layers + 1; ++layer) {
    ZarvelSelectLayer(id, layer);
    ZarvelEditableLayer(id);
    ZarvelLayerSafe(id);
  }
  ZarvelSelectLayer(id, 1);
  ZarvelEncapsulateLayer(id);
  ZarvelCompressContent(id);
  Touch(id, ZarvelGetPageContent(id));
  ZarvelCombineLayers(id);
  ZarvelCompressContent(id);
  ZarvelSelectLayer(id, ZarvelLayerCount(id));
  ZarvelDeleteLayer(id);
  ZarvelSetPageContent(id, "BT (unclosed");
  ZarvelSetPageContent(id, Buffer(id, content));
}

// Links and LGI dictionaries on whatever the page holds under /Annots and
// /LGIDict, and texts that must not parse to a dictionary.
void DrawPageDictionaries(int32_t id) {
  ZarvelAddLinkToJavaScript(id, 10, 100, 50, 20, "go();", 1);
  static const char* const kTexts[] = {"<< /A 1", "[[[[[[[[", "<<", "7", "", "<< >> <<", "<< /A (x) /B [1 2] >>"};
  for (const char* text : kTexts) ZarvelAddLGIDictToPage(id, text);
  ZarvelAddLGIDictToPage(id, Buffer(id, std::string(1 << 20, '<')));
  for (int32_t bad : kBadInts) {
    ZarvelDeletePageLGIDict(id, bad);
    Touch(id, ZarvelGetPageLGIDictContent(id, bad));
  }
  const int32_t count = ZarvelGetPageLGIDictCount(id);
  for (int32_t index = 0; index <= count + 1 && index <= 200; ++index)
    Touch(id, ZarvelGetPageLGIDictContent(id, index));
  ZarvelDeletePageLGIDict(id, count);
  ZarvelDeletePageLGIDict(id, 1);
}

void DrawBoxesAndRotation(int32_t id) {
  for (int32_t box = 1; box <= 5; ++box) ZarvelSetPageBox(id, box, 5, 5, 100, 100);
  ZarvelRotatePage(id, 90);
  ZarvelRotatePage(id, -270);
  ZarvelSetPageDimensions(id, 300, 400);
  ZarvelPageRotation(id);
}

int RunDrawCase(const std::string& bytes, const char* path) {
  int status = 0;
  const int32_t id = ZarvelCreateLibrary();
  if (LoadBytes(id, bytes) == 1) {
    const int32_t count = ZarvelPageCount(id);
    for (int32_t page = 1; page <= count && page <= kDrawPageCap; ++page) {
      ZarvelUseUnsafeLayers(id, page % 2);
      if (ZarvelSelectPage(id, page) != 1) continue;
      for (int32_t origin = 0; origin <= 3; origin += 3) {
        ZarvelSetOrigin(id, origin);
        DrawShapes(id);
        DrawTexts(id);
      }
      DrawLayers(id);
      ZarvelSplitPageText(id, page % 2 == 0 ? 900 : 0);
      Touch(id, ZarvelGetPageText(id, page % 5));
      DrawPageDictionaries(id);
      DrawBoxesAndRotation(id);
      DrawTexts(id);
      const int32_t capture = ZarvelCapturePage(id, page);
      if (capture != 0 && ZarvelPageCount(id) >= 1) {
        ZarvelSelectPage(id, 1);
        ZarvelDrawCapturedPage(id, capture, 0, 100, 50, 50);
      }
    }
    ZarvelRemoveSharedLayers(id);
    if (!SavedReloads(id)) {
      Fail("the drawn-on document does not load after SaveToString", path);
      status = 3;
    }
    WalkPages(id);
  }
  ZarvelReleaseLibrary(id);
  return status;
}

int RunFontsCase(const std::string& bytes, const char* path) {
  int status = 0;
  const int32_t id = ZarvelCreateLibrary();
  if (LoadBytes(id, bytes) == 1) {
    ZarvelHasFontResources(id);
    const int32_t found = ZarvelFindFonts(id);
    if (ZarvelPageCount(id) >= 1) ZarvelSelectPage(id, 1);
    const std::string program = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/zarvel-fuzz-font-" +
                                std::to_string(reinterpret_cast<uintptr_t>(&status)) + ".bin";
    for (int32_t index = 1; index <= ZarvelFontCount(id) && index <= 200; ++index) {
      if (ZarvelSelectFont(id, ZarvelGetFontID(id, index)) != 1) continue;
      ZarvelFontType(id);
      Touch(id, ZarvelFontName(id));
      Touch(id, ZarvelFontFamily(id));
      ZarvelFontSize(id);
      for (int32_t code : {-1, 0, 32, 65, 255, 256, 65535, 65536, kIntMax, kIntMin}) ZarvelCharWidth(id, code);
      ZarvelSetCharWidth(id, 65, 500);
      ZarvelSaveFontToFile(id, program.c_str());
      ZarvelSetTextSize(id, 10);
      ZarvelDrawText(id, 10, 10, "Font text AV \xC3\xA9 fi");
      Touch(id, ZarvelGetSubsetString(id, reinterpret_cast<const char*>(u"ab")));
    }
    std::remove(program.c_str());
    if (found > 0 && !SavedReloads(id)) {
      Fail("the document does not load after FindFonts and SaveToString", path);
      status = 3;
    }
  }
  ZarvelReleaseLibrary(id);
  return status;
}

// The file's bytes as barcode text: every type (and some that are none) with
// every option, each rotation suffix, and Data Matrix of every size. One
// buffer a text, used for every call and released at the end.
int RunBarcodeCase(const std::string& bytes, const char* path) {
  int status = 0;
  const int32_t id = ZarvelCreateLibrary();
  // Longer texts are refused as a whole; the cut keeps a case quick.
  const std::string text = bytes.substr(0, 20000);
  const double geometry[][4] = {{20, 700, 300, 60}, {0, 0, 0, 0}, {kNaN, 700, 300, 60},
                                {20, kInf, 300, 60}, {20, 700, -1e308, 1e308}, {1e308, 1e308, 1e308, 1e308}};
  for (const char* suffix : {"", "/RC", "/RA", "/RU"}) {
    const char* item = Buffer(id, text + suffix);
    for (int32_t type = -1; type <= 7; ++type) {
      ZarvelGetBarcodeWidth(id, 1.5, item, type);
      ZarvelGetBarcodeWidth(id, kNaN, item, type);
      for (int32_t options : {0, 1, 2, 3, 4, 10, 11, 12, 13, 20, -1, kIntMax, kIntMin}) {
        for (const auto& g : geometry) ZarvelDrawBarcode(id, g[0], g[1], g[2], g[3], item, type, options);
      }
    }
    const auto handle = reinterpret_cast<uintptr_t>(item);
    if (handle < 65536) ZarvelReleaseBuffer(id, static_cast<int32_t>(handle));
  }
  const char* item = Buffer(id, text);
  for (int32_t size = -1; size <= 31; ++size) {
    ZarvelDrawDataMatrixSymbol(id, 20, 700, 2, item, 1, size, 0);
    ZarvelDrawDataMatrixSymbol(id, 20, 700, size, item, 1, size, 0);
  }
  for (const auto& g : geometry) ZarvelDrawDataMatrixSymbol(id, g[0], g[1], g[2], item, 1, 0, 0);
  for (int32_t bad : kBadInts) {
    ZarvelDrawDataMatrixSymbol(id, 20, 700, 2, item, bad, 0, 0);
    ZarvelDrawDataMatrixSymbol(id, 20, 700, 2, item, 1, 0, bad);
  }
  if (!SavedReloads(id)) {
    Fail("the document with barcodes does not load after SaveToString", path);
    status = 3;
  }
  ZarvelReleaseLibrary(id);
  return status;
}

//
// The table script: each byte picks a call, the bytes after it its
// arguments, drawn from small values and values no caller should pass.
class TTableScript {
public:
  explicit TTableScript(const std::string& bytes) : fBytes(bytes) {}
  bool More() const { return fAt < fBytes.size(); }
  uint8_t Byte() { return More() ? static_cast<uint8_t>(fBytes[fAt++]) : 0; }
  int32_t Int() {
    static const int32_t kValues[] = {0, 1, 2, 3, 4, 5, 8, -1, 9, kIntMax, kIntMin, 2000000};
    const uint8_t b = Byte();
    return b < 200 ? b % 9 : kValues[b % std::size(kValues)];
  }
  double Double() {
    static const double kValues[] = {0.0, 0.5, 1.0, 1.2, -1.0, 1e308, -1e308, 1e-320, kNaN, kInf, -kInf, 72.0};
    const uint8_t b = Byte();
    return b < 128 ? b : kValues[b % std::size(kValues)];
  }
  std::string Text() {
    static const char* kTexts[] = {"word", "two words here", "<b>bold <i>both</i></b>", "<a href=\"page:2\">go</a>",
                                   "<font size=40pt>big</font>", "<p align=center>mid", "<br><br>", "<unclosed",
                                   "&nbsp;", "very-long-unbreakable-word-wider-than-any-cell"};
    std::string text = kTexts[Byte() % std::size(kTexts)];
    if (Byte() > 200) text.append(fBytes, fAt, std::min<size_t>(64, fBytes.size() - fAt));
    return text;
  }

private:
  const std::string& fBytes;
  size_t fAt = 0;
};

constexpr int32_t kTableCallCap = 600;

void RunTableCall(int32_t id, int32_t table, TTableScript& s) {
  switch (s.Byte() % 22) {
    case 0: ZarvelInsertTableRows(id, table, s.Int(), s.Int()); break;
    case 1: ZarvelInsertTableColumns(id, table, s.Int(), s.Int()); break;
    case 2: ZarvelAppendTableRows(id, table, s.Int()); break;
    case 3: ZarvelAppendTableColumns(id, table, s.Int()); break;
    case 4: ZarvelMergeTableCells(id, table, s.Int(), s.Int(), s.Int(), s.Int()); break;
    case 5: ZarvelSetTableCellContent(id, table, s.Int(), s.Int(), s.Text().c_str()); break;
    case 6: ZarvelSetTableCellAlignment(id, table, s.Int(), s.Int(), s.Int(), s.Int(), s.Int()); break;
    case 7: ZarvelSetTableCellBackgroundColor(id, table, s.Int(), s.Int(), s.Int(), s.Int(), s.Double(), s.Double(), s.Double()); break;
    case 8: ZarvelSetTableCellBackgroundColorCMYK(id, table, s.Int(), s.Int(), s.Int(), s.Int(), s.Double(), s.Double(), s.Double(), s.Double()); break;
    case 9: ZarvelSetTableCellBorderColor(id, table, s.Int(), s.Int(), s.Int(), s.Int(), s.Int(), s.Double(), s.Double(), s.Double()); break;
    case 10: ZarvelSetTableCellBorderColorCMYK(id, table, s.Int(), s.Int(), s.Int(), s.Int(), s.Int(), s.Double(), s.Double(), s.Double(), s.Double()); break;
    case 11: ZarvelSetTableCellBorderWidth(id, table, s.Int(), s.Int(), s.Int(), s.Int(), s.Int(), s.Double()); break;
    case 12: ZarvelSetTableCellPadding(id, table, s.Int(), s.Int(), s.Int(), s.Int(), s.Int(), s.Double()); break;
    case 13: ZarvelSetTableCellTextColor(id, table, s.Int(), s.Int(), s.Int(), s.Int(), s.Double(), s.Double(), s.Double()); break;
    case 14: ZarvelSetTableCellTextColorCMYK(id, table, s.Int(), s.Int(), s.Int(), s.Int(), s.Double(), s.Double(), s.Double(), s.Double()); break;
    case 15: ZarvelSetTableCellTextSize(id, table, s.Int(), s.Int(), s.Int(), s.Int(), s.Double()); break;
    case 16: ZarvelSetTableColumnWidth(id, table, s.Int(), s.Int(), s.Double()); break;
    case 17: ZarvelSetTableRowHeight(id, table, s.Int(), s.Int(), s.Double()); break;
    case 18: ZarvelSetTableBorderColor(id, table, s.Int(), s.Double(), s.Double(), s.Double()); break;
    case 19: ZarvelSetTableBorderWidth(id, table, s.Int(), s.Double()); break;
    case 20: ZarvelDrawTableRows(id, table, s.Double(), s.Double(), s.Double(), s.Int(), s.Int()); break;
    default: {
      const int32_t row = s.Int(), column = s.Int(), code = 100 + s.Byte() % 40;
      ZarvelGetTableCellDblProperty(id, table, row, column, code);
      ZarvelGetTableCellIntProperty(id, table, row, column, 200 + code % 12);
      Touch(id, ZarvelGetTableCellStrProperty(id, table, row, column, 301));
    }
  }
}

// Draws the whole table from page to page, as a caller continues it.
void DrawTableAcrossPages(int32_t id, int32_t table) {
  int32_t next = 1;
  for (int32_t pages = 0; pages < 20 && next <= ZarvelGetTableRowCount(id, table); ++pages) {
    if (ZarvelDrawTableRows(id, table, 20, 780, 700, next, 0) <= 0) break;
    next = ZarvelGetTableLastDrawnRow(id, table) + 1;
    ZarvelNewPage(id);
  }
}

int RunTablesCase(const std::string& bytes, const char* path) {
  int status = 0;
  const int32_t id = ZarvelCreateLibrary();
  if (LoadBytes(id, bytes) == 1 && ZarvelPageCount(id) >= 1) ZarvelSelectPage(id, 1);
  TTableScript script(bytes);
  for (int32_t origin : {0, 1, 2, 3}) {
    ZarvelSetOrigin(id, origin);
    ZarvelSetMeasurementUnits(id, origin % 3);
    const int32_t table = ZarvelCreateTable(id, script.Int(), script.Int());
    ZarvelSetTableColumnWidth(id, table, 1, kIntMax, 40);
    for (int32_t call = 0; call < kTableCallCap && script.More(); ++call) RunTableCall(id, table, script);
    DrawTableAcrossPages(id, table);
    for (const int32_t bad : kBadInts) ZarvelDrawTableRows(id, bad, 0, 0, 100, 1, 0);
  }
  const int32_t other = ZarvelNewDocument(id);
  const int32_t foreign = ZarvelCreateTable(id, 2, 2);
  ZarvelRemoveDocument(id, other);
  ZarvelSetTableCellContent(id, foreign, 1, 1, "gone");
  ZarvelDrawTableRows(id, foreign, 0, 700, 700, 1, 0);
  if (!SavedReloads(id)) {
    Fail("the document with tables does not load after SaveToString", path);
    status = 3;
  }
  ZarvelReleaseLibrary(id);
  return status;
}

// ------------------------------------------------------------------ forms

void ReadFormField(int32_t id, int32_t index) {
  Touch(id, ZarvelGetFormFieldTitle(id, index));
  Touch(id, ZarvelGetFormFieldChildTitle(id, index));
  Touch(id, ZarvelGetFormFieldValue(id, index));
  Touch(id, ZarvelGetFormFieldDefaultValue(id, index));
  Touch(id, ZarvelGetFormFieldCaption(id, index));
  Touch(id, ZarvelGetFormFieldDescription(id, index));
  Touch(id, ZarvelGetFormFieldFontName(id, index));
  Touch(id, ZarvelGetFormFieldJavaScript(id, index, "U"));
  Touch(id, ZarvelGetFormFieldWebLink(id, index, "U"));
  ZarvelGetFormFieldType(id, index);
  ZarvelGetFormFieldPage(id, index);
  ZarvelGetFormFieldTabOrder(id, index);
  ZarvelGetFormFieldKidCount(id, index);
  ZarvelFormFieldHasParent(id, index);
  ZarvelGetFormFieldFlags(id, index);
  ZarvelGetFormFieldAnnotFlags(id, index);
  ZarvelGetFormFieldVisible(id, index);
  ZarvelGetFormFieldPrintable(id, index);
  ZarvelGetFormFieldAlignment(id, index);
  ZarvelGetFormFieldMaxLen(id, index);
  ZarvelGetFormFieldRotation(id, index);
  ZarvelGetFormFieldBorderStyle(id, index);
  ZarvelGetFormFieldTextSize(id, index);
  for (int32_t which = 0; which <= 4; ++which) {
    ZarvelGetFormFieldBound(id, index, which);
    ZarvelGetFormFieldColor(id, index, which);
    ZarvelGetFormFieldBorderColor(id, index, which);
    ZarvelGetFormFieldBackgroundColor(id, index, which);
    ZarvelGetFormFieldBorderProperty(id, index, which);
    ZarvelGetFormFieldTextFlags(id, index, which);
  }
  const int32_t subs = ZarvelGetFormFieldSubCount(id, index);
  for (int32_t sub = 0; sub <= subs + 1 && sub <= 300; ++sub) {
    Touch(id, ZarvelGetFormFieldSubName(id, index, sub));
    const int32_t item = ZarvelGetFormFieldSubTempIndex(id, index, sub);
    ZarvelGetFormFieldType(id, item);
    ZarvelGetFormFieldBound(id, item, 1);
    ZarvelGetFormFieldPage(id, item);
  }
}

void EditFormField(int32_t id, int32_t index) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ZarvelSetFormFieldValue(id, index, "Yes");
  ZarvelSetFormFieldValue(id, index, "\xC3\xA9\xE2\x82\xAC");
  ZarvelSetFormFieldDefaultValue(id, index, "Off");
  ZarvelSetFormFieldBounds(id, index, 1e300, -1e300, nan, 5);
  ZarvelSetFormFieldTextSize(id, index, 12);
  ZarvelSetFormFieldColor(id, index, 1, 0.5, 0);
  ZarvelSetFormFieldColorCMYK(id, index, 0, 0, 0, 1);
  ZarvelSetFormFieldBorderColorCMYK(id, index, nan, 1, 2, 3);
  ZarvelSetFormFieldBackgroundColor(id, index, -1, 1e308, 0);
  ZarvelSetFormFieldBorderStyle(id, index, 2, 1, nan, 3);
  ZarvelSetFormFieldStandardFont(id, index, 13);
  ZarvelSetFormFieldFont(id, index, 1);
  ZarvelSetFormFieldMaxLen(id, index, 1);
  ZarvelSetFormFieldComb(id, index, 1);
  ZarvelSetFormFieldTextFlags(id, index, 1, 1, 0, 1, 0);
  ZarvelSetFormFieldVisible(id, index, 0);
  ZarvelSetFormFieldPrintable(id, index, 1);
  ZarvelSetFormFieldRotation(id, index, -270);
  ZarvelSetFormFieldCaption(id, index, "c");
  ZarvelSetFormFieldIconStyle(id, index, kIntMax, kIntMin, 7, -5, 500);
  ZarvelSetFormFieldHighlightMode(id, index, kIntMin);
  ZarvelSetFormFieldFlags(id, index, kIntMin);
  ZarvelSetFormFieldAnnotFlags(id, index, -1);
  ZarvelSetFormFieldTabOrder(id, index, 1);
  ZarvelSetFormFieldCalcOrder(id, index, kIntMin);
  ZarvelSetFormFieldPage(id, index, 1);
  ZarvelFormFieldJavaScriptAction(id, index, "K", "k()");
  ZarvelFormFieldWebLinkAction(id, index, "U", "https://example.org/");
  ZarvelAddFormFieldSub(id, index, "New");
  ZarvelSetFormFieldChildTitle(id, index, "renamed.title");
  ZarvelRemoveAppearanceStream(id, index);
}

int RunFormsCase(const std::string& bytes, const char* path) {
  int status = 0;
  const int32_t id = ZarvelCreateLibrary();
  if (LoadBytes(id, bytes) == 1) {
    if (ZarvelPageCount(id) >= 1) ZarvelSelectPage(id, 1);
    const int32_t count = std::min(ZarvelFormFieldCount(id), 2000);
    for (int32_t index = -1; index <= count + 1; ++index) ReadFormField(id, index);
    for (int32_t index : {kIntMin, kIntMax, 0x55000000, 0x55FFFFFF, 0x550001FF}) ReadFormField(id, index);
    // Appearances are rebuilt by every edit below, not only removed.
    ZarvelSetNeedAppearances(id, 0);
    for (int32_t index = 1; index <= std::min(count, 200); ++index) EditFormField(id, index);
    for (int32_t index = 1; index <= std::min(count, 200); ++index) {
      ZarvelUpdateAppearanceStream(id, index);
      ZarvelSetFormFieldCheckStyle(id, index, index % 5, index % 3);
    }
    for (int32_t annot = 0; annot <= 50; ++annot) {
      ZarvelIsAnnotFormField(id, annot);
      ZarvelAttachAnnotToForm(id, annot);
    }
    for (int32_t index : {kIntMin, 0x55000101, 0, 1, 2, ZarvelFormFieldCount(id)}) ZarvelFlattenFormField(id, index);
    Touch(id, ZarvelGetFormFieldValueByTitle(id, "renamed"));
    ZarvelSetFormFieldValueByTitle(id, "renamed", "v");
    for (int32_t n = 0; n <= ZarvelGetFormFontCount(id) + 1 && n <= 100; ++n) Touch(id, ZarvelGetFormFontName(id, n));
    const int32_t radio = ZarvelNewFormField(id, "r", 4);
    ZarvelSetFormFieldBounds(id, ZarvelAddFormFieldSub(id, radio, "A"), 10, 100, 20, 20);
    ZarvelNewChildFormField(id, ZarvelNewFormField(id, "n", 7), "k", 1);
    ZarvelAddFormFieldSub(id, ZarvelNewFormField(id, "c", 5), "Option");
    for (int32_t index = 1; index <= 100 && ZarvelFormFieldCount(id) > 0; ++index)
      ZarvelDeleteFormField(id, index % 2 == 0 ? 1 : ZarvelFormFieldCount(id));
    if (!SavedReloads(id)) {
      Fail("the document does not load after the form edits", path);
      status = 3;
    }
  }
  ZarvelReleaseLibrary(id);
  return status;
}

int RunWrapCase(const std::string& bytes, const char* /*path*/) {
  const int32_t id = ZarvelCreateLibrary();
  const std::string whole(bytes.c_str());  // string arguments end at a zero byte
  // The matrix of calls runs on the head of a large case; the whole text
  // goes through a few calls of each kind below.
  const std::string text = whole.substr(0, 16384);
  const std::string breakString = text.substr(0, text.empty() ? 0 : static_cast<size_t>(text[0] & 3));
  const std::string delimiter = text.size() > 4 ? text.substr(3, static_cast<size_t>(text[2] & 1)) : "";
  // Decorated lines and fitted boxes write output in proportion to the
  // text: few enough calls that a large case stays within the harness's
  // memory limit.
  const double widths[] = {0.5, 100, 1e308, kNaN, kInf, -5};
  const double heights[] = {1, 700, kNaN, -1};
  for (const bool cjk : {false, true}) {
    if (cjk && ZarvelAddCJKFont(id, 1) == 0) break;
    ZarvelSetBreakString(id, breakString.c_str());
    for (const double width : widths) {
      Touch(id, ZarvelGetWrappedText(id, width, delimiter.c_str(), text.c_str()));
      Touch(id, ZarvelGetWrappedTextBreakString(id, width, delimiter.c_str(), text.c_str()));
      ZarvelGetWrappedTextHeight(id, width, text.c_str());
      ZarvelGetWrappedTextLineCount(id, width, text.c_str());
      for (int32_t align = 0; align <= 5; ++align) {
        ZarvelSetTextAlign(id, align);
        ZarvelSetTextHighlight(id, align % 3);
        ZarvelSetTextUnderline(id, align % 5);
        ZarvelDrawWrappedText(id, 20, 780, width, text.c_str());
      }
      ZarvelSetTextHighlight(id, 0);
      ZarvelSetTextUnderline(id, 0);
      ZarvelSetTextAlign(id, 2);
      ZarvelDrawMultiLineText(id, 300, 700, delimiter.c_str(), text.c_str());
      for (const double height : heights) {
        for (const int32_t options : {0, 4, 101, 6}) {
          ZarvelDrawTextBox(id, 20, 780, width, height, text.c_str(), options);
          ZarvelFitTextBox(id, 20, 780, width, height, text.c_str(), options);
        }
        ZarvelDrawRotatedTextBox(id, 300, 400, width, height, 33, text.c_str(), 1);
        ZarvelFitRotatedTextBox(id, 300, 400, width, height, kNaN, text.c_str(), 1);
      }
      ZarvelNewPage(id);
    }
    // The whole case as UTF-16 with its mark, odd last byte and zeros kept.
    std::string wide = "\xFE\xFF" + bytes.substr(0, 4096);
    const int32_t buffer = ZarvelCreateBuffer(id, static_cast<int32_t>(wide.size()));
    if (buffer != 0 && ZarvelAddToBuffer(id, buffer, wide.data(), static_cast<int32_t>(wide.size())) == 0) {
      const char* handle = reinterpret_cast<const char*>(static_cast<uintptr_t>(buffer));
      ZarvelGetWrappedTextLineCount(id, 50, handle);
      ZarvelDrawTextBox(id, 20, 780, 60, 200, handle, 1);
      ZarvelFitTextBox(id, 20, 780, 60, 200, handle, 101);
    }
    if (buffer != 0) ZarvelReleaseBuffer(id, buffer);
  }
  ZarvelSetTextSize(id, 1e308);
  ZarvelFitTextBox(id, 20, 780, 100, 100, text.c_str(), 1);
  ZarvelSetTextSize(id, 10);
  ZarvelGetWrappedTextLineCount(id, 100, whole.c_str());
  Touch(id, ZarvelGetWrappedText(id, 450, "\n", whole.c_str()));
  ZarvelDrawTextBox(id, 20, 780, 100, 700, whole.c_str(), 0);
  ZarvelFitTextBox(id, 20, 780, 100, 700, whole.c_str(), 101);
  Touch(id, ZarvelSaveToString(id));
  ZarvelReleaseLibrary(id);
  return 0;
}

// ------------------------------------------------------------ direct access

constexpr int32_t kDirectPageCap = 200;
constexpr int32_t kDirectObjectCap = 300;

void WalkDirectFile(int32_t id, int32_t file) {
  const int32_t pages = ZarvelDAGetPageCount(id, file);
  for (int32_t n = 1; n <= std::min(pages + 1, kDirectPageCap); ++n) {
    const int32_t page = ZarvelDAFindPage(id, file, n);
    ZarvelDAGetPageWidth(id, file, page);
    ZarvelDAGetPageHeight(id, file, page);
    ZarvelDAPageRotation(id, file, page);
    Touch(id, ZarvelDAGetPageContent(id, file, page));
  }
  for (int32_t n : {0, -1, kIntMax, kIntMin}) ZarvelDAFindPage(id, file, n);
  for (const char* key : {"Title", "Author", "Producer", "ModDate", ""}) Touch(id, ZarvelDAGetInformation(id, file, key));
  const int32_t objects = ZarvelDAGetObjectCount(id, file);
  for (int32_t n = -1; n <= std::min(objects + 1, kDirectObjectCap); ++n) Touch(id, ZarvelDAGetObjectSource(id, file, n));
  const int32_t fields = ZarvelDAGetFormFieldCount(id, file);
  for (int32_t i = 0; i <= std::min(fields + 1, kDirectObjectCap); ++i) {
    Touch(id, ZarvelDAGetFormFieldTitle(id, file, i));
    Touch(id, ZarvelDAGetFormFieldValue(id, file, i));
  }
}

void EditDirectFile(int32_t id, int32_t file) {
  const int32_t first = ZarvelDAFindPage(id, file, 1);
  const int32_t last = ZarvelDAFindPage(id, file, ZarvelDAGetPageCount(id, file));
  ZarvelDARotatePage(id, file, first, 90, 0);
  ZarvelDARotatePage(id, file, last, 45, 0);
  ZarvelDASetPageSize(id, file, first, 300, 400);
  ZarvelDASetPageSize(id, file, last, kNaN, kInf);
  ZarvelDAMovePage(id, file, last, first, 0);
  ZarvelDAMovePage(id, file, first, first, 1);
  ZarvelDAHidePage(id, file, last);
  ZarvelDAHidePage(id, file, file);
  ZarvelDANewPages(id, file, 2);
  ZarvelDANewPage(id, file);
  ZarvelDASetInformation(id, file, "Title", "Fuzz \xC3\xA9");
  // Handles of another kind, and of none.
  ZarvelDAGetPageWidth(id, first, file);
  ZarvelDARotatePage(id, file, kIntMax, 90, 0);
}

// Text, images and small renders of the first pages, then a capture drawn
// back with sizes that cannot be drawn as well as sizes that can.
void RenderDirectFile(int32_t id, int32_t file) {
  constexpr int32_t kRenderedPages = 3;
  for (int32_t n = 1; n <= kRenderedPages; ++n) {
    const int32_t page = ZarvelDAFindPage(id, file, n);
    for (int32_t mode = -1; mode <= 5; ++mode) Touch(id, ZarvelDAExtractPageText(id, file, page, mode));
    const int32_t list = ZarvelDAGetPageImageList(id, file, page);
    const int32_t count = std::min(ZarvelDAGetImageListCount(id, file, list), kDirectObjectCap);
    for (int32_t i = 0; i <= count + 1; ++i) {
      Touch(id, ZarvelDAGetImageDataToString(id, file, list, i));
      ZarvelDAGetImageIntProperty(id, file, list, i, 400);
      ZarvelDAGetImageDblProperty(id, file, list, i, 508);
    }
    for (int32_t format : {0, 3, 4, 9}) Touch(id, ZarvelDARenderPageToString(id, file, page, format, 18));
  }
  const int32_t first = ZarvelDAFindPage(id, file, 1);
  const int32_t captured = ZarvelDACapturePageEx(id, file, ZarvelDAFindPage(id, file, 2), 1);
  for (double size : {100.0, 0.0, kNaN, kInf}) ZarvelDADrawCapturedPage(id, file, captured, first, 10, 10, size, size);
  ZarvelDADrawCapturedPage(id, file, first, first, 0, 0, 10, 10);
}

int RunDirectCase(const std::string& bytes, const char* path) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("zarvel_direct_" + std::to_string(getpid()));
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  const std::string copy = (folder / "in.pdf").string();
  const std::string saved = (folder / "saved.pdf").string();
  int status = 0;
  for (const char* password : {"", "user"}) {
    std::ofstream(copy, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const int32_t id = ZarvelCreateLibrary();
    const int32_t file = ZarvelDAOpenFile(id, copy.c_str(), password);
    if (file == 0) {
      ZarvelReleaseLibrary(id);
      continue;
    }
    WalkDirectFile(id, file);
    RenderDirectFile(id, file);
    EditDirectFile(id, file);
    WalkDirectFile(id, file);
    if (ZarvelDAAppendFile(id, file) == 1) {
      const int32_t again = ZarvelDAOpenFile(id, copy.c_str(), password);
      if (again == 0) {
        Fail("appended file no longer opens", path);
        status = 3;
      }
      WalkDirectFile(id, again);
      if (ZarvelDASaveAsFile(id, again, saved.c_str()) == 1 &&
          ZarvelDAOpenFileReadOnly(id, saved.c_str(), password) == 0) {
        Fail("saved file does not open", path);
        status = 3;
      }
    } else {
      ZarvelDACloseFile(id, file);
    }
    ZarvelReleaseLibrary(id);
  }
  fs::remove_all(folder, ignored);
  return status;
}

// The file opens for direct access with no password or with "user".
bool OpensForDirectAccess(int32_t id, const std::string& file) {
  for (const char* password : {"", "user"}) {
    const int32_t handle = ZarvelDAOpenFileReadOnly(id, file.c_str(), password);
    if (handle == 0) continue;
    ZarvelDAGetPageCount(id, handle);
    ZarvelDACloseFile(id, handle);
    return true;
  }
  return false;
}

// A file written from an input that opens must open too: 3 when it does not.
int CheckWritten(int32_t id, int32_t result, const std::string& output, const std::string& input, const char* what,
                 const char* path) {
  if (result != 1 || !OpensForDirectAccess(id, input) || OpensForDirectAccess(id, output)) return 0;
  Fail(what, path);
  return 3;
}

int RunFileOpsCase(const std::string& bytes, const char* path) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("zarvel_fileops_" + std::to_string(getpid()));
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  const std::string in = (folder / "in.pdf").string(), out = (folder / "out.pdf").string(),
                    again = (folder / "again.pdf").string();
  std::ofstream(in, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  int status = 0;
  const auto note = [&status](int result) {
    if (result != 0) status = result;
  };
  const int32_t id = ZarvelCreateLibrary();
  for (const char* password : {"", "user"}) {
    const int32_t analysis = ZarvelAnalyseFile(id, in.c_str(), password);
    for (int32_t item = -1; item <= 32; ++item) ZarvelGetAnalysisInfo(id, analysis, item);
    ZarvelDeleteAnalysis(id, analysis);
    for (int32_t page : {-1, 0, 1, 2, 1 << 30}) ZarvelExtractFilePageContent(id, in.c_str(), password, page);
    note(CheckWritten(id, ZarvelDecryptFile(id, in.c_str(), out.c_str(), password), out, in,
                      "decrypted file does not open", path));
  }
  ZarvelGetFileMetadata(id, in.c_str());
  const int32_t permissions = 0x0F | ((0x0F ^ 0xCD) << 16);
  for (int32_t strength : {0, 1, 2}) {
    const int32_t encrypted = ZarvelEncryptFile(id, in.c_str(), out.c_str(), "owner", "user", strength, permissions);
    note(CheckWritten(id, encrypted, out, in, "encrypted file does not open", path));
    if (encrypted == 1 && ZarvelDecryptFile(id, out.c_str(), again.c_str(), "owner") != 1) {
      Fail("encrypted file does not decrypt", path);
      status = 3;
    }
  }
  note(CheckWritten(id, ZarvelMergeFiles(id, in.c_str(), in.c_str(), out.c_str()), out, in,
                    "merged file does not open", path));
  ZarvelClearFileList(id, "fuzz");
  for (int i = 0; i < 3; ++i) ZarvelAddToFileList(id, "fuzz", in.c_str());
  note(CheckWritten(id, ZarvelMergeFileListFast(id, "fuzz", out.c_str()) > 0 ? 1 : 0, out, in,
                    "merged list does not open", path));
  for (const char* range : {"1-3", "-2,5", "1,1,1", "0-99999999999", "3-1", "", "-", ",,--,9-", "2147483647-1"})
    note(CheckWritten(id, ZarvelExtractFilePages(id, in.c_str(), out.c_str(), range), out, in,
                      "extracted pages do not open", path));
  ZarvelReleaseLibrary(id);
  fs::remove_all(folder, ignored);
  return status;
}

constexpr int32_t kMarkupPageCap = 200;

// The whole string result of the last call, zero bytes included.
std::string Result(int32_t id, const char* text) {
  return text == nullptr ? std::string() : std::string(text, static_cast<size_t>(ZarvelStringResultLength(id)));
}

int RunMarkupCase(const std::string& bytes, const char* path) {
  int status = 0;
  const int32_t id = ZarvelCreateLibrary();
  const int32_t buffer = ZarvelCreateBuffer(id, static_cast<int32_t>(bytes.size()));
  ZarvelAddToBuffer(id, buffer, bytes.data(), static_cast<int32_t>(bytes.size()));
  const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(buffer));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double width : {300.0, 0.5, 1e-9, nan, -5.0, 1e308}) {
    ZarvelGetHTMLTextHeight(id, width, text);
    ZarvelGetHTMLTextWidth(id, width, text);
    ZarvelGetHTMLTextLineCount(id, width, text);
    ZarvelDrawHTMLText(id, 20, 20, width, text);
  }
  ZarvelDrawHTMLTextBox(id, nan, 20, 200, 100, text);
  ZarvelDrawHTMLTextBox(id, 20, 20, 200, nan, text);
  // Each box gives back what did not fit, which goes into the next one.
  std::string rest = Result(id, ZarvelDrawHTMLTextBox(id, 40, 40, 400, 600, text));
  for (int32_t page = 0; !rest.empty() && page < kMarkupPageCap; ++page) {
    ZarvelNewPage(id);
    const int32_t next = ZarvelCreateBuffer(id, static_cast<int32_t>(rest.size()));
    ZarvelAddToBuffer(id, next, rest.data(), static_cast<int32_t>(rest.size()));
    rest = Result(id, ZarvelDrawHTMLTextBox(id, 40, 40, 400, 600,
                                            reinterpret_cast<const char*>(static_cast<uintptr_t>(next))));
    ZarvelReleaseBuffer(id, next);
  }
  if (!SavedReloads(id)) {
    Fail("the document with markup does not load after SaveToString", path);
    status = 3;
  }
  ZarvelReleaseBuffer(id, buffer);
  ZarvelReleaseLibrary(id);
  return status;
}

// Field names that a packet should not be able to turn against the XPath
// built from them.
std::vector<std::string> HostileXFANames() {
  std::string deep;
  for (int i = 0; i < 400; ++i) deep += "a.";
  return {"form1.name", "form1.address.zip", "form1.sub[1].item", "form1.#subform.x", "x'y", "a]|//*[x",
          "a[99999999999].b", "a[-1]", "..", "", deep, std::string(20000, 'n'), "\xff\xfe", "a.b[", "#.#"};
}

// Every call parses the packet once or a few times: a large packet gets
// fewer names, so that a case stays within the harness's time limit.
void RunXFACalls(int32_t id, size_t packetSize) {
  std::vector<std::string> names = HostileXFANames();
  if (packetSize > 256 * 1024) names.resize(3);
  for (const std::string& name : names) {
    Touch(id, ZarvelGetXFAFormFieldValue(id, name.c_str()));
    ZarvelSetXFAFormFieldValue(id, name.c_str(), "v<&>\xc3\xa9");
    ZarvelSetXFAFormFieldValue(id, name.c_str(), "\xc3");
    for (int32_t access : {0, 4}) ZarvelSetXFAFormFieldAccess(id, name.c_str(), access);
    ZarvelSetXFAFormFieldBorderPresence(id, name.c_str(), 2);
    for (const double width : {2.0, kNaN}) ZarvelSetXFAFormFieldBorderWidth(id, name.c_str(), width);
    ZarvelSetXFAFormFieldBorderColor(id, name.c_str(), kNaN, 0.5, -1e308);
  }
  Touch(id, ZarvelGetXFAFormFieldNames(id, ";"));
  Touch(id, ZarvelGetXFAFormFieldNames(id, ""));
  const int32_t count = std::min(ZarvelGetXFAFormFieldCount(id), 1000);
  for (int32_t index = -1; index <= count + 1; ++index) Touch(id, ZarvelGetXFAFormFieldName(id, index));
  for (const char* packet : {"getxfa:", "getxfa:datasets", "getxfa:template", "getxfa:none"})
    Touch(id, ZarvelGetXFAFormFieldValue(id, packet));
}

int RunXFACase(const std::string& bytes, const char* path) {
  int status = 0;
  for (const char* target : {"setxfa:datasets", "setxfa:"}) {
    const int32_t id = ZarvelCreateLibrary();
    ZarvelNewFormField(id, "f", 1);
    ZarvelSetXFAFormFieldValue(id, target, Buffer(id, bytes));
    if (std::string_view(target) == "setxfa:datasets") ZarvelSetXFAFormFieldValue(id, "setxfa:template", Buffer(id, bytes));
    RunXFACalls(id, bytes.size());
    if (!SavedReloads(id)) {
      Fail("the document does not load after the XFA edits", path);
      status = 3;
    }
    ZarvelReleaseLibrary(id);
  }
  return status;
}

void WalkAnnotations(int32_t id) {
  constexpr int32_t kAnnotCap = 500;
  const int32_t count = std::min(ZarvelAnnotationCount(id), kAnnotCap);
  for (int32_t index = -1; index <= count + 1; ++index) {
    for (int32_t tag = 99; tag <= 133; ++tag) {
      ZarvelGetAnnotDblProperty(id, index, tag);
      ZarvelGetAnnotIntProperty(id, index, tag);
      Touch(id, ZarvelGetAnnotStrProperty(id, index, tag));
    }
    Touch(id, ZarvelGetActionType(id, ZarvelGetAnnotActionID(id, index)));
  }
  for (int32_t tag : {kIntMin, kIntMax, -1}) Touch(id, ZarvelGetAnnotStrProperty(id, 1, tag));
}

void EditAnnotations(int32_t id) {
  const int32_t count = std::min(ZarvelAnnotationCount(id), 100);
  for (int32_t index = 0; index <= count + 1; ++index) {
    ZarvelSetAnnotContents(id, index, Buffer(id, std::string("new\0contents", 12)));
    for (int32_t tag = 100; tag <= 132; ++tag) ZarvelSetAnnotStrProperty(id, index, tag, "x\xe2\x82\xac\xff");
  }
  ZarvelCheckPageAnnots(id);
  for (const double bad : kBadDoubles) {
    ZarvelAddLinkToWeb(id, bad, bad, bad, bad, "http://x", 1);
    ZarvelAddLinkToPage(id, bad, bad, 10, 10, 1, bad, 0);
    ZarvelAddNoteAnnotation(id, bad, bad, 107, bad, bad, bad, bad, "t", "c", bad, bad, bad, 1);
  }
  for (const int32_t bad : kBadInts) {
    ZarvelAddLinkToPage(id, 10, 10, 10, 10, bad, 0, bad);
    ZarvelAddLinkToFile(id, 10, 10, 10, 10, "f.pdf", bad, kNaN, bad, bad);
    ZarvelAddLinkToEmbeddedFile(id, 10, 10, 10, 10, bad, "x", bad);
    ZarvelAddNoteAnnotation(id, 10, 10, bad, 0, 0, 10, 10, "t", "c", 0, 0, 0, bad);
  }
  ZarvelAddSVGAnnotationFromFile(id, 10, 10, 10, 10, "/dev/zero", 0);
  ZarvelAddU3DAnnotationFromFile(id, 10, 10, 10, 10, "/", 1);
  for (int32_t index = 1; index <= 100 && ZarvelAnnotationCount(id) > 0; ++index)
    ZarvelDeleteAnnotation(id, index % 2 == 0 ? 1 : ZarvelAnnotationCount(id));
  ZarvelDeleteAnnotation(id, 0);
}

int RunAnnotsCase(const std::string& bytes, const char* path) {
  int status = 0;
  const int32_t id = ZarvelCreateLibrary();
  if (LoadBytes(id, bytes) == 1) {
    const int32_t pages = std::min(ZarvelPageCount(id), 50);
    for (int32_t page = 1; page <= pages; ++page) {
      ZarvelSelectPage(id, page);
      ZarvelSetOrigin(id, page % 4);
      WalkAnnotations(id);
    }
    if (pages >= 1) {
      ZarvelSelectPage(id, 1);
      EditAnnotations(id);
      WalkAnnotations(id);
    }
    if (!SavedReloads(id)) {
      Fail("the document does not load after the annotation edits", path);
      status = 3;
    }
  }
  ZarvelReleaseLibrary(id);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  int first = 1;
  int (*run)(const std::string&, const char*) = RunCase;
  if (argc > 1 && std::string_view(argv[1]).starts_with("--mode=")) {
    const std::string_view mode = std::string_view(argv[1]).substr(7);
    if (mode == "crypt") run = RunCryptCase;
    else if (mode == "draw") run = RunDrawCase;
    else if (mode == "fonts") run = RunFontsCase;
    else if (mode == "barcode") run = RunBarcodeCase;
    else if (mode == "wrap") run = RunWrapCase;
    else if (mode == "markup") run = RunMarkupCase;
    else if (mode == "tables") run = RunTablesCase;
    else if (mode == "forms") run = RunFormsCase;
    else if (mode == "direct") run = RunDirectCase;
    else if (mode == "fileops") run = RunFileOpsCase;
    else if (mode == "xfa") run = RunXFACase;
    else if (mode == "annots") run = RunAnnotsCase;
    else if (mode != "walk") return 2;
    first = 2;
  }
  for (int i = first; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (const int result = run(bytes, argv[i]); result != 0) status = result;
  }
  return status;
}
