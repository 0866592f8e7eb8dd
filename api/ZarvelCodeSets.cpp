/*
 * Builds each code set from its list in api/codes/, names the sets in one table, and answers
 * lookups over that table. Every ZARVEL_CODE line of a list becomes a TCode holding the value, the
 * stringized name and the meaning. kCodeSets pairs a set's name with its array. FindCodeSet
 * searches that table, and ExpandCodeSets and UnlistedCodes build their results from the set it
 * returns. All the data is constexpr static storage, so the spans and pointers handed out stay
 * valid for the life of the program and need no setup call first.
 */
#include "api/ZarvelCodeSets.h"

#include <set>
#include <stdexcept>

namespace zarvel {

namespace {

// One definition serves every include below and is undefined only after the last array, so each
// list line expands to a brace initializer; #Name turns the bare name into the string that
// CodeList writes and that Meaning is compared against.
#define ZARVEL_CODE(Value, Name, Meaning) {Value, #Name, Meaning},
// Each array keeps the order of its list file, and CodeList writes the codes in that order, not
// sorted by value.
constexpr TCode kRenderFormats[] = {
#include "api/codes/ZarvelRenderFormats.inc"
};

// Text, table, image, document information and outline families.
constexpr TCode kStandardFont[] = {
#include "api/codes/ZarvelStandardFonts.inc"
};
constexpr TCode kCJKFont[] = {
#include "api/codes/ZarvelCJKFonts.inc"
};
constexpr TCode kSubsetCharset[] = {
#include "api/codes/ZarvelSubsetCharsets.inc"
};
constexpr TCode kTrueTypeEmbed[] = {
#include "api/codes/ZarvelTrueTypeEmbed.inc"
};
constexpr TCode kFontType[] = {
#include "api/codes/ZarvelFontTypes.inc"
};
constexpr TCode kFontEncoding[] = {
#include "api/codes/ZarvelFontEncodings.inc"
};
constexpr TCode kKerning[] = {
#include "api/codes/ZarvelKerning.inc"
};
constexpr TCode kTextAlign[] = {
#include "api/codes/ZarvelTextAlign.inc"
};
constexpr TCode kTextUnderline[] = {
#include "api/codes/ZarvelTextUnderline.inc"
};
constexpr TCode kTextHighlight[] = {
#include "api/codes/ZarvelTextHighlight.inc"
};
constexpr TCode kTextMode[] = {
#include "api/codes/ZarvelTextModes.inc"
};
constexpr TCode kTextBoxOptions[] = {
#include "api/codes/ZarvelTextBoxOptions.inc"
};
constexpr TCode kFitTextBoxOptions[] = {
#include "api/codes/ZarvelFitTextBoxOptions.inc"
};
constexpr TCode kTextArcOptions[] = {
#include "api/codes/ZarvelTextArcOptions.inc"
};
constexpr TCode kTextBound[] = {
#include "api/codes/ZarvelTextBounds.inc"
};
// Built from the same list as the int32_t array that GetPageText checks options against, so the
// codes a description shows are the ones that check accepts.
constexpr TCode kPageTextOptions[] = {
#include "api/codes/ZarvelPageTextOptions.inc"
};
constexpr TCode kSplitPageTextOption[] = {
#include "api/codes/ZarvelSplitPageTextOptions.inc"
};
constexpr TCode kTableBorderSide[] = {
#include "api/codes/ZarvelTableBorderSides.inc"
};
constexpr TCode kTableCellAlignment[] = {
#include "api/codes/ZarvelTableCellAlignments.inc"
};
constexpr TCode kTableCellDblProperty[] = {
#include "api/codes/ZarvelTableCellDblProperties.inc"
};
constexpr TCode kTableCellIntProperty[] = {
#include "api/codes/ZarvelTableCellIntProperties.inc"
};
constexpr TCode kTableCellStrProperty[] = {
#include "api/codes/ZarvelTableCellStrProperties.inc"
};
constexpr TCode kImageType[] = {
#include "api/codes/ZarvelImageTypes.inc"
};
constexpr TCode kImageResolutionUnit[] = {
#include "api/codes/ZarvelImageResolutionUnits.inc"
};
constexpr TCode kFitImageHAlign[] = {
#include "api/codes/ZarvelFitImageHAlign.inc"
};
constexpr TCode kFitImageVAlign[] = {
#include "api/codes/ZarvelFitImageVAlign.inc"
};
constexpr TCode kFitImageRotate[] = {
#include "api/codes/ZarvelFitImageRotate.inc"
};
constexpr TCode kImageMaskType[] = {
#include "api/codes/ZarvelImageMaskTypes.inc"
};
constexpr TCode kInfoKey[] = {
#include "api/codes/ZarvelInfoKeys.inc"
};
constexpr TCode kCustomDataLocation[] = {
#include "api/codes/ZarvelCustomDataLocations.inc"
};
constexpr TCode kCustomDataStorage[] = {
#include "api/codes/ZarvelCustomDataStorage.inc"
};
constexpr TCode kPageLayout[] = {
#include "api/codes/ZarvelPageLayouts.inc"
};
constexpr TCode kPageMode[] = {
#include "api/codes/ZarvelPageModes.inc"
};
constexpr TCode kDestinationType[] = {
#include "api/codes/ZarvelDestinationTypes.inc"
};
constexpr TCode kViewerPreference[] = {
#include "api/codes/ZarvelViewerPreferences.inc"
};
constexpr TCode kEmbeddedFileStrProperty[] = {
#include "api/codes/ZarvelEmbeddedFileStrProperties.inc"
};
constexpr TCode kEmbeddedFileIntProperty[] = {
#include "api/codes/ZarvelEmbeddedFileIntProperties.inc"
};
constexpr TCode kDestValueKey[] = {
#include "api/codes/ZarvelDestValueKeys.inc"
};
constexpr TCode kOutlineStyle[] = {
#include "api/codes/ZarvelOutlineStyles.inc"
};

// Document, page, security, script, rendering, direct-access and file
// operation families.
constexpr TCode kKeyStrengths[] = {
#include "api/codes/ZarvelKeyStrengths.inc"
};
constexpr TCode kFileOpErrors[] = {
#include "api/codes/ZarvelFileOpErrors.inc"
};
constexpr TCode kSignResults[] = {
#include "api/codes/ZarvelSignResults.inc"
};
constexpr TCode kDrawingOptions[] = {
#include "api/codes/ZarvelDrawingOptions.inc"
};
constexpr TCode kPageScalings[] = {
#include "api/codes/ZarvelPageScalings.inc"
};
constexpr TCode kPageBoxes[] = {
#include "api/codes/ZarvelPageBoxes.inc"
};
constexpr TCode kPageLabelStyles[] = {
#include "api/codes/ZarvelPageLabelStyles.inc"
};
constexpr TCode kJavaScriptModes[] = {
#include "api/codes/ZarvelJavaScriptModes.inc"
};
constexpr TCode kDirectOpenErrors[] = {
#include "api/codes/ZarvelDirectOpenErrors.inc"
};

// Drawing and annotation families.
constexpr TCode kMeasurementUnits[] = {
#include "api/codes/ZarvelMeasurementUnits.inc"
};
constexpr TCode kOrigins[] = {
#include "api/codes/ZarvelOrigins.inc"
};
constexpr TCode kShapeDrawOptions[] = {
#include "api/codes/ZarvelShapeDrawOptions.inc"
};
constexpr TCode kArcDrawOptions[] = {
#include "api/codes/ZarvelArcDrawOptions.inc"
};
constexpr TCode kLineCaps[] = {
#include "api/codes/ZarvelLineCaps.inc"
};
constexpr TCode kLineJoins[] = {
#include "api/codes/ZarvelLineJoins.inc"
};
constexpr TCode kBlendModes[] = {
#include "api/codes/ZarvelBlendModes.inc"
};
constexpr TCode kGroupColorSpaces[] = {
#include "api/codes/ZarvelGroupColorSpaces.inc"
};
constexpr TCode kCaptureBoxes[] = {
#include "api/codes/ZarvelCaptureBoxes.inc"
};
constexpr TCode kBarcodeTypes[] = {
#include "api/codes/ZarvelBarcodeTypes.inc"
};
constexpr TCode kEAN13Options[] = {
#include "api/codes/ZarvelEAN13Options.inc"
};
constexpr TCode kInterleaved2of5Options[] = {
#include "api/codes/ZarvelInterleaved2of5Options.inc"
};
constexpr TCode kDataMatrixSizes[] = {
#include "api/codes/ZarvelDataMatrixSizes.inc"
};
constexpr TCode kMetafileModes[] = {
#include "api/codes/ZarvelMetafileModes.inc"
};
constexpr TCode kNoteIcons[] = {
#include "api/codes/ZarvelNoteIcons.inc"
};
constexpr TCode kLinkOptions[] = {
#include "api/codes/ZarvelLinkOptions.inc"
};
constexpr TCode kAttachmentIcons[] = {
#include "api/codes/ZarvelAttachmentIcons.inc"
};
constexpr TCode kU3DOptions[] = {
#include "api/codes/Zarvel3DOptions.inc"
};
constexpr TCode kBarcodeErrors[] = {
#include "api/codes/ZarvelBarcodeErrors.inc"
};
constexpr TCode kAnnotStrProperties[] = {
#include "api/codes/ZarvelAnnotStrProperties.inc"
};
constexpr TCode kAnnotIntProperties[] = {
#include "api/codes/ZarvelAnnotIntProperties.inc"
};
constexpr TCode kAnnotDblProperties[] = {
#include "api/codes/ZarvelAnnotDblProperties.inc"
};
// Form family.
constexpr TCode kFormFieldType[] = {
#include "api/codes/ZarvelFormFieldTypes.inc"
};
constexpr TCode kFormFieldFlag[] = {
#include "api/codes/ZarvelFormFieldFlags.inc"
};
constexpr TCode kFormTextFlag[] = {
#include "api/codes/ZarvelFormTextFlags.inc"
};
constexpr TCode kFormAnnotFlag[] = {
#include "api/codes/ZarvelFormAnnotFlags.inc"
};
constexpr TCode kFormFieldAlignment[] = {
#include "api/codes/ZarvelFormFieldAlignments.inc"
};
constexpr TCode kFormBorderStyle[] = {
#include "api/codes/ZarvelFormBorderStyles.inc"
};
constexpr TCode kFormHighlightMode[] = {
#include "api/codes/ZarvelFormHighlightModes.inc"
};
constexpr TCode kFormCheckStyle[] = {
#include "api/codes/ZarvelFormCheckStyles.inc"
};
constexpr TCode kFormCheckPosition[] = {
#include "api/codes/ZarvelFormCheckPositions.inc"
};
constexpr TCode kFormIconType[] = {
#include "api/codes/ZarvelFormIconTypes.inc"
};
constexpr TCode kFormIconPlacement[] = {
#include "api/codes/ZarvelFormIconPlacements.inc"
};
constexpr TCode kFormIconScale[] = {
#include "api/codes/ZarvelFormIconScales.inc"
};
constexpr TCode kFormIconScaleType[] = {
#include "api/codes/ZarvelFormIconScaleTypes.inc"
};
constexpr TCode kFormBorderProperty[] = {
#include "api/codes/ZarvelFormBorderProperties.inc"
};
constexpr TCode kFormFieldEdge[] = {
#include "api/codes/ZarvelFormFieldEdges.inc"
};
// Built from the same list as the switch in XFAAccessValue, so every code shown here maps to a
// non-empty attribute value there, and SetXFAFormFieldAccess does not turn it down for being
// unknown.
constexpr TCode kXFAAccess[] = {
#include "api/codes/ZarvelXFAAccess.inc"
};
// Likewise shares its list with the switch in XFAPresenceValue used by
// SetXFAFormFieldBorderPresence.
constexpr TCode kXFAPresence[] = {
#include "api/codes/ZarvelXFAPresence.inc"
};
#undef ZARVEL_CODE

// The strings here are what a description writes between braces, matched exactly and
// case-sensitively; FindCodeSet stops at the first match, so a repeated name would hide the later
// entry. CodeSets() returns the entries in this order.
constexpr TCodeSet kCodeSets[] = {
    {"RenderFormat", kRenderFormats},
    // Text, table, image, document information and outline families.
    {"StandardFont", kStandardFont},
    {"CJKFont", kCJKFont},
    {"SubsetCharset", kSubsetCharset},
    {"TrueTypeEmbed", kTrueTypeEmbed},
    {"FontType", kFontType},
    {"FontEncoding", kFontEncoding},
    {"Kerning", kKerning},
    {"TextAlign", kTextAlign},
    {"TextUnderline", kTextUnderline},
    {"TextHighlight", kTextHighlight},
    {"TextMode", kTextMode},
    {"TextBoxOptions", kTextBoxOptions},
    {"FitTextBoxOptions", kFitTextBoxOptions},
    {"TextArcOptions", kTextArcOptions},
    {"TextBound", kTextBound},
    {"PageTextOptions", kPageTextOptions},
    {"SplitPageTextOption", kSplitPageTextOption},
    {"TableBorderSide", kTableBorderSide},
    {"TableCellAlignment", kTableCellAlignment},
    {"TableCellDblProperty", kTableCellDblProperty},
    {"TableCellIntProperty", kTableCellIntProperty},
    {"TableCellStrProperty", kTableCellStrProperty},
    {"ImageType", kImageType},
    {"ImageResolutionUnit", kImageResolutionUnit},
    {"FitImageHAlign", kFitImageHAlign},
    {"FitImageVAlign", kFitImageVAlign},
    {"FitImageRotate", kFitImageRotate},
    {"ImageMaskType", kImageMaskType},
    {"InfoKey", kInfoKey},
    {"CustomDataLocation", kCustomDataLocation},
    {"CustomDataStorage", kCustomDataStorage},
    {"PageLayout", kPageLayout},
    {"PageMode", kPageMode},
    {"DestinationType", kDestinationType},
    {"ViewerPreference", kViewerPreference},
    {"EmbeddedFileStrProperty", kEmbeddedFileStrProperty},
    {"EmbeddedFileIntProperty", kEmbeddedFileIntProperty},
    {"DestValueKey", kDestValueKey},
    {"OutlineStyle", kOutlineStyle},
    // Document, page, security, script, rendering, direct-access and file
    // operation families.
    {"KeyStrength", kKeyStrengths},
    {"FileOpError", kFileOpErrors},
    {"SignResult", kSignResults},
    {"DrawingOption", kDrawingOptions},
    {"PageScaling", kPageScalings},
    {"PageBox", kPageBoxes},
    {"PageLabelStyle", kPageLabelStyles},
    {"JavaScriptMode", kJavaScriptModes},
    {"DirectOpenError", kDirectOpenErrors},
    // Drawing and annotation families.
    {"MeasurementUnit", kMeasurementUnits},
    {"Origin", kOrigins},
    {"ShapeDrawOption", kShapeDrawOptions},
    {"ArcDrawOption", kArcDrawOptions},
    {"LineCap", kLineCaps},
    {"LineJoin", kLineJoins},
    {"BlendMode", kBlendModes},
    {"GroupColorSpace", kGroupColorSpaces},
    {"CaptureBox", kCaptureBoxes},
    {"BarcodeType", kBarcodeTypes},
    {"EAN13Option", kEAN13Options},
    {"Interleaved2of5Option", kInterleaved2of5Options},
    {"DataMatrixSize", kDataMatrixSizes},
    {"MetafileMode", kMetafileModes},
    {"NoteIcon", kNoteIcons},
    {"LinkOption", kLinkOptions},
    {"AttachmentIcon", kAttachmentIcons},
    {"U3DOption", kU3DOptions},
    {"BarcodeError", kBarcodeErrors},
    {"AnnotStrProperty", kAnnotStrProperties},
    {"AnnotIntProperty", kAnnotIntProperties},
    {"AnnotDblProperty", kAnnotDblProperties},
    // Form family.
    {"FormFieldType", kFormFieldType},
    {"FormFieldFlag", kFormFieldFlag},
    {"FormTextFlag", kFormTextFlag},
    {"FormAnnotFlag", kFormAnnotFlag},
    {"FormFieldAlignment", kFormFieldAlignment},
    {"FormBorderStyle", kFormBorderStyle},
    {"FormHighlightMode", kFormHighlightMode},
    {"FormCheckStyle", kFormCheckStyle},
    {"FormCheckPosition", kFormCheckPosition},
    {"FormIconType", kFormIconType},
    {"FormIconPlacement", kFormIconPlacement},
    {"FormIconScale", kFormIconScale},
    {"FormIconScaleType", kFormIconScaleType},
    {"FormBorderProperty", kFormBorderProperty},
    {"FormFieldEdge", kFormFieldEdge},
    {"XFAAccess", kXFAAccess},
    {"XFAPresence", kXFAPresence},
};

// Joins the codes with ", ", each as value, a space and the name, so the text follows the array's
// order.
std::string CodeList(const TCodeSet& set) {
  std::string list;
  for (const TCode& code : set.Codes) {
    if (!list.empty()) list += ", ";
    list += std::to_string(code.Value) + " " + std::string(code.Name);
    // The meaning is added only when its text differs from the name: {0, BMP, "Windows bitmap"}
    // gives "0 BMP (Windows bitmap)", while a code whose meaning is just "JPEG" gives "1 JPEG".
    // The != compares the contents of the two string_views.
    if (code.Meaning != code.Name) list += " (" + std::string(code.Meaning) + ")";
  }
  return list;
}

}  // namespace

// The span views the static table directly; callers get every set without any copying.
std::span<const TCodeSet> CodeSets() { return kCodeSets; }

// A linear scan over about ninety entries, run once for each placeholder that ExpandCodeSets
// finds.
const TCodeSet* FindCodeSet(std::string_view name) {
  for (const TCodeSet& set : kCodeSets)
    if (set.Name == name) return &set;
  return nullptr;
}

// Collecting into a std::set sorts the values and drops duplicates, so begin() is the lowest and
// rbegin() the highest whatever order the list file uses.
std::vector<int32_t> UnlistedCodes(const TCodeSet& set) {
  std::set<int32_t> listed;
  for (const TCode& code : set.Codes) listed.insert(code.Value);
  // Returns an empty list for a set with no codes, so the begin/rbegin reads below never see an
  // empty set.
  if (listed.empty()) return {};
  // The two values just outside the range come first. For listed {0, 1, 3, 7} they are -1 and 8.
  std::vector<int32_t> values{*listed.begin() - 1, *listed.rbegin() + 1};
  // Walks from the lowest value up to, but not including, the highest, and stops after at most 300
  // values. For {0, 1, 3, 7} it adds 2, 4, 5 and 6, giving {-1, 8, 2, 4, 5, 6}. For flags such as
  // 1, 2, 4, …, 1024, only the gaps below 301 are tried. A set with a single value yields just its
  // two neighbours.
  for (int32_t v = *listed.begin(); v < *listed.rbegin() && v < *listed.begin() + 300; ++v)
    if (!listed.contains(v)) values.push_back(v);
  return values;
}

// Copies the text, replacing each {Name} with CodeList of that set. "Formats: {RenderFormat}."
// becomes "Formats: " followed by the list and then ".".
std::string ExpandCodeSets(std::string_view text) {
  std::string expanded;
  size_t at = 0;
  while (at < text.size()) {
    // Each search starts after the previous placeholder, so text already written out is never
    // scanned again.
    const size_t open = text.find('{', at);
    // With no '{' left, close is set to npos as well, and the loop ends.
    const size_t close = open == std::string_view::npos ? open : text.find('}', open);
    // An unmatched '{' also ends the loop. Whatever remains, that brace included, is then copied
    // unchanged by the return below.
    if (close == std::string_view::npos) break;
    // The name is everything between the '{' and the first '}' after it, spaces and any further
    // '{' included, so "{a {b}" looks up "a {b".
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const TCodeSet* found = FindCodeSet(name);
    // Any braces that do not name a set make the whole expansion fail, rather than being left in
    // the text. Output built so far is discarded with the exception.
    if (found == nullptr) throw std::runtime_error("no code set named {" + std::string(name) + "}");
    // The text before the brace is copied first, so the surrounding words keep their place around
    // the list.
    expanded += text.substr(at, open - at);
    expanded += CodeList(*found);
    // Scanning resumes just past the '}'.
    at = close + 1;
  }
  // Appends whatever follows the last placeholder. The min keeps the substr position within the
  // text; when the text ends with '}', at equals its size and nothing is appended.
  return expanded + std::string(text.substr(std::min(at, text.size())));
}

}  // namespace zarvel
