// Dialogs from templates: the window, its controls in the dialog font with
// dialog units converted to pixels, WM_INITDIALOG; modeless dialogs and
// EndDialog.
#include "platform/posix/kernel_internal.h"
#include "platform/qt/dialog_class.h"
#include "platform/qt/dialog_create.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/geometry_metrics.h"
#include "platform/qt/module_resources.h"
#include "platform/qt/resource_templates.h"
#include "platform/qt/thread_handoff.h"

namespace {

int Width(const RECT& rect) { return rect.right - rect.left; }

int Height(const RECT& rect) { return rect.bottom - rect.top; }

// The screen position of a window's client area: the frame is as wide at
// the bottom as at the sides, the rest of the non-client area is on top.
POINT ClientOrigin(HWND window) {
    RECT outer{}, client{};
    if (window == nullptr || !GetWindowRect(window, &outer) || !GetClientRect(window, &client)) return {0, 0};
    int frame = (Width(outer) - Width(client)) / 2;
    return {outer.left + frame, outer.bottom - frame - Height(client)};
}

// The template's size is the client area's; its position is relative to the
// owner's client area (the screen without one), or centred with DS_CENTER.
void PlaceDialog(HWND dialog, const DialogTemplate& source, HWND owner, DialogBaseUnits base) {
    RECT outer{}, client{};
    GetWindowRect(dialog, &outer);
    GetClientRect(dialog, &client);
    int width = DialogUnitsToPixelsX(source.cx, base) + Width(outer) - Width(client);
    int height = DialogUnitsToPixelsY(source.cy, base) + Height(outer) - Height(client);
    POINT origin{0, 0};
    RECT screen{};
    GetWindowRect(GetDesktopWindow(), &screen);
    if (source.style & DS_CENTER) {
        origin = {screen.left + (Width(screen) - width) / 2, screen.top + (Height(screen) - height) / 2};
    } else {
        if (!(source.style & WS_CHILD)) origin = ClientOrigin(owner);
        origin.x += DialogUnitsToPixelsX(source.x, base);
        origin.y += DialogUnitsToPixelsY(source.y, base);
        // A popup dialog stays on the desktop whatever its owner's place.
        if (!(source.style & WS_CHILD)) origin = KeptInside(screen, origin, width, height);
    }
    SetWindowPos(dialog, nullptr, origin.x, origin.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND CreateControl(HWND dialog, const DialogItemTemplate& item, DialogBaseUnits base, HFONT font) {
    HWND control = CreateWindowExA(item.exStyle, item.className, item.text != nullptr ? item.text : "", item.style,
                                   DialogUnitsToPixelsX(item.x, base), DialogUnitsToPixelsY(item.y, base),
                                   DialogUnitsToPixelsX(item.cx, base), DialogUnitsToPixelsY(item.cy, base), dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), ModuleInstance(), nullptr);
    if (control != nullptr && font != nullptr) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// The control that gets the focus by default: the first visible, enabled
// control with a tab stop.
HWND FirstTabStop(const std::vector<HWND>& controls) {
    for (HWND control : controls) {
        LONG_PTR style = GetWindowLongA(control, GWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return control;
    }
    return nullptr;
}

}  // namespace

HWND CreateDialogWindow(const DialogTemplate& source, HWND owner, DLGPROC procedure, LPARAM param, bool modal) {
    if (!EnsureDialogClass()) return nullptr;
    DialogBaseUnits base = BaseUnitsOf(DialogFont(source));
    HFONT font = DialogFontHandle(source);

    // Shown only once WM_INITDIALOG has been handled.
    HWND dialog = CreateWindowExA(source.exStyle, kDialogClassName, source.caption != nullptr ? source.caption : "",
                                  source.style & ~WS_VISIBLE, 0, 0, DialogUnitsToPixelsX(source.cx, base),
                                  DialogUnitsToPixelsY(source.cy, base), owner, nullptr, ModuleInstance(), nullptr);
    if (dialog == nullptr) return nullptr;
    std::shared_ptr<DialogState> state = AddDialogState(dialog, modal);
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    PlaceDialog(dialog, source, owner, base);
    if (font != nullptr) SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    for (int i = 0; i < source.itemCount; ++i) {
        HWND control = CreateControl(dialog, source.items[i], base, font);
        if (control == nullptr) {
            // As on the platform, a dialog whose control cannot be made is not made.
            DestroyWindow(dialog);
            return nullptr;
        }
        state->controls.push_back(control);
    }

    HWND first = FirstTabStop(state->controls);
    LRESULT setFocus = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (state->destroyed) return nullptr;
    if (setFocus != 0 && first != nullptr) SetFocus(first);
    if ((source.style & WS_VISIBLE) && !state->ended) ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

HWND CreateDialogFromTemplate(const DialogTemplate& source, HWND owner, DLGPROC procedure, LPARAM param) {
    HWND dialog = nullptr;
    RunOnWindowThread([&] { dialog = CreateDialogWindow(source, TopLevelOwner(owner), procedure, param, false); });
    return dialog;
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param) {
    const auto* source = static_cast<const DialogTemplate*>(FindModuleResource(instance, RT_DIALOG, templateName));
    return source != nullptr ? CreateDialogFromTemplate(*source, owner, procedure, param) : nullptr;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    BOOL ended = FALSE;
    RunOnWindowThread([&] {
        std::shared_ptr<DialogState> state = DialogStateOf(dialog);
        if (state == nullptr) return;
        state->result = result;
        state->ended = true;
        // The owner comes back before the dialog goes, so it is the window
        // that is activated next.
        if (state->disabledOwner) state->disabledOwner->Release();
        ShowWindow(dialog, SW_HIDE);
        NotifyDialogEnd(*state);
        ended = TRUE;
    });
    return ended;
}
