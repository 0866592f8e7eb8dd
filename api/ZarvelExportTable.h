// The export table (api/ZarvelExports.inc) read as data, and the texts made
// from it: the public header include/zarvel.h, the linker's version script and
// the reference docs/api.md.
// Used by the generator program that the build runs, and by the tests that
// hold the table against the catalog of exports and the built library.
#pragma once

#include <string>
#include <vector>

namespace zarvel {

struct TExportArgument {
  std::string Kind;  // "id", "I", "D", "S", "W" or "P"
  std::string Name;  // the parameter name in the header ("id" for the id)
};

struct TExportEntry {
  std::string Family;       // as the catalog names it
  std::string FamilyTitle;  // heads the group in the header
  std::string Target;       // "Api", "Instance" or "Library"
  std::string Name;         // the exported name, "Zarvel..."
  std::string Result;       // "I", "D" or "S"
  std::vector<TExportArgument> Arguments;
  std::string Description;  // what the header says above the declaration
  std::string FamilyNote;   // said once above the family's group


  // The kinds as the catalog writes them: "(id,I,P,I)".
  std::string KindList() const;
};

// The table's entries in table order. Throws std::runtime_error naming the
// line when the table is malformed (unknown kind, repeated name, ...).
const std::vector<TExportEntry>& ExportTable();

// The export's prototype as the header declares it, broken after a comma
// where it would pass the line width; ends in a newline.
std::string Declaration(const TExportEntry& entry);
// The header introduction's conventions (types, instances, results, strings,
// buffers) as plain paragraphs separated by empty lines.
std::string HeaderConventionsText();

// The whole text of include/zarvel.h.
std::string PublicHeaderText();
// A version script for the linker that makes only the table's names global.
std::string VersionScriptText();
// The reference for reading in a browser, docs/api.md: the conventions, the
// families with their notes and every export's prototype and description.
std::string ReferenceText();

}  // namespace zarvel
