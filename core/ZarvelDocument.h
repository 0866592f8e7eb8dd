// The in-memory document: the file held as one byte string, one indirect
// object per cross-reference entry (parsed on first use), the trailer, the
// page tree and the security state; loading, saving and the services that the
// page tree and the API call back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/ZarvelEncrypt.h"
#include "core/ZarvelEncryptDictionary.h"
#include "core/ZarvelCapturedPage.h"
#include "core/ZarvelFontListBase.h"
#include "core/ZarvelFormBase.h"
#include "core/ZarvelIndObjIndex.h"
#include "core/ZarvelImageListBase.h"
#include "core/ZarvelPageTreeBase.h"
#include "core/ZarvelObjStm.h"
#include "core/ZarvelXRefTable.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelTableBase.h"

namespace zarvel {

class TPDFDocument;
class TPDFObjectCopier;
class TPDFOutlineIds;
class TZarvelStream;
class TZarvelWideFileStream;

// One indirect object. Its text is sliced from the document's file and parsed
// on first use; objects made in memory start loaded.
class TPDFIndObj {
public:
  explicit TPDFIndObj(TPDFDocument& document) : Document(&document) {}
  TPDFIndObj(const TPDFIndObj&) = delete;
  TPDFIndObj& operator=(const TPDFIndObj&) = delete;

  // The body, parsed first when not loaded yet; nil only while the object is
  // being loaded (a reference back to it from its own text) or when loads
  // are nested too deeply.
  TPDFObject* GetObject();
  // Parses the object's text into its body.
  void Load();
  // A new parse of the object's text into `store`, another document's, this
  // object left unloaded. Nil when the object is loaded (its body, maybe
  // changed, is what counts) or its text cannot be read now (it is being
  // loaded, or its object stream waits for the key).
  TPDFObject* ParseTextInto(TPDFStructure& store);
  // The text the object was read from: a slice of the file, the object's
  // text cut from its object stream, or the text Unload left behind.
  std::string GetRawText();
  // The same without a copy when the text lies in the file or in the held
  // text; otherwise the text is built in `buffer`, which the result views.
  std::string_view GetRawTextView(std::string& buffer);
  // "<number> <generation> obj".
  std::string Header() const;

  // Loads the body for a change: the first call marks it Modified and has it
  // decrypted. PrepareWrite encrypts a Modified body again before a save.
  void BeginEdit();
  void PrepareWrite();
  // Turns the body back into text to save memory; a long text goes to the
  // document's temp file while that is open.
  void Unload();

  bool Loading() const { return fLoading; }

  TPDFDocument* Document;
  int32_t ObjectNumber = 0;
  int32_t Generation = 0;
  bool Loaded = false;
  TPDFObject* Obj = nullptr;  // owned by the document's store
  // Where the text lies in the file; offsets count from 0.
  int64_t Offset = 0;
  int64_t TextLength = 0;
  // The body is held decrypted and must be encrypted again when written.
  bool Modified = false;
  bool HeldAsText = false;
  std::string Text;
  bool Swapped = false;
  bool InObjStm = false;
  int32_t ObjStmNumber = 0;
  int32_t ObjStmIndex = 0;

private:
  friend class TPDFDocument;

  std::string_view ObjectText(std::string& buffer);
  std::string_view ObjStmMemberText(std::string& buffer);
  std::string ReadSwappedText() const;
  // The body that `text` ("N G obj" and the value) gives in `store`.
  TPDFObject* ParseText(std::string_view text, TPDFStructure& store);
  TPDFObject* LocateStreamData(TPDFDictionary* dictionary, std::string_view rest, size_t dictionaryEnd);
  bool StreamLength(const TPDFDictionary& dictionary, int64_t& length);

  bool fLoading = false;
  int64_t fSwapOffset = -1;  // where the temp-file record starts
};


// Document-wide drawing resources (ZarvelDocumentResources.cpp). A record
// keeps its object's numbers rather than a reference object: a rebuild
// replaces the store and every object in it, but keeps the numbers.
struct TPDFTransparency {
  int32_t Opacity = 0;  // percent
  std::string ResourceName;
  int32_t ObjectNumber = 0;
  int32_t Generation = 0;
};

struct TPDFBlendModeGS {
  uint8_t BlendMode = 0;
  std::string ResourceName;
  int32_t ObjectNumber = 0;
  int32_t Generation = 0;
};

// An empty ColorName means "not found".
struct TPDFSeparationColor {
  std::string ColorName;
  std::string ResourceName;
  int32_t ObjectNumber = 0;  // the colour-space array
  int32_t Generation = 0;
};

class TPDFShader {
public:
  virtual ~TPDFShader() = default;
  std::string Name;  // the caller's name, the key
  std::string ResourceName;
  int32_t ObjectNumber = 0;  // the pattern dictionary
  int32_t Generation = 0;
};

// Points in PDF points, colour components 0..1.
class TPDFRGBAxialShader final : public TPDFShader {
public:
  double StartX = 0, StartY = 0, StartRed = 0, StartGreen = 0, StartBlue = 0;
  double EndX = 0, EndY = 0, EndRed = 0, EndGreen = 0, EndBlue = 0;
};

// The text that stands for "no password given before loading".
inline constexpr std::string_view kNoAdvancePassword = "%%JZCFNICKWBNFAAKJRMOSZTLKJ%%";

class TPDFDocument {
public:
  // `pageTreeFactory` makes every page tree the document owns; an empty
  // factory leaves the document without one.
  explicit TPDFDocument(TPageTreeFactory pageTreeFactory);
  ~TPDFDocument();
  TPDFDocument(const TPDFDocument&) = delete;
  TPDFDocument& operator=(const TPDFDocument&) = delete;

