// Keeping the rich edit's document in step with its bytes, and typing and
// pasting within its limit (rich_edit_sync.cpp).
#pragma once

#include <QString>
#include <cstddef>
#include <string_view>

#include "platform/qt/rich_edit_state.h"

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
