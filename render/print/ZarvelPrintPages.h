// The page-level print driver: a range of pages rendered onto a print job.
#pragma once

#include <cstdint>
#include <string>

#include "render/devices/ZarvelGDIPlus.h"

namespace zarvel {

class TPDFPageTreeBase;
class TZVXPrinter;

// Renders pages first..last onto the job, one job page each (nothing when
// last < first); the low four bits of `options` pick the scaling (1 fit, 2
// shrink only, else actual size) and the bit of 16 turns pages to the
// paper's orientation. The renderer's last error is left in `message`.
// Starting and ending the job is the caller's. True.
bool PrintPages(TPDFPageTreeBase& pages, TZVXPrinter& printer, int32_t first, const TGDIPlusSettings& settings,
                int32_t options, int32_t last, std::string& message);

}  // namespace zarvel
