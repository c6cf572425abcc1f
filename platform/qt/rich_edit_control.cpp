// "RichEdit", the version-1 rich-edit control: a one-line field, or with
// ES_MULTILINE an editor. Every position is a byte offset into the exact
// bytes the control was given, CR LF counting as two.
#include <QScrollBar>
#include <memory>
#include <QTextDocument>
#include <QTextOption>

#include "platform/qt/accessibility.h"
#include "platform/qt/controls_common.h"
#include "platform/qt/fonts.h"
#include "platform/qt/key_input.h"
#include "platform/qt/rich_edit_control.h"
#include "platform/qt/rich_edit_format.h"
#include "platform/qt/rich_edit_layout.h"
#include "platform/qt/rich_edit_state.h"
#include "platform/qt/rich_edit_sync.h"
#include "platform/qt/rich_edit_widget.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_table.h"

namespace {

// What EM_LIMITTEXT 0 sets.
constexpr std::size_t kMaximumLimit = 65536;
// The length of a display line of a read-only editor that does not wrap.
constexpr std::size_t kDisplayLineBytes = 1000;

Qt::ScrollBarPolicy ScrollPolicy(DWORD style, DWORD scrollBit) {
    if (!(style & scrollBit)) return Qt::ScrollBarAlwaysOff;
    return (style & ES_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
}

// Characters come with WM_CHAR; these keys only type.
bool IsTypingKey(WPARAM virtualKey) {
    return virtualKey == VK_RETURN || virtualKey == VK_BACK || virtualKey == VK_TAB || virtualKey == VK_ESCAPE;
}

std::size_t Clamp(long long offset, std::size_t length) {
    if (offset < 0) return length;
    return std::min(static_cast<std::size_t>(offset), length);
}

void SelectRange(RichEditState& state, long long first, long long last) {
    const std::size_t length = state.text.ByteLength();
    if (first < 0) {
        // No selection: the caret stays where the selection ended.
        SetByteSelection(state, state.active, state.active);
        return;
    }
    SetByteSelection(state, Clamp(first, length), Clamp(last, length));
}

void Scroll(QScrollBar* bar, WPARAM request) {
    switch (LOWORD(request)) {
        case SB_TOP: bar->setValue(bar->minimum()); break;
        case SB_BOTTOM: bar->setValue(bar->maximum()); break;
        case SB_LINEUP: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case SB_LINEDOWN: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case SB_PAGEUP: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        case SB_PAGEDOWN: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        default: break;
    }
}

bool ValidFormat(LPARAM format) {
    return format && reinterpret_cast<const CHARFORMATA*>(format)->cbSize >= sizeof(CHARFORMATA);
}

}  // namespace

void CreateRichEditControl(WindowObject& window, QWidget* parent) {
    const DWORD style = window.style;
    const bool multiLine = style & ES_MULTILINE;
    auto* edit = new RichEditWidget(window.handle, !multiLine, parent);
    NameByTheLabelBefore(edit);
    auto* state = new RichEditState;
    window.control.reset(state);
    state->handle = window.handle;
    state->widget = edit;
    state->multiLine = multiLine;
    state->readOnly = style & ES_READONLY;
    state->baseFont = edit->font();

    if (style & WS_BORDER) {
        // The platform's border: one plain line, whole device pixels at any
        // scale (the style's panel lines fall between them at 1.5).
        edit->setFrameStyle(QFrame::Box | QFrame::Plain);
        edit->setLineWidth(1);
    } else {
        edit->setFrameShape(QFrame::NoFrame);
    }
    if (multiLine && (style & ES_AUTOHSCROLL)) {
        // An editor that does not wrap (the log) lays out only what it shows.
        auto* text = new QTextDocument(edit);
        text->setDocumentLayout(new RichEditLayout(text));
        edit->setDocument(text);
        // A line without end (data without line breaks) is shown in display
        // lines, each laid out once, instead of one line laid out again on
        // every append. Only where the user cannot edit: there the document
        // never goes back to the bytes.
        if (style & ES_READONLY) state->text.SetDisplayLineLimit(kDisplayLineBytes);
        // Scrolled to the end, it stays there when the range grows later (a
        // line laid out wider brings the horizontal bar, which takes a line;
        // the range of an edit comes once the edit is done).
        QScrollBar* bar = edit->verticalScrollBar();
        auto atEnd = std::make_shared<bool>(true);
        state->atEnd = atEnd;
        QObject::connect(bar, &QScrollBar::valueChanged, edit,
                         [bar, atEnd](int value) { *atEnd = value == bar->maximum(); });
        QObject::connect(bar, &QScrollBar::rangeChanged, edit, [bar, atEnd](int, int maximum) {
            if (*atEnd) bar->setValue(maximum);
        });
    }
    if (multiLine) {
        edit->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy(ScrollPolicy(style, WS_VSCROLL));
        edit->setHorizontalScrollBarPolicy(ScrollPolicy(style, WS_HSCROLL));
    }
    QTextOption option = edit->document()->defaultTextOption();
    option.setAlignment((style & ES_CENTER) ? Qt::AlignHCenter : (style & ES_RIGHT) ? Qt::AlignRight : Qt::AlignLeft);
    edit->document()->setDefaultTextOption(option);
    if (state->readOnly) {
        edit->setReadOnly(true);
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // A log that only grows keeps no undo history.
        edit->document()->setUndoRedoEnabled(false);
    }
    edit->setTabChangesFocus(false);

    const HWND handle = window.handle;
    QObject::connect(edit->document(), &QTextDocument::contentsChange, edit,
                     [handle](int position, int removed, int added) {
                         if (!IsWindowThread() || !LayerAliveHere()) return;
                         if (RichEditState* s = ControlOf<RichEditState>(handle)) {
                             s->lastInserted.reset();
                             UserChangedDocument(*s, position, removed, added);
                         }
                     });
    auto selectionMoved = [handle] {
        if (!IsWindowThread() || !LayerAliveHere()) return;
        if (RichEditState* s = ControlOf<RichEditState>(handle)) UserMovedSelection(*s);
    };
    QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, edit, selectionMoved);
    QObject::connect(edit, &QPlainTextEdit::selectionChanged, edit, selectionMoved);

