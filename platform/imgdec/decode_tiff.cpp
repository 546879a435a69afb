// TIFF: the first page, in any photometric interpretation the codec can turn into RGBA
// (bilevel, grey, palette, RGB, YCbCr, CMYK, CIE L*a*b*), in strips or tiles; the Orientation
// tag is honoured; alpha (premultiplied by the codec) is composed over the backdrop. The codec
// needs to seek, so the file is gathered from the callback first, up to kMaxGatheredBytes; the
// pixels then go to the writer one strip (or tile row) at a time. An RGB or grey ICC profile
// (its tag) converts the colours to sRGB.
//
// Damaged or truncated data: the picture fails when the codec reports an error on any strip.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include <tiffio.h>

#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/codec_library.h"
#include "platform/imgdec/private/decode_guard.h"
#include "platform/imgdec/private/format_decoders.h"
#include "platform/imgdec/private/gathered_file.h"
#include "platform/imgdec/private/image_writer.h"
#include "platform/imgdec/private/tiff_samples.h"

namespace plat::imgdec {
namespace {

// The codec's calls, opened with the library on the first TIFF picture (the library brings
// its own compressors). The pointers carry the functions' own names, so that the calls below
// read as plain calls of the codec.
#define VISTARELLE_TIFF_CALLS(X)            \
    X(TIFFClientOpenExt)                    \
    X(TIFFClose)                            \
    X(TIFFComputeStrip)                     \
    X(TIFFGetField)                         \
    X(TIFFGetFieldDefaulted)                \
    X(TIFFIsTiled)                          \
    X(TIFFOpenOptionsAlloc)                 \
    X(TIFFOpenOptionsFree)                  \
    X(TIFFOpenOptionsSetErrorHandlerExtR)   \
    X(TIFFOpenOptionsSetMaxSingleMemAlloc)  \
    X(TIFFOpenOptionsSetWarningHandlerExtR) \
    X(TIFFReadEncodedStrip)                 \
    X(TIFFReadScanline)                     \
    X(TIFFRGBAImageBegin)                   \
    X(TIFFRGBAImageEnd)                     \
    X(TIFFRGBAImageGet)                     \
    X(TIFFRGBAImageOK)

#define VISTARELLE_DECLARE_CALL(name) decltype(&::name) name = nullptr;
VISTARELLE_TIFF_CALLS(VISTARELLE_DECLARE_CALL)
#undef VISTARELLE_DECLARE_CALL

// True once every call is bound; opened once per process.
bool tiff_codec_ready() {
    static const CodecLibrary library(VISTARELLE_TIFF_SONAME);
    static const bool ready = [] {
        bool all = library.loaded();
#define VISTARELLE_BIND_CALL(name) all = library.bind(#name, name) && all;
        VISTARELLE_TIFF_CALLS(VISTARELLE_BIND_CALL)
#undef VISTARELLE_BIND_CALL
        return all;
    }();
    return ready;
}

// A band of rows handed over at once; a strip taller than this is read in several bands.
constexpr std::uint64_t kMaxBandBytes = std::uint64_t{64} << 20;
constexpr tmsize_t kMaxSingleAllocation = tmsize_t{512} << 20;

struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    std::uint64_t position = 0;
    std::uint64_t size() const { return bytes.size(); }
};

tmsize_t read_proc(thandle_t handle, void* destination, tmsize_t size) {
    auto& file = *static_cast<MemoryFile*>(handle);
    const std::uint64_t available =
        file.bytes.size() - std::min<std::uint64_t>(file.position, file.bytes.size());
    const std::uint64_t count =
        std::min<std::uint64_t>(available, static_cast<std::uint64_t>(std::max<tmsize_t>(size, 0)));
    std::memcpy(destination, file.bytes.data() + file.position, static_cast<std::size_t>(count));
    file.position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t write_proc(thandle_t, void*, tmsize_t) {
    return 0;
}

toff_t seek_proc(thandle_t handle, toff_t offset, int whence) {
    auto& file = *static_cast<MemoryFile*>(handle);
    const std::uint64_t base = whence == SEEK_CUR   ? file.position
                               : whence == SEEK_END ? file.size()
                                                    : 0;
    file.position = base + offset;
    return file.position;
}

int close_proc(thandle_t) {
    return 0;
}
toff_t size_proc(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->size();
}
// The gathered file counts as mapped: the codec then decodes strips where they lie instead of
// copying each one out first.
int map_proc(thandle_t handle, void** base, toff_t* size) {
    const auto& file = *static_cast<MemoryFile*>(handle);
    *base = const_cast<std::uint8_t*>(file.bytes.data());
    *size = file.bytes.size();
    return 1;
}
void unmap_proc(thandle_t, void*, toff_t) {}

int quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct RgbaImage {
    TIFFRGBAImage image{};
    bool begun = false;
    ~RgbaImage() {
        if (begun) {
            TIFFRGBAImageEnd(&image);
        }
    }
};

// Raster pixels are 32-bit words holding R, G, B, A from the low byte up, premultiplied.
void raster_to_bgrx(const std::uint32_t* raster, std::uint8_t* bgrx, int width_px, Backdrop back) {
    for (int x = 0; x < width_px; ++x, bgrx += 4) {
        const std::uint32_t pixel = raster[x];
        const unsigned rest = 255u - TIFFGetA(pixel);
        if (rest == 0) {
            bgrx[0] = static_cast<std::uint8_t>(TIFFGetB(pixel));
            bgrx[1] = static_cast<std::uint8_t>(TIFFGetG(pixel));
            bgrx[2] = static_cast<std::uint8_t>(TIFFGetR(pixel));
            bgrx[3] = 0;
            continue;
        }
        bgrx[0] = static_cast<std::uint8_t>(
            std::min(255u, TIFFGetB(pixel) + (back.blue * rest + 127) / 255));
        bgrx[1] = static_cast<std::uint8_t>(
            std::min(255u, TIFFGetG(pixel) + (back.green * rest + 127) / 255));
        bgrx[2] = static_cast<std::uint8_t>(
            std::min(255u, TIFFGetR(pixel) + (back.red * rest + 127) / 255));
        bgrx[3] = 0;
    }
}

std::uint32_t band_rows(TIFF* tiff, std::uint32_t width, std::uint32_t height) {
    std::uint32_t rows = 0;
    if (TIFFIsTiled(tiff) != 0) {
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &rows);
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
    }
    const std::uint64_t most =
        std::max<std::uint64_t>(1, kMaxBandBytes / (std::uint64_t{width} * 4));
    return static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(rows, 1, std::min<std::uint64_t>(most, height)));
}

