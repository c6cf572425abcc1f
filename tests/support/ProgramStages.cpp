#include "tests/support/ProgramStages.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app/AppContext.h"
#include "res/resource.h"
#include "tests/support/Desktop.h"
#include "tests/support/ProgramProcess.h"

namespace {

constexpr int kProgramDeadlineS = 40;

}  // namespace

void RunProgramClosingAfter(std::vector<Stage> stages) {
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    // Should a stage never hold or the exit hang, the process ends with a
    // code of its own and says where it stood.
    std::thread([next, count = stages.size()] {
        std::this_thread::sleep_for(std::chrono::seconds(kProgramDeadlineS));
        std::fprintf(stderr, "the program did not end within %d s; %zu of %zu stages had held\n", kProgramDeadlineS,
                     next->load(), count);
        std::fflush(stderr);
        std::_Exit(2);
    }).detach();
    RepeatOnWindowThreadFor((kProgramDeadlineS + 10) * 1000,
                            [next, stages] {
                                if (!app.mainWindow || !IsWindow(app.mainWindow)) return false;
                                while (*next < stages.size() && stages[*next]()) ++*next;
                                if (*next < stages.size()) return false;
                                PostMessageA(app.mainWindow, WM_CLOSE, 0, 0);
                                return true;
                            },
                            10);
    char commandLine[] = "";
    EndAsTheProgramEnds(WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT));
}

void RunWithPeer(const std::function<std::vector<Stage>(std::uint16_t port)>& stages,
                 const std::function<void(PeerConnection&)>& accepted, bool smallBuffer) {
    auto* listener = new PeerListener;
    if (!listener->listening()) std::exit(3);
    if (smallBuffer) listener->ShrinkReceiveBuffer();
    auto* peer = new PeerConnection;
    // Detached: the process ends with the program.
    std::thread([listener, peer, accepted] {
        *peer = listener->Accept(20000);
        if (peer->valid() && accepted) accepted(*peer);
    }).detach();
    RunProgramClosingAfter(stages(listener->port()));
}

Stage ConnectTo(std::uint16_t port) {
    return [port] {
        SetWindowTextA(app.hostEdit, "127.0.0.1");
        SetWindowTextA(app.portEdit, std::to_string(port).c_str());
        SendMessageA(app.mainWindow, WM_COMMAND, IDC_CONNECT, 0);
        return true;
    };
}

Stage Connected() {
    return [] { return app.active.load() == 1; };
}

Stage WaitTicks(int ticks) {
    auto left = std::make_shared<int>(ticks);
    return [left] { return --*left <= 0; };
}

Stage MessageBoxShowing(const char* text) {
    return [text] {
        SeenMessageBox seen;
        return OpenMessageBox(&seen) && seen.text.find(text) != std::string::npos;
    };
}
