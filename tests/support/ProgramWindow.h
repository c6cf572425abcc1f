// The program's real main window for tests: opened by the same start-up as
// WinMain (class, window, controls, worker, subclassing, 600 x 400), with the
// test thread as the window thread, and closed in order afterwards. Each test
// runs in a fresh temporary current directory, where stream files would go.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/AppContext.h"

// The temporary directory a test runs in.
class TestDirectory {
public:
    const std::filesystem::path& path() const { return path_; }

private:
    friend class ProgramWindowTest;
    std::filesystem::path path_;
};

class ProgramWindowTest : public testing::Test {
public:
    static std::string TextOf(HWND window);
    // The window's rectangle in its parent's client coordinates.
    static RECT PlacementOf(HWND window);

protected:
    void SetUp() override;
    void TearDown() override;

    // Ends the worker loop while this thread keeps serving its window calls,
    // so that request flags stay as the window thread left them.
    static void StopWorkerServing();

    // The test's current directory.
    const TestDirectory& directory() const { return directory_; }

private:
    TestDirectory directory_;
    std::filesystem::path previousDirectory_;
};
