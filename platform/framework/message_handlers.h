// The factory functions that make message-map entries. Each one takes a member function of
// exactly the signature its kind of message is handled with and unpacks the message's
// parameters into that function's arguments; any other signature fails to compile.
#pragma once

#include <type_traits>
#include <utility>

#include "platform/framework/cmdui.h"
#include "platform/framework/cmenu.h"
#include "platform/framework/cwnd.h"
#include "platform/framework/dc.h"
#include "platform/framework/geometry.h"
#include "platform/framework/message_map.h"

namespace plat::framework {

// What a WM_NOTIFY entry's invoker receives in HandlerCall::extra.
struct NotifyCall {
    void* header;  // the notification record (its first fields: window, id, code)
    LRESULT* result;
};

namespace detail {

template <typename T>
T& target_as(CCmdTarget& target) {
    static_assert(std::is_base_of_v<CCmdTarget, T>, "handlers belong to command targets");
    return static_cast<T&>(target);
}

inline MessageMapEntry message_entry(UINT message, Invoker invoke) {
    return MessageMapEntry{EntryKind::window_message, message, 0, 0, 0, std::move(invoke)};
}

// A handler of a stylus message: the key flags and the point in client coordinates.
template <typename T>
MessageMapEntry stylus_entry(UINT message, void (T::*fn)(UINT, CPoint)) {
    return message_entry(message, [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
        (target_as<T>(t).*fn)(static_cast<UINT>(c.wParam), CPoint(c.lParam));
        return 0;
    });
}

// A handler of a key message: the virtual key, the repeat count and the flags word.
template <typename T>
MessageMapEntry key_entry(UINT message, void (T::*fn)(UINT, UINT, UINT)) {
    return message_entry(message, [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
        const auto bits = static_cast<std::uintptr_t>(c.lParam);
        (target_as<T>(t).*fn)(static_cast<UINT>(c.wParam), LOWORD(bits), HIWORD(bits));
        return 0;
    });
}

// A handler of a scroll message: the code, the thumb position and the control that sent it
// (its permanent object, such as a dialog's bound slider; null for a window's own bars).
template <typename T>
MessageMapEntry scroll_entry(UINT message, void (T::*fn)(UINT, UINT, CScrollBar*)) {
    return message_entry(message, [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
        const auto bits = static_cast<std::uintptr_t>(c.wParam);
        // The framework hands the sending control's object over as a scroll bar, whatever its
        // class; handlers compare it with their bound objects or use its CWnd part.
        auto* bar =
            reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)));
        (target_as<T>(t).*fn)(LOWORD(bits), static_cast<UINT>(static_cast<short>(HIWORD(bits))),
                              bar);
        return 0;
    });
}

template <typename T>
MessageMapEntry void_entry(UINT message, void (T::*fn)()) {
    return message_entry(message, [fn](CCmdTarget& t, const HandlerCall&) -> LRESULT {
        (target_as<T>(t).*fn)();
        return 0;
    });
}

template <typename T>
MessageMapEntry window_arg_entry(UINT message, void (T::*fn)(CWnd*)) {
    return message_entry(message, [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
        (target_as<T>(t).*fn)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)));
        return 0;
    });
}

}  // namespace detail

// ---- Window messages -------------------------------------------------------------------------

// WM_CREATE: 0 to go on, -1 to fail the creation.
template <typename T>
MessageMapEntry on_create(int (T::*fn)(LPCREATESTRUCT)) {
    return detail::message_entry(WM_CREATE, [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
        return (detail::target_as<T>(t).*fn)(reinterpret_cast<LPCREATESTRUCT>(c.lParam));
    });
}

template <typename T>
MessageMapEntry on_destroy(void (T::*fn)()) {
    return detail::void_entry(WM_DESTROY, fn);
}

template <typename T>
MessageMapEntry on_nc_destroy(void (T::*fn)()) {
    return detail::void_entry(WM_NCDESTROY, fn);
}

