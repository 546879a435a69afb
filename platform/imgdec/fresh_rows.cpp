#include "platform/imgdec/private/fresh_rows.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace plat::imgdec {
namespace {

// 64 rows of a 4000-pixel picture are a megabyte: few calls, and a band is written soon after.
constexpr int kBandRows = 64;

std::uintptr_t page_size() {
    static const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

bool rows_are_fresh(const std::uint8_t* first_row, std::ptrdiff_t step_bytes, int height) {
    if (first_row == nullptr) {
        return false;
    }
    const std::uint8_t* address = first_row + step_bytes * (height / 2);
    const std::uintptr_t page =
        reinterpret_cast<std::uintptr_t>(address) / page_size() * page_size();
    unsigned char resident = 0;
    // An address mincore cannot tell about counts as in memory: nothing is asked for then.
    return mincore(reinterpret_cast<void*>(page), 1, &resident) == 0 && (resident & 1) == 0;
}

FreshRows::FreshRows(std::uint8_t* first_row, std::ptrdiff_t step_bytes, int row_bytes, bool fresh)
    : first_row_(first_row), step_bytes_(step_bytes), row_bytes_(row_bytes), fresh_(fresh) {}

void FreshRows::before_rows(int from, int count, int height) {
    if (!fresh_ || (from >= asked_from_ && from + count <= asked_to_)) {
        return;
    }
    const int last = std::min(from + kBandRows, height) - 1;
    const std::uint8_t* top = first_row_ + step_bytes_ * from;
    const std::uint8_t* bottom = first_row_ + step_bytes_ * last;
    const std::uintptr_t low = reinterpret_cast<std::uintptr_t>(std::min(top, bottom));
    const std::uintptr_t high = reinterpret_cast<std::uintptr_t>(std::max(top, bottom)) +
                                static_cast<std::uintptr_t>(row_bytes_);
    // Whole pages inside the band only: the pages it shares with rows of the other thread fault
    // in as before.
    const std::uintptr_t begin = (low + page_size() - 1) / page_size() * page_size();
    const std::uintptr_t end = high / page_size() * page_size();
    if (end > begin) {
        // A system without the request faults the pages in as they are written.
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }
    asked_from_ = from;
    asked_to_ = last + 1;
}

}  // namespace plat::imgdec