// 8-bit samples side by side in strips, grey (0 black), RGB, or RGB with one alpha sample (the
// commonest layouts of cameras, scanners and image editors): read with the codec's strip or
// scanline reading and converted straight into the bitmap's rows, without its general path
// through 32-bit words.
std::optional<SampleLayout> sample_layout_of(TIFF* tiff) {
    std::uint16_t photometric = 0;
    std::uint16_t bits = 0;
    std::uint16_t samples = 0;
    std::uint16_t planar = 0;
    std::uint16_t format = 0;
    std::uint16_t extras = 0;
    std::uint16_t* extra = nullptr;
    if (TIFFIsTiled(tiff) != 0 || TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 0) {
        return std::nullopt;
    }
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extras, &extra);
    if (bits != 8 || format != SAMPLEFORMAT_UINT ||
        (planar != PLANARCONFIG_CONTIG && samples > 1)) {
        return std::nullopt;
    }
    if (photometric == PHOTOMETRIC_MINISBLACK && samples == 1 && extras == 0) {
        return SampleLayout::grey;
    }
    if (photometric != PHOTOMETRIC_RGB) {
        return std::nullopt;
    }
    if (samples == 3 && extras == 0) {
        return SampleLayout::rgb;
    }
    if (samples == 4 && extras == 1 && extra != nullptr) {
        if (extra[0] == EXTRASAMPLE_ASSOCALPHA) {
            return SampleLayout::rgb_premultiplied;
        }
        if (extra[0] == EXTRASAMPLE_UNASSALPHA) {
            return SampleLayout::rgb_alpha;
        }
    }
    return std::nullopt;
}

// Strips taller than this are decoded a row at a time where the compression allows it, so that
// the one strip some image editors store a whole picture in needs no more than a row besides
// the bitmap. Deflate strips are decoded whole up to a band, as the codec decodes a whole
// strip half again as fast as row by row.
constexpr std::uint64_t kMaxWholeStripBytes = std::uint64_t{8} << 20;

