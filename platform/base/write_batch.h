// Platform-internal: lets the writes made while one message is handled reach the disk together
// when it ends, instead of one durable write each.
//
// The window system opens a batch around every message it hands to a window procedure, and
// runs what was deferred before the program waits for input; the store defers its writes
// while a batch is open and writes at once when none is. What is still deferred when the
// process exits is run then.
#pragma once

#include <functional>

namespace plat {

// Holds deferred writes back while it lives; the outermost one runs them when it ends.
class WriteBatch {
public:
    WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
    ~WriteBatch();
};

// True while some WriteBatch lives.
bool write_batch_open();

// Runs `flush` once when the outermost batch ends, when the program next waits for input, or
// at exit, whichever comes first. An owner that registers again while its flush is waiting
// keeps the one registration.
void defer_flush(const void* owner, std::function<void()> flush);
// Forgets the owner's waiting flush (an owner that goes away runs it itself first).
void cancel_flush(const void* owner);

// Runs every waiting flush now. A flush must not throw.
void run_deferred_flushes();

}  // namespace plat
