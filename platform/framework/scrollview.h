// The framework's scroll view: a view over a picture larger than its window. Scroll bars show
// only on an axis whose total size exceeds the client area and take their room from it (which
// resizes the client area and sends WM_SIZE); positions stay between 0 and total - client.
// Drawing gets no origin shift for scrolling: the view applies GetScrollPosition() itself.
#pragma once

#include "platform/framework/view.h"

inline constexpr int MM_TEXT = 1;

class CScrollView : public CView {
public:
    CScrollView() = default;
    ~CScrollView() override = default;

    static const CRuntimeClass* GetThisClass();
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }
    static const plat::framework::MessageMap& GetThisMessageMap();
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }

    // Passed as the page or line size: the default, a tenth of the total (page) and a tenth
    // of the page (line), at least one pixel.
    static const SIZE sizeDefault;

    // Sets the mapping mode (only MM_TEXT, one unit a pixel) and the sizes, then shows or hides
    // the bars. A change of the total size erases the whole view at its next paint, so that
    // no part of a larger earlier picture stays around a smaller one.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    CPoint GetScrollPosition() const;
    CSize GetTotalSize() const { return m_totalDev; }
    int GetMapMode() const { return m_nMapMode; }
    // Scrolls to the position, clamped to each bar's limit (0 on an axis without a bar).
    void ScrollToPosition(POINT pt);

protected:
    void OnSize(UINT nType, int cx, int cy);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

    // Shows or hides the bars for the current sizes and the window's size.
    void UpdateBars();

    int m_nMapMode = 0;
    CSize m_totalDev;
    CSize m_pageDev;
    CSize m_lineDev;

private:
    void ScrollAxis(int nBar, UINT nSBCode, UINT nPos);
    bool m_bInsideUpdate = false;
};
