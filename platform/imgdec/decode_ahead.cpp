// Decoding the next picture ahead on a worker thread, and handing it over to the decode that
// streams its bytes. The worker reads the file whole, decodes it into a table of drawing objects
// of its own and keeps the result as plain memory; the program's thread compares the caller's
// stream with the file as it comes, and only it turns the pixels into a device bitmap.
#include "platform/imgdec/decode_ahead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/device_path.h"
#include "platform/gdi/surface.h"
#include "platform/imgdec/image_decode_ahead.h"
#include "platform/imgdec/image_format.h"
#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/decode_entry.h"
#include "platform/imgdec/private/format_decoders.h"

namespace plat::imgdec {
namespace {

// Keeps peak memory at two bitmaps: the one shown and the one waiting.
constexpr std::size_t kMaxAheadBitmapBytes = std::size_t{128} << 20;
// Pieces of a caller's stream taken between two looks at the wait indicator.
constexpr std::uint64_t kPiecesBetweenPolls = 16;
// The longest file read whole to be decoded ahead, as long as the codecs that need the whole
// file at once take.
constexpr std::uint64_t kMaxAheadFileBytes = static_cast<std::uint64_t>(kMaxGatheredBytes);
// The worker reads its file in slices of this size, looking for a cancel between them.
constexpr std::size_t kFileSliceBytes = std::size_t{8} << 20;
// How often the program's thread polls while it waits for a picture still being decoded.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// What a decode is asked for besides the bytes; a picture decoded ahead fits only a record
// that asks for the same.
struct OutputSettings {
    int bit_depth = 0;
    int scale = 0;
    int max_width = 0;
    int max_height = 0;
    COLORREF transparent = 0;
    friend bool operator==(const OutputSettings&, const OutputSettings&) = default;
};

OutputSettings settings_of(const DecompressImageInfo& info) {
    return {info.iBitDepth, info.iScale, info.iMaxWidth, info.iMaxHeight,
            info.crTransparentOverride};
}

struct Job {
    std::filesystem::path path;
    OutputSettings settings;
    friend bool operator==(const Job&, const Job&) = default;
};

// A file's bytes, read whole; memory that the read fills at once, never set beforehand.
class FileContent {
public:
    explicit FileContent(std::size_t size)
        : bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(size)), size_(size) {}
    std::span<std::uint8_t> bytes() { return {bytes_.get(), size_}; }
    std::span<const std::uint8_t> bytes() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_;
};

// The file a job read whole. The program's thread compares a caller's stream with it while the
// worker may still decode from it, so neither changes it once it is read.
using FileBytes = std::shared_ptr<const FileContent>;

struct Finished {
    Job job;
    FileBytes file;
    gdi::LooseBitmap bitmap;
};

std::function<void()>& poll_hook() {
    static std::function<void()> hook;
    return hook;
}

void poll() {
    if (const auto& hook = poll_hook()) {
        hook();
    }
}

// ---- The caller's record, relayed ----

// The bytes already taken from the caller's callback, in two parts (see Comparison).
using Replay = std::array<std::span<const std::uint8_t>, 2>;

// The bytes already taken from the caller's callback come first, then the callback's own, unless
// it has ended; the calls poll now and then, so that a long decode lets the program show it is
// busy.
struct Relay {
    const DecompressImageInfo* caller = nullptr;
    Replay replay;
    bool caller_ended = false;
    std::uint64_t calls = 0;
};

DWORD relay_get_data(LPSTR buffer, DWORD max, LPARAM param) {
    auto* relay = reinterpret_cast<Relay*>(param);
    if (relay->calls++ % kPiecesBetweenPolls == 0) {
        poll();
    }
    for (std::span<const std::uint8_t>& part : relay->replay) {
        if (!part.empty()) {
            const std::size_t n = std::min<std::size_t>(max, part.size());
            std::memcpy(buffer, part.data(), n);
            part = part.subspan(n);
            return static_cast<DWORD>(n);
        }
    }
    if (relay->caller_ended) {
        return 0;
    }
    return relay->caller->pfnGetData(buffer, max, relay->caller->lParam);
}

void relay_progress(ImageRender* render, BOOL complete, LPARAM param) {
    const auto* relay = reinterpret_cast<const Relay*>(param);
    poll();
    if (relay->caller->pfnImageProgress != nullptr) {
        relay->caller->pfnImageProgress(render, complete, relay->caller->lParam);
    }
}

HRESULT decode_relayed(DecompressImageInfo& info, const Replay& replay, bool caller_ended) {
    Relay relay{&info, replay, caller_ended};
    DecompressImageInfo relayed = info;
    relayed.lParam = reinterpret_cast<LPARAM>(&relay);
    relayed.pfnGetData = relay_get_data;
    relayed.pfnImageProgress = relay_progress;
    const HRESULT result = decode_record(&relayed);
    info.dwBufferCurrent = relayed.dwBufferCurrent;
    return result;
}

// How the caller's stream compares with the file the worker read. The stream is taken from the
// callback until it parts from the file or ends; what was taken is still there to be decoded
// when it is not the file: the file's first `same_bytes`, then `parted`.
struct Comparison {
    std::size_t same_bytes = 0;
    std::vector<std::uint8_t> parted;  // the rest of the piece where the stream left the file
    bool ended = false;                // the callback said 0
    bool bad_callback = false;         // it gave more than it was asked for

