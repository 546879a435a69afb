/*
 * Moves values between a dialog's controls and variables. Each DDX_ function first asks
 * CDataExchange for the control with that ID, which throws CUserException if there is none. When
 * m_bSaveAndValidate is set it reads the control into the variable, otherwise it writes the
 * variable into the control. PrepareCtrl and PrepareEditCtrl record the last control so that Fail
 * can put the focus there before it throws.
 */
#include "platform/framework/ddx.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/controls/controls.h"
#include "platform/controls/messagebox.h"
#include "platform/framework/cwnd.h"
#include "platform/window/user.h"

namespace {

// Room for one extra character for the terminator; the text is then cut to the count actually
// copied, so a failed copy gives an empty string.
std::u16string text_of(HWND control) {
    const auto length = static_cast<int>(::SendMessage(control, WM_GETTEXTLENGTH, 0, 0));
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const auto copied = ::SendMessage(control, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                      reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

bool is_blank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// Optional blanks, an optional sign, decimal digits, optional blanks, within 32 bits.
std::optional<int> signed_decimal(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    const std::size_t first_digit = i;
    // long long with a limit of 2147483648 lets "-2147483648" through, while "2147483648" passes
    // the loop and is rejected later as above INT32_MAX; "99999999999" is rejected inside the
    // loop.
    long long magnitude = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        magnitude = magnitude * 10 + (text[i] - u'0');
        if (magnitude > 2147483648LL) {
            return std::nullopt;
        }
        ++i;
    }
    // No digits at all: "", "  " and "-" are rejected.
    if (i == first_digit) {
        return std::nullopt;
    }
    while (i < text.size() && is_blank(text[i])) {
        ++i;
    }
    const long long value = negative ? -magnitude : magnitude;
    // Anything left after the trailing blanks rejects the text, so "12a" fails.
    if (i != text.size() || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

DWORD style_of(HWND hwnd) {
    return static_cast<DWORD>(::GetWindowLong(hwnd, GWL_STYLE));
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// Clears the edit flag so that Fail does not send EM_SETSEL to a control that is not an edit.
HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND control = m_pDlgWnd != nullptr ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    if (control == nullptr) {
        throw CUserException();  // the dialog has no such control
    }
    m_hWndLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND control = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return control;
}

// TRUE in lParam makes WM_NEXTDLGCTL focus the control given in wParam; EM_SETSEL 0, -1 selects
// all its text. The throw happens in both modes.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_hWndLastControl != nullptr && m_pDlgWnd != nullptr) {
        ::SendMessage(m_pDlgWnd->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_hWndLastControl),
                      TRUE);
        if (m_bEditLastControl) {
            ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
        }
    }
    throw CUserException();
}

// Subclasses only once, so running the exchange again leaves an existing binding as it is.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd == nullptr) {
        HWND control = pDX->PrepareCtrl(nIDC);
        rControl.SubclassWindow(control);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
    } else {
        // Values outside 0 to 2 are shown as unchecked.
        const int shown = value >= 0 && value <= 2 ? value : 0;
        ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(shown), 0);
    }
}

// nIDC must be the group's first button. Siblings are walked until the next WS_GROUP, and only
// radio buttons advance the index. With the second of three buttons checked, saving gives 1, and
// with none checked it gives -1. When loading, a value of -1 or one out of range leaves every
// button unchecked.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND first = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = -1;
    }
    int index = 0;
    for (HWND control = first; control != nullptr; control = ::GetWindow(control, GW_HWNDNEXT)) {
        if (control != first && (style_of(control) & WS_GROUP) != 0) {
            break;  // the next group begins
        }
        if ((::SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) == 0) {
            continue;
        }
        if (pDX->m_bSaveAndValidate) {
            if (value == -1 && ::SendMessage(control, BM_GETCHECK, 0, 0) != 0) {
                value = index;
            }
        } else {
            ::SendMessage(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        const std::optional<int> number = signed_decimal(text_of(control));
        if (!number) {
            // PrepareEditCtrl already found the control, so m_pDlgWnd is not null here; Fail
            // always throws, so the dereference below only runs on a parsed number.
            pDX->m_pDlgWnd->MessageBox(u"Please enter an integer.", nullptr,
                                       MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = *number;
    } else {
        // to_string gives only ASCII digits and a minus sign, so widening each char is enough.
        const std::string digits = std::to_string(value);
        const std::u16string text(digits.begin(), digits.end());
        ::SendMessage(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Text is taken as it is, without validation.
        value = CString(std::u16string_view(text_of(control)));
    } else {
        ::SendMessage(control, WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    }
}
