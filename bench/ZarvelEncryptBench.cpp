// Times decrypting and encrypting whole documents: each file is encrypted by
// qpdf first (AES-128 and RC4-128), then loaded here with its password
// (decrypted while loading), saved, encrypted again and saved; qpdf's own
// decryption of the same file is timed beside it. Last, the largest file is
// doubled and quadrupled page by page (qpdf --pages) and timed again: the
// time ratios beside the size ratios show that the passes stay linear.
//
//   zarvel_bench_encrypt [FILE.pdf ...]
// Without files it uses the R manuals of Debian's r-doc-pdf.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "platform/ZarvelPlatformFiles.h"

namespace {

using namespace zarvel;
using TClock = std::chrono::steady_clock;

constexpr int kRuns = 3;
// The user password, matching the "u" given to qpdf's --encrypt, so every load opens the file with
// it.
const std::string kPassword(1, 'u');

// Formats with std::to_chars into a 64-byte buffer; the returned ptr marks the end of the written
// digits, so the string holds only those.
std::string Fixed(double value, int decimals) {
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  return std::string(digits, result.ptr);
}

// Right-aligns by putting blanks in front: "AES-128" padded to 8 gets one blank, and text longer
// than the width is kept whole, so a column widens rather than cuts.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Single-quotes text for the shell: each ' inside becomes '\'' (close, escaped quote, reopen), so
// a'b turns into 'a'\''b'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Reads the whole file into bytes; false when it cannot be opened or fewer bytes than its size
// were read.
bool ReadFile(const std::string& path, std::string& bytes) {
  platform::TZarvelFile file;
  if (!file.Open(path, platform::TFileAccess::Read, platform::TFileShare::OthersRead)) return false;
  bytes.assign(static_cast<size_t>(file.Size()), '\0');
  const bool read = file.Read(bytes.data(), static_cast<int64_t>(bytes.size())) == static_cast<int64_t>(bytes.size());
  file.Close();
  return read;
}

double Seconds(TClock::time_point start) {
  return std::chrono::duration<double>(TClock::now() - start).count();
}

// The best of kRuns runs of `step`, in seconds; negative when a run failed.
template <class F>
double Best(F step) {
  // Starts at -1 so the first run always sets it; a failing run returns -1 at once and drops
  // earlier timings. Runs of 0.50, 0.40 and 0.45 s give 0.40.
  double best = -1;
  for (int run = 0; run < kRuns; ++run) {
    const TClock::time_point start = TClock::now();
    if (!step()) return -1;
    const double elapsed = Seconds(start);
    if (best < 0 || elapsed < best) best = elapsed;
  }
  return best;
}

void Row(const std::string& file, const std::string& cipher, const std::string& step, double seconds, size_t bytes) {
  // MiB/s is bytes / seconds / 1048576: 10485760 bytes in 0.5 s gives 20.0; a failed step (seconds
  // -1) shows "-" here while the seconds column shows -1.000.
  const std::string rate = seconds > 0 ? Fixed(static_cast<double>(bytes) / seconds / 1048576.0, 1) : "-";
  std::puts((Padded(file, 14) + Padded(cipher, 8) + "  " + Padded(step, 26) + Padded(Fixed(seconds, 3), 10) +
             Padded(rate, 10))
                .c_str());
}

// QpdfOptions ends in "--", which closes qpdf's encryption options before the file names; Strength
// is what Encrypt receives for the same cipher.
struct TCipher {
  const char* Name;
  const char* QpdfOptions;
  int32_t Strength;
};

// Decrypting while loading with the password, then saving.
bool DecryptAndSave(const std::string& bytes) {
  TPDFDocument document(MakePageTree);
  document.AdvancePassword = kPassword;
  std::string saved;
  // The && chain stops at the first failure; the run also fails unless EncryptionStatus() is 0
  // after loading. The saved bytes are thrown away, only the time counts.
  return document.LoadFromString(bytes) && document.EncryptionStatus() == 0 && document.SaveToString(saved);
}

// The same, then encrypting again before the save.
bool DecryptAndEncrypt(const std::string& bytes, int32_t strength) {
  TPDFDocument document(MakePageTree);
  document.AdvancePassword = kPassword;
  std::string saved;
  // Owner "o" and user "u" repeat qpdf's passwords, so both tools write files opened the same way.
  return document.LoadFromString(bytes) && document.Encrypt("o", "u", strength, 15, 15) &&
         document.SaveToString(saved);
}

// True only when std::system reports status 0.
bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

bool QpdfEncrypt(const TCipher& cipher, const std::string& in, const std::string& out) {
  return Run("qpdf " + std::string(cipher.QpdfOptions) + " " + Quote(in) + " " + Quote(out));
}

// Strength 2 goes with qpdf's AES option and 1 with RC4; BenchScaling relies on entry 0 being AES
// and passes 2 to match it.
const TCipher kCiphers[] = {
    {"AES-128", "--encrypt u o 128 --use-aes=y --", 2},
    {"RC4-128", "--allow-weak-crypto --encrypt u o 128 --use-aes=n --", 1},
};

void BenchFile(const std::string& path, const std::string& folder) {
  const std::string name = std::filesystem::path(path).filename().string();
  std::string plain;
  if (!ReadFile(path, plain)) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return;
  }
  // Both ciphers write to the same encrypted.pdf, overwriting the previous one.
  for (const TCipher& cipher : kCiphers) {
    const std::string encrypted = folder + "/encrypted.pdf";
    std::string bytes;
    // A failure abandons the whole file, including any cipher not yet run.
    if (!QpdfEncrypt(cipher, path, encrypted) || !ReadFile(encrypted, bytes)) {
      std::fprintf(stderr, "qpdf could not encrypt %s\n", path.c_str());
      return;
    }
    const double decrypt = Best([&] { return DecryptAndSave(bytes); });
    const double reencrypt = Best([&] { return DecryptAndEncrypt(bytes, cipher.Strength); });
    // Encrypts the unencrypted original, so its row reports plain.size() rather than the encrypted
    // size.
    const double encrypt = Best([&] {
      TPDFDocument document(MakePageTree);
      std::string saved;
      return document.LoadFromString(plain) && document.Encrypt("o", "u", cipher.Strength, 15, 15) &&
             document.SaveToString(saved);
    });
    const std::string command =
        "qpdf --decrypt --password=u " + Quote(encrypted) + " " + Quote(folder + "/decrypted.pdf");
    // qpdf's time includes starting the process and writing decrypted.pdf.
    const double qpdf = Best([&] { return Run(command); });
    Row(name, cipher.Name, "zarvel decrypt + save", decrypt, bytes.size());
    Row(name, cipher.Name, "zarvel decrypt + encrypt", reencrypt, bytes.size());
    Row(name, cipher.Name, "zarvel encrypt plain", encrypt, plain.size());
    Row(name, cipher.Name, "qpdf --decrypt", qpdf, bytes.size());
  }
}

