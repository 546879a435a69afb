// Counts the memory the program takes through the C allocator, which every codec, the
// decoder's own containers and the device bitmaps use: the test binary takes over malloc and
// its relatives and forwards them to the C library's own. Under a sanitizer, which owns the
// allocator, the watch sees nothing (every figure is 0).
#pragma once

#include <cstddef>

namespace imgdec_test {

class AllocationWatch {
public:
    AllocationWatch();  // starts counting from the memory in use now
    // The most memory in use at once since the start, above what was in use at the start.
    std::size_t peak_above_start() const;
    // Memory in use now above the start (negative: less than at the start).
    long long in_use_above_start() const;

private:
    long long start_;
};

}  // namespace imgdec_test
