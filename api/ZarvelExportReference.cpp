// The reference docs/api.md, made from the export table like the header: the
// same descriptions and prototypes, laid out for reading in a browser.
#include <string>
#include <string_view>

#include "api/ZarvelExportTable.h"

namespace zarvel {

namespace {

// Text of a description as Markdown: characters that Markdown reads as
// emphasis or markup are escaped, except inside `code` spans, which the
// descriptions use for argument names; "\n" starts a paragraph unless the
// text keeps its own line breaks.
std::string MarkdownText(std::string_view text, bool keepLines = false) {
  const auto isWordCharacter = [&text](size_t at) {
    if (at >= text.size()) return false;
    const char c = text[at];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  std::string markdown;
  bool inCode = false;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '`') inCode = !inCode;
    if (c == '\n' && !keepLines) {
      markdown += "\n\n";
      continue;
    }
    // An underscore inside a word (int32_t) is never emphasis.
    const bool inWord = c == '_' && at > 0 && isWordCharacter(at - 1) && isWordCharacter(at + 1);
    const bool special = c == '*' || c == '_' || c == '<' || c == '>' || c == '\\' || c == '[' || c == ']' ||
                         c == '#' || c == '|';
    if (!inCode && special && !inWord) markdown += '\\';
    markdown += c;
  }
  return markdown;
}

// The anchor GitHub-style renderers give a heading: lower case, spaces as
// dashes, other punctuation dropped.
std::string Anchor(std::string_view heading) {
  std::string anchor;
  for (char c : heading) {
    if (c >= 'A' && c <= 'Z')
      anchor += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
      anchor += c;
    else if (c == ' ')
      anchor += '-';
  }
  return anchor;
}

std::string FamilyHeading(const TExportEntry& entry) { return entry.Family + ": " + entry.FamilyTitle; }

std::string Contents() {
  std::string text = "## Families\n\n";
  std::string family;
  size_t count = 0;
  std::string line;
  auto flush = [&] {
    if (!line.empty()) text += line + " (" + std::to_string(count) + ")\n";
  };
  for (const TExportEntry& entry : ExportTable()) {
    if (entry.Family == family) {
      ++count;
      continue;
    }
    flush();
    family = entry.Family;
    count = 1;
    line = "- [" + MarkdownText(FamilyHeading(entry)) + "](#" + Anchor(FamilyHeading(entry)) + ")";
  }
  flush();
  return text + "\n";
}

std::string ExportSection(const TExportEntry& entry) {
  std::string text = "### " + entry.Name + "\n\n```c\n" + Declaration(entry) + "```\n\n";
  text += entry.Description.empty() ? std::string("Not described yet.") : MarkdownText(entry.Description);
  return text + "\n\n";
}

}  // namespace

std::string ReferenceText() {
  std::string text =
      "<!-- Generated from the export table api/ZarvelExports.inc: do not edit. After a change of the\n"
      "     table, run `cmake --build BUILD_DIR --target zarvel_reference`. -->\n"
      "# The C interface of libzarvel.so\n\n"
      "Every function the library exports, by family, as `include/zarvel.h` declares it. "
      "Include `<zarvel.h>` and link with `-lzarvel` (pkg-config name `zarvel`, CMake package `Zarvel`).\n\n"
      "## Conventions\n\n";
  text += MarkdownText(HeaderConventionsText(), true) + "\n";
  text += Contents();
  std::string family;
  for (const TExportEntry& entry : ExportTable()) {
    if (entry.Family != family) {
      family = entry.Family;
      text += "## " + MarkdownText(FamilyHeading(entry)) + "\n\n";
      if (!entry.FamilyNote.empty()) text += MarkdownText(entry.FamilyNote) + "\n\n";
    }
    text += ExportSection(entry);
  }
  while (text.ends_with("\n\n")) text.pop_back();
  return text;
}

}  // namespace zarvel
