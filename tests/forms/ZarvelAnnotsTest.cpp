// The annotation list on hand-made objects: what each tag reads from the
// dictionary, bytes widened and text decoded, rectangles put in order,
// reply positions, and the writes (what they create, and that a write that
// cannot happen creates nothing).
#include "forms/ZarvelAnnots.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/forms/ZarvelFormFile.h"

namespace zarvel {
namespace {

using testing::TFormFile;

// A page's /Annots of objects 10, 11, ... made from the texts given.
struct TAnnotsFile {
  // Makes one indirect object per text, numbered from 10 in the order given, and hands the list an
  // /Annots array of references to them, so list index i always names object 10 + i.
  explicit TAnnotsFile(std::initializer_list<std::string_view> annots) {
    std::string array = "[";
    int32_t number = 10;
    for (std::string_view text : annots) {
      file.Object(number, text);
      array += std::to_string(number++) + " 0 R ";
    }
    array += "]";
    list.SetAnnotsArray(As<TPDFArray>(file.store.ParseObject(array)));
    // Only a reference to object 3 resolves to a page, page 7; any other reference gives 0, which
    // the GoTo page reads below depend on.
    list.OnPageNumber = [](const TPDFIndRef& ref) { return ref.RefNumber() == 3 ? 7 : 0; };
  }
  // Loads the annotation before reading it, so every later Get call on list reads this same
  // annotation until the next load.
  std::u16string Str(int32_t index, uint32_t id) {
    list.LoadAnnot(index);
    return list.GetStrProperty(id);
  }
  TFormFile file;
  TPDFAnnots list;
};

TEST(Annots, ReadsTagsFromTheDictionary) {
  TAnnotsFile f({
      "<< /Type /Annot /Subtype /Link /Rect [200 300 100 50] /T (hidden) /A << /S /URI /URI (http://a/\xE9) >> >>",
      "<< /Subtype /Text /T <FEFF00FC> /C [0.5] /IRT 12 0 R /F 3.6 >>",
      "<< /Subtype /Text /IRT 99 0 R /C [1 2] /A << /S /GoTo /D (named) >> >>",
      "<< /Type /Page /Subtype /Text /Contents (x) >>",
      "<< /Rect [1 (a) 3] /T (no subtype) /A << /S /GoTo /D [3 0 R /Fit] >> >>",
      "<< /Subtype /Link /A << /S /GoToR /F (plain.pdf) /D [4 /Fit] >> >>",
      "<< /Subtype /Link /A << /S /Launch /F (plain) >> >>",
  });
  TPDFAnnots& list = f.list;
  EXPECT_EQ(list.Count(), 7);
  // The byte E9 in the URI string comes back as U+FFFD, not as a Latin letter.
  EXPECT_EQ(f.Str(0, kAnnotURI), u"http://a/\uFFFD");
  EXPECT_EQ(f.Str(0, kAnnotTitle), u"");
  // /Rect [200 300 100 50] is put in order: left 100 and bottom 50 are the smaller corners, width
  // 200 - 100 = 100, height 300 - 50 = 250.
  EXPECT_EQ(list.GetDblProperty(kAnnotLeft), 100);
  EXPECT_EQ(list.GetDblProperty(kAnnotBottom), 50);
  EXPECT_EQ(list.GetDblProperty(kAnnotWidth), 100);
  EXPECT_EQ(list.GetDblProperty(kAnnotHeight), 250);
  // A text string starting with the FEFF mark is read as UTF-16BE, so 00FC decodes to one
  // character.
  EXPECT_EQ(f.Str(1, kAnnotTitle), u"\u00FC");
  // A /C of one component is read as gray.
  EXPECT_EQ(list.GetStrProperty(kAnnotColorSpace), u"Gray");
  EXPECT_EQ(list.GetDblProperty(kAnnotGray), 0.5);
  // /IRT 12 0 R points at object 12, which is array entry 2, so reply positions count from 1.
  EXPECT_EQ(list.GetIntProperty(kAnnotInReplyTo), 3);
  // /F 3.6 is read as 4.
  EXPECT_EQ(list.GetIntProperty(kAnnotFlags), 4);
  EXPECT_FALSE(list.HasDblProperty(kAnnotLeft));
  // A /C of two components fits no colour space, so none is reported.
  EXPECT_EQ(f.Str(2, kAnnotColorSpace), u"");
  // An /IRT pointing at an object outside the array gives 0.
  EXPECT_EQ(list.GetIntProperty(kAnnotInReplyTo), 0);
  EXPECT_EQ(list.GetStrProperty(kAnnotActionType), u"GoTo");
  // A named destination string resolves to no page.
  EXPECT_EQ(list.GetIntProperty(kAnnotGoToPage), 0);
  // An object whose /Type is /Page gives neither contents nor subtype, even though it has /Subtype
  // /Text.
  EXPECT_EQ(f.Str(3, kAnnotContents), u"");
  EXPECT_EQ(list.GetAnnotSubtype(3), "");
  EXPECT_EQ(f.Str(4, kAnnotTitle), u"");
  // A string where a number belongs, and no fourth entry, still give a rectangle: x from 1 to 3 is
  // width 2, and height is 0.
  EXPECT_EQ(list.GetDblProperty(kAnnotWidth), 2);
  EXPECT_EQ(list.GetDblProperty(kAnnotHeight), 0);
  EXPECT_EQ(list.GetIntProperty(kAnnotGoToPage), 7);
  EXPECT_EQ(f.Str(5, kAnnotGoToRFile), u"plain.pdf");
  // A remote page number 4 is reported one higher, as 5.
  EXPECT_EQ(list.GetIntProperty(kAnnotGoToRPage), 5);
  EXPECT_EQ(f.Str(6, kAnnotActionType), u"Launch");
  // A Launch /F that is a plain string gives no launch file.
  EXPECT_EQ(list.GetStrProperty(kAnnotLaunchFile), u"");
  // Indexes before the first or past the last annotation read as empty.
  EXPECT_EQ(f.Str(-1, kAnnotSubtype), u"");
  EXPECT_EQ(f.Str(7, kAnnotSubtype), u"");
  EXPECT_EQ(list.GetActionDict(2)->GetTypeName(), "");
  // Annotation 1 has no /A, so it has no action dictionary.
  EXPECT_EQ(list.GetActionDict(1), nullptr);
  EXPECT_EQ(list.GetAnnotRef(0)->RefNumber(), 10);
  EXPECT_EQ(list.GetAnnotRef(7), nullptr);
}

// The author is hidden for the listed subtypes, matched whole: a subtype
// that only begins like one of them keeps its author.
TEST(Annots, TitleHiddenOnlyForWholeListedSubtypes) {
  struct TCase {
    const char* Subtype;
    const char16_t* Title;
  };
  const TCase cases[] = {
      {"/Popup", u""},       {"/PrinterMark", u""}, {"/TrapNet", u""},     {"/Pop", u"Me"},
      {"/Lin", u"Me"},       {"/Screens", u"Me"},   {"/Text", u"Me"},      {"/Link#2APopup", u"Me"},
      {"/FreeText", u"Me"},  {"/Printer", u"Me"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Subtype);
    // Each case gets a file of its own holding a single annotation, object 10.
    TAnnotsFile f({"<< /Subtype " + std::string(c.Subtype) + " /T (Me) >>"});
    EXPECT_EQ(f.Str(0, kAnnotTitle), c.Title);
  }
}

TEST(Annots, ReplyPositionsFollowTheArray) {
  // Object 11 replies to object 10, which is the first entry, so its position is 1.
  TAnnotsFile f({"<< /Subtype /Text >>", "<< /Subtype /Text /IRT 10 0 R >>"});
  f.list.LoadAnnot(1);
  EXPECT_EQ(f.list.GetIntProperty(kAnnotInReplyTo), 1);
  // In the swapped array, entry 0 is object 11, and its /IRT target 10 now sits at position 2.
  TPDFArray* annots = As<TPDFArray>(f.file.store.ParseObject("[11 0 R 10 0 R]"));
  f.list.SetAnnotsArray(annots);
  f.list.LoadAnnot(0);
  EXPECT_EQ(f.list.GetIntProperty(kAnnotInReplyTo), 2);
  // The entry is deleted from the array the list already holds; reloading gives 0, so positions
  // are looked up in the array at load time.
  annots->Delete(1);
  f.list.LoadAnnot(0);
  EXPECT_EQ(f.list.GetIntProperty(kAnnotInReplyTo), 0);
}

TEST(Annots, WritesAndWhatTheyCreate) {
  TAnnotsFile f({
      "<< /Subtype /Text /Contents (old) /RC (<p>old</p>) >>",
      "<< /Subtype /Link >>",
      "<< /Subtype /Link /A << /S /Launch /F (x) >> >>",
      "42",
  });
  TPDFAnnots& list = f.list;
  // Writing new contents also removes the rich text /RC.
  EXPECT_TRUE(list.SetContents(0, "new"));
  EXPECT_EQ(f.file.Key(10, "Contents"), "(new)");
  EXPECT_EQ(f.file.Key(10, "RC"), "");
  // A missing /Contents is created.
  EXPECT_TRUE(list.SetContents(1, "made"));
  EXPECT_EQ(f.file.Key(11, "Contents"), "(made)");
  // Entry 3 is the number 42, not a dictionary, so nothing is written; index 4 lies past the end.
  EXPECT_FALSE(list.SetContents(3, "x"));
  EXPECT_FALSE(list.SetContents(4, "x"));

  // Ids that write nothing leave no action behind.
  for (uint32_t id : {uint32_t{kAnnotActionType}, uint32_t{kAnnotSubtype}, 117u, uint32_t{kAnnotGoToRPage}}) {
    // Object 11 has no /A, and none of these ids creates one.
    EXPECT_FALSE(list.SetStrProperty(1, id, u"x")) << id;
    EXPECT_EQ(f.file.Key(11, "A"), "") << id;
  }
  EXPECT_TRUE(list.SetStrProperty(1, kAnnotURI, u"http://a/\u00E9\u20AC"));
  // The created action gets /Type /Action and /S /URI; é is written as the byte E9, and the euro
  // sign is left out.
  EXPECT_EQ(f.file.Key(11, "A"), "<<\n/Type /Action\n/S /URI\n/URI (http://a/\xE9)\n>>\n");
  // Both file names go into the existing Launch action and read back unchanged after a reload.
  EXPECT_TRUE(list.SetStrProperty(2, kAnnotLaunchUnicodeFile, u"\u20AC.sh"));
  EXPECT_TRUE(list.SetStrProperty(2, kAnnotLaunchWinFile, u"w.exe"));
  list.LoadAnnot(2);
  EXPECT_EQ(list.GetStrProperty(kAnnotLaunchUnicodeFile), u"\u20AC.sh");
  EXPECT_EQ(list.GetStrProperty(kAnnotLaunchWinFile), u"w.exe");
  // The plain string "F" became a /Filespec dictionary.
  EXPECT_EQ(list.GetStrProperty(kAnnotLaunchFile), u"");
  EXPECT_TRUE(list.SetStrProperty(2, kAnnotLaunchFile, u"y"));
  list.LoadAnnot(2);
  EXPECT_EQ(list.GetStrProperty(kAnnotLaunchFile), u"y");
  // Object 13 is not a dictionary, so there is no annotation to give an action.
  EXPECT_FALSE(list.SetStrProperty(3, kAnnotURI, u"x"));
}

// A value goes only into an action of its own kind, where it is used; an
// action of another kind stays as it was, and one of no kind takes the
// value's.
TEST(Annots, ActionValuesOnlyGoIntoActionsOfTheirKind) {
  struct TCase {
    const char* Action;
    uint32_t Id;
    bool Written;
    const char* After;
  };
  const TCase cases[] = {
      {"<< /S /GoTo /D [3 0 R /Fit] >>", kAnnotURI, false, "<<\n/S /GoTo\n/D [ 3 0 R /Fit ]\n>>\n"},
      {"<< /S /URI /URI (a) >>", kAnnotLaunchFile, false, "<<\n/S /URI\n/URI (a)\n>>\n"},
      {"<< /S /GoToR /F (a.pdf) >>", kAnnotLaunchUnicodeFile, false, "<<\n/S /GoToR\n/F (a.pdf)\n>>\n"},
      {"<< /S /Launch /F (a) >>", kAnnotGoToRFile, false, "<<\n/S /Launch\n/F (a)\n>>\n"},
      {"<< /S /URI /URI (a) >>", kAnnotURI, true, "<<\n/S /URI\n/URI (b)\n>>\n"},
      {"<< /URI (a) >>", kAnnotURI, true, "<<\n/URI (b)\n/S /URI\n>>\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Action);
    TAnnotsFile f({"<< /Subtype /Link /A " + std::string(c.Action) + " >>"});
    // Each case writes "b" to the single annotation and compares the whole /A dictionary
    // afterwards.
    EXPECT_EQ(f.list.SetStrProperty(0, c.Id, u"b"), c.Written);
    EXPECT_EQ(f.file.Key(10, "A"), c.After);
  }
}

}  // namespace
}  // namespace zarvel
