/*
 * Holds one process-wide trace sink. set_sink replaces it, an empty sink turns tracing off, and
 * emit forwards a call only while a sink is set.
 */
#include "platform/base/trace.h"

namespace plat::trace {
namespace {
Sink& current_sink() {
    static Sink sink;
    return sink;
}
}  // namespace

void set_sink(Sink sink) {
    current_sink() = std::move(sink);
}

bool enabled() {
    return static_cast<bool>(current_sink());
}

void emit(std::string_view call, std::string_view arguments) {
    if (auto& sink = current_sink()) {
        sink(call, arguments);
    }
}

}  // namespace plat::trace
