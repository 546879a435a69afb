#include "platform/base/write_batch.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace plat {
namespace {

struct Waiting {
    const void* owner;
    std::function<void()> flush;
};

struct BatchState {
    int depth = 0;
    std::vector<Waiting> waiting;
    bool exit_hook_installed = false;
};

BatchState& state() {
    // Never destroyed, so that the exit hook and late destructors may still use it.
    static BatchState* const instance = new BatchState;
    return *instance;
}

}  // namespace

WriteBatch::WriteBatch() {
    ++state().depth;
}

WriteBatch::~WriteBatch() {
    if (--state().depth == 0) {
        run_deferred_flushes();
    }
}

bool write_batch_open() {
    return state().depth > 0;
}

void defer_flush(const void* owner, std::function<void()> flush) {
    BatchState& s = state();
    for (const Waiting& waiting : s.waiting) {
        if (waiting.owner == owner) {
            return;
        }
    }
    s.waiting.push_back({owner, std::move(flush)});
    if (!s.exit_hook_installed) {
        s.exit_hook_installed = true;
        std::atexit(run_deferred_flushes);
    }
}

void cancel_flush(const void* owner) {
    auto& waiting = state().waiting;
    std::erase_if(waiting, [&](const Waiting& w) { return w.owner == owner; });
}

void run_deferred_flushes() {
    // A flush may defer again (a store written from inside another's flush); take the list
    // first so that nothing runs twice or is lost.
    while (!state().waiting.empty()) {
        std::vector<Waiting> now = std::move(state().waiting);
        state().waiting.clear();
        for (Waiting& waiting : now) {
            waiting.flush();
        }
    }
}

}  // namespace plat
