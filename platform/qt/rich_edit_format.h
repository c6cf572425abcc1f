// The rich edit's character formats (rich_edit_format.cpp).
#pragma once

#include "platform/qt/rich_edit_state.h"
#include "platform/window_system.h"

// Lets the control's procedure set and read character formats; without a widget each call changes
// nothing.
void ApplyDefaultFont(RichEditState& state);
void SetCharFormat(RichEditState& state, WPARAM scope, const CHARFORMATA& format);
DWORD GetCharFormat(RichEditState& state, WPARAM scope, CHARFORMATA* format);
