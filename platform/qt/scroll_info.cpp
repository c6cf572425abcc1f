// GetScrollInfo: a window's own scroll bar, read from the Qt scroll area
// behind it. Qt's highest value is the first position of the last page;
// the platform's range runs to the last position shown, so nMax is that value
// plus the page less one.
#include <QAbstractScrollArea>
#include <QScrollBar>

#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_table.h"

namespace {

BOOL ReadHere(HWND handle, int which, SCROLLINFO& info) {
    WindowObject* window = WindowObjectOf(handle);
    if (!window || window->destroying) return FALSE;
    const DWORD style = which == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (!(window->style & style)) return FALSE;
    auto* area = qobject_cast<QAbstractScrollArea*>(window->widget.data());
    if (!area) return FALSE;
    const QScrollBar* bar = which == SB_VERT ? area->verticalScrollBar() : area->horizontalScrollBar();
    const int page = bar->pageStep() > 0 ? bar->pageStep() : 1;
    if (info.fMask & SIF_RANGE) {
        info.nMin = bar->minimum();
        info.nMax = bar->maximum() + page - 1;
    }
    if (info.fMask & SIF_PAGE) info.nPage = static_cast<UINT>(page);
    if (info.fMask & SIF_POS) info.nPos = bar->value();
    if (info.fMask & SIF_TRACKPOS) info.nTrackPos = bar->sliderPosition();
    return TRUE;
}

}  // namespace

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
    if (!info || info->cbSize != sizeof(SCROLLINFO) || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
    if (!(info->fMask & SIF_ALL)) return FALSE;
    return OnWindowThread(FALSE, [&] { return ReadHere(window, bar, *info); });
}
