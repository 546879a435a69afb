/*
 * Tracks, for each thread, whether the decode in progress must stop. A DecodeScope resets the
 * state and sets its deadline, decode_must_stop reports true once a caller exception is kept or
 * the deadline has passed, and the scope's end clears it all. Outside a scope nothing ever stops.
 */
#include "platform/imgdec/private/decode_guard.h"

namespace plat::imgdec {
namespace {

struct DecodeState {
    bool active = false;
    std::chrono::steady_clock::time_point deadline{};
    std::exception_ptr caller_exception;
    // The clock is read once every few checks: they come once a row or oftener.
    unsigned checks = 0;
    bool expired = false;
};

DecodeState& state() {
    // Each thread has its own state, so decodes on different threads keep separate deadlines and
    // exceptions.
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
    // Once the deadline has passed, expired stays true until the scope ends, so later checks
    // return at once.
    if (++s.checks % 16 == 0 && std::chrono::steady_clock::now() > s.deadline) {
        s.expired = true;
    }
    return s.expired;
}

void keep_caller_exception(std::exception_ptr exception) noexcept {
    DecodeState& s = state();
    // Only the first exception is kept; any later one is dropped.
    if (s.caller_exception == nullptr) {
        s.caller_exception = std::move(exception);
    }
}

}  // namespace plat::imgdec
