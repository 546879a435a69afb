// Platform-internal: the orientation a camera records in the EXIF block of a JPEG (APP1).
#pragma once

#include <cstdint>
#include <span>

namespace plat::imgdec {

// The Orientation entry (1 to 8) of IFD0 in an APP1 payload that starts "Exif\0\0"; 1 when the
// payload is something else, lacks the entry, holds a value outside 1 to 8, or points outside
// itself.
int exif_orientation(std::span<const std::uint8_t> app1_payload);

}  // namespace plat::imgdec