// The file's pages 1, 2 and 4 times over, AES-encrypted; the times of
// decrypting and of decrypting and encrypting again, against the first.
void BenchScaling(const std::string& path, const std::string& folder) {
  std::puts("");
  std::puts((Padded("copies", 8) + Padded("bytes", 12) + Padded("decrypt s", 12) + Padded("ratio", 8) +
             Padded("re-encrypt s", 14) + Padded("ratio", 8))
                .c_str());
  // Ratios divide by the one-copy times: a decrypt of 0.80 s at 2 copies against 0.40 s gives
  // 2.00.
  double firstDecrypt = 0;
  double firstEncrypt = 0;
  for (int copies : {1, 2, 4}) {
    const std::string joined = folder + "/joined.pdf";
    const std::string encrypted = folder + "/joined-encrypted.pdf";
    // Copies under names of their own, so that qpdf shares nothing between them.
    std::string pages;
    for (int i = 0; i < copies; ++i) {
      const std::string copy = folder + "/copy" + std::to_string(i) + ".pdf";
      // overwrite_existing is needed because copy0.pdf and copy1.pdf remain from earlier rounds.
      std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
      pages += Quote(copy) + " ";
    }
    std::string bytes;
    // qpdf --empty --pages concatenates every page of each copy in order into joined.pdf.
    if (!Run("qpdf --empty --pages " + pages + "-- " + Quote(joined)) || !QpdfEncrypt(kCiphers[0], joined, encrypted) ||
        !ReadFile(encrypted, bytes)) {
      std::fprintf(stderr, "qpdf could not join %s\n", path.c_str());
      return;
    }
    const double decrypt = Best([&] { return DecryptAndSave(bytes); });
    const double encrypt = Best([&] { return DecryptAndEncrypt(bytes, 2); });
    if (copies == 1) {
      firstDecrypt = decrypt;
      firstEncrypt = encrypt;
    }
    std::puts((Padded(std::to_string(copies), 8) + Padded(std::to_string(bytes.size()), 12) +
               Padded(Fixed(decrypt, 3), 12) + Padded(Fixed(decrypt / firstDecrypt, 2), 8) +
               Padded(Fixed(encrypt, 3), 14) + Padded(Fixed(encrypt / firstEncrypt, 2), 8))
                  .c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files(argv + 1, argv + argc);
  if (files.empty()) {
    // Fallback files are taken only if they exist; with none found the usage message follows.
    for (const char* manual : {"R-data.pdf", "R-exts.pdf", "refman.pdf"}) {
      const std::string path = std::string("/usr/share/doc/r-doc-pdf/manual/") + manual;
      if (std::filesystem::exists(path)) files.push_back(path);
    }
  }
  // command -v, run through the shell, tests that qpdf is on the PATH.
  if (files.empty() || std::system("command -v qpdf > /dev/null") != 0) {
    std::fprintf(stderr, "usage: %s FILE.pdf ... (needs qpdf)\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zarvel-encrypt-bench-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(folder);
  std::puts((Padded("file", 14) + Padded("cipher", 8) + "  " + Padded("step", 26) + Padded("seconds", 10) +
             Padded("MiB/s", 10))
                .c_str());
  for (const std::string& file : files) BenchFile(file, folder.string());
  // Picks the file with the most bytes; files is not empty here, so the iterator can be
  // dereferenced.
  const auto largest = std::max_element(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return std::filesystem::file_size(a) < std::filesystem::file_size(b);
  });
  BenchScaling(*largest, folder.string());
  // Deletes every intermediate file written under the folder.
  std::filesystem::remove_all(folder);
  return 0;
}
