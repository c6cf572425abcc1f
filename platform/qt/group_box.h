// The group box (BS_GROUPBOX) as the platform draws it: an etched frame whose
// top line runs through the middle of the caption, broken where the caption
// stands, so what the box holds sits below the caption, not under the line.
#pragma once

#include <QGroupBox>

class GroupBoxWidget : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};
