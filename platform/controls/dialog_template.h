// Dialog templates in typed form: the dialog's frame, its font and its controls in template
// order (which is also the tab order). The application's resources register their templates
// here at start-up; the dialog functions find them by identifier or name.
//
// All positions and sizes are dialog units of the template's font (see dialog_units.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

namespace plat::controls {

struct DialogItem {
    int id = -1;                // -1 for controls nobody addresses
    std::u16string class_name;  // u"BUTTON", u"STATIC", u"EDIT", u"msctls_trackbar32", ...
    // The control's text. A static icon (SS_ICON) names its icon resource as u"#<number>".
    std::u16string text;
    DWORD style = 0;
    DWORD ex_style = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD ex_style = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    int font_point_size = 8;
    std::u16string font_face = u"System";
    std::u16string caption;
    std::vector<DialogItem> items;
};

// A later registration under the same identifier or name replaces the earlier one.
void add_dialog_template(UINT id, DialogTemplate dialog);
void add_dialog_template(std::u16string_view name, DialogTemplate dialog);

// The template named by `name`: MAKEINTRESOURCE(id), u"#<id>" or a registered name. Null when
// there is none. The pointer stays valid until that entry is replaced.
const DialogTemplate* find_dialog_template(LPCTSTR name);
const DialogTemplate* find_dialog_template(UINT id);

}  // namespace plat::controls
