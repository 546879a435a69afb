// The dialog templates: the About box (100) and the Configuration page (131). Positions and
// sizes are dialog units of the 8-point "System" font.
#include "platform/base/resources.h"
#include "platform/controls/dialog_template.h"
#include "res/resource.h"

namespace {

using plat::controls::DialogItem;
using plat::controls::DialogTemplate;

constexpr int kUnaddressed = -1;

int id(UINT value) {
    return static_cast<int>(value);
}

DialogTemplate about_box() {
    DialogTemplate dialog;
    dialog.style = 0x80C00040;     // WS_POPUP | WS_CAPTION | DS_SETFONT
    dialog.ex_style = 0x80000000;  // WS_EX_CAPTIONOKBTN: an OK button in the caption
    dialog.cx = 140;
    dialog.cy = 57;
    dialog.caption = u"About Vistarelle";
    dialog.items = {
        // WS_CHILD | WS_VISIBLE | SS_ICON, showing icon 128.
        {kUnaddressed, u"STATIC", u"#128", 0x50000003, 0, 11, 17, 20, 20},
        // WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOPREFIX
        {kUnaddressed, u"STATIC", u"Vistarelle Version 1.0", 0x50020080, 0, 40, 10, 65, 8},
        // WS_CHILD | WS_VISIBLE | WS_GROUP
        {kUnaddressed, u"STATIC", u"Copyright (C) Tolvane", 0x50020000, 0, 40, 25, 65, 8},
    };
    return dialog;
}

DialogTemplate configuration_page() {
    constexpr DWORD kCheckBox = 0x50010003;  // WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX
    constexpr DWORD kPushButton = 0x50010000;  // WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON
    DialogTemplate dialog;
    dialog.style = 0x80C800C0;  // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
    dialog.cx = 127;
    dialog.cy = 141;
    dialog.caption = u"Configuration";
    // Template order is the tab order.
    dialog.items = {
        {id(IDC_FULL_SCREEN), u"BUTTON", u"Full Screen", kCheckBox, 0, 7, 7, 55, 9},
        {id(IDC_FIT_TO_SCREEN), u"BUTTON", u"Fit to Screen", kCheckBox, 0, 17, 24, 53, 9},
        {id(IDC_AUTO_LOOP), u"BUTTON", u"Auto", kCheckBox, 0, 17, 41, 31, 9},
        // WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | TBS_BOTH | TBS_AUTOTICKS
        {id(IDC_INTERVAL_SLIDER), u"msctls_trackbar32", u"Slider1", 0x50030009, 0, 7, 57, 66, 22},
        // WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL | ES_RIGHT
        {id(IDC_INTERVAL_EDIT), u"EDIT", u"", 0x50810882, 0, 77, 62, 28, 12},
        // WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT
        {kUnaddressed, u"STATIC", u"ms", 0x50020000, 0, 107, 65, 13, 8},
        // WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON: the radio group starts here
        {id(IDC_FORWARD), u"BUTTON", u"Forward", 0x50020009, 0, 17, 90, 53, 9},
        // WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON
        {id(IDC_BACKWARD), u"BUTTON", u"Backward", 0x50000009, 0, 17, 102, 53, 9},
        // WS_CHILD | WS_VISIBLE | BS_GROUPBOX
        {kUnaddressed, u"BUTTON", u"", 0x50000007, 0, 7, 81, 113, 35},
        {id(IDC_PAGE_OK), u"BUTTON", u"&OK", kPushButton, 0, 7, 122, 50, 12},
        {id(IDC_PAGE_CANCEL), u"BUTTON", u"&Cancel", kPushButton, 0, 70, 122, 50, 12},
    };
    return dialog;
}

const plat::resources::Registration dialogs{[] {
    plat::controls::add_dialog_template(IDD_ABOUTBOX, about_box());
    plat::controls::add_dialog_template(IDD_CONFIG, configuration_page());
}};

}  // namespace
