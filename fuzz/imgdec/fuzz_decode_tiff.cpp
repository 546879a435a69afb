// Fuzzes the image decoder with TIFF files, and the look at a file's first directory that
// decides whether a TIFF is decoded ahead.
#include <sys/mman.h>
#include <unistd.h>

#include "fuzz/imgdec/fuzz_decode.h"
#include "platform/imgdec/private/format_decoders.h"

namespace {

void look_at_first_directory(const std::uint8_t* data, std::size_t size) {
    const int descriptor = ::memfd_create("tiff", 0);
    if (descriptor < 0) {
        return;
    }
    if (::write(descriptor, data, size) == static_cast<ssize_t>(size)) {
        plat::imgdec::tiff_stores_plain_samples(descriptor, size);
    }
    ::close(descriptor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int kept = imgdec_fuzz::decode(data, size, {plat::imgdec::ImageFormat::tiff});
    if (kept == 0 && size > 1) {
        look_at_first_directory(data + 1, size - 1);
    }
    return kept;
}
