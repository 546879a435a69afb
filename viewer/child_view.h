// The viewer window: the frame's only pane. It owns the current picture and the verified slide
// list, keeps its own copy of the viewing settings, knows the current slide, and draws either
// the picture (zoomed, scrolled and centred, or stretched over the screen) or, when the slide
// list failed, the warning screen.
#pragma once

#include "platform/base/cstring.h"
#include "platform/framework/cmdui.h"
#include "platform/framework/scrollview.h"
#include "slidelist/slide_list.h"
#include "viewer/picture.h"

class CChildView : public CScrollView {
public:
    CChildView();
    ~CChildView() override;

    static const CRuntimeClass* GetThisClass();
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }
    static const plat::framework::MessageMap& GetThisMessageMap();
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }

    // Applies the stored settings, loads and verifies the slide list, sets the caption to the
    // stored title and shows slide 0; a failed list leaves the view on the warning screen.
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    // Reads the five settings; enters full screen when they say so and starts or stops the
    // slide-show timer. Called only while the frame is not in full screen.
    void ApplySettings();
    // Decodes the slide at index (the caller has set m_nCurrent and repaints).
    void ShowSlide(int index);
    void ShowPicture(const CString& path);
    // Names the slide most likely shown after `index` to the image decoder, which decodes it
    // while the person looks at this one.
    void DecodeLikelyNextSlide(int index);
    // Scrolls to (x, y) held within the scroll limits, on the overflowing axes only.
    void PanTo(int x, int y);
    void DrawWarningBitmap(CDC* pDC, RECT* pRect, UINT nBitmapId);
    void DrawWarningText(CDC* pDC, RECT* pRect, const CString& text);

    // The text of the warning screen: the request, a line break, the support contact.
    static CString WarningText();
    // The identifier of the one slide-show timer.
    static constexpr UINT_PTR kSlideShowTimerId = 1;

    // ---- Handlers (the message map binds them; the timer and keys reuse the commands) ----
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnSize(UINT nType, int cx, int cy);
    void OnZoomIn();
    void OnZoomOut();
    void OnOriginalSize();
    void OnFullScreen();
    void OnUpdateFullScreen(CCmdUI* pCmdUI);
    void OnNext();
    void OnPrev();
    void OnAutoLoop();
    void OnUpdateAutoLoop(CCmdUI* pCmdUI);
    void OnSettings();
    void OnTimer(UINT nIDEvent);
    void OnUpdateZoomIn(CCmdUI* pCmdUI);
    void OnUpdateOriginalSize(CCmdUI* pCmdUI);
    void OnUpdateZoomOut(CCmdUI* pCmdUI);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);

    // ---- State, in declaration order ----
    Picture m_picture;
    SlideList m_slides;
    CPoint m_ptLast;
    BOOL m_bHorzOverflow;
    BOOL m_bVertOverflow;
    BOOL m_bConfigAltered;
    int m_bFullScreen;
    int m_bAutoLoop;
    int m_nDisplayMode;
    int m_nPlayMode;
    int m_nInterval;
    UINT m_nTimer;
    int m_nCurrent;
    CString m_strTitle;

private:
    int SlideCount() const;
    bool FitToScreenNow() const;
    // The scroll sizes become size (MM_TEXT, default page and line sizes).
    void SetScrollSizesTo(CSize size);
    // Starts the slide-show timer when full screen and auto loop are both on, else stops it.
    void UpdateSlideShowTimer();
    // The frame's moves and the shell's bars for entering and leaving full screen.
    void EnterFullScreenFrame();
    void LeaveFullScreenFrame();
    CWnd* CommandBarWnd() const;
    void InvalidateView();
};
