// Fuzzes the image decoder with JXL files.
#include "fuzz/imgdec/fuzz_decode.h"

// A quarter of the other targets' cap, the layers of a picture together: see fuzz_decode.h.
constexpr std::int64_t kMaxJxlSourcePixels = imgdec_fuzz::kMaxSourcePixels / 4;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return imgdec_fuzz::decode(data, size, {plat::imgdec::ImageFormat::jpeg_xl},
                               kMaxJxlSourcePixels);
}
