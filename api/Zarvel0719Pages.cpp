// The page family: new, inserted, cloned, deleted, moved and hidden pages of
// the selected document, the selected page's size, boxes and rotation, named
// paper sizes and page labels. The page tree does the work; this family
// checks the caller's numbers, converts measurements and keeps the page
// selection consistent afterwards.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/Zarvel0719.h"
#include "content/ZarvelPageTree.h"
#include "core/ZarvelPageLabels.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "core/ZarvelUtils.h"

namespace zarvel {

namespace {

constexpr int32_t kMaxInsertedPages = 9999;

// The numbering styles callers name, from the list the public header's
// descriptions name.
enum class TPageLabelStyle : int32_t {
#define ZARVEL_CODE(Value, Name, Meaning) Name = Value,
#include "api/codes/ZarvelPageLabelStyles.inc"
#undef ZARVEL_CODE
};

// The /S name of a numbering style, empty for none; false for a value that
// is no style.
bool LabelStyleKey(int32_t style, std::string_view& key) {
  switch (static_cast<TPageLabelStyle>(style)) {
    case TPageLabelStyle::PrefixOnly: key = ""; return true;
    case TPageLabelStyle::Decimal: key = "D"; return true;
    case TPageLabelStyle::UpperRoman: key = "R"; return true;
    case TPageLabelStyle::LowerRoman: key = "r"; return true;
    case TPageLabelStyle::UpperLetters: key = "A"; return true;
    case TPageLabelStyle::LowerLetters: key = "a"; return true;
  }
  return false;
}

// The box name of a box type (the codes callers pass, from the list the
// public header's descriptions name), empty for any other value.
std::string_view BoxName(int32_t boxType) {
  switch (boxType) {
#define ZARVEL_CODE(Value, Name, Meaning) \
  case Value: return #Name;
#include "api/codes/ZarvelPageBoxes.inc"
#undef ZARVEL_CODE
  }
  return {};
}

// The blending colour space of a transparency group code, empty for any
// other value.
std::string_view GroupColorSpaceName(int32_t colorSpace) {
  switch (colorSpace) {
#define ZARVEL_CODE(Value, Name, Meaning) \
  case Value: return #Name;
#include "api/codes/ZarvelGroupColorSpaces.inc"
#undef ZARVEL_CODE
  }
  return {};
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The paper name upper-cased and, when it asks for LANDSCAPE, without that
// word and trimmed; `portrait` tells which.
std::string PaperKey(std::string_view paperName, bool& portrait) {
  std::string name(paperName);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  portrait = true;
  constexpr std::string_view kLandscape = "LANDSCAPE";
  if (size_t at = name.find(kLandscape); at != std::string::npos) {
    portrait = false;
    name.erase(at, kLandscape.size());
    size_t begin = 0;
    while (begin < name.size() && IsBlank(name[begin])) ++begin;
    size_t end = name.size();
    while (end > begin && IsBlank(name[end - 1])) --end;
    name = name.substr(begin, end - begin);
  }
  // The table lists LEDGER wide already: LEDGER LANDSCAPE is the same size.
  if (name == "LEDGER") portrait = true;
  return name;
}

// A page's own box as PDF text (empty when the page has none), to put back
// after a change that did not take.
class TBoxSnapshot {
 public:
  TBoxSnapshot(const TPDFDictionary& page, std::string_view name) : fName(name) {
    if (const TPDFObject* box = page.GetValue(name)) fText = box->Text();
  }
  void Restore(TPDFDictionary& page) const {
    page.DeleteKey(fName);
    if (!fText.empty()) page.SetValue(fName, page.Owner()->ParseObject(fText));
  }

 private:
  std::string_view fName;
  std::string fText;
};

}  // namespace

// ---------------------------------------------------------------- new pages

int32_t TZarvel0719::NewPage() {
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr) return 0;
  const int32_t before = tree->PageCount();
  tree->InsertPages(before + 1, 1, tree->GetPageWidth(), tree->GetPageHeight());
  return tree->PageCount() == before + 1 ? before + 1 : 0;
}

int32_t TZarvel0719::NewPages(int32_t pageCount) {
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr || pageCount < 1 || pageCount > kMaxNewPages) return 0;
  const int32_t before = tree->PageCount();
  SelectedDoc().ReserveIndObjs(2 * pageCount);
  tree->InsertPages(before + 1, pageCount, tree->GetPageWidth(), tree->GetPageHeight());
  const int32_t after = tree->PageCount();
  return after == before + pageCount ? after : 0;
}

