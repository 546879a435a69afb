// Reaching a dialog's controls by identifier, and dialog units.
#include <cstdint>
#include <string>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dialog_units.h"
#include "platform/controls/private/control_paint.h"
#include "platform/window/user.h"

namespace {

// Optional spaces, an optional minus sign (signed only), decimal digits, optional spaces.
bool parse_decimal(std::u16string_view text, bool is_signed, long long* value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    bool negative = false;
    // A minus sign counts only when signed. For unsigned text, "-5" stops at the '-' and fails
    // below because no digit was read.
    if (i < text.size() && text[i] == u'-' && is_signed) {
        negative = true;
        ++i;
    }
    const std::size_t digits_start = i;
    long long magnitude = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        magnitude = magnitude * 10 + (text[i] - u'0');
        // Stops as soon as the magnitude passes 32 bits, so "4294967296" fails here. "-4294967295"
        // parses but fails the range check in GetDlgItemInt.
        if (magnitude > 0xFFFFFFFFLL) {
            return false;
        }
        ++i;
    }
    // Empty text, or spaces only, is not a number.
    if (i == digits_start) {
        return false;
    }
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    // Anything after the trailing spaces fails, for example "12a" or a tab, since only ' ' counts
    // as a space.
    if (i != text.size()) {
        return false;
    }
    *value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

BOOL SetDlgItemText(HWND dialog, int id, LPCTSTR text) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        return FALSE;
    }
    // A null text is sent as the empty string.
    return static_cast<BOOL>(SendMessage(control, WM_SETTEXT, 0,
                                         reinterpret_cast<LPARAM>(text != nullptr ? text : u"")));
}

UINT GetDlgItemText(HWND dialog, int id, LPTSTR buffer, int max_count) {
    HWND control = GetDlgItem(dialog, id);
    // Returns 0 and empties the buffer whenever it can hold at least the terminator.
    if (control == nullptr || buffer == nullptr || max_count <= 0) {
        if (buffer != nullptr && max_count > 0) {
            buffer[0] = u'\0';
        }
        return 0;
    }
    return static_cast<UINT>(SendMessage(control, WM_GETTEXT, static_cast<WPARAM>(max_count),
                                         reinterpret_cast<LPARAM>(buffer)));
}

// When signed, the value is read as an int, so 0xFFFFFFFF shows as "-1". The narrow digits are
// widened one character at a time.
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
    std::string digits =
        is_signed != FALSE ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    const std::u16string text(digits.begin(), digits.end());
    return SetDlgItemText(dialog, id, text.c_str());
}

// `translated` is cleared first so that every early return leaves it FALSE.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
    if (translated != nullptr) {
        *translated = FALSE;
    }
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        return 0;
    }
    const std::u16string text = plat::controls::window_text(control);
    long long value = 0;
    if (!parse_decimal(text, is_signed != FALSE, &value)) {
        return 0;
    }
    // For signed text, "-5" fits and comes back as the UINT 0xFFFFFFFB. Unsigned text accepts up
    // to 4294967295.
    const bool fits = is_signed != FALSE ? (value >= INT32_MIN && value <= INT32_MAX)
                                         : (value >= 0 && value <= UINT32_MAX);
    if (!fits) {
        return 0;
    }
    if (translated != nullptr) {
        *translated = TRUE;
    }
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        return FALSE;
    }
    SendMessage(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? static_cast<UINT>(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

// Ids with no control are skipped, and the result is always TRUE. If `check_id` lies outside the
// range, every button in it is cleared.
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id) {
    for (int id = first_id; id <= last_id; ++id) {
        if (HWND control = GetDlgItem(dialog, id)) {
            SendMessage(control, BM_SETCHECK, id == check_id ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    return TRUE;
}

// `dialog` is not used: every dialog shares the same base units. Left and right are converted as
// x, top and bottom as y.
BOOL MapDialogRect(HWND /*dialog*/, LPRECT rect) {
    using plat::controls::dialog_x_to_px;
    using plat::controls::dialog_y_to_px;
    if (rect == nullptr) {
        return FALSE;
    }
    *rect = RECT{dialog_x_to_px(rect->left), dialog_y_to_px(rect->top), dialog_x_to_px(rect->right),
                 dialog_y_to_px(rect->bottom)};
    return TRUE;
}

// Packs the fixed base units, x in the low word and y in the high word.
LONG GetDialogBaseUnits() {
    return static_cast<LONG>(
        MAKELONG(plat::controls::kDialogBaseUnitXPx, plat::controls::kDialogBaseUnitYPx));
}
