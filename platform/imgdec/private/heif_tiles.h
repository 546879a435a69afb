// Platform-internal: how many pictures the primary picture of a HEIF or AVIF file is made of,
// read from the file's boxes (the codec does not say). A grid or overlay names each of its
// cells; the codec decodes every one, each with the cost of a decoder started afresh.
#pragma once

#include <cstdint>
#include <span>

namespace plat::imgdec {

// The number of pictures the primary item derives from ('dimg' references); 0 when it names
// none (a plain picture) or the boxes cannot be read (the codec then decides).
std::uint64_t heif_primary_cells(std::span<const std::uint8_t> file);

}  // namespace plat::imgdec
