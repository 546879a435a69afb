// Fuzzes the image decoder with TIFF files.
#include "fuzz/imgdec/fuzz_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return imgdec_fuzz::decode(data, size, {plat::imgdec::ImageFormat::tiff});
}
