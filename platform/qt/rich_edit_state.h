// The "RichEdit" control: the exact bytes it was given (RichEditText), the
// Qt document that shows them, and the selection as byte offsets.
#pragma once

#include <QFont>
#include <QPointer>
#include <QTextCharFormat>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/qt/rich_edit_positions.h"
#include "platform/qt/rich_edit_widget.h"
#include "platform/qt/window_table.h"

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
