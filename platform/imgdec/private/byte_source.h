// Platform-internal: the picture's bytes as the caller's data callback delivers them into the
// record's transfer buffer, or as a file already read whole lies in memory. Every format module
// reads through this, so the callback contract (short reads allowed, 0 means the end, never
// called again after it) is kept in one place.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/imgdec/image_decompress.h"

namespace plat::imgdec {

// A picture's whole stream, already in memory; it ends early once `cancel` is set.
struct StreamInMemory {
    std::span<const std::uint8_t> bytes;
    const std::atomic<bool>* cancel = nullptr;
};

class ByteSource {
public:
    explicit ByteSource(DecompressImageInfo& info) : info_(info) {}
    // Reads `stream` where it lies, in pieces as the callback would give them; the record's
    // callback and buffer are not used.
    ByteSource(DecompressImageInfo& info, StreamInMemory stream)
        : info_(info), in_memory_(stream) {}
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // The next `count` bytes without consuming them (fewer when the data ends first).
    std::span<const std::uint8_t> peek(std::size_t count);
    // The next piece of data, at most `max` bytes, consumed; empty at the end.
    std::span<const std::uint8_t> next_chunk(std::size_t max = SIZE_MAX);
    // Copies up to `count` bytes; returns how many (fewer only at the end).
    std::size_t read(std::uint8_t* destination, std::size_t count);
    bool read_exact(std::uint8_t* destination, std::size_t count) {
        return read(destination, count) == count;
    }
    // The next `count` bytes, consumed, where they lie when the callback's buffer holds them
    // all (valid until the next read), else copied together into `scratch`; fewer only at the
    // end.
    std::span<const std::uint8_t> read_span(std::size_t count, std::vector<std::uint8_t>& scratch);
    // Whether the data, counted from its start, is at least `total` bytes long; peeks at what
    // it must to know.
    bool holds_at_least(std::uint64_t total);
    // Skips `count` bytes; false when the data ends first.
    bool skip(std::uint64_t count);
    // Everything that is left, appended to `into`, up to `max_bytes` in all; false when there
    // is more than that (or the callback misbehaved).
    bool gather_rest(std::vector<std::uint8_t>& into, std::size_t max_bytes);
    // Everything that is left where it lies, consumed, when the stream is in memory; else
    // nothing is consumed.
    std::optional<std::span<const std::uint8_t>> rest_in_place();

    // The callback returned more than it was asked for; the data counts as ended.
    bool bad_callback() const { return bad_callback_; }
    std::uint64_t bytes_delivered() const { return delivered_; }

private:
    bool pull();
    bool pull_from_memory();

    DecompressImageInfo& info_;
    std::optional<StreamInMemory> in_memory_;  // what is still to come, when in memory
    std::vector<std::uint8_t> read_ahead_;     // bytes joined by peek across callback calls
    std::span<const std::uint8_t> pending_;
    std::uint64_t delivered_ = 0;
    bool ended_ = false;
    bool bad_callback_ = false;
};

}  // namespace plat::imgdec
