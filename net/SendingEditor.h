// The input editor's side of sending typed text: a text stays at the start
// of the editor until it has gone out whole; one that failed stays there for
// good, with its line end. Window thread only.
#pragma once

#include <cstddef>
#include <string>

#include "app/AppContext.h"

// The editor's text; false when there is no memory for it.
bool ReadEditor(HWND editor, std::string* text);
// Where what is new in the editor's text typed begins: behind the failed
// texts kept at its start and the texts that wait after them; 0 when the
// editor no longer begins with them (it was changed otherwise). The caller
// holds pendingLock.
std::size_t WaitingEnd(const AppContext& context, const std::string& typed);
// The editor once pending text done, taken off the queue, has ended.
void SettleInEditor(AppContext& context, const PendingText& done, bool sentWhole);
