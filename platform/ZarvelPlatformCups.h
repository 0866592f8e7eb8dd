// The CUPS client library, opened the first time printing needs it.
// Linked at start it would load some forty libraries (about 5 MB resident)
// into every process that loads ours, though most never print.
#pragma once

#include <cups/cups.h>
#include <cups/pwg.h>

namespace zarvel::platform {

// Every CUPS function the printing layer calls.
#define ZARVEL_CUPS_FUNCTIONS(X)                                                                                     \
  X(cupsAddOption) X(cupsCancelDestJob) X(cupsCopyDestInfo) X(cupsCreateDestJob) X(cupsDoRequest)                   \
  X(cupsEncryption) X(cupsFindDestDefault) X(cupsFindDestSupported) X(cupsFinishDestDocument) X(cupsFreeDestInfo)   \
  X(cupsFreeDests) X(cupsFreeOptions) X(cupsGetDestMediaByName) X(cupsGetDestMediaDefault) X(cupsGetDests2)          \
  X(cupsGetNamedDest) X(cupsLastError) X(cupsLocalizeDestValue) X(cupsServer) X(cupsSetServer)                      \
  X(cupsStartDestDocument) X(cupsUser) X(cupsWriteRequestData) X(httpAssembleURIf) X(httpClose) X(httpConnect2)     \
  X(httpSetTimeout) X(ippAddInteger) X(ippAddString) X(ippDelete) X(ippFindAttribute) X(ippFindNextAttribute)       \
  X(ippGetCount) X(ippGetInteger) X(ippGetResolution) X(ippGetStatusCode) X(ippGetString) X(ippGetValueTag)         \
  X(ippNewRequest) X(ippPort) X(pwgMediaForSize)

// The functions, each under its own name.
struct TCupsLibrary {
#define ZARVEL_CUPS_POINTER(Name) decltype(&::Name) Name = nullptr;
  ZARVEL_CUPS_FUNCTIONS(ZARVEL_CUPS_POINTER)
#undef ZARVEL_CUPS_POINTER
};

// The library with every function found, opened once per process and kept
// open (it keeps per-thread state); nullptr when it or any function is
// missing, so that printing fails as it does without a scheduler.
const TCupsLibrary* CupsLibrary();

}  // namespace zarvel::platform