int32_t TZarvel0719::InsertPages(int32_t startPage, int32_t pageCount) {
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr || pageCount < 1 || pageCount > kMaxInsertedPages) return 0;
  const int32_t before = tree->PageCount();
  tree->InsertPages(startPage, pageCount, tree->GetPageWidth(), tree->GetPageHeight());
  const int32_t after = tree->PageCount();
  return after == before + pageCount ? after : 0;
}

int32_t TZarvel0719::ClonePages(int32_t startPage, int32_t endPage, int32_t repeatCount) {
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr || startPage < 1 || startPage > endPage || endPage > tree->PageCount()) return 0;
  return Result(tree->ClonePages(startPage, endPage, repeatCount));
}

// ------------------------------------------------- deleting, moving, hiding

int32_t TZarvel0719::DeletePages(int32_t startPage, int32_t pageCount) {
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr || pageCount < 1) return 0;
  const int32_t before = tree->PageCount();
  if (startPage < 1 || startPage > before) return 0;
  if (pageCount > before - startPage + 1) pageCount = before - startPage + 1;
  // A document keeps at least one page.
  if (startPage == 1 && pageCount == before) --pageCount;
  if (pageCount < 1) return 0;
  tree->DeletePages(startPage, pageCount);
  const int32_t after = tree->PageCount();
  tree->ClearPageCache();
  tree->SelectPage(1);
  return after == before - pageCount ? after : 0;
}

int32_t TZarvel0719::MovePage(int32_t newPosition) {
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr) return 0;
  const int32_t selected = tree->CurrentPageNumber();
  if (newPosition == selected || newPosition < 1 || newPosition > tree->PageCount()) return 0;
  const bool moved = tree->MovePage(selected, newPosition);
  tree->ClearPageCache();
  // The moved page stays selected under its new number.
  if (moved) tree->SelectPage(newPosition);
  return Result(moved);
}

int32_t TZarvel0719::HidePage() {
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr || tree->PageCount() < 2) return 0;
  const int32_t selected = tree->CurrentPageNumber();
  tree->SelectPage(selected);
  tree->HidePage();
  tree->ClearPageCache();
  const int32_t count = tree->PageCount();
  tree->SelectPage(selected > count ? std::max(1, selected - 1) : selected);
  return 1;
}

// -------------------------------------------------------------------- sizes

// SetPageThumbnail lives with the images (Zarvel0719Images.cpp).

int32_t TZarvel0719::SetPageDimensions(double width, double height) {
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr || tree->CurrentPage() == nullptr) return 0;
  const double newWidth = UnitsToPoints(width);
  const double newHeight = UnitsToPoints(height);
  const double oldWidth = tree->GetPageWidth();
  const double oldHeight = tree->GetPageHeight();
  const TBoxSnapshot media(*tree->CurrentPage(), "MediaBox");
  const TBoxSnapshot crop(*tree->CurrentPage(), "CropBox");
  tree->SetPageWidth(newWidth);
  tree->SetPageHeight(newHeight);
  // Read back from the box itself (not the cache): a negative, infinite or
  // NaN size does not survive there.
  if (tree->GetPageBox("MediaBox", 2) == newWidth && tree->GetPageBox("MediaBox", 3) == newHeight) return 1;
  tree->SetPageWidth(oldWidth);
  tree->SetPageHeight(oldHeight);
  // The page's own boxes exactly as they were, a crop box smaller than the
  // page included.
  media.Restore(*tree->CurrentPage());
  crop.Restore(*tree->CurrentPage());
  return 0;
}

