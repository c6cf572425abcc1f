// The Qt objects of destroyed windows (and of the boxes and dialogs the layer
// shows) are deleted only once no handler of the layer is on the stack: a
// window destroyed in a nested loop (a modal dialog, a message box, the
// open-file dialog) may still be in use by the Qt handler below that loop,
// say the menu whose item opened the dialog. Qt's own deleteLater would run
// in that nested loop.
#pragma once

class QObject;

// Hands object over for deletion; window thread.
void DeleteWhenUnused(QObject* object);
// Deletes what was handed over, when called outside everything the layer
// runs for the program (the outermost message loop level); window thread.
void DeleteUnusedObjects();
