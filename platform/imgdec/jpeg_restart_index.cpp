#include "platform/imgdec/private/jpeg_restart_index.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>

// The codec's header defines TRUE and FALSE as macros; the platform's constants come first.
#include <jpeglib.h>
#undef TRUE
#undef FALSE

namespace plat::imgdec {
namespace {

constexpr std::uint8_t kFirstRestart = 0xD0;
constexpr std::uint8_t kLastRestart = 0xD7;
constexpr int kRestartNumbers = 8;
// Rows a stream can begin at that a picture must have for the index to be worth it.
constexpr int kFewestBeginnings = 2;

// The code of the next marker from `at` on, past stuffed zeros and fill bytes, with `at` moved
// past it; none when the data ends first.
std::optional<std::uint8_t> next_marker(const std::uint8_t* file, std::size_t& at,
                                        std::size_t& available, const MoreBytes& more) {
    for (;;) {
        // A marker's code is the byte after its last 0xFF: both must be in place.
        if (at + 1 >= available) {
            const std::size_t now = more(available);
            if (now <= available) {
                return std::nullopt;
            }
            available = now;
            continue;
        }
        const auto* ff =
            static_cast<const std::uint8_t*>(std::memchr(file + at, 0xFF, available - 1 - at));
        if (ff == nullptr) {
            at = available - 1;
            continue;
        }
        at = static_cast<std::size_t>(ff - file);
        const std::uint8_t code = file[at + 1];
        if (code == 0xFF || code == 0x00) {
            at += code == 0xFF ? 1 : 2;  // fill before a marker, or a stuffed zero
            continue;
        }
        at += 2;
        return code;
    }
}

}  // namespace

JpegRestartIndex::JpegRestartIndex(const JpegScanLayout& layout, std::size_t data_start)
    : layout_(layout),
      starts_(static_cast<std::size_t>(layout.mcu_rows), 0),
      next_byte_(data_start) {}

std::unique_ptr<JpegRestartIndex> JpegRestartIndex::for_scan(const jpeg_decompress_struct& cinfo,
                                                             std::size_t data_start) {
    const std::optional<JpegScanLayout> layout = scan_layout(cinfo);
    if (!layout || layout->restart_interval <= 0) {
        return nullptr;
    }
    // Rows r where a stream can begin are those where r * mcus_per_row is a multiple of eight
    // intervals. Too few of them, and the codec's own reading through serves better.
    const long long eight_intervals =
        kRestartNumbers * static_cast<long long>(layout->restart_interval);
    const long long rows_apart =
        eight_intervals / std::gcd(eight_intervals, static_cast<long long>(layout->mcus_per_row));
    if (rows_apart > layout->mcu_rows / kFewestBeginnings) {
        return nullptr;
    }
    return std::unique_ptr<JpegRestartIndex>(new JpegRestartIndex(*layout, data_start));
}

bool JpegRestartIndex::can_begin_at(int mcu_row) const {
    if (mcu_row < 1 || mcu_row >= layout_.mcu_rows) {
        return false;
    }
    const long long first_mcu = static_cast<long long>(mcu_row) * layout_.mcus_per_row;
    const long long interval = layout_.restart_interval;
    return first_mcu % interval == 0 && first_mcu / interval % kRestartNumbers == 0;
}

int JpegRestartIndex::first_beginning_from(int mcu_row) const {
    int row = std::max(mcu_row, 1);
    while (row < layout_.mcu_rows && !can_begin_at(row)) {
        ++row;
    }
    return row;
}

bool JpegRestartIndex::find(int rows, const std::uint8_t* file, std::size_t available,
                            const MoreBytes& more) {
    const int wanted = first_beginning_from(rows_found() + rows - 1);
    if (wanted >= layout_.mcu_rows) {
        return false;
    }
    const long long total_mcus = static_cast<long long>(layout_.mcus_per_row) * layout_.mcu_rows;
    std::size_t at = next_byte_;
    while (last_found_ < wanted) {
        const std::optional<std::uint8_t> code = next_marker(file, at, available, more);
        if (!code || *code < kFirstRestart || *code > kLastRestart ||
            *code - kFirstRestart != markers_ % kRestartNumbers) {
            return false;
        }
        ++markers_;
        next_byte_ = at;
        const long long first_mcu = markers_ * layout_.restart_interval;
        if (first_mcu >= total_mcus) {
            return false;
        }
        const auto row = static_cast<int>(first_mcu / layout_.mcus_per_row);
        if (first_mcu % layout_.mcus_per_row == 0 && can_begin_at(row)) {
            starts_[static_cast<std::size_t>(row)] = at;
            last_found_ = row;
        }
    }
    return true;
}

}  // namespace plat::imgdec
