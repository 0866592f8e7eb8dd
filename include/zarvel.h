/* zarvel.h: the C interface of libzarvel.so, a PDF library.
 *
 * Generated from the export table api/ZarvelExports.inc: do not edit. After a
 * change of the table, run `cmake --build BUILD_DIR --target zarvel_header`.
 *
 * Types. Arguments and results are int32_t, double, const char* or const void*.
 * No function lets an exception escape.
 *
 * Instances. Every function but ZarvelCreateLibrary takes a library instance
 * id first. Id 0 is the default instance: it exists while the library is
 * loaded, needs no create call and cannot be released. ZarvelCreateLibrary
 * makes another instance and returns its id (0 when it cannot);
 * ZarvelReleaseLibrary frees it and returns 1 (0 for an id that names no
 * instance). Ids are never handed out twice while the library is loaded. A
 * function called with an id that names no instance does nothing and returns
 * 0, 0.0 or NULL by its result type. Calls on one instance must not overlap,
 * and an instance must not be released while a call on it runs; different
 * instances may be used from different threads at the same time.
 *
 * Results. Integer results are 1 for success and 0 for failure unless a
 * function says otherwise; ZarvelLastErrorCode gives the code left by the last
 * function that reports errors. A string result points into the instance: it
 * stays valid until the next call on the same instance that returns a string,
 * or until the instance is released. For a live instance it is never NULL (an
 * empty result is ""). It may hold zero bytes: ZarvelStringResultLength gives
 * its length in bytes.
 *
 * String arguments. A const char* argument is a zero-terminated byte string
 * (NULL reads as ""). Text, file names and other names are UTF-8.
 *
 * Buffers. Bytes that may hold zeros (a whole PDF file, UTF-16 text) travel in
 * a buffer. ZarvelCreateBuffer(id, size) returns the handle of a zero-filled
 * buffer of size bytes (0 when size < 1); ZarvelAddToBuffer(id, handle, source,
 * count) copies up to count bytes from source after the bytes already added
 * and returns the bytes still free (0 when the buffer is full or nothing was
 * copied); ZarvelReleaseBuffer frees it, and releasing the instance frees all
 * of its buffers. A handle is a number from 1 to 65535, unique among the live
 * buffers of its instance. Cast to const char*, it may be passed wherever a
 * string argument is expected: the argument is then the buffer's whole data,
 * all size bytes, the unfilled ones zero. No valid pointer is below 65536, so
 * a handle is never mistaken for text; a value below 65536 that names no live
 * buffer of the instance reads as "".
 *
 * UTF-16LE arguments. The arguments marked UTF-16LE are read as UTF-16
 * little-endian code units. As plain strings they stop at the first zero byte,
 * which is the high byte of the first ASCII character, so pass such text
 * through a buffer. An odd byte count gets one zero byte appended.
 */
#ifndef ZARVEL_H
#define ZARVEL_H

#include <stdint.h>

#define ZARVEL_VERSION "7.19"

#if defined(__GNUC__) || defined(__clang__)
#define ZARVEL_API __attribute__((visibility("default")))
#else
#define ZARVEL_API
#endif

#if defined(__cplusplus) && __cplusplus >= 201103L
#define ZARVEL_NOEXCEPT noexcept
#else
#define ZARVEL_NOEXCEPT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Library instances and buffers */

/*
 * Copies count bytes from source into the buffer bufferHandle, after the bytes added before.
 * Returns the bytes still free after the copy; 0 when the buffer is full, bufferHandle names no
 * live buffer of the instance, source is below 65536 (NULL or a buffer handle) or count < 1;
 * also 0 when this copy filled the buffer exactly. Bytes past the free room are not copied.
 */
ZARVEL_API int32_t ZarvelAddToBuffer(int32_t id, int32_t bufferHandle, const void* source,
    int32_t count) ZARVEL_NOEXCEPT;

/*
 * Makes a zero-filled buffer of size bytes. Returns its handle, 1 to 65535, to pass cast to
 * const char* wherever a string argument is expected; 0 when size < 1 or the memory cannot be
 * had.
 */
ZARVEL_API int32_t ZarvelCreateBuffer(int32_t id, int32_t size) ZARVEL_NOEXCEPT;

/*
 * Makes a new library instance with no documents. Returns its id, never handed out twice while
 * the library is loaded; 0 when it cannot be made.
 */
ZARVEL_API int32_t ZarvelCreateLibrary(void) ZARVEL_NOEXCEPT;

/*
 * Frees the buffer bufferHandle. Returns 1; 0 when the handle names no live buffer of the
 * instance.
 */
ZARVEL_API int32_t ZarvelReleaseBuffer(int32_t id, int32_t bufferHandle) ZARVEL_NOEXCEPT;

/*
 * Frees the instance id with its documents, buffers and string result. Returns 1; 0 for id 0
 * (the default instance stays) and for an id that names no instance.
 */