bool reads_rows_of_strips(TIFF* tiff, std::uint64_t strip_bytes) {
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    switch (compression) {
        case COMPRESSION_NONE:
        case COMPRESSION_LZW:
        case COMPRESSION_PACKBITS:
            return strip_bytes > kMaxWholeStripBytes;
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
            return strip_bytes > kMaxBandBytes;
        default:
            return false;
    }
}

// Where the rows of 8-bit samples go, and how they are converted on the way.
class SampleRows {
public:
    SampleRows(TIFF* tiff, SampleLayout layout, std::uint32_t width, std::uint32_t height)
        : tiff_(tiff), layout_(layout), width_(width), height_(height) {
        std::uint32_t rows_per_strip = 0;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows_per_strip);
        rows_per_strip_ = std::clamp<std::uint32_t>(rows_per_strip, 1, height);
        row_bytes_ = std::uint64_t{width} * static_cast<std::uint64_t>(samples_per_pixel(layout));
    }

    // Strips that must be decoded whole and are taller than a band are left to the general
    // path, which reads them in bands.
    bool fit() const {
        return strip_bytes() <= kMaxBandBytes || reads_rows_of_strips(tiff_, strip_bytes());
    }

    HRESULT decode(ImageWriter& writer, Backdrop back) {
        writer_ = &writer;
        back_ = back;
        // Rows go into the bitmap itself when it takes them as they are; else through one row.
        straight_ = writer.bits_per_pixel() == 32 && writer.takes_native_rows();
        bgrx_.resize(straight_ ? 0 : std::size_t{width_} * 4);
        const HRESULT result =
            reads_rows_of_strips(tiff_, strip_bytes()) ? decode_by_rows() : decode_by_strips();
        if (result < 0 || !writer.complete()) {
            return result < 0 ? result : IMGDEC_E_CORRUPT;
        }
        return IMGDEC_S_OK;
    }

private:
    std::uint64_t strip_bytes() const { return row_bytes_ * rows_per_strip_; }

    void put(const std::uint8_t* samples) {
        if (straight_) {
            samples_to_bgrx(layout_, samples, writer_->native_row(), width_, back_);
            writer_->commit_native_row();
        } else {
            samples_to_bgrx(layout_, samples, bgrx_.data(), width_, back_);
            writer_->put_bgrx_row(bgrx_.data());
        }
    }

    HRESULT decode_by_rows() {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(row_bytes_));
        for (std::uint32_t y = 0; y < height_ && !writer_->stopped(); ++y) {
            if (TIFFReadScanline(tiff_, row.data(), y, 0) != 1) {
                return IMGDEC_E_CORRUPT;
            }
            put(row.data());
        }
        return IMGDEC_S_OK;
    }

    HRESULT decode_by_strips() {
        std::vector<std::uint8_t> strip(static_cast<std::size_t>(strip_bytes()));
        for (std::uint32_t top = 0; top < height_ && !writer_->stopped(); top += rows_per_strip_) {
            const std::uint32_t rows = std::min(rows_per_strip_, height_ - top);
            const auto wanted = static_cast<tmsize_t>(row_bytes_ * rows);
            if (TIFFReadEncodedStrip(tiff_, TIFFComputeStrip(tiff_, top, 0), strip.data(),
                                     wanted) != wanted) {
                return IMGDEC_E_CORRUPT;
            }
            for (std::uint32_t y = 0; y < rows && !writer_->stopped(); ++y) {
                put(strip.data() + row_bytes_ * y);
            }
        }
        return IMGDEC_S_OK;
    }

    TIFF* tiff_;
    SampleLayout layout_;
    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t rows_per_strip_ = 1;
    std::uint64_t row_bytes_ = 0;
    ImageWriter* writer_ = nullptr;
    Backdrop back_;
    bool straight_ = false;
    std::vector<std::uint8_t> bgrx_;
};

// The file's ICC profile, when it has one; an RGB or grey one converts the rows.
SharedColourTransform colour_of(TIFF* tiff) {
    std::uint32_t bytes = 0;
    void* profile = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &bytes, &profile) == 0 || profile == nullptr) {
        return nullptr;
    }
    return colour_from_icc({static_cast<const std::uint8_t*>(profile), bytes});
}

