#include "tests/support/FullBacklogListener.h"

#include "tests/support/PeerSockets.h"

FullBacklogListener::FullBacklogListener() {
    namespace sockets = peer_sockets;
    listener_ = sockets::Open();
    if (listener_ == kNoPeerSocket || !sockets::Listen(listener_, 0, false, 0)) return;
    port_ = sockets::LocalPort(listener_);
    // Never accepted: connect until one no longer completes.
    for (int i = 0; i < 16; ++i) {
        const PeerSocket filler = sockets::BeginConnect(port_);
        if (filler == kNoPeerSocket) return;
        fillers_.push_back(filler);
        if (sockets::WaitConnected(filler, 300) == sockets::ConnectState::UnderWay) {
            full_ = true;
            return;
        }
    }
}

FullBacklogListener::~FullBacklogListener() {
    for (const PeerSocket filler : fillers_) peer_sockets::Close(filler);
    if (listener_ != kNoPeerSocket) peer_sockets::Close(listener_);
}
