/*
 * Keeps resources in one function-static registry: strings by identifier, and every other kind by
 * kind and identifier. A new entry replaces an older one, and lookups return views into the stored
 * copies.
 */
#include "platform/base/resources.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace plat::resources {
namespace {

// Resources are registered during static initialisation and read afterwards on the one
// user-interface thread, so the registry needs no lock.
struct Registry {
    std::map<UINT, std::u16string> strings;
    std::map<std::pair<Type, UINT>, std::vector<std::uint8_t>> raw;
};

// A function-local static is built on first use, so registrations from static objects in other
// files find it ready whatever the initialisation order.
Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

void add_string(UINT id, std::u16string_view text) {
    registry().strings.insert_or_assign(id, std::u16string(text));
}

std::optional<std::u16string_view> find_string(UINT id) {
    const auto& strings = registry().strings;
    const auto it = strings.find(id);
    if (it == strings.end()) {
        return std::nullopt;
    }
    return std::u16string_view(it->second);
}

void add_raw(Type type, UINT id, std::span<const std::uint8_t> bytes) {
    registry().raw.insert_or_assign({type, id},
                                    std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::optional<std::span<const std::uint8_t>> find_raw(Type type, UINT id) {
    const auto& raw = registry().raw;
    const auto it = raw.find({type, id});
    if (it == raw.end()) {
        return std::nullopt;
    }
    return std::span<const std::uint8_t>(it->second);
}

std::optional<UINT> first_id(Type type) {
    const auto& raw = registry().raw;
    // Keys sort by kind and then by identifier. The first key at or after (type, 0) is therefore
    // that kind's lowest identifier, unless it already belongs to another kind.
    const auto it = raw.lower_bound({type, 0});
    if (it == raw.end() || it->first.first != type) {
        return std::nullopt;
    }
    return it->first.second;
}

}  // namespace plat::resources

namespace {
// The handle's value only has to be distinct and never null.
char module_tag;
}  // namespace

HINSTANCE AfxGetResourceHandle() {
    // The address of a static object is never null and stays the same for the whole run.
    return reinterpret_cast<HINSTANCE>(&module_tag);
}

HINSTANCE AfxGetInstanceHandle() {
    return AfxGetResourceHandle();
}

int LoadString(HINSTANCE /*instance*/, UINT id, LPTSTR buffer, int max) {
    if (buffer == nullptr || max <= 0) {
        return 0;
    }
    const auto text = plat::resources::find_string(id);
    // Example: a 10-character string with max 4 copies 3 characters and returns 3; a missing
    // string copies none.
    const std::size_t count =
        text ? std::min<std::size_t>(text->size(), static_cast<std::size_t>(max - 1)) : 0;
    if (count > 0) {
        std::copy_n(text->data(), count, buffer);
    }
    buffer[count] = 0;
    return static_cast<int>(count);
}
