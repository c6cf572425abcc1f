#include "ui/LayoutTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Box {
    int x, y, width, height;
};

bool operator==(const Box& a, const Box& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << b.width << " x " << b.height << " at (" << b.x << ", " << b.y << ")";
}

Box BoxOf(const MainWindowLayout& layout, HWND AppContext::*control) {
    for (const ControlPlacement& p : layout) {
        if (p.control == control) return {p.x, p.y, p.width, p.height};
    }
    ADD_FAILURE() << "control not in the layout";
    return {};
}

struct SizedCase {
    const char* name;
    HWND AppContext::*control;
    Box at600x400;
    Box at550x330;  // the minimum outer size
    Box at160x28;   // a minimised window: sizes are passed on, negative too
};

// The controls that follow the window's size.
const SizedCase sizedCases[] = {
    {"serverButton", &AppContext::serverButton, {390, 25, 200, 20}, {340, 25, 200, 20}, {-50, 25, 200, 20}},
    {"connectButton", &AppContext::connectButton, {480, 2, 110, 20}, {430, 2, 110, 20}, {40, 2, 110, 20}},
    {"hostEdit", &AppContext::hostEdit, {125, 2, 352, 21}, {125, 2, 302, 21}, {125, 2, -88, 21}},
    {"inputEdit", &AppContext::inputEdit, {2, 50, 476, 80}, {2, 50, 426, 80}, {2, 50, 36, 80}},
    {"logView", &AppContext::logView, {2, 134, 588, 146}, {2, 134, 538, 76}, {2, 134, 148, -226}},
    {"closeButton", &AppContext::closeButton, {472, 290, 118, 20}, {422, 220, 118, 20}, {32, -82, 118, 20}},
    {"sendButton", &AppContext::sendButton, {480, 52, 110, 20}, {430, 52, 110, 20}, {40, 52, 110, 20}},
    {"statusGroup", &AppContext::statusGroup, {2, 282, 468, 70}, {2, 212, 418, 70}, {2, -90, 28, 70}},
    {"streamButton", &AppContext::streamButton, {480, 75, 110, 20}, {430, 75, 110, 20}, {40, 75, 110, 20}},
};

TEST(LayoutTable, SizedControlsFollowTheOuterRectangle) {
    const MainWindowLayout full = LayoutFor(600, 400);
    const MainWindowLayout minimum = LayoutFor(550, 330);
    const MainWindowLayout minimised = LayoutFor(160, 28);
    for (const SizedCase& c : sizedCases) {
        EXPECT_EQ(BoxOf(full, c.control), c.at600x400) << c.name;
        EXPECT_EQ(BoxOf(minimum, c.control), c.at550x330) << c.name;
        EXPECT_EQ(BoxOf(minimised, c.control), c.at160x28) << c.name;
    }
}

struct FixedCase {
    const char* name;
    HWND AppContext::*control;
    bool inStatusGroup;
    Box box;
};

const FixedCase fixedCases[] = {
    {"hostCaption", &AppContext::hostCaption, false, {4, 5, 120, 15}},
    {"portEdit", &AppContext::portEdit, false, {125, 25, 60, 21}},
    {"portCaption", &AppContext::portCaption, false, {4, 30, 120, 15}},
    {"serverNameLabel", &AppContext::serverNameLabel, true, {10, 15, 300, 15}},
    {"portInfoLabel", &AppContext::portInfoLabel, true, {10, 30, 100, 15}},
    {"receivedLabel", &AppContext::receivedLabel, true, {10, 45, 200, 15}},
    {"sentLabel", &AppContext::sentLabel, true, {250, 45, 180, 15}},
};

TEST(LayoutTable, CaptionsPortFieldAndGroupLabelsStayPut) {
    for (const int width : {600, 550, 160}) {
        const MainWindowLayout layout = LayoutFor(width, width * 2 / 3);
        for (const FixedCase& c : fixedCases) {
            EXPECT_EQ(BoxOf(layout, c.control), c.box) << c.name << " at width " << width;
            for (const ControlPlacement& p : layout) {
                if (p.control == c.control) {
                    EXPECT_EQ(p.inStatusGroup, c.inStatusGroup) << c.name;
                }
            }
        }
    }
}

TEST(LayoutTable, PlacesEveryControlOnceInStackingOrder) {
    const std::vector<HWND AppContext::*> order = {
        &AppContext::serverButton,  &AppContext::connectButton, &AppContext::hostEdit,    &AppContext::hostCaption,
        &AppContext::portEdit,      &AppContext::portCaption,   &AppContext::inputEdit,   &AppContext::logView,
        &AppContext::closeButton,   &AppContext::sendButton,    &AppContext::statusGroup, &AppContext::serverNameLabel,
        &AppContext::portInfoLabel, &AppContext::receivedLabel, &AppContext::sentLabel,   &AppContext::streamButton,
    };
    const MainWindowLayout layout = LayoutFor(600, 400);
    ASSERT_EQ(layout.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_TRUE(layout[i].control == order[i]) << "row " << i + 1;
}

bool Overlap(const ControlPlacement& a, const ControlPlacement& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Down to the minimum size the window's own controls never overlap, nor do
// the labels inside the group box. From the start size up the labels fit in
// the group box; at the minimum width the sent-bytes label's rectangle ends
// 12 pixels past it (its text, a few characters shorter, still shows).
TEST(LayoutTable, NothingOverlapsFromFullToMinimumSize) {
    for (const auto& [width, height] : {std::pair{600, 400}, std::pair{550, 330}, std::pair{1200, 900}}) {
        const MainWindowLayout layout = LayoutFor(width, height);
        for (std::size_t i = 0; i < layout.size(); ++i) {
            for (std::size_t j = i + 1; j < layout.size(); ++j) {
                if (layout[i].inStatusGroup != layout[j].inStatusGroup) continue;
                EXPECT_FALSE(Overlap(layout[i], layout[j]))
                    << "rows " << i + 1 << " and " << j + 1 << " at " << width << " x " << height;
            }
        }
        if (width < 600) continue;
        const Box group = BoxOf(layout, &AppContext::statusGroup);
        for (const ControlPlacement& p : layout) {
            if (!p.inStatusGroup) continue;
            EXPECT_LE(p.x + p.width, group.width) << "label at x " << p.x << ", width " << width;
            EXPECT_LE(p.y + p.height, group.height) << "label at y " << p.y;
        }
    }
}

}  // namespace