    bool same_as(std::span<const std::uint8_t> file) const {
        return ended && parted.empty() && same_bytes == file.size();
    }
    Replay replay(std::span<const std::uint8_t> file) const {
        return {file.first(same_bytes), parted};
    }
};

// How many of `piece`'s first bytes are `file`'s first bytes.
std::size_t bytes_in_common(std::span<const std::uint8_t> piece,
                            std::span<const std::uint8_t> file) {
    if (piece.size() <= file.size() && std::memcmp(piece.data(), file.data(), piece.size()) == 0) {
        return piece.size();
    }
    const auto both = static_cast<std::ptrdiff_t>(std::min(piece.size(), file.size()));
    const auto first_difference =
        std::mismatch(piece.begin(), piece.begin() + both, file.begin()).first;
    return static_cast<std::size_t>(first_difference - piece.begin());
}

Comparison compare_stream(DecompressImageInfo& info, std::span<const std::uint8_t> file) {
    Comparison taken;
    for (std::uint64_t piece_count = 0;; ++piece_count) {
        // A caller's pieces come quickly (a few kilobytes each): the wait indicator, which
        // reads the clock, is asked about every so many of them.
        if (piece_count % kPiecesBetweenPolls == 0) {
            poll();
        }
        const DWORD n =
            info.pfnGetData(reinterpret_cast<LPSTR>(info.pbBuffer), info.dwBufferMax, info.lParam);
        if (n > info.dwBufferMax) {
            taken.bad_callback = true;
            return taken;
        }
        if (n == 0) {
            taken.ended = true;
            return taken;
        }
        info.dwBufferCurrent = n;
        const std::span<const std::uint8_t> piece(info.pbBuffer, n);
        const std::size_t common = bytes_in_common(piece, file.subspan(taken.same_bytes));
        taken.same_bytes += common;
        if (common < piece.size()) {
            taken.parted.assign(piece.begin() + static_cast<std::ptrdiff_t>(common), piece.end());
            return taken;  // not the file: the rest stays with the callback
        }
    }
}

// ---- The worker's side ----

// A file opened for reading ahead: a regular file only, opened without waiting, as the
// program's own files are. A pipe put in a picture's place would otherwise hold the worker, and
// with it the next change and the program's end, until a writer came.
class AheadFile {
public:
    explicit AheadFile(const std::filesystem::path& path) {
        do {
            descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        } while (descriptor_ < 0 && errno == EINTR);
        struct stat info {};
        if (descriptor_ >= 0 && ::fstat(descriptor_, &info) == 0 && S_ISREG(info.st_mode)) {
            length_ = static_cast<std::uint64_t>(info.st_size);
        } else {
            close();
        }
    }
    ~AheadFile() { close(); }
    AheadFile(const AheadFile&) = delete;
    AheadFile& operator=(const AheadFile&) = delete;

