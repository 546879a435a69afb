// Decoding the next picture ahead on a worker thread, and handing it over to the decode that
// streams its bytes. The worker decodes into a table of drawing objects of its own and keeps the
// result as plain memory; only the program's thread turns it into a device bitmap.
#include "platform/imgdec/decode_ahead.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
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
#include "platform/imgdec/private/stream_buffer.h"
#include "platform/imgdec/private/stream_fingerprint.h"

namespace plat::imgdec {
namespace {

// Keeps peak memory at two bitmaps: the one shown and the one waiting.
constexpr std::size_t kMaxAheadBitmapBytes = std::size_t{128} << 20;
// Pieces of a caller's stream taken between two looks at the wait indicator.
constexpr std::uint64_t kPiecesBetweenPolls = 16;
// The program's thread keeps the memory of the streams it takes, up to this much, so that the
// next one is copied onto pages already there instead of fresh ones faulted in at every change.
constexpr std::size_t kKeptStreamBytes = std::size_t{64} << 20;
// Transfer buffers up to this size use the kept stream buffer; larger ones (no caller here
// uses them) get room of their own.
constexpr std::size_t kKeptStreamTransferBytes = std::size_t{1} << 20;
// The worker reads its file in larger pieces than a caller's transfer buffer.
constexpr std::size_t kAheadReadBytes = std::size_t{64} << 10;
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

struct Finished {
    Job job;
    StreamFingerprint print;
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

// The bytes already taken from the caller's callback come first, then the callback's own, unless
// it has ended; the calls poll now and then, so that a long decode lets the program show it is
// busy.
struct Relay {
    const DecompressImageInfo* caller = nullptr;
    std::span<const std::uint8_t> replay;
    bool caller_ended = false;
    std::uint64_t calls = 0;
};

DWORD relay_get_data(LPSTR buffer, DWORD max, LPARAM param) {
    auto* relay = reinterpret_cast<Relay*>(param);
    if (relay->calls++ % kPiecesBetweenPolls == 0) {
        poll();
    }
    if (!relay->replay.empty()) {
        const std::size_t n = std::min<std::size_t>(max, relay->replay.size());
        std::memcpy(buffer, relay->replay.data(), n);
        relay->replay = relay->replay.subspan(n);
        return static_cast<DWORD>(n);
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

HRESULT decode_relayed(DecompressImageInfo& info, std::span<const std::uint8_t> replay,
                       bool caller_ended, Cores cores) {
    Relay relay{&info, replay, caller_ended};
    DecompressImageInfo relayed = info;
    relayed.lParam = reinterpret_cast<LPARAM>(&relay);
    relayed.pfnGetData = relay_get_data;
    relayed.pfnImageProgress = relay_progress;
    const HRESULT result = decode_record(&relayed, cores);
    info.dwBufferCurrent = relayed.dwBufferCurrent;
    return result;
}

// The caller's stream taken whole (or until it is longer than `room`), kept so that it can
// still be decoded when it turns out not to be the picture decoded ahead.
struct TakenStream {
    TakenStream(StreamBuffer& kept, std::size_t room_bytes) : buffer(kept), room(room_bytes) {}
    ~TakenStream() { buffer.clear(kKeptStreamBytes); }
    TakenStream(const TakenStream&) = delete;
    TakenStream& operator=(const TakenStream&) = delete;
    StreamBuffer& buffer;
    std::size_t room;
    StreamHasher hasher;
    bool ended = false;         // the callback said 0
    bool bad_callback = false;  // it gave more than it was asked for
};

// Room for the stream when it may be the picture decoded ahead: up to one transfer buffer past
// that picture's length, or past the most any picture may have when its length is not known.
std::size_t stream_room(std::uint64_t limit, DWORD transfer_bytes) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(limit, kMaxInputBytes)) +
           transfer_bytes;
}

void take_stream(DecompressImageInfo& info, TakenStream& taken) {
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
            return;
        }
        if (n == 0) {
            taken.ended = true;
            return;
        }
        info.dwBufferCurrent = n;
        const std::span<const std::uint8_t> piece(info.pbBuffer, n);
        taken.hasher.add(piece);
        if (!taken.buffer.append(piece) ||
            taken.buffer.bytes().size() + info.dwBufferMax > taken.room) {
            return;  // longer than the picture decoded ahead: the rest stays with the callback
        }
    }
}

// ---- The worker's side ----

struct FileReader {
    std::FILE* file = nullptr;
    StreamHasher hasher;
    const std::atomic<bool>* cancel = nullptr;
};

DWORD read_file(LPSTR buffer, DWORD max, LPARAM param) {
    auto* reader = reinterpret_cast<FileReader*>(param);
    if (reader->cancel->load(std::memory_order_relaxed)) {
        return 0;  // the decoder sees the picture end and gives up
    }
    const std::size_t n = std::fread(buffer, 1, max, reader->file);
    reader->hasher.add({reinterpret_cast<const std::uint8_t*>(buffer), n});
    return static_cast<DWORD>(n);
}

// Pictures stored as plain pixels (BMP, uncompressed TIFF) are not decoded ahead: converting
// them costs less than reading them twice and checking that the program's stream holds the
// bytes the worker read.
bool stored_as_plain_pixels(int descriptor, std::uint64_t length) {
    std::array<std::uint8_t, kFormatDetectBytes> head{};
    const ssize_t count = ::pread(descriptor, head.data(), head.size(), 0);
    if (count <= 0) {
        return false;
    }
    switch (detect_format(std::span(head).first(static_cast<std::size_t>(count)))) {
        case ImageFormat::bmp:
            return true;
        case ImageFormat::tiff:
            return tiff_stores_plain_samples(descriptor, length);
        default:
            return false;
    }
}

// Asking the system to read ahead a file it already holds costs as much as converting a small
// picture; whether the last byte can be read without waiting says whether it is needed.
void prefetch_unless_cached(int descriptor, std::uint64_t length) {
    if (length == 0) {
        return;
    }
    char last = 0;
    iovec piece{&last, 1};
    if (::preadv2(descriptor, &piece, 1, static_cast<off_t>(length - 1), RWF_NOWAIT) != 1) {
        ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_WILLNEED);
    }
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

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
    HRESULT hand_over(DecompressImageInfo& info, gdi::LooseBitmap bitmap, const TakenStream& taken);
    Cores cores_for_caller() const;  // with the lock held

    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread worker_;
    std::optional<Job> queued_;
    std::optional<Job> running_;
    std::optional<std::uint64_t> running_length_;  // the running job's file length, once known
    std::optional<Finished> finished_;
    std::atomic<bool> cancel_{false};  // the running job is no longer wanted
    bool stopping_ = false;
    std::atomic<std::uint64_t> handed_over_{0};
    std::optional<OutputSettings> last_settings_;  // the program's thread only
    // Room for the caller's stream, kept between decodes (the program's thread only).
    std::optional<StreamBuffer> kept_stream_;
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
        running_length_.reset();
        cancel_ = false;
        lock.unlock();
        std::optional<Finished> done = decode_job(job);
        lock.lock();
        if (done && !cancel_.load() && !stopping_) {
            finished_ = std::move(done);
        }
        running_.reset();
        running_length_.reset();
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
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(job.path.c_str(), "rb"));
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(job.path, error);
    if (file == nullptr || error) {
        return std::nullopt;
    }
    if (stored_as_plain_pixels(::fileno(file.get()), length)) {
        // The program's thread decodes it from its own stream; meanwhile the system can bring in
        // the file from a slow disk.
        prefetch_unless_cached(::fileno(file.get()), length);
        return std::nullopt;
    }
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        running_length_ = length;
        changed_.notify_all();
    }
    FileReader reader{file.get(), {}, &cancel_};
    std::vector<BYTE> buffer(kAheadReadBytes);
    HBITMAP bitmap = nullptr;
    DecompressImageInfo info{};
    info.dwSize = sizeof(DecompressImageInfo);
    info.pbBuffer = buffer.data();
    info.dwBufferMax = static_cast<DWORD>(buffer.size());
    info.phBM = &bitmap;
    info.iBitDepth = job.settings.bit_depth;
    info.lParam = reinterpret_cast<LPARAM>(&reader);
    info.iScale = job.settings.scale;
    info.iMaxWidth = job.settings.max_width;
    info.iMaxHeight = job.settings.max_height;
    info.pfnGetData = read_file;
    info.crTransparentOverride = job.settings.transparent;

    const gdi::ThreadObjectScope own_objects(kMaxAheadBitmapBytes);
    if (decode_record(&info) < 0 || cancel_.load()) {
        return std::nullopt;
    }
    // The bytes the decoder did not need (anything after the picture's end) are part of the
    // stream the hand-over compares.
    for (std::size_t n = 0;
         !cancel_.load() && (n = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0;) {
        reader.hasher.add({buffer.data(), n});
    }
    if (std::ferror(file.get()) != 0 || cancel_.load()) {
        return std::nullopt;
    }
    gdi::LooseBitmap loose = gdi::detach_bitmap(bitmap);
    if (!loose) {
        return std::nullopt;
    }
    return Finished{job, reader.hasher.fingerprint(), std::move(loose)};
}

