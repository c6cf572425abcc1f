# Every source of the program, listed by hand: one list per concern, one
# file per line, sorted. Whoever adds or removes a source file changes its
# list here; CMakeLists.txt picks the lists for the system being built.

# The window system over Qt 6 (Linux).
set(KESTRUNE_WINDOW_SYSTEM_QT_SOURCES
    platform/qt/accessibility.cpp
    platform/qt/button_control.cpp
    platform/qt/controls_common.cpp
    platform/qt/deferred_deletion.cpp
    platform/qt/dialog_box.cpp
    platform/qt/dialog_class.cpp
    platform/qt/dialog_create.cpp
    platform/qt/dialog_keys.cpp
    platform/qt/dialog_resource.cpp
    platform/qt/dialog_units.cpp
    platform/qt/edit_control.cpp
    platform/qt/fonts.cpp
    platform/qt/geometry.cpp
    platform/qt/geometry_metrics.cpp
    platform/qt/group_box.cpp
    platform/qt/icon_resource.cpp
    platform/qt/icons.cpp
    platform/qt/init.cpp
    platform/qt/key_input.cpp
    platform/qt/key_translation.cpp
    platform/qt/layer_texts.cpp
    platform/qt/menu_bar.cpp
    platform/qt/menu_resource.cpp
    platform/qt/message_box.cpp
    platform/qt/message_queue.cpp
    platform/qt/modal_loop.cpp
    platform/qt/module_resources.cpp
    platform/qt/open_file_dialog.cpp
    platform/qt/resource_bytes.cpp
    platform/qt/resource_file.cpp
    platform/qt/rich_edit_control.cpp
    platform/qt/rich_edit_format.cpp
    platform/qt/rich_edit_layout.cpp
    platform/qt/rich_edit_positions.cpp
    platform/qt/rich_edit_sync.cpp
    platform/qt/rich_edit_widget.cpp
    platform/qt/scroll_info.cpp
    platform/qt/shell_execute.cpp
    platform/qt/static_control.cpp
    platform/qt/system_colors.cpp
    platform/qt/text.cpp
    platform/qt/thread_handoff.cpp
    platform/qt/top_level_window.cpp
    platform/qt/window_classes.cpp
    platform/qt/window_lifecycle.cpp
    platform/qt/window_procedures.cpp
    platform/qt/window_state.cpp
    platform/qt/window_table.cpp
)

# Windows Sockets over POSIX sockets (Linux).
set(KESTRUNE_SOCKETS_POSIX_SOURCES
    platform/posix/address_text.cpp
    platform/posix/host_lookup.cpp
    platform/posix/posix_poll.cpp
    platform/posix/posix_resolver.cpp
    platform/posix/posix_socket_calls.cpp
    platform/posix/socket_address.cpp
    platform/posix/socket_connect.cpp
    platform/posix/socket_errors.cpp
    platform/posix/socket_lifecycle.cpp
    platform/posix/socket_options.cpp
    platform/posix/socket_select.cpp
    platform/posix/socket_server.cpp
    platform/posix/socket_startup.cpp
    platform/posix/socket_table.cpp
    platform/posix/socket_transfer.cpp
)

# The kernel: threads, time, files and the module's path (Linux).
set(KESTRUNE_KERNEL_POSIX_SOURCES
    platform/posix/file_size_signal.cpp
    platform/posix/files.cpp
    platform/posix/module_file_name.cpp
    platform/posix/threads.cpp
)

# What the layer adds to the system's own API (Windows).
set(KESTRUNE_LAYER_WIN32_SOURCES
    platform/win32/files.cpp
)

# The layer's main() on Linux: creates Qt's application object and calls WinMain.
set(KESTRUNE_ENTRY_QT_SOURCES
    platform/entry/graphical_session.cpp
    platform/entry/main.cpp
)

# The program's resources on Windows.
set(KESTRUNE_RES_WIN32_SOURCES
    res/Kestrune2.rc
)

# The application, the same sources on every system.
set(KESTRUNE_CORE_SOURCES
    app/AppContext.cpp
    app/Buttons.cpp
    app/Worker.cpp
    log/ByteCounters.cpp
    log/LogSpanList.cpp
    log/LogTrim.cpp
    log/LogView.cpp
    log/StreamCapture.cpp
    log/StreamCopy.cpp
    log/StreamNotices.cpp
    log/StreamPath.cpp
    log/StreamTextCopy.cpp
    log/TransferLog.cpp
    net/AttemptTarget.cpp
    net/ClientConnection.cpp
    net/Disconnect.cpp
    net/FreshSocket.cpp
    net/OwnServer.cpp
    net/PortText.cpp
    net/ReceiveBuffer.cpp
    net/Receiving.cpp
    net/Sending.cpp
    net/SendingEditor.cpp
    net/SocketPoll.cpp
    tools/AddressLookup.cpp
    tools/DialogPlacement.cpp
    tools/FileSending.cpp
    tools/LookupDialog.cpp
    tools/LookupEndpoint.cpp
    tools/LookupReply.cpp
    tools/SendFileDialog.cpp
    ui/Commands.cpp
    ui/Controls.cpp
    ui/EntryShortcuts.cpp
    ui/FocusMemory.cpp
    ui/InfoDialog.cpp
    ui/Layout.cpp
    ui/LayoutTable.cpp
    ui/LookupText.cpp
    ui/MainWindow.cpp
    ui/MinimumSize.cpp
    ui/NewWindow.cpp
    ui/StartPosition.cpp
    ui/StartUp.cpp
    ui/WinMain.cpp
)