    bool is_open() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    std::uint64_t length() const { return length_; }

private:
    void close() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
            descriptor_ = -1;
        }
    }

    int descriptor_ = -1;
    std::uint64_t length_ = 0;
};

// Reads the whole file, in slices so that a cancel is seen between them; null when it cannot be
// read, is cancelled, or is not the length it had when opened.
std::shared_ptr<FileContent> read_whole_file(const AheadFile& file,
                                             const std::atomic<bool>& cancel) {
    auto content = std::make_shared<FileContent>(static_cast<std::size_t>(file.length()));
    const std::span<std::uint8_t> bytes = content->bytes();
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (cancel.load(std::memory_order_relaxed)) {
            return nullptr;
        }
        const std::size_t slice = std::min(kFileSliceBytes, bytes.size() - done);
        const ssize_t count =
            ::pread(file.descriptor(), bytes.data() + done, slice, static_cast<off_t>(done));
        if (count == 0 || (count < 0 && errno != EINTR)) {
            return nullptr;
        }
        done += count > 0 ? static_cast<std::size_t>(count) : 0;
    }
    return content;
}

// What the worker does with a named file, by its first bytes and its length.
enum class AheadPlan {
    decode,
    // Pictures stored as plain pixels (BMP): converting them as the program's stream comes costs
    // less than reading them twice and comparing the stream with the worker's file. The
    // program's thread decodes them.
    leave_to_program,
    // A file in no known format, or too long to be read whole ahead of need: the program's
    // thread meets it as it streams it, and nothing is read for it here.
    skip,
};

AheadPlan plan_for(const AheadFile& file) {
    std::array<std::uint8_t, kFormatDetectBytes> head{};
    const ssize_t count = ::pread(file.descriptor(), head.data(), head.size(), 0);
    if (count <= 0 || file.length() > kMaxAheadFileBytes) {
        return AheadPlan::skip;
    }
    switch (detect_format(std::span(head).first(static_cast<std::size_t>(count)))) {
        case ImageFormat::unknown:
            return AheadPlan::skip;
        case ImageFormat::bmp:
            return AheadPlan::leave_to_program;
        default:
            return AheadPlan::decode;
    }
}

// The most pixels a picture decoded ahead may declare: a larger one would not fit within
// kMaxAheadBitmapBytes, and is refused from its header instead of being decoded for nothing.
std::int64_t ahead_pixel_cap(int bit_depth) {
    const int bytes_per_pixel = std::max(bit_depth, 8) / 8;
    return static_cast<std::int64_t>(kMaxAheadBitmapBytes) / bytes_per_pixel;
}

class AheadDecoder {
public:
    static AheadDecoder& instance() {
        static AheadDecoder decoder;
        return decoder;
    }

    ~AheadDecoder() { stop(); }

    void name(std::filesystem::path path);
    HRESULT decode(DecompressImageInfo& info);
    void stop();
    bool wait_until_idle(std::chrono::milliseconds timeout);
    std::uint64_t handed_over() const { return handed_over_.load(); }

private:
    AheadDecoder() = default;

    void run();
    std::optional<Finished> decode_job(const Job& job);
    HRESULT hand_over(DecompressImageInfo& info, gdi::LooseBitmap bitmap, const Comparison& taken,
                      std::span<const std::uint8_t> file);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread worker_;
    std::optional<Job> queued_;
    std::optional<Job> running_;
    FileBytes running_file_;  // the running job's file, once read
    std::optional<Finished> finished_;
    std::atomic<bool> cancel_{false};  // the running job is no longer wanted
    bool stopping_ = false;
    std::atomic<std::uint64_t> handed_over_{0};
    std::optional<OutputSettings> last_settings_;  // the program's thread only
};

