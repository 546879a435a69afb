#include "platform/imgdec/private/decode_guard.h"

namespace plat::imgdec {
namespace {

struct DecodeState {
    bool active = false;
    int in_caller = 0;
    std::chrono::steady_clock::time_point deadline{};
    std::exception_ptr caller_exception;
    // The clock is read once every few checks: they come once a row or oftener.
    unsigned checks = 0;
    bool expired = false;
};

DecodeState& state() {
    thread_local DecodeState s;
    return s;
}

}  // namespace

DecodeScope::DecodeScope() {
    DecodeState& s = state();
    s = DecodeState{};
    s.active = true;
    s.deadline = std::chrono::steady_clock::now() + kDecodeDeadline;
}

DecodeScope::~DecodeScope() {
    state() = DecodeState{};
}

std::exception_ptr DecodeScope::caller_exception() const {
    return state().caller_exception;
}

bool decode_must_stop() {
    DecodeState& s = state();
    if (!s.active) {
        return false;
    }
    if (s.caller_exception != nullptr || s.expired) {
        return true;
    }
    if (++s.checks % 16 == 0 && std::chrono::steady_clock::now() > s.deadline) {
        s.expired = true;
    }
    return s.expired;
}

bool decode_in_progress() {
    const DecodeState& s = state();
    return s.active && s.in_caller == 0;
}

InCaller::InCaller() noexcept {
    ++state().in_caller;
}

InCaller::~InCaller() {
    --state().in_caller;
}

void keep_caller_exception(std::exception_ptr exception) noexcept {
    DecodeState& s = state();
    if (s.caller_exception == nullptr) {
        s.caller_exception = std::move(exception);
    }
}

}  // namespace plat::imgdec

// The codecs print diagnostics of their own to the standard streams (the JPEG XL library one
// line per failed check, which on a damaged file runs to hundreds of thousands), with no way
// to turn them off. The formatted-print entry points they call are taken over here: inside a
// decode on this thread the text is dropped, everywhere else it goes on to the C library.
// Sanitizer runtimes take these same entry points over, so their builds keep the codecs' text.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define VISTARELLE_SANITIZED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VISTARELLE_SANITIZED_BUILD 1
#endif

#if defined(__GLIBC__) && !defined(VISTARELLE_SANITIZED_BUILD)
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

namespace {

template <class Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using VfprintfChk = int (*)(FILE*, int, const char*, va_list);
using VprintfChk = int (*)(int, const char*, va_list);

int forward_vfprintf(FILE* stream, int flag, const char* format, va_list args) {
    static const auto next = next_definition<VfprintfChk>("__vfprintf_chk");
    return next != nullptr ? next(stream, flag, format, args) : 0;
}

int forward_vprintf(int flag, const char* format, va_list args) {
    static const auto next = next_definition<VprintfChk>("__vprintf_chk");
    return next != nullptr ? next(flag, format, args) : 0;
}

}  // namespace

extern "C" int __vfprintf_chk(FILE* stream, int flag, const char* format, va_list args) {
    if (plat::imgdec::decode_in_progress()) {
        return 0;
    }
    return forward_vfprintf(stream, flag, format, args);
}

extern "C" int __fprintf_chk(FILE* stream, int flag, const char* format, ...) {
    if (plat::imgdec::decode_in_progress()) {
        return 0;
    }
    va_list args;
    va_start(args, format);
    const int result = forward_vfprintf(stream, flag, format, args);
    va_end(args);
    return result;
}

extern "C" int __vprintf_chk(int flag, const char* format, va_list args) {
    if (plat::imgdec::decode_in_progress()) {
        return 0;
    }
    return forward_vprintf(flag, format, args);
}

extern "C" int __printf_chk(int flag, const char* format, ...) {
    if (plat::imgdec::decode_in_progress()) {
        return 0;
    }
    va_list args;
    va_start(args, format);
    const int result = forward_vprintf(flag, format, args);
    va_end(args);
    return result;
}
#endif
