/*
 * Parses encryption dictionaries from text and checks the record that ReadEncryptDictionary fills
 * in: status, key length in bits, AES use, EncryptMetadata and the signed P value. Read parses
 * each text with a fresh TPDFStructure, and its return value is kept in Standard. SecurityInfoCode
 * is then checked against records read this way, for several items and callback answers.
 */
#include "core/ZarvelEncryptDictionary.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZarvelStructure.h"

namespace zarvel {
namespace {

struct TRead {
  bool Standard = false;
  TPDFEncryption Record;
  int32_t P = 0;
};

TRead Read(const std::string& text) {
  TPDFStructure store;
  TRead read;
  read.Standard = ReadEncryptDictionary(store.ParseObject(text), read.Record, read.P);
  return read;
}

TEST(EncryptDictionaryTest, KeyLengthsAndFilters) {
  struct TCase {
    std::string Text;
    int32_t Status;
    int32_t KeyBits;
    bool AES;
  };
  // Without Length the key is 40 bits; a CF Length of 16 is taken as bytes and 128 as bits, both
  // giving 128. Status is 0 with no dictionary and 2 for R 2, V 5 or a filter other than Standard.
  const TCase cases[] = {
      {"<< /Filter /Standard /V 2 /R 3 /P -4 >>", 1, 40, false},
      {"<< /Filter /Standard /V 2 /R 3 /Length 56 /P -4 >>", 1, 56, false},
      {"<< /Filter /Standard /V 4 /R 4 /StrF /StdCF /StmF /StdCF /CF << /StdCF << /CFM /V2 /Length 16 >> >> >>", 1,
       128, false},
      {"<< /Filter /Standard /V 4 /R 4 /StrF /StdCF /StmF /StdCF /CF << /StdCF << /CFM /V2 /Length 128 >> >> >>", 1,
       128, false},
      {"<< /Filter /Standard /V 4 /R 4 /StrF /StdCF /StmF /StdCF /CF << /StdCF << /CFM /AESV2 >> >> >>", 1, 128,
       true},
      {"<< /Filter /Standard /R 2 >>", 2, 0, false},
      {"<< /Filter /Standard /V 5 /R 6 >>", 2, 0, false},
      {"<< /Filter /Other /V 2 /R 3 >>", 2, 0, false},
      {"null", 0, 0, false},
  };
  for (const TCase& c : cases) {
    const TRead read = Read(c.Text);
    EXPECT_EQ(EncryptionStatusOf(read.Record), c.Status) << c.Text;
    EXPECT_EQ(read.Record.KeyLength, c.KeyBits) << c.Text;
    EXPECT_EQ(read.Record.AES, c.AES) << c.Text;
  }
  EXPECT_FALSE(Read("<< /Filter /Standard /V 4 /R 4 /StrF /StdCF /StmF /StdCF /CF << /StdCF << /CFM /AESV2 >> >> "
                    "/EncryptMetadata false >>")
                   .Record.EncryptMetadata);
  // 4294967292 is 2^32 - 4, so read as a signed 32-bit value it becomes -4.
  EXPECT_EQ(Read("<< /Filter /Standard /V 2 /R 3 /P 4294967292 >>").P, -4);
}

TEST(EncryptDictionaryTest, SecurityCodes) {
  const TRead aes = Read("<< /Filter /Standard /V 4 /R 4 /StrF /StdCF /StmF /StdCF /CF << /StdCF << /CFM /AESV2 >> "
                         ">> /P -3844 >>");
  // The two callbacks are given as lambdas; the first returning true changes the code for item 1
  // from what no would give to 2.
  const auto yes = [] { return true; };
  const auto no = [] { return false; };
  EXPECT_EQ(SecurityInfoCode(aes.Record, 10, no, no), 12);
  EXPECT_EQ(SecurityInfoCode(aes.Record, 3, no, no), 10) << "printing without high quality";
  EXPECT_EQ(SecurityInfoCode(aes.Record, 7, no, no), 5);
  EXPECT_EQ(SecurityInfoCode(aes.Record, 1, yes, no), 2);
  EXPECT_EQ(SecurityInfoCode(aes.Record, 2, no, no), 3);
  EXPECT_EQ(SecurityInfoCode(aes.Record, 11, no, no), 11);
  const TRead none = Read("null");
  // With no encryption read, item 10 gives 11 rather than the 12 of the AES record.
  EXPECT_EQ(SecurityInfoCode(none.Record, 10, no, no), 11);
  EXPECT_EQ(SecurityInfoCode(none.Record, 4, no, no), 6);
}

}  // namespace
}  // namespace zarvel
