// Data that went over the connection: it is counted where it went, and its
// log piece and the new byte total are shown together, so that the worker
// hands them to the window thread once.
#include "app/AppContext.h"
#include "log/ByteCounters.h"
#include "app/PrivateMessages.h"

void AppContext::AppendTransfer(const char* text, LogKind kind, std::int32_t bytes) {
    const TransferPiece piece{text, kind, AddTransferredBytes(*this, kind, bytes)};
    SendMessageA(mainWindow, UM_APPEND_TRANSFER, 0, reinterpret_cast<LPARAM>(&piece));
}

void AppContext::WriteTransfer(const TransferPiece& piece) {
    WriteLogPiece(piece.text, piece.kind);
    ShowTransferredBytes(*this, piece.kind, piece.total);
}