template <typename T>
MessageMapEntry on_close(void (T::*fn)()) {
    return detail::void_entry(WM_CLOSE, fn);
}

template <typename T>
MessageMapEntry on_paint(void (T::*fn)()) {
    return detail::void_entry(WM_PAINT, fn);
}

// WM_ERASEBKGND: nonzero when the handler erased the background.
template <typename T>
MessageMapEntry on_erase_bkgnd(BOOL (T::*fn)(CDC*)) {
    return detail::message_entry(
        WM_ERASEBKGND, [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
            return (detail::target_as<T>(t).*fn)(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)));
        });
}

// WM_SIZE: the kind of sizing and the new client width and height.
template <typename T>
MessageMapEntry on_size(void (T::*fn)(UINT, int, int)) {
    return detail::message_entry(WM_SIZE, [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
        const auto bits = static_cast<std::uintptr_t>(c.lParam);
        (detail::target_as<T>(t).*fn)(static_cast<UINT>(c.wParam), static_cast<short>(LOWORD(bits)),
                                      static_cast<short>(HIWORD(bits)));
        return 0;
    });
}

// WM_SETFOCUS: the window that lost the focus (may be null).
template <typename T>
MessageMapEntry on_set_focus(void (T::*fn)(CWnd*)) {
    return detail::window_arg_entry(WM_SETFOCUS, fn);
}

// WM_KILLFOCUS: the window that gains the focus (may be null).
template <typename T>
MessageMapEntry on_kill_focus(void (T::*fn)(CWnd*)) {
    return detail::window_arg_entry(WM_KILLFOCUS, fn);
}

// WM_CAPTURECHANGED: the window that gains the capture (may be null).
template <typename T>
MessageMapEntry on_capture_changed(void (T::*fn)(CWnd*)) {
    return detail::message_entry(
        WM_CAPTURECHANGED, [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
            (detail::target_as<T>(t).*fn)(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)));
            return 0;
        });
}

// WM_SHOWWINDOW: shown or hidden, and the reason (0 for ShowWindow).
template <typename T>
MessageMapEntry on_show_window(void (T::*fn)(BOOL, UINT)) {
    return detail::message_entry(
        WM_SHOWWINDOW, [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
            (detail::target_as<T>(t).*fn)(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam));
            return 0;
        });
}

template <typename T>
MessageMapEntry on_lbutton_down(void (T::*fn)(UINT, CPoint)) {
    return detail::stylus_entry(WM_LBUTTONDOWN, fn);
}

template <typename T>
MessageMapEntry on_lbutton_up(void (T::*fn)(UINT, CPoint)) {
    return detail::stylus_entry(WM_LBUTTONUP, fn);
}

template <typename T>
MessageMapEntry on_mouse_move(void (T::*fn)(UINT, CPoint)) {
    return detail::stylus_entry(WM_MOUSEMOVE, fn);
}

template <typename T>
MessageMapEntry on_key_down(void (T::*fn)(UINT, UINT, UINT)) {
    return detail::key_entry(WM_KEYDOWN, fn);
}

template <typename T>
MessageMapEntry on_key_up(void (T::*fn)(UINT, UINT, UINT)) {
    return detail::key_entry(WM_KEYUP, fn);
}

template <typename T>
MessageMapEntry on_char(void (T::*fn)(UINT, UINT, UINT)) {
    return detail::key_entry(WM_CHAR, fn);
}

// WM_TIMER: the timer's identifier.
template <typename T>
MessageMapEntry on_timer(void (T::*fn)(UINT)) {
    return detail::message_entry(WM_TIMER, [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
        (detail::target_as<T>(t).*fn)(static_cast<UINT>(c.wParam));
        return 0;
    });
}

template <typename T>
MessageMapEntry on_hscroll(void (T::*fn)(UINT, UINT, CScrollBar*)) {
    return detail::scroll_entry(WM_HSCROLL, fn);
}

template <typename T>
MessageMapEntry on_vscroll(void (T::*fn)(UINT, UINT, CScrollBar*)) {
    return detail::scroll_entry(WM_VSCROLL, fn);
}

