// The shared library's exports: one extern "C" function per line of the
// export table, each a call of the calling frame (api/ZarvelFrame.h).
//
// Only these functions are visible outside libzarvel.so: they alone carry
// default visibility, and the linker's version script, made from the same
// table, keeps every other symbol local. Including the public header first
// makes the compiler hold each definition against its published declaration.
#include "include/zarvel.h"

#include "api/ZarvelExportMacros.h"
#include "api/ZarvelFrame.h"

#define ZARVEL_TARGET_Api ::zarvel::TZarvel0719
#define ZARVEL_TARGET_Instance ::zarvel::TZarvelInstance
#define ZARVEL_TARGET_Library ::zarvel::TZarvelInstanceTable

#define ZARVEL_FAMILY(Family, Title)
#define ZARVEL_EXPORT(Target, Name, Result, Arguments)                                      \
  extern "C" ZARVEL_API ::zarvel::TExportCType<::zarvel::TExportKind::Result> Zarvel##Name( \
      ZARVEL_EXPORT_PARAMETERS Arguments) ZARVEL_NOEXCEPT {                                 \
    return ::zarvel::Run##Target<&ZARVEL_TARGET_##Target::Name,                             \
                                 ::zarvel::TExportKind::Result ZARVEL_EXPORT_KINDS Arguments>( \
        ZARVEL_EXPORT_NAMES Arguments);                                                     \
  }

#include "api/ZarvelExports.inc"