void AheadDecoder::name(std::filesystem::path path) {
    if (!last_settings_) {
        return;  // nothing decoded yet, so no settings to decode with
    }
    Job job{std::move(path), *last_settings_};
    std::optional<Finished> dropped;
    const std::lock_guard<std::mutex> hold(mutex_);
    if ((finished_ && finished_->job == job) || (running_ && *running_ == job && !cancel_.load())) {
        queued_.reset();
        return;
    }
    if (running_) {
        cancel_ = true;
    }
    dropped = std::move(finished_);
    finished_.reset();
    queued_ = std::move(job);
    if (!worker_.joinable()) {
        worker_ = std::thread(&AheadDecoder::run, this);
    }
    changed_.notify_all();
}

void AheadDecoder::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || queued_.has_value(); });
        if (stopping_) {
            return;
        }
        const Job job = std::move(*queued_);
        queued_.reset();
        running_ = job;
        running_file_.reset();
        cancel_ = false;
        lock.unlock();
        std::optional<Finished> done = decode_job(job);
        lock.lock();
        if (done && !cancel_.load() && !stopping_) {
            finished_ = std::exchange(done, std::nullopt);
        }
        running_.reset();
        running_file_.reset();
        changed_.notify_all();
        if (done) {
            // A result nobody wants is freed outside the lock.
            lock.unlock();
            done.reset();
            lock.lock();
        }
    }
}

std::optional<Finished> AheadDecoder::decode_job(const Job& job) {
    const AheadFile file(job.path);
    if (!file.is_open() || plan_for(file) != AheadPlan::decode) {
        return std::nullopt;
    }
    std::shared_ptr<const FileContent> bytes = read_whole_file(file, cancel_);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        running_file_ = bytes;
        changed_.notify_all();
    }
    HBITMAP bitmap = nullptr;
    DecompressImageInfo info{};
    info.dwSize = sizeof(DecompressImageInfo);
    info.phBM = &bitmap;
    info.iBitDepth = job.settings.bit_depth;
    info.iScale = job.settings.scale;
    info.iMaxWidth = job.settings.max_width;
    info.iMaxHeight = job.settings.max_height;
    info.crTransparentOverride = job.settings.transparent;

    const gdi::ThreadObjectScope own_objects(kMaxAheadBitmapBytes);
    const SourcePixelCap cap(ahead_pixel_cap(job.settings.bit_depth));
    // Read where it lies: the decoder takes its pieces, and the codecs that need the file at
    // once the whole of it, without a copy.
    if (decode_in_memory(&info, {bytes->bytes(), &cancel_}) < 0 || cancel_.load()) {
        return std::nullopt;
    }
    gdi::LooseBitmap loose = gdi::detach_bitmap(bitmap);
    if (!loose) {
        return std::nullopt;
    }
    return Finished{job, std::move(bytes), std::move(loose)};
}

