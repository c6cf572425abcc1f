// The layer's form of a module's resources: dialogs, menus and icon groups
// as the resource file describes them, decoded once, with UTF-8 texts.
// Dialogs, menu bars and icons are built from these; the layer's tests give
// templates of their own.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/qt/resource_file.h"
#include "platform/window_system.h"

struct DialogItemTemplate {
    LPCSTR className;  // "Button", "Edit", "Static", "RichEdit"
    int id;            // -1 for static texts without an id
    LPCSTR text;
    DWORD style;  // WS_CHILD | WS_VISIBLE are given explicitly
    DWORD exStyle;
    short x, y, cx, cy;  // dialog units
};

struct DialogTemplate {
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;  // dialog units
    LPCSTR caption;
    WORD pointSize;
    WORD weight;
    BYTE italic;
    BYTE charSet;
    LPCSTR typeface;
    const DialogItemTemplate* items;
    int itemCount;
};

// One entry of a menu template, in resource-script order. A popup's items
// follow it; the last item of each level carries MF_END.
struct MenuItemTemplate {
    DWORD flags;  // MF_POPUP, MF_SEPARATOR, MF_END
    UINT id;
    LPCSTR text;
};

struct MenuTemplate {
    const MenuItemTemplate* items;
    int itemCount;
};

// One image of an icon group: a PNG, or a device-independent bitmap with its
// mask below it (twice the icon's height), as in an icon file.
struct IconImageTemplate {
    int width;
    int height;
    int colorBits;
    const unsigned char* data;
    std::size_t size;
};

struct IconGroupTemplate {
    const IconImageTemplate* images;
    int imageCount;
};

// Decoded resources own their texts; the template points into them, so a
// decoded resource stays where it was made.
struct DialogResource {
    DialogTemplate dialog{};
    std::vector<DialogItemTemplate> items;
    std::deque<std::string> texts;
};

struct MenuResource {
    MenuTemplate menu{};
    std::vector<MenuItemTemplate> items;
    std::deque<std::string> texts;
};

struct IconGroupResource {
    IconGroupTemplate group{};
    std::vector<IconImageTemplate> images;  // data points into the resource file
};
