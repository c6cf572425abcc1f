// CHARFORMAT for the rich-edit control: colour, bold, italic, underline of
// byte ranges, of the insertion point and of the control's default.
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <vector>

#include "platform/qt/rich_edit_format.h"
#include "platform/qt/rich_edit_layout.h"
#include "platform/qt/rich_edit_state.h"

namespace {

constexpr DWORD kHandledMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;

QColor ColorOf(COLORREF color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

COLORREF ColorRefOf(const QColor& color) {
    return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()), static_cast<BYTE>(color.blue()));
}

// The effects a character shows, with the control's default filled in.
struct Effects {
    bool autoColor = true;
    COLORREF color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

Effects EffectsOf(const RichEditState& state, const QTextCharFormat& format) {
    Effects effects;
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        effects.autoColor = false;
        effects.color = ColorRefOf(format.foreground().color());
    } else if (state.defaultColor) {
        effects.autoColor = false;
        effects.color = ColorRefOf(*state.defaultColor);
    }
    effects.bold =
        format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold : state.defaultBold;
    effects.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : state.defaultItalic;
    effects.underline =
        format.hasProperty(QTextFormat::TextUnderlineStyle) ? format.fontUnderline() : state.defaultUnderline;
    return effects;
}

COLORREF WindowTextColor(const RichEditState& state) {
    return state.widget ? ColorRefOf(state.widget->palette().color(QPalette::Text)) : 0;
}

void FillFormat(const RichEditState& state, const Effects& effects, DWORD mask, CHARFORMATA* out) {
    out->dwMask = mask;
    out->dwEffects = (effects.autoColor ? CFE_AUTOCOLOR : 0) | (effects.bold ? CFE_BOLD : 0) |
                     (effects.italic ? CFE_ITALIC : 0) | (effects.underline ? CFE_UNDERLINE : 0);
    out->crTextColor = effects.autoColor ? WindowTextColor(state) : effects.color;
}

// Each run of one format in document positions [from, to), block breaks
// included, with the index of its format in the document's formats.
void ForEachRunIndex(QTextDocument* document, int from, int to, const std::function<void(int, int, int)>& visit) {
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start < end) visit(start, end, fragment.charFormatIndex());
        }
        const int breakPosition = block.position() + block.length() - 1;
        const QTextBlock next = block.next();
        if (next.isValid() && breakPosition >= from && breakPosition < to) {
            visit(breakPosition, breakPosition + 1, next.charFormatIndex());
        }
    }
}

// Each run of one format in document positions [from, to), block breaks included.
void ForEachRun(QTextDocument* document, int from, int to,
                const std::function<void(int, int, const QTextCharFormat&)>& visit) {
    const QList<QTextFormat> formats = document->allFormats();
    ForEachRunIndex(document, from, to,
                    [&](int start, int end, int index) { visit(start, end, formats.value(index).toCharFormat()); });
}

void Select(QTextCursor& cursor, int from, int to) {
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
}

