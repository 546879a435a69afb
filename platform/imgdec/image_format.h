// Recognises a picture file from its first bytes, never from its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace plat::imgdec {

enum class ImageFormat { unknown, jpeg, png, gif, bmp, webp, tiff, heif, avif, jpeg_xl };

// How many leading bytes detect_format needs to tell every format apart; fewer may do.
inline constexpr std::size_t kFormatDetectBytes = 64;

// The format whose signature starts `head`; unknown when none matches (or `head` is too short
// to be sure).
ImageFormat detect_format(std::span<const std::uint8_t> head);

// A short readable name: "JPEG", "PNG", ..., "unknown".
std::string_view format_name(ImageFormat format);

}  // namespace plat::imgdec
