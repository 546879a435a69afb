// The table of live drawing objects, the screen's bitmap and the stock objects. The table is the
// window thread's; a worker thread that makes bitmaps (a picture decoded ahead) does so under a
// ThreadObjectScope, which gives that thread a table of its own.
#include <cstdint>
#include <map>
#include <unordered_map>

#include "platform/gdi/private/objects.h"
#include "platform/gdi/private/system_colours.h"

namespace plat::gdi {
namespace {

struct Table {
    std::unordered_map<std::uintptr_t, std::unique_ptr<Object>> objects;
    // Start well above the small numbers that stand for system colour brushes.
    std::uintptr_t next_handle = 0x10000;
    std::map<int, HGDIOBJ> stock;
    HBITMAP stock_bitmap = nullptr;
};

// Handles of a thread's own table start far from the shared table's, so that one is never
// mistaken for the other.
constexpr std::uintptr_t kThreadTableFirstHandle = std::uintptr_t{1} << 40;

struct ThreadTable {
    Table* table = nullptr;
    std::size_t max_bitmap_bytes = 0;
};

thread_local ThreadTable t_thread_table;

Table& table() {
    if (t_thread_table.table != nullptr) {
        return *t_thread_table.table;
    }
    static Table instance;
    return instance;
}

ObjectBody make_stock_body(int index) {
    switch (index) {
        case WHITE_BRUSH:
            return Brush{RGB(255, 255, 255), false};
        case LTGRAY_BRUSH:
            return Brush{RGB(192, 192, 192), false};
        case GRAY_BRUSH:
            return Brush{RGB(128, 128, 128), false};
        case DKGRAY_BRUSH:
            return Brush{RGB(64, 64, 64), false};
        case BLACK_BRUSH:
            return Brush{RGB(0, 0, 0), false};
        case NULL_BRUSH:
            return Brush{0, true};
        case WHITE_PEN:
            return Pen{PS_SOLID, 1, RGB(255, 255, 255)};
        case BLACK_PEN:
            return Pen{PS_SOLID, 1, RGB(0, 0, 0)};
        case NULL_PEN:
            return Pen{PS_NULL, 1, 0};
        default:
            break;
    }
    Font font;
    font.logfont = system_logfont();
    return font;
}

bool is_stock_index(int index) {
    return (index >= WHITE_BRUSH && index <= NULL_PEN) || index == SYSTEM_FONT ||
           index == DEFAULT_GUI_FONT;
}

}  // namespace

struct ThreadObjectScope::Objects {
    Table table;
};

ThreadObjectScope::ThreadObjectScope(std::size_t max_bitmap_bytes)
    : objects_(std::make_unique<Objects>()),
      outer_table_(t_thread_table.table),
      outer_max_bytes_(t_thread_table.max_bitmap_bytes) {
    objects_->table.next_handle = kThreadTableFirstHandle;
    t_thread_table = {&objects_->table, max_bitmap_bytes};
}

ThreadObjectScope::~ThreadObjectScope() {
    t_thread_table = {static_cast<Table*>(outer_table_), outer_max_bytes_};
}

std::size_t thread_bitmap_byte_limit() {
    return t_thread_table.table != nullptr ? t_thread_table.max_bitmap_bytes : SIZE_MAX;
}

void* add_object(ObjectBody body, bool stock) {
    Table& t = table();
    const std::uintptr_t handle = t.next_handle;
    t.next_handle += 0x10;
    t.objects.emplace(handle, std::make_unique<Object>(Object{std::move(body), stock}));
    return reinterpret_cast<void*>(handle);
}

Object* find_object(const void* handle) {
    Table& t = table();
    const auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second.get();
}

void remove_object(const void* handle) {
    table().objects.erase(reinterpret_cast<std::uintptr_t>(handle));
}

Bitmap& screen_bitmap() {
    static Bitmap screen = [] {
        Bitmap b;
        b.width_px = kScreenWidthPx;
        b.height_px = kScreenHeightPx;
        b.bits_per_pixel = kScreenBitsPerPixel;
        b.stride_bytes = std::ptrdiff_t{kScreenWidthPx} * 4;
        b.pixels.assign(static_cast<std::size_t>(b.stride_bytes) * kScreenHeightPx, 0xFF);
        // The unused fourth byte of each pixel starts at zero; drawing never reads it.
        for (std::size_t i = 3; i < b.pixels.size(); i += 4) {
            b.pixels[i] = 0;
        }
        return b;
    }();
    return screen;
}

Bitmap* target_bitmap(DeviceContext& dc) {
    return dc.on_screen ? &screen_bitmap() : find_bitmap(dc.bitmap);
}

void reset_memory_clip(DeviceContext& dc) {
    const Bitmap* bitmap = target_bitmap(dc);
    dc.clip_px.clear();
    if (bitmap != nullptr) {
        dc.clip_px.push_back(RECT{0, 0, bitmap->width_px, bitmap->height_px});
    }
}

HGDIOBJ stock_object(int index) {
    if (!is_stock_index(index)) {
        return nullptr;
    }
    Table& t = table();
    auto it = t.stock.find(index);
    if (it == t.stock.end()) {
        it = t.stock.emplace(index, add_object(make_stock_body(index), true)).first;
    }
    return it->second;
}

HBITMAP stock_bitmap() {
    Table& t = table();
    if (t.stock_bitmap == nullptr) {
        Bitmap b;
        b.width_px = 1;
        b.height_px = 1;
        b.bits_per_pixel = kScreenBitsPerPixel;
        b.stride_bytes = 4;
        b.pixels.assign(4, 0);
        t.stock_bitmap = static_cast<HBITMAP>(add_object(std::move(b), true));
    }
    return t.stock_bitmap;
}

}  // namespace plat::gdi
