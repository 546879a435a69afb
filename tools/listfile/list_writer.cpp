/*
 * Formats a slide list. format_list collects the entry sizes for signature_of, then writes the
 * optional title line, the signature line and one NAME=SIZE line per entry, each ended with CR LF.
 */
#include "tools/listfile/list_writer.h"

namespace listfile {

std::uint32_t signature_of(std::span<const std::uint32_t> sizes) {
    const auto count = static_cast<std::uint32_t>(sizes.size());
    std::uint32_t sum = 0;
    for (const std::uint32_t size : sizes) {
        // Sizes 10 and 7 give count 2 and sum 0 + 1 = 1. An empty span never enters the loop, so
        // the count of 0 is never divided by, and the result is 0.
        sum += size % count;  // wraps modulo 2^32 by design
    }
    return sum;
}

std::string declared_size_text(std::uint32_t size_bytes) {
    // For example, 3000000000 is written as -1294967296, which has the same 32 bits.
    return std::to_string(static_cast<std::int32_t>(size_bytes));
}

std::string format_list(const std::optional<std::string>& title, std::span<const Entry> entries) {
    std::vector<std::uint32_t> sizes;
    sizes.reserve(entries.size());
    for (const Entry& entry : entries) {
        sizes.push_back(entry.size_bytes);
    }
    std::string text;
    if (title) {
        text += ";TITLE=" + *title + "\r\n";
    }
    text += ";SIGNATURE=" + std::to_string(static_cast<std::int32_t>(signature_of(sizes))) + "\r\n";
    for (const Entry& entry : entries) {
        text += entry.name + "=" + declared_size_text(entry.size_bytes) + "\r\n";
    }
    return text;
}

}  // namespace listfile
