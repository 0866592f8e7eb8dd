#include "core/ZarvelObjStm.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZarvelStructure.h"

namespace zarvel {
namespace {

TPDFDictionary* Dictionary(TPDFStructure& store, const std::string& text) {
  return As<TPDFDictionary>(store.ParseObject(text));
}

TEST(ObjStmTest, CutsMembersByTheirOffsets) {
  TPDFStructure store;
  TPDFObjStmTable table;
  ASSERT_TRUE(IndexObjectStream(*Dictionary(store, "<< /Type /ObjStm /N 2 /First 8 >>"), "7 0 8 4 (a) [1]", table));
  std::string_view text;
  ASSERT_TRUE(ObjStmMemberText(table, 0, 7, text));
  EXPECT_EQ(text, "(a) ");
  ASSERT_TRUE(ObjStmMemberText(table, 1, 8, text));
  EXPECT_EQ(text, "[1]");
  EXPECT_FALSE(ObjStmMemberText(table, 1, 7, text)) << "another number at that index";
  EXPECT_FALSE(ObjStmMemberText(table, 2, 9, text));
}

TEST(ObjStmTest, RefusesLyingHeaders) {
  TPDFStructure store;
  TPDFObjStmTable table;
  EXPECT_FALSE(IndexObjectStream(*Dictionary(store, "<< /Type /ObjStm /N 999999999 /First 4 >>"), "7 0 (a)", table));
  EXPECT_FALSE(IndexObjectStream(*Dictionary(store, "<< /Type /XRef /N 1 /First 4 >>"), "7 0 (a)", table));
  EXPECT_FALSE(IndexObjectStream(*Dictionary(store, "<< /Type /ObjStm /N 1 >>"), "7 0 (a)", table));
  // An offset beyond the data names no text.
  ASSERT_TRUE(IndexObjectStream(*Dictionary(store, "<< /Type /ObjStm /N 1 /First 5 >>"), "7 99 (a)", table));
  std::string_view text;
  EXPECT_FALSE(ObjStmMemberText(table, 0, 7, text));
}

}  // namespace
}  // namespace zarvel