  // ------------------------------------------------------------ lifecycle
  // Back to an empty document with a page tree without root.
  void Clear();
  // Loads the stream's content from its position on. A file that cannot be
  // loaded (after one retry without the bytes before "%PDF-") leaves an empty
  // document and gives false.
  bool LoadFromStream(TZarvelStream& stream);
  bool LoadFromString(std::string text);
  // One empty 612 x 792 page; always true.
  bool NewDocument();
  // Finds the header in the first 1024 bytes and takes the version from it.
  bool CheckHeader();

  const std::string& Version() const { return fVersion; }
  bool VersionChanged() const { return fVersionChanged; }
  void SetVersion(std::string_view version);
  // Raises the version to `version` ("1.6") when that is higher.
  void EnsureMinimumVersion(std::string_view version);

  // -------------------------------------------------------------- objects
  int32_t GetObjectCount() const { return static_cast<int32_t>(fObjects.size()); }
  // In list order; nil outside the list.
  TPDFIndObj* GetIndObj(int32_t index) const;
  // The first indirect object in list order with both numbers equal, or nil.
  TPDFIndObj* FindIndObj(int32_t number, int32_t generation) const;
  // Enters the object `ref` leads to for a change of its strings: on an
  // encrypted document whose key is known its strings are decrypted once
  // (and encrypted again when saved); elsewhere nothing happens.
  void BeginStringEdit(const TPDFIndRef* ref);
  // Adds `obj` as a new loaded indirect object numbered one above the highest
  // number present; the trailer's "Size" follows.
  TPDFIndObj* NewIndObj(TPDFObject* obj);
  // NewIndObj and a new reference to it: the way to add an indirect object.
  TPDFIndRef* NewObjectRef(TPDFObject* obj);
  // The body of the indirect object, loaded on demand; nil when absent.
  TPDFObject* DoResolveObject(int32_t number, int32_t generation);
  // Makes `obj` an indirect object and gives its numbers.
  void DoGetObjectNumber(TPDFObject* obj, int32_t& number, int32_t& generation);
  // Removes (and frees) the first indirect object with these numbers.
  bool RemoveIndObj(int32_t number, int32_t generation);

  TPDFDictionary* Trailer() const { return fTrailer; }
  // The catalog when there is one; unlike GetRoot, never makes one (a
  // render reads it on several threads).
  TPDFDictionary* FindRoot() const;
  TPDFStructure& Store() { return *fStore; }
  // The trailer's "Root", made (empty, indirect) when missing.
  TPDFDictionary* GetRoot();
  // The root's "Pages", or nil.
  TPDFDictionary* GetPages();
  // The trailer's "Info", made (empty, indirect) when missing.
  TPDFDictionary* GetInfo();
  // The indirect object holding "Info" (made when "Info" is not a reference
  // to one).
  TPDFIndObj* GetInfoObject();
  TPDFPageTreeBase* PageTree() const { return fPageTree.get(); }
  int32_t PageCount();

  // An Info entry as text; empty when missing, or on an encrypted document
  // whose password was not accepted.
  std::u16string GetInformation(std::string_view key);
  // Stores an Info entry; an empty value removes it. False (and nothing
  // changed) on an encrypted document.
  bool SetInformation(std::string_view key, std::u16string_view value);

  // Loads the object and every object it reaches for editing (BeginEdit);
  // objects already Modified are not entered again.
  void EditObjectAndReferences(int32_t number, int32_t generation);
  // The 1-based number of the page reached through a reference with these
  // numbers; 0 when none.
  int32_t PageNumberOfRef(int32_t number, int32_t generation);

  // A dictionary object with "Linearized" was found (and emptied, as the saved
  // file is not linearized).
  bool Linearized() const { return fLinearized; }
  // The last load found no page tree root.
  bool LoadFailed() const { return fLoadFailed; }
  const std::vector<int64_t>& SectionOffsets() const { return fSectionOffsets; }
  // After a save, the in-use entries written, by number (free lines are not
  // stored). A load lets the entries it read go once every object of the
  // list holds what it needs of them: empty then.
  const std::vector<TPDFXRefEntry>& Entries() const { return fEntries; }
  // The whole file of the last load.
  const std::string& FileData() const { return fFile; }
  // True when `bytes` lie inside FileData().
  bool HoldsFileBytes(std::string_view bytes) const;
  // The decoded object-stream data kept for members still to be read, and
  // its budget (TPDFObjStmTables).
  size_t ObjStmBytesHeld() const { return fObjStmTables.HeldBytes(); }
  void SetObjStmBudget(size_t bytes) { fObjStmTables.SetBudget(bytes); }

