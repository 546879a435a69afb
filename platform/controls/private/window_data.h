// The state a control class keeps per window, found by handle. An entry is made when the
// window is created (replacing whatever a forgotten window of the same handle left behind) and
// dropped when it is destroyed.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/base/wintypes.h"

namespace plat::controls {

template <typename T>
class WindowData {
public:
    T& create(HWND hwnd) {
        auto& slot = entries_[hwnd];
        slot = std::make_unique<T>();
        return *slot;
    }
    T* find(HWND hwnd) const {
        const auto it = entries_.find(hwnd);
        return it != entries_.end() ? it->second.get() : nullptr;
    }
    void erase(HWND hwnd) { entries_.erase(hwnd); }

private:
    std::unordered_map<HWND, std::unique_ptr<T>> entries_;
};

}  // namespace plat::controls
