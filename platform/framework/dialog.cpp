/*
 * Dialogs are made from templates, modally through DialogBoxIndirectParam or modelessly through
 * CreateDialogIndirectParam, with the CDialog itself as the creation parameter for AfxDlgProc. At
 * WM_INITDIALOG that procedure binds the window to the object and sends the message again, so
 * HandleInitDialog and OnInitDialog run through the message map. UpdateData wraps the virtual
 * DoDataExchange in a CDataExchange and turns a CUserException into FALSE. OnInitDialog fills the
 * controls this way, and OnOK reads them back before ending the dialog. The remaining members pass
 * straight to the matching dialog messages and functions on m_hWnd.
 */
#include "platform/framework/dialog.h"

#include "platform/base/resources.h"
#include "platform/controls/controls.h"
#include "platform/framework/message_handlers.h"
#include "platform/framework/winapp.h"
#include "platform/window/user.h"

using plat::framework::MessageMap;

INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only WM_INITDIALOG is handled here; any other message returns FALSE, which leaves it to the
    // dialog manager's default handling.
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    // With no object to bind, TRUE lets the system set the focus as it would for a plain dialog.
    if (dialog == nullptr) {
        return TRUE;
    }
    // An object binds to a window only once; one that already holds a window keeps it.
    if (dialog->m_hWnd == nullptr) {
        dialog->SubclassWindow(hwnd);
    }
    // If the binding did not take hold, the message is not sent again, so this object's map never
    // runs for a window it does not hold.
    if (dialog->m_hWnd != hwnd) {
        return TRUE;
    }
    // Through the window procedure again, now the framework's, so that the message map and the
    // framework's handling of exceptions take part.
    return static_cast<INT_PTR>(::SendMessage(hwnd, WM_INITDIALOG, wParam, lParam));
}

const CRuntimeClass* CDialog::GetThisClass() {
    return plat::framework::runtime_class<CDialog, CWnd>("CDialog");
}

const MessageMap& CDialog::GetThisMessageMap() {
    // WM_INITDIALOG and the IDOK and IDCANCEL commands are handled here; every other entry is
    // looked up in CWnd's map, which is named as the base.
    static const MessageMap map{
        &CWnd::GetThisMessageMap(),
        {
            plat::framework::on_message(WM_INITDIALOG, &CDialog::HandleInitDialog),
            plat::framework::on_command(IDOK, &CDialog::OnOK),
            plat::framework::on_command(IDCANCEL, &CDialog::OnCancel),
        }};
    return map;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
    // A numeric id is stored as an integer-resource pointer, so no text is copied.
    m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
    SetTemplateName(lpszTemplateName);
}

void CDialog::SetTemplateName(LPCTSTR lpszTemplateName) {
    // Null and integer-resource names need no storage. A text name is copied into
    // m_strTemplateName, so m_lpszTemplateName stays valid after the caller's string is gone.
    if (lpszTemplateName == nullptr || IS_INTRESOURCE(lpszTemplateName)) {
        m_lpszTemplateName = lpszTemplateName;
        return;
    }
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName.c_str();
}

const plat::controls::DialogTemplate* CDialog::FindTemplate() const {
    return plat::controls::find_dialog_template(m_lpszTemplateName);
}

INT_PTR CDialog::DoModal() {
    const plat::controls::DialogTemplate* dialog = FindTemplate();
    if (dialog == nullptr || m_hWnd != nullptr) {
        return -1;
    }
    HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
    // Without a parent, the application's main window owns the dialog. If there is neither, owner
    // stays null and the dialog has no owner.
    if (owner == nullptr && AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd != nullptr) {
        owner = AfxGetApp()->m_pMainWnd->GetSafeHwnd();
    }
    // This object is passed as the init parameter, which AfxDlgProc reads back from lParam at
    // WM_INITDIALOG.
    return ::DialogBoxIndirectParam(AfxGetInstanceHandle(), dialog, owner, &AfxDlgProc,
                                    reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    if (m_hWnd != nullptr) {
        return FALSE;
    }
    SetTemplateName(lpszTemplateName);
    m_pParentWnd = pParentWnd;
    const plat::controls::DialogTemplate* dialog = FindTemplate();
    if (dialog == nullptr) {
        return FALSE;
    }
    HWND parent = pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr;
    HWND hwnd = ::CreateDialogIndirectParam(AfxGetInstanceHandle(), dialog, parent, &AfxDlgProc,
                                            reinterpret_cast<LPARAM>(this));
    // Success also needs AfxDlgProc to have bound the new window to this object.
    return hwnd != nullptr && hwnd == m_hWnd ? TRUE : FALSE;
}

void CDialog::EndDialog(int nResult) {
    // A call made before the window exists does nothing.
    if (m_hWnd != nullptr) {
        ::EndDialog(m_hWnd, nResult);
    }
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    // Only a CUserException, thrown after the focus has gone back to the failing control, counts
    // as a failed exchange; any other exception passes on to the caller.
    try {
        DoDataExchange(&exchange);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    return OnInitDialog();
}

void CDialog::OnOK() {
    // If a value does not fit, the dialog stays open with the focus on that control.
    if (UpdateData(TRUE)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// Without an override nothing is exchanged, and UpdateData returns TRUE.
void CDialog::DoDataExchange(CDataExchange*) {}

// With lParam zero, wParam is a direction: 0 moves to the next tab stop and 1 to the previous.
void CDialog::NextDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}
void CDialog::PrevDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

// With lParam TRUE, wParam is the window to focus; a null control is ignored.
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl != nullptr) {
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
    }
}

void CDialog::SetDefID(UINT nID) {
    ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0);
}

// The low word is the default button's id, and the high word is DC_HASDEFID when there is such a
// button.
DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) {
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}

UINT CDialog::IsDlgButtonChecked(int nIDButton) const {
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}

void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

void CDialog::SetDlgItemText(int nID, LPCTSTR lpszString) {
    ::SetDlgItemText(m_hWnd, nID, lpszString);
}

int CDialog::GetDlgItemText(int nID, CString& rString) const {
    // A missing control gives an empty string and 0 rather than an error.
    HWND control = ::GetDlgItem(m_hWnd, nID);
    if (control == nullptr) {
        rString.Empty();
        return 0;
    }
    CWnd::FromHandle(control)->GetWindowText(rString);
    return rString.GetLength();
}

void CDialog::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}

UINT CDialog::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // With no message or no window, the dialog has nothing to take.
    if (pMsg == nullptr || m_hWnd == nullptr) {
        return FALSE;
    }
    // Modal loops give the keys to the dialog themselves; here only the modeless case remains.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) {
        return FALSE;
    }
    // IsDialogMessage returns nonzero when it has handled the key (Tab, arrows, Enter, Escape),
    // and that marks the message as consumed.
    return ::IsDialogMessage(m_hWnd, pMsg);
}
