// The platform's system colours where Qt's own differ from them.
#pragma once

// Gives Qt's application palette the platform's colours, once, before the
// first window; window thread.
void UseSystemColors();
