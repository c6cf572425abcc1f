// "weiteres Fenster": a further, independent instance of the program.
#pragma once

// Starts the running program's own executable by its full path, with no
// arguments, in the current directory. A failure is not reported.
void StartFurtherInstance();
