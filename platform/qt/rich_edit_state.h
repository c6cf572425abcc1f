// The "RichEdit" control: the exact bytes it was given (RichEditText), the
// Qt document that shows them, and the selection as byte offsets.
#pragma once

#include <QFont>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCharFormat>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/qt/rich_edit_positions.h"
#include "platform/qt/window_object.h"

class RichEditWidget : public QPlainTextEdit {
    // A class of its own for Qt's accessibility interface (accessibility.cpp).
    Q_OBJECT

public:
    RichEditWidget(HWND handle, bool singleLine, QWidget* parent);
    bool SingleLine() const { return singleLine_; }

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CentreLine();

    HWND handle_;
    bool singleLine_;
};

class RichEditState : public ControlState {
public:
    HWND handle = nullptr;
    QPointer<RichEditWidget> widget;
    RichEditText text;
    std::size_t anchor = 0;  // the selection, in bytes
    std::size_t active = 0;
    std::size_t limit = 32767;  // what the user may type, in bytes
    bool multiLine = false;
    bool readOnly = false;
    bool syncing = false;  // the layer itself is changing the document
    bool selectionDirty = false;
    bool flushPosted = false;
    // A log that does not wrap: whether its view stays at the end as its
    // range grows.
    std::shared_ptr<bool> atEnd;
    // What the layer inserted last, in document positions, all of it in one
    // format, as long as the document has not changed since: a format set
    // inside it (the log colours each piece it appends) needs no walk
    // through the runs of its lines.
    struct InsertedRun {
        std::size_t from = 0;
        std::size_t to = 0;
        QTextCharFormat format;
    };
    std::optional<InsertedRun> lastInserted;
    // The format for text typed or inserted at the caret next (set on an
    // empty selection).
    std::optional<QTextCharFormat> insertionFormat;
    // The default format: the font of WM_SETFONT with these effects.
    QFont baseFont;
    bool defaultBold = false;
    bool defaultItalic = false;
    bool defaultUnderline = false;
    std::optional<QColor> defaultColor;

    std::size_t SelectionMin() const { return std::min(anchor, active); }
    std::size_t SelectionMax() const { return std::max(anchor, active); }
};

// Keeping the document in step with the bytes (rich_edit_sync.cpp).
void AssignBytes(RichEditState& state, std::string_view bytes);
// Replaces bytes [from, to) and puts the caret behind the new bytes.
void ReplaceBytes(RichEditState& state, std::size_t from, std::size_t to, std::string_view bytes);
void SetByteSelection(RichEditState& state, std::size_t anchor, std::size_t active);
void FlushSelection(RichEditState& state);
void UserChangedDocument(RichEditState& state, int position, int removed, int added);
void UserMovedSelection(RichEditState& state);
// Typing and pasting, within the control's limit.
void TypeCharacter(RichEditState& state, char32_t character);
void PasteText(RichEditState& state, const QString& text);

// Character formats (rich_edit_format.cpp).
void ApplyDefaultFont(RichEditState& state);
void SetCharFormat(RichEditState& state, WPARAM scope, const CHARFORMATA& format);
DWORD GetCharFormat(RichEditState& state, WPARAM scope, CHARFORMATA* format);
