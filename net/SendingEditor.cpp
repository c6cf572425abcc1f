#include "net/SendingEditor.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// Replaces the editor's characters [from, to) by text through the control's
// own selection, so that nothing else in it moves: the user's caret and
// selection stay where they were, shifted by what changed before them. Not
// to be undone, as a rewrite of the whole text was not. On the window
// thread nothing is typed in between.
void ReplaceInEditor(HWND editor, std::size_t from, std::size_t to, const char* text) {
    CHARRANGE user = {};
    SendMessageA(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&user));
    const auto start = static_cast<LONG>(from);
    const auto end = static_cast<LONG>(to);
    const auto inserted = static_cast<LONG>(std::strlen(text));
    // The limit is for what the user types: a line end kept behind a failed
    // text goes in also where the editor is full.
    const LRESULT limit = SendMessageA(editor, EM_GETLIMITTEXT, 0, 0);
    const LRESULT needed = GetWindowTextLengthA(editor) - (end - start) + inserted;
    if (needed > limit) SendMessageA(editor, EM_EXLIMITTEXT, 0, needed);
    CHARRANGE range = {start, end};
    SendMessageA(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    SendMessageA(editor, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
    if (needed > limit) SendMessageA(editor, EM_EXLIMITTEXT, 0, limit);
    const auto shifted = [&](LONG at) { return at >= end ? at - (end - start) + inserted : std::min(at, start); };
    CHARRANGE kept = {shifted(user.cpMin), shifted(user.cpMax)};
    SendMessageA(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&kept));
}

bool NothingWaits(AppContext& context) {
    std::lock_guard<std::mutex> lock(context.pendingLock);
    return context.pendingTexts.empty();
}

}  // namespace

bool ReadEditor(HWND editor, std::string* text) {
    try {
        const int length = GetWindowTextLengthA(editor);
        text->assign(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
        GetWindowTextA(editor, text->data(), static_cast<int>(text->size()));
        text->resize(std::strlen(text->c_str()));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::size_t WaitingEnd(const AppContext& context, const std::string& typed) {
    std::size_t end = context.keptInput.size();
    if (typed.compare(0, end, context.keptInput) != 0) return 0;
    for (const PendingText& text : context.pendingTexts) {
        if (typed.compare(end, text.textLength, text.bytes, 0, text.textLength) != 0) return 0;
        end += text.textLength;
    }
    return end;
}

// Sent whole, the text leaves the editor. Failed, it stays, with its line
// end behind it, so that sending the editor again gives the same lines; the
// texts that wait go on behind it. Once nothing waits, the last line of the
// editor needs no line end of its own: the send adds it. An editor changed
// otherwise is left as it is.
void SettleInEditor(AppContext& context, const PendingText& done, bool sentWhole) {
    const HWND editor = context.inputEdit;
    std::string& kept = context.keptInput;
    const bool nothingWaits = NothingWaits(context);
    const std::size_t at = kept.size();
    const std::size_t end = at + done.textLength;
    std::string current;
    const bool inPlace = ReadEditor(editor, &current) && current.compare(0, at, kept) == 0 &&
                         current.compare(at, done.textLength, done.bytes, 0, done.textLength) == 0;
    if (!inPlace) {
        kept.clear();
    } else if (sentWhole) {
        // The line end kept behind the failed text before it goes too when
        // it would end the editor.
        const bool lastLineEnd = nothingWaits && at > 0 && end == current.size();
        ReplaceInEditor(editor, lastLineEnd ? at - 2 : at, end, "");
    } else if (!nothingWaits || end < current.size()) {
        ReplaceInEditor(editor, end, end, "\r\n");
        try {
            kept.assign(current, 0, end).append("\r\n");
        } catch (const std::bad_alloc&) {
            kept.clear();
        }
    }
    if (nothingWaits) kept.clear();
}