int32_t TZarvel0719::SetPageSize(std::string_view paperName) {
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr || tree->CurrentPage() == nullptr) return 0;
  bool portrait = true;
  const int32_t index = PaperSizeIndex(PaperKey(paperName, portrait));
  if (index < 0) return 0;
  const TPaperSize& paper = PaperSizes[static_cast<size_t>(index)];
  const double first = paper.Width / 25.4 * 72;
  const double second = paper.Height / 25.4 * 72;
  tree->SetPageWidth(portrait ? first : second);
  tree->SetPageHeight(portrait ? second : first);
  return 1;
}

// -------------------------------------------------------------------- boxes

int32_t TZarvel0719::SetPageBox(int32_t boxType, double left, double top, double width, double height) {
  TPDFPageTree* tree = SelectedPageTree();
  const std::string_view name = BoxName(boxType);
  if (tree == nullptr || name.empty()) return 0;
  tree->SetPageBox(name, UserToPointsX(left), UserToPointsY(top), UnitsToPoints(width), UnitsToPoints(height));
  return 1;
}

int32_t TZarvel0719::SetCropBox(double left, double top, double width, double height) {
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr) return 0;
  tree->SetCropBox(UserToPointsX(left), UserToPointsY(top), UnitsToPoints(width), UnitsToPoints(height));
  return 1;
}

int32_t TZarvel0719::HasPageBox(int32_t boxType) {
  TPDFPageTree* tree = SelectedPageTree();
  const std::string_view name = BoxName(boxType);
  if (tree == nullptr || name.empty()) return 0;
  return Result(tree->HasPageBox(name) != 0);
}

double TZarvel0719::GetPageBox(int32_t boxType, int32_t dimension) {
  TPDFPageTree* tree = SelectedPageTree();
  const std::string_view name = BoxName(boxType);
  if (tree == nullptr || name.empty() || dimension < 0 || dimension > 5) return 0.0;
  const double value = PointsToUnits(tree->GetPageBox(name, dimension));
  const int32_t origin = SelectedDoc().Origin;
  const bool horizontal = dimension == 0 || dimension == 4;
  const bool vertical = dimension == 1 || dimension == 5;
  if (horizontal && (origin == 2 || origin == 3)) return PageWidth() - value;
  if (vertical && (origin == 1 || origin == 2)) return PageHeight() - value;
  return value;
}

// ---------------------------------------------- rotation and compression

int32_t TZarvel0719::RotatePage(int32_t angle) {
  TPDFPageTree* tree = SelectedPageTree();
  return tree != nullptr ? Result(tree->RotatePage(angle)) : 0;
}

int32_t TZarvel0719::PageRotation() {
  TPDFPageTree* tree = SelectedPageTree();
  return tree != nullptr ? tree->PageRotation() : 0;
}

int32_t TZarvel0719::CompressPage() {
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr) return 0;
  tree->CompressContent();
  return 1;
}

int32_t TZarvel0719::SetPageTransparencyGroup(int32_t colorSpace, int32_t isolated, int32_t knockout) {
  TPDFPageTree* tree = SelectedPageTree();
  const std::string_view space = GroupColorSpaceName(colorSpace);
  if (tree == nullptr || space.empty()) return 0;
  tree->SetPageTransparencyGroup(space, isolated == 1, knockout == 1);
  return 1;
}

// --------------------------------------------------------------- page labels

int32_t TZarvel0719::AddPageLabels(int32_t start, int32_t style, int32_t offset, std::string_view prefix) {
  std::string_view key;
  if (!LabelStyleKey(style, key)) return 0;
  return Result(zarvel::AddPageLabels(SelectedDoc(), start, key, offset, Utf8ToUnicode(prefix)));
}

int32_t TZarvel0719::ClearPageLabels() {
  zarvel::ClearPageLabels(SelectedDoc());
  return 1;
}

// A page the document does not have has no label: a label made up for it
// would read as though the page were there.
std::string TZarvel0719::GetPageLabel(int32_t page) {
  if (page < 1 || page > SelectedDoc().PageCount()) return {};
  return UnicodeToUtf8(zarvel::GetPageLabel(SelectedDoc(), page));
}

}  // namespace zarvel
