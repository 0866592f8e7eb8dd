// The images already on a document's pages, made image objects of its
// image list so that callers can select, save and reuse them.
#pragma once

#include <cstdint>

namespace zarvel {

class TPDFDocument;

// Every image XObject the pages' resources name (forms searched too, each
// once), decoded and added to the document's image list with the BMP of
// its pixels, or for fax data the TIFF that holds it, as stored data. An
// image already in the list, or one that does not decode, is passed over.
// Gives the number added; 0 for a document without an image list.
int32_t FindImages(TPDFDocument& document);

}  // namespace zarvel
