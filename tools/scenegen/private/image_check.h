// Shared argument check of the encoders.
#pragma once

#include "tools/scenegen/scenegen.h"

namespace scenegen::detail {

// Throws std::invalid_argument unless the image has a positive size, 3 or 4 channels and
// exactly the pixel bytes its size calls for.
void check_image(const Image& image);

}  // namespace scenegen::detail