HRESULT AheadDecoder::decode(DecompressImageInfo& info) {
    const OutputSettings settings = settings_of(info);
    last_settings_ = settings;
    std::optional<Finished> dropped;
    FileBytes file;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // A job named but not yet begun is most likely this very picture, asked for at once
        // (changes in quick succession): an idle worker is about to take it. One still busy
        // with a job no longer wanted may be inside a codec call that cannot be interrupted,
        // so its queue is dropped and the picture decoded here. A job that has just begun is
        // about to know whether it decodes its picture at all (a look at the file's first
        // bytes) and to have read it: the stream is compared with it. Its file is a regular
        // one, opened without waiting, so the read ends as soon as the program's own read of
        // the same file would.
        if (queued_ && (running_ || queued_->settings != settings)) {
            queued_.reset();
        }
        changed_.wait(
            lock, [this] { return !queued_ && (!running_ || running_file_ || cancel_.load()); });
        const bool finished_fits = finished_ && finished_->job.settings == settings;
        const bool running_fits = running_ && running_->settings == settings && !cancel_.load();
        if (finished_fits) {
            file = finished_->file;
        } else {
            dropped = std::move(finished_);
            finished_.reset();
            if (running_fits) {
                file = running_file_;
            } else if (running_) {
                cancel_ = true;
            }
        }
    }
    dropped.reset();
    if (file == nullptr) {
        return decode_relayed(info, {}, false);
    }
    // The memory of the bitmap just replaced stays waiting: the worker's next picture takes it
    // over, so the peak stays at two bitmaps (the one shown and the one decoded ahead) and no
    // decode faults in fresh pages.
    const Comparison taken = compare_stream(info, file->bytes());
    if (taken.bad_callback) {
        return IMGDEC_E_BAD_CALLBACK;
    }
    const bool same = taken.same_as(file->bytes());
    gdi::LooseBitmap handed;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The picture still being decoded ahead from these very bytes: waiting for it is quicker
        // than starting over.
        while (running_ && running_file_ == file && !cancel_.load()) {
            if (!same) {
                cancel_ = true;
                break;
            }
            changed_.wait_for(lock, kPollInterval);
            lock.unlock();
            poll();
            lock.lock();
        }
        if (same && finished_ && finished_->file == file && finished_->job.settings == settings) {
            handed = std::move(finished_->bitmap);
        } else {
            dropped = std::move(finished_);
        }
        finished_.reset();
    }
    dropped.reset();
    if (handed) {
        return hand_over(info, std::move(handed), taken, file->bytes());
    }
    return decode_relayed(info, taken.replay(file->bytes()), taken.ended);
}

HRESULT AheadDecoder::hand_over(DecompressImageInfo& info, gdi::LooseBitmap bitmap,
                                const Comparison& taken, std::span<const std::uint8_t> file) {
    const HBITMAP handle = gdi::attach_bitmap(std::move(bitmap));
    if (handle == nullptr) {
        return decode_relayed(info, taken.replay(file), taken.ended);
    }
    *info.phBM = handle;
    ++handed_over_;
    if (info.pfnImageProgress != nullptr) {
        info.pfnImageProgress(nullptr, TRUE, info.lParam);
    }
    return IMGDEC_S_OK;
}

bool AheadDecoder::wait_until_idle(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout,
                             [this] { return !queued_.has_value() && !running_.has_value(); });
}

void AheadDecoder::stop() {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        stopping_ = true;
        cancel_ = true;
        queued_.reset();
        changed_.notify_all();
    }
    if (worker_.joinable()) {
        worker_.join();
    }
    const std::lock_guard<std::mutex> hold(mutex_);
    worker_ = std::thread();
    finished_.reset();
    stopping_ = false;
    last_settings_.reset();
}

}  // namespace

void set_decode_poll_hook(std::function<void()> hook) {
    poll_hook() = std::move(hook);
}

void stop_decoding_ahead() {
    AheadDecoder::instance().stop();
}

std::uint64_t pictures_handed_over() {
    return AheadDecoder::instance().handed_over();
}

bool wait_until_ahead_idle(std::chrono::milliseconds timeout) {
    return AheadDecoder::instance().wait_until_idle(timeout);
}

HRESULT decode_for_caller(DecompressImageInfo& info) {
    return AheadDecoder::instance().decode(info);
}

}  // namespace plat::imgdec

void DecompressImageAhead(LPCTSTR pszPath) {
    if (pszPath == nullptr || *pszPath == 0) {
        return;
    }
    plat::imgdec::AheadDecoder::instance().name(plat::host_path_from_device(pszPath));
}
