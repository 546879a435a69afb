// The application's resources by identifier. The resource files register themselves into this
// registry from static objects at start-up; the platform loads from it. Strings are kept as
// text; every other kind as the bytes of its resource form.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "platform/base/wintypes.h"

namespace plat::resources {

// The resource kinds, numbered as the platform's resource types.
enum class Type : UINT {
    cursor = 1,
    bitmap = 2,
    icon = 3,
    menu = 4,
    dialog = 5,
    string = 6,
    accelerator = 9,
    raw_data = 10,
    group_cursor = 12,
    group_icon = 14,
    version = 16,
    toolbar = 241,
};

// A later registration of the same identifier replaces the earlier one.
void add_string(UINT id, std::u16string_view text);
std::optional<std::u16string_view> find_string(UINT id);

// The bytes are copied. find_raw's view stays valid until the entry is replaced.
void add_raw(Type type, UINT id, std::span<const std::uint8_t> bytes);
std::optional<std::span<const std::uint8_t>> find_raw(Type type, UINT id);
// The lowest identifier registered of a kind, if any.
std::optional<UINT> first_id(Type type);

// Runs a registration function at static initialisation:
//   const plat::resources::Registration strings{[] { add_string(...); }};
struct Registration {
    explicit Registration(const std::function<void()>& register_resources) { register_resources(); }
};

}  // namespace plat::resources

// The one module's handle; every resource function accepts it (or null).
HINSTANCE AfxGetResourceHandle();
HINSTANCE AfxGetInstanceHandle();

// Copies at most max - 1 characters of string resource id plus a zero into buffer and returns
// the number copied; 0 (and an empty buffer, when there is room) when there is no such string.
int LoadString(HINSTANCE instance, UINT id, LPTSTR buffer, int max);
