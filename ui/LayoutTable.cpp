#include "ui/LayoutTable.h"

MainWindowLayout LayoutFor(int W, int H) {
    return {{
        {&AppContext::serverButton, false, W - 210, 25, 200, 20},
        {&AppContext::connectButton, false, W - 120, 2, 110, 20},
        {&AppContext::hostEdit, false, 125, 2, W - 248, 21},
        {&AppContext::hostCaption, false, 4, 5, 120, 15},
        {&AppContext::portEdit, false, 125, 25, 60, 21},
        {&AppContext::portCaption, false, 4, 30, 120, 15},
        {&AppContext::inputEdit, false, 2, 50, W - 124, 80},
        {&AppContext::logView, false, 2, 134, W - 12, H - 254},
        {&AppContext::closeButton, false, W - 128, H - 110, 118, 20},
        {&AppContext::sendButton, false, W - 120, 52, 110, 20},
        {&AppContext::statusGroup, false, 2, H - 118, W - 132, 70},
        {&AppContext::serverNameLabel, true, 10, 15, 300, 15},
        {&AppContext::portInfoLabel, true, 10, 30, 100, 15},
        {&AppContext::receivedLabel, true, 10, 45, 200, 15},
        {&AppContext::sentLabel, true, 250, 45, 180, 15},
        {&AppContext::streamButton, false, W - 120, 75, 110, 20},
    }};
}
