// Platform-internal: a record of the platform calls the program makes, in order. The simulator
// installs a sink and writes one line per call; with no sink installed a call costs one branch.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace plat::trace {

using Sink = std::function<void(std::string_view call, std::string_view arguments)>;

// Installs the sink (or removes it, given an empty function).
void set_sink(Sink sink);
bool enabled();
void emit(std::string_view call, std::string_view arguments);

// Emits `call` with the arguments built by `describe` only while a sink listens, so the
// formatting costs nothing otherwise.
template <typename Describe>
void call(std::string_view name, Describe&& describe) {
    if (enabled()) {
        emit(name, std::forward<Describe>(describe)());
    }
}

}  // namespace plat::trace
