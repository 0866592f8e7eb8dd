// Document scripts: named scripts in the catalog's "Names" -> "JavaScript"
// tree (run when the document opens), the catalog's trigger actions "AA",
// the open action, and the open and close actions of a page. Links that
// run a script are the page tree's, with the action made here.
//
// New script text is stored as JavaScriptMode says: a text string, or an
// indirect text stream (Flate-compressed in mode 2). Readers take either
// kind, directly or through a reference, and make nothing.
#include "core/ZarvelDocument.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelNameTree.h"
#include "core/ZarvelUnicode.h"

namespace zarvel {

namespace {

std::u16string ReadScript(TPDFObject* value) {
  value = Resolved(value);
  if (const auto* text = As<TPDFString>(value)) return text->GetUnicode();
  if (const auto* stream = As<TPDFStream>(value)) return stream->GetDecodedText();
  return {};
}

std::u16string ScriptOfAction(TPDFObject* action) {
  action = Resolved(action);
  const auto* dictionary = As<TPDFDictionary>(action);
  return dictionary ? ReadScript(dictionary->GetValue("JS")) : std::u16string();
}

// The catalog's "Names" -> "JavaScript" node, or nil.
TPDFDictionary* ScriptTree(TPDFDictionary* root) {
  TPDFDictionary* names = root ? root->GetValueAs<TPDFDictionary>("Names") : nullptr;
  return names ? names->GetValueAs<TPDFDictionary>("JavaScript") : nullptr;
}

}  // namespace

// ------------------------------------------------------------ named scripts

bool TPDFDocument::AddGlobalJavaScript(std::u16string_view packageName, std::u16string_view script) {
  if (packageName.empty()) return false;
  TPDFDictionary* root = GetRoot();
  if (!root) return false;
  TPDFStructure& store = *fStore;
  const std::string key = UnicodeToPDFText(packageName, false);
  TPDFDictionary* tree = ScriptTree(root);
  if (tree) {
    TPDFObject* value = NameTreeLookup(tree, key);
    value = Resolved(value);
    if (auto* action = As<TPDFDictionary>(value)) {
      // The existing "JS" keeps its kind, so a stream stays where other
      // objects may refer to it.
      TPDFObject* js = action->GetValue("JS", true);
      if (auto* text = As<TPDFString>(js)) {
        text->SetUnicode(script);
      } else if (auto* stream = As<TPDFStream>(js)) {
        stream->SetText(script, JavaScriptMode == 2);
      } else if (!js) {
        action->SetValue("JS", ScriptValue(script));
      } else {
        return false;
      }
      return true;
    }
    // New pairs go into the root's own "Names"; a tree split into "Kids"
    // would need its limits rewritten, which is not done here.
    if (!tree->GetValueAs<TPDFArray>("Names") && (tree->GetValue("Kids") || tree->GetValue("Names")))
      return false;
  }
  if (!tree) {
    TPDFDictionary* names = root->GetValueAs<TPDFDictionary>("Names");
    if (!names) {
      names = store.NewDictionary();
      root->DeleteKey("Names");
      root->SetValue("Names", names);
    }
    tree = store.NewDictionary();
    tree->SetValue("Names", store.NewArray());
    names->DeleteKey("JavaScript");
    names->SetValue("JavaScript", tree);
  }
  TPDFDictionary* action = store.NewDictionary();
  action->SetValue("S", store.NewName("JavaScript"));
  action->SetValue("JS", ScriptValue(script));
  TPDFNameTree(store, tree).Add(key, NewObjectRef(action));
  return true;
}

std::u16string TPDFDocument::GetGlobalJavaScript(std::u16string_view packageName) {
  TPDFDictionary* tree = ScriptTree(GetRoot());
  if (!tree || packageName.empty()) return {};
  return ScriptOfAction(NameTreeLookup(tree, UnicodeToPDFText(packageName, false)));
}

bool TPDFDocument::RemoveGlobalJavaScript(std::u16string_view packageName) {
  TPDFDictionary* tree = ScriptTree(GetRoot());
  // Without a "Names" array the flat view would first add one.
  if (!tree || packageName.empty() || !tree->GetValueAs<TPDFArray>("Names")) return false;
  TPDFNameTree names(*fStore, tree);
  const std::string key = UnicodeToPDFText(packageName, false);
  TPDFObject* value = names.GetValue(key);
  if (!value) return false;
  // The action object stays in the file; emptied, it runs nothing should
  // anything else still point at it.
  if (auto* action = As<TPDFDictionary>(As<TPDFIndRef>(value)->Resolve())) {
    TPDFObject* js = action->GetValue("JS", true);
    if (auto* text = As<TPDFString>(js)) text->SetValue({});
    if (auto* stream = As<TPDFStream>(js)) stream->SetData({}, false);
  }
  return names.Remove(key);
}

int32_t TPDFDocument::GlobalJavaScriptCount() {
  TPDFDictionary* tree = ScriptTree(GetRoot());
  return tree ? static_cast<int32_t>(NameTreePairs(tree).size()) : 0;
}

std::u16string TPDFDocument::GlobalJavaScriptPackageName(int32_t index) {
  TPDFDictionary* tree = ScriptTree(GetRoot());
  if (!tree || index < 1) return {};
  const std::vector<TNameTreePair> pairs = NameTreePairs(tree);
  if (index > static_cast<int32_t>(pairs.size())) return {};
  return PDFTextToUnicode(pairs[static_cast<size_t>(index - 1)].Key());
}

// -------------------------------------------------------- actions with scripts

TPDFObject* TPDFDocument::ScriptValue(std::u16string_view script) {
  if (JavaScriptMode != 1 && JavaScriptMode != 2) return fStore->NewUnicodeString(script);
  return NewObjectRef(fStore->NewTextStream(script, JavaScriptMode == 2));
}

TPDFDictionary* TPDFDocument::NewJavaScriptAction(std::u16string_view script) {
  TPDFStructure& store = *fStore;
  TPDFDictionary* action = store.NewDictionary();
  action->SetValue("Type", store.NewName("Action"));
  action->SetValue("S", store.NewName("JavaScript"));
  action->SetValue("JS", ScriptValue(script));
  return action;
}

bool TPDFDocument::DocJavaScriptAction(std::string_view trigger, std::u16string_view script) {
  TPDFDictionary* root = GetRoot();
  if (!root || trigger.empty()) return false;
  TPDFDictionary* actions = root->GetValueAs<TPDFDictionary>("AA");
  if (!actions) {
    actions = fStore->NewDictionary();
    root->DeleteKey("AA");
    root->SetValue("AA", actions);
  }
  actions->DeleteKey(trigger);
  actions->SetValue(trigger, NewJavaScriptAction(script));
  return true;
}

std::u16string TPDFDocument::GetDocJavaScript(std::string_view trigger) {
  TPDFDictionary* root = GetRoot();
  const TPDFDictionary* actions = root ? root->GetValueAs<TPDFDictionary>("AA") : nullptr;
  return actions && !trigger.empty() ? ScriptOfAction(actions->GetValue(trigger)) : std::u16string();
}

bool TPDFDocument::SetOpenActionJavaScript(std::u16string_view script) {
  TPDFDictionary* root = GetRoot();
  if (!root) return false;
  root->DeleteKey("OpenAction");
  root->SetValue("OpenAction", NewJavaScriptAction(script));
  return true;
}

std::u16string TPDFDocument::GetOpenActionJavaScript() {
  TPDFDictionary* root = GetRoot();
  return root ? ScriptOfAction(root->GetValue("OpenAction")) : std::u16string();
}

// ------------------------------------------------------------- page scripts

bool TPDFDocument::SetPageJavaScriptAction(TPDFDictionary* page, std::string_view trigger,
                                           std::u16string_view script) {
  if (!page || trigger.empty()) return false;
  TPDFStructure& store = *fStore;
  TPDFDictionary* actions = page->GetValueAs<TPDFDictionary>("AA");
  if (!actions) {
    actions = store.NewDictionary();
    page->DeleteKey("AA");
    page->SetValue("AA", actions);
  }
  // An action dictionary already there is reused: its "Next" chain and any
  // other entries stay.
  TPDFDictionary* action = actions->GetValueAs<TPDFDictionary>(trigger);
  if (!action) {
    action = store.NewDictionary();
    actions->DeleteKey(trigger);
    actions->SetValue(trigger, action);
  }
  action->DeleteKey("Type");
  action->SetValue("Type", store.NewName("Action"));
  action->DeleteKey("S");
  action->SetValue("S", store.NewName("JavaScript"));
  action->DeleteKey("JS");
  action->SetValue("JS", ScriptValue(script));
  return true;
}

std::u16string TPDFDocument::GetPageJavaScript(TPDFDictionary* page, std::string_view trigger) {
  const TPDFDictionary* actions = page ? page->GetValueAs<TPDFDictionary>("AA") : nullptr;
  return actions && !trigger.empty() ? ScriptOfAction(actions->GetValue(trigger)) : std::u16string();
}

}  // namespace zarvel
