# The packages a user installs, made by CPack (script/package): on Linux a
# Debian package with the program, its desktop entry, icons, AppStream
# metainfo, manual pages, change log and copyright file; on Windows a
# zip with the static Kestrune2.exe, LIESMICH.txt and the licence.
set(CPACK_PACKAGE_NAME kestrune2)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kestrune 2")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive TCP tool for the desktop, in German")
set(CPACK_PACKAGE_CONTACT "Kestrune 2 maintainers <maintainers@users.noreply.c-seed-c005120f.example>")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME "Kestrune2-${PROJECT_VERSION}-win64")
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    # The first packaging of the version: Debian's revision 1, whose change
    # log is changelog.Debian.gz.
    set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION net)
    # Below the summary; CPack indents each line.
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
        "Connect to a server as a client or open an own one-client server, send\ntyped text and whole files, see what is sent and received in a colour-coded\nlog, and keep every received byte in a stream file per connection.")
    # The libraries the program links, found by dpkg-shlibdeps; Qt's platform
    # plugins beside them, without which no window can open (libqt6gui6 only
    # recommends them); the font the window asks for, Arial, whose metrics
    # Liberation Sans has and the layout was measured with.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
    # The openers of the stream copy (gio starts the desktop's program for
    # text/plain, xdg-open is the fallback), Qt's own German texts.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libglib2.0-bin, xdg-utils, qt6-translations-l10n")
    add_subdirectory(res/debian)
endif()

include(CPack)
