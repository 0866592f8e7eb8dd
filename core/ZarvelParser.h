// Reading PDF object syntax into objects of a store.
//
// The parser reads exactly one value (which may be a nested dictionary or
// array) from the start of a byte string and never fails loudly: malformed
// input gives fewer objects, a shorter container or a TPDFNull; inside a
// dictionary only the damaged entry itself is lost. The words
// "obj", "endobj", "stream" and "endstream" and stream data belong to the
// indirect-object loader, which hands the parser the value's text only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ZarvelStructure.h"

namespace zarvel {

// NUL, TAB, LF, FF, CR and space.
constexpr bool IsPDFWhiteSpace(char c) {
  return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == ' ';
}

// The bytes that end a name or a keyword. "}" is deliberately not among
// them, so "/A}" is the one name "A}" and "true}" is not a keyword.
constexpr bool IsPDFDelimiter(char c) {
  switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '/': case '%': case '{':
      return true;
    default:
      return false;
  }
}

constexpr bool IsPDFDigit(char c) { return c >= '0' && c <= '9'; }

// The position after the white space and comment lines that start at `at`
// in `text` (the text's size when they run to its end).
size_t SkipPDFBlankAndComments(std::string_view text, size_t at);

// Reads "N G obj" at `at` of `text` (a bounded window of the file, so that
// a run of white space costs no more than the window): true when the header
// is whole, with the numbers it gives.
bool ReadObjectHeader(std::string_view text, size_t at, int64_t& number, int64_t& generation);

// Bytes added after a file's header line leave every offset early by as
// many; loading looks this far past an offset for what it should point at.
inline constexpr size_t kEarlyOffsetLead = 64;

// Where a section may start in `window` (the file from an offset that
// points a little before it, into the tail of the object before): the first
// line after `from` and within kEarlyOffsetLead that starts "xref" or an
// object header. npos when none does.
size_t SectionLineStart(std::string_view window, size_t from = 0);

// White space and comment lines an early offset may lead to before the
// object header it means.
inline constexpr size_t kObjectHeaderLead = 256;

// Where object `number`'s own header starts in `window` (the file from an
// offset that points a little before it, into the tail of the object before:
// "35\nendobj\n"), within kEarlyOffsetLead; npos when it is not that near.
size_t EarlyObjectHeaderIn(std::string_view window, int64_t number, int64_t generation);

// Where the text of object (number, generation) starts in `window`, the file
// from the offset its table gives (loading and direct access read objects
// by the same rule): 0 when a header starts there, the object's own header
// when it is a little further on, npos when the offset starts no header
// (one into the middle of another object, as a damaged update writes it):
// such an offset reads as no object and ends no other object's text.
size_t ObjectTextStart(std::string_view window, int64_t number, int64_t generation);

// Where a cross-reference section starts in `window`, the file from the
// offset the chain gives: 0 when "xref" or an object header starts there,
// else the first such line within kEarlyOffsetLead, else 0.
size_t SectionTextStart(std::string_view window);

constexpr bool IsPDFHexDigit(char c) {
  return IsPDFDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value of a hexadecimal digit, -1 for any other byte.
constexpr int32_t PDFHexDigitValue(char c) {
  if (IsPDFDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// How many dictionaries and arrays may be open at once. A container that
// would open deeper ends the parse there, as an unknown token would: every
// open container keeps what it has read so far. Far beyond any real file,
// and it keeps the recursion of the parser and of the writers shallow.
inline constexpr int32_t kPDFMaxNesting = 512;

// Parses one value from the start of `text` (white space and comments before
// it are skipped) into new objects of `store`. `consumed` receives the count
// of bytes read, leading white space included. Returns a new TPDFNull when
// nothing could be read; never nil. Objects made before the parse stopped
// stay registered in the store.
TPDFObject* ParsePDFObjectAt(TPDFStructure& store, std::string_view text, int32_t& consumed);

// The one value `text` holds, for text that callers hand in whole: nil (and
// what was read handed back to the store) unless every dictionary, array and
// string in it is closed, nesting stays within kPDFMaxNesting, no damaged
// dictionary entry was passed over and nothing but white space follows the
// value.
TPDFObject* ParseCompletePDFObject(TPDFStructure& store, std::string_view text);

// The bytes of a literal string given with its parentheses (the first and
// the last byte are dropped unread). Escapes are undone; raw CR bytes are
// kept as they are, unlike in the object parser.
std::string UnescapeLiteralString(std::string_view text);
// A name's text as written (after its "/") with each "#" and two
// hexadecimal digits read as the byte they stand for: the name a
// dictionary parsed from the same text holds as its key. A "#" without
// them stays, and a byte an escape produced never starts another escape.
std::string UnescapeName(std::string_view raw);

// The bytes of a hexadecimal string given with its angle brackets; empty
// unless the text starts with "<" and ends with ">". Letters and digits are
// read in pairs (an odd count gets a trailing "0"); a pair that is not
// hexadecimal gives the byte 0, other bytes are ignored.
std::string HexStringToBytes(std::string_view text);
std::string DecodeHexString(std::string_view text);

}  // namespace zarvel
