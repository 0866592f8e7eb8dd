// Faces of a TrueType collection ("ttcf") taken out as standalone fonts.
//
// A face's directory counts its table offsets from the start of the
// collection, and faces share tables that may lie before the face's own
// header; cutting the collection at the header and rebasing the offsets
// would wrap those below zero. Embedding a face writes it out whole instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

// Where each face's table directory starts; empty unless `collection` is a
// "ttcf" whose offset list fits in it.
std::vector<uint32_t> CollectionFaceOffsets(std::string_view collection);

// Face `faceIndex` as an sfnt of its own: the face's table directory with
// the same tags, checksums and lengths, offsets counted from the new header,
// each table once, padded to four bytes. "" when the collection or the face
// is damaged (a table outside the data, tables that together outgrow it).
std::string ExtractCollectionFace(std::string_view collection, uint32_t faceIndex);

}  // namespace zarvel