  // ----------------------------------------------------------------- save
  // Writes the whole document: header, every object in list order, one
  // classic cross-reference table, trailer. False when writing failed.
  bool SaveToStream(TZarvelStream& stream);
  bool SaveToFile(std::u16string_view fileName);
  // On failure `text` is empty.
  bool SaveToString(std::string& text);

  // ------------------------------------------------------------- services
  TPDFIndRef* NewIndirectDictionary();
  // Room for `count` more indirect objects.
  void ReserveIndObjs(int32_t count);
  bool UseUnsafeLayers() const { return fUseUnsafeLayers; }
  void SetUseUnsafeLayers(bool flag);
  // Parses every object (deciphered when the key is known), so that readers
  // on several threads afterwards only read.
  void LoadAllObjects();
  // Names the file into which Unload moves long object texts: an existing
  // file of that name is deleted and the file created empty. False when the
  // old file stays or the new one cannot be made.
  bool SetTempFile(std::u16string_view fileName);
  // The same with a new name of its own in `folder` (the system's temp
  // directory when empty); nothing that exists is touched.
  bool CreateTempFile(std::u16string_view folder = {});
  const std::u16string& TempFileName() const { return fTempFileName; }
  // Opens the named temp file, emptied, for the records of a pass that
  // unloads objects; false when no temp file is named or it cannot be made.
  bool RecreateTempFile();
  // Opens the named temp file keeping its records (made when missing).
  bool OpenTempFile();
  void CloseTempFile();
  bool TempFileOpen() const { return fTempStream != nullptr; }
  // With a temp file in use: saves the document into a string while the
  // swapped texts can still be read, and loads it again; the document stays
  // as it was when that reload fails. True when there was nothing to do or
  // the reload succeeded.
  bool Rebuild();

  // ---------------------------------- drawing resources (DocumentResources)
  // Graphics states, made once per value and reused: the caller enters the
  // record's name and object in the page's resources and selects it. The
  // opacity is clamped to 0..100; a blend mode above 15 writes /Normal.
  TPDFTransparency TransparencyState(int32_t opacityPercent);
  TPDFBlendModeGS BlendModeState(uint8_t blendMode);
  // False (nothing made) for an empty name or one already present.
  bool AddSeparationColor(std::string_view colorName, double cyan, double magenta, double yellow, double black);
  // A copy of the record; an empty record when the name is not found.
  TPDFSeparationColor FindSeparationColor(std::string_view colorName) const;
  // Nil (nothing made) for an empty name or one already present.
  TPDFRGBAxialShader* NewRGBAxialShader(std::string_view name, bool extend, double startX, double startY,
                                        double startRed, double startGreen, double startBlue, double endX,
                                        double endY, double endRed, double endGreen, double endBlue);
  // The last shader of that name, nil when none.
  TPDFShader* FindShader(std::string_view name) const;
  // A new stream with /Subtype /PS holding the code Flate-compressed; gives
  // its handle id (kind PostScriptXObject, owned by this document), 0 when
  // the handle table is used up.
  int32_t NewPostScriptXObject(std::string_view code);
  // A new reference to the stream of a live id of this document; nil for
  // any other id.
  TPDFIndRef* FindPostScriptXObject(int32_t id);
  // A new reference object with these numbers, for a page's resources.
  TPDFIndRef* ResourceRef(int32_t number, int32_t generation);

  // ------------------------------------ merging and page copies (DocumentMerge)
  // Appends every page of `other` to this document, with everything its
  // pages and form fields reach; objects nothing reaches stay behind. The
  // other document is used up (decrypted, its pages' inherited attributes
  // settled) and must be dropped without saving. False, with nothing changed
  // here, when it is this document, has no page tree, or is encrypted
  // without an accepted password.
  bool MergeDocument(TPDFDocument& other);
  // Appends copies of the listed pages of `source` (which may be this
  // document) after the last page; `added` receives how many. Pages beyond
  // the source's count come out blank. False when either side has no page
  // tree or the source cannot be read in clear.
  bool CopyPageRanges(TPDFDocument& source, std::string_view ranges, int32_t* added = nullptr);
  // Gives every page its own copy of each content stream another page (or
  // the same page) already uses; true when there was one.
  bool RemoveSharedLayers();
  // Turns the current page into a form XObject cut to its crop box (choice
  // 1, when it has one) or its media box, and leaves the page without
  // content. Gives the captured page's id (kind CapturedPage, owned by this
  // document), 0 when there is no page or its box is not a rectangle with
  // width and height.
  int32_t CapturePage(int32_t boxChoice);
  // The captured page of a live id of this document, nil for any other id.
  const TPDFCapturedPage* FindCapturedPage(int32_t id) const;
  bool IsCapturedPage(int32_t id) const { return FindCapturedPage(id) != nullptr; }

