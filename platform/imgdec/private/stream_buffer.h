// Platform-internal: room for a caller's stream of up to a given size, taken from the system
// as address space that becomes memory only as bytes are written, and given back whole when it
// ends. (Heap memory of this size may stay with the process after it is freed.)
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
    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
    std::size_t capacity() const { return capacity_; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

}  // namespace plat::imgdec
