// The main window's edit fields keep a visible border at every scale of the
// desktop (QT_SCALE_FACTOR 1, 1.25, 1.5, 2): on a pixel column through the
// middle of a field, something darker than both the window's background and
// the field's white stands between them, above and below the field. Each
// scale runs in a child process, which reads the scale as it starts.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppContext.h"
#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"
#include "tests/support/ProgramMainWindow.h"

namespace {

const ProgramControl fields[] = {
    {"hostEdit", &AppContext::hostEdit},
    {"portEdit", &AppContext::portEdit},
    {"inputEdit", &AppContext::inputEdit},
    {"logView", &AppContext::logView},
};

// Whether, going along the column from outside the field (at `from`) to its
// inside (at `to`), a pixel darker than both ends lies between them.
bool BorderBetween(const QImage& image, int x, int from, int to) {
    const int outside = qGray(image.pixel(x, from));
    const int inside = qGray(image.pixel(x, to));
    const int step = from < to ? 1 : -1;
    for (int y = from; y != to; y += step) {
        if (qGray(image.pixel(x, y)) + 24 < std::min(outside, inside)) return true;
    }
    return false;
}

[[noreturn]] void CheckTheBorders() {
    OpenProgramMainWindow();
    PumpFor(50);
    QWidget* window = WidgetOf(app.mainWindow);
    const QImage image = window->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    std::string missing;
    for (const ProgramControl& field : fields) {
        QWidget* edit = WidgetOf(app.*field.control);
        const QRect area(edit->mapTo(window, QPoint(0, 0)), edit->size());
        const int x = static_cast<int>((area.left() + area.width() / 2) * scale);
        // Just outside the field (the next field can be two pixels away) and
        // four logical pixels inside it.
        const int above = static_cast<int>((area.top() - 1) * scale);
        const int top = static_cast<int>((area.top() + 4) * scale);
        const int bottom = static_cast<int>((area.bottom() - 4) * scale);
        const int below = static_cast<int>((area.bottom() + 2) * scale);
        if (!BorderBetween(image, x, above, top)) missing += std::string(" ") + field.name + " (top)";
        if (!BorderBetween(image, x, below, bottom)) missing += std::string(" ") + field.name + " (bottom)";
    }
    if (!missing.empty()) {
        std::fprintf(stderr, "no border at scale %.2f:%s\n", scale, missing.c_str());
        std::fflush(stderr);
        std::_Exit(2);
    }
    std::_Exit(0);
}

class EditBorderAtScale : public testing::TestWithParam<const char*> {};

TEST_P(EditBorderAtScale, IsVisibleOnEveryField) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("QT_SCALE_FACTOR", GetParam(), 1);
    EXPECT_EXIT(CheckTheBorders(), testing::ExitedWithCode(0), "");
    unsetenv("QT_SCALE_FACTOR");
}

INSTANTIATE_TEST_SUITE_P(Scales, EditBorderAtScale, testing::Values("1", "1.25", "1.5", "2"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return "Scale" + name;
                         });

}  // namespace