    window.widget = window.client = edit;
    AssignBytes(*state, window.text);
}

LRESULT CALLBACK RichEditProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    RichEditState* state = ControlOf<RichEditState>(handle);
    if (!state || !state->widget) return DefWindowProcA(handle, message, wParam, lParam);
    RichEditWidget* edit = state->widget;
    switch (message) {
        case WM_SETTEXT: AssignBytes(*state, lParam ? reinterpret_cast<const char*>(lParam) : ""); return TRUE;
        case WM_GETTEXT: return CopyTextOut(state->text.Bytes(), wParam, lParam);
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(state->text.ByteLength());
        case WM_SETFONT:
            if (const std::optional<QFont> font = FontOf(reinterpret_cast<HFONT>(wParam))) {
                state->baseFont = *font;
                ApplyDefaultFont(*state);
            }
            return DefWindowProcA(handle, message, wParam, lParam);
        case EM_LIMITTEXT:
        case EM_EXLIMITTEXT: {
            const auto limit = static_cast<std::size_t>(message == EM_LIMITTEXT ? wParam : static_cast<WPARAM>(lParam));
            state->limit = limit ? limit : kMaximumLimit;
            return 0;
        }
        case EM_GETLIMITTEXT: return static_cast<LRESULT>(state->limit);
        case EM_SETSEL: SelectRange(*state, static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
        case EM_GETSEL: {
            const auto from = static_cast<DWORD>(state->SelectionMin());
            const auto to = static_cast<DWORD>(state->SelectionMax());
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
            return (from > 0xFFFF || to > 0xFFFF) ? -1 : MAKELPARAM(from, to);
        }
        case EM_EXSETSEL: {
            if (!lParam) return 0;
            const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
            SelectRange(*state, range->cpMin, range->cpMax);
            return static_cast<LRESULT>(state->SelectionMax());
        }
        case EM_EXGETSEL:
            if (lParam) {
                auto* range = reinterpret_cast<CHARRANGE*>(lParam);
                range->cpMin = static_cast<LONG>(state->SelectionMin());
                range->cpMax = static_cast<LONG>(state->SelectionMax());
            }
            return 0;
        case EM_REPLACESEL: {
            // What would take the text past its limit is dropped.
            std::string_view bytes = lParam ? reinterpret_cast<const char*>(lParam) : "";
            const std::size_t kept = state->text.ByteLength() - (state->SelectionMax() - state->SelectionMin());
            const std::size_t room = state->limit > kept ? state->limit - kept : 0;
            if (bytes.size() > room) bytes = bytes.substr(0, room);
            ReplaceBytes(*state, state->SelectionMin(), state->SelectionMax(), bytes);
            // A replacement that cannot be undone (wParam FALSE) leaves, as
            // on Windows, nothing before it to undo either: an undo would
            // take the text back to what it no longer is.
            QTextDocument* document = edit->document();
            if (!wParam && (document->isUndoAvailable() || document->isRedoAvailable())) {
                document->clearUndoRedoStacks();
            }
            return 0;
        }
        case EM_GETTEXTRANGE: {
            if (!lParam) return 0;
            const auto* range = reinterpret_cast<const TEXTRANGEA*>(lParam);
            if (!range->lpstrText) return 0;
            const std::string& bytes = state->text.Bytes();
            const std::size_t from = Clamp(range->chrg.cpMin, bytes.size());
            const std::size_t to = std::max(from, Clamp(range->chrg.cpMax, bytes.size()));
            // The caller's buffer holds the range and a NUL.
            std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                      bytes.begin() + static_cast<std::ptrdiff_t>(to), range->lpstrText);
            range->lpstrText[to - from] = '\0';
            return static_cast<LRESULT>(to - from);
        }
        case EM_SETCHARFORMAT:
            if (!ValidFormat(lParam)) return 0;
            SetCharFormat(*state, wParam, *reinterpret_cast<const CHARFORMATA*>(lParam));
            return TRUE;
        case EM_GETCHARFORMAT:
            if (!ValidFormat(lParam)) return 0;
            return static_cast<LRESULT>(GetCharFormat(*state, wParam, reinterpret_cast<CHARFORMATA*>(lParam)));
        case WM_VSCROLL:
            // The caret at the end stays for later (it is kept in view at the
            // end as well), so that the log's scroll after each append does
            // not wait for it; else it goes first, or keeping it in view
            // later would undo the scroll.
            if (LOWORD(wParam) != SB_BOTTOM || state->active != state->text.ByteLength() ||
                state->anchor != state->active) {
                FlushSelection(*state);
            }
            Scroll(edit->verticalScrollBar(), wParam);
            // The end, also of a range that is still to grow: keeping the
            // caret in view may have moved the bar without a word.
            if (LOWORD(wParam) == SB_BOTTOM && state->atEnd) *state->atEnd = true;
            return 0;
        case WM_HSCROLL:
            FlushSelection(*state);
            Scroll(edit->horizontalScrollBar(), wParam);
            return 0;
        case WM_KEYDOWN:
            if (!IsTypingKey(wParam)) {
                FlushSelection(*state);
                ReplayKey(edit, handle, message, wParam, lParam, false);
            }
            return 0;
        case WM_CHAR: TypeCharacter(*state, static_cast<char32_t>(wParam)); return 0;
        default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}