  // --------------------------------------------- tables (ZarvelTables.cpp)
  // Makes the tables; set by whoever creates the document. Without one the
  // document makes no table.
  TTableFactory TableFactory;
  // A new table of rows x columns kept by the document; its id (kind Table,
  // owned by this document), 0 when the factory refuses the grid or the
  // handle table is used up.
  int32_t CreateTable(int32_t rows, int32_t columns);
  // The table of a live id of this document, nil for any other id.
  TPDFTableBase* FindTable(int32_t id) const;
  // The table's DrawRows onto this document's current page; its height.
  double DrawTableRows(TPDFTableBase& table, int32_t firstRow, int32_t lastRow, double availableHeight,
                       double top, double left);
  size_t TableCount() const { return fTables.size(); }

  // ---------------------------------------------------------------- fonts
  // Makes the font list (fonts/ZarvelFontList.h, which adds, finds and
  // counts the fonts); set by whoever creates the document. Without one the
  // document holds no fonts and the form's default-font callback gives nil.
  TFontListFactory FontListFactory;
  // The font list, made through FontListFactory on first use; nil without
  // a factory.
  TPDFFontListBase* FontList();
  // The compress-fonts setting: at 1, fonts made from now on that embed a
  // font program Flate-compress it; any other value leaves programs as
  // they are.
  int32_t CompressFonts = 0;

  // --------------------------------------------------------------- images
  // Makes the image list (images/ZarvelDocumentImages.h); set by whoever
  // creates the document. Without one the document holds no images.
  TImageListFactory ImageListFactory;
  // The image list, made through ImageListFactory on first use; nil
  // without a factory.
  TPDFImageListBase* ImageList();
  // The image compression option: 1 Flate-compresses the samples of images
  // added from now on; 0 stores them as they are.
  int32_t CompressImages = 0;

  // ----------------------------------------------------------------- form
  // True when the catalog's "AcroForm" is a dictionary. The first call looks
  // and, through FormFactory, makes the form object; later calls give the
  // same answer until the lookup is forgotten.
  bool GetForm();
  // Forgets the lookup and looks again.
  bool RefreshForm();
  // The AcroForm's "Fields" array. A catalog without an AcroForm dictionary
  // gets an indirect one with an empty "Fields", an AcroForm without a
  // "Fields" array an empty one; the lookup is forgotten.
  TPDFArray* GetAcroFormFields();
  // The form made by the last lookup; nil before GetForm, without an
  // AcroForm or without a factory.
  TPDFFormBase* Form() const { return fForm.get(); }

  // Makes the form object over the AcroForm dictionary; set by whoever
  // creates the document. Without one, GetForm answers but makes no form.
  TFormFactory FormFactory;

  // ------------------- catalog settings and custom data (catalog engineer:
  // ZarvelCatalog.cpp, ZarvelDocumentInfo.cpp)
  // Page mode 0..5 and page layout 0..3 as the numbers of kPageModes and
  // kPageLayouts (ZarvelCatalog.h); a number outside its table writes nothing
  // and gives false. The getters give 0 for a missing or unknown entry.
  int32_t GetPageMode();
  bool SetPageMode(int32_t mode);
  int32_t GetPageLayout();
  bool SetPageLayout(int32_t layout);
  // Replace one entry of the catalog's "ViewerPreferences" (made direct when
  // missing or not a dictionary; an indirect dictionary is edited in place).
  bool SetViewerPreferenceBool(std::string_view key, bool value);
  bool SetViewerPreferenceName(std::string_view key, std::string_view value);
  bool SetViewerPreferenceNumber(std::string_view key, int32_t value);
  // The entry of "ViewerPreferences" (references resolved), or nil.
  TPDFObject* GetViewerPreferencesDict(std::string_view key);
  // "OpenAction" = a Named action; false (nothing changed) for an empty name.
  bool SetOpenActionMenu(std::string_view command);
  // The page tree's current page gets a Named action for its open trigger
  // ("AA" "O"); other triggers stay. False without a current page.
  bool SetPageActionMenu(std::string_view command);
  // "OpenAction" = a GoTo action to page `page` (1-based): zoom -1 Fit, -2
  // FitH at the page's top, 0..1600 XYZ at the top-left with zoom/100, any
  // other zoom the page alone. False (nothing changed) for a page outside
  // the document.
  bool SetOpenActionDestination(int32_t page, int32_t zoom);
  // The same with a destination type code 1..8 (XYZ, Fit, FitH, FitV, FitR,
  // FitB, FitBH, FitBV) and its coordinates in points.
  bool SetOpenActionDestinationFull(int32_t page, int32_t zoom, int32_t destType, double left, double top,
                                    double right, double bottom);
  // The "D" array of a GoTo open action, or nil.
  TPDFArray* GetOpenActionDestination();
  // A catalog entry's bytes: a string's, or a stream's decoded data; empty
  // otherwise, and on an encrypted document whose key is not known.
  std::string GetCatalogValue(std::string_view key);
  std::u16string GetCatalogInformation(std::string_view key);
  // Stores bytes under a catalog key: mode 0 as a literal string, 1 as an
  // indirect stream, 2 as a Flate-compressed one; empty bytes remove the
  // key. False, with nothing changed, on an encrypted document, for an
  // invalid key or an unknown mode.
  bool SetCatalogValue(std::string_view key, std::string_view bytes, int32_t mode);
  bool SetCatalogInformation(std::string_view key, std::u16string_view text, int32_t mode);
  // The keys outside the standard lists, each in double quotes, separated
  // by commas, in dictionary order.
  std::string GetCatalogCustomKeys();
  std::string GetInfoCustomKeys();
  // The catalog's "URI" "Base"; false (nothing changed) on an encrypted
  // document whose key is not known.
  bool SetBaseURL(std::string_view url);
  // An Info entry's bytes: a string's, or a stream's decoded data.
  std::string RetrieveCustomDataToString(std::string_view key);
  // SetInfoValue for callers: the bytes as a literal string.
  bool StoreInfoValue(std::string_view key, std::string bytes);

