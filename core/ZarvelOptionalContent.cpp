// Optional content groups of a document: the catalog's "OCProperties" with
// its "OCGs" list and default configuration "D" ("Order", "ON", "OFF",
// "AS"), and each group's "Usage".
//
// Groups are compared by the PDF text of their references ("7 0 R"): a list
// read from a file holds reference objects of its own, never the caller's.
// Page content refers to groups through the page's /Properties, which is the
// page tree's business; nothing here makes a resource name.
#include "core/ZarvelDocument.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/ZarvelHandles.h"

namespace zarvel {

namespace {

// "Order" nests labelled sub-lists; files could nest them without end.
constexpr int32_t kMaxOrderDepth = 32;

TPDFDictionary* ResolvedDictionary(TPDFDictionary* owner, std::string_view key) {
  return owner ? owner->GetValueAs<TPDFDictionary>(key) : nullptr;
}

TPDFArray* ResolvedArray(TPDFDictionary* owner, std::string_view key) {
  return owner ? owner->GetValueAs<TPDFArray>(key) : nullptr;
}

bool Lists(const TPDFArray* array, const std::string& groupText) {
  return array && array->ContainsText(groupText);
}

// Removes every item with the group's text (a list from a file may repeat it).
void RemoveAll(TPDFArray* array, const TPDFIndRef& group) {
  if (!array) return;
  const std::string text = group.Text();
  for (int32_t i = array->Count() - 1; i >= 0; --i) {
    const TPDFObject* item = array->GetItem(i);
    if (As<TPDFIndRef>(item) && item->Text() == text) array->Delete(i);
  }
}

// The same through the labelled sub-lists of "Order" and the arrays of
// "RBGroups".
void RemoveNested(TPDFArray* array, const TPDFIndRef& group, int32_t depth) {
  if (!array || depth > kMaxOrderDepth) return;
  RemoveAll(array, group);
  for (TPDFObject* item : array->Items())
    if (auto* inner = As<TPDFArray>(item)) RemoveNested(inner, group, depth + 1);
}

void AddOnce(TPDFStructure& store, TPDFArray& array, const TPDFIndRef& group) {
  if (!array.ContainsText(group.Text())) array.Add(store.NewIndRef(group.RefNumber(), group.RefGeneration()));
}

// The usage-application dictionary of "AS" for the event ("View", "Print"),
// made with its category when missing.
TPDFDictionary* UsageApplication(TPDFStructure& store, TPDFDictionary& config, std::string_view event) {
  TPDFArray* applications = config.GetOrAddArray("AS");
  for (TPDFObject* item : applications->Items()) {
    auto* application = ResolvedAs<TPDFDictionary>(item);
    const auto* name = application ? application->GetValueAs<TPDFName>("Event") : nullptr;
    if (name && name->GetValue() == event) return application;
  }
  TPDFDictionary* application = store.NewDictionary();
  application->SetValue("Event", store.NewName(event));
  TPDFArray* category = store.NewArray();
  category->Add(store.NewName(event));
  application->SetValue("Category", category);
  application->SetValue("OCGs", store.NewArray());
  applications->Add(application);
  return application;
}

void RegisterForEvent(TPDFStructure& store, TPDFDictionary& config, std::string_view event,
                      const TPDFIndRef& group) {
  TPDFDictionary* application = UsageApplication(store, config, event);
  AddOnce(store, *application->GetOrAddArray("OCGs"), group);
}

// Usage << /View << /ViewState /ON >> >> and the like on the group itself.
void SetUsageState(TPDFStructure& store, TPDFIndRef& group, std::string_view category, bool on) {
  auto* dictionary = As<TPDFDictionary>(group.Resolve());
  if (!dictionary) return;
  TPDFDictionary* usage = dictionary->GetOrAddDictionary("Usage");
  TPDFDictionary* entry = usage->GetOrAddDictionary(category);
  const std::string key = std::string(category) + "State";
  entry->DeleteKey(key);
  entry->SetValue(key, store.NewName(on ? "ON" : "OFF"));
}

// Takes the group out of one configuration dictionary ("D" or an item of
// "Configs").
void ForgetInConfiguration(TPDFDictionary* config, const TPDFIndRef& group) {
  if (!config) return;
  RemoveAll(ResolvedArray(config, "ON"), group);
  RemoveAll(ResolvedArray(config, "OFF"), group);
  RemoveAll(ResolvedArray(config, "Locked"), group);
  RemoveNested(ResolvedArray(config, "Order"), group, 0);
  RemoveNested(ResolvedArray(config, "RBGroups"), group, 0);
  if (TPDFArray* applications = ResolvedArray(config, "AS")) {
    for (TPDFObject* item : applications->Items()) {
      auto* application = As<TPDFDictionary>(item);
      if (!application) {
        if (auto* ref = As<TPDFIndRef>(item)) application = As<TPDFDictionary>(ref->Resolve());
      }
      RemoveAll(ResolvedArray(application, "OCGs"), group);
    }
  }
}

}  // namespace

TPDFIndRef* TPDFDocument::NewOptionalContentGroup(std::u16string_view name) {
  TPDFDictionary* root = GetRoot();
  if (!root) return nullptr;
  TPDFStructure& store = *fStore;
  TPDFDictionary* properties = root->GetValueAs<TPDFDictionary>("OCProperties");
  if (!properties) {
    properties = store.NewDictionary();
    TPDFIndRef* ref = NewObjectRef(properties);
    root->DeleteKey("OCProperties");
    root->SetValue("OCProperties", ref);
  }
  TPDFDictionary* config = properties->GetOrAddDictionary("D");
  TPDFArray* groups = properties->GetOrAddArray("OCGs");
  TPDFArray* order = config->GetOrAddArray("Order");

  TPDFDictionary* dictionary = store.NewDictionary();
  dictionary->SetValue("Type", store.NewName("OCG"));
  dictionary->SetValue("Name", store.NewUnicodeString(name));
  TPDFIndRef* group = NewObjectRef(dictionary);
  groups->Add(group);
  order->Add(store.NewIndRef(group->RefNumber(), group->RefGeneration()));
  RegisterForEvent(store, *config, "View", *group);
  RegisterForEvent(store, *config, "Print", *group);
  return store.NewIndRef(group->RefNumber(), group->RefGeneration());
}

int32_t TPDFDocument::OptionalContentGroupCount() {
  const TPDFArray* groups = ResolvedArray(ResolvedDictionary(GetRoot(), "OCProperties"), "OCGs");
  return groups ? groups->Count() : 0;
}

TPDFIndRef* TPDFDocument::GetOptionalContentGroupID(int32_t index) {
  const TPDFArray* groups = ResolvedArray(ResolvedDictionary(GetRoot(), "OCProperties"), "OCGs");
  if (!groups || index < 1 || index > groups->Count()) return nullptr;
  const auto* ref = As<TPDFIndRef>(groups->GetItem(index - 1));
  return ref ? fStore->NewIndRef(ref->RefNumber(), ref->RefGeneration()) : nullptr;
}

std::u16string TPDFDocument::GetOptionalContentGroupName(TPDFIndRef* group) {
  const auto* dictionary = group ? As<TPDFDictionary>(group->Resolve()) : nullptr;
  const auto* name = dictionary ? dictionary->GetValueAs<TPDFString>("Name") : nullptr;
  return name ? name->GetUnicode() : std::u16string();
}

bool TPDFDocument::SetOptionalContentGroupVisible(TPDFIndRef* group, bool visible) {
  TPDFDictionary* properties = ResolvedDictionary(GetRoot(), "OCProperties");
  TPDFDictionary* config = ResolvedDictionary(properties, "D");
  if (!group || !config || !Lists(ResolvedArray(properties, "OCGs"), group->Text())) return false;
  TPDFStructure& store = *fStore;
  // "ON" and "OFF" name this group alone, whatever "BaseState" says: a
  // viewer applies BaseState first and then both lists, so the other groups
  // keep the state they had.
  if (visible) {
    AddOnce(store, *config->GetOrAddArray("ON"), *group);
    RemoveAll(ResolvedArray(config, "OFF"), *group);
  } else {
    RemoveAll(ResolvedArray(config, "ON"), *group);
    AddOnce(store, *config->GetOrAddArray("OFF"), *group);
  }
  RegisterForEvent(store, *config, "View", *group);
  SetUsageState(store, *group, "View", visible);
  return true;
}

bool TPDFDocument::SetOptionalContentGroupPrintable(TPDFIndRef* group, bool printable) {
  TPDFDictionary* properties = ResolvedDictionary(GetRoot(), "OCProperties");
  if (!group || !Lists(ResolvedArray(properties, "OCGs"), group->Text())) return false;
  TPDFStructure& store = *fStore;
  SetUsageState(store, *group, "Print", printable);
  RegisterForEvent(store, *properties->GetOrAddDictionary("D"), "Print", *group);
  return true;
}

bool TPDFDocument::DeleteOptionalContentGroup(TPDFIndRef* group) {
  TPDFDictionary* properties = ResolvedDictionary(GetRoot(), "OCProperties");
  TPDFArray* groups = ResolvedArray(properties, "OCGs");
  if (!group || !Lists(groups, group->Text())) return false;
  RemoveAll(groups, *group);
  ForgetInConfiguration(ResolvedDictionary(properties, "D"), *group);
  if (TPDFArray* configs = ResolvedArray(properties, "Configs")) {
    for (TPDFObject* item : configs->Items()) {
      auto* config = As<TPDFDictionary>(item);
      if (!config) {
        if (auto* ref = As<TPDFIndRef>(item)) config = As<TPDFDictionary>(ref->Resolve());
      }
      ForgetInConfiguration(config, *group);
    }
  }
  return true;
}

int32_t TPDFDocument::OptionalContentGroupHandle(const TPDFIndRef* group) {
  if (!group) return 0;
  THandleTable& handles = ObjectHandles();
  // Records whose id a load or clear gave back are dropped here, so the list
  // never outgrows the groups handed out since.
  std::erase_if(fOptionalContentRecords, [&](const std::unique_ptr<TOptionalContentRecord>& record) {
    return handles.Lookup(record->Id, THandleKind::OptionalContentGroup, this) != record.get();
  });
  for (const auto& record : fOptionalContentRecords)
    if (record->ObjectNumber == group->RefNumber() && record->Generation == group->RefGeneration())
      return record->Id;
  auto record = std::make_unique<TOptionalContentRecord>();
  record->ObjectNumber = group->RefNumber();
  record->Generation = group->RefGeneration();
  record->Id = handles.Register(THandleKind::OptionalContentGroup, this, record.get());
  if (record->Id == 0) return 0;
  const int32_t id = record->Id;
  fOptionalContentRecords.push_back(std::move(record));
  return id;
}

TPDFIndRef* TPDFDocument::FindOptionalContentGroup(int32_t id) {
  const auto* record =
      ObjectHandles().Find<TOptionalContentRecord>(id, THandleKind::OptionalContentGroup, this);
  return record ? fStore->NewIndRef(record->ObjectNumber, record->Generation) : nullptr;
}

}  // namespace zarvel
