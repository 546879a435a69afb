// A frame and a scroll view built the way the application builds its own: the view is the
// frame's member and its only pane, created in the frame's OnCreate; the frame offers commands
// to the view first.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/exception.h"
#include "platform/framework/framewnd.h"
#include "platform/framework/message_handlers.h"
#include "platform/framework/scrollview.h"

namespace framework_test {

// Command ids whose names say which side handles them. ID_UNHANDLED has no entry in either the
// view's or the frame's map.
inline constexpr UINT ID_VIEW_ONLY = 32771;
inline constexpr UINT ID_CHECKED = 32774;
inline constexpr UINT ID_SHARED = 32777;
inline constexpr UINT ID_FRAME_ONLY = 32790;
inline constexpr UINT ID_THROWS = 32791;
inline constexpr UINT ID_UNHANDLED = 40000;

class TestView : public CScrollView {
public:
    static const CRuntimeClass* GetThisClass() {
        return plat::framework::dynamic_runtime_class<TestView, CScrollView>("CChildView");
    }
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }
    // Chains to CScrollView's map. ID_VIEW_ONLY and ID_CHECKED each have both a command handler
    // and an update handler. ID_SHARED is also mapped by the frame, so which side runs depends on
    // the frame offering commands to the view first.
    static const plat::framework::MessageMap& GetThisMessageMap() {
        using namespace plat::framework;
        static const MessageMap map{
            &CScrollView::GetThisMessageMap(),
            {
                on_size(&TestView::OnSize),
                on_erase_bkgnd(&TestView::OnEraseBkgnd),
                on_timer(&TestView::OnTimer),
                on_command(ID_VIEW_ONLY, &TestView::OnViewOnly),
                on_update_command_ui(ID_VIEW_ONLY, &TestView::OnUpdateViewOnly),
                on_update_command_ui(ID_CHECKED, &TestView::OnUpdateChecked),
                on_command(ID_CHECKED, &TestView::OnChecked),
                on_command(ID_SHARED, &TestView::OnShared),
                on_command(ID_THROWS, &TestView::OnThrows),
            }};
        return map;
    }
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }

    // The counter and hook run after the base's initial update has returned.
    void OnInitialUpdate() override {
        CScrollView::OnInitialUpdate();
        ++initial_updates;
        if (initial_update_hook) {
            initial_update_hook();
        }
    }
    // Stores the viewport origin at draw time; origin_in_draw starts at (-1, -1), so a view that
    // never drew can be told apart from one drawn at (0, 0).
    void OnDraw(CDC* pDC) override {
        ++draws;
        origin_in_draw = pDC->GetViewportOrg();
        if (draw_hook) {
            draw_hook(pDC);
        }
    }

    // The base handles the size first; only then is the new client size appended to sizes.
    void OnSize(UINT nType, int cx, int cy) {
        CScrollView::OnSize(nType, cx, cy);
        sizes.emplace_back(cx, cy);
    }
    // Counts each erase while still erasing through CWnd's handler.
    BOOL OnEraseBkgnd(CDC* pDC) {
        ++erases;
        return CWnd::OnEraseBkgnd(pDC);
    }
    void OnTimer(UINT id) {
        ++ticks;
        if (timer_hook) {
            timer_hook(id);
        }
    }
    // route points at own_route by default. Pointing it at one shared vector puts view and frame
    // records into a single ordered list.
    void OnViewOnly() { route->push_back("view only"); }
    void OnUpdateViewOnly(CCmdUI* ui) { ui->Enable(view_only_enabled); }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(checked); }
    void OnChecked() { route->push_back("view checked"); }
    void OnShared() { route->push_back("view shared"); }
    // A picture file that cannot be opened, as the viewer's slide change meets it.
    void OnThrows() {
        // Throws a file-not-found CFileException with a path, so callers of the command route must
        // deal with an exception.
        throw CFileException(CFileException::fileNotFound, -1, u"\\My Documents\\gone.jpg");
    }

    std::vector<std::string>* route = &own_route;
    std::vector<std::string> own_route;
    BOOL view_only_enabled = TRUE;
    int checked = 0;
    int initial_updates = 0;
    int draws = 0;
    int erases = 0;
    int ticks = 0;
    CPoint origin_in_draw{-1, -1};
    std::vector<CSize> sizes;
    std::function<void()> initial_update_hook;
    std::function<void(CDC*)> draw_hook;
    std::function<void(UINT)> timer_hook;
};

class TestFrame : public CFrameWnd {
public:
    // heap sets m_bAutoDelete; frames on the stack or held as members pass false.
    explicit TestFrame(bool heap = false) { m_bAutoDelete = heap ? TRUE : FALSE; }
    // A test that sets destroyed learns through it when this object's destructor has run.
    ~TestFrame() override {
        if (destroyed != nullptr) {
            *destroyed = true;
        }
    }
    static const CRuntimeClass* GetThisClass() {
        return plat::framework::runtime_class<TestFrame, CFrameWnd>("CMainFrame");
    }
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }
    static const plat::framework::MessageMap& GetThisMessageMap() {
        using namespace plat::framework;
        static const MessageMap map{&CFrameWnd::GetThisMessageMap(),
                                    {
                                        on_create(&TestFrame::OnCreate),
                                        on_command(ID_FRAME_ONLY, &TestFrame::OnFrameOnly),
                                        on_command(ID_SHARED, &TestFrame::OnShared),
                                    }};
        return map;
    }
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }

    // Fails if the base does. Otherwise it replaces the window class with one registered through
    // AfxRegisterWndClass with all defaults.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override {
        if (!CFrameWnd::PreCreateWindow(cs)) {
            return FALSE;
        }
        cs.lpszClass = AfxRegisterWndClass(0, nullptr, nullptr, nullptr);
        return TRUE;
    }
    // Every command goes to the view first, and the frame's own map sees only what the view does
    // not handle. ID_SHARED therefore records "view shared", never "frame shared".
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
        if (m_wndView.OnCmdMsg(nID, nCode, pExtra, pInfo)) {
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pInfo);
    }

    // The base OnCreate runs first. If it or the view's creation fails, returning -1 fails the
    // frame's creation; the view gets AFX_IDW_PANE_FIRST as its id.
    int OnCreate(LPCREATESTRUCT cs) {
        if (CFrameWnd::OnCreate(cs) == -1) {
            return -1;
        }
        if (!m_wndView.Create(nullptr, nullptr, 0x50800000, CRect(0, 0, 0, 0), this,
                              AFX_IDW_PANE_FIRST, nullptr)) {
            return -1;
        }
        return 0;
    }
    // Frame handlers write into the view's route, so records from both sides land in one list.
    void OnFrameOnly() { m_wndView.route->push_back("frame only"); }
    void OnShared() { m_wndView.route->push_back("frame shared"); }

    TestView m_wndView;
    bool* destroyed = nullptr;
};

}  // namespace framework_test