QTextCharFormat MergeFormat(const CHARFORMATA& format) {
    QTextCharFormat merge;
    if (format.dwMask & CFM_BOLD) merge.setFontWeight((format.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (format.dwMask & CFM_ITALIC) merge.setFontItalic(format.dwEffects & CFE_ITALIC);
    if (format.dwMask & CFM_UNDERLINE) merge.setFontUnderline(format.dwEffects & CFE_UNDERLINE);
    if ((format.dwMask & CFM_COLOR) && !(format.dwEffects & CFE_AUTOCOLOR))
        merge.setForeground(ColorOf(format.crTextColor));
    return merge;
}

void FormatRange(RichEditState& state, int from, int to, const CHARFORMATA& format) {
    QTextDocument* document = state.widget->document();
    const RichEditLayout::Estimating estimating(document);
    const bool wasSyncing = state.syncing;
    state.syncing = true;
    QTextCursor cursor(document);
    // One edit for all runs: the document is laid out again once, not after
    // every run's change.
    cursor.beginEditBlock();
    if ((format.dwMask & CFM_COLOR) && (format.dwEffects & CFE_AUTOCOLOR)) {
        // The automatic colour is no colour of the character's own.
        std::vector<std::pair<std::pair<int, int>, QTextCharFormat>> runs;
        ForEachRun(document, from, to, [&](int start, int end, const QTextCharFormat& f) {
            if (f.hasProperty(QTextFormat::ForegroundBrush)) runs.push_back({{start, end}, f});
        });
        for (auto& run : runs) {
            run.second.clearForeground();
            Select(cursor, run.first.first, run.first.second);
            cursor.setCharFormat(run.second);
        }
        // The document tells of these changes only when the edit block ends.
        if (!runs.empty()) state.lastInserted.reset();
    }
    const QTextCharFormat merge = MergeFormat(format);
    const std::optional<RichEditState::InsertedRun>& inserted = state.lastInserted;
    if (!merge.properties().isEmpty() && inserted && static_cast<std::size_t>(from) >= inserted->from &&
        static_cast<std::size_t>(to) <= inserted->to) {
        // Inside what was inserted last: one run, its format known.
        QTextCharFormat merged = inserted->format;
        merged.merge(merge);
        if (merged != inserted->format) {
            Select(cursor, from, to);
            cursor.mergeCharFormat(merge);
        }
    } else if (!merge.properties().isEmpty()) {
        // Only the runs the merge changes, decided once per format (a range's
        // runs share a few): the document lays out again all a merge touches,
        // even where every format stays as it was.
        const QList<QTextFormat> formats = document->allFormats();
        int knownIndex = -1;
        bool knownChanges = false;
        std::vector<std::pair<int, int>> changed;
        ForEachRunIndex(document, from, to, [&](int start, int end, int index) {
            if (index != knownIndex) {
                const QTextCharFormat f = formats.value(index).toCharFormat();
                QTextCharFormat merged = f;
                merged.merge(merge);
                knownIndex = index;
                knownChanges = merged != f;
            }
            if (!knownChanges) return;
            if (!changed.empty() && changed.back().second == start) {
                changed.back().second = end;
            } else {
                changed.push_back({start, end});
            }
        });
        for (const auto& [start, end] : changed) {
            Select(cursor, start, end);
            cursor.mergeCharFormat(merge);
        }
    }
    cursor.endEditBlock();
    state.syncing = wasSyncing;
}

void SetDefault(RichEditState& state, const CHARFORMATA& format) {
    if (format.dwMask & CFM_BOLD) state.defaultBold = format.dwEffects & CFE_BOLD;
    if (format.dwMask & CFM_ITALIC) state.defaultItalic = format.dwEffects & CFE_ITALIC;
    if (format.dwMask & CFM_UNDERLINE) state.defaultUnderline = format.dwEffects & CFE_UNDERLINE;
    if (format.dwMask & CFM_COLOR) {
        if (format.dwEffects & CFE_AUTOCOLOR) {
            state.defaultColor.reset();
        } else {
            state.defaultColor = ColorOf(format.crTextColor);
        }
        QPalette palette = state.widget->palette();
        palette.setColor(QPalette::Text, state.defaultColor ? *state.defaultColor : QPalette().color(QPalette::Text));
        state.widget->setPalette(palette);
    }
    ApplyDefaultFont(state);
}

}  // namespace

void ApplyDefaultFont(RichEditState& state) {
    if (!state.widget) return;
    QFont font = state.baseFont;
    if (state.defaultBold) font.setBold(true);
    if (state.defaultItalic) font.setItalic(true);
    if (state.defaultUnderline) font.setUnderline(true);
    state.widget->setFont(font);
}

void SetCharFormat(RichEditState& state, WPARAM scope, const CHARFORMATA& format) {
    if (!state.widget) return;
    if (scope & SCF_ALL) {
        FormatRange(state, 0, static_cast<int>(state.text.DocumentLength()), format);
    } else if (scope & SCF_SELECTION) {
        const auto from = static_cast<int>(state.text.DocumentFromByte(state.SelectionMin()));
        const auto to = static_cast<int>(state.text.DocumentFromByte(state.SelectionMax()));
        if (from == to) {
            // An empty selection sets the format of what is typed there next.
            QTextCursor cursor(state.widget->document());
            cursor.setPosition(from);
            QTextCharFormat next = state.insertionFormat ? *state.insertionFormat : cursor.charFormat();
            if ((format.dwMask & CFM_COLOR) && (format.dwEffects & CFE_AUTOCOLOR)) next.clearForeground();
            next.merge(MergeFormat(format));
            state.insertionFormat = next;
        } else {
            FormatRange(state, from, to, format);
        }
    } else {
        SetDefault(state, format);
    }
}

DWORD GetCharFormat(RichEditState& state, WPARAM scope, CHARFORMATA* out) {
    if (!state.widget) return 0;
    if (!(scope & SCF_SELECTION)) {
        Effects effects;
        effects.autoColor = !state.defaultColor;
        effects.color = state.defaultColor ? ColorRefOf(*state.defaultColor) : 0;
        effects.bold = state.defaultBold;
        effects.italic = state.defaultItalic;
        effects.underline = state.defaultUnderline;
        FillFormat(state, effects, kHandledMask, out);
        return out->dwMask;
    }
    QTextDocument* document = state.widget->document();
    const auto from = static_cast<int>(state.text.DocumentFromByte(state.SelectionMin()));
    const auto to = static_cast<int>(state.text.DocumentFromByte(state.SelectionMax()));
    if (from == to) {
        QTextCursor cursor(document);
        cursor.setPosition(from);
        FillFormat(state, EffectsOf(state, state.insertionFormat ? *state.insertionFormat : cursor.charFormat()),
                   kHandledMask, out);
        return out->dwMask;
    }
    // A property is reported only where the whole range agrees on it.
    DWORD mask = kHandledMask;
    bool first = true;
    Effects reference;
    ForEachRun(document, from, to, [&](int, int, const QTextCharFormat& format) {
        const Effects effects = EffectsOf(state, format);
        if (first) {
            reference = effects;
            first = false;
            return;
        }
        if (effects.autoColor != reference.autoColor || (!effects.autoColor && effects.color != reference.color)) {
            mask &= ~static_cast<DWORD>(CFM_COLOR);
        }
        if (effects.bold != reference.bold) mask &= ~static_cast<DWORD>(CFM_BOLD);
        if (effects.italic != reference.italic) mask &= ~static_cast<DWORD>(CFM_ITALIC);
        if (effects.underline != reference.underline) mask &= ~static_cast<DWORD>(CFM_UNDERLINE);
    });
    FillFormat(state, reference, mask, out);
    return mask;
}
