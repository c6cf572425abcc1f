// The program run whole in a child process of the test (EXPECT_EXIT), its
// window thread driven by stages: steps of a user's session, each run on the
// window thread's timer until it holds, then the close from the main
// window's close box.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/LoopbackPeer.h"

using Stage = std::function<bool()>;

// Runs the program; on the window thread's timer the stages run one after
// the other, each until it returns true; after the last the main window gets
// WM_CLOSE, as from its close box. Then ends the process as main does; one
// that does not end within 40 s ends with exit code 2 and says how far it
// came.
[[noreturn]] void RunProgramClosingAfter(std::vector<Stage> stages);
// Runs the program against a peer listening on loopback, made in the child
// process itself so that it lives as long as the program; accepted, when
// given, runs on the accepted connection.
[[noreturn]] void RunWithPeer(const std::function<std::vector<Stage>(std::uint16_t port)>& stages,
                              const std::function<void(PeerConnection&)>& accepted = {}, bool smallBuffer = false);

// "Verbinden" to 127.0.0.1:port.
Stage ConnectTo(std::uint16_t port);
Stage Connected();
// Holds after ticks of the window thread's timer.
Stage WaitTicks(int ticks);
// Holds while a message box showing text is open.
Stage MessageBoxShowing(const char* text);
