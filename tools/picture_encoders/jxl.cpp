/*
 * Encodes JPEG XL through libjxl. A Stream states what the header and frames hold. Constructing an
 * Encoder sets basic info, then the colour encoding, then the frame settings; add_frame passes
 * interleaved 8-bit frames, and finish() closes input and drains the output into a growing vector.
 * Calls therefore go construct, add_frame one or more times, finish. The public functions differ
 * only in the Stream they build: lossless RGBA with an orientation, an ICC-tagged still, lossy
 * sRGB or P3 at effort 3, or an animation of flat frames.
 */
#include <jxl/encode.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "tools/picture_encoders/private/pixel_rows.h"

namespace picture_encoders {

namespace {

// Each libjxl failure checked here becomes runtime_error naming the step.
void require(bool condition, const char* what) {
    if (!condition) {
        throw std::runtime_error(std::string("JPEG XL encoder failed at ") + what);
    }
}

struct EncoderDeleter {
    void operator()(JxlEncoder* encoder) const { JxlEncoderDestroy(encoder); }
};

// What the file's header and its frames are to say.
struct Stream {
    int width = 0;
    int height = 0;
    bool alpha = false;
    int orientation = 1;
    bool animated = false;  // frames of zero duration, composed into one shown frame
    bool lossless = true;   // else at distance 1, its colours in the codec's own space
    int effort = 0;         // 0: the codec's default
    JxlPrimaries primaries = JXL_PRIMARIES_SRGB;
    std::span<const std::uint8_t> icc_profile{};  // empty: the sRGB curve with `primaries`
};

// An encoder with its header written and its frame settings made, ready for frames.
class Encoder {
public:
    // nullptr selects libjxl's default memory manager. Basic info is set before the colour
    // encoding, as libjxl requires.
    explicit Encoder(const Stream& stream) : encoder_(JxlEncoderCreate(nullptr)) {
        require(encoder_ != nullptr, "start");
        set_basic_info(stream);
        set_colours(stream);
        settings_ = JxlEncoderFrameSettingsCreate(encoder_.get(), nullptr);
        require(settings_ != nullptr, "frame settings");
        if (stream.lossless) {
            JxlEncoderSetFrameLossless(settings_, JXL_TRUE);
        } else {
            JxlEncoderSetFrameDistance(settings_, 1.0f);
        }
        if (stream.effort != 0) {
            JxlEncoderFrameSettingsSetOption(settings_, JXL_ENC_FRAME_SETTING_EFFORT,
                                             stream.effort);
        }
        if (stream.animated) {
            // Every frame added through these settings uses this header, with a duration of 0.
            JxlFrameHeader header;
            JxlEncoderInitFrameHeader(&header);
            header.duration = 0;
            require(JxlEncoderSetFrameHeader(settings_, &header) == JXL_ENC_SUCCESS,
                    "frame header");
        }
        // channels_ must match the samples passed to add_frame: 4 with alpha, else 3.
        channels_ = stream.alpha ? 4 : 3;
    }

    // Interleaved 8-bit samples, RGB or RGBA as the stream has alpha.
    void add_frame(std::span<const std::uint8_t> samples) {
        // Channel count, 8-bit unsigned samples, native byte order and no row alignment.
        const JxlPixelFormat format{static_cast<std::uint32_t>(channels_), JXL_TYPE_UINT8,
                                    JXL_NATIVE_ENDIAN, 0};
        require(JxlEncoderAddImageFrame(settings_, &format, samples.data(), samples.size()) ==
                    JXL_ENC_SUCCESS,
                "frame");
    }

