// Platform-internal: what one decode may spend, and what it owes its caller. The entry point
// opens a DecodeScope around each decode on its thread; the format modules and the callbacks
// they hand to the codecs ask decode_must_stop() in their loops.
//
// The caller's callbacks may throw (a file that cannot be read raises the framework's file
// exception). The codecs are C libraries that longjmp or call back through their own frames,
// which an exception must never cross: every call into the caller goes through
// call_caller(), which keeps the exception, turns it into the end of the data, and lets the
// entry point rethrow it once the codec has been cleaned up.
#pragma once

#include <chrono>
#include <exception>
#include <utility>

namespace plat::imgdec {

// The last-resort bound on one decode, far above what any picture within the size bound needs;
// the format modules bound their work by the picture long before this.
inline constexpr std::chrono::seconds kDecodeDeadline{15};

class DecodeScope {
public:
    DecodeScope();
    ~DecodeScope();
    DecodeScope(const DecodeScope&) = delete;
    DecodeScope& operator=(const DecodeScope&) = delete;

    // The exception a caller's callback threw during this decode, if any.
    std::exception_ptr caller_exception() const;
};

// True once the decode on this thread has run out of time, or a caller's callback has thrown:
// the module stops as it does at damaged data.
bool decode_must_stop();

void keep_caller_exception(std::exception_ptr exception) noexcept;

// Runs `call` (a call into the caller); false when it threw, the exception kept.
template <class Call>
bool call_caller(Call&& call) noexcept {
    try {
        std::forward<Call>(call)();
        return true;
    } catch (...) {
        keep_caller_exception(std::current_exception());
        return false;
    }
}

}  // namespace plat::imgdec
