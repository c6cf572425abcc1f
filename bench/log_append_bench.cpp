// How an append to the log costs as the log grows: the log's own sequence of
// messages (select the end, replace the selection, scroll, format the piece,
// put the caret behind it) for 100,000 pieces, timed in batches. The cost of
// one append should stay flat, not grow with the text.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/window_internal.h"

namespace {

void Select(HWND log, LONG from, LONG to) {
    CHARRANGE range{from, to};
    SendMessageA(log, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void Format(HWND log, const CHARFORMATA& format) {
    SendMessageA(log, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

void Append(HWND log, const char* piece, COLORREF colour, bool bold) {
    const int start = GetWindowTextLengthA(log);
    SendMessageA(log, EM_SETSEL, static_cast<WPARAM>(start), start);
    SendMessageA(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece));
    SendMessageA(log, WM_VSCROLL, SB_BOTTOM, 0);
    const int end = GetWindowTextLengthA(log);
    CHARFORMATA base{};
    base.cbSize = sizeof base;
    SendMessageA(log, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&base));
    Select(log, start, end);
    Format(log, base);
    CHARFORMATA kind{};
    kind.cbSize = sizeof kind;
    kind.dwMask = CFM_COLOR | (bold ? CFM_BOLD : 0);
    kind.dwEffects = bold ? CFE_BOLD : 0;
    kind.crTextColor = colour;
    Select(log, bold ? start + 1 : start, end);
    Format(log, kind);
    Select(log, end, end);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const int total = argc > 1 ? std::atoi(argv[1]) : 100000;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "Kestrune.Bench";
    RegisterClassExA(&windowClass);
    HWND main = CreateWindowExA(0, "Kestrune.Bench", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                           nullptr, nullptr);
    HWND log = CreateWindowExA(0, "RichEdit", "",
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOHSCROLL |
                                   ES_READONLY,
                               2, 134, 588, 146, main, nullptr, nullptr, nullptr);
    const char* pieces[] = {"< eine gesendete Zeile\r\n", "> empfangen ohne Zeilenende", "! Verbindung steht\r\n",
                            "> endet mit CR\r", "\nund beginnt mit LF\r\n", " \r\n"};
    const COLORREF colours[] = {RGB(0, 0, 255), RGB(255, 0, 0), 0, RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0)};
    std::printf("%10s %14s\n", "pieces", "us per append");
    QElapsedTimer batch;
    batch.start();
    int batchStart = 0;
    for (int i = 1; i <= total; ++i) {
        const int k = i % 6;
        Append(log, pieces[k], colours[k], k == 2);
        if (i % 100 == 0) ProcessPendingMessages(0);  // the loop runs between appends
        if (i == 1000 || i == 10000 || i == 50000 || i == total) {
            std::printf("%10d %14.1f\n", i, static_cast<double>(batch.nsecsElapsed()) / 1000.0 / (i - batchStart));
            batch.restart();
            batchStart = i;
        }
    }
    std::printf("log length: %d bytes\n", GetWindowTextLengthA(log));
    EndWindowThread();
    return 0;
}
