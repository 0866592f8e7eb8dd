#include "api/ZarvelExportTable.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "api/ZarvelCodeSets.h"
#include "api/ZarvelVersion.h"

namespace zarvel {

namespace {

// One line of the table as the preprocessor hands it over: a family line has
// no target, a description line has the target "doc" and its text as the
// name; the arguments are the stringized list, e.g. "(id, I(count))".
struct TTableLine {
  std::string_view Target;
  std::string_view Name;
  std::string_view Result;
  std::string_view Arguments;
};

constexpr TTableLine kTableLines[] = {
#define ZARVEL_DOC(Text) {"doc", Text, "", ""},
#define ZARVEL_FAMILY(Family, Title) {"", #Family, Title, ""},
#define ZARVEL_EXPORT(Target, Name, Result, Arguments) {#Target, "Zarvel" #Name, #Result, #Arguments},
#include "api/ZarvelExports.inc"
#undef ZARVEL_DOC
#undef ZARVEL_FAMILY
#undef ZARVEL_EXPORT
};

constexpr size_t kLineWidth = 100;

[[noreturn]] void Malformed(std::string_view name, std::string_view why) {
  throw std::runtime_error("export table, " + std::string(name) + ": " + std::string(why));
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool IsIdentifier(std::string_view text) {
  if (text.empty() || (text.front() >= '0' && text.front() <= '9')) return false;
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

TExportArgument ParseArgument(std::string_view name, std::string_view text) {
  if (text == "id") return {"id", "id"};
  const size_t open = text.find('(');
  if (open == std::string_view::npos || text.back() != ')') Malformed(name, "argument '" + std::string(text) + "' is not Kind(name)");
  const std::string_view kind = Trim(text.substr(0, open));
  const std::string_view parameter = Trim(text.substr(open + 1, text.size() - open - 2));
  if (kind != "I" && kind != "D" && kind != "S" && kind != "W" && kind != "P")
    Malformed(name, "unknown argument kind '" + std::string(kind) + "'");
  if (!IsIdentifier(parameter) || parameter == "id") Malformed(name, "bad parameter name '" + std::string(parameter) + "'");
  return {std::string(kind), std::string(parameter)};
}

std::vector<TExportArgument> ParseArguments(std::string_view name, std::string_view list) {
  list = Trim(list);
  if (list.size() < 2 || list.front() != '(' || list.back() != ')') Malformed(name, "arguments are not a parenthesized list");
  list = Trim(list.substr(1, list.size() - 2));
  std::vector<TExportArgument> arguments;
  std::set<std::string> names;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    arguments.push_back(ParseArgument(name, Trim(list.substr(0, comma))));
    if (!names.insert(arguments.back().Name).second) Malformed(name, "repeated parameter name");
    if (arguments.back().Kind == "id" && arguments.size() > 1) Malformed(name, "the id must come first");
    list = comma == std::string_view::npos ? std::string_view() : Trim(list.substr(comma + 1));
  }
  return arguments;
}

// A description as the reader sees it: code sets written out. A control
// character other than the paragraph break would land in the header's
// comments as it is (a "\r\n" written unescaped breaks the comment's lines).
std::string Describe(std::string_view name, std::string_view description) {
  for (const char c : description)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n') Malformed(name, "control character in the description");
  try {
    return ExpandCodeSets(description);
  } catch (const std::runtime_error& error) {
    Malformed(name, error.what());
  }
}

std::vector<TExportEntry> ParseTable() {
  std::vector<TExportEntry> entries;
  std::set<std::string, std::less<>> exported;
  std::string_view family, title, note, description;
  for (const TTableLine& line : kTableLines) {
    if (line.Target == "doc") {
      if (!description.empty()) Malformed(line.Name.substr(0, 40), "two descriptions in a row");
      description = line.Name;
      continue;
    }
    if (line.Target.empty()) {
      family = line.Name;
      title = line.Result;
      note = std::exchange(description, {});
      continue;
    }
    if (family.empty()) Malformed(line.Name, "no family before the first export");
    if (!exported.insert(std::string(line.Name)).second) Malformed(line.Name, "exported twice");
    if (line.Target != "Api" && line.Target != "Instance" && line.Target != "Library")
      Malformed(line.Name, "unknown target");
    if (line.Result != "I" && line.Result != "D" && line.Result != "S")
      Malformed(line.Name, "unknown result kind");
    TExportEntry entry{std::string(family), std::string(title), std::string(line.Target),
                       std::string(line.Name), std::string(line.Result),
                       ParseArguments(line.Name, line.Arguments), Describe(line.Name, std::exchange(description, {})),
                       Describe(family, note)};
    if (entry.Target != "Library" && (entry.Arguments.empty() || entry.Arguments.front().Kind != "id"))
      Malformed(line.Name, "takes no instance id");
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string_view CType(std::string_view kind) {
  if (kind == "D") return "double";
  if (kind == "S" || kind == "W") return "const char*";
  if (kind == "P") return "const void*";
  return "int32_t";
}

}  // namespace

std::string Declaration(const TExportEntry& entry) {
  std::vector<std::string> pieces;
  std::string head = "ZARVEL_API " + std::string(CType(entry.Result)) + " " + entry.Name + "(";
  if (entry.Arguments.empty()) pieces.push_back(head + "void) ZARVEL_NOEXCEPT;");
  for (size_t i = 0; i < entry.Arguments.size(); ++i) {
    const TExportArgument& argument = entry.Arguments[i];
    std::string piece = (i == 0 ? head : "") + std::string(CType(argument.Kind)) + " " + argument.Name;
    if (argument.Kind == "W") piece += " /* UTF-16LE */";
    piece += i + 1 < entry.Arguments.size() ? "," : ") ZARVEL_NOEXCEPT;";
    pieces.push_back(std::move(piece));
  }
  std::string text, line;
  for (const std::string& piece : pieces) {
    if (line.empty())
      line = piece;
    else if (line.size() + 1 + piece.size() <= kLineWidth)
      line += " " + piece;
    else {
      text += line + "\n";
      line = "    " + piece;
    }
  }
  return text + line + "\n";
}

namespace {

// A C comment block of the text, words wrapped at the line width; "\n" in
// the text starts a new paragraph.
std::string CommentBlock(std::string_view text) {
  std::string block = "/*";
  std::string line = " *";
  auto flush = [&] {
    block += "\n" + line;
    line = " *";
  };
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view paragraph = text.substr(at, end - at);
    if (at > 0) flush();
    while (!paragraph.empty()) {
      const size_t space = paragraph.find(' ');
      const std::string_view word = paragraph.substr(0, space);
      if (!word.empty()) {
        if (line.size() > 2 && line.size() + 1 + word.size() > kLineWidth - 3) flush();
        line += " " + std::string(word);
      }
      paragraph = space == std::string_view::npos ? std::string_view() : paragraph.substr(space + 1);
    }
    at = end + 1;
  }
  flush();
  return block + "\n */\n";
}

constexpr std::string_view kHeaderIntroduction = R"(/* zarvel.h: the C interface of libzarvel.so, a PDF library.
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

)";

constexpr std::string_view kHeaderMacros = R"(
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
)";

constexpr std::string_view kHeaderEnd = R"(
#ifdef __cplusplus
}
#endif

#endif /* ZARVEL_H */
)";

}  // namespace

