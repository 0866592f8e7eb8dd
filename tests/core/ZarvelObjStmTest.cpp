/*
 * Checks how an object stream's header is indexed and how each member's text is cut from the
 * decoded data, then the cache that holds parsed stream tables. IndexObjectStream reads the
 * header's number/offset pairs into a TPDFObjStmTable, and ObjStmMemberText returns a view into
 * that table's Data. TPDFObjStmTables keeps tables by stream number under a byte budget and drops
 * the one used longest ago.
 */
#include "core/ZarvelObjStm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ZarvelStructure.h"

namespace zarvel {
namespace {

// The tests dereference the result, so the text must parse as a dictionary.
TPDFDictionary* Dictionary(TPDFStructure& store, const std::string& text) {
  return As<TPDFDictionary>(store.ParseObject(text));
}

// With /First 8 the header "7 0 8 4 " fills bytes 0..7. Member 0 runs from 8+0 up to the next
// member's start at 8+4=12, giving "(a) " with its trailing space. Member 1 runs from 12 to the
// end, giving "[1]".
TEST(ObjStmTest, CutsMembersByTheirOffsets) {
  TPDFStructure store;
  TPDFObjStmTable table;
  ASSERT_TRUE(IndexObjectStream(*Dictionary(store, "<< /Type /ObjStm /N 2 /First 8 >>"), "7 0 8 4 (a) [1]", table));
  std::string_view text;
  ASSERT_TRUE(ObjStmMemberText(table, 0, 7, text));
  EXPECT_EQ(text, "(a) ");
  ASSERT_TRUE(ObjStmMemberText(table, 1, 8, text));
  EXPECT_EQ(text, "[1]");
  // Index 1 holds object 8, so asking for 7 there fails, and index 2 lies past /N 2.
  EXPECT_FALSE(ObjStmMemberText(table, 1, 7, text)) << "another number at that index";
  EXPECT_FALSE(ObjStmMemberText(table, 2, 9, text));
}

TEST(ObjStmTest, RefusesLyingHeaders) {
  TPDFStructure store;
  TPDFObjStmTable table;
  // The refused headers are: an /N far larger than the data can hold, a /Type other than /ObjStm,
  // and a missing /First.
  EXPECT_FALSE(IndexObjectStream(*Dictionary(store, "<< /Type /ObjStm /N 999999999 /First 4 >>"), "7 0 (a)", table));
  EXPECT_FALSE(IndexObjectStream(*Dictionary(store, "<< /Type /XRef /N 1 /First 4 >>"), "7 0 (a)", table));
  EXPECT_FALSE(IndexObjectStream(*Dictionary(store, "<< /Type /ObjStm /N 1 >>"), "7 0 (a)", table));
  // An offset beyond the data names no text.
  ASSERT_TRUE(IndexObjectStream(*Dictionary(store, "<< /Type /ObjStm /N 1 /First 5 >>"), "7 99 (a)", table));
  std::string_view text;
  EXPECT_FALSE(ObjStmMemberText(table, 0, 7, text));
}

// A valid table holding `bytes` bytes of decoded data.
std::unique_ptr<TPDFObjStmTable> TableOf(size_t bytes, bool valid = true) {
  // An invalid table gets no data, so it adds nothing to the held bytes.
  auto table = std::make_unique<TPDFObjStmTable>();
  table->Valid = valid;
  if (valid) table->Data.assign(bytes, ' ');
  return table;
}

// With a budget of 100, tables 1 and 2 hold 80 bytes. Find(1) marks 1 as used, and adding 3 brings
// the total to 120, so 2 is dropped and 80 bytes remain.
TEST(ObjStmTablesTest, DropsTheTableUsedLongestAgoPastTheBudget) {
  TPDFObjStmTables tables;
  tables.SetBudget(100);
  tables.Keep(1, TableOf(40));
  tables.Keep(2, TableOf(40));
  ASSERT_NE(tables.Find(1), nullptr);  // now 2 is the one used longest ago
  tables.Keep(3, TableOf(40));
  EXPECT_EQ(tables.Find(2), nullptr);
  EXPECT_NE(tables.Find(1), nullptr);
  EXPECT_NE(tables.Find(3), nullptr);
  EXPECT_EQ(tables.HeldBytes(), 80u);
}

// With a budget of 10, the newest table stays even at 50 bytes. Adding 3 drops 1, while the
// invalid table 2 stays. Keeping 3 again at 20 bytes leaves 20 held, so the old 50 are gone and
// the invalid table counts for nothing.
TEST(ObjStmTablesTest, KeepsTheNewestAndTheInvalidWhateverTheBudget) {
  TPDFObjStmTables tables;
  tables.SetBudget(10);
  tables.Keep(1, TableOf(50));
  EXPECT_NE(tables.Find(1), nullptr) << "a table larger than the budget still serves";
  tables.Keep(2, TableOf(0, false));
  tables.Keep(3, TableOf(50));
  EXPECT_EQ(tables.Find(1), nullptr);
  ASSERT_NE(tables.Find(2), nullptr) << "a broken stream is judged once";
  EXPECT_FALSE(tables.Find(2)->Valid);
  tables.Keep(3, TableOf(20));
  EXPECT_EQ(tables.HeldBytes(), 20u) << "a table kept again replaces the old one";
  // Clear drops the invalid table too and resets the byte count.
  tables.Clear();
  EXPECT_EQ(tables.Find(3), nullptr);
  EXPECT_EQ(tables.HeldBytes(), 0u);
}

}  // namespace
}  // namespace zarvel
