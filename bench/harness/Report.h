// Figures as script/bench and script/stress collect them: one line each,
// "figure <name> <value> <unit>", and free notes beside them.
#pragma once

#include <string>

void PrintFigure(const std::string& name, double value, const std::string& unit);
void PrintNote(const std::string& text);
// A failed check: printed as "FAIL <text>" and remembered for the exit code.
void Fail(const std::string& text);
bool AnyFailed();
// Ends the process with status 3 after seconds unless disarmed: a run that
// hangs is a failure, not a wait for ever.
void ArmWatchdog(unsigned seconds, const std::string& what);
void DisarmWatchdog();

// A fresh temporary directory made the current one; removed with its files
// (stream files among them) when the object goes.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};
