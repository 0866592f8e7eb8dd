// File-to-file operations: encrypt, decrypt, analyse, merge and extract
// pages of PDF files without loading them, object by object through the
// direct-access reader and writer. Every output goes through a temp file
// beside it and appears only when complete.
//
// Results are the library's error codes: 0 done; 401 an input missing or
// unreadable, 402 the output names an input or cannot be replaced, 403 the
// writing failed, 404 password not accepted, 405 not encrypted, 406 already
// encrypted, 407 bad strength, 408 permission word without its check byte,
// 409 damaged structure, 410 an encrypted file to merge.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

// `strength` 0 RC4 40-bit, 1 RC4 128-bit, 2 AES-128; `permissions` a word
// whose bits 16 to 23 are its low byte xor 0xCD.
int32_t EncryptFile(const std::string& input, const std::string& output, std::string_view ownerPassword,
                    std::string_view userPassword, int32_t strength, int32_t permissions);
int32_t DecryptFile(const std::string& input, const std::string& output, std::string_view password);

// The 32 facts of a file (see AnalysisItems in the implementation for the
// order).
int32_t AnalyseFile(const std::string& input, std::string_view password, std::vector<std::string>& items);

// The second file's pages after the first's, outlines and fields joined.
int32_t MergeFiles(const std::string& first, const std::string& second, const std::string& output);

struct TMergeListResult {
  int32_t Merged = 0;  // files merged; 0 when nothing was written
  int32_t Code = 0;    // the error code of a failed write, else 0
  std::vector<std::string> Messages;  // one per listed file
};
// The pages of every usable file of the list, in order; unusable files are
// reported and left out.
TMergeListResult MergeFileList(const std::vector<std::string>& files, const std::string& output);

// A new file with the pages of `rangeText` ("1-3,7"); an encrypted input is
// copied as stored and stays encrypted.
int32_t ExtractFilePages(const std::string& input, const std::string& output, std::string_view rangeText);

// The decoded content of a page (empty when there is no such page).
int32_t ExtractFilePageContent(const std::string& input, std::string_view password, int32_t page,
                               std::string& content);
// The text of a page in an extraction mode (empty when there is no such
// page).
int32_t ExtractFilePageText(const std::string& input, std::string_view password, int32_t page, int32_t mode,
                            std::u16string& text);
// The file's XML metadata, deciphered.
int32_t GetFileMetadata(const std::string& input, std::string& metadata);

}  // namespace zarvel
