/*
 * Replaces the C allocation functions with versions that forward to glibc's internal entry points
 * and keep two shared atomics, the bytes in use and their peak, which AllocationWatch reads. Under
 * a sanitizer the replacements are left out, so the totals never move. Sizes come from
 * malloc_usable_size, so the counts include the allocator's rounding and not just the requested
 * size.
 */
#include "tests/imgdec/counting_allocator.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>

extern "C" {
// The replacements call these directly so they never call themselves.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* memory);
}

// A sanitizer brings its own allocator, which must see every block: under one, nothing is taken
// over and the watch sees no memory at all, so the memory bounds are checked by the plain build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define IMGDEC_TEST_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define IMGDEC_TEST_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef IMGDEC_TEST_COUNTS_ALLOCATIONS
#define IMGDEC_TEST_COUNTS_ALLOCATIONS 1
#endif

namespace {

std::atomic<long long> g_in_use{0};
std::atomic<long long> g_peak{0};

}  // namespace

#if IMGDEC_TEST_COUNTS_ALLOCATIONS
namespace {

void note_taken(void* memory) {
    if (memory == nullptr) {
        return;
    }
    // fetch_add returns the old total, so the size is added again to get the new one: with 100
    // bytes in use and a block of 24 usable bytes, now is 124.
    const long long now = g_in_use.fetch_add(static_cast<long long>(malloc_usable_size(memory))) +
                          static_cast<long long>(malloc_usable_size(memory));
    long long peak = g_peak.load();
    // The peak is raised only while now exceeds it. A failed exchange reloads peak, so a higher
    // peak stored by another thread ends the loop.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

void note_given_back(void* memory) {
    if (memory != nullptr) {
        g_in_use.fetch_sub(static_cast<long long>(malloc_usable_size(memory)));
    }
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
    void* memory = __libc_malloc(size);
    note_taken(memory);
    return memory;
}

void* calloc(std::size_t count, std::size_t size) {
    void* memory = __libc_calloc(count, size);
    note_taken(memory);
    return memory;
}

void* realloc(void* old, std::size_t size) {
    // The old block's size is taken off before the resize, because afterwards that block may
    // already be freed.
    note_given_back(old);
    void* memory = __libc_realloc(old, size);
    // A failed resize keeps the old block.
    note_taken(memory != nullptr || size == 0 ? memory : old);
    return memory;
}

void free(void* memory) {
    note_given_back(memory);
    __libc_free(memory);
}

void* memalign(std::size_t alignment, std::size_t size) {
    void* memory = __libc_memalign(alignment, size);
    note_taken(memory);
    return memory;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    // aligned_alloc and posix_memalign go through memalign, so each of their blocks is counted
    // once.
    return memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* memory = memalign(alignment, size);
    if (memory == nullptr) {
        return ENOMEM;
    }
    *out = memory;
    return 0;
}

}  // extern "C"
#endif

namespace imgdec_test {

// The peak is reset to the current total, so it measures only from this point. Being shared, it is
// reset for any other watch too.
AllocationWatch::AllocationWatch() : start_(g_in_use.load()) {
    g_peak.store(start_);
}

std::size_t AllocationWatch::peak_above_start() const {
    const long long above = g_peak.load() - start_;
    // The result is clamped at 0 for the case where a later watch reset the peak below this
    // watch's start.
    return above > 0 ? static_cast<std::size_t>(above) : 0;
}

long long AllocationWatch::in_use_above_start() const {
    return g_in_use.load() - start_;
}

}  // namespace imgdec_test