// WM_INITMENUPOPUP: the popup about to open, its position in its parent menu, and whether it is
// the system menu.
template <typename T>
MessageMapEntry on_init_menu_popup(void (T::*fn)(CMenu*, UINT, BOOL)) {
    return detail::message_entry(
        WM_INITMENUPOPUP, [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
            const auto bits = static_cast<std::uintptr_t>(c.lParam);
            (detail::target_as<T>(t).*fn)(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)),
                                          LOWORD(bits), HIWORD(bits));
            return 0;
        });
}

// Any message with its raw parameters and result.
template <typename T>
MessageMapEntry on_message(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM)) {
    return detail::message_entry(message, [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
        return (detail::target_as<T>(t).*fn)(c.wParam, c.lParam);
    });
}

// Any message whose handler takes nothing and returns nothing (the result is 0).
template <typename T>
MessageMapEntry on_message_void(UINT message, void (T::*fn)()) {
    return detail::void_entry(message, fn);
}

// ---- Commands --------------------------------------------------------------------------------

// Commands first..last; the handler is told which.
template <typename T>
MessageMapEntry on_command_range(UINT first, UINT last, void (T::*fn)(UINT)) {
    return MessageMapEntry{EntryKind::command,
                           WM_COMMAND,
                           CN_COMMAND,
                           first,
                           last,
                           [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
                               (detail::target_as<T>(t).*fn)(c.id);
                               return 1;
                           }};
}

// A control's notification with the given code (BN_CLICKED and the like) from control id.
template <typename T>
MessageMapEntry on_control(UINT code, UINT id, void (T::*fn)()) {
    return MessageMapEntry{EntryKind::command,
                           WM_COMMAND,
                           code,
                           id,
                           id,
                           [fn](CCmdTarget& t, const HandlerCall&) -> LRESULT {
                               (detail::target_as<T>(t).*fn)();
                               return 1;
                           }};
}

// A command from a menu, an accelerator or a toolbar button: the notification code that
// commands carry.
template <typename T>
MessageMapEntry on_command(UINT id, void (T::*fn)()) {
    return on_control(CN_COMMAND, id, fn);
}

// A button's click (notification code 0).
template <typename T>
MessageMapEntry on_bn_clicked(UINT id, void (T::*fn)()) {
    return on_control(0, id, fn);
}

// The update-UI request of a command: the handler sets the state through the CCmdUI.
template <typename T>
MessageMapEntry on_update_command_ui(UINT id, void (T::*fn)(CCmdUI*)) {
    return MessageMapEntry{EntryKind::update_ui,
                           WM_COMMAND,
                           0,
                           id,
                           id,
                           [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
                               (detail::target_as<T>(t).*fn)(static_cast<CCmdUI*>(c.extra));
                               return 1;
                           }};
}

template <typename T>
MessageMapEntry on_update_command_ui_range(UINT first, UINT last, void (T::*fn)(CCmdUI*)) {
    return MessageMapEntry{EntryKind::update_ui,
                           WM_COMMAND,
                           0,
                           first,
                           last,
                           [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
                               (detail::target_as<T>(t).*fn)(static_cast<CCmdUI*>(c.extra));
                               return 1;
                           }};
}

// A WM_NOTIFY notification with the given code from control id; the handler takes the
// notification record (of whatever record type the control sends) and sets the result.
template <typename T, typename Header>
MessageMapEntry on_notify(UINT code, UINT id, void (T::*fn)(Header*, LRESULT*)) {
    return MessageMapEntry{EntryKind::notify,
                           WM_NOTIFY,
                           code,
                           id,
                           id,
                           [fn](CCmdTarget& t, const HandlerCall& c) -> LRESULT {
                               auto* call = static_cast<NotifyCall*>(c.extra);
                               (detail::target_as<T>(t).*fn)(static_cast<Header*>(call->header),
                                                             call->result);
                               return 1;
                           }};
}

}  // namespace plat::framework
