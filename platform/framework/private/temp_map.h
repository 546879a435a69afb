// Temporary wrapper objects: a handle the program holds in no object of its own gets a wrapper
// on request, kept until the program next becomes idle. The wrapper never owns the handle.
#pragma once

#include <memory>
#include <unordered_map>

namespace plat::framework {

template <typename Handle, typename Object>
class TempMap {
public:
    // The wrapper of `handle`, made on first request by `make` (which must not take ownership).
    template <typename Make>
    Object* lookup(Handle handle, Make&& make) {
        auto found = objects_.find(handle);
        if (found != objects_.end()) {
            return found->second.get();
        }
        std::unique_ptr<Object> object = make();
        Object* raw = object.get();
        objects_.emplace(handle, std::move(object));
        return raw;
    }

    // Destroys every wrapper; `release` detaches each from its handle first.
    template <typename Release>
    void clear(Release&& release) {
        auto objects = std::move(objects_);
        objects_.clear();
        for (auto& [handle, object] : objects) {
            release(*object);
        }
    }

private:
    std::unordered_map<Handle, std::unique_ptr<Object>> objects_;
};

}  // namespace plat::framework
