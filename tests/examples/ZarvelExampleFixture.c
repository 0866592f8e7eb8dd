/* Writes the input of the example clients' tests: two pages of text in
 * Helvetica, the first with an empty text field titled "name".
 *
 *   zarvel_example_fixture OUTPUT.pdf
 */
#include <zarvel.h>

#include <stdio.h>

enum { kHelvetica = 4, kTextField = 1, kBottomLeft = 0, kPoints = 0 };

int main(int argc, char** argv) {
  const int32_t id = ZarvelCreateLibrary();
  int32_t field;
  int ok;
  if (argc != 2 || id == 0) return 2;
  ZarvelSetOrigin(id, kBottomLeft);
  ZarvelSetMeasurementUnits(id, kPoints);
  ZarvelAddStandardFont(id, kHelvetica);
  ZarvelSetTextSize(id, 24);
  ZarvelDrawText(id, 72, 700, "Page one alpha");
  field = ZarvelNewFormField(id, "name", kTextField);
  ZarvelSetFormFieldBounds(id, field, 72, 600, 300, 30);
  ZarvelSetFormFieldTextSize(id, field, 18);
  ZarvelNewPage(id);
  ZarvelAddStandardFont(id, kHelvetica);
  ZarvelSetTextSize(id, 24);
  ZarvelDrawText(id, 72, 700, "Page two beta");
  ok = field > 0 && ZarvelSaveToFile(id, argv[1]) == 1;
  ZarvelReleaseLibrary(id);
  if (!ok) fprintf(stderr, "zarvel_example_fixture: cannot write %s\n", argv[1]);
  return ok ? 0 : 1;
}
