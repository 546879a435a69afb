// The pixel memory of a bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat::gdi {

class PixelBuffer {
public:
    enum class Fill { zero, unspecified };

    PixelBuffer() = default;
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;
    ~PixelBuffer();

    // Takes new memory of size_bytes, every byte `value`; throws std::bad_alloc when the memory
    // cannot be had.
    void assign(std::size_t size_bytes, std::uint8_t value);
    // Takes memory whose contents are unspecified, for a caller that writes every byte.
    void assign_for_overwrite(std::size_t size_bytes);

    std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    std::uint8_t& operator[](std::size_t i) const { return bytes_[i]; }

private:
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    using Memory = std::unique_ptr<std::uint8_t[], Free>;

    void release();

    Memory bytes_;
    std::size_t size_ = 0;
};

}  // namespace plat::gdi
