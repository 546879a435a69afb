/*
 * Runs DecompressImageIndirect on an in-memory file and records how the decoder called back into
 * the harness. It then copies the resulting bitmap's pixels into an Outcome. feed_data and
 * note_progress share one Feed, passed through lParam, whose outcome pointer is the Outcome that
 * decode returns. pixels_match then checks that Outcome against an expected Picture, reducing
 * expected colours to RGB565 precision when the bitmap is 16-bit.
 */
#include "tests/imgdec/decode_harness.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace imgdec_test {
namespace {

// State shared by both callbacks: offset counts bytes already handed out, and ended is true when
// the latest feed_data call returned zero bytes.
struct Feed {
    std::span<const std::uint8_t> file;
    std::size_t chunk_bytes = 0;
    std::size_t offset = 0;
    bool ended = false;
    Outcome* outcome = nullptr;
};

DWORD feed_data(LPSTR buffer, DWORD max, LPARAM param) {
    auto& feed = *reinterpret_cast<Feed*>(param);
    Outcome& outcome = *feed.outcome;
    ++outcome.data_calls;
    outcome.largest_max = std::max(outcome.largest_max, max);
    // Counts requests that arrive after the feed has already reported end of data by returning
    // zero.
    if (feed.ended) {
        ++outcome.calls_after_end;
    }
    // Takes the smallest of the decoder's limit, the chunk size and the bytes left; with max 4096,
    // chunk 100 and 50 left, 50 bytes are copied. A chunk_bytes of 0 makes every call return 0.
    const std::size_t count =
        std::min({static_cast<std::size_t>(max), feed.chunk_bytes, feed.file.size() - feed.offset});
    if (count > 0) {  // an empty file has no data pointer to copy from
        std::memcpy(buffer, feed.file.data() + feed.offset, count);
    }
    feed.offset += count;
    // Reflects only the latest call, so a zero reply caused by a max of 0 is cleared if a later
    // call returns data.
    feed.ended = count == 0;
    return static_cast<DWORD>(count);
}

void note_progress(ImageRender*, BOOL complete, LPARAM param) {
    Outcome& outcome = *reinterpret_cast<Feed*>(param)->outcome;
    ++outcome.progress_calls;
    outcome.complete_calls += complete != FALSE ? 1 : 0;
    // Records whether the most recent progress call reported completion, not just whether any did.
    outcome.complete_was_last = complete != FALSE;
}

Rgba read_pixel(const plat::gdi::PixelView& view, int x, int y) {
    const std::uint8_t* p = view.data + view.stride_bytes * y + x * (view.bits_per_pixel / 8);
    if (view.bits_per_pixel == 16) {
        // Reads a little-endian 565 word and shifts each field up to 8 bits with zero low bits;
        // 0xF800 gives (248, 0, 0).
        const unsigned word = p[0] | (p[1] << 8);
        return {static_cast<std::uint8_t>((word >> 11) << 3),
                static_cast<std::uint8_t>(((word >> 5) & 0x3F) << 2),
                static_cast<std::uint8_t>((word & 0x1F) << 3), 255};
    }
    // Any other depth is read with its first three bytes taken as blue, green, red.
    return {p[2], p[1], p[0], 255};
}

}  // namespace

Outcome decode(std::span<const std::uint8_t> file, const Request& request) {
    Outcome outcome;
    Feed feed{file, request.chunk_bytes, 0, false, &outcome};
    std::vector<BYTE> buffer(request.buffer_bytes);
    // Lets the harness tell a handle the decoder never wrote apart from one it set to null.
    HBITMAP const sentinel = reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(0x5EB1));
    HBITMAP bitmap = sentinel;
    DecompressImageInfo info{};
    info.dwSize = sizeof info;
    info.pbBuffer = buffer.data();
    info.dwBufferMax = request.buffer_bytes;
    info.phBM = &bitmap;
    info.iBitDepth = request.bits_per_pixel;
    info.lParam = reinterpret_cast<LPARAM>(&feed);
    info.iScale = request.scale;
    info.iMaxWidth = request.max_width;
    info.iMaxHeight = request.max_height;
    info.pfnGetData = feed_data;
    info.pfnImageProgress = note_progress;
    info.crTransparentOverride = request.transparent;
    outcome.result = DecompressImageIndirect(&info);
    outcome.bitmap_written = bitmap != sentinel;
    // Pixels are read only for a non-negative result with a non-null handle written, and the
    // harness deletes that bitmap once the pixels are copied.
    if (outcome.result >= 0 && outcome.bitmap_written && bitmap != nullptr) {
        const plat::gdi::PixelView view = plat::gdi::bitmap_pixels(bitmap);
        outcome.width = view.width_px;
        outcome.height = view.height_px;
        outcome.bits_per_pixel = view.bits_per_pixel;
        for (int y = 0; y < view.height_px; ++y) {
            for (int x = 0; x < view.width_px; ++x) {
                outcome.pixels.push_back(read_pixel(view, x, y));
            }
        }
        DeleteObject(bitmap);
    }
    return outcome;
}

// Keeps the top 5, 6 and 5 bits so expected colours match what read_pixel yields at 16 bits; a red
// of 0x7F becomes 0x78.
Rgba quantised(Rgba colour, int bits_per_pixel) {
    if (bits_per_pixel != 16) {
        return {colour.r, colour.g, colour.b, 255};
    }
    return {static_cast<std::uint8_t>(colour.r & 0xF8), static_cast<std::uint8_t>(colour.g & 0xFC),
            static_cast<std::uint8_t>(colour.b & 0xF8), 255};
}

::testing::AssertionResult colour_near(Rgba actual, Rgba expected, int tolerance) {
    if (std::abs(actual.r - expected.r) <= tolerance &&
        std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << int{actual.r} << ", " << int{actual.g} << ", " << int{actual.b}
           << ") expected (" << int{expected.r} << ", " << int{expected.g} << ", "
           << int{expected.b} << ")";
}

::testing::AssertionResult pixels_match(const Outcome& outcome, const Picture& expected,
                                        int tolerance) {
    // Reports the decoder's negative result in hex instead of comparing sizes or pixels.
    if (outcome.result < 0) {
        return ::testing::AssertionFailure()
               << "decode failed with 0x" << std::hex << outcome.result;
    }
    if (outcome.width != expected.width || outcome.height != expected.height) {
        return ::testing::AssertionFailure()
               << "size " << outcome.width << "x" << outcome.height << ", expected "
               << expected.width << "x" << expected.height;
    }
    // Quantising to RGB565 may move a lossy value across a step.
    const int slack = outcome.bits_per_pixel == 16 && tolerance > 0 ? 8 : 0;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            auto near =
                colour_near(outcome.at(x, y), quantised(expected.at(x, y), outcome.bits_per_pixel),
                            tolerance + slack);
            if (!near) {
                // Stops at the first mismatch and adds its position to the colour message.
                return near << " at (" << x << ", " << y << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace imgdec_test
