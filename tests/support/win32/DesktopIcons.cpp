// The window's icons on Windows: the large and the small one the system
// shows for it (the window's own, else its class's, the small one made from
// the class's icon resource where the class names none).
#include "tests/support/Desktop.h"

namespace {

int SizeOf(HICON icon) {
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

HICON IconOf(HWND window, WPARAM which, int classIndex) {
    auto icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, which, 0));
    if (icon == nullptr) icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, classIndex));
    return icon;
}

}  // namespace

std::vector<int> WindowIconSizes(HWND window) {
    std::vector<int> sizes;
    HWND top = GetAncestor(window, GA_ROOT);
    for (const auto& [which, classIndex] : {std::pair{ICON_BIG, GCLP_HICON}, std::pair{ICON_SMALL, GCLP_HICONSM}}) {
        if (const int size = SizeOf(IconOf(top, which, classIndex)); size > 0) sizes.push_back(size);
    }
    return sizes;
}
