// The log: pieces of four kinds appended to the read-only rich edit, each
// coloured by its kind, the oldest lines dropped once the text passes its
// limit (log/LogTrim). Only the window thread writes it, so two appends
// never interleave.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "app/AppContext.h"
#include "app/PrivateMessages.h"
#include "log/LogTrim.h"

namespace {

struct KindFormat {
    const char* prefix;
    const char* lineEnd;
    COLORREF colour;
    bool bold;  // from the second character on: the "!" keeps the default format
};

const KindFormat kSentFormat{"< ", "", RGB(0, 0, 255), false};
const KindFormat kReceivedFormat{"> ", "", RGB(255, 0, 0), false};
const KindFormat kNoticeFormat{"! ", "\r\n", RGB(0, 0, 0), true};
const KindFormat kPlainFormat{"", "\r\n", RGB(0, 255, 0), false};

const KindFormat& FormatOf(std::int32_t kind) {
    switch (kind) {
        case Sent: return kSentFormat;
        case Received: return kReceivedFormat;
        case Notice: return kNoticeFormat;
        default: return kPlainFormat;
    }
}

void SelectRange(HWND view, std::int32_t from, std::int32_t to) {
    CHARRANGE range{from, to};
    SendMessageA(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void FormatSelection(HWND view, const CHARFORMATA& format) {
    SendMessageA(view, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

// Read only where a piece needs it (a notice's "!"), not on every append.
CHARFORMATA DefaultFormat(HWND view) {
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    SendMessageA(view, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    return format;
}

}  // namespace

void AppContext::AppendLog(const char* text, LogKind kind) {
    // The log belongs to the window thread, which writes each piece as one
    // unit. Sent there, the message runs the main window's procedure at once;
    // sent from the worker, it waits until the window thread has written it.
    SendMessageA(mainWindow, UM_APPEND_LOG, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(text));
}

void AppContext::WriteLogPiece(const char* text, LogKind kind) {
    if (!IsWindow(logView)) return;  // no log window (not created yet, or gone)
    if (kind < Sent || kind > Plain) kind = Plain;
    const KindFormat& format = FormatOf(kind);
    if (!text) text = "";

    const std::size_t prefixLength = std::strlen(format.prefix);
    const std::size_t textLength = std::strlen(text);
    const std::size_t lineEndLength = std::strlen(format.lineEnd);
    std::unique_ptr<char[]> piece(new (std::nothrow) char[prefixLength + textLength + lineEndLength + 1]);
    if (!piece) return;  // out of memory: this piece is not logged
    char* end = piece.get();
    std::memcpy(end, format.prefix, prefixLength);
    end += prefixLength;
    std::memcpy(end, text, textLength);
    end += textLength;
    std::memcpy(end, format.lineEnd, lineEndLength + 1);

    // The control takes the whole piece: its limit lies above the length
    // the trimming lets the text reach.
    if (static_cast<std::size_t>(SendMessageA(logView, EM_GETLIMITTEXT, 0, 0)) < kLogControlLimit) {
        SendMessageA(logView, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(kLogControlLimit));
    }
    // The edit is drawn once, when it is done: a control that draws each
    // step (Wine's: the trim, the insert, the scroll, every format) takes
    // four times as long for an append.
    SendMessageA(logView, WM_SETREDRAW, FALSE, 0);
    const LogTrimResult trimmed = TrimLogFront(logView, logSpans, prefixLength + textLength + lineEndLength);
    formattedSpans = std::max(0, formattedSpans - trimmed.spans);
    formattedEnd = std::max(0, formattedEnd - trimmed.bytes);

    // Appended at the end, never rewriting what is there, so an append costs
    // time in proportion to the piece, not to the whole log.
    const int oldLength = GetWindowTextLengthA(logView);
    SendMessageA(logView, EM_SETSEL, static_cast<WPARAM>(oldLength), static_cast<LPARAM>(oldLength));
    SendMessageA(logView, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.get()));
    SendMessageA(logView, WM_VSCROLL, SB_BOTTOM, 0);
    const int newLength = GetWindowTextLengthA(logView);

    // What the control actually took, which is all of it unless it is full.
    const LogSpan span{newLength > oldLength ? newLength - oldLength : 0, kind};
    logSpans.Append(&span, sizeof span);
    RecolorLog();
    SendMessageA(logView, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(logView, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void AppContext::RecolorLog() {
    // The spans formatted before keep their formats: only the log writes to
    // the control and it never changes earlier text.
    std::int32_t start = formattedEnd;
    std::int32_t index = formattedSpans;
    const std::int32_t count = logSpans.GetCount();
    for (; index < count; ++index) {
        const auto* span = static_cast<const LogSpan*>(logSpans.GetAt(index));
        if (!span) break;
        const std::int32_t end = start + span->length;
        if (span->length > 0) {
            const KindFormat& format = FormatOf(span->kind);
            // Inserted text takes the format of the text before it, so the
            // weight is set explicitly too: each span is formatted once.
            CHARFORMATA kindFormat{};
            kindFormat.cbSize = sizeof kindFormat;
            kindFormat.dwMask = CFM_COLOR | CFM_BOLD;
            kindFormat.dwEffects = format.bold ? CFE_BOLD : 0;
            kindFormat.crTextColor = format.colour;
            std::int32_t from = start;
            if (format.bold) {
                // The "!" keeps the control's default format.
                SelectRange(logView, start, start + 1);
                FormatSelection(logView, DefaultFormat(logView));
                from = start + 1;
            }
            SelectRange(logView, from, end);
            FormatSelection(logView, kindFormat);
        }
        start = end;
    }
    formattedSpans = index;
    formattedEnd = start;
    SelectRange(logView, start, start);
}
