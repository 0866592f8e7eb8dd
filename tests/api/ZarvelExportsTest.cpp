// The export table held against the catalog of every export, the built
// library's dynamic symbols, its SONAME and the committed public header.
#include "api/ZarvelExportTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using namespace zarvel;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;

struct TCatalogEntry {
  std::string Family;
  std::string Result;
  std::string Kinds;  // "(id,I,P,I)"
};

// The catalog: `family name result (kinds)` per line; `#` starts a comment.
// A family's heading comment ends in its count of exports, "(33)".
struct TCatalog {
  std::map<std::string, TCatalogEntry> Entries;
  std::vector<std::string> Families;              // in the catalog's order
  std::map<std::string, size_t> FamilyCounts;    // from the headings
  std::map<std::string, size_t> FamilyEntries;   // counted from the lines
  std::vector<std::string> Problems;
};

TCatalog ReadCatalog() {
  TCatalog catalog;
  std::istringstream lines(ReadWholeFile(ZARVEL_SOURCE_DIR "/api/ZarvelExportCatalog.txt"));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    if (line.front() == '#') {
      // A family heading: "# family: title (count)".
      const size_t colon = line.find(": ");
      const size_t open = line.rfind(" (");
      const std::string family = colon == std::string::npos ? "" : line.substr(2, colon - 2);
      const bool lowerName = !family.empty() && family.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
      if (lowerName && open != std::string::npos && open > colon && line.back() == ')') {
        const std::string count = line.substr(open + 2, line.size() - open - 3);
        if (!count.empty() && count.find_first_not_of("0123456789") == std::string::npos) {
          catalog.Families.push_back(family);
          catalog.FamilyCounts[family] = std::stoul(count);
        }
      }
      continue;
    }
    std::istringstream fields(line);
    std::string family, name, result, kinds, extra;
    fields >> family >> name >> result >> kinds;
    if (kinds.empty() || (fields >> extra)) {
      catalog.Problems.push_back("malformed line: " + line);
      continue;
    }
    if (!catalog.Entries.emplace(name, TCatalogEntry{family, result, kinds}).second)
      catalog.Problems.push_back("listed twice: " + name);
    ++catalog.FamilyEntries[family];
  }
  return catalog;
}

TEST(ExportCatalog, ListsEveryExportOnceWithValidKinds) {
  const TCatalog catalog = ReadCatalog();
  EXPECT_EQ(catalog.Problems, std::vector<std::string>{});
  EXPECT_EQ(catalog.Entries.size(), 578u);
  EXPECT_EQ(catalog.FamilyEntries, catalog.FamilyCounts);
  for (const auto& [name, entry] : catalog.Entries) {
    EXPECT_TRUE(name.starts_with("Zarvel")) << name;
    EXPECT_TRUE(entry.Result == "I" || entry.Result == "D" || entry.Result == "S") << name;
    const std::string expectedStart = name == "ZarvelCreateLibrary" ? "()" : "(id";
    EXPECT_TRUE(entry.Kinds.starts_with(expectedStart)) << name << " " << entry.Kinds;
    std::istringstream kinds(entry.Kinds.substr(1, entry.Kinds.size() - 2));
    std::string kind;
    while (std::getline(kinds, kind, ','))
      EXPECT_TRUE(std::set<std::string>({"id", "I", "D", "S", "W", "P"}).contains(kind)) << name;
  }
}

TEST(ExportTable, EveryEntryIsInTheCatalogWithItsKinds) {
  const TCatalog catalog = ReadCatalog();
  ASSERT_FALSE(ExportTable().empty());
  for (const TExportEntry& entry : ExportTable()) {
    auto found = catalog.Entries.find(entry.Name);
    ASSERT_NE(found, catalog.Entries.end()) << entry.Name << " is not in the catalog";
    EXPECT_EQ(entry.Result, found->second.Result) << entry.Name;
    EXPECT_EQ(entry.KindList(), found->second.Kinds) << entry.Name;
    EXPECT_EQ(entry.Family, found->second.Family) << entry.Name;
  }
}

// Groups in the catalog's order of families, names sorted within a group, so
// that the header reads like the catalog however many exports are added.
TEST(ExportTable, FollowsTheCatalogsOrder) {
  const TCatalog catalog = ReadCatalog();
  const std::vector<TExportEntry>& table = ExportTable();
  for (size_t i = 1; i < table.size(); ++i) {
    const auto before = std::find(catalog.Families.begin(), catalog.Families.end(), table[i - 1].Family);
    const auto here = std::find(catalog.Families.begin(), catalog.Families.end(), table[i].Family);
    EXPECT_LE(before, here) << table[i].Name << " comes after the family " << table[i - 1].Family;
    if (before == here) {
      EXPECT_LT(table[i - 1].Name, table[i].Name) << table[i].Name;
    }
  }
}

