// The bytes are what the control holds; the document shows them. Changes
// made through messages go to the bytes first and reach the document as the
// smallest edit; changes the user makes in the widget go back to the bytes.
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/qt/rich_edit_layout.h"
#include "platform/qt/rich_edit_state.h"
#include "platform/qt/rich_edit_sync.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_table.h"

namespace {

class Syncing {
public:
    explicit Syncing(RichEditState& state) : state_(state), saved_(state.syncing) { state_.syncing = true; }
    ~Syncing() { state_.syncing = saved_; }
    Syncing(const Syncing&) = delete;
    Syncing& operator=(const Syncing&) = delete;

private:
    RichEditState& state_;
    bool saved_;
};

QString ToQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string DocumentText(QTextDocument* document, std::size_t from, std::size_t to) {
    if (to <= from) return {};
    QTextCursor cursor(document);
    cursor.setPosition(static_cast<int>(from));
    cursor.setPosition(static_cast<int>(to), QTextCursor::KeepAnchor);
    return cursor.selectedText().toStdU16String();
}

std::size_t DocumentLength(QTextDocument* document) {
    return static_cast<std::size_t>(std::max(0, document->characterCount() - 1));
}

// The format text inserted at a position takes: that of the first character
// it replaces, else that of the character before it.
QTextCharFormat FormatAt(QTextDocument* document, std::size_t position, bool replacing) {
    QTextCursor cursor(document);
    const std::size_t length = DocumentLength(document);
    cursor.setPosition(static_cast<int>(std::min(position + (replacing ? 1 : 0), length)));
    return cursor.charFormat();
}

void ApplyEdit(RichEditState& state, const RichEditText::DocumentEdit& edit, const QTextCharFormat* format) {
    if (!state.widget || (edit.removed == 0 && edit.inserted.empty())) return;
    QTextDocument* document = state.widget->document();
    Syncing syncing(state);
    const RichEditLayout::Estimating estimating(document);
    QTextCursor cursor(document);
    // In an edit block the cursor does not lay out the line it moves to or
    // ends in to find its x position.
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(edit.start));
    cursor.setPosition(static_cast<int>(edit.start + edit.removed), QTextCursor::KeepAnchor);
    QTextCharFormat insertFormat;
    if (edit.inserted.empty()) {
        cursor.removeSelectedText();
    } else {
        insertFormat = format ? *format : FormatAt(document, edit.start, edit.removed > 0);
        cursor.insertText(ToQString(edit.inserted), insertFormat);
    }
    cursor.endEditBlock();
    // Told of the change, the document's listener has forgotten the run
    // before.
    if (!edit.inserted.empty()) {
        state.lastInserted = RichEditState::InsertedRun{edit.start, edit.start + edit.inserted.size(), insertFormat};
    }
}

void PostFlush(RichEditState& state) {
    if (state.flushPosted || !state.widget) return;
    state.flushPosted = true;
    const HWND handle = state.handle;
    QMetaObject::invokeMethod(
        state.widget,
        [handle] {
            if (!IsWindowThread() || !LayerAliveHere()) return;
            if (RichEditState* s = ControlOf<RichEditState>(handle)) {
                s->flushPosted = false;
                FlushSelection(*s);
            }
        },
        Qt::QueuedConnection);
}

// Makes the document show exactly what the bytes decode to in
// [from, to) of the document (to as the document stands now).
void Reconcile(RichEditState& state, std::size_t from, std::size_t actualTo, std::size_t expectedTo) {
    QTextDocument* document = state.widget->document();
    const std::u16string actual = DocumentText(document, from, actualTo);
    const std::u16string expected = state.text.DocumentText(from, expectedTo);
    if (actual == expected) return;
    RichEditText::DocumentEdit edit;
    edit.start = from;
    edit.removed = actualTo - from;
    edit.inserted = expected;
    ApplyEdit(state, edit, nullptr);
}

}  // namespace