  // ------------------------------------------------------------- security
  // 0 not encrypted, 1 encrypted with a supported standard handler, 2
  // encrypted otherwise.
  int32_t EncryptionStatus();
  // The key length in bits (40 to 128 for supported files), 0 when not
  // encrypted with a supported handler.
  int32_t EncryptionStrength();
  // 0 without a supported handler, 1 RC4, 2 AES.
  int32_t EncryptionAlgorithm();
  // The permission word "P" of the encryption dictionary; 0 when none.
  int32_t Permissions();
  // Fills the record from the trailer's "Encrypt" (and decodes its "P").
  void ReadEncryption();
  // True when the password opens the document as its user (or owner). An
  // unencrypted document takes only the empty password. Nothing changes.
  bool CheckUserPassword(std::string_view password);
  bool CheckOwnerPassword(std::string_view password);
  // Accepts the password when it opens the document ("!" + password in
  // PasswordMarker) and takes its file key; otherwise PasswordMarker is
  // emptied and no key is held.
  bool SetPassword(std::string_view password);
  bool PasswordAccepted() const { return !PasswordMarker.empty(); }
  // Encrypts every object with the standard handler: strength 0 RC4 40-bit,
  // 1 RC4 128-bit, 2 AES 128-bit; the flag bytes are those of
  // ComputePermissions (ZarvelEncrypt.h). False, with the document
  // unchanged, when it is already encrypted, the strength is unknown or the
  // temp file for unloaded objects cannot be made.
  bool Encrypt(std::string_view ownerPassword, std::string_view userPassword, int32_t strength,
               uint8_t permissionFlags, uint8_t extendedPermissionFlags);
  // Decrypts every object and drops "Encrypt"; false when the document is not
  // open for it.
  bool Decrypt();
  // Makes sure the key of the accepted password is at hand (after the trailer
  // or the password changed behind the handler's back).
  void RestoreFileKey();
  // The cipher steps of BeginEdit and PrepareWrite for one object's body.
  void DecryptObject(TPDFIndObj& indObj);
  void EncryptObject(TPDFIndObj& indObj);
  // A body read in cipher, deciphered and held decrypted (BeginEdit's step)
  // while the key is known; the encryption dictionary stays as it is.
  void DecipherForReading(TPDFIndObj& indObj);
  // The trailer's "ID" array, made (two equal new 16-byte strings) when
  // "ID" is not an array.
  TPDFArray* GetDocumentID();
  // The encryption parameters and file key as an enciphered text; empty
  // unless the document is encrypted and its key is known.
  std::string GetEncryptionFingerprint();
  // Encrypts an unencrypted document as the fingerprint says, with a new
  // second "ID" element; false, with nothing changed, when the text is no
  // fingerprint or the document is already encrypted.
  bool EncryptWithFingerprint(std::string_view text);
  // Encrypts every object with `fileKey` and writes the record's "Encrypt"
  // dictionary; false when the record or key is not one the handler makes.
  bool ApplyEncryptionRecord(const TPDFEncryption& record, std::string_view fileKey);
  // PermissionP from the two flag bytes and CipherStrength.
  void ComputePermissions();
  // PermissionP and the two flag bytes from `p`.
  void DecodePermissions(int32_t p);
  // The answer code of the library interface's security query for `item`
  // (0 encryption, 1 user password, 2 owner password, 3 printing, 4 modify,
  // 5 copy, 6 annotate, 7 fill in forms, 8 accessibility, 9 assemble, 10
  // method); 11 for an item it does not know.
  int32_t SecurityInfo(int32_t item);

