// The images already on a document's pages, made image objects of its
// image list so that callers can select, save and reuse them.
#pragma once

#include <cstdint>
#include <string>

namespace zarvel {

class TPDFDocument;
class TPDFStream;

// Every image XObject the pages' resources name (forms searched too, each
// once), decoded and added to the document's image list with the BMP of
// its pixels, or for fax data the TIFF that holds it, as stored data. An
// image already in the list, or one that does not decode, is passed over.
// Gives the number added; 0 for a document without an image list.
int32_t FindImages(TPDFDocument& document);

// The file FindImages keeps for an image XObject: the BMP of its pixels, or
// for fax data the TIFF that holds it; empty when it does not decode.
std::string ImageFileOf(TPDFStream* image);

}  // namespace zarvel
