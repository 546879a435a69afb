// The viewer's construction, start-up, settings and slide changes, and its message map.
#include "viewer/child_view.h"

#include "platform/framework/framewnd.h"
#include "platform/framework/message_handlers.h"
#include "platform/framework/winapp.h"
#include "platform/imgdec/image_decode_ahead.h"
#include "platform/shell/shell.h"
#include "res/resource.h"
#include "settings/view_settings.h"
#include "slidelist/program_folder.h"
#include "viewer/command_bar_owner.h"
#include "viewer/slide_rules.h"
#include "viewer/view_geometry.h"

namespace {

constexpr TCHAR kSlideListName[] = u"Vistarelle.INI";
// The shell's bars: the task bar and the input-panel button, hidden or shown together.
constexpr DWORD kHideShellBars = SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON;
constexpr DWORD kShowShellBars = SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON;
// The scroll sizes while fit to screen is in effect or no picture could be decoded.
constexpr CSize kPlaceholderScrollSize(100, 100);

}  // namespace

CChildView::CChildView()
    : m_bHorzOverflow(FALSE),
      m_bVertOverflow(FALSE),
      m_bConfigAltered(FALSE),
      m_bFullScreen(0),
      m_bAutoLoop(0),
      m_nDisplayMode(0),
      m_nPlayMode(0),
      m_nInterval(0),
      m_nTimer(0),
      m_nCurrent(0) {}

// The members go in reverse order: the title, the slide list, then the picture and its bitmap.
CChildView::~CChildView() = default;

const CRuntimeClass* CChildView::GetThisClass() {
    return plat::framework::dynamic_runtime_class<CChildView, CScrollView>("CChildView");
}

const plat::framework::MessageMap& CChildView::GetThisMessageMap() {
    using namespace plat::framework;
    static const MessageMap map{
        &CScrollView::GetThisMessageMap(),
        {
            on_mouse_move(&CChildView::OnMouseMove),
            on_lbutton_down(&CChildView::OnLButtonDown),
            on_lbutton_up(&CChildView::OnLButtonUp),
            on_size(&CChildView::OnSize),
            on_command(ID_ZOOM_IN, &CChildView::OnZoomIn),
            on_command(ID_ZOOM_OUT, &CChildView::OnZoomOut),
            on_command(ID_ORIGINAL_SIZE, &CChildView::OnOriginalSize),
            on_command(ID_FULL_SCREEN, &CChildView::OnFullScreen),
            on_update_command_ui(ID_FULL_SCREEN, &CChildView::OnUpdateFullScreen),
            on_command(ID_NEXT, &CChildView::OnNext),
            on_command(ID_PREV, &CChildView::OnPrev),
            on_command(ID_AUTO_LOOP, &CChildView::OnAutoLoop),
            on_update_command_ui(ID_AUTO_LOOP, &CChildView::OnUpdateAutoLoop),
            on_command(ID_SETTINGS, &CChildView::OnSettings),
            on_timer(&CChildView::OnTimer),
            on_update_command_ui(ID_ZOOM_IN, &CChildView::OnUpdateZoomIn),
            on_update_command_ui(ID_ORIGINAL_SIZE, &CChildView::OnUpdateOriginalSize),
            on_update_command_ui(ID_ZOOM_OUT, &CChildView::OnUpdateZoomOut),
            on_key_down(&CChildView::OnKeyDown),
        }};
    return map;
}

void CChildView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    ApplySettings();

    // The slide list lies in the program's folder, which the help file's path shares.
    CString path = ProgramFolderOf(AfxGetApp()->m_pszHelpFilePath);
    path += kSlideListName;
    if (!m_slides.Load(path)) {
        // What ApplySettings did stays: a full-screen frame stays so, and a started timer
        // keeps running; its ticks do nothing now that full screen counts as off.
        m_bAutoLoop = 0;
        m_bFullScreen = 0;
        m_bConfigAltered = TRUE;
    }

    // Read after the load, which stores the title the list carries.
    m_strTitle = ReadStoredTitle();
    if (CFrameWnd* pFrame = GetParentFrame()) {
        pFrame->SetWindowText(m_strTitle);
    }

    m_nCurrent = 0;
    ShowSlide(0);
}

