// "Edit": the plain one-line edit of dialogs. Its text is the bytes last set
// by the program, or what the user typed as UTF-8.
#include <QLineEdit>

#include "platform/qt/accessibility.h"
#include "platform/qt/controls_common.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/key_input.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_table.h"

namespace {

constexpr std::size_t kDefaultLimit = 30000;

class EditState : public ControlState {
public:
    std::string bytes;
    std::size_t limit = kDefaultLimit;
    bool syncing = false;
};

// UTF-8 byte offsets and the line edit's UTF-16 positions.
int PositionOfByte(const QString& text, std::size_t byte) {
    std::size_t bytes = 0;
    int position = 0;
    for (char32_t c : text.toUcs4()) {
        if (bytes >= byte) break;
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        position += c < 0x10000 ? 1 : 2;
    }
    return position;
}

std::size_t ByteOfPosition(const QString& text, int position) {
    return static_cast<std::size_t>(text.left(std::max(0, position)).toUtf8().size());
}

bool IsTypingKey(WPARAM virtualKey) {
    return virtualKey == VK_RETURN || virtualKey == VK_BACK || virtualKey == VK_TAB || virtualKey == VK_ESCAPE;
}

void SetText(EditState& state, QLineEdit& edit, const char* text) {
    state.bytes = text ? text : "";
    state.syncing = true;
    edit.setText(DisplayText(state.bytes));
    state.syncing = false;
}

void Type(EditState& state, QLineEdit& edit, char32_t c) {
    if (edit.isReadOnly()) return;
    if (c == U'\b') {
        edit.backspace();
        return;
    }
    if (c < 0x20 || c == 0x7f) return;
    const QString typed = QString::fromUcs4(&c, 1);
    const std::size_t selected = static_cast<std::size_t>(edit.selectedText().toUtf8().size());
    if (state.bytes.size() - selected + static_cast<std::size_t>(typed.toUtf8().size()) > state.limit) return;
    edit.insert(typed);
}

}  // namespace

void CreateEditControl(WindowObject& window, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    NameByTheLabelBefore(edit);
    auto* state = new EditState;
    window.control.reset(state);
    edit->setFrame(window.style & WS_BORDER);
    edit->setReadOnly(window.style & ES_READONLY);
    edit->setAlignment((window.style & ES_CENTER)  ? Qt::AlignHCenter | Qt::AlignVCenter
                       : (window.style & ES_RIGHT) ? Qt::AlignRight | Qt::AlignVCenter
                                                   : Qt::AlignLeft | Qt::AlignVCenter);
    SetText(*state, *edit, window.text.c_str());
    const HWND handle = window.handle;
    QObject::connect(edit, &QLineEdit::textChanged, edit, [handle](const QString& text) {
        if (!IsWindowThread() || !LayerAliveHere()) return;
        EditState* s = ControlOf<EditState>(handle);
        if (s && !s->syncing) s->bytes = text.toUtf8().toStdString();
    });
    window.widget = window.client = edit;
}

LRESULT CALLBACK EditProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* window = WindowObjectOf(handle);
    EditState* state = ControlOf<EditState>(handle);
    auto* edit = window ? qobject_cast<QLineEdit*>(window->widget.data()) : nullptr;
    if (!state || !edit) return DefWindowProcA(handle, message, wParam, lParam);
    switch (message) {
        case WM_SETTEXT: SetText(*state, *edit, reinterpret_cast<const char*>(lParam)); return TRUE;
        case WM_GETTEXT: return CopyTextOut(state->bytes, wParam, lParam);
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(state->bytes.size());
        case WM_SETFONT: ApplyWindowFont(edit, wParam); return DefWindowProcA(handle, message, wParam, lParam);
        case EM_LIMITTEXT:
        case EM_EXLIMITTEXT: {
            const auto limit = static_cast<std::size_t>(message == EM_LIMITTEXT ? wParam : static_cast<WPARAM>(lParam));
            state->limit = limit ? limit : 0x7FFFFFFE;
            return 0;
        }
        case EM_GETLIMITTEXT: return static_cast<LRESULT>(state->limit);
        case EM_SETSEL: {
            const auto start = static_cast<long long>(static_cast<int>(wParam));
            const auto end = static_cast<long long>(static_cast<int>(lParam));
            const QString text = edit->text();
            if (start < 0) {
                edit->deselect();
                return 0;
            }
            const int from = PositionOfByte(text, static_cast<std::size_t>(start));
            const int to =
                end < 0 ? static_cast<int>(text.size()) : PositionOfByte(text, static_cast<std::size_t>(end));
            edit->setSelection(from, to - from);
            return 0;
        }
        case EM_GETSEL: {
            const QString text = edit->text();
            const int from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            const int to = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
            const auto start = static_cast<DWORD>(ByteOfPosition(text, from));
            const auto end = static_cast<DWORD>(ByteOfPosition(text, to));
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
            return MAKELPARAM(start, end);
        }
        case EM_REPLACESEL:
            edit->insert(QString::fromUtf8(lParam ? reinterpret_cast<const char*>(lParam) : ""));
            return 0;
        case WM_CHAR: Type(*state, *edit, static_cast<char32_t>(wParam)); return 0;
        case WM_KEYDOWN:
            if (!IsTypingKey(wParam)) ReplayKey(edit, handle, message, wParam, lParam, false);
            return 0;
        default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}
