// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace ui {

// A window of the program beside the main one, a dialog or not: Esc that none of its controls
// takes for itself closes it, whatever it shows.
class SecondaryWindow : public QWidget {
    Q_OBJECT
public:
    SecondaryWindow(QWidget* parent, Qt::WindowFlags flags);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace ui
