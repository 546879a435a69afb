/*
 * Gives views their drawing path: each WM_PAINT opens a paint context, lets OnPrepareDC adjust it,
 * then calls the subclass's OnDraw. WM_INITIALUPDATE is routed to the virtual OnInitialUpdate,
 * whose base version repaints the whole view.
 */
#include "platform/framework/view.h"

#include "platform/framework/message_handlers.h"

using plat::framework::MessageMap;

const CRuntimeClass* CView::GetThisClass() {
    return plat::framework::runtime_class<CView, CWnd>("CView");
}

const MessageMap& CView::GetThisMessageMap() {
    using namespace plat::framework;
    static const MessageMap map{
        &CWnd::GetThisMessageMap(),
        {
            on_paint(&CView::OnPaint),
            on_message_void(WM_INITIALUPDATE, &CView::OnInitialUpdateMessage),
        }};
    return map;
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    // Only when no class was chosen, so a class set by a derived view stays.
    if (cs.lpszClass == nullptr) {
        // Views erase to white.
        cs.lpszClass = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    }
    return CWnd::PreCreateWindow(cs);
}

void CView::OnInitialUpdate() {
    Invalidate(TRUE);
}

void CView::OnPrepareDC(CDC* /*pDC*/) {}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnInitialUpdateMessage() {
    // The map binds this fixed member, so subclasses reach the message by overriding
    // OnInitialUpdate.
    OnInitialUpdate();
}