    // Starts with 1024 bytes and doubles while libjxl asks for more, keeping the written offset
    // because resizing may move the data. After a full 1024, `next` resumes at 1024 with 1024
    // bytes free in a 2048-byte buffer. The final resize trims the vector to what was written.
    Bytes finish() {
        JxlEncoderCloseInput(encoder_.get());
        Bytes out(1024);
        std::uint8_t* next = out.data();
        std::size_t available = out.size();
        JxlEncoderStatus status = JXL_ENC_NEED_MORE_OUTPUT;
        while ((status = JxlEncoderProcessOutput(encoder_.get(), &next, &available)) ==
               JXL_ENC_NEED_MORE_OUTPUT) {
            const auto used = static_cast<std::size_t>(next - out.data());
            out.resize(out.size() * 2);
            next = out.data() + used;
            available = out.size() - used;
        }
        require(status == JXL_ENC_SUCCESS, "output");
        out.resize(static_cast<std::size_t>(next - out.data()));
        return out;
    }

private:
    void set_basic_info(const Stream& stream) {
        JxlBasicInfo info;
        JxlEncoderInitBasicInfo(&info);
        info.xsize = static_cast<std::uint32_t>(stream.width);
        info.ysize = static_cast<std::uint32_t>(stream.height);
        info.bits_per_sample = 8;
        info.num_color_channels = 3;
        if (stream.alpha) {
            info.num_extra_channels = 1;
            // One extra 8-bit channel carries the alpha.
            info.alpha_bits = 8;
        }
        // Lossless keeps the samples as given; lossy may code in the codec's own space.
        info.uses_original_profile = stream.lossless ? JXL_TRUE : JXL_FALSE;
        // Cast straight to JxlOrientation; the value 1 comes from Stream's default.
        info.orientation = static_cast<JxlOrientation>(stream.orientation);
        if (stream.animated) {
            info.have_animation = JXL_TRUE;
            // 100 ticks per second; the frames here last 0 ticks.
            info.animation.tps_numerator = 100;
            info.animation.tps_denominator = 1;
        }
        require(JxlEncoderSetBasicInfo(encoder_.get(), &info) == JXL_ENC_SUCCESS, "basic info");
    }

    void set_colours(const Stream& stream) {
        // An ICC profile takes the place of the primaries, returning before any sRGB encoding is
        // set.
        if (!stream.icc_profile.empty()) {
            require(JxlEncoderSetICCProfile(encoder_.get(), stream.icc_profile.data(),
                                            stream.icc_profile.size()) == JXL_ENC_SUCCESS,
                    "profile");
            return;
        }
        JxlColorEncoding colour;
        // sRGB with its transfer curve, in colour rather than grey, then only the primaries are
        // replaced.
        JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
        colour.primaries = stream.primaries;
        require(JxlEncoderSetColorEncoding(encoder_.get(), &colour) == JXL_ENC_SUCCESS, "colours");
    }

    std::unique_ptr<JxlEncoder, EncoderDeleter> encoder_;
    JxlEncoderFrameSettings* settings_ = nullptr;  // owned by the encoder
    int channels_ = 3;
};

Bytes encode_still(const PixelRows& pixels, const Stream& stream) {
    detail::check_pixels(pixels);
    Encoder encoder(stream);
    // detail::interleaved supplies samples at the stream's channel count, matching channels_.
    encoder.add_frame(detail::interleaved(pixels, stream.alpha ? 4 : 3));
    return encoder.finish();
}

// Leaves the rest at Stream's defaults: lossless, three channels, orientation 1, the codec's own
// effort and sRGB primaries.
Stream still_of(const PixelRows& pixels) {
    return {.width = pixels.width_px, .height = pixels.height_px};
}

}  // namespace

Bytes encode_jxl(const PixelRows& pixels, int orientation) {
    Stream stream = still_of(pixels);
    // Always with alpha, so four samples per pixel.
    stream.alpha = true;
    stream.orientation = orientation;
    return encode_still(pixels, stream);
}

Bytes encode_jxl_with_profile(const PixelRows& pixels, std::span<const std::uint8_t> icc_profile) {
    Stream stream = still_of(pixels);
    stream.icc_profile = icc_profile;
    return encode_still(pixels, stream);
}

Bytes encode_jxl_lossy(const PixelRows& pixels) {
    Stream stream = still_of(pixels);
    stream.lossless = false;
    stream.effort = 3;
    return encode_still(pixels, stream);
}

Bytes encode_jxl_lossy_wide(const PixelRows& pixels) {
    Stream stream = still_of(pixels);
    stream.lossless = false;
    stream.effort = 3;
    stream.primaries = JXL_PRIMARIES_P3;
    return encode_still(pixels, stream);
}

Bytes encode_jxl_still_frames(int width, int height, int frames) {
    if (width < 1 || height < 1 || frames < 1) {
        throw std::invalid_argument("JPEG XL frames need a size and a count");
    }
    Encoder encoder({.width = width, .height = height, .animated = true, .effort = 1});
    for (int i = 0; i < frames; ++i) {
        const Bytes rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3,
                        static_cast<std::uint8_t>(i * 37));
        encoder.add_frame(rgb);
    }
    return encoder.finish();
}

}  // namespace picture_encoders
