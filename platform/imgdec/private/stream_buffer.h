// Platform-internal: room for a caller's stream of up to a given size, taken from the system
// as address space that becomes memory only as bytes are written, and given back whole when it
// ends. (Heap memory of this size may stay with the process after it is freed.) A buffer kept
// for the next stream keeps the memory its last one touched, up to a bound, so that the next
// stream's bytes land on pages already there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace plat::imgdec {

class StreamBuffer {
public:
    // No room at all when the address space cannot be had.
    explicit StreamBuffer(std::size_t capacity_bytes);
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // False (nothing added) when the bytes do not fit.
    bool append(std::span<const std::uint8_t> bytes);
    // Reads up to `max_bytes` from `descriptor` onto the end, straight into the buffer's
    // memory, as much as fits; returns what read(2) returned.
    long append_read(int descriptor, std::size_t max_bytes);
    bool full() const { return size_ == capacity_; }
    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
    // Empties the buffer for the next stream; memory past the first `keep_bytes` goes back to
    // the system.
    void clear(std::size_t keep_bytes);
    std::size_t capacity() const { return capacity_; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::size_t touched_ = 0;  // bytes of memory the buffer holds, from its start
};

}  // namespace plat::imgdec
