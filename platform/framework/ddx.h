// Dialog data exchange: moving values between a dialog's members and its controls. A dialog's
// DoDataExchange calls the DDX_ functions below for its controls; UpdateData(FALSE) fills the
// controls from the members, UpdateData(TRUE) takes the members from the controls and stops at
// the first control whose value does not fit, telling the user and leaving the focus there.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/exception.h"
#include "platform/base/wintypes.h"

class CWnd;

// Thrown to stop a data exchange (the user has been told already); UpdateData catches it.
class CUserException : public CException {};

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // The control with the id, remembered as the one a failure goes back to; a missing control
    // stops the exchange.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Puts the focus back on the control prepared last and stops the exchange.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;  // TRUE: controls to members
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

// Binds the control once to `rControl` (its messages then pass through that object, and
// handlers receive that object for it); later exchanges do nothing.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// A check box's state: filling sends the value (a value outside 0..2 as 0), saving reads it.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// A radio group named by its first control: filling checks the button whose index is the
// value and clears the others (-1 or an index with no button clears all); saving gives the
// index of the checked button, or -1.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// An edit's text as a signed decimal number; text that is not one fails the exchange.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
