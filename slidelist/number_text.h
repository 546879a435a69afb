// Decimal text to a 32-bit signed number, as the slide list writes sizes and its signature.
#pragma once

#include "platform/base/wintypes.h"

// Skips leading white space, takes an optional + or - sign, then decimal digits up to the first
// other character; trailing text is ignored and text without leading digits gives 0. Values
// beyond the 32-bit range saturate at its limits. Null gives 0.
LONG ConvertNumber(LPCTSTR text);
