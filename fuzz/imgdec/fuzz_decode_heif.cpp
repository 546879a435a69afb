// Fuzzes the image decoder with HEIF files.
#include "fuzz/imgdec/fuzz_decode.h"

// The AV1 decoder loses one small block on some damaged files (bounded, one a decode; see the
// decoder's notes): known, and not this program's own. Leaks anywhere else still fail.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdav1d.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return imgdec_fuzz::decode(data, size,
                               {plat::imgdec::ImageFormat::heif, plat::imgdec::ImageFormat::avif});
}