  TPDFEncryption Encryption;
  std::string PasswordMarker;
  // A password given before loading; the document is loaded decrypted.
  std::string AdvancePassword{kNoAdvancePassword};
  // The permission word and its flags (ZarvelEncrypt.h, ComputePermissions).
  int32_t PermissionP = 0;
  uint8_t PermissionFlags = 0;
  uint8_t ExtendedPermissionFlags = 0;
  // 0 RC4 40-bit, 1 RC4 with a longer key, 2 AES 128-bit.
  uint8_t CipherStrength = 0;
  // The RC4 key of fingerprint texts. A fingerprint carries the file key, so
  // anyone who knows this key can read documents from their fingerprint:
  // callers that hand fingerprints out should set a key of their own.
  std::string FingerprintKey{kDefaultFingerprintKey};
  // Advanced before every new font, image or other named resource.
  int32_t ResourceCounter = 0;
  // The caller's measurements on this document: user units per PDF point
  // (1 for points) and the corner the coordinates start from (0 bottom-left,
  // 1 top-left, 2 top-right, 3 bottom-right). Each open document keeps its own.
  double UnitsFactor = 1.0;
  int32_t Origin = 0;
  std::string LineEnd = "\r\n";

  // ------------------------ outline ids (ZarvelOutlines.cpp) -- "outlines"
  // The records behind the outline, destination and action ids handed to
  // callers (TPDFOutlines in ZarvelOutlines.h), made on first use; shared_ptr
  // because the type is complete only in ZarvelOutlines.cpp.
  std::shared_ptr<TPDFOutlineIds> OutlineIds;

  // ------------- document scripts (ZarvelJavaScript.cpp) -- "scripts" block
  // How new script text is stored: 0 a text string, 1 an indirect stream,
  // 2 an indirect Flate-compressed stream.
  int32_t JavaScriptMode = 0;
  // Named scripts live in the catalog's "Names" -> "JavaScript" tree. Adding
  // replaces the text of an existing name; false (nothing changed) when the
  // tree cannot take a new pair or the name is empty.
  bool AddGlobalJavaScript(std::u16string_view packageName, std::u16string_view script);
  // Empty when not found. The readers make nothing.
  std::u16string GetGlobalJavaScript(std::u16string_view packageName);
  // False, with nothing changed, when the name is not in the tree.
  bool RemoveGlobalJavaScript(std::u16string_view packageName);
  int32_t GlobalJavaScriptCount();
  // The 1-based `index`-th name; empty outside the tree.
  std::u16string GlobalJavaScriptPackageName(int32_t index);
  // The catalog's "AA" action under `trigger` (replaced as a whole).
  bool DocJavaScriptAction(std::string_view trigger, std::u16string_view script);
  std::u16string GetDocJavaScript(std::string_view trigger);
  // "OpenAction" becomes a JavaScript action, whatever it was.
  bool SetOpenActionJavaScript(std::u16string_view script);
  // The "JS" of the open action whatever its kind; empty when none.
  std::u16string GetOpenActionJavaScript();
  // The "AA" action of `page` under `trigger` ("O", "C"); false (nothing
  // changed) without a page.
  bool SetPageJavaScriptAction(TPDFDictionary* page, std::string_view trigger, std::u16string_view script);
  std::u16string GetPageJavaScript(TPDFDictionary* page, std::string_view trigger);
  // An action dictionary running the script, its text stored as
  // JavaScriptMode says (links of the page tree use it).
  TPDFDictionary* NewJavaScriptAction(std::u16string_view script);

  // ---------- optional content (ZarvelOptionalContent.cpp) -- "scripts" block
  // Groups are known by a new reference to their dictionary (compared with
  // others by PDF text). Every call that gives false changes nothing.
  // Nil when the group could not be made.
  TPDFIndRef* NewOptionalContentGroup(std::u16string_view name);
  int32_t OptionalContentGroupCount();
  // The 1-based `index`-th item of "OCGs" when it is a reference; else nil.
  TPDFIndRef* GetOptionalContentGroupID(int32_t index);
  std::u16string GetOptionalContentGroupName(TPDFIndRef* group);
  // The group goes into the default configuration's "ON" (visible) or "OFF"
  // list, and its view usage follows; the other groups keep their state.
  // False unless "OCProperties" has a "D" dictionary and lists the group.
  bool SetOptionalContentGroupVisible(TPDFIndRef* group, bool visible);
  // False unless "OCProperties" lists the group.
  bool SetOptionalContentGroupPrintable(TPDFIndRef* group, bool printable);
  // Takes the group out of every list of "OCProperties"; its dictionary
  // stays (page content may still name it). False unless it was listed.
  bool DeleteOptionalContentGroup(TPDFIndRef* group);
  // The caller's id for a group (kind OptionalContentGroup, owned by this
  // document; the same id for the same group while it lives), 0 when the
  // handle table is used up.
  int32_t OptionalContentGroupHandle(const TPDFIndRef* group);
  // A new reference to the group of a live id of this document, else nil.
  TPDFIndRef* FindOptionalContentGroup(int32_t id);

