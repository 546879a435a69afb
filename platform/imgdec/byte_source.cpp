#include "platform/imgdec/private/byte_source.h"

#include <algorithm>
#include <cstring>

#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/decode_guard.h"

namespace plat::imgdec {

namespace {

// The pieces a stream in memory is handed out in: the codecs seldom come back for more, and a
// cancel is seen soon.
constexpr std::size_t kMemoryPieceBytes = std::size_t{64} << 10;

}  // namespace

bool ByteSource::pull_from_memory() {
    StreamInMemory& stream = *in_memory_;
    const bool cancelled =
        stream.cancel != nullptr && stream.cancel->load(std::memory_order_relaxed);
    if (stream.bytes.empty() || cancelled || decode_must_stop()) {
        ended_ = true;
        return false;
    }
    pending_ = stream.bytes.first(std::min(kMemoryPieceBytes, stream.bytes.size()));
    stream.bytes = stream.bytes.subspan(pending_.size());
    delivered_ += pending_.size();
    return true;
}

std::optional<std::span<const std::uint8_t>> ByteSource::rest_in_place() {
    // What is pending lies right before the rest, unless a peek joined it into a copy.
    if (!in_memory_ ||
        (!pending_.empty() && pending_.data() + pending_.size() != in_memory_->bytes.data())) {
        return std::nullopt;
    }
    const std::uint8_t* const first = pending_.empty() ? in_memory_->bytes.data() : pending_.data();
    std::size_t size = pending_.size();
    pending_ = {};
    while (pull()) {
        size += pending_.size();
        pending_ = {};
    }
    return std::span<const std::uint8_t>(first, size);
}

bool ByteSource::pull() {
    if (ended_) {
        return false;
    }
    if (in_memory_) {
        return pull_from_memory();
    }
    DWORD count = 0;
    const bool returned = call_caller([&] {
        count = info_.pfnGetData(reinterpret_cast<LPSTR>(info_.pbBuffer), info_.dwBufferMax,
                                 info_.lParam);
    });
    if (!returned || decode_must_stop()) {
        // The caller's exception leaves once the codec has been cleaned up; to the codec, and
        // to a decode out of time, the data simply ends here.
        ended_ = true;
        return false;
    }
    info_.dwBufferCurrent = std::min(count, info_.dwBufferMax);
    if (count == 0) {
        ended_ = true;
        return false;
    }
    if (count > info_.dwBufferMax) {
        // Bytes past the buffer's end would have been written out of bounds already; trust
        // nothing from this callback any more.
        bad_callback_ = true;
        ended_ = true;
        return false;
    }
    delivered_ += count;
    if (static_cast<std::int64_t>(delivered_) > kMaxInputBytes) {
        ended_ = true;
        return false;
    }
    pending_ = {info_.pbBuffer, count};
    return true;
}

std::span<const std::uint8_t> ByteSource::peek(std::size_t count) {
    if (pending_.empty()) {
        pull();  // a piece that holds them all is peeked at where it lies
    }
    if (pending_.size() < count && !ended_) {
        std::vector<std::uint8_t> joined(pending_.begin(), pending_.end());
        while (joined.size() < count && pull()) {
            joined.insert(joined.end(), pending_.begin(), pending_.end());
        }
        read_ahead_ = std::move(joined);
        pending_ = read_ahead_;
    }
    return pending_.first(std::min(count, pending_.size()));
}

bool ByteSource::holds_at_least(std::uint64_t total) {
    const std::uint64_t consumed = delivered_ - pending_.size();
    if (consumed >= total) {
        return true;
    }
    const std::uint64_t ahead = total - consumed;
    return ahead <= SIZE_MAX && peek(static_cast<std::size_t>(ahead)).size() == ahead;
}

std::span<const std::uint8_t> ByteSource::next_chunk(std::size_t max) {
    if (pending_.empty() && !pull()) {
        return {};
    }
    const std::span<const std::uint8_t> chunk = pending_.first(std::min(max, pending_.size()));
    pending_ = pending_.subspan(chunk.size());
    return chunk;
}

std::size_t ByteSource::read(std::uint8_t* destination, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const std::span<const std::uint8_t> chunk = next_chunk(count - done);
        if (chunk.empty()) {
            break;
        }
        std::memcpy(destination + done, chunk.data(), chunk.size());
        done += chunk.size();
    }
    return done;
}

std::span<const std::uint8_t> ByteSource::read_span(std::size_t count,
                                                    std::vector<std::uint8_t>& scratch) {
    if (pending_.empty()) {
        pull();
    }
    if (pending_.size() >= count) {
        const std::span<const std::uint8_t> here = pending_.first(count);
        pending_ = pending_.subspan(count);
        return here;
    }
    scratch.resize(count);
    return {scratch.data(), read(scratch.data(), count)};
}

bool ByteSource::skip(std::uint64_t count) {
    while (count > 0) {
        const std::span<const std::uint8_t> chunk =
            next_chunk(static_cast<std::size_t>(std::min<std::uint64_t>(count, SIZE_MAX)));
        if (chunk.empty()) {
            return false;
        }
        count -= chunk.size();
    }
    return true;
}

bool ByteSource::gather_rest(std::vector<std::uint8_t>& into, std::size_t max_bytes) {
    for (;;) {
        const std::span<const std::uint8_t> chunk = next_chunk();
        if (chunk.empty()) {
            return !bad_callback_ && !(static_cast<std::int64_t>(delivered_) > kMaxInputBytes);
        }
        if (chunk.size() > max_bytes - into.size()) {
            return false;
        }
        into.insert(into.end(), chunk.begin(), chunk.end());
    }
}

}  // namespace plat::imgdec