void CChildView::ApplySettings() {
    const ViewSettings settings = ReadViewSettings();
    m_bFullScreen = settings.bFullScreen;
    m_bAutoLoop = settings.bAutoLoop;
    m_nInterval = settings.nInterval;
    m_nDisplayMode = settings.nDisplayMode;
    m_nPlayMode = settings.nPlayMode;

    // Full screen is entered here but never left: only the Full Screen command leaves it.
    if (m_bFullScreen != 0) {
        EnterFullScreenFrame();
    }
    UpdateSlideShowTimer();
}

void CChildView::ShowSlide(int index) {
    ShowPicture(m_slides.PathAt(index));
    DecodeLikelyNextSlide(index);
}

void CChildView::DecodeLikelyNextSlide(int index) {
    const int next = LikelyNextSlideIndex(index, SlideCount(), m_nPlayMode);
    if (m_bConfigAltered || next < 0) {
        return;
    }
    DecompressImageAhead(m_slides.PathAt(next));
}

void CChildView::ShowPicture(const CString& path) {
    if (m_bConfigAltered) {
        return;
    }
    // Load empties the picture and resets the zoom first; a file that cannot be opened throws
    // from here, leaving the scroll sizes as they were.
    const BOOL ok = m_picture.Load(path);
    if (!ok || FitToScreenNow()) {
        SetScrollSizesTo(kPlaceholderScrollSize);
    } else {
        SetScrollSizesTo(CSize(m_picture.m_nWidth, m_picture.m_nHeight));
    }
}

CString CChildView::WarningText() {
    return CString(u"Please do NOT alter configuration!\r\nSupport: help@vistarelle.example");
}

int CChildView::SlideCount() const {
    return static_cast<int>(m_slides.m_paths.GetSize());
}

bool CChildView::FitToScreenNow() const {
    return IsFitToScreen(m_bFullScreen, m_nDisplayMode);
}

void CChildView::SetScrollSizesTo(CSize size) {
    SetScrollSizes(MM_TEXT, size, sizeDefault, sizeDefault);
}

void CChildView::UpdateSlideShowTimer() {
    if (SlideShowTimerRuns(m_bFullScreen, m_bAutoLoop)) {
        // Starting it again while it runs restarts it under the same identifier.
        m_nTimer =
            static_cast<UINT>(SetTimer(kSlideShowTimerId, static_cast<UINT>(m_nInterval), nullptr));
    } else {
        KillTimer(m_nTimer);
    }
}

CWnd* CChildView::CommandBarWnd() const {
    auto* pOwner = dynamic_cast<CommandBarOwner*>(GetParentFrame());
    return pOwner != nullptr ? pOwner->GetCommandBarWnd() : nullptr;
}

void CChildView::EnterFullScreenFrame() {
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == nullptr) {
        return;
    }
    RECT rect{};
    pFrame->GetWindowRect(&rect);
    SHFullScreen(pFrame->m_hWnd, kHideShellBars);
    if (CWnd* pBar = CommandBarWnd()) {
        pBar->ShowWindow(SW_HIDE);
    }
    const FrameMove move = FullScreenEnterMove(rect);
    pFrame->MoveWindow(move.x, move.y, move.width, move.height, TRUE);
}

void CChildView::LeaveFullScreenFrame() {
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == nullptr) {
        return;
    }
    RECT rect{};
    pFrame->GetWindowRect(&rect);
    SHFullScreen(pFrame->m_hWnd, kShowShellBars);
    if (CWnd* pBar = CommandBarWnd()) {
        pBar->ShowWindow(SW_SHOW);
    }
    const FrameMove move = FullScreenLeaveMove(rect);
    pFrame->MoveWindow(move.x, move.y, move.width, move.height, TRUE);
}

void CChildView::InvalidateView() {
    InvalidateRect(nullptr, FALSE);
}