  // ------ metadata, identifier, resource list (ZarvelDocumentMetadata.cpp)
  // -- "meta" block
  // The catalog's XML metadata stream gets `xml` unchanged and uncompressed
  // (an existing stream is reused); false, with nothing changed, on an
  // encrypted document.
  bool SetDocumentMetadata(std::string_view xml);
  // The decoded metadata; empty without one or on an encrypted document
  // whose key is not known.
  std::string GetDocumentMetadata();
  // Element `part` (from 0) of the trailer's "ID" (made when missing): the
  // raw bytes for format 0, upper-case hex for format 1; else empty.
  std::string GetDocumentIdentifier(int32_t part, int32_t format);
  // The keys of the pages' own "Resources", first seen first, one a line.
  std::string GetDocumentResourceList();

  // ---- named destinations, embedded files (ZarvelEmbeddedFiles.cpp) -- "meta"
  // The catalog's "Names" entry `kind` ("Dests", "EmbeddedFiles") when both
  // are dictionaries; nil otherwise. Makes nothing.
  TPDFDictionary* GetNames(std::string_view kind);
  // The destination array named `name` in the "Dests" name tree, else in
  // the catalog's "Dests" dictionary; the value may be the array or a
  // dictionary holding it in "D". Nil when neither has one.
  TPDFArray* GetNamedDestination(std::string_view name);
  // A /Filespec dictionary with the file's bytes in an embedded file stream;
  // its id (kind EmbeddedFile, owned by this document), or 0 (nothing made)
  // when the file cannot be read or the handle table is used up.
  int32_t AddEmbeddedFile(std::u16string_view fileName, std::string_view mimeType);
  // A new reference to the /Filespec dictionary of a live id, else nil.
  TPDFIndRef* FindEmbeddedFile(int32_t id);
  // Enters the /Filespec dictionary under `key` in the "EmbeddedFiles" tree;
  // false (nothing changed) when the key is there or `fileSpec` is nil.
  bool AddFileAttachment(std::string_view key, TPDFIndRef* fileSpec);
  // Attached files are addressed by their 1-based position among the
  // tree's string keys, in tree order.
  int32_t EmbeddedFileCount();
  // 1 file name, 2 MIME type, 3 creation date, 4 modification date, 5 key.
  std::u16string GetEmbeddedFileStrProperty(int32_t index, int32_t property);
  // 5 the size in bytes; 0 for anything else.
  int32_t GetEmbeddedFileIntProperty(int32_t index, int32_t property);
  std::string GetEmbeddedFileContent(int32_t index);
  // True when something changed.
  bool SetEmbeddedFileStrProperty(int32_t index, int32_t property, std::u16string_view value);
  // Empties the file's data and takes the pair out of the tree.
  bool RemoveEmbeddedFile(int32_t index);
  // How many records stand behind caller ids of attached files and of
  // optional-content groups; a load or clear drops them all.
  size_t IdRecordCount() const { return fEmbeddedFileRecords.size() + fOptionalContentRecords.size(); }

private:
  friend class TPDFIndObj;


  bool Load();
  void ResetContent();
  bool ReadXRef();
  void BuildObjectList();
  void CheckLinearization();
  void MakePageTree(TPDFDictionary* rootPages);
  void BindStore();
  void AppendIndObj(std::unique_ptr<TPDFIndObj> indObj);
  int32_t HighestNumber();
  TPDFIndObj* NewIndObjNumbered(TPDFObject* obj, int32_t number, int32_t generation);
  const TPDFObjStmTable* ObjStmTable(int32_t number);
  bool ReadObjStmTable(TPDFIndObj& objStm, TPDFObjStmTable& table);
  bool SwapOut(TPDFIndObj& indObj);
  void TakeContentFrom(TPDFDocument& other);
  bool SetInfoValue(std::string_view key, std::string bytes);
  bool WriteDocument(TZarvelStream& stream);
  // Security (ZarvelDocumentSecurity.cpp).
  bool PasswordTest(std::string_view password, bool owner, std::string& fileKey);
  TPDFKeyParams KeyParams();
  TPDFObjectCipher* ActiveCipher();
  void HoldCipher(TPDFCipher cipher);
  void DropCipher();
  bool EncryptAllObjects(const TPDFCipher& cipher, bool unload);
  void DecryptAllObjects();
  // Deciphers the bodies already loaded in cipher (read before the key was
  // known): pointers to them held elsewhere see clear text from here on.
  void DecipherLoadedObjects();
  void SetEncryptDictionary(TPDFDictionary* dictionary);
  bool IsExemptFromCipher(const TPDFIndObj& indObj) const;
  // Encrypted with a supported handler whose key is not known.
  bool KeyMissing();
  void RereadSkippedMembers();
  // Frees the form: it points into the store, which is about to change.
  void ForgetForm();
  void MergeFormOf(TPDFDocument& other, TPDFObjectCopier& copier);
  void MergeDestinationsOf(TPDFDocument& other, TPDFObjectCopier& copier);
  void CopyFieldsOf(TPDFDocument& source, TPDFObjectCopier& copier);

