// What the encoders share about the pixels they are given.
#pragma once

#include "tools/picture_encoders/picture_encoders.h"

namespace picture_encoders::detail {

// Throws std::invalid_argument unless the pixels have a positive size, 3 or 4 channels and
// exactly the bytes their size calls for.
void check_pixels(const PixelRows& pixels);

// The pixels with `channels` (3 or 4) samples each: alpha dropped, or added as opaque.
Bytes interleaved(const PixelRows& pixels, int channels);

}  // namespace picture_encoders::detail
