// Decoding ahead: the program names the picture file it will most likely show next, and the
// image decompression library decodes it on another processor while the program is idle. When
// DecompressImageIndirect is next given exactly that file's bytes (the same length and content,
// checked as they stream) with the same depth, scale, size cap and transparent colour, it hands
// over the picture decoded ahead instead of decoding again; anything else is decoded as usual,
// so the results are the same either way.
#pragma once

#include "platform/base/wintypes.h"

// Names the file (a device path) to decode ahead, with the settings of the last decode. Returns
// at once. At most one picture is kept ahead: naming another drops or cancels the previous one.
// Pictures whose bitmap would take more than 128 MB are not decoded ahead.
void DecompressImageAhead(LPCTSTR pszPath);
