/* Fills form fields of a PDF file by their titles, flattens every field into
 * the page content and saves the result:
 *
 *   zarvel_fill_form INPUT.pdf OUTPUT.pdf TITLE=VALUE...
 *
 * Exits 1 when a title names no field or a field cannot be flattened.
 */
#include <zarvel.h>

#include <stdio.h>
#include <string.h>

/* TITLE=VALUE split at the first '='; 0 when there is none. */
static int FillField(int32_t id, const char* assignment) {
  char title[1024];
  const char* equals = strchr(assignment, '=');
  size_t length;
  if (equals == NULL) return 0;
  length = (size_t)(equals - assignment);
  if (length >= sizeof title) return 0;
  memcpy(title, assignment, length);
  title[length] = '\0';
  return ZarvelSetFormFieldValueByTitle(id, title, equals + 1) == 1;
}

/* Flattening a field deletes it and renumbers the ones after it, so the
 * fields are taken from the last to the first. */
static int FlattenAllFields(int32_t id) {
  int32_t index;
  for (index = ZarvelFormFieldCount(id); index >= 1; --index)
    if (ZarvelFlattenFormField(id, index) != 1) return 0;
  return 1;
}

int main(int argc, char** argv) {
  int32_t id;
  int status = 0;
  int i;
  if (argc < 3) {
    fprintf(stderr, "usage: zarvel_fill_form INPUT.pdf OUTPUT.pdf TITLE=VALUE...\n");
    return 2;
  }
  id = ZarvelCreateLibrary();
  if (id == 0) return 1;
  if (ZarvelLoadFromFile(id, argv[1]) != 1) {
    fprintf(stderr, "zarvel_fill_form: cannot load %s (error %d)\n", argv[1], (int)ZarvelLastErrorCode(id));
    ZarvelReleaseLibrary(id);
    return 1;
  }
  for (i = 3; i < argc && status == 0; ++i)
    if (!FillField(id, argv[i])) {
      fprintf(stderr, "zarvel_fill_form: cannot fill %s\n", argv[i]);
      status = 1;
    }
  if (status == 0 && !FlattenAllFields(id)) {
    fprintf(stderr, "zarvel_fill_form: a field cannot be flattened\n");
    status = 1;
  }
  if (status == 0 && ZarvelSaveToFile(id, argv[2]) != 1) {
    fprintf(stderr, "zarvel_fill_form: cannot save %s\n", argv[2]);
    status = 1;
  }
  ZarvelReleaseLibrary(id);
  return status;
}
