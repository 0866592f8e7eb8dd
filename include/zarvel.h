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

/*
 * An instance holds open documents, each with an id (a handle, not an index), and always has one
 * selected: a new instance starts with a blank one-page document selected, and the last open
 * document cannot be removed. Most functions act on the selected document and its selected page.
 * A named file list is a list of file names kept by the instance for the merge functions; list
 * names compare without regard to ASCII case.
 */

/*
 * Appends fileName (UTF-8) to the file list listName, making the list when there is none of that
 * name; the file is not opened. Returns 1.
 */
ZARVEL_API int32_t ZarvelAddToFileList(int32_t id, const char* listName,
    const char* fileName) ZARVEL_NOEXCEPT;

/*
 * Reads every object of the selected document into memory now rather than when first needed.
 * Returns 1.
 */
ZARVEL_API int32_t ZarvelCheckObjects(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Forgets the file list listName. Returns 1; 0 when there is no list of that name.
 */
ZARVEL_API int32_t ZarvelClearFileList(int32_t id, const char* listName) ZARVEL_NOEXCEPT;

/*
 * The number of open documents of the instance, at least 1.
 */
ZARVEL_API int32_t ZarvelDocumentCount(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The number of file names in the file list listName; 0 when there is no list of that name.
 */
ZARVEL_API int32_t ZarvelFileListCount(int32_t id, const char* listName) ZARVEL_NOEXCEPT;

/*
 * The file name at index (1-based) of the file list listName, UTF-8 (characters beyond U+FFFF
 * read as U+FFFD); "" when there is no such list or item.
 */
ZARVEL_API const char* ZarvelFileListItem(int32_t id, const char* listName,
    int32_t index) ZARVEL_NOEXCEPT;

/*
 * The name of the file the selected document was loaded from by LoadFromFile, UTF-8; "" for a
 * new document and one loaded from a string.
 */
ZARVEL_API const char* ZarvelGetDocumentFileName(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The id of the open document at index (1-based, in the order documents were opened); 0 for an
 * index out of range.
 */
ZARVEL_API int32_t ZarvelGetDocumentID(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * One part of the selected document's file identifier (the trailer's ID array): part 0 is the
 * permanent identifier, part 1 the one that changes with each revision. options 0 gives the raw
 * bytes, 1 the bytes as upper-case hexadecimal. "" when the document has no identifier, part is
 * not 0 or 1 (or the array has no such element), or options is neither 0 nor 1.
 */
ZARVEL_API const char* ZarvelGetDocumentIdentifier(int32_t id, int32_t part,
    int32_t options) ZARVEL_NOEXCEPT;

/*
 * The kinds of resources (the keys of each page's resource dictionary: Font, XObject, ExtGState,
 * ...) used by the pages of the selected document, each once in order of first use, one per line
 * (CR LF after each).
 */
ZARVEL_API const char* ZarvelGetDocumentResourceList(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The number of indirect objects the selected document holds, as its cross-reference counts
 * them.
 */
ZARVEL_API int32_t ZarvelGetObjectCount(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The PDF source text of the selected document's object objectNumber (generation 0), without the
 * "obj"/"endobj" frame; content drawn but not yet written is written first. "" when there is no
 * such object.
 */
ZARVEL_API const char* ZarvelGetObjectSource(int32_t id, int32_t objectNumber) ZARVEL_NOEXCEPT;

/*
 * The instance's temp folder, UTF-8; it ends in "/" when set by SetTempPath. It starts as the
 * system's temp folder.
 */
ZARVEL_API const char* ZarvelGetTempPath(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The error code left by the last function that reports errors (0 when it succeeded); the
 * functions that leave codes say which. Functions that report no errors leave the code as it
 * was.
 */
ZARVEL_API int32_t ZarvelLastErrorCode(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The library's version, the same text as ZARVEL_VERSION. Clears the error code.
 */
ZARVEL_API const char* ZarvelLibraryVersion(int32_t id) ZARVEL_NOEXCEPT;

/*
 * 1 when the selected document was loaded from a file laid out for reading page by page over the
 * web (linearized), 0 otherwise. Clears the error code.
 */
ZARVEL_API int32_t ZarvelLinearized(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Loads the PDF file fileName (UTF-8) as a new open document, which becomes the selected one. A
 * password set before with SetAdvancePassword opens an encrypted file. Returns 1 on success; 2
 * when the file is encrypted and the password was not accepted, or the file is too damaged to
 * load (the document is not added); 0 when the file does not exist, cannot be read or is not
 * PDF. Clears the error code.
 */
ZARVEL_API int32_t ZarvelLoadFromFile(int32_t id, const char* fileName) ZARVEL_NOEXCEPT;

/*
 * Loads a whole PDF file from source (pass it in a buffer: a PDF file may hold zero bytes) as a
 * new open document, which becomes the selected one. Returns 1; 0 on failure, including an
 * encrypted file whose password was not accepted (which LoadFromFile tells apart with 2). Clears
 * the error code.
 */
ZARVEL_API int32_t ZarvelLoadFromString(int32_t id, const char* source) ZARVEL_NOEXCEPT;

/*
 * Restores the graphics state of the selected page's drawing (colours, line style, clipping)
 * saved by the matching SaveState, writing the PDF "Q" operator. Returns 1, also when nothing is
 * open to draw on.
 */
ZARVEL_API int32_t ZarvelLoadState(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Appends the pages of the open document documentID to the selected document, with their fields
 * (the outlines stay the selected document's own: documentID's are not carried over), then
 * removes documentID from the instance and stamps the library as Producer. Returns 1; 0 when
 * documentID names no open document or the selected one, or the merge fails; 0 with error code 2
 * when documentID is encrypted and its password was not accepted.
 */
ZARVEL_API int32_t ZarvelMergeDocument(int32_t id, int32_t documentID) ZARVEL_NOEXCEPT;

/*
 * Merges the files of the file list listName, in list order, into one document written to
 * outputFileName (UTF-8); the open documents are not touched. All files are read in memory and
 * the output is written only when every merge succeeded. Returns the number of files merged: the
 * list's count on success; on failure the count merged before the file that could not be read,
 * loaded (encrypted files are refused) or merged, 0 when the first one failed, which leaves no
 * output. 0 when the list is missing or has fewer than two files, or when outputFileName cannot
 * be written. Clears the error code.
 */
ZARVEL_API int32_t ZarvelMergeFileList(int32_t id, const char* listName,
    const char* outputFileName) ZARVEL_NOEXCEPT;

/*
 * Makes a new document with one blank page, sets its Producer, Creator and dates, and selects it
 * and its page. Returns the new document's id; 0 when no id can be had.
 */
ZARVEL_API int32_t ZarvelNewDocument(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Closes the open document documentID without saving it. When it was selected, the document
 * opened before it (or, for the first, the next one) becomes selected. Returns 1; 0 when
 * documentID names no open document or it is the only one.
 */
ZARVEL_API int32_t ZarvelRemoveDocument(int32_t id, int32_t documentID) ZARVEL_NOEXCEPT;

/*
 * Saves the graphics state of the selected page's drawing (writes the PDF "q" operator);
 * LoadState restores it. Pairs nest. Returns 1, also when nothing is open to draw on.
 */
ZARVEL_API int32_t ZarvelSaveState(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Writes the selected document as a whole PDF file to fileName (UTF-8), replacing it, after
 * setting its ModDate to now. An encrypted document is written encrypted. Returns 1; 0 when the
 * file cannot be written. Clears the error code.
 */
ZARVEL_API int32_t ZarvelSaveToFile(int32_t id, const char* fileName) ZARVEL_NOEXCEPT;

/*
 * The selected document as the bytes of a whole PDF file (use StringResultLength: the file holds
 * zero bytes), after setting its ModDate to now. "" on failure, with error code 999.
 */
ZARVEL_API const char* ZarvelSaveToString(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Selects the open document documentID; its own selected page, font and text settings come back,
 * and its first image becomes the selected image. Returns 1; 0 when documentID names no open
 * document.
 */
ZARVEL_API int32_t ZarvelSelectDocument(int32_t id, int32_t documentID) ZARVEL_NOEXCEPT;

/*
 * The id of the selected document.
 */
ZARVEL_API int32_t ZarvelSelectedDocument(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Sets baseURL as the base URL (Base in the catalog's URI dictionary) against which relative
 * links of the selected document resolve; not for an encrypted document whose strings cannot be
 * written. Returns 0 in every case, also on success.
 */
ZARVEL_API int32_t ZarvelSetBaseURL(int32_t id, const char* baseURL) ZARVEL_NOEXCEPT;

/*
 * Turns an instance-wide compatibility item on (compatibilityMode 1) or off (0).
 * compatibilityItem runs from 100 to 199; only 100 has an effect now: while on, table heights
 * are returned in points rather than the current measurement units. Returns 1; 0 when
 * compatibilityItem is out of range or compatibilityMode is neither 0 nor 1.
 */
ZARVEL_API int32_t ZarvelSetCompatibility(int32_t id, int32_t compatibilityItem,
    int32_t compatibilityMode) ZARVEL_NOEXCEPT;

/*
 * Makes fileName (UTF-8) the work file of the selected document: large objects are swapped out
 * to it to keep memory low, and it is deleted when the document is closed. An existing file of
 * that name is deleted first. Returns 1; 0 when fileName is "" or the file cannot be made;
 * either way a work file set before is dropped.
 */
ZARVEL_API int32_t ZarvelSetTempFile(int32_t id, const char* fileName) ZARVEL_NOEXCEPT;

/*
 * Sets the instance's temp folder to path (UTF-8; a "/" is appended when missing) after checking
 * that it exists and a file written there reads back. Returns 1; 0 when the check fails, and the
 * folder stays as it was. Only TestTempPath uses the folder now.
 */
ZARVEL_API int32_t ZarvelSetTempPath(int32_t id, const char* path) ZARVEL_NOEXCEPT;

/*
 * Checks the instance's temp folder: writes a new file of a random name with two bytes, reads
 * them back and deletes it. Returns 1 when that worked; 0 when the folder is missing or the file
 * cannot be made, written or read.
 */
ZARVEL_API int32_t ZarvelTestTempPath(int32_t id) ZARVEL_NOEXCEPT;

/* Pages: selection, add, insert, delete, move, clone, sizes, boxes, rotation, labels */

/*
 * Pages are numbered from 1. Most functions act on the selected page of the selected document
 * (SelectPage); a new document's page and a loaded document's first page start selected. Sizes
 * and positions are in the current measurement units (SetMeasurementUnits, SetScale; points by
 * default, 72 to the inch) and positions are measured from the current origin (SetOrigin; the
 * bottom left corner by default). A document always keeps at least one page. Page boxes: 1
 * MediaBox (the whole sheet), 2 CropBox (the part shown and printed), 3 BleedBox (the part kept
 * for production, with bleed), 4 TrimBox (the finished page after trimming), 5 ArtBox (the
 * meaningful content).
 * A range list names pages of a source document: numbers and ranges separated by commas, such as
 * "1-3,7,5". Other characters are ignored; a range runs from the number before the "-" up to the
 * one after it, cut at the last page, and a reversed range gives nothing. Pages may repeat. A
 * listed number that names no page gives a blank page of 612 by 792 points.
 */

/*
 * Starts a range of page labels (the page names viewers show) at page `start` (1-based) of the
 * selected document: each page from there to the next range is labelled prefix (UTF-8, may be
 * "") followed by its number in style `style` (0 PrefixOnly (no number, the prefix alone), 1
 * Decimal (1, 2, 3), 2 UpperRoman (I, II, III), 3 LowerRoman (i, ii, iii), 4 UpperLetters (A to
 * Z, then AA, BB, ...), 5 LowerLetters (a to z, then aa, bb, ...)), counting from offset on the
 * range's first page (offset < 1 counts from 1). A range that starts on the same page is
 * replaced. Returns 1; 0 when start < 1 or style is no code.
 */
ZARVEL_API int32_t ZarvelAddPageLabels(int32_t id, int32_t start, int32_t style, int32_t offset,
    const char* prefix) ZARVEL_NOEXCEPT;

/*
 * Removes all page labels of the selected document, so pages are labelled by their numbers.
 * Returns 1.
 */
ZARVEL_API int32_t ZarvelClearPageLabels(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Appends repeatCount copies of pages startPage to endPage (1-based) of the selected document
 * after its last page. A copy shares its source's content; drawing on it goes into a new layer
 * of its own. The first copy is selected. Returns 1 (also when repeatCount < 1, which copies
 * nothing); 0 when the range is not within the document, startPage > endPage or the copies would
 * pass a limit of the library.
 */
ZARVEL_API int32_t ZarvelClonePages(int32_t id, int32_t startPage, int32_t endPage,
    int32_t repeatCount) ZARVEL_NOEXCEPT;

/*
 * Compresses (Flate) the content streams of the selected page that are not compressed yet.
 * Returns 1.
 */
ZARVEL_API int32_t ZarvelCompressPage(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Appends copies of the pages of the range list rangeList of the open document documentID to the
 * selected document, after its last page, with their resources, annotations and the form fields
 * whose widgets they hold. Links to pages not copied lead nowhere. The source is not changed.
 * Returns 1; 0 when documentID names no open document or the selected one, or the copy fails; 0
 * with error code 2 when documentID is encrypted and its password was not accepted. Clears the
 * error code.
 */
ZARVEL_API int32_t ZarvelCopyPageRanges(int32_t id, int32_t documentID,
    const char* rangeList) ZARVEL_NOEXCEPT;

/*
 * Deletes pageCount pages of the selected document from startPage (1-based); a count past the
 * end is cut there, and when the pages asked for are all of the document's, the last one stays.
 * Objects the pages used stay in the file. Page 1 is selected afterwards. Returns the new page
 * count; 0 when startPage is not a page of the document or pageCount < 1.
 */
ZARVEL_API int32_t ZarvelDeletePages(int32_t id, int32_t startPage,
    int32_t pageCount) ZARVEL_NOEXCEPT;

/*
 * Replaces the selected document by a new one holding copies of the pages of rangeList, taken
 * from it: the new document (with only what its pages reach) becomes selected under a new id,
 * and the old one stays open beside it. Returns 1; 0 on failure; 0 with error code 2 when the
 * document is encrypted and its password was not accepted. Clears the error code.
 */
ZARVEL_API int32_t ZarvelExtractPageRanges(int32_t id, const char* rangeList) ZARVEL_NOEXCEPT;

/*
 * As ExtractPageRanges for the pageCount pages from startPage (1-based; startPage is cut to the
 * page count).
 */
ZARVEL_API int32_t ZarvelExtractPages(int32_t id, int32_t startPage,
    int32_t pageCount) ZARVEL_NOEXCEPT;

/*
 * A measure of box boxType (1 MediaBox (the whole sheet), 2 CropBox (the part shown and
 * printed), 3 BleedBox (the part kept for production, with bleed), 4 TrimBox (the finished page
 * after trimming), 5 ArtBox (the meaningful content)) of the selected page, in the current
 * units: dimension 0 left, 1 top, 2 width, 3 height, 4 right, 5 bottom, the edges measured from
 * the current origin. A box the page lacks (itself or inherited) is read as the crop box, and
 * that as the media box. 0 for a boxType or dimension that is no code, or a page without a
 * usable box.
 */
ZARVEL_API double ZarvelGetPageBox(int32_t id, int32_t boxType, int32_t dimension) ZARVEL_NOEXCEPT;

/*
 * The label of page `page` (1-based) of the selected document, as viewers show it (UTF-8): its
 * prefix and number in the style of its label range; the decimal page number when the document
 * has no labels. "" when the document has no page `page`.
 */
ZARVEL_API const char* ZarvelGetPageLabel(int32_t id, int32_t page) ZARVEL_NOEXCEPT;

/*
 * Whether the selected page has box boxType (1 MediaBox (the whole sheet), 2 CropBox (the part
 * shown and printed), 3 BleedBox (the part kept for production, with bleed), 4 TrimBox (the
 * finished page after trimming), 5 ArtBox (the meaningful content)): 1 when the page holds it or
 * inherits it from the page tree; 0 when it has none, or boxType is no code.
 */
ZARVEL_API int32_t ZarvelHasPageBox(int32_t id, int32_t boxType) ZARVEL_NOEXCEPT;

/*
 * Takes the selected page out of the selected document's page tree: its objects stay in the file
 * but no page shows it. The page that takes its number is selected (the new last page when it
 * was last). Returns 1; 0 when the document has only one page.
 */
ZARVEL_API int32_t ZarvelHidePage(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Inserts pageCount blank pages, the size of the selected page, before page startPage of the
 * selected document (startPage = page count + 1 appends them) and selects the first of them.
 * Returns the new page count; 0 when pageCount is out of 1 to 9999 or startPage is out of 1 to
 * page count + 1.
 */
ZARVEL_API int32_t ZarvelInsertPages(int32_t id, int32_t startPage,
    int32_t pageCount) ZARVEL_NOEXCEPT;

/*
 * Moves the selected page so that it becomes page newPosition (1-based); it stays selected under
 * its new number. Returns 1; 0 when newPosition is out of range or is the page's own number.
 */
ZARVEL_API int32_t ZarvelMovePage(int32_t id, int32_t newPosition) ZARVEL_NOEXCEPT;

/*
 * Appends a blank page, the size of the selected page, to the selected document and selects it.
 * Returns the new page count, which is its number; 0 when no page could be added.
 */
ZARVEL_API int32_t ZarvelNewPage(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Appends pageCount blank pages (1 to 99999), the size of the selected page, to the selected
 * document and selects the first of them. Returns the new page count; 0 for a count out of
 * range.
 */
ZARVEL_API int32_t ZarvelNewPages(int32_t id, int32_t pageCount) ZARVEL_NOEXCEPT;

/*
 * The number of pages of the selected document.
 */
ZARVEL_API int32_t ZarvelPageCount(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The height of the selected page (its media box) in the current units.
 */
ZARVEL_API double ZarvelPageHeight(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The rotation of the selected page as its own Rotate entry gives it: a multiple of 90 degrees,
 * clockwise; 0 when the page has none (an inherited rotation is not read) or the value does not
 * fit 32 bits.
 */
ZARVEL_API int32_t ZarvelPageRotation(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The width of the selected page (its media box) in the current units.
 */
ZARVEL_API double ZarvelPageWidth(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Sets the rotation of the selected page to angle, a multiple of 90 degrees, clockwise, as
 * viewers turn the page for showing and printing; the content is not changed. Returns 1; 0 when
 * angle is no multiple of 90.
 */
ZARVEL_API int32_t ZarvelRotatePage(int32_t id, int32_t angle) ZARVEL_NOEXCEPT;

/*
 * Selects page pageNumber (1-based) of the selected document for the page functions and drawing.
 * Returns 1; 0 when there is no such page, and the selected page stays.
 */
ZARVEL_API int32_t ZarvelSelectPage(int32_t id, int32_t pageNumber) ZARVEL_NOEXCEPT;

/*
 * The number of the selected page of the selected document.
 */
ZARVEL_API int32_t ZarvelSelectedPage(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Sets the crop box of the selected page to the rectangle left, top, width, height (current
 * units, edges from the current origin). Returns 1.
 */
ZARVEL_API int32_t ZarvelSetCropBox(int32_t id, double left, double top, double width,
    double height) ZARVEL_NOEXCEPT;

/*
 * Sets box boxType (1 MediaBox (the whole sheet), 2 CropBox (the part shown and printed), 3
 * BleedBox (the part kept for production, with bleed), 4 TrimBox (the finished page after
 * trimming), 5 ArtBox (the meaningful content)) of the selected page to the rectangle left, top,
 * width, height (current units, edges from the current origin). A box the page inherits from the
 * page tree is changed where it is held, so the pages sharing it change too. Returns 1; 0 when
 * boxType is no code.
 */
ZARVEL_API int32_t ZarvelSetPageBox(int32_t id, int32_t boxType, double left, double top,
    double width, double height) ZARVEL_NOEXCEPT;

/*
 * Sets the size of the selected page to width by height (current units); its media box and crop
 * box become that rectangle from (0, 0). Returns 1; 0 when the size is not a finite number the
 * box can hold, and the boxes stay as they were.
 */
ZARVEL_API int32_t ZarvelSetPageDimensions(int32_t id, double width, double height) ZARVEL_NOEXCEPT;

/*
 * Sets the size of the selected page to the named paper size (media box and crop box from (0,
 * 0)). paperName, in any case: LETTER, LEGAL, STATEMENT, TABLOID, LEDGER (landscape already),
 * EXECUTIVE, FOLIO, A0 to A10, B0 to B10, ISOB0 to ISOB10, C0 to C7, DL; with the word LANDSCAPE
 * in it (as in "A4 LANDSCAPE") the sides are swapped. Returns 1; 0 for a name that is no paper
 * size.
 */
ZARVEL_API int32_t ZarvelSetPageSize(int32_t id, const char* paperName) ZARVEL_NOEXCEPT;

/*
 * Makes the selected image the thumbnail picture of the selected page. Returns 1; 0 when there
 * is no selected image, it is no image of the document (a drawing captured as a form, for
 * example), or no page is selected.
 */
ZARVEL_API int32_t ZarvelSetPageThumbnail(int32_t id) ZARVEL_NOEXCEPT;

/* Document information, custom data, metadata, viewer preferences, open action, embedded files */

/*
 * These calls act on the selected document. Text crosses as UTF-8 and is stored as PDF text
 * strings; raw custom data is stored and returned as the caller's bytes (pass a buffer for
 * binary data). Custom keys are the keys of the document information dictionary (location 1) or
 * of the catalog (location 2) other than the standard ones, which the custom calls refuse:
 * Author, Title, Subject, Keywords, Creator and Producer in the information dictionary, and the
 * catalog's own entries (Pages, Outlines, AcroForm, Metadata, ...); keys are compared whole. A
 * key that is empty or holds a zero byte is refused too. On an encrypted document whose password
 * was not given, the getters give nothing and the setters refuse.
 * Embedded files are counted by their 1-based place among the attachments (the EmbeddedFiles
 * name tree, in tree order); an index outside gives 0 or an empty string.
 */

/*
 * Reads the file fileName (UTF-8 path) into an embedded file stream of the selected document,
 * with the MIME type mimeType (may be empty), and returns its embedded file id for
 * AddFileAttachment. The file is not listed among the attachments yet. 0 for an empty name or a
 * file that cannot be read.
 */
ZARVEL_API int32_t ZarvelAddEmbeddedFile(int32_t id, const char* fileName,
    const char* mimeType) ZARVEL_NOEXCEPT;

/*
 * Lists the embedded file embeddedFileID (from AddEmbeddedFile) among the selected document's
 * attachments under the title title. Returns 1; 0 for an empty title, a title already listed or
 * an id that names no embedded file of the selected document.
 */
ZARVEL_API int32_t ZarvelAddFileAttachment(int32_t id, const char* title,
    int32_t embeddedFileID) ZARVEL_NOEXCEPT;

/*
 * Embeds the file fileName (UTF-8 path) with MIME type mimeType and lists it among the
 * attachments under the title title: AddEmbeddedFile and AddFileAttachment in one. Returns 1; 0
 * for an empty or already listed title (checked before the file is read) or a file that cannot
 * be read.
 */
ZARVEL_API int32_t ZarvelEmbedFile(int32_t id, const char* title, const char* fileName,
    const char* mimeType) ZARVEL_NOEXCEPT;

/*
 * The number of files listed among the selected document's attachments.
 */
ZARVEL_API int32_t ZarvelEmbeddedFileCount(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The catalog entry key of the selected document as text; empty when it is missing, not a
 * string, or key is a catalog key of the library's own.
 */
ZARVEL_API const char* ZarvelGetCatalogInformation(int32_t id, const char* key) ZARVEL_NOEXCEPT;

/*
 * The custom entry key of the document information dictionary as text; empty when missing or
 * when key is one of the six standard text keys (CreationDate and ModDate are read as custom
 * keys).
 */
ZARVEL_API const char* ZarvelGetCustomInformation(int32_t id, const char* key) ZARVEL_NOEXCEPT;

/*
 * The custom keys at location (1 Info (the document information dictionary), 2 Catalog (the
 * catalog)), each in double quotes, separated by commas, in dictionary order; empty for another
 * location or when there are none. The information dictionary's dates count as standard here.
 */
ZARVEL_API const char* ZarvelGetCustomKeys(int32_t id, int32_t location) ZARVEL_NOEXCEPT;

/*
 * The selected document's XML metadata stream, decoded, as bytes; empty when there is none.
 */
ZARVEL_API const char* ZarvelGetDocumentMetadata(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Writes the content of attachment index to the file fileName (UTF-8), replacing it. Returns 1;
 * 0 when the attachment has no content, the index is out of range (in these two cases fileName
 * is not touched) or the file cannot be written.
 */
ZARVEL_API int32_t ZarvelGetEmbeddedFileContentToFile(int32_t id, int32_t index,
    const char* fileName) ZARVEL_NOEXCEPT;

/*
 * The content of attachment index, decoded, as bytes; empty when it has none or the index is out
 * of range.
 */
ZARVEL_API const char* ZarvelGetEmbeddedFileContentToString(int32_t id,
    int32_t index) ZARVEL_NOEXCEPT;

/*
 * A number property of attachment index, by tag: 5 Size (size in bytes); 0 for other tags or an
 * index out of range.
 */
ZARVEL_API int32_t ZarvelGetEmbeddedFileIntProperty(int32_t id, int32_t index,
    int32_t tag) ZARVEL_NOEXCEPT;

/*
 * A text property of attachment index, by tag: 1 FileName (file name), 2 MimeType (MIME type), 3
 * CreationDate (creation date), 4 ModDate (modification date), 5 Title (title, its key among the
 * attachments); dates as the file stores them. Empty for other tags, a property the file lacks
 * or an index out of range.
 */
ZARVEL_API const char* ZarvelGetEmbeddedFileStrProperty(int32_t id, int32_t index,
    int32_t tag) ZARVEL_NOEXCEPT;

/*
 * A standard entry of the selected document: infoKey 0 Version (the header version, 1.0 to 1.7),
 * 1 Author, 2 Title, 3 Subject, 4 Keywords, 5 Creator, 6 Producer, 7 CreationDate, 8 ModDate.
 * Empty for other keys or a missing entry. Sets the last error code to 0.
 */
ZARVEL_API const char* ZarvelGetInformation(int32_t id, int32_t infoKey) ZARVEL_NOEXCEPT;

/*
 * When the selected document opens at a destination (a GoTo open action), a destination id for
 * the destination calls of the outline family, found afresh on each use; 0 when it has none.
 */
ZARVEL_API int32_t ZarvelGetOpenActionDestination(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The selected document's page layout: 0 SinglePage (one page at a time), 1 OneColumn (pages in
 * one column), 2 TwoColumnLeft (two columns, odd pages left), 3 TwoColumnRight (two columns, odd
 * pages right); 0 also when none is set.
 */
ZARVEL_API int32_t ZarvelGetPageLayout(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The selected document's page mode: 0 UseNone (no panel), 1 UseOutlines (outlines panel), 2
 * UseThumbs (thumbnails panel), 3 FullScreen (full screen), 4 UseOC (layers panel), 5
 * UseAttachments (attachments panel); 0 also when none is set.
 */
ZARVEL_API int32_t ZarvelGetPageMode(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The viewer preference option of the selected document: option 1 HideToolbar (hide the toolbar,
 * 0 or 1), 2 HideMenubar (hide the menu bar, 0 or 1), 3 HideWindowUI (hide the window controls,
 * 0 or 1), 4 FitWindow (fit the window to the first page, 0 or 1), 5 CenterWindow (centre the
 * window, 0 or 1), 6 DisplayDocTitle (show the title, not the file name, 0 or 1), 7
 * NonFullScreenPageMode (panel after full screen: 0 none, 1 outlines, 2 thumbnails, 3 layers), 8
 * Direction (reading order: 0 left to right, 1 right to left), 9 ViewArea (box shown: 0 media, 1
 * crop, 2 bleed, 3 trim, 4 art), 10 ViewClip (box clipped to on screen, numbered as 9), 11
 * PrintArea (box printed, numbered as 9), 12 PrintClip (box clipped to in print, numbered as 9),
 * 13 PrintScaling (print scaling: 0 none, 1 the viewer's default), 14 Duplex (paper handling: 0
 * one-sided, 1 flip on the short edge, 2 flip on the long edge), 15 PickTrayByPDFSize (pick the
 * paper tray by page size, 0 or 1), 16 NumCopies (number of copies, 1 or more). Gives 1 or 0 for
 * the on/off options, the number of the name set for the others (0 also when missing), and the
 * copy count for option 16. 0 for another option.
 */
ZARVEL_API int32_t ZarvelGetViewerPreferences(int32_t id, int32_t option) ZARVEL_NOEXCEPT;

/*
 * Takes attachment index off the selected document's attachments and empties its data. Returns
 * 1; 0 for an index out of range.
 */
ZARVEL_API int32_t ZarvelRemoveEmbeddedFile(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * Writes the bytes of the custom entry key at location (1 Info (the document information
 * dictionary), 2 Catalog (the catalog)) to the file fileName (UTF-8), replacing it. Returns 1; 0
 * when there are no bytes to write (an existing file is then left alone), for another location
 * or a standard key, or when the file cannot be written.
 */
ZARVEL_API int32_t ZarvelRetrieveCustomDataToFile(int32_t id, const char* key, const char* fileName,
    int32_t location) ZARVEL_NOEXCEPT;

/*
 * The bytes of the custom entry key at location (1 Info (the document information dictionary), 2
 * Catalog (the catalog)): a string's bytes or a stream's decoded data. Empty when missing, for
 * another location or a standard key.
 */
ZARVEL_API const char* ZarvelRetrieveCustomDataToString(int32_t id, const char* key,
    int32_t location) ZARVEL_NOEXCEPT;

/*
 * Stores newValue as the text of the catalog entry key of the selected document; an empty value
 * removes the entry. Returns 1; 0 for a catalog key of the library's own or an encrypted
 * document.
 */
ZARVEL_API int32_t ZarvelSetCatalogInformation(int32_t id, const char* key,
    const char* newValue) ZARVEL_NOEXCEPT;

/*
 * Stores newValue as the text of the custom entry key of the document information dictionary; an
 * empty value removes it. Returns 1; 0 for one of the six standard text keys (CreationDate and
 * ModDate are taken as custom keys) or an encrypted document.
 */
ZARVEL_API int32_t ZarvelSetCustomInformation(int32_t id, const char* key,
    const char* newValue) ZARVEL_NOEXCEPT;

/*
 * Stores xmp, unchanged and uncompressed, as the selected document's XML metadata stream,
 * reusing an existing stream. Returns 1; 0 for an encrypted document.
 */
ZARVEL_API int32_t ZarvelSetDocumentMetadata(int32_t id, const char* xmp) ZARVEL_NOEXCEPT;

/*
 * Changes a text property of attachment index to newValue: 1 FileName (file name), 2 MimeType
 * (MIME type), 3 CreationDate (creation date), 4 ModDate (modification date), 5 Title (title,
 * its key among the attachments). Dates are stored as given; a property the file lacks is not
 * added. Returns 1; 0 for another tag, an index out of range, a value that changes nothing, or a
 * title another attachment has.
 */
ZARVEL_API int32_t ZarvelSetEmbeddedFileStrProperty(int32_t id, int32_t index, int32_t tag,
    const char* newValue) ZARVEL_NOEXCEPT;

/*
 * Sets a standard entry of the selected document: infoKey 0 the header version (newValue "1.0"
 * to "1.7"), 1 to 6 the text entries of GetInformation; an empty value removes a text entry.
 * Returns 1 when the entry reads back as newValue; 0 otherwise (also for a version outside that
 * list). Last error code: 201 for an encrypted document, 202 for infoKey outside 0..6 (the dates
 * cannot be set); 0 otherwise.
 */
ZARVEL_API int32_t ZarvelSetInformation(int32_t id, int32_t infoKey,
    const char* newValue) ZARVEL_NOEXCEPT;

/*
 * Makes the selected document open at page openPage (1-based): zoom -1 shows the whole page, -2
 * fits its width at its top, 0 to 1600 shows its top-left corner at that percentage (0 keeps the
 * viewer's). Returns 1; 0 for a zoom outside -2..1600 or a page outside the document.
 */
ZARVEL_API int32_t ZarvelSetOpenActionDestination(int32_t id, int32_t openPage,
    int32_t zoom) ZARVEL_NOEXCEPT;

/*
 * Makes the selected document open at page openPage (1-based) with destination type destType: 1
 * XYZ (left, top and zoom), 2 Fit (whole page), 3 FitH (page width, at top), 4 FitV (page
 * height, at left), 5 FitR (the rectangle left, bottom, right, top), 6 FitB (whole content box),
 * 7 FitBH (content box width, at top), 8 FitBV (content box height, at left). The coordinates
 * are in the document's units and origin, on page openPage (converted with its size, whichever
 * page is selected): XYZ takes left, top and zoom (percent, 0..1600, 0 keeps the viewer's), FitH
 * and FitBH take top, FitV and FitBV left, FitR all four; the others none. Returns 1; 0 for a
 * zoom outside 0..1600, another type or a page outside the document.
 */
ZARVEL_API int32_t ZarvelSetOpenActionDestinationFull(int32_t id, int32_t openPage, int32_t zoom,
    int32_t destType, double left, double top, double right, double bottom) ZARVEL_NOEXCEPT;

/*
 * Makes the selected document run the viewer's menu command menuItem when it opens (a named
 * action, such as NextPage or Print as the viewer knows them), replacing the open action.
 * Returns 1; 0 for a name that is empty or cannot be a PDF name.
 */
ZARVEL_API int32_t ZarvelSetOpenActionMenu(int32_t id, const char* menuItem) ZARVEL_NOEXCEPT;

/*
 * Makes the selected page run the viewer's menu command menuItem when it is opened (its
 * page-open trigger); the page's other triggers stay. Returns 1; 0 for a name that cannot be a
 * PDF name or without a page.
 */
ZARVEL_API int32_t ZarvelSetPageActionMenu(int32_t id, const char* menuItem) ZARVEL_NOEXCEPT;

/*
 * Sets how the viewer lays out pages: newPageLayout 0 SinglePage (one page at a time), 1
 * OneColumn (pages in one column), 2 TwoColumnLeft (two columns, odd pages left), 3
 * TwoColumnRight (two columns, odd pages right); other values mean 0. Returns 1; 0 for an
 * encrypted document it cannot change.
 */
ZARVEL_API int32_t ZarvelSetPageLayout(int32_t id, int32_t newPageLayout) ZARVEL_NOEXCEPT;

/*
 * Sets which panel the viewer shows on opening: newPageMode 0 UseNone (no panel), 1 UseOutlines
 * (outlines panel), 2 UseThumbs (thumbnails panel), 3 FullScreen (full screen), 4 UseOC (layers
 * panel), 5 UseAttachments (attachments panel); other values mean 0. Returns 1; 0 for an
 * encrypted document it cannot change.
 */
ZARVEL_API int32_t ZarvelSetPageMode(int32_t id, int32_t newPageMode) ZARVEL_NOEXCEPT;

/*
 * Sets the viewer preference option (1 HideToolbar (hide the toolbar, 0 or 1), 2 HideMenubar
 * (hide the menu bar, 0 or 1), 3 HideWindowUI (hide the window controls, 0 or 1), 4 FitWindow
 * (fit the window to the first page, 0 or 1), 5 CenterWindow (centre the window, 0 or 1), 6
 * DisplayDocTitle (show the title, not the file name, 0 or 1), 7 NonFullScreenPageMode (panel
 * after full screen: 0 none, 1 outlines, 2 thumbnails, 3 layers), 8 Direction (reading order: 0
 * left to right, 1 right to left), 9 ViewArea (box shown: 0 media, 1 crop, 2 bleed, 3 trim, 4
 * art), 10 ViewClip (box clipped to on screen, numbered as 9), 11 PrintArea (box printed,
 * numbered as 9), 12 PrintClip (box clipped to in print, numbered as 9), 13 PrintScaling (print
 * scaling: 0 none, 1 the viewer's default), 14 Duplex (paper handling: 0 one-sided, 1 flip on
 * the short edge, 2 flip on the long edge), 15 PickTrayByPDFSize (pick the paper tray by page
 * size, 0 or 1), 16 NumCopies (number of copies, 1 or more)) to newValue: 0 or 1 for the on/off
 * options, the number of the name for the others, a count of at least 1 for option 16. Returns
 * 1; 0 for another option or a value out of its range.
 */
ZARVEL_API int32_t ZarvelSetViewerPreferences(int32_t id, int32_t option,
    int32_t newValue) ZARVEL_NOEXCEPT;

/*
 * As StoreCustomDataFromString (key, location and options as there), with the bytes of the file
 * fileName (UTF-8 path). Returns 0 also when the file cannot be read.
 */
ZARVEL_API int32_t ZarvelStoreCustomDataFromFile(int32_t id, const char* key, const char* fileName,
    int32_t location, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Stores the bytes newValue under the custom key key at location (1 Info (the document
 * information dictionary), 2 Catalog (the catalog)); empty bytes remove the entry. In the
 * information dictionary they become a string (options is not used); in the catalog options says
 * how: 0 String (a string), 1 Stream (a stream), 2 CompressedStream (a Flate-compressed stream),
 * other values meaning 0. Returns 1; 0 for another location, a standard key or an encrypted
 * document.
 */
ZARVEL_API int32_t ZarvelStoreCustomDataFromString(int32_t id, const char* key,
    const char* newValue, int32_t location, int32_t options) ZARVEL_NOEXCEPT;

/* Security: encryption, passwords and permissions */

/*
 * The selected document's encryption with the standard password handler. A permission word, as
 * Encrypt and EncryptFile take it, is made by EncodePermissions: its low byte holds the
 * permissions and bits 16 to 23 a check byte (the low byte XOR 0xCD) that guards against passing
 * a raw PDF permission value. Key strengths: 0 RC4With40Bits (RC4 with a 40-bit key, PDF 1.4
 * readers and older), 1 RC4With128Bits (RC4 with a 128-bit key), 2 AESWith128Bits (AES with a
 * 128-bit key; the file becomes PDF 1.6).
 */

/*
 * Takes the encryption off the selected document: every object is deciphered and the Encrypt
 * dictionary removed, so the document is saved in clear; the selected page's content is read
 * again. Returns 1; 0 when the document is not encrypted with a handler the library reads, or no
 * password was accepted for it.
 */
ZARVEL_API int32_t ZarvelDecrypt(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The permission word for Encrypt and EncryptFile. Each argument allows its action when it is 1
 * (any other value forbids it): canPrint printing, canCopy copying text and images, canChange
 * changing the document, canAnnotate adding annotations, canFillInFormFields filling form
 * fields, canCopyForAccessibility copying for accessibility, canAssemble assembling (inserting,
 * rotating, deleting pages) and canPrintFull printing at full quality. The last four are written
 * only with a 128-bit key; with a 40-bit key readers allow them. The result carries its check
 * byte; it is never 0.
 */
ZARVEL_API int32_t ZarvelEncodePermissions(int32_t id, int32_t canPrint, int32_t canCopy,
    int32_t canChange, int32_t canAnnotate, int32_t canFillInFormFields,
    int32_t canCopyForAccessibility, int32_t canAssemble, int32_t canPrintFull) ZARVEL_NOEXCEPT;

/*
 * Encrypts the selected document, to be written encrypted by the save functions. ownerPassword
 * opens it with every right, userPassword (may be "") opens it with the rights of the permission
 * word permissions (from EncodePermissions). keyStrength: 0 RC4With40Bits (RC4 with a 40-bit
 * key, PDF 1.4 readers and older), 1 RC4With128Bits (RC4 with a 128-bit key), 2 AESWith128Bits
 * (AES with a 128-bit key; the file becomes PDF 1.6). Returns 1; 0 with error code 103 when the
 * document is already encrypted, 101 when keyStrength is no code, 102 when permissions lacks its
 * check byte, 104 when encrypting failed. Error code 0 on success.
 */
ZARVEL_API int32_t ZarvelEncrypt(int32_t id, const char* ownerPassword, const char* userPassword,
    int32_t keyStrength, int32_t permissions) ZARVEL_NOEXCEPT;

/*
 * Encrypts the selected document with the key and passwords of the fingerprint text made by
 * GetEncryptionFingerprint of another document, as if encrypted with the same passwords and
 * permissions; the first part of the file identifier is taken from the fingerprint (the key
 * depends on it), the second is made new. Returns 1; 0 when the fingerprint is not one the
 * library made or its key does not match, and 0 with error code 103 when the document is already
 * encrypted.
 */
ZARVEL_API int32_t ZarvelEncryptWithFingerprint(int32_t id,
    const char* fingerprint) ZARVEL_NOEXCEPT;

/*
 * The cipher of the selected document's encryption: 1 RC4, 2 AES; 0 when it is not encrypted or
 * encrypted with a handler the library does not read.
 */
ZARVEL_API int32_t ZarvelEncryptionAlgorithm(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Whether the selected document is encrypted: 0 no, 1 with the standard password handler in a
 * form the library reads, 2 with another handler or form, whose objects cannot be read.
 */
ZARVEL_API int32_t ZarvelEncryptionStatus(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The key length in bits of the selected document's encryption (40 or 128); 0 when it is not
 * encrypted with a handler the library reads.
 */
ZARVEL_API int32_t ZarvelEncryptionStrength(int32_t id) ZARVEL_NOEXCEPT;

/*
 * A text that holds the selected document's encryption: its passwords' hashes, permissions,
 * identifier and file key, itself enciphered with a key of the library. EncryptWithFingerprint
 * applies it to another document, so that a document is encrypted the same way without the
 * passwords. "" when the document is not encrypted or no password was accepted for it. Treat the
 * text as a secret: it opens the document.
 */
ZARVEL_API const char* ZarvelGetEncryptionFingerprint(int32_t id) ZARVEL_NOEXCEPT;

/*
 * A fact of the selected document's security, by securityItem: 0 encrypted (1 yes, 0 no); 1 the
 * user password and 2 the owner password (2 empty or not needed, 3 needed); 3 printing (4
 * allowed, 10 only at low quality, 5 not allowed); 4 changing, 5 copying, 6 annotating, 7
 * filling forms, 8 copying for accessibility, 9 assembling (6 allowed, 5 not; items 7 to 9 count
 * only with a 128-bit key, else 5); 10 the cipher (7 RC4 40-bit, 8 RC4 128-bit, 12 AES 128-bit).
 * An unencrypted document gives 0, 2, 2, 4, then 6 for items 4 to 9 and 11 for item 10. 11 for
 * an item out of range; 9 for every item when the document is encrypted with a handler the
 * library does not read. Clears the error code.
 */
ZARVEL_API int32_t ZarvelSecurityInfo(int32_t id, int32_t securityItem) ZARVEL_NOEXCEPT;

/*
 * Keeps password for the next loads of the instance (LoadFromFile, LoadFromString, and the loads
 * of the merge and extract functions): a file it opens as user or owner is loaded decrypted, so
 * it is saved in clear. A file whose empty user password opens it is loaded readable but stays
 * encrypted when no advance password was set. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetAdvancePassword(int32_t id, const char* password) ZARVEL_NOEXCEPT;

/*
 * Offers password for the selected, already loaded document. Returns 1 when it is the user
 * password, 2 the owner password, 5 both; 3 when the document is not encrypted, 4 when it is
 * encrypted with a handler the library does not read; 0 when the password was not accepted, and
 * the one accepted before stays.
 */
ZARVEL_API int32_t ZarvelSetPassword(int32_t id, const char* password) ZARVEL_NOEXCEPT;

/* Outlines and destinations */

/*
 * Outline items (bookmarks) of the selected document are reached by outline ids: handle ids of
 * that document standing for the item's object, kept while the document's content stays; an id
 * of another document, or any other number, gives 0 or an empty string. Destination ids and
 * action ids stand for the way the destination or action was found (an item's destination, the
 * open action, a named destination) and find it afresh on each use, so they never reach a
 * removed object. Item walks over loaded files stop at a loop or at a depth limit.
 * Positions are in the document's current units and from its current origin, on the page the
 * destination leads to: they are converted with that page's size, whichever page is selected
 * (with the selected page's size for a destination leading to no page of the document, such as a
 * page of another file); pages count from 1. Titles, links and scripts cross as UTF-8. None of
 * these calls sets the last error code.
 */

/*
 * Gives outline item outlineID a private copy of its action (and of the dictionaries the action
 * refers to directly), so that changing it leaves other items that shared it alone. Returns 1; 0
 * for an unknown id.
 */
ZARVEL_API int32_t ZarvelCloneOutlineAction(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * Shows outline item outlineID closed: its children hidden until the reader opens it. An item
 * without children is left as it is. Returns 1; 0 for an unknown id.
 */
ZARVEL_API int32_t ZarvelCloseOutline(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * The type name of the action actionID (GetOutlineActionID): "GoTo", "URI", "Launch",
 * "JavaScript", ...; empty for an unknown id or an action without a type.
 */
ZARVEL_API const char* ZarvelGetActionType(int32_t id, int32_t actionID) ZARVEL_NOEXCEPT;

/*
 * The page (1-based) destination destID leads to; 0 for an unknown id or a page not found. A
 * remote destination gives the page number it stores.
 */
ZARVEL_API int32_t ZarvelGetDestPage(int32_t id, int32_t destID) ZARVEL_NOEXCEPT;

/*
 * The type of destination destID: 1 XYZ (left, top and zoom), 2 Fit (whole page), 3 FitH (page
 * width, at top), 4 FitV (page height, at left), 5 FitR (the rectangle left, bottom, right,
 * top), 6 FitB (whole content box), 7 FitBH (content box width, at top), 8 FitBV (content box
 * height, at left); 0 for an unknown id or another type.
 */
ZARVEL_API int32_t ZarvelGetDestType(int32_t id, int32_t destID) ZARVEL_NOEXCEPT;

/*
 * A value of destination destID: valueKey 1 Left (left), 2 Top (top), 3 Bottom (bottom), 4 Right
 * (right), 5 Zoom (zoom in percent). Positions come back in units from the origin, the zoom in
 * percent; 0 for an unknown id, another key, or a value the destination's type does not have.
 */
ZARVEL_API double ZarvelGetDestValue(int32_t id, int32_t destID, int32_t valueKey) ZARVEL_NOEXCEPT;

/*
 * The id of the first child of outline item outlineID; 0 when it has none or the id is unknown.
 */
ZARVEL_API int32_t ZarvelGetFirstChildOutline(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * The id of the first top-level outline item of the selected document; 0 when it has none.
 */
ZARVEL_API int32_t ZarvelGetFirstOutline(int32_t id) ZARVEL_NOEXCEPT;

/*
 * A destination id for the named destination destName of the selected document (from its Dests
 * dictionary or Dests name tree); 0 when there is none of that name.
 */
ZARVEL_API int32_t ZarvelGetNamedDestination(int32_t id, const char* destName) ZARVEL_NOEXCEPT;

/*
 * The id of the next sibling of outline item outlineID; 0 when it is the last or the id is
 * unknown.
 */
ZARVEL_API int32_t ZarvelGetNextOutline(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * An action id for the action of outline item outlineID, for GetActionType; 0 when it has none
 * or the id is unknown.
 */
ZARVEL_API int32_t ZarvelGetOutlineActionID(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * A component of the colour of outline item outlineID's title, 0 to 1: colorComponent 0 red, 1
 * green, 2 blue (below 0 reads red, above 2 blue); a grey colour gives its one value for any
 * component. 0 when the item has no colour or the id is unknown.
 */
ZARVEL_API double ZarvelGetOutlineColor(int32_t id, int32_t outlineID,
    int32_t colorComponent) ZARVEL_NOEXCEPT;

/*
 * A destination id for the destination of outline item outlineID (its own, or the one its GoTo
 * or remote GoTo action holds); 0 when it has none or the id is unknown.
 */
ZARVEL_API int32_t ZarvelGetOutlineDest(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * The id of the index-th outline item (1-based) of the selected document, counting in reading
 * order, children after their parent; 0 outside 1..OutlineCount.
 */
ZARVEL_API int32_t ZarvelGetOutlineID(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The script of outline item outlineID's JavaScript action; empty when it has none or the id is
 * unknown.
 */
ZARVEL_API const char* ZarvelGetOutlineJavaScript(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * The file name of outline item outlineID's launch action, as stored; empty when it has none or
 * the id is unknown.
 */
ZARVEL_API const char* ZarvelGetOutlineOpenFile(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * The page (1-based) outline item outlineID's destination leads to; 0 when it has none, the page
 * is not found or the id is unknown.
 */
ZARVEL_API int32_t ZarvelGetOutlinePage(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * The style of outline item outlineID's title: the sum of 1 Italic (italic), 2 Bold (bold); 0
 * for plain or an unknown id.
 */
ZARVEL_API int32_t ZarvelGetOutlineStyle(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * The address of outline item outlineID's link action; empty when it has none or the id is
 * unknown.
 */
ZARVEL_API const char* ZarvelGetOutlineWebLink(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * The id of the parent of outline item outlineID; 0 for a top-level item or an unknown id.
 */
ZARVEL_API int32_t ZarvelGetParentOutline(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * The id of the previous sibling of outline item outlineID; 0 when it is the first or the id is
 * unknown.
 */
ZARVEL_API int32_t ZarvelGetPrevOutline(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * Moves outline item outlineID, with its children, to just after item siblingID, under
 * siblingID's parent. Returns 1; 0 for an unknown id, or when siblingID is the item itself or
 * inside it.
 */
ZARVEL_API int32_t ZarvelMoveOutlineAfter(int32_t id, int32_t outlineID,
    int32_t siblingID) ZARVEL_NOEXCEPT;

/*
 * Moves outline item outlineID, with its children, to just before item siblingID, under
 * siblingID's parent. Returns 1; 0 for an unknown id, or when siblingID is the item itself or
 * inside it.
 */
ZARVEL_API int32_t ZarvelMoveOutlineBefore(int32_t id, int32_t outlineID,
    int32_t siblingID) ZARVEL_NOEXCEPT;

/*
 * Adds an outline item titled title as the last child of item parent (0: at the top level),
 * leading to page destPage with destPosition (units from the origin) at the top of the window.
 * Returns its id; 0 when parent is not 0 and names no item, or the document has no page
 * destPage.
 */
ZARVEL_API int32_t ZarvelNewOutline(int32_t id, int32_t parent, const char* title, int32_t destPage,
    double destPosition) ZARVEL_NOEXCEPT;

/*
 * Adds an outline item titled title without a destination as the last child of item parent.
 * Returns its id; 0 when parent names no item (0 included).
 */
ZARVEL_API int32_t ZarvelNewStaticOutline(int32_t id, int32_t parent,
    const char* title) ZARVEL_NOEXCEPT;

/*
 * Shows outline item outlineID open: its children visible. An item without children is left as
 * it is. Returns 1; 0 for an unknown id.
 */
ZARVEL_API int32_t ZarvelOpenOutline(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * The number of outline items of the selected document, at every level.
 */
ZARVEL_API int32_t ZarvelOutlineCount(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The title of outline item outlineID; empty for an unknown id.
 */
ZARVEL_API const char* ZarvelOutlineTitle(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * Takes outline item outlineID, with its children, out of the outline tree; their objects stay
 * in the file, unlinked. Returns 1; 0 for an unknown id.
 */
ZARVEL_API int32_t ZarvelRemoveOutline(int32_t id, int32_t outlineID) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of outline item outlineID's title to red, green, blue (0 to 1). Returns 1; 0
 * for an unknown id.
 */
ZARVEL_API int32_t ZarvelSetOutlineColor(int32_t id, int32_t outlineID, double red, double green,
    double blue) ZARVEL_NOEXCEPT;

/*
 * Makes outline item outlineID lead to page destPage with destPosition (units from the origin)
 * at the top of the window, the zoom left as the reader has it; the item's action is replaced.
 * Returns 1; 0 for an unknown id or a page the document does not have.
 */
ZARVEL_API int32_t ZarvelSetOutlineDestination(int32_t id, int32_t outlineID, int32_t destPage,
    double destPosition) ZARVEL_NOEXCEPT;

/*
 * Makes outline item outlineID lead to page destPage with destination type destType (1 XYZ
 * (left, top and zoom), 2 Fit (whole page), 3 FitH (page width, at top), 4 FitV (page height, at
 * left), 5 FitR (the rectangle left, bottom, right, top), 6 FitB (whole content box), 7 FitBH
 * (content box width, at top), 8 FitBV (content box height, at left)); XYZ takes left, top and
 * zoom (percent, 0..1600, 0 keeping the reader's), FitH and FitBH top, FitV and FitBV left, FitR
 * all four, the others none; positions in units from the origin. Returns 1; 0 for a zoom outside
 * 0..1600, an unknown id or a page the document does not have.
 */
ZARVEL_API int32_t ZarvelSetOutlineDestinationFull(int32_t id, int32_t outlineID, int32_t destPage,
    int32_t zoom, int32_t destType, double left, double top, double right,
    double bottom) ZARVEL_NOEXCEPT;

/*
 * As SetOutlineDestination (outlineID, destPage, destPosition as there) with a zoom: -1 the
 * whole page, -2 the page width at destPosition, 0 to 1600 that percentage with destPosition at
 * the top (0 keeps the reader's zoom). Returns 1; 0 for a zoom outside -2..1600, an unknown id
 * or a page the document does not have.
 */
ZARVEL_API int32_t ZarvelSetOutlineDestinationZoom(int32_t id, int32_t outlineID, int32_t destPage,
    double destPosition, int32_t zoom) ZARVEL_NOEXCEPT;

/*
 * Makes outline item outlineID run javaScript, stored as the document's JavaScript storage
 * option says; its destination goes. An existing action dictionary keeps its other entries and
 * gets the new script in place of its old one; an action or script object that something else
 * refers to too is first copied for this item (as CloneOutlineAction does), so the other holders
 * keep theirs. Returns 1; 0 for an unknown id.
 */
ZARVEL_API int32_t ZarvelSetOutlineJavaScript(int32_t id, int32_t outlineID,
    const char* javaScript) ZARVEL_NOEXCEPT;

/*
 * Makes outline item outlineID open the file fileName (a launch action; a Windows drive path is
 * stored in the form /C/dir/f.pdf); its destination goes. An existing action dictionary is
 * turned into the launch action, keeping its other entries; one that something else refers to
 * too is first copied for this item (as CloneOutlineAction does), so the other holders keep
 * theirs. Returns 1; 0 for an unknown id.
 */
ZARVEL_API int32_t ZarvelSetOutlineOpenFile(int32_t id, int32_t outlineID,
    const char* fileName) ZARVEL_NOEXCEPT;

/*
 * Sets the style of outline item outlineID's title: setItalic 1 italic, setBold 1 bold, any
 * other value plain. Returns 1; 0 for an unknown id.
 */
ZARVEL_API int32_t ZarvelSetOutlineStyle(int32_t id, int32_t outlineID, int32_t setItalic,
    int32_t setBold) ZARVEL_NOEXCEPT;

/*
 * Sets the title of outline item outlineID to newTitle. Returns 1; 0 for an unknown id.
 */
ZARVEL_API int32_t ZarvelSetOutlineTitle(int32_t id, int32_t outlineID,
    const char* newTitle) ZARVEL_NOEXCEPT;

/*
 * Makes outline item outlineID open the address link (a link action); its destination and
 * earlier action go. Returns 1; 0 for an unknown id.
 */
ZARVEL_API int32_t ZarvelSetOutlineWebLink(int32_t id, int32_t outlineID,
    const char* link) ZARVEL_NOEXCEPT;

/* JavaScript */

/*
 * Scripts are stored in the selected document for viewers to run; the library runs none. Script
 * text is UTF-8. Document triggers (actionType of DocJavaScriptAction): "WC" before the document
 * closes, "WS" before it is saved, "DS" after it is saved, "WP" before it is printed, "DP" after
 * it is printed. Page triggers (PageJavaScriptAction): "O" when the page opens, "C" when it
 * closes. Names compare with case.
 */

/*
 * Adds the document-level script javaScript named packageName (UTF-8), which viewers run when
 * the document opens, or replaces the text of the script of that name. Returns 1; 0 when
 * packageName is "", or the document's script names are split over several nodes, which the
 * library does not extend.
 */
ZARVEL_API int32_t ZarvelAddGlobalJavaScript(int32_t id, const char* packageName,
    const char* javaScript) ZARVEL_NOEXCEPT;

/*
 * Adds a link to the selected page that runs javaScript when clicked, over the rectangle left,
 * top, width, height (current units, edges from the current origin). options 1 (bit 0) draws a
 * thin border around it; other bits are ignored. Returns 1; 0 when the page cannot take
 * annotations.
 */
ZARVEL_API int32_t ZarvelAddLinkToJavaScript(int32_t id, double left, double top, double width,
    double height, const char* javaScript, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Sets javaScript as the script the document trigger actionType runs ("WC", "WS", "DS", "WP",
 * "DP"), replacing the one set before. Returns 1; 0 for another actionType.
 */
ZARVEL_API int32_t ZarvelDocJavaScriptAction(int32_t id, const char* actionType,
    const char* javaScript) ZARVEL_NOEXCEPT;

/*
 * The script the document trigger actionType runs; "" when there is none.
 */
ZARVEL_API const char* ZarvelGetDocJavaScript(int32_t id, const char* actionType) ZARVEL_NOEXCEPT;

/*
 * The text of the document-level script named packageName; "" when there is none.
 */
ZARVEL_API const char* ZarvelGetGlobalJavaScript(int32_t id,
    const char* packageName) ZARVEL_NOEXCEPT;

/*
 * The script the document runs when it opens (its open action); "" when the open action is no
 * script, or there is none.
 */
ZARVEL_API const char* ZarvelGetOpenActionJavaScript(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The script that page trigger actionType ("O" or "C") of the selected page runs; "" when there
 * is none.
 */
ZARVEL_API const char* ZarvelGetPageJavaScript(int32_t id, const char* actionType) ZARVEL_NOEXCEPT;

/*
 * The number of document-level scripts.
 */
ZARVEL_API int32_t ZarvelGlobalJavaScriptCount(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The name of the document-level script at index (1-based, in the order of names); "" for an
 * index out of range.
 */
ZARVEL_API const char* ZarvelGlobalJavaScriptPackageName(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * Sets javaScript as the script that page trigger actionType ("O" when the page opens, "C" when
 * it closes) of the selected page runs, replacing the script of an action already there. Returns
 * 1; 0 for another actionType or when no page is selected.
 */
ZARVEL_API int32_t ZarvelPageJavaScriptAction(int32_t id, const char* actionType,
    const char* javaScript) ZARVEL_NOEXCEPT;

/*
 * Removes the document-level script named packageName; its action object stays in the file,
 * emptied. Returns 1; 0 when there is no script of that name, packageName is "" or the names are
 * split over several nodes.
 */
ZARVEL_API int32_t ZarvelRemoveGlobalJavaScript(int32_t id,
    const char* packageName) ZARVEL_NOEXCEPT;

/*
 * Chooses how the selected document stores script text set from now on. jsMode: 0 TextString (a
 * text string in the action), 1 Stream (a text stream of its own, uncompressed), 2
 * CompressedStream (a text stream of its own, Flate-compressed). A value that is no code chooses
 * 0. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetJavaScriptMode(int32_t id, int32_t jsMode) ZARVEL_NOEXCEPT;

/*
 * Makes the selected document run javaScript when it opens, replacing its open action (a
 * destination shown on opening is lost). Returns 1.
 */
ZARVEL_API int32_t ZarvelSetOpenActionJavaScript(int32_t id,
    const char* javaScript) ZARVEL_NOEXCEPT;

/* Text: standard and TrueType fonts, text state, one-line text, measuring and styles */

/*
 * Text goes onto the selected page of the selected document in the selected font. Each
 * Add...Font call adds a font to the selected document, makes it the selected one at size 12 and
 * returns its font id (a handle id of that document: an id of another document is refused); the
 * first text call without a selected font adds Helvetica. Text arguments are UTF-8 unless a
 * prototype says UTF-16LE; characters the font cannot show are left out (Latin fonts show the
 * Windows Latin-1 set, Symbol and ZapfDingbats their own).
 * Positions and lengths are in the document's current measurement units and positions count from
 * its current origin corner (SetMeasurementUnits, SetScale, SetOrigin of the draw family);
 * measured lengths come back the same way. Text sizes are points. A one-line text's top argument
 * is its baseline; a box's top is its upper edge.
 * The text state (size, colours, spacing, scaling, rise, alignment, underline, highlight, mode)
 * belongs to the page's painter: selecting a page starts it afresh, and the selected font and
 * size come back with the next text. State setters return 1, or 0 when the selected document has
 * no page. The measuring calls set the last error code to 0; no call of this family sets
 * another.
 */

/*
 * Adds the Japanese font HeiseiKakuGo-W5 (UniJIS-UCS2-H, not embedded) to the selected document
 * and selects it. cjkFontID: 1 Plain (HeiseiKakuGo-W5), 2 Bold (HeiseiKakuGo-W5,Bold), 3
 * BoldItalic (HeiseiKakuGo-W5,BoldItalic), 4 Italic (HeiseiKakuGo-W5,Italic). Returns the font
 * id; 0 for another cjkFontID or when no id is left. Text for it is UTF-8, or UTF-16 with its
 * byte-order mark passed in a buffer.
 */
ZARVEL_API int32_t ZarvelAddCJKFont(int32_t id, int32_t cjkFontID) ZARVEL_NOEXCEPT;

/*
 * Adds one of the 14 standard fonts (not embedded) to the selected document and selects it.
 * standardFontID: 0 Courier, 1 CourierBold (Courier-Bold), 2 CourierBoldOblique
 * (Courier-BoldOblique), 3 CourierOblique (Courier-Oblique), 4 Helvetica, 5 HelveticaBold
 * (Helvetica-Bold), 6 HelveticaBoldOblique (Helvetica-BoldOblique), 7 HelveticaOblique
 * (Helvetica-Oblique), 8 TimesRoman (Times-Roman), 9 TimesBold (Times-Bold), 10 TimesItalic
 * (Times-Italic), 11 TimesBoldItalic (Times-BoldItalic), 12 Symbol, 13 ZapfDingbats. Returns the
 * font id; 0 for a number outside 0..13.
 */
ZARVEL_API int32_t ZarvelAddStandardFont(int32_t id, int32_t standardFontID) ZARVEL_NOEXCEPT;

/*
 * Adds a subset of the installed face fontName, written as a Type 3 font holding only the
 * characters of subsetChars (UTF-16LE; the first 255 distinct ones), and selects it.
 * charsetIndex picks the Windows character set of the face: 1 Ansi (Western, 0), 2 Default (the
 * system's default, 1), 3 Symbol (symbol, 2), 4 ShiftJIS (Japanese, 128), 5 Hangeul (Korean,
 * 129), 6 GB2312 (simplified Chinese, 134), 7 ChineseBig5 (traditional Chinese, 136), 8 OEM
 * (OEM, 255), 9 Johab (Korean Johab, 130), 10 Hebrew (Hebrew, 177), 11 Arabic (Arabic, 178), 12
 * Greek (Greek, 161), 13 Turkish (Turkish, 162), 14 Vietnamese (Vietnamese, 163), 15 Thai (Thai,
 * 222), 16 EastEurope (Central European, 238), 17 Russian (Cyrillic, 204), 18 Mac (Macintosh,
 * 77), 19 Baltic (Baltic, 186). Returns the font id; 0 for charsetIndex outside 1..19 or when
 * the face cannot be had. Text for this font is drawn from the codes GetSubsetString gives, not
 * from UTF-8.
 */
ZARVEL_API int32_t ZarvelAddSubsettedFont(int32_t id, const char* fontName, int32_t charsetIndex,
    const char* subsetChars /* UTF-16LE */) ZARVEL_NOEXCEPT;

/*
 * Adds a simple TrueType font of an installed face and selects it. fontName is the family name,
 * optionally followed by " [Bold]", " [Italic]" or " [BoldItalic]", and by a Windows code page
 * number in braces for fonts that carry one. embed: 0 NotEmbedded (not embedded: the viewer
 * supplies the face), 1 Embedded (embedded; refused when the face forbids embedding), 2
 * EmbeddedAlways (embedded even when the face restricts embedding). Its kerning pairs are read
 * unless UseKerning(2) was called. A face with CFF outlines is embedded under a Type 1 font
 * (FontFile3, OpenType); one whose CFF is keyed by CID (the large CJK OpenType faces) cannot be
 * reached by a simple font's codes and is named, not embedded. Returns the font id; 0 when no
 * face of that name is installed, or when embed is 1 and the face forbids embedding.
 */
ZARVEL_API int32_t ZarvelAddTrueTypeFont(int32_t id, const char* fontName,
    int32_t embed) ZARVEL_NOEXCEPT;

/*
 * Adds the TrueType font file fontFileName (UTF-8 path) as an embedded TrueType font and selects
 * it: the file's family is registered privately for the length of the call only, nothing is
 * installed. CFF outlines are written as AddTrueTypeFont writes them. Returns the font id; 0
 * when the file is no font, has no family name, or its face forbids embedding.
 */
ZARVEL_API int32_t ZarvelAddTrueTypeFontFromFile(int32_t id,
    const char* fontFileName) ZARVEL_NOEXCEPT;

/*
 * Adds an embedded Type 1 font from the metrics file fileName (a PFM, UTF-8 path) and the PFB
 * file of the same name beside it, and selects it. Returns the font id; 0 when either file is
 * missing or the program has no segment. A PFM that fails its checks gives a font without widths
 * or metrics.
 */
ZARVEL_API int32_t ZarvelAddType1Font(int32_t id, const char* fileName) ZARVEL_NOEXCEPT;

/*
 * Moves the point where AppendText goes on by relativeSpace times the current font's height (its
 * font box at the current size); negative values move back. Returns 1; 0 when the document has
 * no page.
 */
ZARVEL_API int32_t ZarvelAppendSpace(int32_t id, double relativeSpace) ZARVEL_NOEXCEPT;

/*
 * Draws text on the selected page's baseline right after the end of the last one-line text drawn
 * there (DrawText, AppendText), ignoring the alignment. Returns 1 (also for empty text, which
 * draws nothing); 0 when there is no page or font.
 */
ZARVEL_API int32_t ZarvelAppendText(int32_t id, const char* text) ZARVEL_NOEXCEPT;

/*
 * Sets the page's text state from the style styleName that SaveStyle kept for the selected
 * document: font (when its id still names a font of the document, else the selected font stays),
 * size, colours, alignment, spacing, scaling, rise, underline, highlight, mode, line colour and
 * width, kerning. The font becomes the selected one. Returns 1; 0 when no style has that name or
 * there is no page.
 */
ZARVEL_API int32_t ZarvelApplyStyle(int32_t id, const char* styleName) ZARVEL_NOEXCEPT;

/*
 * The width of the character code charCode in the selected font, in thousandths of the text size
 * (1/1000 em). Returns 0 for a code outside the font's first..last character or without a
 * selected font; a CJK font gives 1000 for codes without a width.
 */
ZARVEL_API int32_t ZarvelCharWidth(int32_t id, int32_t charCode) ZARVEL_NOEXCEPT;

/*
 * Resets the page's text state: black text, scaling 100, character, word and line spacing 0,
 * rise 0, mode 0, alignment left, no underline and no highlight, solid underline, highlight
 * colour 50 % grey. The font and size stay. Returns 1; 0 when the document has no page.
 */
ZARVEL_API int32_t ZarvelClearTextFormatting(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Sets whether the programs of fonts embedded afterwards in the selected document are
 * Flate-compressed: compress 1 yes, 0 no. Returns 1; 0 for any other value.
 */
ZARVEL_API int32_t ZarvelCompressFonts(int32_t id, int32_t compress) ZARVEL_NOEXCEPT;

/*
 * Draws the markup text htmlText (UTF-8) on the selected page, wrapped to width units, starting
 * at (left, top). The text state is cleared for the call and restored after it. Tags: b, strong,
 * i, em, u, sup, sub, br, p (align center, right, justified, forcejustified, lastjustified),
 * span, font, a, ul, ol, li; the fonts are those SetHTMLNormalFont and its siblings chose.
 * Returns 1 (empty text draws nothing); 0 when width is not above 0, a number is not finite or
 * there is no page.
 */
ZARVEL_API int32_t ZarvelDrawHTMLText(int32_t id, double left, double top, double width,
    const char* htmlText) ZARVEL_NOEXCEPT;

/*
 * As DrawHTMLText (left, top, width, htmlText as there), but only the lines that fit in height
 * units below top are drawn. Returns the markup not drawn, to go on with in another box; empty
 * when everything was drawn, and on failure (width not above 0, a number not finite, no page).
 */
ZARVEL_API const char* ZarvelDrawHTMLTextBox(int32_t id, double left, double top, double width,
    double height, const char* htmlText) ZARVEL_NOEXCEPT;

/*
 * Draws text as lines cut at each occurrence of delimiter, without wrapping: the first baseline
 * at (left, top), each further line one font height plus the line spacing (SetTextSpacing)
 * lower, aligned by SetTextAlign about left. Returns 1 (also for empty text); 0 when there is no
 * page or font.
 */
ZARVEL_API int32_t ZarvelDrawMultiLineText(int32_t id, double left, double top,
    const char* delimiter, const char* text) ZARVEL_NOEXCEPT;

/*
 * Draws one line of text turned by angle degrees (0..360, counter-clockwise) about its baseline
 * point (left, top). Returns 1; 0 for empty text, an angle outside 0..360, no page or font, or a
 * position that is not finite.
 */
ZARVEL_API int32_t ZarvelDrawRotatedText(int32_t id, double left, double top, double angle,
    const char* text) ZARVEL_NOEXCEPT;

/*
 * As DrawTextBox (left, top, width, height, text as there), with the box turned by angle degrees
 * counter-clockwise about its top-left corner (left, top). options: 0 Middle (lines centred in
 * the height), 1 Top (lines from the top), 2 Bottom (lines down to the bottom), 3 MiddleOneLine
 * (one line only, centred), 4 TopOneLine (one line only, at the top), 5 BottomOneLine (one line
 * only, at the bottom). Returns the number of lines drawn; 0 for other options, a width below
 * that of "W", no page or font, or a number that is not finite.
 */
ZARVEL_API int32_t ZarvelDrawRotatedTextBox(int32_t id, double left, double top, double width,
    double height, double angle, const char* text, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Draws text with each character placed alone, its start spacing units after the start of the
 * one before, whatever the glyph widths; the first at baseline point (left, top). A CJK font
 * places each two-byte code. Returns 1; 0 when there is no page or font, or a character could
 * not be drawn.
 */
ZARVEL_API int32_t ZarvelDrawSpacedText(int32_t id, double left, double top, double spacing,
    const char* text) ZARVEL_NOEXCEPT;

/*
 * Draws one line of text with its baseline starting at (left, top), or centred on or ending at
 * left for alignment 1 or 2 (SetTextAlign), with the underline and highlight set. Returns 1
 * (also for empty text, which draws nothing); 0 when there is no page or font, or the position
 * is not finite.
 */
ZARVEL_API int32_t ZarvelDrawText(int32_t id, double left, double top,
    const char* text) ZARVEL_NOEXCEPT;

/*
 * Draws text along a circle of radius units centred at (left, top), each character upright to
 * the circle. angle is where the text starts, in degrees clockwise from the top of the circle;
 * SetTextAlign 1 or 2 centres the text on it or ends it there. options: 0 Outside (outside,
 * running clockwise, upright at the top), 1 Inside (inside, running counter-clockwise, upright
 * at the bottom). Returns 1; 0 for empty text, other options, radius 0, no page or font, or a
 * number that is not finite.
 */
ZARVEL_API int32_t ZarvelDrawTextArc(int32_t id, double left, double top, double radius,
    double angle, const char* text, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Draws text wrapped to the box whose top-left corner is (left, top), width by height units:
 * lines break at spaces, at the break string (SetBreakString) and, for a word wider than the
 * box, inside the word; aligned by SetTextAlign (3..5 justify). options: 0 Middle (lines centred
 * in the height), 1 Top (lines from the top), 2 Bottom (lines down to the bottom), 3
 * MiddleOneLine (one line only, centred), 4 TopOneLine (one line only, at the top), 5
 * BottomOneLine (one line only, at the bottom). Lines that do not fit are left out. Returns the
 * number of lines drawn; 0 for other options, a width below that of "W" in the current font, no
 * page or font, or a number that is not finite.
 */
ZARVEL_API int32_t ZarvelDrawTextBox(int32_t id, double left, double top, double width,
    double height, const char* text, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Draws text wrapped to width units, the first baseline at (left, top), each further line one
 * font height plus the line spacing lower, breaking as DrawTextBox does, without a height limit.
 * Returns 1; 0 for empty text, a width below that of "W" in the current font, or no page or
 * font.
 */
ZARVEL_API int32_t ZarvelDrawWrappedText(int32_t id, double left, double top, double width,
    const char* text) ZARVEL_NOEXCEPT;

/*
 * Adds every font dictionary of the selected (loaded) document, descendant and Type 3 fonts
 * included, to its font list so that the fonts get ids (GetFontID) and can be selected and used.
 * Returns the number added.
 */
ZARVEL_API int32_t ZarvelFindFonts(int32_t id) ZARVEL_NOEXCEPT;

/*
 * As FitTextBox (left, top, width, height, text as there), with the box turned by angle degrees
 * counter-clockwise about its top-left corner (left, top). options: 0 Middle (lines centred in
 * the height), 1 Top (lines from the top), 2 Bottom (lines down to the bottom), 100
 * MiddleWholeWords (as 0, and small enough that no word is split), 101 TopWholeWords (as 1, and
 * small enough that no word is split), 102 BottomWholeWords (as 2, and small enough that no word
 * is split). Returns 1; 0 for other options, no page or font, or a number that is not finite.
 */
ZARVEL_API int32_t ZarvelFitRotatedTextBox(int32_t id, double left, double top, double width,
    double height, double angle, const char* text, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Draws text in the box of width by height units at (left, top) as DrawTextBox does, at the
 * largest size not above the current text size at which all of it fits; the text size is kept as
 * it was afterwards. options: 0 Middle (lines centred in the height), 1 Top (lines from the
 * top), 2 Bottom (lines down to the bottom), 100 MiddleWholeWords (as 0, and small enough that
 * no word is split), 101 TopWholeWords (as 1, and small enough that no word is split), 102
 * BottomWholeWords (as 2, and small enough that no word is split). Returns 1; 0 for other
 * options, no page or font, or a number that is not finite.
 */
ZARVEL_API int32_t ZarvelFitTextBox(int32_t id, double left, double top, double width,
    double height, const char* text, int32_t options) ZARVEL_NOEXCEPT;

/*
 * The number of fonts in the selected document's font list (added, or found by FindFonts).
 */
ZARVEL_API int32_t ZarvelFontCount(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The family name of the selected font, as the font gave it (TrueType fonts); empty for other
 * fonts or without a selected font.
 */
ZARVEL_API const char* ZarvelFontFamily(int32_t id) ZARVEL_NOEXCEPT;

/*
 * 1 when the selected font has kerning pairs; 0 when it has none or no font is selected.
 */
ZARVEL_API int32_t ZarvelFontHasKerning(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The base font name of the selected font ("Helvetica", "Arial,Bold", ...); empty without a
 * selected font.
 */
ZARVEL_API const char* ZarvelFontName(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The resource name the selected font is entered under in page resources ("ZarvelF1", ...);
 * empty without a selected font.
 */
ZARVEL_API const char* ZarvelFontReference(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Despite its name, the stored length in bytes of the selected font's embedded TrueType program;
 * 0 for fonts without one or without a selected font.
 */
ZARVEL_API int32_t ZarvelFontSize(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The kind of the selected font: 1 Other (a loaded font of another kind), 2 Standard (standard
 * Type 1, not embedded), 3 TrueType (TrueType, not embedded), 4 TrueTypeEmbedded (TrueType,
 * embedded), 6 Type1 (Type 1), 7 Subset (subset of a face, written as Type 3), 8 Type3 (Type 3),
 * 9 CIDType0 (Type 0 over a CFF CID font), 10 CIDType2 (Type 0 over a TrueType CID font), 11 CJK
 * (the Japanese font of AddCJKFont); 0 without a selected font.
 */
ZARVEL_API int32_t ZarvelFontType(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The id of the index-th font (1-based) of the selected document's font list; 0 outside
 * 1..FontCount.
 */
ZARVEL_API int32_t ZarvelGetFontID(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The object number of the selected font's dictionary; 0 without a selected font or when it has
 * none.
 */
ZARVEL_API int32_t ZarvelGetFontObjectNumber(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The height in units that the markup text htmlText (as DrawHTMLText takes it) would take when
 * wrapped to width units, in the current text state; nothing is drawn. 0 when width is not above
 * 0 or there is no page.
 */
ZARVEL_API double ZarvelGetHTMLTextHeight(int32_t id, double width,
    const char* htmlText) ZARVEL_NOEXCEPT;

/*
 * The number of lines the markup text htmlText would take when wrapped to width units; nothing
 * is drawn. 0 when width is not above 0 or there is no page.
 */
ZARVEL_API int32_t ZarvelGetHTMLTextLineCount(int32_t id, double width,
    const char* htmlText) ZARVEL_NOEXCEPT;

/*
 * The width in units that the markup text htmlText takes when wrapped to width units; nothing is
 * drawn. 0 when width is not above 0 or there is no page.
 */
ZARVEL_API double ZarvelGetHTMLTextWidth(int32_t id, double width,
    const char* htmlText) ZARVEL_NOEXCEPT;

/*
 * The kerning of the pair charPair (exactly two bytes, the font codes of the two characters) in
 * the selected font, in thousandths of the text size as written between them (a positive amount
 * moves the second character closer). 0 when the pair has none, charPair is not two bytes or no
 * font is selected.
 */
ZARVEL_API int32_t ZarvelGetKerning(int32_t id, const char* charPair) ZARVEL_NOEXCEPT;

/*
 * The text of the selected page of the selected document, as UTF-8; what was drawn since the
 * page was selected is read too. extractOptions: 0 Plain (plain text read from the content,
 * lines and spaces guessed from the moves), 1 PlainAgain (as 0), 2 Records (one record per
 * string shown), 3 Blocks (positioned blocks of text as the page is drawn), 4 Words (positioned
 * words as the page is drawn). In option 2 each string is a line x,y,#RRGGBB,size,"font","text"
 * with x and y in points of the page space. In options 3 and 4 each line is
 * "font",#RRGGBB,size,x1,y1,x2,y2,x3,y3,x4,y4,"text" with the corners lower-left, lower-right,
 * upper-right, upper-left in the document's units and origin. Lines end with CR LF. Empty for
 * other options or a document without pages. Sets the last error code to 0.
 */
ZARVEL_API const char* ZarvelGetPageText(int32_t id, int32_t extractOptions) ZARVEL_NOEXCEPT;

/*
 * The font codes that show subsetChars (UTF-16LE) in the selected subset font
 * (AddSubsettedFont), to pass to the drawing calls; characters without a glyph are left out. For
 * other fonts, or without one, the characters narrowed to single bytes.
 */
ZARVEL_API const char* ZarvelGetSubsetString(int32_t id,
    const char* subsetChars /* UTF-16LE */) ZARVEL_NOEXCEPT;

/*
 * The ascent of the selected font at the current text size, in units. 0 when there is no page or
 * font.
 */
ZARVEL_API double ZarvelGetTextAscent(int32_t id) ZARVEL_NOEXCEPT;

/*
 * One edge of the selected font's bounding box at the current text size, in units, measured from
 * the glyph origin. position: 1 Left (left), 2 Top (top), 3 Right (right), 4 Bottom (bottom). 0
 * for other positions, or when there is no page or font.
 */
ZARVEL_API double ZarvelGetTextBound(int32_t id, int32_t position) ZARVEL_NOEXCEPT;

/*
 * The descent of the selected font at the current text size, in units; below the baseline it is
 * negative. 0 when there is no page or font.
 */
ZARVEL_API double ZarvelGetTextDescent(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The height of the selected font's bounding box (top minus bottom) at the current text size, in
 * units; this is the line height the wrapping calls use. 0 when there is no page or font.
 */
ZARVEL_API double ZarvelGetTextHeight(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The current text size in points; 0 without a selected font.
 */
ZARVEL_API double ZarvelGetTextSize(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The width of text (UTF-8) in the selected font at the current size, in units, with character
 * and word spacing and horizontal scaling counted. 0 when there is no page or font.
 */
ZARVEL_API double ZarvelGetTextWidth(int32_t id, const char* text) ZARVEL_NOEXCEPT;

/*
 * text wrapped to width units as DrawTextBox would break it, as UTF-8 lines each followed by
 * delimiter. Empty when width is below that of "W" in the current font (as DrawTextBox refuses
 * it), or there is no page or font.
 */
ZARVEL_API const char* ZarvelGetWrappedText(int32_t id, double width, const char* delimiter,
    const char* text) ZARVEL_NOEXCEPT;

/*
 * As GetWrappedText (width, delimiter, text as there), and a line that ended at a break string
 * of the text keeps it (SetBreakString) before the delimiter.
 */
ZARVEL_API const char* ZarvelGetWrappedTextBreakString(int32_t id, double width,
    const char* delimiter, const char* text) ZARVEL_NOEXCEPT;

/*
 * The height in units that text wrapped to width units takes: lines times the font height plus
 * the line spacing between them. 0 when width is below that of "W" in the current font, or there
 * is no page or font.
 */
ZARVEL_API double ZarvelGetWrappedTextHeight(int32_t id, double width,
    const char* text) ZARVEL_NOEXCEPT;

/*
 * The number of lines text wrapped to width units takes. 0 when width is below that of "W" in
 * the current font, or there is no page or font.
 */
ZARVEL_API int32_t ZarvelGetWrappedTextLineCount(int32_t id, double width,
    const char* text) ZARVEL_NOEXCEPT;

/*
 * 1 when a page of the selected document has font resources, its own or inherited; else 0.
 */
ZARVEL_API int32_t ZarvelHasFontResources(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Removes the style styleName of the selected document. Returns 1; 0 when there is none of that
 * name.
 */
ZARVEL_API int32_t ZarvelRemoveStyle(int32_t id, const char* styleName) ZARVEL_NOEXCEPT;

/*
 * Turns every TrueType font in the pages' font resources of the selected document into an
 * unembedded Type 1 font of the same name (Courier names become Courier or Courier-Bold),
 * dropping widths, descriptor and, when nothing else uses it, the program: a smaller file whose
 * faces the viewer substitutes. Returns 1.
 */
ZARVEL_API int32_t ZarvelReplaceFonts(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Writes the embedded program of the selected font (TrueType, or Type 1) to fileName (UTF-8),
 * replacing it. Returns 1; 0 without a selected font, when the font has no program, or when the
 * file cannot be written.
 */
ZARVEL_API int32_t ZarvelSaveFontToFile(int32_t id, const char* fileName) ZARVEL_NOEXCEPT;

/*
 * Keeps the page's current text state (font, size, colours, alignment, spacing, scaling, rise,
 * underline, highlight, mode, line colour and width, kerning) as the style styleName of the
 * selected document, replacing a style of that name. Returns 1; 0 when there is no page or font.
 */
ZARVEL_API int32_t ZarvelSaveStyle(int32_t id, const char* styleName) ZARVEL_NOEXCEPT;

/*
 * Makes the font fontID of the selected document the selected font and sets the text size back
 * to 12. Returns 1; 0 when fontID names no font of the selected document.
 */
ZARVEL_API int32_t ZarvelSelectFont(int32_t id, int32_t fontID) ZARVEL_NOEXCEPT;

/*
 * The id of the selected font; 0 when none is selected.
 */
ZARVEL_API int32_t ZarvelSelectedFont(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Sets the selected document's break string to newBreakString, at which the wrapping calls and
 * text boxes always start a new line; CR LF at first. An empty string breaks nowhere. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetBreakString(int32_t id, const char* newBreakString) ZARVEL_NOEXCEPT;

/*
 * Sets the width of character code charCode in the selected font to newWidth thousandths of the
 * text size, for measuring and in the font's widths. Returns 1; 0 without a selected font, or
 * when charCode is outside the font's first..last character (nothing changes then).
 */
ZARVEL_API int32_t ZarvelSetCharWidth(int32_t id, int32_t charCode,
    int32_t newWidth) ZARVEL_NOEXCEPT;

/*
 * Writes the Encoding entry of the selected font's dictionary: 0 None (the entry removed: the
 * font's own encoding), 1 MacRoman (MacRomanEncoding), 2 WinAnsi (WinAnsiEncoding), 4 MacExpert
 * (MacExpertEncoding), 5 Removed (the entry removed, as 0). The library encodes text for the
 * font as before, except for a font from AddType1Font, whose text is mapped to WinAnsiEncoding
 * only while that entry names it. Returns 1; 0 for other values or without a selected font.
 */
ZARVEL_API int32_t ZarvelSetFontEncoding(int32_t id, int32_t encoding) ZARVEL_NOEXCEPT;

/*
 * Sets the flags of the selected font's descriptor, each argument 0 off or any other value on:
 * fixedWidth, serif, symbolic, script, italic, allCap (all capitals), smallCap (small capitals),
 * forceBold. Returns 1 when a font is selected (a font without a descriptor is left as it is); 0
 * otherwise.
 */
ZARVEL_API int32_t ZarvelSetFontFlags(int32_t id, int32_t fixedWidth, int32_t serif,
    int32_t symbolic, int32_t script, int32_t italic, int32_t allCap, int32_t smallCap,
    int32_t forceBold) ZARVEL_NOEXCEPT;

/*
 * Makes font fontID of the selected document the bold font of markup text and table cells.
 * fontSet is not used. Returns 1; 0 when fontID names no font of the selected document.
 */
ZARVEL_API int32_t ZarvelSetHTMLBoldFont(int32_t id, const char* fontSet,
    int32_t fontID) ZARVEL_NOEXCEPT;

/*
 * Makes font fontID of the selected document the bold italic font of markup text and table
 * cells. fontSet is not used. Returns 1; 0 when fontID names no font of the selected document.
 */
ZARVEL_API int32_t ZarvelSetHTMLBoldItalicFont(int32_t id, const char* fontSet,
    int32_t fontID) ZARVEL_NOEXCEPT;

/*
 * Makes font fontID of the selected document the italic font of markup text and table cells.
 * fontSet is not used. Returns 1; 0 when fontID names no font of the selected document.
 */
ZARVEL_API int32_t ZarvelSetHTMLItalicFont(int32_t id, const char* fontSet,
    int32_t fontID) ZARVEL_NOEXCEPT;

/*
 * Makes font fontID of the selected document the normal font of markup text and table cells.
 * fontSet is not used. Returns 1; 0 when fontID names no font of the selected document.
 */
ZARVEL_API int32_t ZarvelSetHTMLNormalFont(int32_t id, const char* fontSet,
    int32_t fontID) ZARVEL_NOEXCEPT;

/*
 * Sets the kerning of the pair charPair (two bytes, font codes) in the selected font to
 * adjustment thousandths of the text size (positive moves the second character closer); used
 * when UseKerning(1) is on. Returns 1; 0 when charPair is not two bytes or no font is selected.
 */
ZARVEL_API int32_t ZarvelSetKerning(int32_t id, const char* charPair,
    int32_t adjustment) ZARVEL_NOEXCEPT;

/*
 * Sets how text lines align, textAlign: 0 Left (left), 1 Centre (centred), 2 Right (right), 3
 * Justified (justified but for the last line and lines ending at a break), 4 ForceJustified
 * (every line justified), 5 LastJustified (justified but for lines ending at a break). Other
 * values mean 0. One-line text aligns about its left argument; 3 to 5 justify only wrapped text
 * and boxes. Returns 1; 0 when the document has no page.
 */
ZARVEL_API int32_t ZarvelSetTextAlign(int32_t id, int32_t textAlign) ZARVEL_NOEXCEPT;

/*
 * Sets charSpacing, the extra space added after every character, in units (0 none; negative
 * tightens). Returns 1; 0 when the document has no page.
 */
ZARVEL_API int32_t ZarvelSetTextCharSpacing(int32_t id, double charSpacing) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of text to red, green, blue, each 0 to 1 (clamped). Returns 1; 0 when the
 * document has no page.
 */
ZARVEL_API int32_t ZarvelSetTextColor(int32_t id, double red, double green,
    double blue) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of text to cyan c, magenta m, yellow y, black k, each 0 to 1 (clamped).
 * Returns 1; 0 when the document has no page.
 */
ZARVEL_API int32_t ZarvelSetTextColorCMYK(int32_t id, double c, double m, double y,
    double k) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of text to tint (0 to 1) of the separation colour colorName, made before in
 * the selected document (AddSeparationColor of the draw family). Returns 1; 0 when no separation
 * colour has that name or there is no page.
 */
ZARVEL_API int32_t ZarvelSetTextColorSep(int32_t id, const char* colorName,
    double tint) ZARVEL_NOEXCEPT;

/*
 * Sets the box drawn behind one-line text, wrapped text and text boxes, highlight: 0 None
 * (none), 1 Box (box), 2 RoundedBox (box with rounded corners). Other values mean 0. Returns 1;
 * 0 when the document has no page.
 */
ZARVEL_API int32_t ZarvelSetTextHighlight(int32_t id, int32_t highlight) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of the text highlight to red, green, blue, each 0 to 1 (clamped). Returns 1; 0
 * when the document has no page.
 */
ZARVEL_API int32_t ZarvelSetTextHighlightColor(int32_t id, double red, double green,
    double blue) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of the text highlight to cyan c, magenta m, yellow y, black k, each 0 to 1
 * (clamped). Returns 1; 0 when the document has no page.
 */
ZARVEL_API int32_t ZarvelSetTextHighlightColorCMYK(int32_t id, double c, double m, double y,
    double k) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of the text highlight to tint (0 to 1) of the separation colour colorName of
 * the selected document. Returns 1; 0 when no separation colour has that name or there is no
 * page.
 */
ZARVEL_API int32_t ZarvelSetTextHighlightColorSep(int32_t id, const char* colorName,
    double tint) ZARVEL_NOEXCEPT;

/*
 * Sets how glyphs are painted, textMode: 0 Fill (filled), 1 Stroke (outlined), 2 FillStroke
 * (filled and outlined), 3 Invisible (not painted), 4 FillClip (filled, then added to the clip),
 * 5 StrokeClip (outlined, then added to the clip), 6 FillStrokeClip (filled and outlined, then
 * added to the clip), 7 Clip (added to the clip only). Other values mean 0. The stroking modes
 * use the line colour, width and dash of the draw family. Returns 1; 0 when the document has no
 * page.
 */
ZARVEL_API int32_t ZarvelSetTextMode(int32_t id, int32_t textMode) ZARVEL_NOEXCEPT;

/*
 * Raises the baseline of the text that follows by rise points (not the current units); negative
 * lowers it. Returns 1; 0 when the document has no page.
 */
ZARVEL_API int32_t ZarvelSetTextRise(int32_t id, double rise) ZARVEL_NOEXCEPT;

/*
 * Sets the horizontal scaling of text in percent of the normal width (100 normal). Returns 1; 0
 * when the document has no page.
 */
ZARVEL_API int32_t ZarvelSetTextScaling(int32_t id, double scaling) ZARVEL_NOEXCEPT;

/*
 * Fills text with the shader shaderName of the selected document (made by the draw family's
 * shader calls). Returns 1; 0 when no shader has that name or there is no page.
 */
ZARVEL_API int32_t ZarvelSetTextShader(int32_t id, const char* shaderName) ZARVEL_NOEXCEPT;

/*
 * Sets the text size to textSize points; a size that is not above 0 or not finite becomes 1. The
 * size stays with the selected font until SelectFont or an Add...Font call sets 12 again.
 * Returns 1; 0 when there is no page or font.
 */
ZARVEL_API int32_t ZarvelSetTextSize(int32_t id, double textSize) ZARVEL_NOEXCEPT;

/*
 * Sets spacing, the extra space between the lines of multi-line, wrapped and box text, in units
 * (0 none). Returns 1; 0 when the document has no page.
 */
ZARVEL_API int32_t ZarvelSetTextSpacing(int32_t id, double spacing) ZARVEL_NOEXCEPT;

/*
 * Sets the line drawn with one-line text, wrapped text and text boxes: 0 None (none), 1 Single
 * (underline), 2 Double (double underline), 3 StrikeThrough (line through the text), 4 Overline
 * (line above the text). Other values mean 0. The line is 6.25 % of the text size thick. Returns
 * 1; 0 when the document has no page.
 */
ZARVEL_API int32_t ZarvelSetTextUnderline(int32_t id, int32_t underline) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of the text underline to red, green, blue, each 0 to 1 (clamped). Returns 1; 0
 * when the document has no page.
 */
ZARVEL_API int32_t ZarvelSetTextUnderlineColor(int32_t id, double red, double green,
    double blue) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of the text underline to cyan c, magenta m, yellow y, black k, each 0 to 1
 * (clamped). Returns 1; 0 when the document has no page.
 */
ZARVEL_API int32_t ZarvelSetTextUnderlineColorCMYK(int32_t id, double c, double m, double y,
    double k) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of the text underline to tint (0 to 1) of the separation colour colorName of
 * the selected document. Returns 1; 0 when no separation colour has that name or there is no
 * page.
 */
ZARVEL_API int32_t ZarvelSetTextUnderlineColorSep(int32_t id, const char* colorName,
    double tint) ZARVEL_NOEXCEPT;

/*
 * Dashes the text underline: dashOn and dashOff are the lengths of the dashes and gaps in
 * multiples of the underline's thickness; either 0 gives a solid line. Returns 1; 0 when the
 * document has no page.
 */
ZARVEL_API int32_t ZarvelSetTextUnderlineDash(int32_t id, double dashOn,
    double dashOff) ZARVEL_NOEXCEPT;

/*
 * Sets wordSpacing, the extra space added after every space character, in units (0 none).
 * Returns 1; 0 when the document has no page.
 */
ZARVEL_API int32_t ZarvelSetTextWordSpacing(int32_t id, double wordSpacing) ZARVEL_NOEXCEPT;

/*
 * Cuts the selected page's content in two layers: the graphics stay in the first layer, with the
 * strings of its text emptied, and the text goes into a new layer after it. options: 0
 * KeepGraphics (graphics operations kept as they are (any value but 900)), 900 PlainGraphics
 * (graphics without fonts, colour spaces and graphics states; colours set by their number of
 * components). Returns 1; 0 when the document has no page or the page could not be split: its
 * content streams cannot be joined (then the page is left as it is) or no layer can be added
 * (then its content stays joined in one layer).
 */
ZARVEL_API int32_t ZarvelSplitPageText(int32_t id, int32_t options) ZARVEL_NOEXCEPT;

/*
 * text (UTF-16LE) as the bytes of a PDF text string: PDFDocEncoding when every character has a
 * byte there, otherwise the bytes FE FF followed by UTF-16BE.
 */
ZARVEL_API const char* ZarvelToPDFUnicode(int32_t id,
    const char* text /* UTF-16LE */) ZARVEL_NOEXCEPT;

/*
 * Sets the instance's kerning: 0 Off (kerning pairs read but not applied), 1 On (text drawn with
 * the font's kerning pairs), 2 NotRead (not applied, and TrueType fonts added afterwards read no
 * pairs). Returns 1; 0 for other values.
 */
ZARVEL_API int32_t ZarvelUseKerning(int32_t id, int32_t kerning) ZARVEL_NOEXCEPT;

/* Drawing: paths, shapes, colours, line style, units, origin, scale and layers */

/*
 * Drawing goes onto the selected page of the selected document: SelectPage chooses it, the calls
 * that add, move or remove pages change it, and a new or loaded document starts on its first
 * page. Positions and lengths are in the document's measurement units (SetMeasurementUnits: 0
 * Points (1/72 inch), 1 Millimetres (millimetres), 2 Inches (inches); SetScale and MultiplyScale
 * give a unit any other length) and positions count from the corner SetOrigin chose: 0
 * BottomLeft (x to the right, y up from the bottom edge), 1 TopLeft (x to the right, y down from
 * the top edge), 2 TopRight (x to the left from the right edge, y down from the top edge), 3
 * BottomRight (x to the left from the right edge, y up from the bottom edge). A new document
 * counts points from the bottom-left corner. The corners are those of the page's own space, 0 to
 * the media box's width across and 0 to its height up: on a page whose media box does not start
 * at 0 0 they are not the box's corners. Angles are degrees as seen on the page, whatever the
 * origin. Units, scale and origin belong to the document, stay when another page is selected,
 * and hold for the text, image, table, form and annotation families too.
 * The drawing state (fill colour, line colour, width, cap, join and dash, the path being built)
 * is the selected page's painter. Selecting a page starts it afresh: fill colour white, line
 * colour black, line width 1 point, solid lines. Colour components are 0 to 1; values outside
 * are clamped. A setter only keeps the value, which is written into the page before the next
 * shape that needs it; SetTransparency, SetBlendMode, SaveState and LoadState write at once. The
 * state setters return 1, or 0 when the selected document has no page.
 * A page's content is a list of streams, its layers, numbered from 1. Drawing goes into the
 * selected layer. When a page is first drawn on (or a layer call reads its layers), drawing goes
 * into its last layer if the library wrote it (LayerSafe), or any readable last layer after
 * UseUnsafeLayers(1); otherwise a new layer is added after the others, and on a page without a
 * layer of the library's yet the content is first put between a save and a restore of the
 * graphics state, so that what it leaves changed does not move what is drawn. A layer that
 * another page shows as well is never drawn into.
 * GetPageContent, ReplaceTag, SetLayerOptional and LoadFromCanvasDC set the last error code to
 * 0, DrawBarcode and GetBarcodeWidth leave the barcode codes (301 BadOption (the type is unknown
 * or does not take these options), 302 EANNotDigits (an EAN-13 text of 13 characters that are
 * not all digits), 303 EANCheckDigit (an EAN-13 text whose last digit is not its check digit));
 * no other call of this family sets one.
 */

/*
 * Adds to the path an arc around the centre (centerX, centerY) that starts at the path's current
 * point (the end of the last element added) and turns totalAngle degrees, clockwise when
 * positive; its radius is the distance from the centre. Returns 1; 0 when totalAngle is 0 or
 * beyond 3600 either way, the current point lies on the centre, a number is not finite, or there
 * is no page.
 */
ZARVEL_API int32_t ZarvelAddArcToPath(int32_t id, double centerX, double centerY,
    double totalAngle) ZARVEL_NOEXCEPT;

/*
 * Adds to the path a cubic Bezier curve from the current point to (endX, endY) with the control
 * points (cPX1, cPY1) and (cPX2, cPY2). Returns 1; 0 when a number is not finite or there is no
 * page.
 */
ZARVEL_API int32_t ZarvelAddCurveToPath(int32_t id, double cPX1, double cPY1, double cPX2,
    double cPY2, double endX, double endY) ZARVEL_NOEXCEPT;

/*
 * Adds the dictionary given as PDF text in dictionary ("<< /Type /LGI ... >>") to the selected
 * page's LGI dictionaries, as an object of its own at the end of the list. Returns 1; 0 when the
 * text is not exactly one dictionary or there is no page.
 */
ZARVEL_API int32_t ZarvelAddLGIDictToPage(int32_t id, const char* dictionary) ZARVEL_NOEXCEPT;

/*
 * Adds to the path a straight line from the current point to (endX, endY). Start the path with
 * StartPath first: it drops what was added before it. Returns 1; 0 when a number is not finite
 * or there is no page.
 */
ZARVEL_API int32_t ZarvelAddLineToPath(int32_t id, double endX, double endY) ZARVEL_NOEXCEPT;

/*
 * Makes a spot colour (a Separation colour space) named colorName in the selected document; at
 * full tint it is shown as the CMYK colour c, m, y, k (each 0 to 1, clamped). The name is the
 * ink's name in the file. SetFillColorSep and SetLineColorSep select it by that name. options is
 * not used. Returns 1; 0 for an empty name or one already added.
 */
ZARVEL_API int32_t ZarvelAddSeparationColor(int32_t id, const char* colorName, double c, double m,
    double y, double k, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Opens a bracket around many drawing calls, closed by EndPageUpdate. The content is stored when
 * it is next needed either way, so the bracket changes nothing in the result. Returns 1.
 */
ZARVEL_API int32_t ZarvelBeginPageUpdate(int32_t id) ZARVEL_NOEXCEPT;

/*
 * CapturePageEx(pageNumber, 0): captures page pageNumber of the selected document cut to its
 * media box.
 */
ZARVEL_API int32_t ZarvelCapturePage(int32_t id, int32_t pageNumber) ZARVEL_NOEXCEPT;

/*
 * Turns page pageNumber (1-based) of the selected document into a captured page that
 * DrawCapturedPage can place on other pages, as often as wanted, scaled and turned: its layers
 * are joined and become one drawing, cut to the box options names (0 MediaBox (the media box), 1
 * CropBox (the crop box, or the media box when the page has no crop box)). The page itself
 * leaves the page tree, as HidePage does, and the page that takes its number is selected; its
 * annotations and form fields are not part of the capture. Returns the capture id, which lives
 * as long as the document; 0 when the document has fewer than 2 pages, pageNumber is outside
 * 1..PageCount, the box has no width or height, or no id is left; the page then keeps its
 * content and place (it stays selected once pageNumber was valid).
 */
ZARVEL_API int32_t ZarvelCapturePageEx(int32_t id, int32_t pageNumber,
    int32_t options) ZARVEL_NOEXCEPT;

/*
 * Closes the current part of the path with a straight line back to its start. Returns 1, also
 * when no path is open (nothing is added then); 0 when there is no page.
 */
ZARVEL_API int32_t ZarvelClosePath(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Joins the selected page's layers into one, the first, between a save and a restore of the
 * graphics state; the other streams are emptied and leave the page (a stream other pages show as
 * well keeps its text for them). The page is then selected again, so the drawing state starts
 * afresh. Returns 1; 0 when there is no page.
 */
ZARVEL_API int32_t ZarvelCombineLayers(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Flate-compresses every content stream of every page of the selected document that is not
 * compressed that way yet, leaving alone streams under a filter the library cannot undo. Each
 * page is selected in turn and the page selected before is selected again at the end, so the
 * drawing state starts afresh. Returns 1.
 */
ZARVEL_API int32_t ZarvelCompressContent(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Takes the selected layer out of the selected page; its stream is emptied unless another page
 * or entry still shows it. Afterwards the layer before it is selected when it was the last or
 * the last but one, otherwise the layer that took its number. Returns 1; 0 when the page has
 * only one layer or there is no page.
 */
ZARVEL_API int32_t ZarvelDeleteLayer(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Takes the optional content group optionalContentGroupID out of the selected document's list of
 * groups and of its configurations (shown, hidden, order, usage). Content and captured pages
 * marked with it keep the mark; readers then show them always. Returns 1; 0 when the id names no
 * group listed in the document.
 */
ZARVEL_API int32_t ZarvelDeleteOptionalContentGroup(int32_t id,
    int32_t optionalContentGroupID) ZARVEL_NOEXCEPT;

/*
 * Removes the index-th (1-based) LGI dictionary from the selected page; a page holding one
 * dictionary loses it for index 1. Returns 1; 0 for an index outside 1..GetPageLGIDictCount or
 * no page.
 */
ZARVEL_API int32_t ZarvelDeletePageLGIDict(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * Draws an arc of the circle of radius units centred at (x, y), from startAngle to endAngle, in
 * degrees clockwise from the top of the circle (an end below the start runs anticlockwise). pie
 * 1 adds straight lines from the centre to both ends (a pie slice); any other value draws the
 * arc alone. drawOptions: 0 Outline (outline in the line colour), 1 Fill (filled in the fill
 * colour), 2 FillOutline (filled and outlined), 3 FillOutlineClosed (filled and outlined, the
 * arc closed by a chord). Returns 1 (also for an option that paints nothing); 0 when endAngle
 * equals startAngle or lies more than 360 away, radius is 0, a number is not finite, or there is
 * no page.
 */
ZARVEL_API int32_t ZarvelDrawArc(int32_t id, double x, double y, double radius, double startAngle,
    double endAngle, int32_t pie, int32_t drawOptions) ZARVEL_NOEXCEPT;

/*
 * Draws a one-dimensional barcode of text filling the box whose top-left corner is (left, top),
 * width by height units, in the fill once SetFillColor, SetFillColorCMYK, SetFillColorSep or
 * SetFillShader was called for the document, black before. barcode: 1 Code39 (Code 39: digits,
 * letters (upper-cased), space and - . $ / + %; "*" only as the enclosing start and stop pair,
 * added when missing), 2 EAN13 (EAN-13: exactly 13 digits, the last the check digit), 3 Code128
 * (Code 128: characters 32..126), 4 Postnet (POSTNET: 5, 9 or 11 digits, other characters left
 * out; the check digit is added), 5 Interleaved2of5 (Interleaved 2 of 5: digits, other
 * characters left out). options: 0 for Code 39, Code 128 and POSTNET; for EAN-13 0 BarsOnly
 * (bars only), 1 LongGuards (the six guard bars run 5 modules below the box), 2 GuardsDigits
 * (long guard bars and the digits below the box, the first left of it), 3 GuardsDigitsMark (as
 * GuardsDigits, with a ">" right of the box); for Interleaved 2 of 5 the sum of 1 CheckDigit (a
 * check digit is added: the text must then hold an odd number of digits, else an even number of
 * at least 2), 2 BearerBars (bars 6 points thick along the top and bottom edges of the box);
 * adding 10 draws each bar 10 % narrower. POSTNET bars keep their standard size in points,
 * centred in the box. A text ending in "/RC" turns the symbol 90 degrees clockwise, "/RA"
 * anticlockwise, "/RU" upside down, within the same box (the suffix is not encoded). EAN-13
 * digits use the selected font; Helvetica is added and selected when no font is. The text state
 * is as before afterwards. Returns 1; 0 when the text cannot be encoded, a number is not finite
 * or there is no page. Sets the last error code: 0, or 301 BadOption (the type is unknown or
 * does not take these options), 302 EANNotDigits (an EAN-13 text of 13 characters that are not
 * all digits), 303 EANCheckDigit (an EAN-13 text whose last digit is not its check digit).
 */
ZARVEL_API int32_t ZarvelDrawBarcode(int32_t id, double left, double top, double width,
    double height, const char* text, int32_t barcode, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Draws the rectangle whose top-left corner is (left, top), width by height units (negative
 * sizes extend it to the other side). drawOptions: 0 Outline (outline in the line colour), 1
 * Fill (filled in the fill colour), 2 FillOutline (filled and outlined). Returns 1 (also for an
 * option that paints nothing); 0 when a number is not finite or there is no page.
 */
ZARVEL_API int32_t ZarvelDrawBox(int32_t id, double left, double top, double width, double height,
    int32_t drawOptions) ZARVEL_NOEXCEPT;

/*
 * Draws the captured page captureID (from CapturePage of the selected document) on the selected
 * page, its box stretched to width by height units with its top-left corner at (left, top); the
 * proportions are not kept. Returns 1; 0 when captureID names no capture of the document, a
 * number is not finite, or there is no page.
 */
ZARVEL_API int32_t ZarvelDrawCapturedPage(int32_t id, int32_t captureID, double left, double top,
    double width, double height) ZARVEL_NOEXCEPT;

/*
 * Draws the circle of radius units centred at (x, y). drawOptions: 0 Outline (outline in the
 * line colour), 1 Fill (filled in the fill colour), 2 FillOutline (filled and outlined). Returns
 * 1 (also for an option that paints nothing); 0 when radius is 0, a number is not finite, or
 * there is no page.
 */
ZARVEL_API int32_t ZarvelDrawCircle(int32_t id, double x, double y, double radius,
    int32_t drawOptions) ZARVEL_NOEXCEPT;

/*
 * Draws text as a Data Matrix (ECC 200) symbol, black modules on a white ground, with the
 * top-left corner of its quiet zone (one module wide all round) at (left, top); each module is
 * moduleSize units square. The text's bytes are encoded as they are, each byte above 127 after
 * an upper shift. encoding must be 1 (ASCII encodation), options 0. symbolSize: 0 Auto (the
 * smallest size that holds the text), 1 S10x10 (10 x 10), 2 S12x12 (12 x 12), 3 S8x18 (8 x 18),
 * 4 S14x14 (14 x 14), 5 S8x32 (8 x 32), 6 S16x16 (16 x 16), 7 S12x26 (12 x 26), 8 S18x18 (18 x
 * 18), 9 S20x20 (20 x 20), 10 S12x36 (12 x 36), 11 S22x22 (22 x 22), 12 S16x36 (16 x 36), 13
 * S24x24 (24 x 24), 14 S26x26 (26 x 26), 15 S16x48 (16 x 48), 16 S32x32 (32 x 32), 17 S36x36 (36
 * x 36), 18 S40x40 (40 x 40), 19 S44x44 (44 x 44), 20 S48x48 (48 x 48), 21 S52x52 (52 x 52), 22
 * S64x64 (64 x 64), 23 S72x72 (72 x 72), 24 S80x80 (80 x 80), 25 S88x88 (88 x 88), 26 S96x96 (96
 * x 96), 27 S104x104 (104 x 104), 28 S120x120 (120 x 120), 29 S132x132 (132 x 132). Helvetica is
 * added and selected when no font is. Returns 1; 0 for another encoding, options or symbolSize,
 * a text that does not fit the size, a number that is not finite, or no page.
 */
ZARVEL_API int32_t ZarvelDrawDataMatrixSymbol(int32_t id, double left, double top,
    double moduleSize, const char* text, int32_t encoding, int32_t symbolSize,
    int32_t options) ZARVEL_NOEXCEPT;

/*
 * Draws the ellipse width by height units centred at (x, y). drawOptions: 0 Outline (outline in
 * the line colour), 1 Fill (filled in the fill colour), 2 FillOutline (filled and outlined).
 * Returns 1 (also for an option that paints nothing); 0 when width or height is 0, a number is
 * not finite, or there is no page.
 */
ZARVEL_API int32_t ZarvelDrawEllipse(int32_t id, double x, double y, double width, double height,
    int32_t drawOptions) ZARVEL_NOEXCEPT;

/*
 * As DrawArc (startAngle, endAngle, pie and drawOptions as there) on the ellipse width by height
 * units centred at (x, y): an angle names the point of the ellipse that lies in that direction
 * from the centre. drawOptions: 0 Outline (outline in the line colour), 1 Fill (filled in the
 * fill colour), 2 FillOutline (filled and outlined), 3 FillOutlineClosed (filled and outlined,
 * the arc closed by a chord). Returns 1; 0 when the angles are equal or more than 360 apart,
 * width or height is 0, a number is not finite, or there is no page.
 */
ZARVEL_API int32_t ZarvelDrawEllipticArc(int32_t id, double x, double y, double width,
    double height, double startAngle, double endAngle, int32_t pie,
    int32_t drawOptions) ZARVEL_NOEXCEPT;

/*
 * Draws a straight line from (startX, startY) to (endX, endY) in the line colour, width and
 * dash. Returns 1; 0 when a number is not finite or there is no page.
 */
ZARVEL_API int32_t ZarvelDrawLine(int32_t id, double startX, double startY, double endX,
    double endY) ZARVEL_NOEXCEPT;

/*
 * Paints the path built since StartPath, filling by the nonzero winding rule, and ends it.
 * pathFillMode: 0 Outline (outline in the line colour), 1 Fill (filled in the fill colour), 2
 * FillOutline (filled and outlined); another value ends the path unpainted. Returns 1; 0 when no
 * path is open or there is no page.
 */
ZARVEL_API int32_t ZarvelDrawPath(int32_t id, int32_t pathFillMode) ZARVEL_NOEXCEPT;

/*
 * As DrawPath (pathFillMode as there), filling by the even-odd rule: areas enclosed an even
 * number of times stay empty. Returns 1; 0 when no path is open or there is no page.
 */
ZARVEL_API int32_t ZarvelDrawPathEvenOdd(int32_t id, int32_t pathFillMode) ZARVEL_NOEXCEPT;

/*
 * Places the PostScript piece xObjectID (from NewPostScriptXObject of the selected document) in
 * the selected page's content. Only PostScript printers run it; viewers and the library's
 * renderer show nothing for it. Returns 1; 0 when the id names no piece of the document or there
 * is no page.
 */
ZARVEL_API int32_t ZarvelDrawPostScriptXObject(int32_t id, int32_t xObjectID) ZARVEL_NOEXCEPT;

/*
 * Draws the captured page captureID stretched to width by height units with its bottom-left
 * corner at (left, bottom), turned angle degrees counter-clockwise about that corner. Strictly
 * the point placed there is the captured page's space origin, which is its box's corner when the
 * box starts at 0 0. Returns 1; 0 when captureID names no capture of the document, a number is
 * not finite, or there is no page.
 */
ZARVEL_API int32_t ZarvelDrawRotatedCapturedPage(int32_t id, int32_t captureID, double left,
    double bottom, double width, double height, double angle) ZARVEL_NOEXCEPT;

/*
 * Draws the rectangle whose top-left corner is (left, top), width by height units, with corners
 * rounded to radius units. The radius is not limited to half the sides: a larger one gives a
 * twisted outline. drawOptions: 0 Outline (outline in the line colour), 1 Fill (filled in the
 * fill colour), 2 FillOutline (filled and outlined). Returns 1 (also for an option that paints
 * nothing); 0 when radius is 0, a number is not finite, or there is no page.
 */
ZARVEL_API int32_t ZarvelDrawRoundedBox(int32_t id, double left, double top, double width,
    double height, double radius, int32_t drawOptions) ZARVEL_NOEXCEPT;

/*
 * 1 when drawing writes into the selected layer itself; 0 when the next drawing goes into a new
 * layer inserted after it (a layer under a filter other than Flate, or one that other pages show
 * too), or there is no page.
 */
ZARVEL_API int32_t ZarvelEditableLayer(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Puts the selected layer's content between a save and a restore of the graphics state, so that
 * what it changes (colours, transformation, clipping) does not reach the layers after it. The
 * drawing state is written again before the next shape. Returns 1, also when there is no page.
 */
ZARVEL_API int32_t ZarvelEncapsulateLayer(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Closes the bracket BeginPageUpdate opened. Returns 1.
 */
ZARVEL_API int32_t ZarvelEndPageUpdate(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The width a barcode of text takes when its narrowest bar is nominalWidth units wide, in the
 * same units; nothing is drawn. barcode: 1 Code39 (Code 39: digits, letters (upper-cased), space
 * and - . $ / + %; "*" only as the enclosing start and stop pair, added when missing), 2 EAN13
 * (EAN-13: exactly 13 digits, the last the check digit), 3 Code128 (Code 128: characters
 * 32..126), 4 Postnet (POSTNET: 5, 9 or 11 digits, other characters left out; the check digit is
 * added), 5 Interleaved2of5 (Interleaved 2 of 5: digits, other characters left out). For POSTNET
 * it is the number of bars times nominalWidth, whatever the bars' fixed pitch. An Interleaved 2
 * of 5 text with an odd number of digits is measured with its check digit added. 0 for a text
 * the type cannot encode or another barcode; an EAN-13 text of 13 characters that is not valid
 * also sets the last error code to 302 or 303 as DrawBarcode does, which is otherwise left as it
 * was.
 */
ZARVEL_API double ZarvelGetBarcodeWidth(int32_t id, double nominalWidth, const char* text,
    int32_t barcode) ZARVEL_NOEXCEPT;

/*
 * Makes a canvas device context, a drawing surface canvasWidth by canvasHeight pixels at 96 dpi
 * that records what is drawn on it (RenderPageToDC and DARenderPageToDC draw pages onto it);
 * LoadFromCanvasDC turns the recording into a document. The instance has one canvas: a new one
 * replaces the one before, whose id then names nothing. Returns the canvas id; 0 when either
 * size is below 1 or the surface cannot be made.
 */
ZARVEL_API int32_t ZarvelGetCanvasDC(int32_t id, int32_t canvasWidth,
    int32_t canvasHeight) ZARVEL_NOEXCEPT;

/*
 * The id of the index-th (1-based) optional content group of the selected document's list; the
 * same group always gives the same id while the document lives. 0 for an index outside
 * 1..OptionalContentGroupCount.
 */
ZARVEL_API int32_t ZarvelGetOptionalContentGroupID(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The name of optional content group optionalContentGroupID as UTF-8; empty for an unknown id or
 * a group without a name.
 */
ZARVEL_API const char* ZarvelGetOptionalContentGroupName(int32_t id,
    int32_t optionalContentGroupID) ZARVEL_NOEXCEPT;

/*
 * The selected document's origin code (SetOrigin): 0 BottomLeft (x to the right, y up from the
 * bottom edge), 1 TopLeft (x to the right, y down from the top edge), 2 TopRight (x to the left
 * from the right edge, y down from the top edge), 3 BottomRight (x to the left from the right
 * edge, y up from the bottom edge).
 */
ZARVEL_API int32_t ZarvelGetOrigin(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The content of the selected layer of the selected page as its decoded operator text, what was
 * drawn so far included; empty when there is no page. Sets the last error code to 0.
 */
ZARVEL_API const char* ZarvelGetPageContent(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The index-th (1-based) LGI dictionary of the selected page as PDF text; a page holding a
 * single dictionary gives it for every index. Empty for an index outside the list or no page.
 */
ZARVEL_API const char* ZarvelGetPageLGIDictContent(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The number of LGI dictionaries of the selected page; 0 without any or without a page.
 */
ZARVEL_API int32_t ZarvelGetPageLGIDictCount(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Adds the EMF or WMF metafile fileName (UTF-8 path) to the selected document as an image and
 * selects it; draw it with DrawImage and its siblings of the image family. graphicsOptions: 0
 * Vector (converted to PDF drawing operators), 1 Bitmap (drawn into a bitmap by the installed
 * rasterizer, with the SetGDIPlusOptions settings). fontOptions is not used. Returns the image
 * id; 0 when the file cannot be read or holds no metafile the library reads, or, for Bitmap,
 * when no rasterizer is installed.
 */
ZARVEL_API int32_t ZarvelImportEMFFromFile(int32_t id, const char* fileName, int32_t fontOptions,
    int32_t graphicsOptions) ZARVEL_NOEXCEPT;

/*
 * The number of layers (content streams) of the selected page, counted after the layers were
 * read as the family note says (which may add layers to a page the library did not write); 0
 * without a page.
 */
ZARVEL_API int32_t ZarvelLayerCount(int32_t id) ZARVEL_NOEXCEPT;

/*
 * 1 when the selected layer of the selected page is one the library wrote (it marks its own
 * streams); 0 for any other, or without a page.
 */
ZARVEL_API int32_t ZarvelLayerSafe(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Ends the recording of the canvas GetCanvasDC made and turns it into a new document, which
 * becomes the selected one: one page of the canvas's size at dpi dots per inch (canvas pixels /
 * dpi * 72 points each way), with Helvetica added and the recording added as its image
 * (selected) and drawn over the whole page. options -1 draws the recording into a bitmap (with
 * the SetGDIPlusOptions settings), any other value keeps it as vector drawing. The canvas is
 * gone afterwards, also on failure. Returns 1; 0 when there is no canvas, dpi is not above 0 or
 * not finite, or the recording cannot be read back. Sets the last error code to 0 when it makes
 * the document.
 */
ZARVEL_API int32_t ZarvelLoadFromCanvasDC(int32_t id, double dpi, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Moves layer fromLayer of the selected page to position toLayer (both 1-based), shifting the
 * ones between. The page is then selected again: the drawing state starts afresh and drawing
 * goes where the family note says. Returns 1; 0 when either number is outside 1..LayerCount or
 * there is no page.
 */
ZARVEL_API int32_t ZarvelMoveLayer(int32_t id, int32_t fromLayer, int32_t toLayer) ZARVEL_NOEXCEPT;

/*
 * Starts a new part of the path at (newX, newY) without a line to it, keeping what the path
 * holds; on its own it also opens a path, as StartPath does. Returns 1; 0 when a number is not
 * finite or there is no page.
 */
ZARVEL_API int32_t ZarvelMovePath(int32_t id, double newX, double newY) ZARVEL_NOEXCEPT;

/*
 * Makes the selected document's unit multiplier times as long (coordinates given afterwards are
 * multiplied by it). Returns 1; 0 when multiplier is 0 or the new unit would not be a finite
 * number above or below 0.
 */
ZARVEL_API int32_t ZarvelMultiplyScale(int32_t id, double multiplier) ZARVEL_NOEXCEPT;

/*
 * Adds an empty layer after the last one of the selected page and selects it for drawing.
 * Returns its number (the new LayerCount); 0 when there is no page.
 */
ZARVEL_API int32_t ZarvelNewLayer(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Makes an optional content group (a layer a reader can show or hide) named groupName (UTF-8) in
 * the selected document, visible and printable, listed last in the readers' layer panel; the
 * document's version is raised to 1.5 at least. Content goes under it with SetLayerOptional,
 * SetImageOptional, SetCapturedPageOptional and SetFormFieldOptional. Returns the group id; 0
 * when the document has no catalog or no id is left.
 */
ZARVEL_API int32_t ZarvelNewOptionalContentGroup(int32_t id, const char* groupName) ZARVEL_NOEXCEPT;

/*
 * Stores the PostScript code postScript (trimmed, a line feed added, compressed) in the selected
 * document as a PostScript piece that DrawPostScriptXObject places on pages. Returns its id,
 * which lives as long as the document; 0 when no id is left.
 */
ZARVEL_API int32_t ZarvelNewPostScriptXObject(int32_t id, const char* postScript) ZARVEL_NOEXCEPT;

/*
 * Makes in the selected document a shader named shaderName: an axial gradient from the colour
 * startRed, startGreen, startBlue at (startX, startY) to endRed, endGreen, endBlue at (endX,
 * endY), the colours 0 to 1 (clamped), changing along the line between the points and constant
 * across it. extend 1 carries the end colours on beyond both points; any other value leaves the
 * area beyond them unpainted. The points are turned into page space now, with the selected
 * page's size where the origin needs it. SetFillShader and SetLineShader select it by name.
 * Returns 1; 0 for an empty name or one already used.
 */
ZARVEL_API int32_t ZarvelNewRGBAxialShader(int32_t id, const char* shaderName, double startX,
    double startY, double startRed, double startGreen, double startBlue, double endX, double endY,
    double endRed, double endGreen, double endBlue, int32_t extend) ZARVEL_NOEXCEPT;

/*
 * The number of optional content groups the selected document lists.
 */
ZARVEL_API int32_t ZarvelOptionalContentGroupCount(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Gives every page of the selected document its own copy of each content stream that another
 * page (or the same page twice) also shows, as cloned pages do, so that drawing on one leaves
 * the others alone. Returns 1 when there was such a stream; 0 when there was none or the
 * document is encrypted.
 */
ZARVEL_API int32_t ZarvelRemoveSharedLayers(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Replaces each occurrence of the bytes tag in the selected layer of the selected page by
 * newText, searching on after each replacement (a newText holding tag is not replaced again); a
 * layer with a replacement is written back uncompressed, one without is left as it was. Returns
 * the number of replacements; 0 also for an empty tag. Sets the last error code to 0.
 */
ZARVEL_API int32_t ZarvelReplaceTag(int32_t id, const char* tag,
    const char* newText) ZARVEL_NOEXCEPT;

/*
 * Selects layer layerNumber (1-based) of the selected page for drawing and reading: drawing
 * writes into it when it is unfiltered or Flate-compressed and no other page shows it, otherwise
 * into a new layer inserted after it (EditableLayer tells which). A number outside 1..LayerCount
 * selects the nearest layer. Returns 1 when layerNumber itself was selected; 0 otherwise, also
 * when a nearer layer was, and without a page.
 */
ZARVEL_API int32_t ZarvelSelectLayer(int32_t id, int32_t layerNumber) ZARVEL_NOEXCEPT;

/*
 * Sets how what is drawn next mixes with what lies below it, writing a graphics state into the
 * selected page at once. blendMode: 0 Normal, 1 Multiply, 2 Screen, 3 Overlay, 4 Darken, 5
 * Lighten, 6 ColorDodge, 7 ColorBurn, 8 HardLight, 9 SoftLight, 10 Difference, 11 Exclusion, 12
 * Hue, 13 Saturation, 14 Color, 15 Luminosity. It holds for everything drawn after it in the
 * page's content until LoadState restores a state saved before it. Returns 1; 0 for another code
 * or no page.
 */
ZARVEL_API int32_t ZarvelSetBlendMode(int32_t id, int32_t blendMode) ZARVEL_NOEXCEPT;

/*
 * Puts the captured page captureID under the optional content group optionalContentGroupID of
 * the selected document: every placement of it shows only while the group is visible. Returns 1;
 * 0 when either id names nothing in the document.
 */
ZARVEL_API int32_t ZarvelSetCapturedPageOptional(int32_t id, int32_t captureID,
    int32_t optionalContentGroupID) ZARVEL_NOEXCEPT;

/*
 * Makes the open path (built since StartPath) the clipping path, intersected with the one
 * before, by the nonzero winding rule; the path is not painted and ends. The clip holds until
 * LoadState restores a state saved before it. Returns 1; 0 when no path is open or there is no
 * page.
 */
ZARVEL_API int32_t ZarvelSetClippingPath(int32_t id) ZARVEL_NOEXCEPT;

/*
 * As SetClippingPath, with the inside decided by the even-odd rule. Returns 1; 0 when no path is
 * open or there is no page.
 */
ZARVEL_API int32_t ZarvelSetClippingPathEvenOdd(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Sets a dash pattern for lines: dashPattern lists lengths in units, separated by commas,
 * alternately dash and gap ("3,2", "6,2,1,2"); the list ends before the first item that is not a
 * number above 0. dashPhase, in units, is how far into the pattern lines start. Returns 1; 0
 * when the list has no usable item or there is no page.
 */
ZARVEL_API int32_t ZarvelSetCustomLineDash(int32_t id, const char* dashPattern,
    double dashPhase) ZARVEL_NOEXCEPT;

/*
 * Sets the fill colour of shapes and barcodes to red, green, blue (each 0 to 1). Text has its
 * own colour (SetTextColor). Returns 1; 0 when there is no page.
 */
ZARVEL_API int32_t ZarvelSetFillColor(int32_t id, double red, double green,
    double blue) ZARVEL_NOEXCEPT;

/*
 * Sets the fill colour of shapes and barcodes to the CMYK colour c, m, y, k (each 0 to 1).
 * Returns 1; 0 when there is no page.
 */
ZARVEL_API int32_t ZarvelSetFillColorCMYK(int32_t id, double c, double m, double y,
    double k) ZARVEL_NOEXCEPT;

/*
 * Sets the fill colour of shapes to the spot colour colorName (from AddSeparationColor of the
 * selected document) at tint tint, 0 (no ink) to 1 (full ink); DrawBarcode draws in it too.
 * Returns 1; 0 for an unknown name or no page.
 */
ZARVEL_API int32_t ZarvelSetFillColorSep(int32_t id, const char* colorName,
    double tint) ZARVEL_NOEXCEPT;

/*
 * Fills shapes with the shader shaderName (from NewRGBAxialShader of the selected document)
 * instead of a colour; DrawBarcode draws in it too. Returns 1; 0 for an unknown name or no page.
 */
ZARVEL_API int32_t ZarvelSetFillShader(int32_t id, const char* shaderName) ZARVEL_NOEXCEPT;

/*
 * Puts what the selected layer of the selected page holds so far under the optional content
 * group optionalContentGroupID, so that it shows only while the group is visible; what is drawn
 * into the layer afterwards is not under the group. Sets the last error code to 0. Returns 1; 0
 * when the id names no group of the document or there is no page.
 */
ZARVEL_API int32_t ZarvelSetLayerOptional(int32_t id,
    int32_t optionalContentGroupID) ZARVEL_NOEXCEPT;

/*
 * Sets how open line ends look. lineCap: 0 Butt (cut square at the end point), 1 Round (a half
 * circle beyond the end point), 2 Square (cut square half a line width beyond the end point).
 * Returns 1; 0 for another code or no page.
 */
ZARVEL_API int32_t ZarvelSetLineCap(int32_t id, int32_t lineCap) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of lines and outlines to red, green, blue (each 0 to 1). Returns 1; 0 when
 * there is no page.
 */
ZARVEL_API int32_t ZarvelSetLineColor(int32_t id, double red, double green,
    double blue) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of lines and outlines to the CMYK colour c, m, y, k (each 0 to 1). Returns 1;
 * 0 when there is no page.
 */
ZARVEL_API int32_t ZarvelSetLineColorCMYK(int32_t id, double c, double m, double y,
    double k) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of lines and outlines to the spot colour colorName (from AddSeparationColor)
 * at tint tint, 0 (no ink) to 1 (full ink). Returns 1; 0 for an unknown name or no page.
 */
ZARVEL_API int32_t ZarvelSetLineColorSep(int32_t id, const char* colorName,
    double tint) ZARVEL_NOEXCEPT;

/*
 * Sets dashed lines: dashes dashLength units long with gaps of noDashLength units. Either length
 * below 0.1 point gives solid lines again. Returns 1; 0 when there is no page.
 */
ZARVEL_API int32_t ZarvelSetLineDash(int32_t id, double dashLength,
    double noDashLength) ZARVEL_NOEXCEPT;

/*
 * Sets how lines meet at corners. lineJoin: 0 Miter (pointed), 1 Round (rounded), 2 Bevel (cut
 * off). Returns 1; 0 for another code or no page.
 */
ZARVEL_API int32_t ZarvelSetLineJoin(int32_t id, int32_t lineJoin) ZARVEL_NOEXCEPT;

/*
 * Paints lines and outlines with the shader shaderName (from NewRGBAxialShader of the selected
 * document) instead of a colour. Returns 1; 0 for an unknown name or no page.
 */
ZARVEL_API int32_t ZarvelSetLineShader(int32_t id, const char* shaderName) ZARVEL_NOEXCEPT;

/*
 * Sets the width of lines and outlines to lineWidth units, 0 or more (0 draws the thinnest line
 * the device can). Returns 1; 0 for a negative width or one that is not finite (the width stays)
 * or when there is no page.
 */
ZARVEL_API int32_t ZarvelSetLineWidth(int32_t id, double lineWidth) ZARVEL_NOEXCEPT;

/*
 * Sets the unit of the selected document's positions and lengths. units: 0 Points (1/72 inch), 1
 * Millimetres (millimetres), 2 Inches (inches); any other value means points. Replaces a scale
 * set before. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetMeasurementUnits(int32_t id, int32_t units) ZARVEL_NOEXCEPT;

/*
 * Sets whether the content of optional content group optionalContentGroupID is printed:
 * printable 1 yes, any other value no. Returns 1; 0 when the id names no group listed in the
 * selected document.
 */
ZARVEL_API int32_t ZarvelSetOptionalContentGroupPrintable(int32_t id,
    int32_t optionalContentGroupID, int32_t printable) ZARVEL_NOEXCEPT;

/*
 * Sets whether optional content group optionalContentGroupID shows when the document is opened:
 * visible 1 shown, any other value hidden. Returns 1; 0 when the id names no group listed in the
 * selected document.
 */
ZARVEL_API int32_t ZarvelSetOptionalContentGroupVisible(int32_t id, int32_t optionalContentGroupID,
    int32_t visible) ZARVEL_NOEXCEPT;

/*
 * Sets the corner the selected document's positions count from. origin: 0 BottomLeft (x to the
 * right, y up from the bottom edge), 1 TopLeft (x to the right, y down from the top edge), 2
 * TopRight (x to the left from the right edge, y down from the top edge), 3 BottomRight (x to
 * the left from the right edge, y up from the bottom edge); any other value means BottomLeft.
 * Returns 1.
 */
ZARVEL_API int32_t ZarvelSetOrigin(int32_t id, int32_t origin) ZARVEL_NOEXCEPT;

/*
 * Replaces the content of the selected layer of the selected page by text, PDF content operators
 * as bytes, stored uncompressed (a layer other pages show as well is copied first, so they keep
 * theirs). Drawing goes on after it. Returns 1, also when there is no page.
 */
ZARVEL_API int32_t ZarvelSetPageContent(int32_t id, const char* text) ZARVEL_NOEXCEPT;

/*
 * Makes the selected page a transparency group, replacing any group it had. colorSpace is the
 * blending space: 1 DeviceRGB (RGB), 2 DeviceCMYK (CMYK). isolated 1 blends the page's objects
 * on a transparent ground rather than on what lies below; knockout 1 lets each object cover the
 * ones before it instead of blending with them; other values mean no. Returns 1; 0 for another
 * colorSpace or no page.
 */
ZARVEL_API int32_t ZarvelSetPageTransparencyGroup(int32_t id, int32_t colorSpace, int32_t isolated,
    int32_t knockout) ZARVEL_NOEXCEPT;

/*
 * Sets how many decimals, precision 2 to 8 (4 at the start), numbers get that the selected
 * document writes from now on, in page content and in its objects; further decimals are cut off.
 * Returns 1; 0 outside 2..8.
 */
ZARVEL_API int32_t ZarvelSetPrecision(int32_t id, int32_t precision) ZARVEL_NOEXCEPT;

/*
 * Makes the selected document's unit scale points long (replacing SetMeasurementUnits); a
 * negative scale mirrors the coordinates. Returns 1; 0 for a scale of 0 or one whose inverse is
 * not finite.
 */
ZARVEL_API int32_t ZarvelSetScale(int32_t id, double scale) ZARVEL_NOEXCEPT;

/*
 * Sets how transparent what is drawn next is, writing a graphics state into the selected page at
 * once: transparency 0 (opaque) to 100 (invisible), for fills, lines, text and images alike. It
 * holds for everything drawn after it in the page's content until LoadState restores a state
 * saved before it. Returns 1; 0 outside 0..100 or without a page.
 */
ZARVEL_API int32_t ZarvelSetTransparency(int32_t id, int32_t transparency) ZARVEL_NOEXCEPT;

/*
 * Starts a new path at (startX, startY), dropping a path built before that was not painted.
 * AddLineToPath, AddCurveToPath, AddArcToPath, MovePath and ClosePath add to it; DrawPath,
 * DrawPathEvenOdd or a clipping call ends it. Returns 1; 0 when a number is not finite or there
 * is no page.
 */
ZARVEL_API int32_t ZarvelStartPath(int32_t id, double startX, double startY) ZARVEL_NOEXCEPT;

/*
 * Sets for the selected document whether drawing may go into the last layer of a page even when
 * the library did not write it (flag 1), or always into a layer of its own (flag 0, the start).
 * When the selected page's layers were read and its selected layer is an empty last one, that
 * layer is dropped and the one before it selected. Returns 1; 0 for another flag.
 */
ZARVEL_API int32_t ZarvelUseUnsafeLayers(int32_t id, int32_t flag) ZARVEL_NOEXCEPT;

/* Tables of markup-text cells */

/*
 * A table is a grid of cells holding markup text (the tags of DrawHTMLText), made in the
 * selected document by CreateTable, which returns its table id; the table lives as long as the
 * document and every call takes the id, giving 0, 0.0 or an empty string for an id that names no
 * table of the selected document. Rows and columns count from 1; a range is firstRow..lastRow by
 * firstColumn..lastColumn, both ends included, and a setter refuses (0, nothing changed) a range
 * outside the grid or reversed. Column widths start at 0 and must be set before drawing; a row
 * height of 0 (the start) is measured from the row's content.
 * Lengths (widths, heights, paddings, border widths) are in the document's current units,
 * positions also from its current origin; text sizes are points; colour components are 0 to 1. A
 * border index names sides: 0 All (all four sides), 1 Left (left), 2 Top (top), 3 Right (right),
 * 4 Bottom (bottom). Cells start with borders 1 point wide, dark grey left and top, light grey
 * right and bottom, and 2 points of padding. The markup fonts are those SetHTMLNormalFont and
 * its siblings chose; Helvetica is added when the document has no font. None of these calls sets
 * the last error code.
 */

/*
 * Adds count empty columns of width 0 after the last column of table tableID. Returns the new
 * column count; 0 when count < 1, the id names no table, or the grid would pass 1000000 cells.
 */
ZARVEL_API int32_t ZarvelAppendTableColumns(int32_t id, int32_t tableID,
    int32_t count) ZARVEL_NOEXCEPT;

/*
 * Adds count empty rows of measured height after the last row of table tableID. Returns the new
 * row count; 0 when count < 1, the id names no table, or the grid would pass 1000000 cells.
 */
ZARVEL_API int32_t ZarvelAppendTableRows(int32_t id, int32_t tableID,
    int32_t count) ZARVEL_NOEXCEPT;

/*
 * Makes a table of rows by columns empty cells in the selected document. Returns its table id; 0
 * when the grid would pass 1000000 cells or no id is left. rows or columns below 1 give a table
 * of no cells, which rows and columns can be added to.
 */
ZARVEL_API int32_t ZarvelCreateTable(int32_t id, int32_t rows, int32_t columns) ZARVEL_NOEXCEPT;

/*
 * Draws rows firstRow..lastRow of table tableID on the selected page, the table's top-left
 * corner at (left, top), going down row by row and stopping before the first row that does not
 * fit in height units; rows of height 0 are passed over. lastRow below 1 means the last row. The
 * table's own sides are drawn around the rows drawn. Returns the height used in units (in points
 * when compatibility option 100 is set); 0 when no row was drawn, the id names no table, the
 * rows are out of range or a number is not finite. GetTableLastDrawnRow tells where to go on.
 */
ZARVEL_API double ZarvelDrawTableRows(int32_t id, int32_t tableID, double left, double top,
    double height, int32_t firstRow, int32_t lastRow) ZARVEL_NOEXCEPT;

/*
 * A number property of cell (row, column) of table tableID, by propertyCode: 101 DrawnLeft (left
 * of the drawn rectangle), 102 DrawnTop (top of the drawn rectangle), 103 DrawnWidth (width of
 * the drawn rectangle), 104 DrawnHeight (height of the drawn rectangle), 105 TextSize (text size
 * in points, 0 for the default), 106 Background1 (background colour component 1), 107
 * Background2 (background colour component 2), 108 Background3 (background colour component 3),
 * 109 Background4 (background colour component 4), 110 TextColor1 (text colour component 1), 111
 * TextColor2 (text colour component 2), 112 TextColor3 (text colour component 3), 113 TextColor4
 * (text colour component 4), 114 LeftBorderColor1 (left border colour component 1), 115
 * TopBorderColor1 (top border colour component 1), 116 RightBorderColor1 (right border colour
 * component 1), 117 BottomBorderColor1 (bottom border colour component 1), 118 LeftBorderColor2
 * (left border colour component 2), 119 TopBorderColor2 (top border colour component 2), 120
 * RightBorderColor2 (right border colour component 2), 121 BottomBorderColor2 (bottom border
 * colour component 2), 122 LeftBorderColor3 (left border colour component 3), 123
 * TopBorderColor3 (top border colour component 3), 124 RightBorderColor3 (right border colour
 * component 3), 125 BottomBorderColor3 (bottom border colour component 3), 126 LeftBorderColor4
 * (left border colour component 4), 127 TopBorderColor4 (top border colour component 4), 128
 * RightBorderColor4 (right border colour component 4), 129 BottomBorderColor4 (bottom border
 * colour component 4), 130 LeftPadding (left padding), 131 TopPadding (top padding), 132
 * RightPadding (right padding), 133 BottomPadding (bottom padding), 134 LeftBorderWidth (left
 * border width), 135 TopBorderWidth (top border width), 136 RightBorderWidth (right border
 * width), 137 BottomBorderWidth (bottom border width). Rectangles are those of the last draw
 * that reached the cell (zero for a cell hidden by a merge); lengths in units, the position also
 * from the origin. Colour components the colour does not have read 0. 0 for other codes or a
 * cell outside the grid.
 */
ZARVEL_API double ZarvelGetTableCellDblProperty(int32_t id, int32_t tableID, int32_t row,
    int32_t column, int32_t propertyCode) ZARVEL_NOEXCEPT;

/*
 * A whole-number property of cell (row, column) of table tableID, by propertyCode: 201 Alignment
 * (alignment code), 202 RowSpan (rows the cell spans), 203 ColumnSpan (columns the cell spans),
 * 204 BackgroundComponents (components of the background colour: 0 none, 3 RGB, 4 CMYK), 205
 * TextColorComponents (components of the text colour), 206 LeftBorderComponents (components of
 * the left border colour), 207 TopBorderComponents (components of the top border colour), 208
 * RightBorderComponents (components of the right border colour), 209 BottomBorderComponents
 * (components of the bottom border colour). 0 for other codes or a cell outside the grid.
 */
ZARVEL_API int32_t ZarvelGetTableCellIntProperty(int32_t id, int32_t tableID, int32_t row,
    int32_t column, int32_t propertyCode) ZARVEL_NOEXCEPT;

/*
 * A text property of cell (row, column) of table tableID, by propertyCode: 301 Content (the
 * markup text). Empty for other codes or a cell outside the grid.
 */
ZARVEL_API const char* ZarvelGetTableCellStrProperty(int32_t id, int32_t tableID, int32_t row,
    int32_t column, int32_t propertyCode) ZARVEL_NOEXCEPT;

/*
 * The number of columns of table tableID; 0 when the id names no table.
 */
ZARVEL_API int32_t ZarvelGetTableColumnCount(int32_t id, int32_t tableID) ZARVEL_NOEXCEPT;

/*
 * The last row DrawTableRows drew of table tableID (1-based); 0 before any was drawn or when the
 * id names no table.
 */
ZARVEL_API int32_t ZarvelGetTableLastDrawnRow(int32_t id, int32_t tableID) ZARVEL_NOEXCEPT;

/*
 * The number of rows of table tableID; 0 when the id names no table.
 */
ZARVEL_API int32_t ZarvelGetTableRowCount(int32_t id, int32_t tableID) ZARVEL_NOEXCEPT;

/*
 * Inserts count empty columns of width 0 before column position (1..column count + 1, the last
 * appends) of table tableID; a merged block the new columns fall inside grows over them. Returns
 * the new column count; 0, nothing changed, for count < 1, a position out of range, an unknown
 * id or a grid that would pass 1000000 cells.
 */
ZARVEL_API int32_t ZarvelInsertTableColumns(int32_t id, int32_t tableID, int32_t position,
    int32_t count) ZARVEL_NOEXCEPT;

/*
 * Inserts count empty rows of measured height before row position (1..row count + 1, the last
 * appends) of table tableID; a merged block the new rows fall inside grows over them. Returns
 * the new row count; 0, nothing changed, for count < 1, a position out of range, an unknown id
 * or a grid that would pass 1000000 cells.
 */
ZARVEL_API int32_t ZarvelInsertTableRows(int32_t id, int32_t tableID, int32_t position,
    int32_t count) ZARVEL_NOEXCEPT;

/*
 * Merges the range firstRow..lastRow by firstColumn..lastColumn of cells of table tableID into
 * one: the first cell spans the range and the others are hidden. Merged blocks the range cuts
 * into or holds are undone first; a one-cell range only undoes the block there. Returns 1; 0 for
 * a range outside the grid or an unknown id.
 */
ZARVEL_API int32_t ZarvelMergeTableCells(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of the table's own sides borderIndex (0 All (all four sides), 1 Left (left), 2
 * Top (top), 3 Right (right), 4 Bottom (bottom)) of table tableID to red, green, blue. Returns
 * 1; 0 for another index, a number that is not finite or an unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableBorderColor(int32_t id, int32_t tableID, int32_t borderIndex,
    double red, double green, double blue) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of the table's own sides borderIndex (0 All (all four sides), 1 Left (left), 2
 * Top (top), 3 Right (right), 4 Bottom (bottom)) of table tableID to cyan c, magenta m, yellow
 * y, black k. Returns 1; 0 for another index, a number that is not finite or an unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableBorderColorCMYK(int32_t id, int32_t tableID, int32_t borderIndex,
    double c, double m, double y, double k) ZARVEL_NOEXCEPT;

/*
 * Sets the width in units of the table's own sides borderIndex (0 All (all four sides), 1 Left
 * (left), 2 Top (top), 3 Right (right), 4 Bottom (bottom)) of table tableID; 0 hides them.
 * Returns 1; 0 for another index, a width that is not finite or an unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableBorderWidth(int32_t id, int32_t tableID, int32_t borderIndex,
    double width) ZARVEL_NOEXCEPT;

/*
 * Sets where the content sits in each cell of the range firstRow..lastRow by
 * firstColumn..lastColumn of table tableID, alignment: 0 TopLeft (top left), 1 TopCentre (top
 * centre), 2 TopRight (top right), 3 MiddleLeft (middle left), 4 MiddleCentre (middle centre), 5
 * MiddleRight (middle right), 6 BottomLeft (bottom left), 7 BottomCentre (bottom centre), 8
 * BottomRight (bottom right). Returns 1; 0 for another code, a range outside the grid or an
 * unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableCellAlignment(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, int32_t alignment) ZARVEL_NOEXCEPT;

/*
 * Fills each cell of the range firstRow..lastRow by firstColumn..lastColumn of table tableID
 * with red, green, blue. Returns 1; 0 for a range outside the grid, a number that is not finite
 * or an unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableCellBackgroundColor(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, double red, double green,
    double blue) ZARVEL_NOEXCEPT;

/*
 * Fills each cell of the range firstRow..lastRow by firstColumn..lastColumn of table tableID
 * with cyan c, magenta m, yellow y, black k. Returns 1; 0 for a range outside the grid, a number
 * that is not finite or an unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableCellBackgroundColorCMYK(int32_t id, int32_t tableID,
    int32_t firstRow, int32_t firstColumn, int32_t lastRow, int32_t lastColumn, double c, double m,
    double y, double k) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of borders borderIndex (0 All (all four sides), 1 Left (left), 2 Top (top), 3
 * Right (right), 4 Bottom (bottom)) of each cell of the range firstRow..lastRow by
 * firstColumn..lastColumn of table tableID to red, green, blue. Returns 1; 0 for another index,
 * a range outside the grid, a number that is not finite or an unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableCellBorderColor(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, int32_t borderIndex, double red,
    double green, double blue) ZARVEL_NOEXCEPT;

/*
 * Sets the colour of borders borderIndex (0 All (all four sides), 1 Left (left), 2 Top (top), 3
 * Right (right), 4 Bottom (bottom)) of each cell of the range firstRow..lastRow by
 * firstColumn..lastColumn of table tableID to cyan c, magenta m, yellow y, black k. Returns 1; 0
 * for another index, a range outside the grid, a number that is not finite or an unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableCellBorderColorCMYK(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, int32_t borderIndex, double c,
    double m, double y, double k) ZARVEL_NOEXCEPT;

/*
 * Sets the width in units of borders borderIndex (0 All (all four sides), 1 Left (left), 2 Top
 * (top), 3 Right (right), 4 Bottom (bottom)) of each cell of the range firstRow..lastRow by
 * firstColumn..lastColumn of table tableID; 0 hides them. Returns 1; 0 for another index, a
 * range outside the grid, a width that is not finite or an unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableCellBorderWidth(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, int32_t borderIndex,
    double width) ZARVEL_NOEXCEPT;

/*
 * Sets content, the markup text (UTF-8, the tags of DrawHTMLText) of cell (row, column) of table
 * tableID, replacing what it held. Returns 1; 0 for a cell outside the grid or an unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableCellContent(int32_t id, int32_t tableID, int32_t row,
    int32_t column, const char* content) ZARVEL_NOEXCEPT;

/*
 * Sets the space in units between the content and borders borderIndex (0 All (all four sides), 1
 * Left (left), 2 Top (top), 3 Right (right), 4 Bottom (bottom)) of each cell of the range
 * firstRow..lastRow by firstColumn..lastColumn of table tableID. Returns 1; 0 for another index,
 * a range outside the grid, a padding that is not finite or an unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableCellPadding(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, int32_t borderIndex,
    double padding) ZARVEL_NOEXCEPT;

/*
 * Sets the text colour of each cell of the range firstRow..lastRow by firstColumn..lastColumn of
 * table tableID to red, green, blue, each 0 to 1. Returns 1; 0 for a component outside 0..1, a
 * range outside the grid or an unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableCellTextColor(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, double red, double green,
    double blue) ZARVEL_NOEXCEPT;

/*
 * Sets the text colour of each cell of the range firstRow..lastRow by firstColumn..lastColumn of
 * table tableID to cyan c, magenta m, yellow y, black k, each 0 to 1. Returns 1; 0 for a
 * component outside 0..1, a range outside the grid or an unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableCellTextColorCMYK(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, double c, double m, double y,
    double k) ZARVEL_NOEXCEPT;

/*
 * Sets textSize, the text size in points of each cell of the range firstRow..lastRow by
 * firstColumn..lastColumn of table tableID; 0 means the markup's default size. Returns 1; 0 for
 * a size that is not finite, a range outside the grid or an unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableCellTextSize(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t firstColumn, int32_t lastRow, int32_t lastColumn, double textSize) ZARVEL_NOEXCEPT;

/*
 * Sets the width in units of columns firstColumn..lastColumn of table tableID. Returns 1; 0
 * unless 1 <= firstColumn <= lastColumn <= column count, for a width that is not finite or an
 * unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableColumnWidth(int32_t id, int32_t tableID, int32_t firstColumn,
    int32_t lastColumn, double width) ZARVEL_NOEXCEPT;

/*
 * Sets the height in units of rows firstRow..lastRow of table tableID; 0 has the height measured
 * from the content. Returns 1; 0 unless 1 <= firstRow <= lastRow <= row count, for a height that
 * is not finite or an unknown id.
 */
ZARVEL_API int32_t ZarvelSetTableRowHeight(int32_t id, int32_t tableID, int32_t firstRow,
    int32_t lastRow, double height) ZARVEL_NOEXCEPT;

/* Images: adding, drawing, fitting, masks, finding and saving images */

/*
 * Images belong to the selected document. Adding an image (JPEG, BMP, PNG, GIF, TIFF, EMF or
 * placeable WMF) writes it into the document once and returns its image id (a handle id of that
 * document; an id of another document is refused); the new image becomes the instance's selected
 * image, and every later placement reuses the one copy. FindImages gives ids to the images
 * already on the pages of a loaded document. Ids live as long as the document; the selection is
 * the instance's and follows no document selection.
 * Positions and sizes are in the document's current units, positions also from its current
 * origin corner; the drawing calls take the image's top edge (DrawRotatedImage its bottom) and
 * draw on the selected page. Image facts are in pixels. ImageCount, GetImageID, ImageWidth,
 * ImageHeight, ImageType and ImageFillColor set the last error code to 0; no call of this family
 * sets another.
 */

/*
 * Adds the image file fileName (UTF-8 path) to the selected document and selects it. options:
 * for a TIFF, the page to take (1-based, clamped to the pages there) or -1 for its first page as
 * a bitmap; for a PNG, 1 keeps its alpha channel as a soft mask; for a metafile, -1 draws it
 * into a bitmap (through the installed rasterizer, with the SetGDIPlusOptions settings) instead
 * of keeping it as vector drawing; otherwise 0. Returns the image id; 0 when the file cannot be
 * read or holds no image the library reads.
 */
ZARVEL_API int32_t ZarvelAddImageFromFile(int32_t id, const char* fileName,
    int32_t options) ZARVEL_NOEXCEPT;

/*
 * As AddImageFromFile (options as there), taking the dataLength bytes that start at byte offset
 * of fileName (an image inside a bigger file). Returns the image id; 0 when offset < 0,
 * dataLength < 1, the range passes the end of the file, or the bytes hold no image the library
 * reads.
 */
ZARVEL_API int32_t ZarvelAddImageFromFileOffset(int32_t id, const char* fileName, int32_t offset,
    int32_t dataLength, int32_t options) ZARVEL_NOEXCEPT;

/*
 * As AddImageFromFile (options as there), with the image file's bytes in source (pass a buffer
 * for binary data). Returns the image id; 0 for empty source or bytes that hold no image the
 * library reads.
 */
ZARVEL_API int32_t ZarvelAddImageFromString(int32_t id, const char* source,
    int32_t options) ZARVEL_NOEXCEPT;

/*
 * Sets whether images added afterwards to the selected document are Flate-compressed (JPEG data
 * stays as it is): compress 1 yes, 0 no. Returns 1; 0 for any other value.
 */
ZARVEL_API int32_t ZarvelCompressImages(int32_t id, int32_t compress) ZARVEL_NOEXCEPT;

/*
 * Draws the selected image on the selected page, stretched to width by height units, its
 * top-left corner at (left, top). Returns 1; 0 without a selected image or page, for a width or
 * height of 0, or a number that is not finite. A negative size mirrors the image.
 */
ZARVEL_API int32_t ZarvelDrawImage(int32_t id, double left, double top, double width,
    double height) ZARVEL_NOEXCEPT;

/*
 * Draws the selected image width by height units with its bottom-left corner at (left, bottom),
 * turned by angle degrees counter-clockwise about that corner. Returns 1; 0 without a selected
 * image or page, for a width or height of 0, or a number that is not finite.
 */
ZARVEL_API int32_t ZarvelDrawRotatedImage(int32_t id, double left, double bottom, double width,
    double height, double angle) ZARVEL_NOEXCEPT;

/*
 * Draws the selected image with its top-left corner at (left, top), each pixel scale points wide
 * and high: the size does not follow the measurement units, nor the image's resolution. Returns
 * 1; 0 without a selected image or page, for scale 0, or a number that is not finite.
 */
ZARVEL_API int32_t ZarvelDrawScaledImage(int32_t id, double left, double top,
    double scale) ZARVEL_NOEXCEPT;

/*
 * Gives ids to the images on the pages of the selected (loaded) document, forms searched too:
 * each image XObject that decodes and is not in the image list yet is added, with its pixels as
 * a BMP (or, for fax data, the TIFF holding it) kept for SaveImageToFile. Returns the number
 * added.
 */
ZARVEL_API int32_t ZarvelFindImages(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Draws the selected image as large as fits in the box of width by height units whose top-left
 * corner is (left, top), keeping its proportions (pixels of unequal resolution keep the
 * picture's real proportions). hAlign: 0 Left (left), 1 Centre (centred), 2 Right (right);
 * vAlign: 0 Top (top), 1 Middle (middle), 2 Bottom (bottom); rotate: 0 None (upright), 1 Left
 * (turned a quarter counter-clockwise), 2 Right (turned a quarter clockwise), 3 UpsideDown
 * (turned half round). Returns 1; 0 for other codes, a width or height not above 0, no selected
 * image or page, or a number that is not finite.
 */
ZARVEL_API int32_t ZarvelFitImage(int32_t id, double left, double top, double width, double height,
    int32_t hAlign, int32_t vAlign, int32_t rotate) ZARVEL_NOEXCEPT;

/*
 * The id of the index-th image (1-based) of the selected document's image list; 0 outside
 * 1..ImageCount.
 */
ZARVEL_API int32_t ZarvelGetImageID(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The number of images in the image file fileName (UTF-8 path): the pages of a TIFF, 1 for a
 * readable JPEG, GIF, BMP or PNG; 0 for anything else or a file that cannot be read. Nothing is
 * added.
 */
ZARVEL_API int32_t ZarvelGetImagePageCount(int32_t id, const char* fileName) ZARVEL_NOEXCEPT;

/*
 * The number of images in the selected document's image list (added or found by FindImages).
 */
ZARVEL_API int32_t ZarvelImageCount(int32_t id) ZARVEL_NOEXCEPT;

/*
 * For an image found by FindImages, the colour of its middle pixel as red + 256 * green + 65536
 * * blue; 16777215 (white) for other images; 0 without a selected image.
 */
ZARVEL_API int32_t ZarvelImageFillColor(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The height of the selected image in pixels; 0 without a selected image.
 */
ZARVEL_API int32_t ZarvelImageHeight(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The horizontal resolution the selected image's file gave, in the units ImageResolutionUnits
 * tells; 0 when it gave none or without a selected image.
 */
ZARVEL_API int32_t ZarvelImageHorizontalResolution(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The unit of the selected image's resolution: 0 Unknown (the file gave none), 1 NoUnit (a pixel
 * aspect ratio only), 2 Inch (dots per inch), 3 Centimetre (dots per centimetre); 0 also without
 * a selected image.
 */
ZARVEL_API int32_t ZarvelImageResolutionUnits(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The kind of the selected image: 0 VectorForm (vector drawing (a metafile kept as drawing)), 1
 * JPEG, 2 Bitmap (bitmap (BMP, GIF, a metafile drawn into a bitmap, pixels found by
 * FindImages)), 3 TIFF (TIFF page or fax data), 4 PNG; 0 also without a selected image.
 */
ZARVEL_API int32_t ZarvelImageType(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The vertical resolution the selected image's file gave, in the units ImageResolutionUnits
 * tells; 0 when it gave none or without a selected image.
 */
ZARVEL_API int32_t ZarvelImageVerticalResolution(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The width of the selected image in pixels; 0 without a selected image.
 */
ZARVEL_API int32_t ZarvelImageWidth(int32_t id) ZARVEL_NOEXCEPT;

/*
 * On the selected page, the image resource that names image originalImageID is pointed at image
 * newImageID (which takes its resource name), so that every use of the old image there, and on
 * pages sharing those resources, shows the new one; both are ids of the selected document.
 * Returns 1; 0 for an unknown id, no page, or when the page's resources do not name the old
 * image.
 */
ZARVEL_API int32_t ZarvelReplaceImage(int32_t id, int32_t originalImageID,
    int32_t newImageID) ZARVEL_NOEXCEPT;

/*
 * Inverts the colours of the selected image through its decode array (each use of it shows the
 * change); reset 1 removes the decode array instead, undoing an inversion. Returns 1; 0 without
 * a selected image, or when its colour space or an existing decode array cannot be inverted.
 */
ZARVEL_API int32_t ZarvelReverseImage(int32_t id, int32_t reset) ZARVEL_NOEXCEPT;

/*
 * Writes the selected image to fileName (UTF-8), replacing it: a BMP of its pixels, or for fax
 * data the TIFF that holds it; an image found by FindImages writes the bytes kept then, one
 * added by the Add calls its pixels read back from the document. Returns 1; 0 without a selected
 * image, for an image that does not decode (a metafile added as a vector form), or when the file
 * cannot be written.
 */
ZARVEL_API int32_t ZarvelSaveImageToFile(int32_t id, const char* fileName) ZARVEL_NOEXCEPT;

/*
 * Makes image imageID of the selected document the selected image. Returns 1; 0 when the id
 * names no image of the selected document.
 */
ZARVEL_API int32_t ZarvelSelectImage(int32_t id, int32_t imageID) ZARVEL_NOEXCEPT;

/*
 * The id of the selected image; 0 when none is selected or it is not in the selected document.
 */
ZARVEL_API int32_t ZarvelSelectedImage(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Turns the selected image, which must be grey, into a mask for other images
 * (SetImageMaskFromImage): maskType 1 Stencil (stencil mask, from a 1-bit image), 2 SoftMask
 * (soft mask: grey levels are opacities). Returns 1; 0 for another type, an image that is not
 * grey, or a stencil from an image of more than 1 bit.
 */
ZARVEL_API int32_t ZarvelSetImageAsMask(int32_t id, int32_t maskType) ZARVEL_NOEXCEPT;

/*
 * Makes colours of the selected image transparent: every pixel whose red, green and blue lie
 * within fromRed..toRed, fromGreen..toGreen, fromBlue..toBlue (each 0 to 1, read as levels
 * 0..255) is not painted. Replaces an earlier mask. Returns 1; 0 without a selected image.
 */
ZARVEL_API int32_t ZarvelSetImageMask(int32_t id, double fromRed, double fromGreen, double fromBlue,
    double toRed, double toGreen, double toBlue) ZARVEL_NOEXCEPT;

/*
 * As SetImageMask for a CMYK image: pixels with cyan, magenta, yellow and black within
 * fromC..toC, fromM..toM, fromY..toY and fromK..toK (each 0 to 1) are not painted. Returns 1; 0
 * without a selected image.
 */
ZARVEL_API int32_t ZarvelSetImageMaskCMYK(int32_t id, double fromC, double fromM, double fromY,
    double fromK, double toC, double toM, double toY, double toK) ZARVEL_NOEXCEPT;

/*
 * Masks the selected image with image imageID of the selected document, made a mask by
 * SetImageAsMask: a stencil decides per pixel whether it is painted, a soft mask sets its
 * opacity. Returns 1; 0 when imageID names no image, is the selected image itself, or is not a
 * mask.
 */
ZARVEL_API int32_t ZarvelSetImageMaskFromImage(int32_t id, int32_t imageID) ZARVEL_NOEXCEPT;

/*
 * Puts the selected image under the optional content group optionalContentGroupID of the
 * selected document, so that it shows only while the group is visible. Returns 1; 0 without a
 * selected image or for an unknown group.
 */
ZARVEL_API int32_t ZarvelSetImageOptional(int32_t id,
    int32_t optionalContentGroupID) ZARVEL_NOEXCEPT;

/*
 * Sets the quality of the JPEG pictures the rendering calls write, 1 (smallest) to 100 (best);
 * values outside are clamped. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetJPEGQuality(int32_t id, int32_t quality) ZARVEL_NOEXCEPT;

/*
 * Makes the colour red, green, blue (each 0 to 255; only the low byte counts) transparent in the
 * PNG pictures the rendering calls write afterwards. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetPNGTransparencyColor(int32_t id, int32_t red, int32_t green,
    int32_t blue) ZARVEL_NOEXCEPT;

/* Form fields: fields, values, states, actions, fonts and styling */

/*
 * A document's form lists its fields in one list, numbered from 1 (the field index) in
 * depth-first order of the field tree: a parent comes before its kids. NewFormField adds at the
 * end; DeleteFormField and FlattenFormField delete a field with its listed descendants, and the
 * later fields' indexes move down. Every function acts on the selected document's form; without
 * one it fails, and only NewFormField and NewChildFormField make a form. Failure results are 0,
 * 0.0 or ""; an index that names no field fails. No function of this family sets an error code.
 * The widgets of a radio group (and of a check box with several widgets) are not listed: they
 * are sub-items, addressed by the index GetFormFieldSubTempIndex gives (0x55 in the top byte,
 * the group's index in the next 16 bits, the sub number in the low 8). Functions that say they
 * take a sub-item index act on that one widget; the others fail for one.
 * A field's partial title is its own name; its full title joins the partial titles of its listed
 * ancestors and its own with ".". Titles, values, captions, descriptions and scripts pass as
 * UTF-8; state names, font names and links pass as their bytes. Field types: 0 Other (no field
 * type the library knows, or a widget that cannot be read), 1 Text (text field), 2 PushButton
 * (push button), 3 CheckBox (check box with one widget), 4 RadioGroup (radio group, or a check
 * box with several widgets; its widgets are sub-items), 5 Choice (list box or combo box), 6
 * Signature (signature field), 7 Node (node of the field tree without a type of its own, whose
 * kids are fields).
 * A field's rectangle is read and set in the current measurement units (SetMeasurementUnits,
 * SetScale; points by default), left and top measured from the current origin corner (SetOrigin;
 * the bottom left by default); an origin at the right or top edge is measured with the size of
 * the page that shows the field (the selected page's for a field on no page). Text sizes are
 * points.
 * The appearance rule, for text, push-button, choice and signature fields: a setter that says so
 * first sets the form's NeedAppearances to true when it is absent. Then, unless NeedAppearances
 * is false, their normal appearances (with those of their listed kids) are removed, so that
 * viewers draw them; when it is false, those of text, push-button and signature fields are
 * rebuilt at once (UpdateAppearanceStream). Check boxes, radio groups, nodes and fields of no
 * type keep their appearances and leave NeedAppearances as it is.
 */

/*
 * Adds to field index (no sub-item index) one sub-item. A radio group gets a new widget whose on
 * state is subName (its bytes; not empty) with empty on and "Off" appearances
 * (SetFormFieldCheckStyle draws them), no rectangle (SetFormFieldBounds), state Off, put on the
 * selected page; the result is the sub-item index of the group's last sub name, the new state
 * unless one of that name (compared without regard to case) was there. A choice field gets
 * subName (UTF-8) as a new last option and loses its own DA (font, size and colour then come
 * from its parent or the form), and the result is 0 although the option was added;
 * GetFormFieldSubCount may count it only after the next SetFormFieldValue. 0 for other types and
 * for an empty subName.
 */
ZARVEL_API int32_t ZarvelAddFormFieldSub(int32_t id, int32_t index,
    const char* subName) ZARVEL_NOEXCEPT;

/*
 * Puts the font fontID of the selected document (an id AddStandardFont, AddTrueTypeFont... gave)
 * in the form's default resources under the font's resource name, so that SetFormFieldFont can
 * name it; the form gets a default appearance naming it (size 0, black) when it has none.
 * Returns the number of fonts in the form's resources; 0 when the document has no form or fontID
 * names no font of it.
 */
ZARVEL_API int32_t ZarvelAddFormFont(int32_t id, int32_t fontID) ZARVEL_NOEXCEPT;

/*
 * Lists the widget annotation at index (1-based) of the selected page's annotations as a new
 * top-level field at the end of the form, when IsAnnotFormField gives 2 for it. Returns 1; 0
 * otherwise.
 */
ZARVEL_API int32_t ZarvelAttachAnnotToForm(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * Deletes field index (no sub-item index) with its listed descendants: their references leave
 * the parent's kids, the form's field and calculation-order lists and the annotations of every
 * page that shows one of their widgets, and their dictionaries are emptied. Later fields'
 * indexes move down. Returns 1; 0 when index names no field.
 */
ZARVEL_API int32_t ZarvelDeleteFormField(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The index of the first field (lowest index) whose full title is title (UTF-8, compared
 * exactly); 0 when none is.
 */
ZARVEL_API int32_t ZarvelFindFormFieldByTitle(int32_t id, const char* title) ZARVEL_NOEXCEPT;

/*
 * Draws field index (no sub-item index) into the content of the page that shows it, as a form
 * XObject of its current appearance at the widget's rectangle, then deletes the field as
 * DeleteFormField does. Text, push-button and choice fields are drawn in an appearance rebuilt
 * first (UpdateAppearanceStream), from each widget when the field has kids; a check box and each
 * radio widget are drawn in the appearance of their current state. A widget without a page or
 * without width or height draws nothing, and so does a check-box state that has no appearance.
 * The selected page stays selected. Returns 1; 0, the field kept, for signature fields, nodes
 * and type 0, and for a text, push-button or choice widget shown on a page that has no
 * appearance and cannot get one (no font).
 */
ZARVEL_API int32_t ZarvelFlattenFormField(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The number of listed fields of the selected document's form (nodes, fields and listed widgets;
 * not the sub-items); 0 without a form.
 */
ZARVEL_API int32_t ZarvelFormFieldCount(int32_t id) ZARVEL_NOEXCEPT;

/*
 * 1 when field index has a listed parent; 0 for a top-level field and for a sub-item index
 * (sub-item widgets count as having none).
 */
ZARVEL_API int32_t ZarvelFormFieldHasParent(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * Sets the script javaScript (UTF-8) as the action of field index (no sub-item index) for the
 * trigger actionType, a trigger name as bytes: "U" (mouse up) becomes the field's own action,
 * any other name ("D" mouse down, "E" enter, "X" exit, "Fo" focus, "Bl" blur, "K" keystroke, "F"
 * format, "V" validate, "C" calculate...) an entry of its additional actions; names are not
 * checked. A script already there is replaced. The script is stored as the document's
 * SetJavaScriptMode says. Returns 1; 0 for an empty actionType.
 */
ZARVEL_API int32_t ZarvelFormFieldJavaScriptAction(int32_t id, int32_t index,
    const char* actionType, const char* javaScript) ZARVEL_NOEXCEPT;

/*
 * Sets a web link to link (bytes, stored as given) as the action of field index (a sub-item
 * index is taken) for the trigger actionType, as FormFieldJavaScriptAction names triggers.
 * Returns 1; 0 for an empty actionType.
 */
ZARVEL_API int32_t ZarvelFormFieldWebLinkAction(int32_t id, int32_t index, const char* actionType,
    const char* link) ZARVEL_NOEXCEPT;

/*
 * The text alignment (Q, inherited from the parents) of field index (a sub-item index is taken):
 * 0 Left (left), 1 Centre (centred), 2 Right (right), 3 Other (stored as given; the library's
 * appearances draw it left); 0 when none is set; values outside 0..3 read as the nearest of
 * them.
 */
ZARVEL_API int32_t ZarvelGetFormFieldAlignment(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The annotation flags of the widget of field index (a sub-item index is taken), its own F word
 * (0 when absent), as a sum of 1 Invisible (unknown annotation type not shown), 2 Hidden
 * (neither shown nor printed), 4 Print (printed), 8 NoZoom (not scaled with the page), 16
 * NoRotate (not turned with the page), 32 NoView (not shown on screen), 64 ReadOnly (no
 * interaction), 128 Locked (may not be moved or deleted), 256 ToggleNoView (NoView reversed on
 * some events), 512 LockedContents (value may not be changed).
 */
ZARVEL_API int32_t ZarvelGetFormFieldAnnotFlags(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * Component colorComponent (1-based) of the background colour of field index (a sub-item index
 * is taken): red, green, blue for an RGB colour, cyan, magenta, yellow, black for CMYK,
 * component 1 the gray level or a separation tint. 0.0 when the field has no background colour
 * or no such component.
 */
ZARVEL_API double ZarvelGetFormFieldBackgroundColor(int32_t id, int32_t index,
    int32_t colorComponent) ZARVEL_NOEXCEPT;

/*
 * Component colorComponent (1-based) of the border colour of field index (a sub-item index is
 * taken), numbered as GetFormFieldBackgroundColor numbers them. 0.0 when the field has no border
 * colour or no such component.
 */
ZARVEL_API double ZarvelGetFormFieldBorderColor(int32_t id, int32_t index,
    int32_t colorComponent) ZARVEL_NOEXCEPT;

/*
 * A border value of field index (a sub-item index is taken), in the current measurement units.
 * propKey: 1 Width (border width), 2 DashOn (length of a dash), 3 DashOff (length of a gap). The
 * dash lengths count only for a dashed border with exactly two dash numbers. 0.0 for another
 * propKey and when the field has no border style or no such value.
 */
ZARVEL_API double ZarvelGetFormFieldBorderProperty(int32_t id, int32_t index,
    int32_t propKey) ZARVEL_NOEXCEPT;

/*
 * The border style of field index (a sub-item index is taken): 0 Solid (solid, S), 1 Dashed
 * (dashed, D), 2 Beveled (bevelled, B), 3 Inset (inset, I), 4 Underline (underline only, U). 0
 * also when the field has no border style (solid is what PDF readers take then) or one of
 * another name.
 */
ZARVEL_API int32_t ZarvelGetFormFieldBorderStyle(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * One side or size of the rectangle of field index (a sub-item index is taken), in the current
 * measurement units; left and top are measured from the current origin (group note). edge: 0
 * Left (left edge), 1 Top (top edge), 2 Width (width), 3 Height (height). 0.0 for another edge.
 * A field without a rectangle reads as all 0 (a top-left origin then gives the page height as
 * top).
 */
ZARVEL_API double ZarvelGetFormFieldBound(int32_t id, int32_t index, int32_t edge) ZARVEL_NOEXCEPT;

/*
 * The caption (the normal caption of its appearance characteristics, UTF-8) of field index (a
 * sub-item index is taken); "" when it has none.
 */
ZARVEL_API const char* ZarvelGetFormFieldCaption(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The partial title of field index (its own name, without its parents'), UTF-8; "" when it has
 * none. No sub-item index.
 */
ZARVEL_API const char* ZarvelGetFormFieldChildTitle(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * For field index (no sub-item index): 2 when its flags have Combo (a combo box), otherwise 1 (a
 * list box); 1 also for fields that are no choice fields. 0 when index names no field.
 */
ZARVEL_API int32_t ZarvelGetFormFieldChoiceType(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * Component colorComponent of the text colour in the default appearance (DA, inherited from the
 * parents and then the form) of field index (a sub-item index is taken): 1..3 of an RGB colour,
 * 1..4 of CMYK; for a gray or separation colour the gray level or tint whatever colorComponent.
 * 0.0 when the DA has no colour, and for a component outside those ranges.
 */
ZARVEL_API double ZarvelGetFormFieldColor(int32_t id, int32_t index,
    int32_t colorComponent) ZARVEL_NOEXCEPT;

/*
 * 1 when field index (a sub-item index is taken) has the Comb flag (its own or its parents'),
 * otherwise 0.
 */
ZARVEL_API int32_t ZarvelGetFormFieldComb(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The default value (DV, inherited from the parents) of field index (a sub-item index is taken),
 * UTF-8: the text of a text field, the state name of a check box or radio group ("Off" when
 * none), the option or options of a choice field (several joined with carriage returns); "" for
 * other types, nodes included (SetFormFieldDefaultValue still writes one for a node), or when
 * there is none.
 */
ZARVEL_API const char* ZarvelGetFormFieldDefaultValue(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The description (the tool tip, TU) of field index (no sub-item index), UTF-8; "" when it has
 * none.
 */
ZARVEL_API const char* ZarvelGetFormFieldDescription(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The field flags (Ff, inherited from the parents) of field index (no sub-item index), as a sum
 * of 1 ReadOnly (the user may not change the value), 2 Required (a value is needed before the
 * form is submitted), 4 NoExport (the value is not submitted), 4096 Multiline (text: several
 * lines), 8192 Password (text: shown as one mark a character), 16384 NoToggleToOff (radio group:
 * one button always stays on), 32768 Radio (button: radio group), 65536 PushButton (button: push
 * button), 131072 Combo (choice: combo box rather than list box), 262144 Edit (combo box: the
 * user may type a value not among the options), 524288 Sort (choice: options sorted), 1048576
 * FileSelect (text: the value is a file name), 2097152 MultiSelect (choice: several options may
 * be selected), 4194304 DoNotSpellCheck (text and choice: no spell check), 8388608 DoNotScroll
 * (text: no scrolling past the box), 16777216 Comb (text: MaxLen equal cells), 33554432 RichText
 * (text: rich text value; radio group: buttons of one state turn on together), 67108864
 * CommitOnSelChange (choice: the value is taken as soon as the selection changes). Bit 32 comes
 * back as a negative number. 0 when index names no field.
 */
ZARVEL_API int32_t ZarvelGetFormFieldFlags(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The base font name of the font that the default appearance of field index (a sub-item index is
 * taken) names, as the form's default resources hold it; "" when the DA names no font or the
 * resources have none of that name.
 */
ZARVEL_API const char* ZarvelGetFormFieldFontName(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The script of field index (no sub-item index) for the trigger actionType (as
 * FormFieldJavaScriptAction names them; for "U" the field's own action when its additional
 * actions have none), UTF-8; "" when there is no script action there.
 */
ZARVEL_API const char* ZarvelGetFormFieldJavaScript(int32_t id, int32_t index,
    const char* actionType) ZARVEL_NOEXCEPT;

/*
 * The number of entries in the kids of field index (a sub-item index is taken): listed kid
 * fields, or the widgets of a radio group. 0 for a field without kids.
 */
ZARVEL_API int32_t ZarvelGetFormFieldKidCount(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The maximum length of the text (MaxLen, inherited from the parents) of field index (a sub-item
 * index is taken); 0 when none is set.
 */
ZARVEL_API int32_t ZarvelGetFormFieldMaxLen(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The page (1-based) that shows the widget of field index (a sub-item index is taken): the page
 * its P entry names, else the page whose annotations hold it; a field without a page of its own
 * gives its first widget's. 0 when no page holds it. The answer is kept for the field once
 * found.
 */
ZARVEL_API int32_t ZarvelGetFormFieldPage(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * 1 when the widget of field index (a sub-item index is taken) is printed: its annotation flags,
 * of Hidden, Print and NoView, have Print alone or Print with NoView. 0 otherwise, also when it
 * has no flags.
 */
ZARVEL_API int32_t ZarvelGetFormFieldPrintable(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * 1 when field index (no sub-item index) has the ReadOnly flag (its own or its parents'),
 * otherwise 0.
 */
ZARVEL_API int32_t ZarvelGetFormFieldReadOnly(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The rotation in degrees of the appearance of field index (a sub-item index is taken),
 * counter-clockwise, as its appearance characteristics hold it; 0 when none is set.
 */
ZARVEL_API int32_t ZarvelGetFormFieldRotation(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The number of sub names of field index (no sub-item index): for a check box or radio group its
 * states, "Off" first and then each other state of its widgets' appearances once; for a choice
 * field its options; 0 for other types.
 */
ZARVEL_API int32_t ZarvelGetFormFieldSubCount(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * Sub name subIndex (1-based, as GetFormFieldSubCount counts them) of field index (no sub-item
 * index): a state name as its bytes or an option as UTF-8. "" outside the list.
 */
ZARVEL_API const char* ZarvelGetFormFieldSubName(int32_t id, int32_t index,
    int32_t subIndex) ZARVEL_NOEXCEPT;

/*
 * The sub-item index of sub name subIndex (1-based) of field index, a check box or radio group
 * (no sub-item index): 0x55000000 + index * 256 + subIndex. It reaches the widget that first
 * carries that state; sub name 1 ("Off") reaches the first widget, and the states of a check box
 * with one widget reach none. 0 for other types, subIndex outside 1..GetFormFieldSubCount or
 * above 255, or index above 65535.
 */
ZARVEL_API int32_t ZarvelGetFormFieldSubTempIndex(int32_t id, int32_t index,
    int32_t subIndex) ZARVEL_NOEXCEPT;

/*
 * The 1-based place of the widget of field index (a sub-item index is taken) in the annotations
 * of the page that shows it, which is the order viewers tab in; 0 when no page holds it.
 */
ZARVEL_API int32_t ZarvelGetFormFieldTabOrder(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * 1 when the text switch valueKey is set in the own field flags of field index (a sub-item index
 * is taken; flags of the parents do not count), otherwise 0. valueKey: 1 Multiline (multiline),
 * 2 Password (password), 3 FileSelect (file select), 4 DoNotSpellCheck (do not spell check), 5
 * DoNotScroll (do not scroll), 6 Comb (comb). 0 for another valueKey.
 */
ZARVEL_API int32_t ZarvelGetFormFieldTextFlags(int32_t id, int32_t index,
    int32_t valueKey) ZARVEL_NOEXCEPT;

/*
 * The text size in points of the default appearance of field index (a sub-item index is taken;
 * DA inherited from the parents and then the form); 0.0 for automatic size (the text fits the
 * box) or when no size is set.
 */
ZARVEL_API double ZarvelGetFormFieldTextSize(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The full title of field index (its listed ancestors' partial titles and its own joined with
 * "."), UTF-8. "" when index names no field. No sub-item index.
 */
ZARVEL_API const char* ZarvelGetFormFieldTitle(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The type of field index: 0 Other (no field type the library knows, or a widget that cannot be
 * read), 1 Text (text field), 2 PushButton (push button), 3 CheckBox (check box with one
 * widget), 4 RadioGroup (radio group, or a check box with several widgets; its widgets are
 * sub-items), 5 Choice (list box or combo box), 6 Signature (signature field), 7 Node (node of
 * the field tree without a type of its own, whose kids are fields). A sub-item index gives its
 * widget's type (4 for a radio widget, 3 for a widget of a check box). 0 when index names no
 * field.
 */
ZARVEL_API int32_t ZarvelGetFormFieldType(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The value of field index (no sub-item index; V, inherited from the parents), UTF-8: the text
 * of a text field (also from a stream), the state name of a check box or radio group ("Off" when
 * none), the option or options of a choice field (several joined with carriage returns), the
 * signature dictionary as PDF text for a signed signature field; "" for nodes and other types.
 */
ZARVEL_API const char* ZarvelGetFormFieldValue(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The value of the first field whose full title is title (UTF-8), as GetFormFieldValue gives it;
 * "" when none has that title.
 */
ZARVEL_API const char* ZarvelGetFormFieldValueByTitle(int32_t id,
    const char* title) ZARVEL_NOEXCEPT;

/*
 * 1 when the widget of field index (a sub-item index is taken) shows on screen: it has no
 * annotation flags, or of Hidden, Print and NoView it has none or Print alone. 0 otherwise.
 */
ZARVEL_API int32_t ZarvelGetFormFieldVisible(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The web link (bytes) of the link action of field index (a sub-item index is taken) for the
 * trigger actionType (as FormFieldJavaScriptAction names them; for "U" the field's own action
 * when its additional actions have none); "" when there is no link action there.
 */
ZARVEL_API const char* ZarvelGetFormFieldWebLink(int32_t id, int32_t index,
    const char* actionType) ZARVEL_NOEXCEPT;

/*
 * The number of fonts in the form's default resources (the fonts SetFormFieldFont can name); 0
 * without a form.
 */
ZARVEL_API int32_t ZarvelGetFormFontCount(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The base font name of font fontIndex (1-based, in the order the resources hold them) of the
 * form's default resources; "" outside 1..GetFormFontCount.
 */
ZARVEL_API const char* ZarvelGetFormFontName(int32_t id, int32_t fontIndex) ZARVEL_NOEXCEPT;

/*
 * The number of names GetXFAFormFieldName lists for the selected document's XFA data. The list
 * is read the first time it is asked for and kept for the document: later value changes do not
 * alter it. 0 without a form or XFA data.
 */
ZARVEL_API int32_t ZarvelGetXFAFormFieldCount(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Name index (1-based) of the list GetXFAFormFieldNames gives with CR LF ("\r\n") as delimiter,
 * read once per document (see GetXFAFormFieldCount); "" outside 1..GetXFAFormFieldCount.
 */
ZARVEL_API const char* ZarvelGetXFAFormFieldName(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * The names of the nodes under the data element of the XFA datasets (of the one XDP stream, or
 * of the datasets packet), each followed by delimiter: the data element's first child and its
 * descendants in document order, each named by its parent's name, "/" and its own ("#text" for
 * text). "" without XFA data. The list stops after a million nodes or 64 MB.
 */
ZARVEL_API const char* ZarvelGetXFAFormFieldNames(int32_t id,
    const char* delimiter) ZARVEL_NOEXCEPT;

/*
 * The text of the XFA data node xfaFieldName, a dotted name ("form1.address.zip"; "name[n]"
 * picks the n-th, from 0, of that name) read from the data element of the datasets; "" when it
 * has none or the name is not UTF-8. A name starting with "getxfa:" gives instead the whole XFA
 * packet named by the rest, decoded, or with "getxfa:" alone the one XDP stream. "" without XFA
 * data.
 */
ZARVEL_API const char* ZarvelGetXFAFormFieldValue(int32_t id,
    const char* xfaFieldName) ZARVEL_NOEXCEPT;

/*
 * Tells what annotation index (1-based) of the selected page's annotations is to the form: 1 a
 * widget listed as a field, 2 a widget that is no field yet and may become one
 * (AttachAnnotToForm); 0 when it is no widget, has a parent (it belongs to a field), index is
 * out of range or the document has no form.
 */
ZARVEL_API int32_t ZarvelIsAnnotFormField(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * Makes a new field titled title of type fieldType (1..7, as the group note lists them) as
 * NewFormField does, and hangs it under field index (no sub-item index) as its last kid, taking
 * it out of the top-level list. Its full title is then the parent's and its own. Returns the new
 * field's index; 0 when index names no field or fieldType is outside 1..7.
 */
ZARVEL_API int32_t ZarvelNewChildFormField(int32_t id, int32_t index, const char* title,
    int32_t fieldType) ZARVEL_NOEXCEPT;

/*
 * Makes a new top-level field of type fieldType (1..7, as the group note lists them) at the end
 * of the field list of the selected document, making the form first when there is none (its
 * default resources then get the document's first font, or Helvetica added to the document when
 * it has none). title (UTF-8, dots taken out) becomes its partial title; another field may have
 * the same one. Every type but radio groups and nodes is a widget put on the selected page, with
 * no rectangle (SetFormFieldBounds); a check box starts Off with empty "Yes" and "Off"
 * appearances, a choice field as a combo box without options, a signature field sets the form's
 * signature flags. The text size is set to 10 points (appearance rule). A node gets an empty
 * list of kids and reads as type 7 at once, also when the file is read again. Returns the new
 * field's index; 0 for another fieldType (the form is made all the same).
 */
ZARVEL_API int32_t ZarvelNewFormField(int32_t id, const char* title,
    int32_t fieldType) ZARVEL_NOEXCEPT;

/*
 * Removes the appearances (AP) of field index (a sub-item index is taken) and of its listed
 * kids, so that viewers draw them from the field's value and look. Returns 1.
 */
ZARVEL_API int32_t ZarvelRemoveAppearanceStream(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * Sets the text alignment of field index (a sub-item index is taken): 0 Left (left), 1 Centre
 * (centred), 2 Right (right), 3 Other (stored as given; the library's appearances draw it left).
 * Appearance rule. Returns 1; 0 for another alignment.
 */
ZARVEL_API int32_t ZarvelSetFormFieldAlignment(int32_t id, int32_t index,
    int32_t alignment) ZARVEL_NOEXCEPT;

/*
 * Sets the annotation flags of the widget of field index (a sub-item index is taken) to
 * newFlags, a sum of 1 Invisible (unknown annotation type not shown), 2 Hidden (neither shown
 * nor printed), 4 Print (printed), 8 NoZoom (not scaled with the page), 16 NoRotate (not turned
 * with the page), 32 NoView (not shown on screen), 64 ReadOnly (no interaction), 128 Locked (may
 * not be moved or deleted), 256 ToggleNoView (NoView reversed on some events), 512
 * LockedContents (value may not be changed); other bits are kept as given. Appearance rule.
 * Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldAnnotFlags(int32_t id, int32_t index,
    int32_t newFlags) ZARVEL_NOEXCEPT;

/*
 * Sets the background colour of field index (a sub-item index is taken) to red, green, blue (0
 * to 1; not checked). Appearance rule. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldBackgroundColor(int32_t id, int32_t index, double red,
    double green, double blue) ZARVEL_NOEXCEPT;

/*
 * Sets the background colour of field index (a sub-item index is taken) to c, m, y, k (cyan,
 * magenta, yellow, black, 0 to 1; not checked). Appearance rule. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldBackgroundColorCMYK(int32_t id, int32_t index, double c,
    double m, double y, double k) ZARVEL_NOEXCEPT;

/*
 * Sets the background colour of field index (a sub-item index is taken) to the separation colour
 * colorName of the selected document (AddSeparationColor) at tint (0 to 1; not checked),
 * entering its colour space in the form's resources. Appearance rule. Returns 1; 0 when the
 * document has no separation colour of that name.
 */
ZARVEL_API int32_t ZarvelSetFormFieldBackgroundColorSep(int32_t id, int32_t index,
    const char* colorName, double tint) ZARVEL_NOEXCEPT;

/*
 * Sets the border colour of field index (a sub-item index is taken) to red, green, blue (0 to 1;
 * not checked). The library's appearances draw the border only once a border style is set
 * (SetFormFieldBorderStyle). Appearance rule. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldBorderColor(int32_t id, int32_t index, double red,
    double green, double blue) ZARVEL_NOEXCEPT;

/*
 * Sets the border colour of field index (a sub-item index is taken) to c, m, y, k (cyan,
 * magenta, yellow, black, 0 to 1; not checked). Appearance rule. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldBorderColorCMYK(int32_t id, int32_t index, double c, double m,
    double y, double k) ZARVEL_NOEXCEPT;

/*
 * Sets the border colour of field index (a sub-item index is taken) to the separation colour
 * colorName of the selected document (AddSeparationColor) at tint (0 to 1; not checked),
 * entering its colour space in the form's resources. Appearance rule. Returns 1; 0 when the
 * document has no separation colour of that name.
 */
ZARVEL_API int32_t ZarvelSetFormFieldBorderColorSep(int32_t id, int32_t index,
    const char* colorName, double tint) ZARVEL_NOEXCEPT;

/*
 * Sets the border of field index (a sub-item index is taken): borderWidth and, for a dashed
 * border, the dash lengths dashOn and dashOff, all in the current measurement units;
 * borderStyle: 0 Solid (solid, S), 1 Dashed (dashed, D), 2 Beveled (bevelled, B), 3 Inset
 * (inset, I), 4 Underline (underline only, U); other values are taken as 0. A width of 0 draws
 * no border. The library's appearance of a text field draws any border 1 point wide. Appearance
 * rule. Returns 1; 0 when a length is not finite.
 */
ZARVEL_API int32_t ZarvelSetFormFieldBorderStyle(int32_t id, int32_t index, double borderWidth,
    int32_t borderStyle, double dashOn, double dashOff) ZARVEL_NOEXCEPT;

/*
 * Sets the rectangle of field index (a sub-item index is taken): its top left corner at left,
 * top and its size width by height, in the current measurement units and from the current origin
 * (group note). Appearance rule. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldBounds(int32_t id, int32_t index, double left, double top,
    double width, double height) ZARVEL_NOEXCEPT;

/*
 * Puts field index (a sub-item index is taken) at place order of the form's calculation order,
 * the order in which viewers run calculate scripts; order counts from 0 here. A field not yet in
 * the order is inserted at order, or appended when order is outside 0..count-1; a field already
 * there is moved, to the last place when order is outside. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldCalcOrder(int32_t id, int32_t index,
    int32_t order) ZARVEL_NOEXCEPT;

/*
 * Sets the caption (the normal caption, UTF-8) of field index (a sub-item index is taken) to
 * newCaption; it is the text a push button shows. Appearance rule. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldCaption(int32_t id, int32_t index,
    const char* newCaption) ZARVEL_NOEXCEPT;

/*
 * Draws new on and off appearances for field index, a check box or (through a sub-item index)
 * one radio widget, at its current rectangle: checkStyle: 0 Cross (black cross in a square), 1
 * Check (black check mark in a square), 2 Dot (black dot in a circle), 3 FramedCheck (green
 * check mark in a blue-framed square), 4 FramedDot (green dot in a blue-framed circle);
 * position, across the widget: 0 Left (at the left edge), 1 Centre (centred), 2 Right (at the
 * right edge). When the normal appearances hold "Off" and exactly one other state, their streams
 * are redrawn and the state name kept; otherwise they are replaced by "Yes" and "Off" (the value
 * and states are not changed). Rollover and down appearances are removed. The own index of a
 * radio group (or of a check box with several widgets), which is no widget, draws on each of its
 * widgets in its own rectangle, each keeping its state name. Returns 1; 0 for other types,
 * another checkStyle or position, a sub-item index that reaches no widget, a group without
 * widgets, or when a widget could not be drawn.
 */
ZARVEL_API int32_t ZarvelSetFormFieldCheckStyle(int32_t id, int32_t index, int32_t checkStyle,
    int32_t position) ZARVEL_NOEXCEPT;

/*
 * Sets the partial title of field index (no sub-item index) to newTitle (UTF-8, taken as given:
 * dots stay); the full titles of the field and its kids change with it. Appearance rule. Returns
 * 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldChildTitle(int32_t id, int32_t index,
    const char* newTitle) ZARVEL_NOEXCEPT;

/*
 * Sets the text colour in the default appearance of field index (a sub-item index is taken) to
 * red, green, blue (each 0 to 1), replacing any colour there. Appearance rule. Returns 1; 0 when
 * a component is outside 0..1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldColor(int32_t id, int32_t index, double red, double green,
    double blue) ZARVEL_NOEXCEPT;

/*
 * Sets the text colour in the default appearance of field index (a sub-item index is taken) to
 * c, m, y, k (cyan, magenta, yellow, black, each 0 to 1). Appearance rule. Returns 1; 0 when a
 * component is outside 0..1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldColorCMYK(int32_t id, int32_t index, double c, double m,
    double y, double k) ZARVEL_NOEXCEPT;

/*
 * Sets the text colour in the default appearance of field index (a sub-item index is taken) to
 * the separation colour colorName of the selected document (AddSeparationColor) at tint (0 to
 * 1), entering its colour space in the form's resources. Appearance rule. Returns 1; 0 when tint
 * is outside 0..1 or the document has no separation colour of that name.
 */
ZARVEL_API int32_t ZarvelSetFormFieldColorSep(int32_t id, int32_t index, const char* colorName,
    double tint) ZARVEL_NOEXCEPT;

/*
 * Turns the Comb flag of field index (a sub-item index is taken) on (comb 1) or off (any other
 * value): the text is spread over MaxLen equal cells. The field gets the flags of its parents as
 * its own. Turning it off also clears bit 32 of the flags. Appearance rule. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldComb(int32_t id, int32_t index, int32_t comb) ZARVEL_NOEXCEPT;

/*
 * Sets the default value of field index (a sub-item index is taken) to newDefaultValue (UTF-8):
 * a text for text and choice fields and nodes, a state name for buttons; nothing is written for
 * other types. The value, states and appearances do not change. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldDefaultValue(int32_t id, int32_t index,
    const char* newDefaultValue) ZARVEL_NOEXCEPT;

/*
 * Sets the description (the tool tip) of field index (no sub-item index) to newDescription
 * (UTF-8). Appearance rule. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldDescription(int32_t id, int32_t index,
    const char* newDescription) ZARVEL_NOEXCEPT;

/*
 * Sets the own field flags of field index (no sub-item index) to newFlags, a sum of 1 ReadOnly
 * (the user may not change the value), 2 Required (a value is needed before the form is
 * submitted), 4 NoExport (the value is not submitted), 4096 Multiline (text: several lines),
 * 8192 Password (text: shown as one mark a character), 16384 NoToggleToOff (radio group: one
 * button always stays on), 32768 Radio (button: radio group), 65536 PushButton (button: push
 * button), 131072 Combo (choice: combo box rather than list box), 262144 Edit (combo box: the
 * user may type a value not among the options), 524288 Sort (choice: options sorted), 1048576
 * FileSelect (text: the value is a file name), 2097152 MultiSelect (choice: several options may
 * be selected), 4194304 DoNotSpellCheck (text and choice: no spell check), 8388608 DoNotScroll
 * (text: no scrolling past the box), 16777216 Comb (text: MaxLen equal cells), 33554432 RichText
 * (text: rich text value; radio group: buttons of one state turn on together), 67108864
 * CommitOnSelChange (choice: the value is taken as soon as the selection changes); all 32 bits
 * are written as given. The type the form reports is read once and does not follow later changes
 * of the Radio and PushButton bits. Appearance rule. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldFlags(int32_t id, int32_t index,
    int32_t newFlags) ZARVEL_NOEXCEPT;

/*
 * Makes the default appearance of field index (a sub-item index is taken) name font fontIndex
 * (1-based) of the form's default resources (GetFormFontName, AddFormFont), keeping its size and
 * colour. Appearance rule. Returns 1; 0 for fontIndex outside 1..GetFormFontCount.
 */
ZARVEL_API int32_t ZarvelSetFormFieldFont(int32_t id, int32_t index,
    int32_t fontIndex) ZARVEL_NOEXCEPT;

/*
 * Sets how the widget of field index (a sub-item index is taken) looks while clicked: newMode: 0
 * None (none, N), 1 Invert (inverted, I), 2 Outline (border inverted, O), 3 Push (pushed in, P);
 * other values are taken as 0. Appearance rule. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldHighlightMode(int32_t id, int32_t index,
    int32_t newMode) ZARVEL_NOEXCEPT;

/*
 * Sets an icon of push button field index (a sub-item index is taken; the type is not checked)
 * to the page captured as captureID (CapturePage). iconType: 0 Normal (normal, I), 1 Rollover
 * (under the mouse, RI), 2 Down (pressed, IX). Appearance rule; the library's own appearances do
 * not draw icons. Returns 1; 0 for another iconType or a captureID that names no captured page
 * of the selected document.
 */
ZARVEL_API int32_t ZarvelSetFormFieldIcon(int32_t id, int32_t index, int32_t iconType,
    int32_t captureID) ZARVEL_NOEXCEPT;

/*
 * Sets how push button field index (a sub-item index is taken) places and scales its icon.
 * placement: 0 CaptionOnly (caption only), 1 IconOnly (icon only), 2 CaptionBelow (caption below
 * the icon), 3 CaptionAbove (caption above the icon), 4 CaptionRight (caption right of the
 * icon), 5 CaptionLeft (caption left of the icon), 6 CaptionOver (caption over the icon); scale:
 * 0 Always (always, A), 1 Bigger (when the icon is bigger, B), 2 Smaller (when the icon is
 * smaller, S), 3 Never (never, N); scaleType: 0 Anamorphic (to fill the widget, A), 1
 * Proportional (keeping its proportions, P); other values of these three are taken as 0.
 * horizontalShift and verticalShift place the icon in the room left over, in percent from the
 * left and from the bottom (0..100, clamped; 50 centres). Appearance rule. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldIconStyle(int32_t id, int32_t index, int32_t placement,
    int32_t scale, int32_t scaleType, int32_t horizontalShift,
    int32_t verticalShift) ZARVEL_NOEXCEPT;

/*
 * Sets the maximum text length of field index (a sub-item index is taken) to newMaxLen
 * characters (UTF-16 units, 0 or more); a longer value is cut to it, with the appearance rule.
 * Returns 1; 0 for a negative newMaxLen.
 */
ZARVEL_API int32_t ZarvelSetFormFieldMaxLen(int32_t id, int32_t index,
    int32_t newMaxLen) ZARVEL_NOEXCEPT;

/*
 * Puts the widget of field index (a sub-item index is taken) under the optional content group
 * optionalContentGroupID of the selected document (NewOptionalContentGroup), so that it shows
 * only while the group is visible. Returns 1; 0 for an unknown group.
 */
ZARVEL_API int32_t ZarvelSetFormFieldOptional(int32_t id, int32_t index,
    int32_t optionalContentGroupID) ZARVEL_NOEXCEPT;

/*
 * Moves the widget of field index (a sub-item index is taken) from the page that shows it to
 * page newPage (1-based), at the end of that page's annotations; its rectangle does not change.
 * A field shown by widget kids (a radio group) moves with all of them, from whichever pages hold
 * them; the group itself, no widget, is put on no page. A sub-item index moves that one widget.
 * The selected page stays selected. Returns 1; 0 when newPage is out of range.
 */
ZARVEL_API int32_t ZarvelSetFormFieldPage(int32_t id, int32_t index,
    int32_t newPage) ZARVEL_NOEXCEPT;

/*
 * Makes the widget of field index (no sub-item index) printed (newPrintable 1) or not (any other
 * value), keeping whether it shows on screen; a widget neither shown nor printed is also made
 * Hidden. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldPrintable(int32_t id, int32_t index,
    int32_t newPrintable) ZARVEL_NOEXCEPT;

/*
 * Sets (readOnly not 0) or clears the ReadOnly flag in the own field flags of field index (no
 * sub-item index). Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldReadOnly(int32_t id, int32_t index,
    int32_t readOnly) ZARVEL_NOEXCEPT;

/*
 * Sets the rotation of the appearance of field index (a sub-item index is taken) to angle
 * degrees counter-clockwise, a multiple of 90 (negative ones too); the library's appearances
 * turn the text with it. Appearance rule. Returns 1; 0 for an angle that is no multiple of 90.
 */
ZARVEL_API int32_t ZarvelSetFormFieldRotation(int32_t id, int32_t index,
    int32_t angle) ZARVEL_NOEXCEPT;

/*
 * Makes the default appearance of field index (a sub-item index is taken) name a standard font,
 * keeping its size and colour; the font is entered in the form's default resources (under its
 * short name: Helv, TiBo...), made in the document when missing. standardFontID: 0 Courier, 1
 * CourierBold (Courier-Bold), 2 CourierBoldOblique (Courier-BoldOblique), 3 CourierOblique
 * (Courier-Oblique), 4 Helvetica, 5 HelveticaBold (Helvetica-Bold), 6 HelveticaBoldOblique
 * (Helvetica-BoldOblique), 7 HelveticaOblique (Helvetica-Oblique), 8 TimesRoman (Times-Roman), 9
 * TimesBold (Times-Bold), 10 TimesItalic (Times-Italic), 11 TimesBoldItalic (Times-BoldItalic),
 * 12 Symbol, 13 ZapfDingbats. Appearance rule. Returns 1; 0 outside 0..13.
 */
ZARVEL_API int32_t ZarvelSetFormFieldStandardFont(int32_t id, int32_t index,
    int32_t standardFontID) ZARVEL_NOEXCEPT;

/*
 * Moves the widget of field index (a sub-item index is taken) to place order (1-based) of the
 * annotations of the page that shows it, the order viewers tab in. Returns 1; 0 when no page
 * holds it or order is outside 1..the number of annotations.
 */
ZARVEL_API int32_t ZarvelSetFormFieldTabOrder(int32_t id, int32_t index,
    int32_t order) ZARVEL_NOEXCEPT;

/*
 * Sets the text switches of field index (a sub-item index is taken), each on when 1 and off
 * otherwise: multiline (Multiline), password (Password), fileSelect (FileSelect),
 * doNotSpellCheck (DoNotSpellCheck: 1 turns spell checking off) and doNotScroll (DoNotScroll: 1
 * turns scrolling off). Comb is cleared. Only text fields are changed; every type gets the
 * appearance rule. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldTextFlags(int32_t id, int32_t index, int32_t multiline,
    int32_t password, int32_t fileSelect, int32_t doNotSpellCheck,
    int32_t doNotScroll) ZARVEL_NOEXCEPT;

/*
 * Sets the text size of the default appearance of field index (a sub-item index is taken) to
 * newTextSize points; 0 is automatic (the text fits the box). When the form's resources have no
 * font, Helvetica is entered there first (Helv); a DA without a font gets the first font of the
 * resources. Appearance rule. Returns 1; 0 for a negative or not finite size.
 */
ZARVEL_API int32_t ZarvelSetFormFieldTextSize(int32_t id, int32_t index,
    double newTextSize) ZARVEL_NOEXCEPT;

/*
 * Sets the value of field index (no sub-item index) to newValue (UTF-8). A text field or node
 * takes the text (a node's reads back as ""). A check box or radio group takes a state name:
 * each widget is switched on when it has an appearance of that state and to "Off" otherwise. A
 * choice field takes an option, matched without regard to case (an option spelled exactly as
 * given first): a single-select field selects it, a multi-select field adds it to the selection,
 * the option's own text stored; a value that is no option clears the selection and is kept, as
 * given, as the value only by an editable combo box. Other types are left alone. Appearance
 * rule. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldValue(int32_t id, int32_t index,
    const char* newValue) ZARVEL_NOEXCEPT;

/*
 * Sets the value of every field whose full title is title (UTF-8) to newValue, as
 * SetFormFieldValue does. Returns 1 when a field has that title; 0 otherwise.
 */
ZARVEL_API int32_t ZarvelSetFormFieldValueByTitle(int32_t id, const char* title,
    const char* newValue) ZARVEL_NOEXCEPT;

/*
 * Makes the widget of field index (no sub-item index) show on screen (newVisible 1) or not (any
 * other value), keeping whether it is printed; a widget neither shown nor printed is also made
 * Hidden. Returns 1.
 */
ZARVEL_API int32_t ZarvelSetFormFieldVisible(int32_t id, int32_t index,
    int32_t newVisible) ZARVEL_NOEXCEPT;

/*
 * Sets the form's NeedAppearances entry, which asks viewers to draw the fields' appearances
 * themselves: true for needAppearances not 0, false for 0. It also steers the appearance rule
 * (group note). Returns 1; 0 without a form.
 */
ZARVEL_API int32_t ZarvelSetNeedAppearances(int32_t id, int32_t needAppearances) ZARVEL_NOEXCEPT;

/*
 * Sets the access of the XFA template field xfaFieldName (a dotted name of subforms ending in
 * the field; "name[n]" picks the n-th, from 0; a "#" part names another element) in the template
 * packet or the XDP stream. newAccess: 1 nonInteractive (shown only, no interaction), 2 open
 * (editable), 3 protected (no interaction, left out of the tab order), 4 readOnly (may be
 * entered and its text selected, not changed). Returns 1 when the access was set; 0, nothing
 * changed, when no field has that name, for another newAccess or without an XFA template.
 */
ZARVEL_API int32_t ZarvelSetXFAFormFieldAccess(int32_t id, const char* xfaFieldName,
    int32_t newAccess) ZARVEL_NOEXCEPT;

/*
 * Sets the border edge colour of the XFA template field xfaFieldName (named as
 * SetXFAFormFieldAccess names it) to red, green, blue (each 0 to 1, written as 0..255; not
 * checked) and makes the border visible. Only fields with a check button, choice list, date,
 * numeric, password or text edit have a border to set. Returns 1 when the colour was set; 0,
 * nothing changed, when no field has that name or it has no border to set, and without an XFA
 * template.
 */
ZARVEL_API int32_t ZarvelSetXFAFormFieldBorderColor(int32_t id, const char* xfaFieldName,
    double red, double green, double blue) ZARVEL_NOEXCEPT;

/*
 * Sets the border presence of the XFA template field xfaFieldName (named and found as
 * SetXFAFormFieldBorderColor finds it). newPresence: 1 visible (drawn), 2 invisible (not drawn,
 * its space kept), 3 hidden (not drawn, no space kept). Returns 1 when the presence was set; 0,
 * nothing changed, when no field has that name or it has no border to set, for another
 * newPresence and without an XFA template.
 */
ZARVEL_API int32_t ZarvelSetXFAFormFieldBorderPresence(int32_t id, const char* xfaFieldName,
    int32_t newPresence) ZARVEL_NOEXCEPT;

/*
 * Sets the border edge thickness of the XFA template field xfaFieldName (named and found as
 * SetXFAFormFieldBorderColor finds it) to borderWidth in the current measurement units (written
 * in points) and makes the border visible; 0 or less hides the border. Returns 1 when the border
 * was set; 0, nothing changed, when no field has that name or it has no border to set, and
 * without an XFA template.
 */
ZARVEL_API int32_t ZarvelSetXFAFormFieldBorderWidth(int32_t id, const char* xfaFieldName,
    double borderWidth) ZARVEL_NOEXCEPT;

/*
 * Sets the text of the XFA data node xfaFieldName (named as GetXFAFormFieldValue names it) to
 * newValue (UTF-8), adding the text to an empty node; a node that holds elements is left alone.
 * A name starting with "setxfa:" replaces instead the whole XFA packet named by the rest with
 * newValue (XML bytes), adding the packet when missing, or with "setxfa:" alone the one XDP
 * stream; a named packet is refused when the XFA data is one XDP stream. Returns 1 when the text
 * was written; 0, nothing changed, when no node has that name or the node holds elements,
 * without XFA data, or for text that is not UTF-8. For "setxfa:" 1 when the packet was written.
 */
ZARVEL_API int32_t ZarvelSetXFAFormFieldValue(int32_t id, const char* xfaFieldName,
    const char* newValue) ZARVEL_NOEXCEPT;

/*
 * Rebuilds the normal appearance of field index (a sub-item index is taken), a text,
 * push-button, choice or signature field, at its rectangle: background and border
 * (SetFormFieldBackgroundColor, SetFormFieldBorderStyle), then the value (a push button's
 * caption, centred; no text for a signature) in the font, size and colour of its default
 * appearance, turned as set, a text field's aligned as set; a password shows one * a character,
 * a multiline field wraps, a comb field fills its cells, size 0 fits the box. A font that cannot
 * be had is replaced by Helvetica (Helv); characters the font cannot show are left out. Returns
 * 1; 0 for other types, a field without width or height, or when no font can be had (a signature
 * keeps its appearance then).
 */
ZARVEL_API int32_t ZarvelUpdateAppearanceStream(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/* Annotations and links: the page's annotations by property tag, links, notes, SVG and 3D annotations */

/*
 * These calls act on the annotations of the selected page of the selected document: the entries
 * of its annotation list (links, notes, popups, form field widgets, attachments and any others a
 * loaded file holds), indexed from 1 in the list's order; AnnotationCount gives their number.
 * The selected page is the one SelectPage or the last call that added, moved or removed pages
 * left selected (a new or loaded document starts on its first page). An index is a position, not
 * a lasting id: deleting an entry moves the ones after it down by one, and selecting another
 * page makes the indexes that page's. Rectangles are given by their top-left corner, width and
 * height in the document's current units and from its current origin (SetMeasurementUnits,
 * SetScale, SetOrigin of the draw family); properties read back come in the same units. An
 * adding call appends to the end of the list and returns 1, or 0 when the selected document has
 * no page. Link options: 0 NoBorder (no border), 1 Border (a visible border 1 point wide, in a
 * colour the reader chooses). Text arguments are UTF-8 unless a description says otherwise. None
 * of these calls sets the last error code.
 */

/*
 * Adds a file attachment annotation for the embedded file fileID (from AddEmbeddedFile of the
 * selected document) in the rectangle whose top-left corner is (left, top), width by height
 * units; contents is its text, which readers show as a tip. iconType: 0 ViewerIcon (no
 * appearance: the viewer shows its own icon), 1 DrawnIcon (the library's picture of a sheet with
 * a paper clip, scaled to the rectangle). Returns 1; 0 when fileID names no embedded file of the
 * document or there is no page.
 */
ZARVEL_API int32_t ZarvelAddLinkToEmbeddedFile(int32_t id, double left, double top, double width,
    double height, int32_t fileID, const char* contents, int32_t iconType) ZARVEL_NOEXCEPT;

/*
 * Adds a link in the rectangle whose top-left corner is (left, top), width by height units, that
 * opens page page (1-based) of the PDF file fileName, scrolled so that y position lies at the
 * top of the window. position is in units from the origin, turned into points with the selected
 * page's height where the origin counts from the top. newWindow 1 opens the file in a new
 * window, any other value in the same. options: 0 NoBorder (no border), 1 Border (a visible
 * border 1 point wide, in a colour the reader chooses). Returns 1; 0 when page is below 1 or
 * there is no page.
 */
ZARVEL_API int32_t ZarvelAddLinkToFile(int32_t id, double left, double top, double width,
    double height, const char* fileName, int32_t page, double position, int32_t newWindow,
    int32_t options) ZARVEL_NOEXCEPT;

/*
 * Adds a link in the rectangle whose top-left corner is (left, top), width by height units, that
 * asks the reader to open the file fileName with its application (a launch action). options: 0
 * NoBorder (no border), 1 Border (a visible border 1 point wide, in a colour the reader
 * chooses). Returns 1; 0 when there is no page.
 */
ZARVEL_API int32_t ZarvelAddLinkToLocalFile(int32_t id, double left, double top, double width,
    double height, const char* fileName, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Adds a link in the rectangle whose top-left corner is (left, top), width by height units, to
 * page page (1-based) of the selected document, scrolled so that y position lies at the top of
 * the window, the zoom left as it is. position is in units from the origin; where the origin
 * counts from the top, it counts from the top of page page. options: 0 NoBorder (no border), 1
 * Border (a visible border 1 point wide, in a colour the reader chooses). Returns 1; 0 when the
 * document has no page page or there is no selected page.
 */
ZARVEL_API int32_t ZarvelAddLinkToPage(int32_t id, double left, double top, double width,
    double height, int32_t page, double position, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Adds a link in the rectangle whose top-left corner is (left, top), width by height units, that
 * opens the web address link (stored as the bytes given; keep it ASCII). options: 0 NoBorder (no
 * border), 1 Border (a visible border 1 point wide, in a colour the reader chooses). Returns 1;
 * 0 when there is no page.
 */
ZARVEL_API int32_t ZarvelAddLinkToWeb(int32_t id, double left, double top, double width,
    double height, const char* link, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Adds a note: an icon with its top-left corner at (left, top), in the icon's own size in
 * points, and the popup window that shows its text, with its top-left corner at (popupLeft,
 * popupTop) and popupWidth by popupHeight units. annotType: 0 Note, 1 Comment, 2 Help, 3 Insert,
 * 4 Key, 5 NewParagraph, 6 Paragraph; any other code means Note, and 100 added to a code leaves
 * out the note's modification date. title is the author shown, contents the text; red, green,
 * blue (0 to 1) colour the icon and popup. open 1 shows the popup open when the page is opened.
 * The note and its popup are two entries of the list, the note first. Returns 1; 0 when there is
 * no page.
 */
ZARVEL_API int32_t ZarvelAddNoteAnnotation(int32_t id, double left, double top, int32_t annotType,
    double popupLeft, double popupTop, double popupWidth, double popupHeight, const char* title,
    const char* contents, double red, double green, double blue, int32_t open) ZARVEL_NOEXCEPT;

/*
 * Adds an annotation of the kind SVG in the rectangle whose top-left corner is (left, top),
 * width by height units, embedding the SVG picture file fileName (UTF-8 path; only the name
 * without its folder goes into the document). PDF defines no such kind: only readers that know
 * it show the picture, others nothing. options is not used. Returns 1; 0 when the file is no
 * regular file, cannot be read or is over 128 MiB, or there is no page.
 */
ZARVEL_API int32_t ZarvelAddSVGAnnotationFromFile(int32_t id, double left, double top, double width,
    double height, const char* fileName, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Adds a 3D annotation in the rectangle whose top-left corner is (left, top), width by height
 * units, holding the U3D scene of file fileName (UTF-8 path, compressed into the document);
 * readers with 3D support start it when the page opens. It has an empty appearance, so other
 * readers show nothing. options: 1 Interactive (the scene is marked interactive, for the reader
 * to let the user turn it, rather than shown as a still); other bits change nothing. Returns 1;
 * 0 when the file is no regular file, cannot be read or is over 128 MiB, or there is no page.
 */
ZARVEL_API int32_t ZarvelAddU3DAnnotationFromFile(int32_t id, double left, double top, double width,
    double height, const char* fileName, int32_t options) ZARVEL_NOEXCEPT;

/*
 * The number of entries of the selected page's annotation list; 0 without a page.
 */
ZARVEL_API int32_t ZarvelAnnotationCount(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Removes from the selected page's annotation list each reference to a dictionary that is not an
 * annotation (its type says otherwise) or has no rectangle; other entries stay. Returns 1; 0
 * when there is no page.
 */
ZARVEL_API int32_t ZarvelCheckPageAnnots(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Takes annotation index out of the selected page's list; the object stays in the file, so a
 * note's popup and a form field the annotation belongs to remain. Returns 1; 0 for an index
 * outside 1..AnnotationCount.
 */
ZARVEL_API int32_t ZarvelDeleteAnnotation(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * An id for the action of annotation index (a link's target), to read with GetActionType and the
 * other action calls of the outline family. 0 when the annotation has no action, index names
 * none, or there is no page.
 */
ZARVEL_API int32_t ZarvelGetAnnotActionID(int32_t id, int32_t index) ZARVEL_NOEXCEPT;

/*
 * A number property of annotation index: tag 105 Left (the left edge of its rectangle, in the
 * current units from the current origin), 106 Bottom (the bottom edge of its rectangle, in the
 * current units from the current origin), 107 Width (the rectangle's width, in the current
 * units), 108 Height (the rectangle's height, in the current units), 119 Gray (the grey level of
 * a one-component colour, 0 to 1), 120 Red (the red of an RGB colour, 0 to 1), 121 Green (the
 * green of an RGB colour, 0 to 1), 122 Blue (the blue of an RGB colour, 0 to 1), 123 Cyan (the
 * cyan of a CMYK colour, 0 to 1), 124 Magenta (the magenta of a CMYK colour, 0 to 1), 125 Yellow
 * (the yellow of a CMYK colour, 0 to 1), 126 Black (the black of a CMYK colour, 0 to 1). 0 for a
 * tag the annotation does not have, another tag, or an index that names no annotation.
 */
ZARVEL_API double ZarvelGetAnnotDblProperty(int32_t id, int32_t index, int32_t tag) ZARVEL_NOEXCEPT;

/*
 * A whole-number property of annotation index: tag 109 Flags (the annotation flags, the sum of 1
 * invisible, 2 hidden, 4 print, 8 no zoom, 16 no rotate, 32 no view, 64 read-only, 128 locked
 * and more), 116 GoToRPage (the target page of a GoToR action, 1-based), 128 InReplyTo (the
 * index of the annotation this one replies to on the same page; 0 when that is not on the page),
 * 131 GoToPage (the target page of a GoTo action, 1-based; 0 when it names no page of the
 * document). 0 for a tag the annotation does not have, another tag, or an index that names no
 * annotation.
 */
ZARVEL_API int32_t ZarvelGetAnnotIntProperty(int32_t id, int32_t index,
    int32_t tag) ZARVEL_NOEXCEPT;

/*
 * A text property of annotation index, as UTF-8: tag 101 Subtype (the kind, as Link, Text,
 * Widget, FileAttachment), 102 Contents (the text the annotation shows or stands for), 103 Name
 * (its unique name (NM)), 104 Modified (the modification date as stored, as D:20240131120000),
 * 110 Title (the author (T); not reported for Link, Popup, Movie, Widget, Screen, PrinterMark
 * and TrapNet annotations), 111 URI (the web address of a URI action), 112 ActionType (the
 * action's kind, as URI, GoTo, GoToR, Launch, JavaScript), 113 LaunchWinFile (the Windows file
 * name of a Launch action), 114 LaunchFile (the file name of a Launch action), 115 GoToRFile
 * (the file name of a GoToR action), 118 ColorSpace (the colour's kind: Gray, RGB or CMYK), 127
 * Subject (the subject (Subj)), 129 LaunchUnicodeFile (the Unicode file name of a Launch
 * action), 130 GoToRUnicodeFile (the Unicode file name of a GoToR action). Empty for a tag the
 * annotation does not have, another tag, or an index that names no annotation.
 */
ZARVEL_API const char* ZarvelGetAnnotStrProperty(int32_t id, int32_t index,
    int32_t tag) ZARVEL_NOEXCEPT;

/*
 * Replaces the text of annotation index by newContents (UTF-8) and drops its rich text; tag 102
 * gives the same text back. Bytes that are not UTF-8, or start with FE FF, are taken as a PDF
 * text string already made (such as the result of ToPDFUnicode) and stored as given. Returns 1;
 * 0 when index names no annotation dictionary.
 */
ZARVEL_API int32_t ZarvelSetAnnotContents(int32_t id, int32_t index,
    const char* newContents) ZARVEL_NOEXCEPT;

/*
 * Writes a file name or web address of the action of annotation index: tag 111 (URI), 113
 * (LaunchWinFile), 114 (LaunchFile) or 115 (GoToRFile) take newValue as Latin-1 (other
 * characters are left out), 129 (LaunchUnicodeFile) and 130 (GoToRUnicodeFile) as Unicode. An
 * annotation without an action, or whose action has no kind, gets one of the tag's kind (URI for
 * 111, Launch for 113, 114 and 129, GoToR for 115 and 130). Returns 1; 0 for another tag, an
 * index that names no annotation dictionary, or an action of another kind (it stays as it was,
 * since the value would never be used).
 */
ZARVEL_API int32_t ZarvelSetAnnotStrProperty(int32_t id, int32_t index, int32_t tag,
    const char* newValue) ZARVEL_NOEXCEPT;

/* Rendering: pages as images, metafiles and EPS, in files, in memory and on canvas device contexts, printing, and the drawing settings. The GDI+ file name is kept but selects nothing on Linux: the drawing is built in. Printers are CUPS destinations, named in UTF-8 */

/*
 * Rendering draws a page of the selected document as it shows (its visible area, rotated as the
 * page says) with the library's own renderer; the selected page is selected again afterwards. A
 * resolution is in dots per inch: a page of 612 by 792 points at 72 dpi is 612 by 792 pixels.
 * Output formats: 0 BMP (Windows bitmap), 1 JPEG, 2 WMF (Windows metafile), 3 EMF (enhanced
 * metafile), 4 EPS (Encapsulated PostScript), 5 PNG, 6 GIF, 7 TIFF, 8 ImageTarget (enhanced
 * metafile of the rotated page, framed as the bitmap is). The settings SetGDIPlusOptions keeps
 * are carried by every render and print of the instance. A render that is refused or that met a
 * problem leaves a message for LastRenderError.
 * Printing goes to CUPS destinations. The choice of printer and its settings is shared by the
 * whole process, and a print request holds it while it runs. A print options word (PrintOptions)
 * holds the page scaling in bits 0 to 3 (0 ActualSize (the page at its own size, from the
 * paper's top left corner), 1 FitToPaper (scaled up or down to fit the printable area, centred),
 * 2 ShrinkToFit (scaled down to fit when larger than the printable area, never enlarged,
 * centred)), auto-rotation in bit 4 (turns a page to the paper's orientation) and a job title's
 * index in bits 8 to 23.
 */

/*
 * The name of the system's default print destination; "" when there is none.
 */
ZARVEL_API const char* ZarvelGetDefaultPrinterName(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The paper sources (input trays) of the printer printerName (a destination name or a custom
 * printer's name from NewCustomPrinter), one per line as `number,"name"` followed by CR LF,
 * numbered from 1 in the order the printer lists them. "" when the printer has no sources,
 * cannot be read, or a print request runs. An unknown name is selected all the same and gives
 * "".
 */
ZARVEL_API const char* ZarvelGetPrinterBins(int32_t id, const char* printerName) ZARVEL_NOEXCEPT;

/*
 * The names of the print destinations, each in double quotes, separated by commas, as
 * `"office","photo"`; "" when there are none.
 */
ZARVEL_API const char* ZarvelGetPrinterNames(int32_t id) ZARVEL_NOEXCEPT;

/*
 * The message the last render or print of the instance left: why a render was refused (a
 * resolution below 1 dpi, a picture over 32767 pixels a side or over 134217728 pixels) or what
 * the renderer could not draw. "" when there is none; each render clears it.
 */
ZARVEL_API const char* ZarvelLastRenderError(int32_t id) ZARVEL_NOEXCEPT;

/*
 * Makes a custom printer over the destination realPrinterName (not checked now) that
 * SetupCustomPrinter gives settings to, and returns its name, 32 hexadecimal digits, to pass as
 * a printer name to the print functions and GetPrinterBins. The custom printers live as long as
 * the instance.
 */
ZARVEL_API const char* ZarvelNewCustomPrinter(int32_t id,
    const char* realPrinterName) ZARVEL_NOEXCEPT;

/*
 * Prints pages startPage to endPage (1-based; clamped to 1 and the page count; an endPage before
 * startPage prints one page) of the selected document on printerName (a destination name, or a
 * custom printer's name, whose settings are applied). options is a print options word from
 * PrintOptions, or just a 0 ActualSize (the page at its own size, from the paper's top left
 * corner), 1 FitToPaper (scaled up or down to fit the printable area, centred), 2 ShrinkToFit
 * (scaled down to fit when larger than the printable area, never enlarged, centred) code.
 * Returns 1 when the job was handed to the spooler; 0 when it could not be, or another print
 * request runs. The selected page is selected again. While RequestPrinterStatus tracks jobs, the
 * job can be followed.
 */
ZARVEL_API int32_t ZarvelPrintDocument(int32_t id, const char* printerName, int32_t startPage,
    int32_t endPage, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Prints pages startPage to endPage with the options word options as PrintDocument does, with
 * the settings of printerName, but writes the job's PDF to the file fileName (UTF-8) instead of
 * sending it to the spooler. Returns 1; 0 when fileName is "" or the job fails.
 */
ZARVEL_API int32_t ZarvelPrintDocumentToFile(int32_t id, const char* printerName, int32_t startPage,
    int32_t endPage, int32_t options, const char* fileName) ZARVEL_NOEXCEPT;

/*
 * Makes a print options word: pageScaling (0 ActualSize (the page at its own size, from the
 * paper's top left corner), 1 FitToPaper (scaled up or down to fit the printable area, centred),
 * 2 ShrinkToFit (scaled down to fit when larger than the printable area, never enlarged,
 * centred); only its low 4 bits are kept), autoRotate 1 to turn each page to the paper's
 * orientation (other values do not), and the job title `title` (UTF-8; "" for none), kept by the
 * instance for as long as it lives. Returns the word; past 65086 titles the title is no longer
 * kept and the word carries none.
 */
ZARVEL_API int32_t ZarvelPrintOptions(int32_t id, int32_t pageScaling, int32_t autoRotate,
    const char* title) ZARVEL_NOEXCEPT;

/*
 * Renders pages startPage to endPage of the selected document (swapped when reversed, clamped to
 * the page count) at dpi dots per inch, each to its own file in the format options (0 BMP
 * (Windows bitmap), 1 JPEG, 2 WMF (Windows metafile), 3 EMF (enhanced metafile), 4 EPS
 * (Encapsulated PostScript), 5 PNG, 6 GIF, 7 TIFF, 8 ImageTarget (enhanced metafile of the
 * rotated page, framed as the bitmap is)), on several threads. The file name fileName (UTF-8) is
 * a pattern: each "%p" in it becomes the page number, or, when it has none, the page number goes
 * before the extension ("page.png" gives "page1.png", "page2.png", ...). PNG files take the
 * transparent colour of SetPNGTransparencyColor. Returns 1 when every file was written; 0 when
 * no document has pages, options names no format, fileName is "", or a file cannot be written
 * (the rest are not written). A page the renderer refuses (dpi < 1, a picture too large) gets no
 * file and makes the result 0, while the other pages are still written; LastRenderError then
 * holds the first refused page's reason, otherwise the last page's message.
 */
ZARVEL_API int32_t ZarvelRenderDocumentToFile(int32_t id, int32_t dpi, int32_t startPage,
    int32_t endPage, int32_t options, const char* fileName) ZARVEL_NOEXCEPT;

/*
 * Renders page `page` (1-based, clamped to the document) of the selected document at dpi dots
 * per inch onto the canvas device context dc from GetCanvasDC. Returns 1; 0 when dc names no
 * canvas of the instance, the document has no pages, or the render is refused (LastRenderError
 * says why).
 */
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

/*
 * Renders page `page` (1-based, clamped to the first or last page) of the selected document at
 * dpi dots per inch and returns the picture's bytes in the format options (0 BMP (Windows
 * bitmap), 1 JPEG, 2 WMF (Windows metafile), 3 EMF (enhanced metafile), 4 EPS (Encapsulated
 * PostScript), 5 PNG, 6 GIF, 7 TIFF, 8 ImageTarget (enhanced metafile of the rotated page,
 * framed as the bitmap is)); use StringResultLength for their length. JPEG takes the quality
 * SetJPEGQuality set. "" when options names no format, the document has no pages, or the render
 * is refused (LastRenderError says why).
 */
ZARVEL_API const char* ZarvelRenderPageToString(int32_t id, int32_t dpi, int32_t page,
    int32_t options) ZARVEL_NOEXCEPT;

/*
 * Controls and reads the tracking of print jobs. statusCommand: 100 stop tracking, 101 track the
 * next jobs, 102 whether tracking is on (1/0), 103 track and hold the next job paused at the
 * spooler, 104 stop holding, 105 whether holding is on; these return 1 (or the answer). With
 * tracking on, about the last job printed: 200 1 when the job can be read, 201 its job id, 202
 * its priority, 203 its place in the queue, 204 its pages (impressions), 205 the pages printed,
 * 206 the milliseconds since it was made, 207 its data type (1 raw, 3 text, 0 other), 300 its
 * status bits, 301 to 314 one status bit each (1 paused, 2 error, 3 deleting, 4 spooling, 5
 * printing, 6 offline, 7 paper out, 8 printed, 9 deleted, 10 blocked, 11 user intervention, 12
 * restart, 13 complete, 14 retained; 1 set, 0 not); 401 hold, 402 release, 403 cancel the job (1
 * done). 0 for any other code, when tracking is off, or when the job cannot be read.
 */
ZARVEL_API int32_t ZarvelRequestPrinterStatus(int32_t id, int32_t statusCommand) ZARVEL_NOEXCEPT;

/*
 * Kept for callers that name a drawing library file: the drawing is built in and nothing is
 * loaded. Stores dllFileName (UTF-8) when the file exists. Returns 1; 0 when dllFileName is ""
 * or names no file.
 */
ZARVEL_API int32_t ZarvelSetGDIPlusFileName(int32_t id, const char* dllFileName) ZARVEL_NOEXCEPT;

/*
 * Sets a drawing setting of the instance's renders and prints. optionID: 0 FullCanvas (draw at
 * fractional positions (on) or at positions rounded to whole pixels without anti-aliasing (off);
 * on by default), 1 AntiAlias (smooth edges and scaled images while FullCanvas is on; on by
 * default), 2 Reserved (kept and returned but changes nothing). newValue 1 turns it on, 0 off.
 * Returns 1; 0 when optionID is no setting or newValue is neither 0 nor 1.
 */
ZARVEL_API int32_t ZarvelSetGDIPlusOptions(int32_t id, int32_t optionID,
    int32_t newValue) ZARVEL_NOEXCEPT;

/*
 * Gives the custom printer customPrinterName (from NewCustomPrinter) a setting, applied when it
 * prints. setting and its range: 1 paper size code (1 to 68), 2 paper length and 3 paper width
 * (tenths of a millimetre, from 1; they override that side of the paper size), 4 copies (from
 * 1), 5 quality (1 high to 4 draft), 6 colour (1 monochrome, 2 colour), 7 sides (1 one-sided, 2
 * two-sided on the long edge, 3 on the short edge), 8 collate (0 or 1), 9 paper source (1-based,
 * as GetPrinterBins numbers them), 10 media type (1-based, in the printer's list), 11
 * orientation (1 portrait, 2 landscape). Returns 1; 0 when the name names no custom printer,
 * setting is out of 1 to 11 or newValue out of its range.
 */
ZARVEL_API int32_t ZarvelSetupCustomPrinter(int32_t id, const char* customPrinterName,
    int32_t setting, int32_t newValue) ZARVEL_NOEXCEPT;

/* Direct access to files: open, pages, information, form fields, captured pages, page text, images, rendering, append and save as */

/*
 * Direct access works on a PDF file without loading it whole: objects are read when needed and
 * changes are kept in memory until DAAppendFile adds them to the file as an update or
 * DASaveAsFile writes a new file. The open documents of the instance are not touched. A file
 * handle (from DAOpenFile) names an open file; a page reference (from DAFindPage, DANewPage)
 * names a page of that file and stays valid while the file is open, whatever pages move;
 * captured pages and image lists have handles of their own. All handles belong to the file and
 * end when it is closed, appended or saved. Sizes and positions are in points (72 to the inch)
 * in the page's own coordinates, from its bottom left corner. Page text options are those of
 * GetPageText (0 to 4; 1 gives the records of 2).
 */

/*
 * Appends the changes of the file fileHandle to the file itself as an incremental update (after
 * setting its ModDate) and closes it. Returns 1; 2 when the file is open read-only (it stays
 * open); 0 when fileHandle names no open file or the update cannot be written (the file stays
 * open).
 */
ZARVEL_API int32_t ZarvelDAAppendFile(int32_t id, int32_t fileHandle) ZARVEL_NOEXCEPT;

/*
 * As DACapturePageEx with boxOption 0: captures page pageRef of the file fileHandle framed by
 * its media box.
 */
ZARVEL_API int32_t ZarvelDACapturePage(int32_t id, int32_t fileHandle,
    int32_t pageRef) ZARVEL_NOEXCEPT;

/*
 * Turns page pageRef of the file fileHandle into a captured page, a drawing that
 * DADrawCapturedPage places on other pages: the page's content and resources become a form
 * object framed by its media box (boxOption 0) or crop box (1; the media box when it has none).
 * The page's content is then emptied and the page taken out of the page tree. Returns the
 * captured page's handle; 0 when fileHandle or pageRef names nothing.
 */
ZARVEL_API int32_t ZarvelDACapturePageEx(int32_t id, int32_t fileHandle, int32_t pageRef,
    int32_t boxOption) ZARVEL_NOEXCEPT;

/*
 * Closes the file fileHandle, dropping the changes not appended or saved. Returns 1; 0 when it
 * names no open file.
 */
ZARVEL_API int32_t ZarvelDACloseFile(int32_t id, int32_t fileHandle) ZARVEL_NOEXCEPT;

/*
 * Draws the captured page capturedPage of the file fileHandle on page destPageRef of the same
 * file, scaled into the rectangle whose bottom left corner is left, bottom, width by height
 * points wide and high (a negative size mirrors it). The drawing is added after the page's
 * content. Returns 1; 0 when a handle names nothing or a number is not finite.
 */
ZARVEL_API int32_t ZarvelDADrawCapturedPage(int32_t id, int32_t fileHandle, int32_t capturedPage,
    int32_t destPageRef, double left, double bottom, double width, double height) ZARVEL_NOEXCEPT;

/*
 * The text of page pageRef of the file fileHandle, UTF-8, in the form options selects (as
 * GetPageText, 0 to 4). "" when a handle names nothing, the page has no content, or options is
 * no mode.
 */
ZARVEL_API const char* ZarvelDAExtractPageText(int32_t id, int32_t fileHandle, int32_t pageRef,
    int32_t options) ZARVEL_NOEXCEPT;

/*
 * The page reference of page `page` (1-based, in the file's current order) of the file
 * fileHandle; the same page gives the same reference. 0 when there is no such page.
 */
ZARVEL_API int32_t ZarvelDAFindPage(int32_t id, int32_t fileHandle, int32_t page) ZARVEL_NOEXCEPT;

/*
 * The number of top-level form fields of the file fileHandle (the entries of its form's field
 * list).
 */
ZARVEL_API int32_t ZarvelDAGetFormFieldCount(int32_t id, int32_t fileHandle) ZARVEL_NOEXCEPT;

/*
 * The full title (the titles of the field and its parents joined by ".") of top-level field
 * fieldIndex (1-based) of the file fileHandle, UTF-8; "" for an index out of range.
 */
ZARVEL_API const char* ZarvelDAGetFormFieldTitle(int32_t id, int32_t fileHandle,
    int32_t fieldIndex) ZARVEL_NOEXCEPT;

/*
 * The value of top-level field fieldIndex (1-based) of the file fileHandle as text (UTF-8),
 * inherited from its parents when it has none; "" when the value is not text (a check box's
 * state name, for example) or the index is out of range.
 */
ZARVEL_API const char* ZarvelDAGetFormFieldValue(int32_t id, int32_t fileHandle,
    int32_t fieldIndex) ZARVEL_NOEXCEPT;

/*
 * The bytes of image imageIndex (1-based) of the image list imageListHandle of the file
 * fileHandle: a BMP file of the decoded image, or a TIFF file holding the CCITT fax data of a
 * fax image (DAGetImageIntProperty 400 tells which). "" for a handle or index that names
 * nothing.
 */
ZARVEL_API const char* ZarvelDAGetImageDataToString(int32_t id, int32_t fileHandle,
    int32_t imageListHandle, int32_t imageIndex) ZARVEL_NOEXCEPT;

/*
 * A corner of image imageIndex (1-based) of the image list imageListHandle of the file
 * fileHandle as the page draws it, in points: propertyID 501 and 502 the x and y of the top left
 * corner, 503/504 top right, 505/506 bottom right, 507/508 bottom left (corners of the image as
 * drawn; a rotated image has them turned). 0.0 for another propertyID or a handle or index that
 * names nothing.
 */
ZARVEL_API double ZarvelDAGetImageDblProperty(int32_t id, int32_t fileHandle,
    int32_t imageListHandle, int32_t imageIndex, int32_t propertyID) ZARVEL_NOEXCEPT;

/*
 * A fact of image imageIndex (1-based) of the image list imageListHandle of the file fileHandle:
 * propertyID 400 the kind of its data (2 BMP, 3 TIFF with fax data), 401 its width and 402 its
 * height in pixels. 0 for another propertyID or a handle or index that names nothing.
 */
ZARVEL_API int32_t ZarvelDAGetImageIntProperty(int32_t id, int32_t fileHandle,
    int32_t imageListHandle, int32_t imageIndex, int32_t propertyID) ZARVEL_NOEXCEPT;

/*
 * The number of images in the image list imageListHandle of the file fileHandle; 0 when a handle
 * names nothing.
 */
ZARVEL_API int32_t ZarvelDAGetImageListCount(int32_t id, int32_t fileHandle,
    int32_t imageListHandle) ZARVEL_NOEXCEPT;

/*
 * The value of the document information entry key (such as Title, Author, Subject, Keywords,
 * Creator, Producer, CreationDate, ModDate; names compare with case) of the file fileHandle as
 * text, UTF-8; "" when there is none.
 */
ZARVEL_API const char* ZarvelDAGetInformation(int32_t id, int32_t fileHandle,
    const char* key) ZARVEL_NOEXCEPT;

/*
 * The highest object number of the file fileHandle, new objects included; objects are numbered 1
 * to this.
 */
ZARVEL_API int32_t ZarvelDAGetObjectCount(int32_t id, int32_t fileHandle) ZARVEL_NOEXCEPT;

/*
 * The PDF source text of object objectNumber of the file fileHandle as it would be written now
 * (changes included), without its "obj" frame; "" when there is no such object.
 */
ZARVEL_API const char* ZarvelDAGetObjectSource(int32_t id, int32_t fileHandle,
    int32_t objectNumber) ZARVEL_NOEXCEPT;

/*
 * The decoded content of page pageRef of the file fileHandle: its content streams joined (the
 * drawing operators). "" when a handle names nothing or the page has no content.
 */
ZARVEL_API const char* ZarvelDAGetPageContent(int32_t id, int32_t fileHandle,
    int32_t pageRef) ZARVEL_NOEXCEPT;

/*
 * The number of pages of the file fileHandle; 0 when it names no open file.
 */
ZARVEL_API int32_t ZarvelDAGetPageCount(int32_t id, int32_t fileHandle) ZARVEL_NOEXCEPT;

/*
 * The height in points of the media box of page pageRef of the file fileHandle (as it has or
 * inherits it); 0.0 when a handle names nothing.
 */
ZARVEL_API double ZarvelDAGetPageHeight(int32_t id, int32_t fileHandle,
    int32_t pageRef) ZARVEL_NOEXCEPT;

/*
 * Renders page pageRef of the file fileHandle to find the images it draws, and returns the
 * handle of a list of them, read with DAGetImageListCount and the DAGetImage functions; 0 when a
 * handle names nothing.
 */
ZARVEL_API int32_t ZarvelDAGetPageImageList(int32_t id, int32_t fileHandle,
    int32_t pageRef) ZARVEL_NOEXCEPT;

/*
 * The width in points of the media box of page pageRef of the file fileHandle (as it has or
 * inherits it); 0.0 when a handle names nothing.
 */
ZARVEL_API double ZarvelDAGetPageWidth(int32_t id, int32_t fileHandle,
    int32_t pageRef) ZARVEL_NOEXCEPT;

/*
 * Takes page pageRef out of the page tree of the file fileHandle; its objects stay. Returns 1; 0
 * when a handle names nothing.
 */
ZARVEL_API int32_t ZarvelDAHidePage(int32_t id, int32_t fileHandle,
    int32_t pageRef) ZARVEL_NOEXCEPT;

/*
 * Moves page pageRef of the file fileHandle next to page targetPageRef: before it when options
 * is 0, after it for any other value. Returns 1; 0 when a handle names nothing or both name the
 * same page.
 */
ZARVEL_API int32_t ZarvelDAMovePage(int32_t id, int32_t fileHandle, int32_t pageRef,
    int32_t targetPageRef, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Appends a blank page of 612 by 792 points to the file fileHandle. Returns its page reference;
 * 0 when fileHandle names no open file or the page tree cannot be changed.
 */
ZARVEL_API int32_t ZarvelDANewPage(int32_t id, int32_t fileHandle) ZARVEL_NOEXCEPT;

/*
 * Appends pageCount blank pages of 612 by 792 points to the file fileHandle (none when pageCount
 * < 1). Returns the file's page count afterwards; 0, nothing added, when fileHandle names no
 * open file or pageCount is above 99999.
 */
ZARVEL_API int32_t ZarvelDANewPages(int32_t id, int32_t fileHandle,
    int32_t pageCount) ZARVEL_NOEXCEPT;

/*
 * Opens the PDF file fileName (UTF-8) for direct access, for reading and writing (no other
 * program may write it meanwhile), with password, the user or owner password of an encrypted
 * file ("" for none). When the file cannot be opened for writing, it is opened read-only without
 * saying so. Returns the file handle; 0 on failure, with the error code: 401 CouldNotOpen (the
 * file cannot be opened), 404 BadPassword (the file is encrypted and the password was not
 * accepted, or its encryption is not one the library reads), 409 BadStructure (the file is not
 * PDF, its cross-reference cannot be read or it leads to no page tree), 411 FileNotFound (there
 * is no file of that name).
 */
ZARVEL_API int32_t ZarvelDAOpenFile(int32_t id, const char* fileName,
    const char* password) ZARVEL_NOEXCEPT;

/*
 * As DAOpenFile (fileName, password), but read-only: the file is shared with other readers and
 * DAAppendFile refuses it (DASaveAsFile works).
 */
ZARVEL_API int32_t ZarvelDAOpenFileReadOnly(int32_t id, const char* fileName,
    const char* password) ZARVEL_NOEXCEPT;

/*
 * The rotation of page pageRef of the file fileHandle in degrees as it has or inherits it; 0
 * when it has none or a handle names nothing.
 */
ZARVEL_API int32_t ZarvelDAPageRotation(int32_t id, int32_t fileHandle,
    int32_t pageRef) ZARVEL_NOEXCEPT;

/*
 * Renders page pageRef of the file fileHandle at dpi dots per inch onto the canvas device
 * context dc from GetCanvasDC. Returns 1; 0 when a handle names nothing or the render is refused
 * (LastRenderError says why).
 */
ZARVEL_API int32_t ZarvelDARenderPageToDC(int32_t id, int32_t fileHandle, int32_t pageRef,
    int32_t dpi, int32_t dc) ZARVEL_NOEXCEPT;

/*
 * Renders page pageRef of the file fileHandle at dpi dots per inch and writes it to the file
 * fileName (UTF-8) in the format options: 0 BMP (Windows bitmap), 1 JPEG, 2 WMF (Windows
 * metafile), 3 EMF (enhanced metafile), 4 EPS (Encapsulated PostScript), 5 PNG, 6 GIF, 7 TIFF, 8
 * ImageTarget (enhanced metafile of the rotated page, framed as the bitmap is). JPEG takes the
 * quality SetJPEGQuality set. Returns 1; 0 when fileName is "", a handle names nothing, options
 * names no format, the render is refused (LastRenderError says why) or the file cannot be
 * written.
 */
ZARVEL_API int32_t ZarvelDARenderPageToFile(int32_t id, int32_t fileHandle, int32_t pageRef,
    int32_t options, int32_t dpi, const char* fileName) ZARVEL_NOEXCEPT;

/*
 * Renders page pageRef of the file fileHandle at dpi dots per inch and returns the picture's
 * bytes in the format options (0 BMP (Windows bitmap), 1 JPEG, 2 WMF (Windows metafile), 3 EMF
 * (enhanced metafile), 4 EPS (Encapsulated PostScript), 5 PNG, 6 GIF, 7 TIFF, 8 ImageTarget
 * (enhanced metafile of the rotated page, framed as the bitmap is)); "" on failure
 * (LastRenderError says why a render was refused).
 */
ZARVEL_API const char* ZarvelDARenderPageToString(int32_t id, int32_t fileHandle, int32_t pageRef,
    int32_t options, int32_t dpi) ZARVEL_NOEXCEPT;

/*
 * Sets the rotation of page pageRef of the file fileHandle to angle degrees (a multiple of 90,
 * clockwise). relative is ignored: the angle is always absolute. Returns 1; 0 when angle is no
 * multiple of 90 or a handle names nothing.
 */
ZARVEL_API int32_t ZarvelDARotatePage(int32_t id, int32_t fileHandle, int32_t pageRef,
    int32_t angle, int32_t relative) ZARVEL_NOEXCEPT;

/*
 * Writes the file fileHandle with its changes (after setting its ModDate) as a whole new file
 * outputFileName (UTF-8) and closes it. The output is written beside its place and takes its
 * name when complete; it may not name the open file. Returns 1; 0 with error code 501 when
 * fileHandle names no open file, 402 when the output names the open file or cannot be replaced,
 * 403 when writing failed (the file then stays open). Error code 0 on success.
 */
ZARVEL_API int32_t ZarvelDASaveAsFile(int32_t id, int32_t fileHandle,
    const char* outputFileName) ZARVEL_NOEXCEPT;

/*
 * Writes the bytes DAGetImageDataToString gives for image imageIndex of the image list
 * imageListHandle of the file fileHandle to the file imageFileName (UTF-8), replacing it.
 * Returns 1; 0 when a handle or index names nothing, imageFileName is "", or the file cannot be
 * written.
 */
ZARVEL_API int32_t ZarvelDASaveImageDataToFile(int32_t id, int32_t fileHandle,
    int32_t imageListHandle, int32_t imageIndex, const char* imageFileName) ZARVEL_NOEXCEPT;

/*
 * Sets the document information entry key (such as Title or Author) of the file fileHandle to
 * newValue (UTF-8); the file gets an information dictionary when it has none. Returns 1; 0 when
 * fileHandle names no open file.
 */
ZARVEL_API int32_t ZarvelDASetInformation(int32_t id, int32_t fileHandle, const char* key,
    const char* newValue) ZARVEL_NOEXCEPT;

/*
 * Sets the media box and crop box of page pageRef of the file fileHandle to width by height
 * points from (0, 0). Returns 1; 0 when a size is not a positive finite number or a handle names
 * nothing.
 */
ZARVEL_API int32_t ZarvelDASetPageSize(int32_t id, int32_t fileHandle, int32_t pageRef,
    double width, double height) ZARVEL_NOEXCEPT;

/* File-to-file operations and signing: encrypt, decrypt, analyse, merge, extract pages, sign */

/*
 * These functions work from file to file without loading a document: the open documents are not
 * touched. File names are UTF-8. An output is written to a work file beside it and takes the
 * output's name only when complete, so a failure leaves an existing file as it was; an output
 * that names an input is refused. They leave error codes for LastErrorCode: 401
 * MissingOrUnreadable (an input file is missing or cannot be read), 402 BadOutput (the output
 * names an input or cannot be replaced), 403 WriteFailed (writing the output failed), 404
 * BadPassword (the password was not accepted), 405 NotEncrypted (the input is not encrypted),
 * 406 AlreadyEncrypted (the input is already encrypted), 407 BadStrength (the key strength is no
 * KeyStrength code), 408 BadPermissions (the permission word lacks its check byte), 409
 * BadStructure (the input is not PDF or its structure is damaged), 410 EncryptedMerge (a file to
 * merge is encrypted).
 */

/*
 * Reads the facts of the file inputFileName, opened with password (user or owner; "" for an
 * unencrypted file), and keeps them as an analysis, read with GetAnalysisInfo. Returns the
 * analysis id; 0 on failure, with error code 401, 409 or 404.
 */
ZARVEL_API int32_t ZarvelAnalyseFile(int32_t id, const char* inputFileName,
    const char* password) ZARVEL_NOEXCEPT;

/*
 * Writes the encrypted file inputFileName, opened with password (user or owner), to
 * outputFileName without encryption. Returns 1; 0 on failure, with the error code (405 when the
 * input is not encrypted, 404 for a wrong password).
 */
ZARVEL_API int32_t ZarvelDecryptFile(int32_t id, const char* inputFileName,
    const char* outputFileName, const char* password) ZARVEL_NOEXCEPT;

/*
 * Frees the analysis analysisID. Returns 1; 0 when it names no analysis of the instance.
 */
ZARVEL_API int32_t ZarvelDeleteAnalysis(int32_t id, int32_t analysisID) ZARVEL_NOEXCEPT;

/*
 * Writes the unencrypted file inputFileName to outputFileName encrypted with ownerPassword and
 * userPassword (either may be ""), the key strength strength (0 RC4With40Bits (RC4 with a 40-bit
 * key, PDF 1.4 readers and older), 1 RC4With128Bits (RC4 with a 128-bit key), 2 AESWith128Bits
 * (AES with a 128-bit key; the file becomes PDF 1.6)) and the permission word permissions from
 * EncodePermissions. Returns 1; 0 on failure, with the error code (406 when the input is
 * encrypted, 407, 408).
 */
ZARVEL_API int32_t ZarvelEncryptFile(int32_t id, const char* inputFileName,
    const char* outputFileName, const char* ownerPassword, const char* userPassword,
    int32_t strength, int32_t permissions) ZARVEL_NOEXCEPT;

/*
 * The decoded content stream of page `page` (1-based) of the file inputFileName, opened with
 * password: the page's drawing operators, its content streams joined. "" when there is no such
 * page or it has no content, and on failure with error code 401, 409 or 404.
 */
ZARVEL_API const char* ZarvelExtractFilePageContent(int32_t id, const char* inputFileName,
    const char* password, int32_t page) ZARVEL_NOEXCEPT;

/*
 * The text of page `page` (1-based) of the file inputFileName, opened with password, UTF-8, in
 * the form options selects as for GetPageText (0 to 4; 1 gives the records of 2). "" when there
 * is no such page or it has no content, and on failure with error code 401, 409 or 404.
 */
ZARVEL_API const char* ZarvelExtractFilePageText(int32_t id, const char* inputFileName,
    const char* password, int32_t page, int32_t options) ZARVEL_NOEXCEPT;

/*
 * Writes the pages of rangeText (page numbers and ranges of the file inputFileName, such as
 * "1-3,7") to the new file outputFileName with what they need; the document's other objects are
 * left out. An encrypted input is copied as stored and stays encrypted. Returns 1; 0 on failure,
 * with the error code (409 for a range list that selects no page or a damaged file; 404 for an
 * encrypted input whose empty user password does not open it and whose objects sit in object
 * streams).
 */
ZARVEL_API int32_t ZarvelExtractFilePages(int32_t id, const char* inputFileName,
    const char* outputFileName, const char* rangeText) ZARVEL_NOEXCEPT;

/*
 * One fact of the analysis analysisID, by item: 0 the file's full path, 1 its size in bytes, 2
 * Author, 3 Title, 4 Subject, 5 Keywords, 6 Creator, 7 Producer, 8 the PDF version, 9 the page
 * count, 10 CreationDate, 11 ModDate, 13 the password used ("None", "Owner" or "User"), 14
 * whether the file grants usage rights ("Yes"/"No"), 15 the name of the usage rights, 20 to 30
 * the SecurityInfo answers for items 0 to 10 as decimal text, 31 the form field count. Items 12
 * and 16 to 19 are "". "" for item out of 0 to 31 or an id that names no analysis.
 */
ZARVEL_API const char* ZarvelGetAnalysisInfo(int32_t id, int32_t analysisID,
    int32_t item) ZARVEL_NOEXCEPT;

/*
 * The XML metadata (XMP) of the document in the file inputFileName, deciphered when the empty
 * user password opens it. "" when there is none, and on failure with error code 401, 409 or 404.
 */
ZARVEL_API const char* ZarvelGetFileMetadata(int32_t id, const char* inputFileName) ZARVEL_NOEXCEPT;

/*
 * Joins the files of the file list listName, in list order, into outputFileName, object by
 * object (pages, form fields and their fonts; outlines are not joined). Files that are missing,
 * unreadable, encrypted or damaged are left out. A message per listed file (such as "File merged
 * successfully, 3 pages" or "File is encrypted or may be corrupt") is put in the file list named
 * listName followed by "Result", made anew. Returns the number of files merged; 0 when fewer
 * than two are usable (nothing is written), the list is missing, or the writing failed (error
 * code 401, 402 or 403).
 */
ZARVEL_API int32_t ZarvelMergeFileListFast(int32_t id, const char* listName,
    const char* outputFileName) ZARVEL_NOEXCEPT;

/*
 * Writes the pages of secondFileName after those of firstFileName to outputFileName, with the
 * form fields and outlines of both. Returns 1; 0 on failure, with the error code (410 when
 * either input is encrypted).
 */
ZARVEL_API int32_t ZarvelMergeFiles(int32_t id, const char* firstFileName,
    const char* secondFileName, const char* outputFileName) ZARVEL_NOEXCEPT;

/*
 * Signs the file inputFileName (opened with inputPassword) with the certificate and private key
 * of the PKCS#12 file pfxFileName (opened with pfxPassword) and writes it, with the signature
 * appended as an incremental update, to outputFileName. The signature goes in the signature
 * field fieldName (UTF-8), which is made, invisible on page 1, when there is none; reason,
 * location and contactInfo are written in the signature. The signature is PKCS#7 over the SHA-1
 * digest (adbe.pkcs7.sha1). Returns a result code, not 1/0: 1 Signed (signed and written), 2
 * InputMissing (the input file is missing), 3 InputUnreadable (the input cannot be read, or its
 * password was not accepted), 4 InputNotPdf (the input is not PDF), 5 PfxMissing (the PFX file
 * is missing), 6 PfxUnreadable (the PFX file cannot be read), 7 PfxImportFailed (the PFX file
 * cannot be opened with its password), 8 NotPfx (the PFX file holds no PKCS#12 data), 9
 * NoPrivateKey (the PFX file holds no private key with its certificate), 10 WriteFailed (the
 * output cannot be written, or names the input), 11 SignFailed (no page for a new field, no
 * signature made, or the signature too long), 12 NoFieldName (the field name is empty). Leaves
 * no error code.
 */
ZARVEL_API int32_t ZarvelSignFile(int32_t id, const char* inputFileName, const char* inputPassword,
    const char* fieldName, const char* outputFileName, const char* pfxFileName,
    const char* pfxPassword, const char* reason, const char* location,
    const char* contactInfo) ZARVEL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ZARVEL_H */
