// What a screen reader learns through Qt's accessibility interface, as the
// platform's own accessibility layer tells it: top-level windows are frames
// and dialogs, an edit field preceded by a static text is named by that text,
// and a one-line "RichEdit" field says it is single-line.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <algorithm>

#include "platform/qt/accessibility.h"
#include "platform/qt/dialog_class.h"
#include "platform/qt/rich_edit_widget.h"
#include "platform/qt/top_level_window.h"
#include "platform/qt/window_classes.h"
#include "platform/qt/window_table.h"

namespace {

QTextBoundaryFinder::BoundaryType FinderType(QAccessible::TextBoundaryType boundary) {
    switch (boundary) {
        case QAccessible::CharBoundary: return QTextBoundaryFinder::Grapheme;
        case QAccessible::WordBoundary: return QTextBoundaryFinder::Word;
        default: return QTextBoundaryFinder::Sentence;
    }
}

// The "RichEdit" field: Qt's interface of its editor would call every field
// multi-line. It reads the editor's text; a cursor or selection set through
// it is taken as the user's own. It edits nothing: text changes go through
// the control, as typing does.
class RichEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit RichEditAccessible(RichEditWidget* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectableText = true;
        state.multiLine = !Edit()->SingleLine();
        state.readOnly = Edit()->isReadOnly();
        state.editable = !Edit()->isReadOnly();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? Edit()->toPlainText() : QAccessibleWidget::text(kind);
    }

    void selection(int index, int* start, int* end) const override {
        const QTextCursor cursor = Edit()->textCursor();
        const bool selected = index == 0 && cursor.hasSelection();
        *start = selected ? cursor.selectionStart() : 0;
        *end = selected ? cursor.selectionEnd() : 0;
    }
    int selectionCount() const override { return Edit()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override {
        QTextCursor cursor = Edit()->textCursor();
        cursor.clearSelection();
        Edit()->setTextCursor(cursor);
    }
    void setSelection(int, int start, int end) override {
        QTextCursor cursor = CursorAt(start);
        cursor.setPosition(Clamped(end), QTextCursor::KeepAnchor);
        Edit()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return Edit()->textCursor().position(); }
    void setCursorPosition(int position) override { Edit()->setTextCursor(CursorAt(position)); }
    QString text(int start, int end) const override { return Edit()->toPlainText().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Edit()->toPlainText().size()); }
    QRect characterRect(int offset) const override {
        const QRect rect = Edit()->cursorRect(CursorAt(offset));
        return QRect(Edit()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Edit()->cursorForPosition(Edit()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int start, int) override {
        Edit()->setTextCursor(CursorAt(start));
        Edit()->ensureCursorVisible();
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return QString();
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
        Unit(offset, boundary, start, end);
        return text(*start, *end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
        Unit(offset, boundary, start, end);
        if (*start == 0) {
            *end = 0;
            return QString();
        }
        Unit(*start - 1, boundary, start, end);
        return text(*start, *end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
        Unit(offset, boundary, start, end);
        if (*end >= characterCount()) {
            *start = *end = characterCount();
            return QString();
        }
        Unit(*end, boundary, start, end);
        return text(*start, *end);
    }

private:
    RichEditWidget* Edit() const { return static_cast<RichEditWidget*>(widget()); }
    int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
    QTextCursor CursorAt(int offset) const {
        QTextCursor cursor(Edit()->document());
        cursor.setPosition(Clamped(offset));
        return cursor;
    }

    // The character, word, sentence, line or whole text that holds offset.
    void Unit(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const {
        const QString all = Edit()->toPlainText();
        const int count = static_cast<int>(all.size());
        offset = std::clamp(offset, 0, count);
        if (boundary == QAccessible::NoBoundary || count == 0) {
            *start = 0;
            *end = count;
            return;
        }
        if (boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary) {
            const QTextBlock block = Edit()->document()->findBlock(offset);
            *start = block.position();
            *end = std::min(count, block.position() + block.length());
            return;
        }
        QTextBoundaryFinder finder(FinderType(boundary), all);
        finder.setPosition(std::min(offset, count - 1) + 1);
        *start = static_cast<int>(finder.toPreviousBoundary());
        finder.setPosition(*start);
        *end = static_cast<int>(finder.toNextBoundary());
        if (*start < 0) *start = 0;
        if (*end < 0) *end = count;
    }
};

bool IsDialog(QWidget* window) {
    const WindowObject* object = WindowObjectOf(HandleOf(window));
    return object && object->windowClass && object->windowClass->name == kDialogClassName;
}

// Asked for the most derived class first, so the layer's widgets, classes of
// their own, are never taken for the Qt widgets they are made of.
QAccessibleInterface* LayerInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("RichEditWidget")) {
        if (auto* edit = qobject_cast<RichEditWidget*>(object)) return new RichEditAccessible(edit);
    }
    if (className != QLatin1String("TopLevelWindow")) return nullptr;
    if (auto* window = qobject_cast<TopLevelWindow*>(object)) {
        return new QAccessibleWidget(window, IsDialog(window) ? QAccessible::Dialog : QAccessible::Window);
    }
    return nullptr;
}

void InstallLayerInterfaces() { QAccessible::installFactory(LayerInterface); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallLayerInterfaces)

void NameByTheLabelBefore(QWidget* field) {
    QWidget* parent = field->parentWidget();
    if (!parent) return;
    QWidget* before = nullptr;
    for (QObject* child : parent->children()) {
        if (child == field) break;
        if (auto* widget = qobject_cast<QWidget*>(child)) before = widget;
    }
    if (auto* label = qobject_cast<QLabel*>(before)) label->setBuddy(field);
}
