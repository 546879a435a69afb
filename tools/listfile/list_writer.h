// Writes slide list files: the title and signature comment lines, then one entry line per
// picture. The signature is the sum, over the entries, of each size modulo the number of
// entries, in unsigned 32-bit arithmetic; a list written here therefore verifies when every
// entry's file still has its size.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace listfile {

struct Entry {
    std::string name;  // as it goes into the file: relative to the list's folder, or "\"-rooted
    std::uint32_t size_bytes = 0;  // the low 32 bits of the file's size, as the loader compares
};

std::uint32_t signature_of(std::span<const std::uint32_t> sizes);

// A declared size as the loader's number conversion reads it back to these 32 bits: sizes of
// 2^31 and more are written as the negative number with the same bits, since the conversion
// stops at the largest signed 32-bit value.
std::string declared_size_text(std::uint32_t size_bytes);

// The whole file as 8-bit text with CR LF line ends. The signature is written as the signed
// 32-bit number whose bits equal the unsigned sum, which is how the loader's number conversion
// reads it back.
std::string format_list(const std::optional<std::string>& title, std::span<const Entry> entries);

}  // namespace listfile