std::string TExportEntry::KindList() const {
  std::string list = "(";
  for (const TExportArgument& argument : Arguments) {
    if (list.size() > 1) list += ",";
    list += argument.Kind;
  }
  return list + ")";
}

const std::vector<TExportEntry>& ExportTable() {
  static const std::vector<TExportEntry> entries = ParseTable();
  return entries;
}

std::string HeaderConventionsText() {
  // The introduction's paragraphs from "Types." on, without the comment marks.
  std::string text;
  std::string_view rest = kHeaderIntroduction.substr(kHeaderIntroduction.find(" * Types."));
  rest = rest.substr(0, rest.find(" */"));
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    line.remove_prefix(std::min<size_t>(line.size(), line.starts_with(" * ") ? 3 : 2));
    text += std::string(line) + "\n";
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return text;
}

std::string PublicHeaderText() {
  std::string text(kHeaderIntroduction);
  text += "#define ZARVEL_VERSION \"" + std::string(kLibraryVersion) + "\"\n";
  text += kHeaderMacros;
  std::string family;
  for (const TExportEntry& entry : ExportTable()) {
    const bool opensFamily = entry.Family != family;
    if (opensFamily) {
      family = entry.Family;
      text += "\n/* " + entry.FamilyTitle + " */\n";
      if (!entry.FamilyNote.empty()) text += "\n" + CommentBlock(entry.FamilyNote);
    }
    // A described export stands apart from its neighbours.
    if (opensFamily || !entry.Description.empty()) text += "\n";
    if (!entry.Description.empty()) text += CommentBlock(entry.Description);
    text += Declaration(entry);
  }
  return text + std::string(kHeaderEnd);
}

std::string VersionScriptText() {
  std::string text =
      "/* Generated from the export table api/ZarvelExports.inc: only its names are global. */\n"
      "{\n  global:\n";
  for (const TExportEntry& entry : ExportTable()) text += "    " + entry.Name + ";\n";
  return text + "  local:\n    *;\n};\n";
}

}  // namespace zarvel
