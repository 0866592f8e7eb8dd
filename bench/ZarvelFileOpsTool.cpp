// The file-to-file operations on whole files, as bench/compare-fileops times
// them against qpdf and openssl:
//
//   zarvel_fileops merge OUT FIRST SECOND
//   zarvel_fileops mergelist OUT FILE...
//   zarvel_fileops encrypt IN OUT           AES-128, owner "owner", user "user"
//   zarvel_fileops decrypt IN OUT PASSWORD
//   zarvel_fileops extract IN OUT RANGE
//   zarvel_fileops sign IN OUT PFX PASSWORD
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "direct/ZarvelDigitalSignatures.h"
#include "direct/ZarvelFileOps.h"

int main(int argc, char** argv) {
  using namespace zarvel;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto usage = [&] {
    std::fprintf(stderr, "usage: %s merge|mergelist|encrypt|decrypt|extract|sign ...\n", argv[0]);
    return 2;
  };
  if (args.size() < 3) return usage();
  const std::string_view action = args[0];
  int32_t code = 0;
  if (action == "merge" && args.size() == 4) {
    code = MergeFiles(args[2], args[3], args[1]);
  } else if (action == "mergelist") {
    const std::vector<std::string> files(args.begin() + 2, args.end());
    const TMergeListResult result = MergeFileList(files, args[1]);
    code = result.Merged == static_cast<int32_t>(files.size()) ? 0 : (result.Code ? result.Code : 1);
  } else if (action == "encrypt" && args.size() == 3) {
    code = EncryptFile(args[1], args[2], "owner", "user", 2, 0x0F | ((0x0F ^ 0xCD) << 16));
  } else if (action == "decrypt" && args.size() == 4) {
    code = DecryptFile(args[1], args[2], args[3]);
  } else if (action == "extract" && args.size() == 4) {
    code = ExtractFilePages(args[1], args[2], args[3]);
  } else if (action == "sign" && args.size() == 5) {
    TSignRequest request;
    request.InputPath = args[1];
    request.OutputPath = args[2];
    request.PfxPath = args[3];
    request.PfxPassword = args[4];
    request.FieldName = u"Signature1";
    code = SignFile(request) == srSigned ? 0 : 1;
  } else {
    return usage();
  }
  if (code != 0) std::fprintf(stderr, "%s failed: %d\n", argv[1], code);
  return code == 0 ? 0 : 1;
}
