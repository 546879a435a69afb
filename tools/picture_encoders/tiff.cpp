/*
 * Writes a TIFF into memory: libtiff is opened on a MemoryTiff through client callbacks, set_tags
 * fixes size, samples, compression, strips, orientation and any ICC profile, and layout_row
 * rearranges each row before it is written as a scanline. Tags are set before the first scanline,
 * and the bytes are taken only after the handle is closed.
 */
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "tools/picture_encoders/private/pixel_rows.h"

namespace picture_encoders {

namespace {

// A file in memory behind libtiff's client interface.
struct MemoryTiff {
    Bytes bytes;
    // Read and write offset; a seek may place it past the end, and the next write grows the buffer
    // to reach it.
    std::uint64_t position = 0;
};

tmsize_t tiff_read(thandle_t h, void* data, tmsize_t size) {
    auto& file = *static_cast<MemoryTiff*>(h);
    // Copies at most what remains after the position, so a read at or past the end returns 0.
    const std::uint64_t count = std::min<std::uint64_t>(
        static_cast<std::uint64_t>(size),
        file.bytes.size() - std::min<std::uint64_t>(file.position, file.bytes.size()));
    std::memcpy(data, file.bytes.data() + file.position, count);
    file.position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t tiff_write(thandle_t h, void* data, tmsize_t size) {
    auto& file = *static_cast<MemoryTiff*>(h);
    // Writes over existing bytes in place and grows the buffer only when they run past its end.
    if (file.position + static_cast<std::uint64_t>(size) > file.bytes.size()) {
        file.bytes.resize(file.position + static_cast<std::uint64_t>(size));
    }
    std::memcpy(file.bytes.data() + file.position, data, static_cast<std::size_t>(size));
    file.position += static_cast<std::uint64_t>(size);
    return size;
}

toff_t tiff_seek(thandle_t h, toff_t offset, int whence) {
    auto& file = *static_cast<MemoryTiff*>(h);
    // SEEK_SET, or any other whence, counts from 0; the offset is then added to the chosen base.
    file.position = (whence == SEEK_CUR   ? file.position
                     : whence == SEEK_END ? file.bytes.size()
                                          : 0) +
                    offset;
    return file.position;
}

// The bytes belong to the caller's MemoryTiff, so there is nothing to release.
int tiff_close(thandle_t) {
    return 0;
}
toff_t tiff_size(thandle_t h) {
    return static_cast<MemoryTiff*>(h)->bytes.size();
}
// Returning 0 tells libtiff the file cannot be mapped, so it reads through tiff_read.
int tiff_map(thandle_t, void**, toff_t*) {
    return 0;
}
void tiff_unmap(thandle_t, void*, toff_t) {}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

void set_tags(TIFF* tiff, const PixelRows& pixels, const TiffLayout& layout) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(pixels.width_px));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(pixels.height_px));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 layout.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, layout.rows_per_strip);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, layout.orientation);
    if (!layout.icc_profile.empty()) {
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE,
                     static_cast<std::uint32_t>(layout.icc_profile.size()),
                     layout.icc_profile.data());
    }
    // The fourth sample is marked as alpha: associated when premultiplied, unassociated otherwise.
    if (layout.samples == 4) {
        const std::uint16_t extra[] = {static_cast<std::uint16_t>(
            layout.premultiplied ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA)};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
}

// One row in the layout's samples.
void layout_row(const PixelRows& pixels, int y, const TiffLayout& layout, Bytes& row) {
    row.clear();
    const std::uint8_t* pixel = pixels.row(y);
    for (int x = 0; x < pixels.width_px; ++x, pixel += pixels.channels) {
        const std::uint8_t alpha = pixels.channels == 4 ? pixel[3] : 255;
        const auto times_alpha = [&](std::uint8_t c) {
            // Rounds to nearest: c = 200 with alpha 128 gives (25600 + 127) / 255 = 100.
            return layout.premultiplied ? static_cast<std::uint8_t>((c * alpha + 127) / 255) : c;
        };
        if (layout.samples == 1) {
            row.push_back(pixel[1]);
        } else {
            row.insert(row.end(),
                       {times_alpha(pixel[0]), times_alpha(pixel[1]), times_alpha(pixel[2])});
            if (layout.samples == 4) {
                // From RGB input this alpha is 255, so a 4-sample layout comes out fully opaque.
                row.push_back(alpha);
            }
        }
    }
}

}  // namespace

Bytes encode_tiff(const PixelRows& pixels, const TiffLayout& layout) {
    detail::check_pixels(pixels);
    if (layout.samples != 1 && layout.samples != 3 && layout.samples != 4) {
        throw std::invalid_argument("TIFF layout must have 1, 3 or 4 samples");
    }
    // Declared outside the block so it outlives the TIFF handle that writes into it.
    MemoryTiff file;
    {
        const std::unique_ptr<TIFF, TiffCloser> tiff(
            TIFFClientOpen("memory", "w", &file, tiff_read, tiff_write, tiff_seek, tiff_close,
                           tiff_size, tiff_map, tiff_unmap));
        if (!tiff) {
            throw std::runtime_error("TIFF encoder: cannot start");
        }
        set_tags(tiff.get(), pixels, layout);
        // Reused for every row; layout_row clears it first.
        Bytes row;
        for (int y = 0; y < pixels.height_px; ++y) {
            layout_row(pixels, y, layout, row);
            // libtiff returns 1 for a written row and -1 on failure; rows go in order from 0, as
            // compressed strips need.
            if (TIFFWriteScanline(tiff.get(), row.data(), static_cast<std::uint32_t>(y), 0) != 1) {
                throw std::runtime_error("TIFF encoder failed at a row");
            }
        }
    }  // closing writes the directory
    return std::move(file.bytes);
}

}  // namespace picture_encoders