HRESULT decode_open(TIFF* tiff, const DecompressImageInfo& info, HBITMAP& bitmap) {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 0 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 0) {
        return IMGDEC_E_CORRUPT;
    }
    if (!size_is_acceptable(width, height)) {
        return width > 0 && height > 0 ? IMGDEC_E_TOO_LARGE : IMGDEC_E_CORRUPT;
    }
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    const SizePx stored{static_cast<int>(width), static_cast<int>(height)};
    if (const std::optional<SampleLayout> layout = sample_layout_of(tiff)) {
        SampleRows rows(tiff, *layout, width, height);
        if (rows.fit()) {
            ImageWriter writer(info, stored, plan_stored_output(stored, orientation, info),
                               orientation);
            if (!writer.allocated()) {
                return IMGDEC_E_OUTOFMEMORY;
            }
            writer.convert_colour(colour_of(tiff));
            const HRESULT result = rows.decode(writer, backdrop_of(info));
            if (result < 0) {
                return result;
            }
            bitmap = writer.release();
            return IMGDEC_S_OK;
        }
    }
    char message[1024] = {};
    RgbaImage rgba;
    if (TIFFRGBAImageOK(tiff, message) == 0 ||
        TIFFRGBAImageBegin(&rgba.image, tiff, 1, message) == 0) {
        return IMGDEC_E_CORRUPT;
    }
    rgba.begun = true;
    // Rows as stored; the writer turns them as the Orientation tag says.
    rgba.image.orientation = ORIENTATION_TOPLEFT;
    rgba.image.req_orientation = ORIENTATION_TOPLEFT;
    ImageWriter writer(info, stored, plan_stored_output(stored, orientation, info), orientation);
    if (!writer.allocated()) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    writer.convert_colour(colour_of(tiff));
    const std::uint32_t band = band_rows(tiff, width, height);
    std::vector<std::uint32_t> raster(std::size_t{width} * band);
    std::vector<std::uint8_t> bgrx(std::size_t{width} * 4);
    const Backdrop back = backdrop_of(info);
    for (std::uint32_t top = 0; top < height && !writer.stopped(); top += band) {
        const std::uint32_t rows = std::min(band, height - top);
        rgba.image.row_offset = static_cast<int>(top);
        rgba.image.col_offset = 0;
        if (TIFFRGBAImageGet(&rgba.image, raster.data(), width, rows) == 0) {
            return IMGDEC_E_CORRUPT;
        }
        for (std::uint32_t y = 0; y < rows; ++y) {
            raster_to_bgrx(raster.data() + std::size_t{width} * y, bgrx.data(), stored.width_px,
                           back);
            writer.put_bgrx_row(bgrx.data());
        }
    }
    if (!writer.complete()) {
        return IMGDEC_E_CORRUPT;
    }
    bitmap = writer.release();
    return IMGDEC_S_OK;
}

// The codec opened on `file`, quiet and within the allocation bound; null when it refuses the
// file. Throws std::bad_alloc when it has no memory for its options.
std::unique_ptr<TIFF, TiffCloser> open_tiff(MemoryFile& file) {
    const std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (options == nullptr) {
        throw std::bad_alloc();
    }
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quiet, nullptr);
    return std::unique_ptr<TIFF, TiffCloser>(
        TIFFClientOpenExt("picture", "r", &file, read_proc, write_proc, seek_proc, close_proc,
                          size_proc, map_proc, unmap_proc, options.get()));
}

}  // namespace

HRESULT decode_tiff(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap) {
    if (!tiff_codec_ready()) {
        return IMGDEC_E_UNKNOWN_FORMAT;  // no codec for the format on this machine
    }
    GatheredFile gathered;
    if (const HRESULT gathering = gathered.gather(source); gathering != IMGDEC_S_OK) {
        return gathering;
    }
    const std::span<const std::uint8_t> bytes = gathered.bytes();
    MemoryFile file{bytes};
    const std::unique_ptr<TIFF, TiffCloser> tiff = open_tiff(file);
    if (tiff == nullptr) {
        return IMGDEC_E_CORRUPT;
    }
    return decode_open(tiff.get(), info, bitmap);
}

}  // namespace plat::imgdec