ZARVEL_API int32_t ZarvelReleaseLibrary(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The length in bytes of the instance's string result, the one the last call returning const
 * char* left; it counts zero bytes inside the result. 0 when there is none.
 */
ZARVEL_API int32_t ZarvelStringResultLength(int32_t id) ZARVEL_NOEXCEPT;

/* Documents: new, load, save, remove, select; file lists, temp path, options */

ZARVEL_API int32_t ZarvelAddToFileList(int32_t id, const char* listName,
    const char* fileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelCheckObjects(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelClearFileList(int32_t id, const char* listName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDocumentCount(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFileListCount(int32_t id, const char* listName) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelFileListItem(int32_t id, const char* listName,
    int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetDocumentFileName(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetDocumentID(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetDocumentIdentifier(int32_t id, int32_t part,
    int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetDocumentResourceList(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetObjectCount(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetObjectSource(int32_t id, int32_t objectNumber) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetTempPath(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelLastErrorCode(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelLibraryVersion(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelLinearized(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelLoadFromFile(int32_t id, const char* fileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelLoadFromString(int32_t id, const char* source) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelLoadState(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelMergeDocument(int32_t id, int32_t documentID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelMergeFileList(int32_t id, const char* listName,
    const char* outputFileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelNewDocument(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelRemoveDocument(int32_t id, int32_t documentID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSaveState(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSaveToFile(int32_t id, const char* fileName) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelSaveToString(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSelectDocument(int32_t id, int32_t documentID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSelectedDocument(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetBaseURL(int32_t id, const char* baseURL) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetCompatibility(int32_t id, int32_t compatibilityItem,
    int32_t compatibilityMode) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTempFile(int32_t id, const char* fileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTempPath(int32_t id, const char* path) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelTestTempPath(int32_t id) ZARVEL_NOEXCEPT;

/* Pages: selection, add, insert, delete, move, clone, sizes, boxes, rotation, labels */

ZARVEL_API int32_t ZarvelAddPageLabels(int32_t id, int32_t start, int32_t style, int32_t offset,
    const char* prefix) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelClearPageLabels(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelClonePages(int32_t id, int32_t startPage, int32_t endPage,
    int32_t repeatCount) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelCompressPage(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelCopyPageRanges(int32_t id, int32_t documentID,
    const char* rangeList) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDeletePages(int32_t id, int32_t startPage,
    int32_t pageCount) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelExtractPageRanges(int32_t id, const char* rangeList) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelExtractPages(int32_t id, int32_t startPage,
    int32_t pageCount) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetPageBox(int32_t id, int32_t boxType, int32_t dimension) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetPageLabel(int32_t id, int32_t page) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelHasPageBox(int32_t id, int32_t boxType) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelHidePage(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelInsertPages(int32_t id, int32_t startPage,
    int32_t pageCount) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelMovePage(int32_t id, int32_t newPosition) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelNewPage(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelNewPages(int32_t id, int32_t pageCount) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelPageCount(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelPageHeight(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelPageRotation(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelPageWidth(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelRotatePage(int32_t id, int32_t angle) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSelectPage(int32_t id, int32_t pageNumber) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSelectedPage(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetCropBox(int32_t id, double left, double top, double width,
    double height) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetPageBox(int32_t id, int32_t boxType, double left, double top,
    double width, double height) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetPageDimensions(int32_t id, double width, double height) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetPageSize(int32_t id, const char* paperName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetPageThumbnail(int32_t id) ZARVEL_NOEXCEPT;

/* Document information, custom data, metadata, viewer preferences, open action, embedded files */

ZARVEL_API int32_t ZarvelAddEmbeddedFile(int32_t id, const char* fileName,
    const char* mimeType) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddFileAttachment(int32_t id, const char* title,
    int32_t embeddedFileID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelEmbedFile(int32_t id, const char* title, const char* fileName,
    const char* mimeType) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelEmbeddedFileCount(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetCatalogInformation(int32_t id, const char* key) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetCustomInformation(int32_t id, const char* key) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetCustomKeys(int32_t id, int32_t location) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetDocumentMetadata(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetEmbeddedFileContentToFile(int32_t id, int32_t index,
    const char* fileName) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetEmbeddedFileContentToString(int32_t id,
    int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetEmbeddedFileIntProperty(int32_t id, int32_t index,
    int32_t tag) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetEmbeddedFileStrProperty(int32_t id, int32_t index,
    int32_t tag) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetInformation(int32_t id, int32_t infoKey) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetOpenActionDestination(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetPageLayout(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetPageMode(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetViewerPreferences(int32_t id, int32_t option) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelRemoveEmbeddedFile(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelRetrieveCustomDataToFile(int32_t id, const char* key, const char* fileName,
    int32_t location) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelRetrieveCustomDataToString(int32_t id, const char* key,
    int32_t location) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetCatalogInformation(int32_t id, const char* key,
    const char* newValue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetCustomInformation(int32_t id, const char* key,
    const char* newValue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetDocumentMetadata(int32_t id, const char* xmp) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetEmbeddedFileStrProperty(int32_t id, int32_t index, int32_t tag,
    const char* newValue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetInformation(int32_t id, int32_t infoKey,
    const char* newValue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOpenActionDestination(int32_t id, int32_t openPage,
    int32_t zoom) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOpenActionDestinationFull(int32_t id, int32_t openPage, int32_t zoom,
    int32_t destType, double left, double top, double right, double bottom) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOpenActionMenu(int32_t id, const char* menuItem) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetPageActionMenu(int32_t id, const char* menuItem) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetPageLayout(int32_t id, int32_t newPageLayout) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetPageMode(int32_t id, int32_t newPageMode) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetViewerPreferences(int32_t id, int32_t option,
    int32_t newValue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelStoreCustomDataFromFile(int32_t id, const char* key, const char* fileName,
    int32_t location, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelStoreCustomDataFromString(int32_t id, const char* key,
    const char* newValue, int32_t location, int32_t options) ZARVEL_NOEXCEPT;

/* Security: encryption, passwords and permissions */

ZARVEL_API int32_t ZarvelDecrypt(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelEncodePermissions(int32_t id, int32_t canPrint, int32_t canCopy,
    int32_t canChange, int32_t canAnnotate, int32_t canFillInFormFields,
    int32_t canCopyForAccessibility, int32_t canAssemble, int32_t canPrintFull) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelEncrypt(int32_t id, const char* ownerPassword, const char* userPassword,
    int32_t keyStrength, int32_t permissions) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelEncryptWithFingerprint(int32_t id,
    const char* fingerprint) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelEncryptionAlgorithm(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelEncryptionStatus(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelEncryptionStrength(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetEncryptionFingerprint(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSecurityInfo(int32_t id, int32_t securityItem) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetAdvancePassword(int32_t id, const char* password) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetPassword(int32_t id, const char* password) ZARVEL_NOEXCEPT;

/* Outlines and destinations */

ZARVEL_API int32_t ZarvelCloneOutlineAction(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelCloseOutline(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetActionType(int32_t id, int32_t actionID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetDestPage(int32_t id, int32_t destID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetDestType(int32_t id, int32_t destID) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetDestValue(int32_t id, int32_t destID, int32_t valueKey) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFirstChildOutline(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFirstOutline(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetNamedDestination(int32_t id, const char* destName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetNextOutline(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetOutlineActionID(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetOutlineColor(int32_t id, int32_t outlineID,
    int32_t colorComponent) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetOutlineDest(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetOutlineID(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetOutlineJavaScript(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetOutlineOpenFile(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetOutlinePage(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetOutlineStyle(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetOutlineWebLink(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetParentOutline(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetPrevOutline(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelMoveOutlineAfter(int32_t id, int32_t outlineID,
    int32_t siblingID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelMoveOutlineBefore(int32_t id, int32_t outlineID,
    int32_t siblingID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelNewOutline(int32_t id, int32_t parent, const char* title, int32_t destPage,
    double destPosition) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelNewStaticOutline(int32_t id, int32_t parent,
    const char* title) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelOpenOutline(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelOutlineCount(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelOutlineTitle(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelRemoveOutline(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOutlineColor(int32_t id, int32_t outlineID, double red, double green,
    double blue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOutlineDestination(int32_t id, int32_t outlineID, int32_t destPage,
    double destPosition) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOutlineDestinationFull(int32_t id, int32_t outlineID, int32_t destPage,
    int32_t zoom, int32_t destType, double left, double top, double right,
    double bottom) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOutlineDestinationZoom(int32_t id, int32_t outlineID, int32_t destPage,
    double destPosition, int32_t zoom) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOutlineJavaScript(int32_t id, int32_t outlineID,
    const char* javaScript) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOutlineOpenFile(int32_t id, int32_t outlineID,
    const char* fileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOutlineStyle(int32_t id, int32_t outlineID, int32_t setItalic,
    int32_t setBold) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOutlineTitle(int32_t id, int32_t outlineID,
    const char* newTitle) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOutlineWebLink(int32_t id, int32_t outlineID,
    const char* link) ZARVEL_NOEXCEPT;

/* JavaScript */

ZARVEL_API int32_t ZarvelAddGlobalJavaScript(int32_t id, const char* packageName,
    const char* javaScript) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddLinkToJavaScript(int32_t id, double left, double top, double width,
    double height, const char* javaScript, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDocJavaScriptAction(int32_t id, const char* actionType,
    const char* javaScript) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetDocJavaScript(int32_t id, const char* actionType) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetGlobalJavaScript(int32_t id,
    const char* packageName) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetOpenActionJavaScript(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetPageJavaScript(int32_t id, const char* actionType) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGlobalJavaScriptCount(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGlobalJavaScriptPackageName(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelPageJavaScriptAction(int32_t id, const char* actionType,
    const char* javaScript) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelRemoveGlobalJavaScript(int32_t id,
    const char* packageName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetJavaScriptMode(int32_t id, int32_t jsMode) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOpenActionJavaScript(int32_t id,
    const char* javaScript) ZARVEL_NOEXCEPT;

/* Text: standard and TrueType fonts, text state, one-line text, measuring and styles */

ZARVEL_API int32_t ZarvelAddCJKFont(int32_t id, int32_t cjkFontID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddStandardFont(int32_t id, int32_t standardFontID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddSubsettedFont(int32_t id, const char* fontName, int32_t charsetIndex,
    const char* subsetChars /* UTF-16LE */) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddTrueTypeFont(int32_t id, const char* fontName,
    int32_t embed) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddTrueTypeFontFromFile(int32_t id,
    const char* fontFileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddType1Font(int32_t id, const char* fileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAppendSpace(int32_t id, double relativeSpace) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAppendText(int32_t id, const char* text) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelApplyStyle(int32_t id, const char* styleName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelCharWidth(int32_t id, int32_t charCode) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelClearTextFormatting(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelCompressFonts(int32_t id, int32_t compress) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawHTMLText(int32_t id, double left, double top, double width,
    const char* htmlText) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelDrawHTMLTextBox(int32_t id, double left, double top, double width,
    double height, const char* htmlText) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawMultiLineText(int32_t id, double left, double top,
    const char* delimiter, const char* text) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawRotatedText(int32_t id, double left, double top, double angle,
    const char* text) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawRotatedTextBox(int32_t id, double left, double top, double width,
    double height, double angle, const char* text, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawSpacedText(int32_t id, double left, double top, double spacing,
    const char* text) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawText(int32_t id, double left, double top,
    const char* text) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawTextArc(int32_t id, double left, double top, double radius,
    double angle, const char* text, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawTextBox(int32_t id, double left, double top, double width,
    double height, const char* text, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawWrappedText(int32_t id, double left, double top, double width,
    const char* text) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFindFonts(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFitRotatedTextBox(int32_t id, double left, double top, double width,
    double height, double angle, const char* text, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFitTextBox(int32_t id, double left, double top, double width,
    double height, const char* text, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFontCount(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelFontFamily(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFontHasKerning(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelFontName(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelFontReference(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFontSize(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFontType(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFontID(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFontObjectNumber(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetHTMLTextHeight(int32_t id, double width,
    const char* htmlText) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetHTMLTextLineCount(int32_t id, double width,
    const char* htmlText) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetHTMLTextWidth(int32_t id, double width,
    const char* htmlText) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetKerning(int32_t id, const char* charPair) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetPageText(int32_t id, int32_t extractOptions) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetSubsetString(int32_t id,
    const char* subsetChars /* UTF-16LE */) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetTextAscent(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetTextBound(int32_t id, int32_t position) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetTextDescent(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetTextHeight(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetTextSize(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetTextWidth(int32_t id, const char* text) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetWrappedText(int32_t id, double width, const char* delimiter,
    const char* text) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetWrappedTextBreakString(int32_t id, double width,
    const char* delimiter, const char* text) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetWrappedTextHeight(int32_t id, double width,
    const char* text) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetWrappedTextLineCount(int32_t id, double width,
    const char* text) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelHasFontResources(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelRemoveStyle(int32_t id, const char* styleName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelReplaceFonts(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSaveFontToFile(int32_t id, const char* fileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSaveStyle(int32_t id, const char* styleName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSelectFont(int32_t id, int32_t fontID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSelectedFont(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetBreakString(int32_t id, const char* newBreakString) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetCharWidth(int32_t id, int32_t charCode,
    int32_t newWidth) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFontEncoding(int32_t id, int32_t encoding) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFontFlags(int32_t id, int32_t fixedWidth, int32_t serif,
    int32_t symbolic, int32_t script, int32_t italic, int32_t allCap, int32_t smallCap,
    int32_t forceBold) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetHTMLBoldFont(int32_t id, const char* fontSet,
    int32_t fontID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetHTMLBoldItalicFont(int32_t id, const char* fontSet,
    int32_t fontID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetHTMLItalicFont(int32_t id, const char* fontSet,
    int32_t fontID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetHTMLNormalFont(int32_t id, const char* fontSet,
    int32_t fontID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetKerning(int32_t id, const char* charPair,
    int32_t adjustment) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextAlign(int32_t id, int32_t textAlign) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextCharSpacing(int32_t id, double charSpacing) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextColor(int32_t id, double red, double green,
    double blue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextColorCMYK(int32_t id, double c, double m, double y,
    double k) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextColorSep(int32_t id, const char* colorName,
    double tint) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextHighlight(int32_t id, int32_t highlight) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextHighlightColor(int32_t id, double red, double green,
    double blue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextHighlightColorCMYK(int32_t id, double c, double m, double y,
    double k) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextHighlightColorSep(int32_t id, const char* colorName,
    double tint) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextMode(int32_t id, int32_t textMode) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextRise(int32_t id, double rise) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextScaling(int32_t id, double scaling) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextShader(int32_t id, const char* shaderName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextSize(int32_t id, double textSize) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextSpacing(int32_t id, double spacing) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextUnderline(int32_t id, int32_t underline) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextUnderlineColor(int32_t id, double red, double green,
    double blue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextUnderlineColorCMYK(int32_t id, double c, double m, double y,
    double k) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextUnderlineColorSep(int32_t id, const char* colorName,
    double tint) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextUnderlineDash(int32_t id, double dashOn,
    double dashOff) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTextWordSpacing(int32_t id, double wordSpacing) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSplitPageText(int32_t id, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelToPDFUnicode(int32_t id,
    const char* text /* UTF-16LE */) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelUseKerning(int32_t id, int32_t kerning) ZARVEL_NOEXCEPT;

/* Drawing: paths, shapes, colours, line style, units, origin, scale and layers */

ZARVEL_API int32_t ZarvelAddArcToPath(int32_t id, double centerX, double centerY,
    double totalAngle) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddCurveToPath(int32_t id, double cPX1, double cPY1, double cPX2,
    double cPY2, double endX, double endY) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddLGIDictToPage(int32_t id, const char* dictionary) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddLineToPath(int32_t id, double endX, double endY) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddSeparationColor(int32_t id, const char* colorName, double c, double m,
    double y, double k, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelBeginPageUpdate(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelCapturePage(int32_t id, int32_t pageNumber) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelCapturePageEx(int32_t id, int32_t pageNumber,
    int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelClosePath(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelCombineLayers(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelCompressContent(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDeleteLayer(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDeleteOptionalContentGroup(int32_t id,
    int32_t optionalContentGroupID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDeletePageLGIDict(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawArc(int32_t id, double x, double y, double radius, double startAngle,
    double endAngle, int32_t pie, int32_t drawOptions) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawBarcode(int32_t id, double left, double top, double width,
    double height, const char* text, int32_t barcode, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawBox(int32_t id, double left, double top, double width, double height,
    int32_t drawOptions) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawCapturedPage(int32_t id, int32_t captureID, double left, double top,
    double width, double height) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawCircle(int32_t id, double x, double y, double radius,
    int32_t drawOptions) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawDataMatrixSymbol(int32_t id, double left, double top,
    double moduleSize, const char* text, int32_t encoding, int32_t symbolSize,
    int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawEllipse(int32_t id, double x, double y, double width, double height,
    int32_t drawOptions) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawEllipticArc(int32_t id, double x, double y, double width,
    double height, double startAngle, double endAngle, int32_t pie,
    int32_t drawOptions) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawLine(int32_t id, double startX, double startY, double endX,
    double endY) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawPath(int32_t id, int32_t pathFillMode) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawPathEvenOdd(int32_t id, int32_t pathFillMode) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawPostScriptXObject(int32_t id, int32_t xObjectID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawRotatedCapturedPage(int32_t id, int32_t captureID, double left,
    double bottom, double width, double height, double angle) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawRoundedBox(int32_t id, double left, double top, double width,
    double height, double radius, int32_t drawOptions) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelEditableLayer(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelEncapsulateLayer(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelEndPageUpdate(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetBarcodeWidth(int32_t id, double nominalWidth, const char* text,
    int32_t barcode) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetCanvasDC(int32_t id, int32_t canvasWidth,
    int32_t canvasHeight) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetOptionalContentGroupID(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetOptionalContentGroupName(int32_t id,
    int32_t optionalContentGroupID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetOrigin(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetPageContent(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetPageLGIDictContent(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetPageLGIDictCount(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelImportEMFFromFile(int32_t id, const char* fileName, int32_t fontOptions,
    int32_t graphicsOptions) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelLayerCount(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelLayerSafe(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelLoadFromCanvasDC(int32_t id, double dpi, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelMoveLayer(int32_t id, int32_t fromLayer, int32_t toLayer) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelMovePath(int32_t id, double newX, double newY) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelMultiplyScale(int32_t id, double multiplier) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelNewLayer(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelNewOptionalContentGroup(int32_t id, const char* groupName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelNewPostScriptXObject(int32_t id, const char* postScript) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelNewRGBAxialShader(int32_t id, const char* shaderName, double startX,
    double startY, double startRed, double startGreen, double startBlue, double endX, double endY,
    double endRed, double endGreen, double endBlue, int32_t extend) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelOptionalContentGroupCount(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelRemoveSharedLayers(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelReplaceTag(int32_t id, const char* tag,
    const char* newText) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSelectLayer(int32_t id, int32_t layerNumber) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetBlendMode(int32_t id, int32_t blendMode) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetCapturedPageOptional(int32_t id, int32_t captureID,
    int32_t optionalContentGroupID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetClippingPath(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetClippingPathEvenOdd(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetCustomLineDash(int32_t id, const char* dashPattern,
    double dashPhase) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFillColor(int32_t id, double red, double green,
    double blue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFillColorCMYK(int32_t id, double c, double m, double y,
    double k) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFillColorSep(int32_t id, const char* colorName,
    double tint) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFillShader(int32_t id, const char* shaderName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetLayerOptional(int32_t id,
    int32_t optionalContentGroupID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetLineCap(int32_t id, int32_t lineCap) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetLineColor(int32_t id, double red, double green,
    double blue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetLineColorCMYK(int32_t id, double c, double m, double y,
    double k) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetLineColorSep(int32_t id, const char* colorName,
    double tint) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetLineDash(int32_t id, double dashLength,
    double noDashLength) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetLineJoin(int32_t id, int32_t lineJoin) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetLineShader(int32_t id, const char* shaderName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetLineWidth(int32_t id, double lineWidth) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetMeasurementUnits(int32_t id, int32_t units) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOptionalContentGroupPrintable(int32_t id,
    int32_t optionalContentGroupID, int32_t printable) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOptionalContentGroupVisible(int32_t id, int32_t optionalContentGroupID,
    int32_t visible) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetOrigin(int32_t id, int32_t origin) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetPageContent(int32_t id, const char* text) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetPageTransparencyGroup(int32_t id, int32_t colorSpace, int32_t isolated,
    int32_t knockout) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetPrecision(int32_t id, int32_t precision) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetScale(int32_t id, double scale) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTransparency(int32_t id, int32_t transparency) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelStartPath(int32_t id, double startX, double startY) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelUseUnsafeLayers(int32_t id, int32_t flag) ZARVEL_NOEXCEPT;

/* Tables of markup-text cells */

ZARVEL_API int32_t ZarvelAppendTableColumns(int32_t id, int32_t tableID,
    int32_t count) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAppendTableRows(int32_t id, int32_t tableID,
    int32_t count) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelCreateTable(int32_t id, int32_t rows, int32_t columns) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelDrawTableRows(int32_t id, int32_t tableID, double left, double top,
    double height, int32_t firstRow, int32_t lastRow) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetTableCellDblProperty(int32_t id, int32_t tableID, int32_t row,
    int32_t column, int32_t propertyCode) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetTableCellIntProperty(int32_t id, int32_t tableID, int32_t row,
    int32_t column, int32_t propertyCode) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetTableCellStrProperty(int32_t id, int32_t tableID, int32_t row,
    int32_t column, int32_t propertyCode) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetTableColumnCount(int32_t id, int32_t tableID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetTableLastDrawnRow(int32_t id, int32_t tableID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetTableRowCount(int32_t id, int32_t tableID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelInsertTableColumns(int32_t id, int32_t tableID, int32_t position,
    int32_t count) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelInsertTableRows(int32_t id, int32_t tableID, int32_t position,
    int32_t count) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelMergeTableCells(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableBorderColor(int32_t id, int32_t tableID, int32_t borderIndex,
    double red, double green, double blue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableBorderColorCMYK(int32_t id, int32_t tableID, int32_t borderIndex,
    double c, double m, double y, double k) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableBorderWidth(int32_t id, int32_t tableID, int32_t borderIndex,
    double width) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableCellAlignment(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, int32_t alignment) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableCellBackgroundColor(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, double red, double green,
    double blue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableCellBackgroundColorCMYK(int32_t id, int32_t tableID,
    int32_t firstRow, int32_t firstColumn, int32_t lastRow, int32_t lastColumn, double c, double m,
    double y, double k) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableCellBorderColor(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, int32_t borderIndex, double red,
    double green, double blue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableCellBorderColorCMYK(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, int32_t borderIndex, double c,
    double m, double y, double k) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableCellBorderWidth(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, int32_t borderIndex,
    double width) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableCellContent(int32_t id, int32_t tableID, int32_t row,
    int32_t column, const char* content) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableCellPadding(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, int32_t borderIndex,
    double padding) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableCellTextColor(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, double red, double green,
    double blue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableCellTextColorCMYK(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, double c, double m, double y,
    double k) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableCellTextSize(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, double textSize) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableColumnWidth(int32_t id, int32_t tableID, int32_t firstColumn,
    int32_t lastColumn, double width) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetTableRowHeight(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t lastRow, double height) ZARVEL_NOEXCEPT;

/* Images: adding, drawing, fitting, masks, finding and saving images */

ZARVEL_API int32_t ZarvelAddImageFromFile(int32_t id, const char* fileName,
    int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddImageFromFileOffset(int32_t id, const char* fileName, int32_t offset,
    int32_t dataLength, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddImageFromString(int32_t id, const char* source,
    int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelCompressImages(int32_t id, int32_t compress) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawImage(int32_t id, double left, double top, double width,
    double height) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawRotatedImage(int32_t id, double left, double bottom, double width,
    double height, double angle) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDrawScaledImage(int32_t id, double left, double top,
    double scale) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFindImages(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFitImage(int32_t id, double left, double top, double width, double height,
    int32_t hAlign, int32_t vAlign, int32_t rotate) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetImageID(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetImagePageCount(int32_t id, const char* fileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelImageCount(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelImageFillColor(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelImageHeight(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelImageHorizontalResolution(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelImageResolutionUnits(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelImageType(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelImageVerticalResolution(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelImageWidth(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelReplaceImage(int32_t id, int32_t originalImageID,
    int32_t newImageID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelReverseImage(int32_t id, int32_t reset) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSaveImageToFile(int32_t id, const char* fileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSelectImage(int32_t id, int32_t imageID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSelectedImage(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetImageAsMask(int32_t id, int32_t maskType) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetImageMask(int32_t id, double fromRed, double fromGreen, double fromBlue,
    double toRed, double toGreen, double toBlue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetImageMaskCMYK(int32_t id, double fromC, double fromM, double fromY,
    double fromK, double toC, double toM, double toY, double toK) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetImageMaskFromImage(int32_t id, int32_t imageID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetImageOptional(int32_t id,
    int32_t optionalContentGroupID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetJPEGQuality(int32_t id, int32_t quality) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetPNGTransparencyColor(int32_t id, int32_t red, int32_t green,
    int32_t blue) ZARVEL_NOEXCEPT;

/* Form fields: fields, values, states, actions, fonts and styling */

ZARVEL_API int32_t ZarvelAddFormFieldSub(int32_t id, int32_t index,
    const char* subName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddFormFont(int32_t id, int32_t fontID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAttachAnnotToForm(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDeleteFormField(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFindFormFieldByTitle(int32_t id, const char* title) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFlattenFormField(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFormFieldCount(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFormFieldHasParent(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFormFieldJavaScriptAction(int32_t id, int32_t index,
    const char* actionType, const char* javaScript) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelFormFieldWebLinkAction(int32_t id, int32_t index, const char* actionType,
    const char* link) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldAlignment(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldAnnotFlags(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetFormFieldBackgroundColor(int32_t id, int32_t index,
    int32_t colorComponent) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetFormFieldBorderColor(int32_t id, int32_t index,
    int32_t colorComponent) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetFormFieldBorderProperty(int32_t id, int32_t index,
    int32_t propKey) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldBorderStyle(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetFormFieldBound(int32_t id, int32_t index, int32_t edge) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetFormFieldCaption(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetFormFieldChildTitle(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldChoiceType(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetFormFieldColor(int32_t id, int32_t index,
    int32_t colorComponent) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldComb(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetFormFieldDefaultValue(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetFormFieldDescription(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldFlags(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetFormFieldFontName(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetFormFieldJavaScript(int32_t id, int32_t index,
    const char* actionType) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldKidCount(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldMaxLen(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldPage(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldPrintable(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldReadOnly(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldRotation(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldSubCount(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetFormFieldSubName(int32_t id, int32_t index,
    int32_t subIndex) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldSubTempIndex(int32_t id, int32_t index,
    int32_t subIndex) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldTabOrder(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldTextFlags(int32_t id, int32_t index,
    int32_t valueKey) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetFormFieldTextSize(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetFormFieldTitle(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldType(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetFormFieldValue(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetFormFieldValueByTitle(int32_t id,
    const char* title) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFieldVisible(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetFormFieldWebLink(int32_t id, int32_t index,
    const char* actionType) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetFormFontCount(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetFormFontName(int32_t id, int32_t fontIndex) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetXFAFormFieldCount(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetXFAFormFieldName(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetXFAFormFieldNames(int32_t id,
    const char* delimiter) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetXFAFormFieldValue(int32_t id,
    const char* xfaFieldName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelIsAnnotFormField(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelNewChildFormField(int32_t id, int32_t index, const char* title,
    int32_t fieldType) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelNewFormField(int32_t id, const char* title,
    int32_t fieldType) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelRemoveAppearanceStream(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldAlignment(int32_t id, int32_t index,
    int32_t alignment) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldAnnotFlags(int32_t id, int32_t index,
    int32_t newFlags) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldBackgroundColor(int32_t id, int32_t index, double red,
    double green, double blue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldBackgroundColorCMYK(int32_t id, int32_t index, double c,
    double m, double y, double k) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldBackgroundColorSep(int32_t id, int32_t index,
    const char* colorName, double tint) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldBorderColor(int32_t id, int32_t index, double red,
    double green, double blue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldBorderColorCMYK(int32_t id, int32_t index, double c, double m,
    double y, double k) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldBorderColorSep(int32_t id, int32_t index,
    const char* colorName, double tint) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldBorderStyle(int32_t id, int32_t index, double borderWidth,
    int32_t borderStyle, double dashOn, double dashOff) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldBounds(int32_t id, int32_t index, double left, double top,
    double width, double height) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldCalcOrder(int32_t id, int32_t index,
    int32_t order) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldCaption(int32_t id, int32_t index,
    const char* newCaption) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldCheckStyle(int32_t id, int32_t index, int32_t checkStyle,
    int32_t position) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldChildTitle(int32_t id, int32_t index,
    const char* newTitle) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldColor(int32_t id, int32_t index, double red, double green,
    double blue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldColorCMYK(int32_t id, int32_t index, double c, double m,
    double y, double k) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldColorSep(int32_t id, int32_t index, const char* colorName,
    double tint) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldComb(int32_t id, int32_t index, int32_t comb) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldDefaultValue(int32_t id, int32_t index,
    const char* newDefaultValue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldDescription(int32_t id, int32_t index,
    const char* newDescription) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldFlags(int32_t id, int32_t index,
    int32_t newFlags) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldFont(int32_t id, int32_t index,
    int32_t fontIndex) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldHighlightMode(int32_t id, int32_t index,
    int32_t newMode) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldIcon(int32_t id, int32_t index, int32_t iconType,
    int32_t captureID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldIconStyle(int32_t id, int32_t index, int32_t placement,
    int32_t scale, int32_t scaleType, int32_t horizontalShift,
    int32_t verticalShift) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldMaxLen(int32_t id, int32_t index,
    int32_t newMaxLen) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldOptional(int32_t id, int32_t index,
    int32_t optionalContentGroupID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldPage(int32_t id, int32_t index,
    int32_t newPage) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldPrintable(int32_t id, int32_t index,
    int32_t newPrintable) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldReadOnly(int32_t id, int32_t index,
    int32_t readOnly) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldRotation(int32_t id, int32_t index,
    int32_t angle) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldStandardFont(int32_t id, int32_t index,
    int32_t standardFontID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldTabOrder(int32_t id, int32_t index,
    int32_t order) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldTextFlags(int32_t id, int32_t index, int32_t multiline,
    int32_t password, int32_t fileSelect, int32_t checkSpelling,
    int32_t scrollText) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldTextSize(int32_t id, int32_t index,
    double newTextSize) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldValue(int32_t id, int32_t index,
    const char* newValue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldValueByTitle(int32_t id, const char* title,
    const char* newValue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetFormFieldVisible(int32_t id, int32_t index,
    int32_t newVisible) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetNeedAppearances(int32_t id, int32_t needAppearances) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetXFAFormFieldAccess(int32_t id, const char* xfaFieldName,
    int32_t newAccess) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetXFAFormFieldBorderColor(int32_t id, const char* xfaFieldName,
    double red, double green, double blue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetXFAFormFieldBorderPresence(int32_t id, const char* xfaFieldName,
    int32_t newPresence) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetXFAFormFieldBorderWidth(int32_t id, const char* xfaFieldName,
    double borderWidth) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetXFAFormFieldValue(int32_t id, const char* xfaFieldName,
    const char* newValue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelUpdateAppearanceStream(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/* Annotations and links: the page's annotations by property tag, links, notes, SVG and 3D annotations */

ZARVEL_API int32_t ZarvelAddLinkToEmbeddedFile(int32_t id, double left, double top, double width,
    double height, int32_t fileID, const char* contents, int32_t iconType) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddLinkToFile(int32_t id, double left, double top, double width,
    double height, const char* fileName, int32_t page, double position, int32_t newWindow,
    int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddLinkToLocalFile(int32_t id, double left, double top, double width,
    double height, const char* fileName, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddLinkToPage(int32_t id, double left, double top, double width,
    double height, int32_t page, double position, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddLinkToWeb(int32_t id, double left, double top, double width,
    double height, const char* link, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddNoteAnnotation(int32_t id, double left, double top, int32_t annotType,
    double popupLeft, double popupTop, double popupWidth, double popupHeight, const char* title,
    const char* contents, double red, double green, double blue, int32_t open) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddSVGAnnotationFromFile(int32_t id, double left, double top, double width,
    double height, const char* fileName, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAddU3DAnnotationFromFile(int32_t id, double left, double top, double width,
    double height, const char* fileName, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelAnnotationCount(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelCheckPageAnnots(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDeleteAnnotation(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetAnnotActionID(int32_t id, int32_t index) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelGetAnnotDblProperty(int32_t id, int32_t index, int32_t tag) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelGetAnnotIntProperty(int32_t id, int32_t index,
    int32_t tag) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetAnnotStrProperty(int32_t id, int32_t index,
    int32_t tag) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetAnnotContents(int32_t id, int32_t index,
    const char* newContents) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetAnnotStrProperty(int32_t id, int32_t index, int32_t tag,
    const char* newValue) ZARVEL_NOEXCEPT;

/* Rendering: pages as images, metafiles and EPS, in files, in memory and on canvas device contexts, printing, and the drawing settings. The GDI+ file name is kept but selects nothing on Linux: the drawing is built in. Printers are CUPS destinations, named in UTF-8 */

ZARVEL_API const char* ZarvelGetDefaultPrinterName(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetPrinterBins(int32_t id, const char* printerName) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetPrinterNames(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelLastRenderError(int32_t id) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelNewCustomPrinter(int32_t id,
    const char* realPrinterName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelPrintDocument(int32_t id, const char* printerName, int32_t startPage,
    int32_t endPage, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelPrintDocumentToFile(int32_t id, const char* printerName, int32_t startPage,
    int32_t endPage, int32_t options, const char* fileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelPrintOptions(int32_t id, int32_t pageScaling, int32_t autoRotate,
    const char* title) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelRenderDocumentToFile(int32_t id, int32_t dpi, int32_t startPage,
    int32_t endPage, int32_t options, const char* fileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelRenderPageToDC(int32_t id, int32_t dpi, int32_t page,
    int32_t dc) ZARVEL_NOEXCEPT;

/*
 * Renders page `page` (1-based; clamped to the first or last page) of the selected document at
 * dpi dots per inch and writes the picture to the file fileName (UTF-8), replacing it. options
 * is the format: 0 BMP (Windows bitmap), 1 JPEG, 2 WMF (Windows metafile), 3 EMF (enhanced
 * metafile), 4 EPS (Encapsulated PostScript), 5 PNG, 6 GIF, 7 TIFF, 8 ImageTarget (enhanced
 * metafile of the rotated page, framed as the bitmap is). JPEG takes the quality SetJPEGQuality
 * set. Returns 1; 0 when no document is selected, it has no pages, options names no format, dpi
 * < 1, the picture would pass 32767 pixels a side or 134217728 pixels (LastRenderError then says
 * why), or the file cannot be written.
 */
ZARVEL_API int32_t ZarvelRenderPageToFile(int32_t id, int32_t dpi, int32_t page, int32_t options,
    const char* fileName) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelRenderPageToString(int32_t id, int32_t dpi, int32_t page,
    int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelRequestPrinterStatus(int32_t id, int32_t statusCommand) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetGDIPlusFileName(int32_t id, const char* dllFileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetGDIPlusOptions(int32_t id, int32_t optionID,
    int32_t newValue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSetupCustomPrinter(int32_t id, const char* customPrinterName,
    int32_t setting, int32_t newValue) ZARVEL_NOEXCEPT;

/* Direct access to files: open, pages, information, form fields, captured pages, page text, images, rendering, append and save as */

ZARVEL_API int32_t ZarvelDAAppendFile(int32_t id, int32_t fileHandle) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDACapturePage(int32_t id, int32_t fileHandle,
    int32_t pageRef) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDACapturePageEx(int32_t id, int32_t fileHandle, int32_t pageRef,
    int32_t boxOption) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDACloseFile(int32_t id, int32_t fileHandle) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDADrawCapturedPage(int32_t id, int32_t fileHandle, int32_t capturedPage,
    int32_t destPageRef, double left, double bottom, double width, double height) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelDAExtractPageText(int32_t id, int32_t fileHandle, int32_t pageRef,
    int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDAFindPage(int32_t id, int32_t fileHandle, int32_t page) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDAGetFormFieldCount(int32_t id, int32_t fileHandle) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelDAGetFormFieldTitle(int32_t id, int32_t fileHandle,
    int32_t fieldIndex) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelDAGetFormFieldValue(int32_t id, int32_t fileHandle,
    int32_t fieldIndex) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelDAGetImageDataToString(int32_t id, int32_t fileHandle,
    int32_t imageListHandle, int32_t imageIndex) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelDAGetImageDblProperty(int32_t id, int32_t fileHandle,
    int32_t imageListHandle, int32_t imageIndex, int32_t propertyID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDAGetImageIntProperty(int32_t id, int32_t fileHandle,
    int32_t imageListHandle, int32_t imageIndex, int32_t propertyID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDAGetImageListCount(int32_t id, int32_t fileHandle,
    int32_t imageListHandle) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelDAGetInformation(int32_t id, int32_t fileHandle,
    const char* key) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDAGetObjectCount(int32_t id, int32_t fileHandle) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelDAGetObjectSource(int32_t id, int32_t fileHandle,
    int32_t objectNumber) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelDAGetPageContent(int32_t id, int32_t fileHandle,
    int32_t pageRef) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDAGetPageCount(int32_t id, int32_t fileHandle) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelDAGetPageHeight(int32_t id, int32_t fileHandle,
    int32_t pageRef) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDAGetPageImageList(int32_t id, int32_t fileHandle,
    int32_t pageRef) ZARVEL_NOEXCEPT;
ZARVEL_API double ZarvelDAGetPageWidth(int32_t id, int32_t fileHandle,
    int32_t pageRef) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDAHidePage(int32_t id, int32_t fileHandle,
    int32_t pageRef) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDAMovePage(int32_t id, int32_t fileHandle, int32_t pageRef,
    int32_t targetPageRef, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDANewPage(int32_t id, int32_t fileHandle) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDANewPages(int32_t id, int32_t fileHandle,
    int32_t pageCount) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDAOpenFile(int32_t id, const char* fileName,
    const char* password) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDAOpenFileReadOnly(int32_t id, const char* fileName,
    const char* password) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDAPageRotation(int32_t id, int32_t fileHandle,
    int32_t pageRef) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDARenderPageToDC(int32_t id, int32_t fileHandle, int32_t pageRef,
    int32_t dpi, int32_t dc) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDARenderPageToFile(int32_t id, int32_t fileHandle, int32_t pageRef,
    int32_t options, int32_t dpi, const char* fileName) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelDARenderPageToString(int32_t id, int32_t fileHandle, int32_t pageRef,
    int32_t options, int32_t dpi) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDARotatePage(int32_t id, int32_t fileHandle, int32_t pageRef,
    int32_t angle, int32_t relative) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDASaveAsFile(int32_t id, int32_t fileHandle,
    const char* outputFileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDASaveImageDataToFile(int32_t id, int32_t fileHandle,
    int32_t imageListHandle, int32_t imageIndex, const char* imageFileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDASetInformation(int32_t id, int32_t fileHandle, const char* key,
    const char* newValue) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDASetPageSize(int32_t id, int32_t fileHandle, int32_t pageRef,
    double width, double height) ZARVEL_NOEXCEPT;

/* File-to-file operations and signing: encrypt, decrypt, analyse, merge, extract pages, sign */

ZARVEL_API int32_t ZarvelAnalyseFile(int32_t id, const char* inputFileName,
    const char* password) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDecryptFile(int32_t id, const char* inputFileName,
    const char* outputFileName, const char* password) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelDeleteAnalysis(int32_t id, int32_t analysisID) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelEncryptFile(int32_t id, const char* inputFileName,
    const char* outputFileName, const char* ownerPassword, const char* userPassword,
    int32_t strength, int32_t permissions) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelExtractFilePageContent(int32_t id, const char* inputFileName,
    const char* password, int32_t page) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelExtractFilePageText(int32_t id, const char* inputFileName,
    const char* password, int32_t page, int32_t options) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelExtractFilePages(int32_t id, const char* inputFileName,
    const char* outputFileName, const char* rangeText) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetAnalysisInfo(int32_t id, int32_t analysisID,
    int32_t item) ZARVEL_NOEXCEPT;
ZARVEL_API const char* ZarvelGetFileMetadata(int32_t id, const char* inputFileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelMergeFileListFast(int32_t id, const char* listName,
    const char* outputFileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelMergeFiles(int32_t id, const char* firstFileName,
    const char* secondFileName, const char* outputFileName) ZARVEL_NOEXCEPT;
ZARVEL_API int32_t ZarvelSignFile(int32_t id, const char* inputFileName, const char* inputPassword,
    const char* fieldName, const char* outputFileName, const char* pfxFileName,
    const char* pfxPassword, const char* reason, const char* location,
    const char* contactInfo) ZARVEL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ZARVEL_H */