HRESULT AheadDecoder::decode(DecompressImageInfo& info) {
    const OutputSettings settings = settings_of(info);
    last_settings_ = settings;
    std::optional<Finished> dropped;
    std::uint64_t limit = static_cast<std::uint64_t>(kMaxInputBytes);
    bool ahead_may_fit = false;
    Cores cores = Cores::one;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        queued_.reset();  // this decode comes first; the program names the next one after it
        // A job that has just begun is about to know whether it decodes its picture at all (a
        // look at the file's first bytes): knowing it spares taking the stream for nothing.
        changed_.wait(lock, [this] { return !running_ || running_length_ || cancel_.load(); });
        const bool finished_fits = finished_ && finished_->job.settings == settings;
        const bool running_fits = running_ && running_->settings == settings && !cancel_.load();
        ahead_may_fit = finished_fits || running_fits;
        if (!finished_fits) {
            dropped = std::move(finished_);
            finished_.reset();
        }
        if (!ahead_may_fit && running_) {
            cancel_ = true;
        }
        if (finished_fits) {
            limit = finished_->print.length;
        } else if (running_length_) {
            limit = *running_length_;
        }
        cores = cores_for_caller();
    }
    dropped.reset();
    if (!ahead_may_fit) {
        return decode_relayed(info, {}, false, cores);
    }
    // The caller's stream is kept while it is compared. The memory of the bitmap just replaced
    // stays waiting: the worker's next picture takes it over, so the peak stays at two bitmaps
    // (the one shown and the one decoded ahead) and no decode faults in fresh pages.
    const std::size_t room = stream_room(limit, info.dwBufferMax);
    std::optional<StreamBuffer> own_room;
    if (info.dwBufferMax > kKeptStreamTransferBytes) {
        own_room.emplace(room);
    } else if (!kept_stream_) {
        kept_stream_.emplace(stream_room(kMaxInputBytes, kKeptStreamTransferBytes));
    }
    TakenStream taken(own_room ? *own_room : *kept_stream_, room);
    if (taken.buffer.capacity() == 0) {
        return decode_relayed(info, {}, false, Cores::one);
    }
    take_stream(info, taken);
    if (taken.bad_callback) {
        return IMGDEC_E_BAD_CALLBACK;
    }
    const StreamFingerprint& print = taken.hasher.fingerprint();
    gdi::LooseBitmap handed;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // A picture still being decoded ahead from a file of this length is most likely this
        // one: waiting for it is quicker than starting over.
        while (running_ && running_->settings == settings && !cancel_.load()) {
            if (!taken.ended || (running_length_ && *running_length_ != print.length)) {
                cancel_ = true;
                break;
            }
            changed_.wait_for(lock, kPollInterval);
            lock.unlock();
            poll();
            lock.lock();
        }
        if (finished_ && taken.ended && finished_->job.settings == settings &&
            finished_->print == print) {
            handed = std::move(finished_->bitmap);
        } else {
            dropped = std::move(finished_);
        }
        finished_.reset();
        cores = cores_for_caller();
    }
    dropped.reset();
    if (handed) {
        return hand_over(info, std::move(handed), taken);
    }
    return decode_relayed(info, taken.buffer.bytes(), taken.ended, cores);
}

// The processors this process may run on (fewer than the machine's when it is pinned).
int processors_available() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return CPU_COUNT(&set);
    }
    return static_cast<int>(std::thread::hardware_concurrency());
}

// A decode the program waits for may take the second core unless the worker still uses it (a
// cancelled job ends at its next read).
Cores AheadDecoder::cores_for_caller() const {
    static const bool two_available = processors_available() >= 2;
    const bool worker_busy = running_.has_value() && !cancel_.load();
    return !worker_busy && two_available ? Cores::two : Cores::one;
}

HRESULT AheadDecoder::hand_over(DecompressImageInfo& info, gdi::LooseBitmap bitmap,
                                const TakenStream& taken) {
    const HBITMAP handle = gdi::attach_bitmap(std::move(bitmap));
    if (handle == nullptr) {
        return decode_relayed(info, taken.buffer.bytes(), taken.ended, Cores::one);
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
    kept_stream_.reset();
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