  // Catalog helpers (catalog engineer, ZarvelCatalog.cpp).
  // The catalog ready for a change: its indirect object is entered for
  // editing unless the document's key is not known (then only names,
  // numbers and Booleans may be written into it).
  TPDFDictionary* EditableRoot();
  // New strings can be written: not encrypted, or encrypted with a known key.
  bool StringsWritable();
  // The catalog (or Info) dictionary with its strings readable: nil when
  // missing or on an encrypted document whose key is not known.
  TPDFDictionary* ReadableTrailerDictionary(std::string_view trailerKey);
  // The value of `key` resolved, with its indirect object entered for
  // editing when it is one (so that its strings and data read in clear).
  TPDFObject* EditableValue(TPDFDictionary* dictionary, std::string_view key);
  // "ViewerPreferences" as a dictionary to write into.
  TPDFDictionary* PreferencesToWrite();
  // "OpenAction" = a GoTo action to `destination`.
  bool SetOpenAction(TPDFArray* destination);

  TPageTreeFactory fPageTreeFactory;
  std::unique_ptr<TPDFStructure> fStore;
  std::vector<std::unique_ptr<TPDFIndObj>> fObjects;
  TPDFIndObjIndex fIndex;
  int32_t fHighest = 0;
  bool fHighestStale = false;
  // The highest number the loaded file's cross-reference chain claims (its
  // entries of any kind, its "Size"): new objects go above it, even where
  // the load read no object of that number.
  int32_t fClaimedNumber = 0;
  TPDFDictionary* fTrailer = nullptr;
  std::unique_ptr<TPDFPageTreeBase> fPageTree;
  std::string fFile;
  std::string fVersion = "1.4";
  bool fVersionChanged = false;

  // Cross-reference reading.
  std::vector<TPDFXRefEntry> fEntries;
  std::vector<int64_t> fSectionOffsets;

  TPDFObjStmTables fObjStmTables;
  std::unordered_set<int32_t> fObjStmsReading;
  int32_t fLoadDepth = 0;

  bool fLinearized = false;
  bool fLoadFailed = false;
  bool fUseUnsafeLayers = false;

  std::u16string fTempFileName;
  std::unique_ptr<TZarvelWideFileStream> fTempStream;

  // The cipher of the key known for this document, and what it was made
  // for (the password marker and the O and U entries): the trailer and the
  // marker can be replaced as a whole (a rebuild), which makes it stale.
  std::unique_ptr<TPDFObjectCipher> fCipher;
  std::string fCipherStamp;
  bool fCipherStamped = false;
  // Members of object streams were asked for while the key was missing.
  bool fMembersSkipped = false;

  // Drawing resources; emptied with the content, never shrunk otherwise.
  void ClearDrawingResources();
  struct TPostScriptXObject {
    int32_t ObjectNumber = 0;
    int32_t Generation = 0;
  };
  std::vector<TPDFTransparency> fTransparencies;
  std::vector<TPDFBlendModeGS> fBlendModes;
  std::vector<TPDFSeparationColor> fSeparationColors;
  std::vector<std::unique_ptr<TPDFShader>> fShaders;
  std::vector<std::unique_ptr<TPostScriptXObject>> fPostScriptXObjects;
  std::vector<std::unique_ptr<TPDFCapturedPage>> fCapturedPages;
  std::vector<std::unique_ptr<TPDFTableBase>> fTables;

  // Declared after the store, so that it goes first when the document does:
  // the fonts point into the store.
  std::unique_ptr<TPDFFontListBase> fFontList;

  // Declared after the store, so that it goes first when the document does:
  // the images point into the store.
  std::unique_ptr<TPDFImageListBase> fImageList;

  // Declared after the store, so that it goes first when the document does.
  std::unique_ptr<TPDFFormBase> fForm;
  bool fFormLookedUp = false;
  bool fHasForm = false;

  // ----------------------- optional-content group ids -- "scripts" block
  // Ids of groups handed to callers, by the group's numbers (a rebuild
  // replaces every object but keeps the numbers). A load or clear forgets
  // the ids of this owner and drops these records with them.
  struct TOptionalContentRecord {
    int32_t Id = 0;
    int32_t ObjectNumber = 0;
    int32_t Generation = 0;
  };
  std::vector<std::unique_ptr<TOptionalContentRecord>> fOptionalContentRecords;
  // New script text as JavaScriptMode stores it.
  TPDFObject* ScriptValue(std::u16string_view script);

  // ------------------------------------ embedded file ids -- "meta" block
  // By numbers, as above; a load or clear forgets the ids and the records.
  struct TEmbeddedFileRecord {
    int32_t ObjectNumber = 0;
    int32_t Generation = 0;
  };
  std::vector<std::unique_ptr<TEmbeddedFileRecord>> fEmbeddedFileRecords;
};

// The pages a range text lists, in order: only "0123456789,-" count; a number
// lists that page, "-" before a number lists the pages from one above the
// last listed (from 1) up to it, but never past `sourcePageCount`; ","
// separates. "1-3,5" gives 1 2 3 5; "3-1" gives 3; "2,2" gives 2 2.
std::vector<int32_t> ParsePageRanges(std::string_view text, int32_t sourcePageCount);

}  // namespace zarvel
