// Menu 102: the main window's menu bar, without mnemonics.
#include <iterator>

#include "res/Templates.h"
#include "res/resource.h"

namespace {
const MenuItemTemplate items[] = {
    {MF_POPUP, 0, "Programm"},
    {MF_STRING, IDM_NEW_WINDOW, "weiteres Fenster"},
    {MF_STRING | MF_END, IDM_EXIT, "Beenden"},
    {MF_POPUP, 0, "Tools"},
    {MF_STRING, IDM_LOOKUP, "Internet IP-Adresse"},
    {MF_SEPARATOR, 0, ""},
    {MF_STRING | MF_END, IDM_SEND_FILE, "Datei senden"},
    {MF_POPUP | MF_END, 0, "Hilfe"},
    {MF_STRING, IDM_HELP, "Hilfe"},
    {MF_STRING | MF_END, IDM_INFO, "Info"},
};
}  // namespace

const MenuTemplate mainMenuTemplate = {items, static_cast<int>(std::size(items))};
