/*
 * Holds one stream's bytes in an anonymous private mapping made at construction and unmapped in
 * the destructor. Both appends extend size_ and raise touched_, the furthest byte ever written;
 * clear uses touched_ to hand pages past its kept bound back to the system with madvise.
 */
#include "platform/imgdec/private/stream_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace plat::imgdec {

StreamBuffer::StreamBuffer(std::size_t capacity_bytes) {
    if (capacity_bytes == 0) {
        return;
    }
    // MAP_NORESERVE asks for no swap reservation up front; an anonymous page is backed only once
    // it is first written.
    void* const memory = ::mmap(nullptr, capacity_bytes, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory != MAP_FAILED) {
        data_ = static_cast<std::uint8_t*>(memory);
        capacity_ = capacity_bytes;
    }
}

StreamBuffer::~StreamBuffer() {
    if (data_ != nullptr) {
        ::munmap(data_, capacity_);
    }
}

bool StreamBuffer::append(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > capacity_ - size_) {
        return false;
    }
    std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
    touched_ = std::max(touched_, size_);
    return true;
}

long StreamBuffer::append_read(int descriptor, std::size_t max_bytes) {
    const ssize_t count = ::read(descriptor, data_ + size_, std::min(max_bytes, capacity_ - size_));
    if (count > 0) {
        size_ += static_cast<std::size_t>(count);
        touched_ = std::max(touched_, size_);
    }
    return count;
}

void StreamBuffer::clear(std::size_t keep_bytes) {
    size_ = 0;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // The kept length is capped at capacity and rounded up to whole pages: with 4096-byte pages,
    // keep_bytes 5000 keeps 8192, and touched_ 10000 releases the bytes from 8192 on.
    const std::size_t kept = (std::min(keep_bytes, capacity_) + page - 1) / page * page;
    if (touched_ > kept) {
        ::madvise(data_ + kept, touched_ - kept, MADV_DONTNEED);
        touched_ = kept;
    }
}

}  // namespace plat::imgdec
