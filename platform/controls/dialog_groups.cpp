/*
 * Helpers for walking a dialog's controls. One lists a window's children in GetWindow order.
 * Another finds the run of siblings that forms a control's WS_GROUP group. A third tells whether a
 * window is a button of a given BS_ type.
 */
#include "platform/controls/private/dialog_groups.h"

#include <algorithm>
#include <string_view>

#include "platform/controls/controls.h"
#include "platform/controls/private/control_classes.h"
#include "platform/window/user.h"

namespace plat::controls {

std::vector<HWND> children_of(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

// For siblings A(WS_GROUP) B C D(WS_GROUP), group_of(C) walks back to A and forward to just before
// D, giving {A, B, C}. If no earlier sibling has WS_GROUP, the group starts at the first child. A
// control not found among its siblings is its own group.
std::vector<HWND> group_of(HWND control) {
    const std::vector<HWND> siblings = children_of(GetParent(control));
    const auto at = std::find(siblings.begin(), siblings.end(), control);
    if (at == siblings.end()) {
        return {control};
    }
    // Back to the control that starts the group (or the first one), then on to the next start.
    auto first = at;
    while (first != siblings.begin() && (style_of(*first) & WS_GROUP) == 0) {
        --first;
    }
    auto last = first + 1;
    while (last != siblings.end() && (style_of(*last) & WS_GROUP) == 0) {
        ++last;
    }
    return {first, last};
}

// The class name must be exactly 6 characters long. Its ASCII lowercase letters are upper-cased
// and compared with WC_BUTTON. Only then must the BS_TYPEMASK bits equal `type`.
bool is_button_of_type(HWND hwnd, DWORD type) {
    TCHAR name[16] = {};
    GetClassName(hwnd, name, 16);
    const std::u16string_view class_name(name);
    if (class_name.size() != 6) {
        return false;
    }
    const std::u16string_view button = WC_BUTTON;
    for (std::size_t i = 0; i < 6; ++i) {
        const char16_t c = class_name[i] >= u'a' && class_name[i] <= u'z'
                               ? static_cast<char16_t>(class_name[i] - u'a' + u'A')
                               : class_name[i];
        if (c != button[i]) {
            return false;
        }
    }
    return (style_of(hwnd) & BS_TYPEMASK) == type;
}

}  // namespace plat::controls
