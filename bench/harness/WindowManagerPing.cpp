#include "bench/harness/WindowManagerPing.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench/harness/ProcessStats.h"
#include "platform/qt/window_table.h"

namespace {

constexpr double kGiveUpSeconds = 1.0;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Waits for the answer to ping number serial: the window sends the ping
// back to the root window, where this connection hears it.
bool AwaitAnswer(xcb_connection_t* connection, xcb_atom_t ping, std::uint32_t serial, double deadline) {
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool answer = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                                reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[0] == ping &&
                                reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[1] == serial;
            std::free(event);
            if (answer) return true;
        }
        const double left = deadline - Now();
        if (left <= 0 || xcb_connection_has_error(connection)) return false;
        pollfd entry{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&entry, 1, static_cast<int>(left * 1000) + 1);
    }
}

}  // namespace

WindowManagerPing::WindowManagerPing(HWND window, int intervalMs) {
    QWidget* widget = WidgetOf(window);
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || widget == nullptr) return;
    available_ = true;
    const auto id = static_cast<unsigned>(widget->window()->winId());
    thread_ = std::thread([this, id, intervalMs] { Run(id, intervalMs); });
}

WindowManagerPing::~WindowManagerPing() { Stop(); }

void WindowManagerPing::Run(unsigned window, int intervalMs) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The window sends its answer to the root window for the clients that
    // hear of the root's structure (a window manager does).
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(connection, "_NET_WM_PING");
    for (std::uint32_t serial = 1; !stop_; ++serial) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = protocols;
        event.data.data32[0] = ping;
        event.data.data32[1] = serial;
        event.data.data32[2] = window;
        const double sent = Now();
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
        const bool answered = AwaitAnswer(connection, ping, serial, sent + kGiveUpSeconds);
        answers_.push_back((answered ? Now() - sent : kGiveUpSeconds) * 1000);
        const double next = sent + intervalMs / 1000.0;
        while (!stop_ && Now() < next) {
            pollfd none{-1, 0, 0};
            poll(&none, 0, 1);
        }
    }
    xcb_disconnect(connection);
}

std::vector<double> WindowManagerPing::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    std::sort(answers_.begin(), answers_.end());
    return answers_;
}

double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto index = static_cast<std::size_t>(p / 100 * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}
