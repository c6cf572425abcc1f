// Inside the desktop support only: whether the window thread is running one
// of the steps of Desktop.h now. Input made there is left to the loop that
// runs the step (a modal dialog's, with its own key handling) rather than
// served by a loop of the support's own inside it.
#pragma once

bool InsideWindowThreadStep();

// Marks the running of a step for as long as it lives.
class WindowThreadStepScope {
public:
    WindowThreadStepScope();
    ~WindowThreadStepScope();
    WindowThreadStepScope(const WindowThreadStepScope&) = delete;
    WindowThreadStepScope& operator=(const WindowThreadStepScope&) = delete;
};
