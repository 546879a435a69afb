// Platform-internal: the parts of decoding ahead that the framework drives.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace plat::imgdec {

// Called on the program's thread again and again while DecompressImageIndirect works there (at
// each callback of the caller's record and while it waits for a picture still being decoded
// ahead), so that the program can show that it is busy. Empty: nothing is called.
void set_decode_poll_hook(std::function<void()> hook);

// Cancels the decode ahead, joins its worker thread and frees what it held. Decoding ahead
// starts again when a file is next named.
void stop_decoding_ahead();

// For tests and measurements: how many decodes so far were answered with a picture decoded
// ahead, and a wait (up to `timeout`) until no decode ahead is queued or running; true when
// none is.
std::uint64_t pictures_handed_over();
bool wait_until_ahead_idle(std::chrono::milliseconds timeout);

}  // namespace plat::imgdec
