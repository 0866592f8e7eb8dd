// Named destinations and attached files: both live in name trees under the
// catalog's "Names" dictionary ("Dests" and "EmbeddedFiles").
//
// Trees read from files may be split into "Kids" with "Limits"; the walks
// here follow kids in order with a visited set and a depth bound, so a tree
// that loops or nests without end still ends. Changes are made to a tree of
// one leaf: a split tree is flattened into its root first.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelDates.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelNameTree.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "platform/ZarvelPlatformFiles.h"

namespace zarvel {

namespace {

// The stream data is held in memory, and "Size" is written as an integer.
constexpr int64_t kMaxEmbeddedFileSize = INT32_MAX;

// The property tags the public descriptions name: kPropertyFileName,
// kPropertyMimeType, kPropertyCreationDate, kPropertyModDate, kPropertyTitle
// (the tree key) for text, kPropertySize for numbers.
#define ZARVEL_CODE(Value, Name, Meaning) kProperty##Name = Value,
enum TTextProperty : int32_t {
#include "api/codes/ZarvelEmbeddedFileStrProperties.inc"
};
enum TNumberProperty : int32_t {
#include "api/codes/ZarvelEmbeddedFileIntProperties.inc"
};
#undef ZARVEL_CODE

// Gives `root` one "Names" array holding every pair of its tree, in order,
// so that the flat tree view can change it.
void FlattenTree(TPDFStructure& store, TPDFDictionary* root) {
  if (!root->GetValue("Kids")) return;
  const std::vector<TNameTreePair> pairs = NameTreePairs(root);
  TPDFArray* names = store.NewArray();
  for (const TNameTreePair& pair : pairs) {
    names->Add(store.NewString(pair.Key(), false));
    names->Add(pair.Value());
  }
  root->Remove("Kids");
  root->Remove("Limits");
  root->SetValue("Names", names);
}

// What an attached file's index reaches.
struct TAttachedFile {
  bool Found = false;
  TNameTreePair Pair;
  TPDFDictionary* FileSpec = nullptr;
  TPDFStream* Stream = nullptr;
};

TAttachedFile FindAttachedFile(TPDFDictionary* tree, int32_t index) {
  TAttachedFile file;
  if (!tree || index < 1) return file;
  const std::vector<TNameTreePair> pairs = NameTreePairs(tree);
  if (index > static_cast<int32_t>(pairs.size())) return file;
  file.Found = true;
  file.Pair = pairs[static_cast<size_t>(index - 1)];
  file.FileSpec = As<TPDFDictionary>(Resolved(file.Pair.Value()));
  if (!file.FileSpec) return file;
  if (auto* ef = As<TPDFDictionary>(Resolved(file.FileSpec->GetValue("EF"))))
    file.Stream = As<TPDFStream>(Resolved(ef->GetValue("F")));
  return file;
}

TPDFString* StringEntry(TPDFDictionary* dictionary, std::string_view key) {
  return dictionary ? As<TPDFString>(Resolved(dictionary->GetValue(key))) : nullptr;
}

// "UF" holds the name as a text string; "F", older, may be 8-bit only.
std::u16string FileSpecName(TPDFDictionary* fileSpec) {
  if (const TPDFString* uf = StringEntry(fileSpec, "UF")) return uf->GetUnicode();
  if (const TPDFString* f = StringEntry(fileSpec, "F")) return f->GetUnicode();
  return {};
}

TPDFDictionary* StreamParams(const TAttachedFile& file) {
  return file.Stream && file.Stream->Dictionary()
             ? As<TPDFDictionary>(Resolved(file.Stream->Dictionary()->GetValue("Params")))
             : nullptr;
}

// File times are UTC: the date says so ("Z") rather than taking the
// machine's offset, which would move the time.
std::string UtcPDFDate(const platform::TZarvelDateTime& value) { return FormatPDFDate(value, 0); }

struct TFileContent {
  std::string Data;
  platform::TFileTimes Times;
};

bool ReadFileToEmbed(std::u16string_view fileName, TFileContent& content) {
  std::unique_ptr<TZarvelWideFileStream> file;
  try {
    file = CreateWideFileStream(fileName, kFileModeRead | kFileShareDenyWrite);
  } catch (const EZarvelFileCreateError&) {
    return false;
  }
  const int64_t size = file->Size();
  if (size < 0 || size > kMaxEmbeddedFileSize) return false;
  if (!platform::GetOpenFileTimes(file->Handle(), content.Times)) return false;
  content.Data.resize(static_cast<size_t>(size));
  const int64_t read = size > 0 ? file->Read(content.Data.data(), size) : 0;
  if (read < 0) return false;
  content.Data.resize(static_cast<size_t>(read));
  return true;
}

}  // namespace

TPDFDictionary* TPDFDocument::GetNames(std::string_view kind) {
  auto* names = As<TPDFDictionary>(Resolved(GetRoot()->GetValue("Names")));
  return names ? As<TPDFDictionary>(Resolved(names->GetValue(kind))) : nullptr;
}

// A name maps to the destination array itself or to a dictionary holding it
// in "D"; producers write both. Files from before name trees keep their
// names in the catalog's own "Dests" dictionary, asked when the tree has no
// destination of that name.
TPDFArray* TPDFDocument::GetNamedDestination(std::string_view name) {
  auto destination = [](TPDFObject* value) -> TPDFArray* {
    value = Resolved(value);
    if (auto* holder = As<TPDFDictionary>(value)) value = Resolved(holder->GetValue("D"));
    return As<TPDFArray>(value);
  };
  if (TPDFDictionary* tree = GetNames("Dests"))
    if (TPDFArray* found = destination(NameTreeLookup(tree, name))) return found;
  auto* dests = As<TPDFDictionary>(Resolved(GetRoot()->GetValue("Dests")));
  return dests ? destination(dests->GetValue(name)) : nullptr;
}

int32_t TPDFDocument::AddEmbeddedFile(std::u16string_view fileName, std::string_view mimeType) {
  TFileContent content;
  if (!ReadFileToEmbed(fileName, content)) return 0;
  const platform::TFileTimes& times = content.Times;

  TPDFDictionary* params = fStore->NewDictionary();
  params->SetValue("Size", fStore->NewNumeric(static_cast<double>(content.Data.size())));
  params->SetValue("CreationDate",
                   fStore->NewString(UtcPDFDate(times.HasBirth ? times.BirthUtc : times.ModifiedUtc), false));
  params->SetValue("ModDate", fStore->NewString(UtcPDFDate(times.ModifiedUtc), false));
  TPDFStream* stream = fStore->NewStream(content.Data, true);
  if (!mimeType.empty()) stream->Dictionary()->SetValue("Subtype", fStore->NewName(mimeType));
  stream->Dictionary()->SetValue("Params", params);
  TPDFIndRef* streamRef = NewObjectRef(stream);

  // Only the name travels: the folders it came from are the sender's own.
  const std::string name = UnicodeToPDFText(WideExtractFileName(fileName), false);
  TPDFDictionary* fileSpec = fStore->NewDictionary();
  fileSpec->SetValue("Type", fStore->NewName("Filespec"));
  fileSpec->SetValue("UF", fStore->NewString(name, false));
  // "F" is read by older readers as the name: the same text string keeps
  // characters that no 8-bit encoding holds instead of mangling them.
  fileSpec->SetValue("F", fStore->NewString(name, false));
  TPDFDictionary* ef = fStore->NewDictionary();
  ef->SetValue("F", streamRef);
  fileSpec->SetValue("EF", ef);
  TPDFIndRef* specRef = NewObjectRef(fileSpec);

  auto record = std::make_unique<TEmbeddedFileRecord>();
  record->ObjectNumber = specRef->RefNumber();
  record->Generation = specRef->RefGeneration();
  const int32_t id = ObjectHandles().Register(THandleKind::EmbeddedFile, this, record.get());
  if (id == 0) {
    RemoveIndObj(specRef->RefNumber(), specRef->RefGeneration());
    RemoveIndObj(streamRef->RefNumber(), streamRef->RefGeneration());
    return 0;
  }
  fEmbeddedFileRecords.push_back(std::move(record));
  return id;
}

TPDFIndRef* TPDFDocument::FindEmbeddedFile(int32_t id) {
  const auto* record = ObjectHandles().Find<TEmbeddedFileRecord>(id, THandleKind::EmbeddedFile, this);
  if (!record || !FindIndObj(record->ObjectNumber, record->Generation)) return nullptr;
  return fStore->NewIndRef(record->ObjectNumber, record->Generation);
}

bool TPDFDocument::AddFileAttachment(std::string_view key, TPDFIndRef* fileSpec) {
  if (!fileSpec) return false;
  TPDFDictionary* root = GetRoot();
  auto* names = As<TPDFDictionary>(Resolved(root->GetValue("Names")));
  if (!names) {
    names = fStore->NewDictionary();
    root->SetValue("Names", names);
  }
  auto* tree = As<TPDFDictionary>(Resolved(names->GetValue("EmbeddedFiles")));
  if (!tree) {
    tree = fStore->NewDictionary();
    tree->SetValue("Names", fStore->NewArray());
    names->SetValue("EmbeddedFiles", tree);
  }
  for (const TNameTreePair& pair : NameTreePairs(tree))
    if (pair.Key() == key) return false;
  FlattenTree(*fStore, tree);
  TPDFNameTree view(*fStore, tree);
  if (!As<TPDFArray>(Resolved(tree->GetValue("Names")))) return false;  // "Names" of another class
  view.Add(key, fileSpec);
  return true;
}

int32_t TPDFDocument::EmbeddedFileCount() {
  TPDFDictionary* tree = GetNames("EmbeddedFiles");
  return tree ? static_cast<int32_t>(NameTreePairs(tree).size()) : 0;
}

std::u16string TPDFDocument::GetEmbeddedFileStrProperty(int32_t index, int32_t property) {
  const TAttachedFile file = FindAttachedFile(GetNames("EmbeddedFiles"), index);
  if (!file.Found) return {};
  switch (property) {
    case kPropertyTitle:
      return PDFTextToUnicode(file.Pair.Key());
    case kPropertyFileName:
      return FileSpecName(file.FileSpec);
    case kPropertyMimeType: {
      const TPDFDictionary* dictionary = file.Stream ? file.Stream->Dictionary() : nullptr;
      const auto* subtype = dictionary ? dictionary->GetValueAs<TPDFName>("Subtype") : nullptr;
      return subtype ? Latin1ToWideString(subtype->GetValue()) : std::u16string();
    }
    case kPropertyCreationDate:
    case kPropertyModDate: {
      const TPDFString* date =
          StringEntry(StreamParams(file), property == kPropertyCreationDate ? "CreationDate" : "ModDate");
      return date ? date->GetUnicode() : std::u16string();
    }
    default:
      return {};
  }
}

int32_t TPDFDocument::GetEmbeddedFileIntProperty(int32_t index, int32_t property) {
  if (property != kPropertySize) return 0;
  const TAttachedFile file = FindAttachedFile(GetNames("EmbeddedFiles"), index);
  TPDFDictionary* params = StreamParams(file);
  const auto* size = params ? As<TPDFNumeric>(Resolved(params->GetValue("Size"))) : nullptr;
  return size ? static_cast<int32_t>(std::clamp<int64_t>(size->GetInteger(), INT32_MIN, INT32_MAX)) : 0;
}

std::string TPDFDocument::GetEmbeddedFileContent(int32_t index) {
  const TAttachedFile file = FindAttachedFile(GetNames("EmbeddedFiles"), index);
  return file.Stream ? file.Stream->GetDecodedData() : std::string();
}

bool TPDFDocument::SetEmbeddedFileStrProperty(int32_t index, int32_t property, std::u16string_view value) {
  TPDFDictionary* tree = GetNames("EmbeddedFiles");
  const TAttachedFile file = FindAttachedFile(tree, index);
  if (!file.Found) return false;
  switch (property) {
    case kPropertyFileName: {
      if (!file.FileSpec || FileSpecName(file.FileSpec) == value) return false;
      const std::string name = UnicodeToPDFText(value, false);
      for (const std::string_view key : {"F", "UF"})
        if (TPDFString* entry = StringEntry(file.FileSpec, key)) entry->SetValue(name);
      return true;
    }
    case kPropertyTitle: {
      if (PDFTextToUnicode(file.Pair.Key()) == value) return false;
      const std::string newKey = UnicodeToPDFText(value, false);
      // Two pairs under one key would make either unreachable by name.
      for (const TNameTreePair& pair : NameTreePairs(tree))
        if (pair.Key() == newKey) return false;
      TPDFObject* entry = file.Pair.Value();
      file.Pair.Leaf->Delete(file.Pair.Position);
      file.Pair.Leaf->Delete(file.Pair.Position);
      FlattenTree(*fStore, tree);
      TPDFNameTree(*fStore, tree).Add(newKey, entry);
      return true;
    }
    case kPropertyMimeType: {
      TPDFDictionary* dictionary = file.Stream ? file.Stream->Dictionary() : nullptr;
      if (!dictionary || !dictionary->GetValueAs<TPDFName>("Subtype")) return false;
      dictionary->SetValue("Subtype", fStore->NewName(UnicodeToPDFText(value, false)));
      return true;
    }
    case kPropertyCreationDate:
    case kPropertyModDate: {
      TPDFString* date =
          StringEntry(StreamParams(file), property == kPropertyCreationDate ? "CreationDate" : "ModDate");
      if (!date) return false;
      date->SetUnicode(value);
      return true;
    }
    default:
      return false;
  }
}

bool TPDFDocument::RemoveEmbeddedFile(int32_t index) {
  const TAttachedFile file = FindAttachedFile(GetNames("EmbeddedFiles"), index);
  if (!file.Found) return false;
  if (file.Stream) {
    file.Stream->SetData({}, false);
    if (file.Stream->Dictionary()) file.Stream->Dictionary()->Remove("DecodeParms");
  }
  file.Pair.Leaf->Delete(file.Pair.Position);
  file.Pair.Leaf->Delete(file.Pair.Position);
  return true;
}

}  // namespace zarvel