std::set<std::string> TableNames() {
  std::set<std::string> names;
  for (const TExportEntry& entry : ExportTable()) names.insert(entry.Name);
  return names;
}

TEST(ExportTable, LibraryExportsExactlyTheTable) {
  std::string output;
  ASSERT_EQ(RunTool("nm -D --defined-only " + ShellQuote(ZARVEL_LIBRARY_FILE), &output), 0);
  std::set<std::string> exported;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // "ADDRESS TYPE NAME"; the name may carry a version ("@@...").
    const size_t space = line.rfind(' ');
    std::string name = line.substr(space + 1);
    name = name.substr(0, name.find('@'));
    if (!name.empty()) exported.insert(name);
  }
  EXPECT_EQ(exported, TableNames());
}

TEST(ExportTable, LibraryCarriesItsSoname) {
  std::string output;
  ASSERT_EQ(RunTool("readelf -d " + ShellQuote(ZARVEL_LIBRARY_FILE), &output), 0);
  EXPECT_NE(output.find("Library soname: [" ZARVEL_LIBRARY_SONAME "]"), std::string::npos) << output;
  EXPECT_STREQ(ZARVEL_LIBRARY_SONAME, "libzarvel.so.7");
}

// Printing and XFA packets open their libraries on first use; linked, they
// and what they pull in would load into every client process.
TEST(ExportTable, LibrariesOpenedOnFirstUseAreNotLinked) {
  std::string output;
  ASSERT_EQ(RunTool("readelf -d " + ShellQuote(ZARVEL_LIBRARY_FILE), &output), 0);
  ASSERT_NE(output.find("(NEEDED)"), std::string::npos) << output;
  for (const char* library : {"libcups", "libxml2"})
    EXPECT_EQ(output.find(std::string("[") + library), std::string::npos) << library << " is linked:\n" << output;
}

TEST(ExportTable, PublicHeaderIsTheGeneratedOne) {
  EXPECT_EQ(ReadWholeFile(ZARVEL_SOURCE_DIR "/include/zarvel.h"), PublicHeaderText())
      << "include/zarvel.h differs from the export table: run "
         "`cmake --build BUILD_DIR --target zarvel_header`";
}

// What a C programmer reads above each prototype: every export says what
// it does, its arguments and its results.
TEST(ExportTable, EveryExportHasADescription) {
  std::vector<std::string> undescribed;
  for (const TExportEntry& entry : ExportTable())
    if (entry.Description.empty()) undescribed.push_back(entry.Name);
  EXPECT_EQ(undescribed, std::vector<std::string>{}) << undescribed.size() << " exports have no description";
}

// A described export names each of its arguments, so that none goes
// unexplained; the id is the header introduction's.
TEST(ExportTable, DescriptionsNameEveryArgument) {
  const auto isWordCharacter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  const auto namesWord = [&](const std::string& text, const std::string& word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
      const bool startsWord = at == 0 || !isWordCharacter(text[at - 1]);
      const bool endsWord = at + word.size() == text.size() || !isWordCharacter(text[at + word.size()]);
      if (startsWord && endsWord) return true;
    }
    return false;
  };
  for (const TExportEntry& entry : ExportTable()) {
    if (entry.Description.empty()) continue;
    for (const TExportArgument& argument : entry.Arguments) {
      if (argument.Kind == "id") continue;
      EXPECT_TRUE(namesWord(entry.Description, argument.Name)) << entry.Name << " " << argument.Name;
    }
  }
}

TEST(ExportTable, ReferenceIsTheGeneratedOne) {
  EXPECT_EQ(ReadWholeFile(ZARVEL_SOURCE_DIR "/docs/api.md"), ReferenceText())
      << "docs/api.md differs from the export table: run "
         "`cmake --build BUILD_DIR --target zarvel_reference`";
}

TEST(ExportTable, ReferenceHeadsEveryFamilyAndExportWithItsPrototype) {
  const std::string reference = ReferenceText();
  std::set<std::string> families;
  for (const TExportEntry& entry : ExportTable()) {
    if (families.insert(entry.Family).second) {
      EXPECT_NE(reference.find("\n## " + entry.Family + ": "), std::string::npos) << entry.Family;
      // A family's link in the contents leads to its heading's anchor.
      EXPECT_NE(reference.find("](#" + entry.Family + "-"), std::string::npos) << entry.Family;
    }
    EXPECT_NE(reference.find("\n### " + entry.Name + "\n\n```c\n" + Declaration(entry) + "```\n"), std::string::npos)
        << entry.Name;
  }
}

}  // namespace
