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

GatheredFile::GatheredFile() {
    {
        const std::lock_guard<std::mutex> hold(waiting().lock);
        buffer_ = std::move(waiting().buffer);
    }
    if (buffer_ == nullptr) {
        buffer_ = std::make_unique<StreamBuffer>(static_cast<std::size_t>(kMaxGatheredBytes));
    }
}

GatheredFile::~GatheredFile() {
    if (!usable()) {
        return;
    }
    buffer_->clear(kKeptGatheredBytes);
    const std::lock_guard<std::mutex> hold(waiting().lock);
    if (waiting().buffer == nullptr) {
        waiting().buffer = std::move(buffer_);
    }
}

bool GatheredFile::gather(ByteSource& source) {
    return usable() && source.gather_rest(*buffer_);
}

}  // namespace plat::imgdec
