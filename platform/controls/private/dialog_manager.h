// What the dialog functions share: the state of each dialog window, its creation from a
// template, the modal loop, and the owner that a modal window disables.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dialog_template.h"
#include "platform/window/window_state.h"

struct MSG;

namespace plat::controls {

// The height of the strip that a WS_EX_CAPTIONOKBTN dialog shows across its top, with the
// caption at the left and the "ok" button at the right.
inline constexpr int kCaptionStripHeightPx = 22;
inline constexpr int kCaptionOkWidthPx = 30;

struct DialogState : plat::window::WindowState {
    DLGPROC proc = nullptr;
    bool modal = false;  // ended by its own loop rather than hidden
    bool ended = false;
    INT_PTR result = 0;
    HWND last_focus = nullptr;  // the control that had the focus, given back on activation
    int default_id = 0;         // set by DM_SETDEFID; 0: the BS_DEFPUSHBUTTON control's
    int strip_height_px = 0;
};

DialogState* dialog_state(HWND dialog);

// What a dialog's creation passes through CREATESTRUCT::lpCreateParams.
struct DialogCreateParams {
    DLGPROC proc = nullptr;
    bool modal = false;
};

struct DialogOptions {
    std::optional<RECT> rect_px;  // where the dialog lies (parent's client coordinates)
    std::optional<DWORD> style;   // instead of the template's
    bool modal = false;
};

// Creates the dialog window and its controls, sends WM_INITDIALOG and shows it when its style
// says so. Top-level dialogs cover the work area unless `options` place them.
HWND create_dialog(const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM param,
                   const DialogOptions& options);

// Gives the dialog the activation (a top-level one) and the focus to its remembered control or
// its first tab stop.
void activate_dialog(HWND dialog);
// Remembers the control inside `dialog` that has the focus now, to give it back later.
void remember_dialog_focus(HWND dialog);

// Runs messages until `ended` says so (checked before each fetch). `pre_dispatch` may take a
// message (returning true); the others are translated and dispatched. Returns false when
// WM_QUIT came, which is posted again for the loop outside.
bool run_modal_loop(const std::function<bool()>& ended,
                    const std::function<bool(MSG&)>& pre_dispatch);

// Makes a modal window modal: for as long as it lives, the owner and every top-level window
// that belongs to the owner (the command bar, tool windows, other dialogs it owns) are disabled,
// so that the stylus and keys reach only the modal window. Windows that were disabled already
// are left alone, and exactly those it disabled are enabled again.
class DisabledOwner {
public:
    // `modal` (and whatever it owns) is spared.
    DisabledOwner(HWND owner, HWND modal);
    ~DisabledOwner();
    DisabledOwner(const DisabledOwner&) = delete;
    DisabledOwner& operator=(const DisabledOwner&) = delete;
    // Enables the windows again now (before the modal window goes, so that the owner gets the
    // activation back).
    void release();

private:
    std::vector<HWND> disabled_;  // the owner first
};

// The top-level window of `hwnd` (itself for a top-level window), or null.
HWND top_level_of(HWND hwnd);

}  // namespace plat::controls
