// The viewer settings of the API object: page layout and mode, viewer
// preferences by option number, the open action and page open action, and
// the base URL. The catalog entries are the document's; this family checks
// the caller's numbers, so that a value out of range writes nothing.
#include "api/Zarvel0719.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ZarvelCatalog.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelOutlines.h"

namespace zarvel {

namespace {

// Upper zoom bound used by both destination setters below.
constexpr int32_t kMaxZoom = 1600;
// Lowest zoom SetOpenActionDestination accepts; SetOpenActionDestinationFull starts its range at 0
// instead, so this value is refused there.
constexpr int32_t kZoomFitWidth = -2;
// The one option that stores a count rather than a flag or a name index, so it skips the
// MaxOptionValue range and only needs to be at least 1.
constexpr int32_t kNumCopiesOption = 16;

// The highest value an option other than the copy count takes.
int32_t MaxOptionValue(const TViewerPreferenceOption& option) {
  // Name options take an index into their name list, so a list of 4 names allows 0 to 3; every
  // other kind is a 0 or 1 flag.
  if (option.Kind == TViewerPreferenceKind::Name) return option.NameCount - 1;
  return 1;
}

}  // namespace

// Only the low seven bits of the stored value reach the caller.
int32_t TZarvel0719::GetPageLayout() { return SelectedDoc().GetPageLayout() & 0x7F; }

int32_t TZarvel0719::SetPageLayout(int32_t newPageLayout) {
  // A layout out of range is written as 0 rather than refused, unlike the viewer preference
  // setters, which write nothing.
  if (newPageLayout < 0 || newPageLayout >= static_cast<int32_t>(kPageLayouts.size())) newPageLayout = 0;
  return SelectedDoc().SetPageLayout(newPageLayout) ? 1 : 0;
}

int32_t TZarvel0719::GetPageMode() { return SelectedDoc().GetPageMode() & 0x7F; }

int32_t TZarvel0719::SetPageMode(int32_t newPageMode) {
  if (newPageMode < 0 || newPageMode >= static_cast<int32_t>(kPageModes.size())) newPageMode = 0;
  return SelectedDoc().SetPageMode(newPageMode) ? 1 : 0;
}

// Returns 0 for an unknown option, a missing entry or a value of the wrong type, so 0 cannot tell
// "unset" from a real first value.
int32_t TZarvel0719::GetViewerPreferences(int32_t option) {
  const TViewerPreferenceOption* entry = ViewerPreferenceOption(option);
  if (!entry) return 0;
  const TPDFObject* value = SelectedDoc().GetViewerPreferencesDict(entry->Key);
  switch (entry->Kind) {
    case TViewerPreferenceKind::Boolean: {
      const auto* flag = As<TPDFBoolean>(value);
      return flag && flag->GetValue() ? 1 : 0;
    }
    case TViewerPreferenceKind::Name: {
      const auto* name = As<TPDFName>(value);
      int32_t found = 0;
      // Every name is compared and the last match wins; a name that matches none leaves 0, the
      // same as the first name in the list.
      for (int32_t i = 0; name && i < entry->NameCount; ++i)
        if (name->GetValue() == entry->Names[static_cast<size_t>(i)]) found = i;
      return found;
    }
    case TViewerPreferenceKind::Number: {
      const auto* number = As<TPDFNumeric>(value);
      if (!number) return 0;
      const int64_t count = number->GetInteger();
      // Negative counts and counts above INT32_MAX both read as 0 rather than being clamped.
      return count < 0 || count > INT32_MAX ? 0 : static_cast<int32_t>(count);
    }
  }
  return 0;
}

int32_t TZarvel0719::SetViewerPreferences(int32_t option, int32_t newValue) {
  const TViewerPreferenceOption* entry = ViewerPreferenceOption(option);
  if (!entry) return 0;
  TPDFDocument& pdf = SelectedDoc();
  // Checked before the general range test, since a copy count of, say, 5 would fail the 0 or 1
  // limit.
  if (option == kNumCopiesOption) return newValue >= 1 && pdf.SetViewerPreferenceNumber(entry->Key, newValue) ? 1 : 0;
  // Keeps newValue a valid index for the Names lookup on the last line.
  if (newValue < 0 || newValue > MaxOptionValue(*entry)) return 0;
  if (entry->Kind == TViewerPreferenceKind::Boolean)
    return pdf.SetViewerPreferenceBool(entry->Key, newValue == 1) ? 1 : 0;
  return pdf.SetViewerPreferenceName(entry->Key, entry->Names[static_cast<size_t>(newValue)]) ? 1 : 0;
}

int32_t TZarvel0719::SetOpenActionMenu(std::string_view menuItem) {
  return SelectedDoc().SetOpenActionMenu(menuItem) ? 1 : 0;
}

int32_t TZarvel0719::SetPageActionMenu(std::string_view menuItem) {
  return SelectedDoc().SetPageActionMenu(menuItem) ? 1 : 0;
}

int32_t TZarvel0719::SetOpenActionDestination(int32_t openPage, int32_t zoom) {
  // Accepts -2 through 1600; anything else writes nothing.
  if (zoom < kZoomFitWidth || zoom > kMaxZoom) return 0;
  return SelectedDoc().SetOpenActionDestination(openPage, zoom) ? 1 : 0;
}

int32_t TZarvel0719::SetOpenActionDestinationFull(int32_t openPage, int32_t zoom, int32_t destType, double left,
                                                  double top, double right, double bottom) {
  if (zoom < 0 || zoom > kMaxZoom) return 0;
  // Index 0 of the destination types is never accepted.
  if (destType < 1 || destType >= static_cast<int32_t>(kDestinationTypes.size())) return 0;
  // The coordinates are converted with the target page's own dictionary, not the selected page's.
  TPDFDictionary* page = PageDictionary(openPage);
  return SelectedDoc().SetOpenActionDestinationFull(openPage, zoom, destType, UserToPointsXOn(page, left),
                                                    UserToPointsYOn(page, top), UserToPointsXOn(page, right),
                                                    UserToPointsYOn(page, bottom))
             ? 1
             : 0;
}

int32_t TZarvel0719::GetOpenActionDestination() {
  TPDFDocument& pdf = SelectedDoc();
  // Without an open action destination no id is made and 0 is returned.
  if (!pdf.GetOpenActionDestination()) return 0;
  // The id finds the array afresh on each use: a later open action is
  // followed, and a removed one gives nothing.
  return TPDFOutlines(pdf).DestinationId("OpenAction", [](TPDFDocument& document) {
    return TPDFLocated{document.GetOpenActionDestination(), false};
  });
}

int32_t TZarvel0719::SetBaseURL(std::string_view baseURL) {
  SelectedDoc().SetBaseURL(baseURL);
  // Returns 0 whatever the document does with the URL.
  return 0;
}

}  // namespace zarvel
