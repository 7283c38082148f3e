#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace ui {

// The observer's guide in a window of its own, beside the main window: the observer can go on
// counting while it is open. One window, shown again where it was.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    HelpWindow();

    // The guide as the program keeps it (docs/guide.ru.md, built into the program).
    static QString guideText();
    QTextBrowser* text() const { return text_; }

private:
    QTextBrowser* text_;
};

// Shows the program's one help window, making it the first time.
void showHelp();

} // namespace ui
