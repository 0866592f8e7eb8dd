// XFA packets (XML read through libxml2 with entities and network access
// off): the input is the datasets and template packet of a form, then the
// whole XDP text of another; fields are read, set and styled by fixed
// dotted names, hostile ones, and names the packet's own data gives.
#include <string>
#include <vector>

#include "forms/ZarvelXFA.h"
#include "tools/fuzz/ZarvelFuzzTarget.h"

using namespace zarvel;

namespace {

constexpr size_t kOwnNames = 4;

// Dotted names from the "parent/node;" list of the data root.
std::vector<std::string> OwnNames(TPDFXFA& xfa) {
  std::string list;
  std::vector<std::string> names;
  if (!xfa.GetFieldNames(";", list)) return names;
  for (size_t start = 0; start < list.size() && names.size() < kOwnNames;) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(start, end - start);
    for (char& c : name)
      if (c == '/') c = '.';
    names.push_back(std::move(name));
    start = end + 1;
  }
  return names;
}

void Exercise(TPDFXFA& xfa) {
  std::vector<std::string> names = {"form1.name", "form1.sub[1].item", "form1.#subform.x", "a]|//*[x", "a[-1]", ".."};
  for (std::string& own : OwnNames(xfa)) names.push_back(std::move(own));
  std::string value;
  for (const std::string& name : names) {
    xfa.GetFieldValue(name, value);
    xfa.SetFieldValue(name, "v<&>\xc3\xa9");
    xfa.SetFieldAttribute(name, "access", "readOnly");
    xfa.SetFieldChildAttribute(name, "border/edge", "presence", "visible");
    xfa.EnsureTemplateNode(name, "border/edge/color");
    fuzz::Sink(value.size() + xfa.TemplatePathExists(name, "border"));
  }
  fuzz::Sink(xfa.DatasetsText().size() + xfa.TemplateText().size() + xfa.XDPText().size());
}

}  // namespace

ZARVEL_FUZZ_TARGET(Xfa)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 16);
  {
    TPDFXFA packets;
    packets.SetDatasetsText(bytes);
    packets.SetTemplateText(bytes);
    fuzz::Sink(packets.HasDatasetsRoot() + packets.HasTemplateRoot());
    Exercise(packets);
  }
  TPDFXFA whole;
  whole.SetXDPText(bytes);
  Exercise(whole);
}
