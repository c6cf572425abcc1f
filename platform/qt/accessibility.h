// The layer's part in Qt's accessibility interface (accessibility.cpp).
#pragma once

class QWidget;

// An edit field whose window before it (in creation order, among its
// siblings) is a static text is named by that text, as the platform's
// accessibility layer names it.
void NameByTheLabelBefore(QWidget* field);
