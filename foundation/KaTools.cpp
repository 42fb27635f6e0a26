#include "foundation/KaTools.h"

namespace {
// Kept in a fixed buffer of its own so a caller can show it without copying.
const char kIdentification[512] = "KaTools v0.0.2.0";
}  // namespace

const char* katools_identification() { return kIdentification; }
