// The body shared by the image decoder's fuzz targets: the first byte picks the output depth,
// the callback's piece size, a size cap, and whether the file is read where it lies, as a
// picture decoded ahead is; the rest is the file, fed through the data callback exactly as a
// caller would. Inputs that are not of the target's format are skipped, so each target's
// corpus stays on its format.
//
// While an input decodes, a SourcePixelCap of about a megapixel is in force: a file whose
// header claims a larger picture is refused by the decoder's own header reading
// (IMGDEC_E_TOO_LARGE) before the codec takes memory or fills a pixel. A few bytes can claim
// hundreds of megapixels, and decoding them in full took the fuzzer's time away from exploring
// (the BMP target ran 16 inputs a second); large claims and their bounds are the hostile-file
// tests' part. A target may ask for a lower cap: the JPEG XL codec takes ten times as long a
// pixel as the others (some 120 ns under the sanitizers; a megapixel, 0.13 s).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/imgdec/image_decompress.h"
#include "platform/imgdec/image_format.h"
#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/decode_entry.h"

namespace imgdec_fuzz {

// The most pixels a header may claim in a fuzz run: 1024 x 1024, or a long strip.
inline constexpr std::int64_t kMaxSourcePixels = std::int64_t{1} << 20;

struct Feed {
    std::span<const std::uint8_t> file;
    std::size_t piece = 0;
    std::size_t offset = 0;
    bool ended = false;
};

inline DWORD get_data(LPSTR buffer, DWORD max, LPARAM param) {
    auto& feed = *reinterpret_cast<Feed*>(param);
    if (feed.ended) {
        __builtin_trap();  // asked again after the end
    }
    const std::size_t count =
        std::min({static_cast<std::size_t>(max), feed.piece, feed.file.size() - feed.offset});
    std::memcpy(buffer, feed.file.data() + feed.offset, count);
    feed.offset += count;
    feed.ended = count == 0;
    return static_cast<DWORD>(count);
}

inline void ignore_progress(ImageRender*, BOOL, LPARAM) {}

inline int decode(const std::uint8_t* data, std::size_t size,
                  std::initializer_list<plat::imgdec::ImageFormat> formats,
                  std::int64_t max_source_pixels = kMaxSourcePixels) {
    if (size < 2) {
        return 0;
    }
    const std::uint8_t control = data[0];
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    const plat::imgdec::ImageFormat format =
        plat::imgdec::detect_format(file.first(std::min<std::size_t>(file.size(), 64)));
    if (std::find(formats.begin(), formats.end(), format) == formats.end()) {
        return -1;  // keeps the input out of the corpus
    }
    static constexpr int kDepths[] = {16, 24, 32, 32};
    static constexpr std::size_t kPieces[] = {4096, 1, 7, 512};
    Feed feed{file, kPieces[(control >> 2) & 3], 0, false};
    std::vector<BYTE> buffer(4096);
    HBITMAP bitmap = nullptr;
    DecompressImageInfo info{};
    info.dwSize = sizeof info;
    info.pbBuffer = buffer.data();
    info.dwBufferMax = static_cast<DWORD>(buffer.size());
    info.phBM = &bitmap;
    info.iBitDepth = kDepths[control & 3];
    info.lParam = reinterpret_cast<LPARAM>(&feed);
    info.iScale = 100;
    // Small caps exercise the shrinking paths; the fuzzer's memory limit stays safe either way.
    info.iMaxWidth = (control & 0x10) != 0 ? 37 : 4000;
    info.iMaxHeight = (control & 0x10) != 0 ? 23 : 4000;
    info.pfnGetData = get_data;
    info.pfnImageProgress = ignore_progress;
    info.crTransparentOverride = (control & 0x20) != 0 ? 0x00123456 : 0xFFFFFFFF;
    const bool in_memory = (control & 0x40) != 0;
    const plat::imgdec::SourcePixelCap cap(max_source_pixels);
    const HRESULT result = in_memory ? plat::imgdec::decode_in_memory(&info, {file, nullptr})
                                     : DecompressImageIndirect(&info);
    if (result >= 0) {
        if (bitmap == nullptr) {
            __builtin_trap();  // success without a bitmap
        }
        DeleteObject(bitmap);
    } else if (bitmap != nullptr) {
        __builtin_trap();  // failure that wrote a bitmap
    }
    return 0;
}

}  // namespace imgdec_fuzz
