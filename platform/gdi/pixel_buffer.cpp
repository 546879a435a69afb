// Pixel memory. Zeroed memory comes from calloc, so a large bitmap gets pages the system hands
// out already zero and is not cleared twice. Memory to be overwritten whole (a picture being
// decoded) comes preferably from the last large buffer given back: a viewer that replaces one
// photo by the next then reuses the same pages instead of faulting in tens of megabytes of new
// ones at every slide change. Only one such buffer is kept, and only until the next request
// for large memory, so at most one bitmap's worth of memory waits unused. The waiting buffer is
// shared by every thread (a picture decoded ahead on a worker reuses the one the window thread
// gave back), so it is taken and given under a lock.
#include "platform/gdi/private/pixel_buffer.h"

#include "platform/gdi/surface.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

namespace plat::gdi {
namespace {

// Below this, fresh memory is cheap and keeping buffers around is not worth it.
constexpr std::size_t kRecycleFromBytes = std::size_t{4} << 20;

struct Recycled {
    std::uint8_t* bytes = nullptr;
    std::size_t size = 0;

    void drop() {
        std::free(bytes);
        bytes = nullptr;
        size = 0;
    }
};

Recycled& recycled() {
    static Recycled slot;
    return slot;
}

std::mutex& recycled_lock() {
    static std::mutex lock;
    return lock;
}

std::uint8_t* allocate(std::size_t size_bytes, bool zeroed) {
    const std::size_t n = std::max<std::size_t>(size_bytes, 1);
    void* const memory = zeroed ? std::calloc(n, 1) : std::malloc(n);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return static_cast<std::uint8_t*>(memory);
}

}  // namespace

void PixelBuffer::Free::operator()(std::uint8_t* p) const {
    std::free(p);
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        release();
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

PixelBuffer::~PixelBuffer() {
    release();
}

void PixelBuffer::release() {
    if (bytes_ != nullptr && size_ >= kRecycleFromBytes) {
        const std::lock_guard<std::mutex> hold(recycled_lock());
        Recycled& slot = recycled();
        slot.drop();
        slot.bytes = bytes_.release();
        slot.size = size_;
    }
    bytes_.reset();
    size_ = 0;
}

void PixelBuffer::assign(std::size_t size_bytes, std::uint8_t value) {
    release();
    if (size_bytes >= kRecycleFromBytes) {
        // Large zeroed memory is better fresh from the system than cleared by hand, and the
        // waiting buffer must not stay beside it.
        const std::lock_guard<std::mutex> hold(recycled_lock());
        recycled().drop();
    }
    bytes_.reset(allocate(size_bytes, true));
    size_ = size_bytes;
    if (value != 0) {
        std::fill_n(bytes_.get(), size_, value);
    }
}

void PixelBuffer::assign_for_overwrite(std::size_t size_bytes) {
    release();
    if (size_bytes >= kRecycleFromBytes) {
        const std::lock_guard<std::mutex> hold(recycled_lock());
        Recycled& slot = recycled();
        // Reuse the waiting buffer when it fits without wasting more than half of itself.
        if (slot.bytes != nullptr && slot.size >= size_bytes && slot.size / 2 <= size_bytes) {
            bytes_.reset(std::exchange(slot.bytes, nullptr));
            size_ = std::exchange(slot.size, 0);
            return;
        }
        slot.drop();
    }
    bytes_.reset(allocate(size_bytes, false));
    size_ = size_bytes;
}

}  // namespace plat::gdi