void AssignBytes(RichEditState& state, std::string_view bytes) {
    const RichEditText::DocumentEdit edit = state.text.Assign(bytes);
    if (state.widget) {
        Syncing syncing(state);
        // New text takes the default format, not the one at the caret
        // (which the widget's setPlainText would keep), and cannot be undone.
        state.widget->setCurrentCharFormat(QTextCharFormat());
        state.widget->setPlainText(ToQString(edit.inserted));
    }
    state.insertionFormat.reset();
    SetByteSelection(state, 0, 0);
}

void ReplaceBytes(RichEditState& state, std::size_t from, std::size_t to, std::string_view bytes) {
    const std::optional<QTextCharFormat> format = state.insertionFormat;
    const RichEditText::DocumentEdit edit = state.text.Replace(from, to, bytes);
    ApplyEdit(state, edit, format ? &*format : nullptr);
    const std::size_t caret = std::min(from, state.text.ByteLength()) + bytes.size();
    SetByteSelection(state, caret, caret);
}

void SetByteSelection(RichEditState& state, std::size_t anchor, std::size_t active) {
    const std::size_t length = state.text.ByteLength();
    anchor = std::min(anchor, length);
    active = std::min(active, length);
    if (anchor != state.anchor || active != state.active) state.insertionFormat.reset();
    state.anchor = anchor;
    state.active = active;
    state.selectionDirty = true;
    PostFlush(state);
}

void FlushSelection(RichEditState& state) {
    if (!state.selectionDirty || !state.widget) return;
    state.selectionDirty = false;
    const auto anchor = static_cast<int>(state.text.DocumentFromByte(state.anchor));
    const auto active = static_cast<int>(state.text.DocumentFromByte(state.active));
    const RichEditLayout::Estimating estimating(state.widget->document(), anchor, active);
    QTextCursor cursor(state.widget->document());
    cursor.setPosition(anchor);
    cursor.setPosition(active, QTextCursor::KeepAnchor);
    Syncing syncing(state);
    state.widget->setTextCursor(cursor);
}

void UserMovedSelection(RichEditState& state) {
    if (state.syncing || state.selectionDirty || !state.widget) return;
    if (DocumentLength(state.widget->document()) != state.text.DocumentLength()) return;
    const QTextCursor cursor = state.widget->textCursor();
    const std::size_t anchor = state.text.ByteFromDocument(static_cast<std::size_t>(cursor.anchor()));
    const std::size_t active = state.text.ByteFromDocument(static_cast<std::size_t>(cursor.position()));
    if (anchor != state.anchor || active != state.active) state.insertionFormat.reset();
    state.anchor = anchor;
    state.active = active;
}

