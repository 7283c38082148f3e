// SPDX-License-Identifier: MIT
#pragma once

#include "ui/secondary_window.h"

#include <QString>

class QTextBrowser;

namespace ui {

// The observer's guide in a window of its own, beside the main window: the observer can go on
// counting while it is open. One window, shown again where it was; Esc closes it.
class HelpWindow : public SecondaryWindow {
    Q_OBJECT
public:
    HelpWindow();

    // The guide as the program keeps it (docs/guide.ru.md, built into the program).
    static QString guideText();
    QTextBrowser* text() const { return text_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showGuide();

    QTextBrowser* text_;
};

// Shows the program's one help window, making it the first time.
void showHelp();

} // namespace ui
