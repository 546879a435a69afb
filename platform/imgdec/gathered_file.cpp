#include "platform/imgdec/private/gathered_file.h"

#include <mutex>
#include <utility>

#include "platform/imgdec/image_limits.h"

namespace plat::imgdec {
namespace {

// The memory of a gathered file kept for the next one: most pictures are smaller, and a
// larger one gives back what lies past this when it is done.
constexpr std::size_t kKeptGatheredBytes = std::size_t{64} << 20;

// One buffer waits between decodes, whichever thread gathered last; a decode that finds it
// taken (the other thread is gathering) reserves its own.
struct Waiting {
    std::mutex lock;
    std::unique_ptr<StreamBuffer> buffer;
};

Waiting& waiting() {
    static Waiting slot;
    return slot;
}

}  // namespace

GatheredFile::~GatheredFile() {
    if (buffer_ == nullptr || buffer_->capacity() == 0) {
        return;
    }
    buffer_->clear(kKeptGatheredBytes);
    const std::lock_guard<std::mutex> hold(waiting().lock);
    if (waiting().buffer == nullptr) {
        waiting().buffer = std::move(buffer_);
    }
}

HRESULT GatheredFile::gather(ByteSource& source) {
    if (const auto in_place = source.rest_in_place()) {
        if (in_place->size() > static_cast<std::size_t>(kMaxGatheredBytes)) {
            return IMGDEC_E_TOO_LARGE;
        }
        bytes_ = *in_place;
        return IMGDEC_S_OK;
    }
    {
        const std::lock_guard<std::mutex> hold(waiting().lock);
        buffer_ = std::move(waiting().buffer);
    }
    if (buffer_ == nullptr) {
        buffer_ = std::make_unique<StreamBuffer>(static_cast<std::size_t>(kMaxGatheredBytes));
    }
    if (buffer_->capacity() == 0) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    if (!source.gather_rest(*buffer_)) {
        return source.bad_callback() ? IMGDEC_E_BAD_CALLBACK : IMGDEC_E_TOO_LARGE;
    }
    bytes_ = buffer_->bytes();
    return IMGDEC_S_OK;
}

}  // namespace plat::imgdec