void UserChangedDocument(RichEditState& state, int position, int removed, int added) {
    if (state.syncing || !state.widget) return;
    QTextDocument* document = state.widget->document();
    const std::size_t oldLength = state.text.DocumentLength();
    const std::size_t newLength = DocumentLength(document);
    const auto pos = static_cast<std::size_t>(std::max(0, position));
    std::size_t oldEnd = pos + static_cast<std::size_t>(std::max(0, removed));
    std::size_t newEnd = pos + static_cast<std::size_t>(std::max(0, added));
    if (pos > oldLength || oldEnd > oldLength + 1 || newEnd > newLength + 1 ||
        static_cast<long long>(newLength) - static_cast<long long>(oldLength) !=
            static_cast<long long>(newEnd) - static_cast<long long>(oldEnd)) {
        // A report that does not add up: take the whole document.
        state.text.Assign(RichEditText::Encode(DocumentText(document, 0, newLength)));
        Reconcile(state, 0, newLength, state.text.DocumentLength());
        state.selectionDirty = false;
        UserMovedSelection(state);
        return;
    }
    // The report counts the final paragraph mark, which is no character here.
    oldEnd = std::min(oldEnd, oldLength);
    newEnd = std::min(newEnd, newLength);
    const std::u16string oldText = state.text.DocumentText(pos, oldEnd);
    const std::u16string newText = DocumentText(document, pos, newEnd);
    const auto [prefix, suffix] = RichEditText::CommonEnds(oldText, newText);
    if (prefix == oldText.size() && prefix == newText.size()) return;  // a change of formats only

    // Whole characters of the old text, so bytes that were not touched stay.
    const std::size_t byteFrom = state.text.ByteFromDocument(pos + prefix);
    const std::size_t byteTo = state.text.ByteFromDocumentCeil(oldEnd - suffix);
    const std::size_t from = state.text.DocumentFromByte(byteFrom);
    const std::size_t to = state.text.DocumentFromByte(byteTo);
    const std::ptrdiff_t userDelta = static_cast<std::ptrdiff_t>(newLength) - static_cast<std::ptrdiff_t>(oldLength);
    const auto toNow = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(to) + userDelta);
    const RichEditText::DocumentEdit edit =
        state.text.Replace(byteFrom, byteTo, RichEditText::Encode(DocumentText(document, from, toNow)));

    // Where the bytes decode differently from what the document shows (a
    // line break typed between CR and LF joins them, say), the document
    // follows the bytes.
    const std::size_t regionFrom = std::min(from, edit.start);
    const std::size_t regionTo = std::max(to, edit.start + edit.removed);
    const std::ptrdiff_t modelDelta =
        static_cast<std::ptrdiff_t>(edit.inserted.size()) - static_cast<std::ptrdiff_t>(edit.removed);
    Reconcile(state, regionFrom, static_cast<std::size_t>(static_cast<std::ptrdiff_t>(regionTo) + userDelta),
              static_cast<std::size_t>(static_cast<std::ptrdiff_t>(regionTo) + modelDelta));
    state.selectionDirty = false;
    UserMovedSelection(state);
}

void TypeCharacter(RichEditState& state, char32_t character) {
    if (state.readOnly) return;
    const std::size_t from = state.SelectionMin();
    const std::size_t to = state.SelectionMax();
    std::string bytes;
    switch (character) {
        case U'\b': {
            if (from != to) {
                ReplaceBytes(state, from, to, "");
            } else if (from > 0) {
                const std::size_t position = state.text.DocumentFromByte(from);
                if (position > 0) ReplaceBytes(state, state.text.ByteFromDocument(position - 1), from, "");
            }
            FlushSelection(state);
            return;
        }
        case U'\r':
        case U'\n':
            if (!state.multiLine) return;
            bytes = "\r\n";
            break;
        case U'\t':
            if (!state.multiLine) return;
            bytes = "\t";
            break;
        default:
            if (character < 0x20 || character == 0x7f || character > 0x10FFFF) return;
            bytes = RichEditText::Encode(QString::fromUcs4(&character, 1).toStdU16String());
            break;
    }
    if (state.text.ByteLength() - (to - from) + bytes.size() > state.limit) return;  // the platform beeps
    ReplaceBytes(state, from, to, bytes);
    FlushSelection(state);
}

void PasteText(RichEditState& state, const QString& text) {
    if (state.readOnly) return;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!state.multiLine) normalized = normalized.section(QLatin1Char('\n'), 0, 0);
    normalized.replace(QLatin1Char('\n'), QChar(RichEditText::kParagraphBreak));
    std::string bytes = RichEditText::Encode(normalized.toStdU16String());
    const std::size_t from = state.SelectionMin();
    const std::size_t to = state.SelectionMax();
    const std::size_t kept = state.text.ByteLength() - (to - from);
    const std::size_t room = state.limit > kept ? state.limit - kept : 0;
    if (bytes.size() > room) {
        // Cut at a character boundary.
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
        if (cut > 0 && bytes[cut - 1] == '\r' && cut < bytes.size() && bytes[cut] == '\n') --cut;
        bytes.resize(cut);
    }
    if (bytes.empty()) return;
    ReplaceBytes(state, from, to, bytes);
    FlushSelection(state);
}
