/*
 * Keeps dialog templates in two process-wide maps, one keyed by numeric resource identifier and
 * one by upper-cased name, and looks them up. A name of the form "#<digits>" goes to the numeric
 * map both when registering and when finding, so "#5" and MAKEINTRESOURCE(5) reach the same entry.
 * Other names match without regard to the case of ASCII letters.
 */
#include "platform/controls/dialog_template.h"

#include <map>
#include <memory>
#include <optional>

namespace plat::controls {
namespace {

// Entries are held by pointer so that a template found stays where it is while others are
// added.
struct Registry {
    std::map<UINT, std::unique_ptr<DialogTemplate>> by_id;
    std::map<std::u16string, std::unique_ptr<DialogTemplate>> by_name;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Only ASCII a to z change; every other code unit passes through unchanged, so non-ASCII names
// must match exactly.
std::u16string upper(std::u16string_view text) {
    std::u16string result(text);
    for (char16_t& c : result) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return result;
}

// "#123" names resource 123.
std::optional<UINT> numbered(std::u16string_view name) {
    // The length limit of 2 to 6 allows at most five digits, so id stays far below UINT overflow
    // before the 0xFFFF check. For example, "#65535" gives 65535, "#65536" is rejected, and "#"
    // alone or "#1a" is not numbered.
    if (name.size() < 2 || name.size() > 6 || name[0] != u'#') {
        return std::nullopt;
    }
    UINT id = 0;
    for (const char16_t c : name.substr(1)) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        id = id * 10 + static_cast<UINT>(c - u'0');
    }
    return id <= 0xFFFF ? std::optional<UINT>(id) : std::nullopt;
}

}  // namespace

void add_dialog_template(UINT id, DialogTemplate dialog) {
    // Assigning over an existing key frees the earlier template, so pointers found for it are no
    // longer valid.
    registry().by_id[id] = std::make_unique<DialogTemplate>(std::move(dialog));
}

void add_dialog_template(std::u16string_view name, DialogTemplate dialog) {
    if (const auto id = numbered(name)) {
        add_dialog_template(*id, std::move(dialog));
        return;
    }
    registry().by_name[upper(name)] = std::make_unique<DialogTemplate>(std::move(dialog));
}

const DialogTemplate* find_dialog_template(UINT id) {
    const auto& by_id = registry().by_id;
    const auto it = by_id.find(id);
    return it != by_id.end() ? it->second.get() : nullptr;
}

const DialogTemplate* find_dialog_template(LPCTSTR name) {
    if (name == nullptr) {
        return nullptr;
    }
    // Integer resource values are looked up in the numeric map without touching the string.
    if (IS_INTRESOURCE(name)) {
        return find_dialog_template(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)));
    }
    const std::u16string_view text(name);
    if (const auto id = numbered(text)) {
        return find_dialog_template(*id);
    }
    const auto& by_name = registry().by_name;
    const auto it = by_name.find(upper(text));
    return it != by_name.end() ? it->second.get() : nullptr;
}

}  // namespace plat::controls
