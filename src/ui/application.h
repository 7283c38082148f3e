#pragma once

#include <QApplication>
#include <QString>

namespace ui {

// The application object. Its event dispatch is where every failure of a handler ends up:
// an exception that escapes a handler or a timer handler is shown in the error box, and the
// event loop goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The title of the executable's file (see titleOf).
    static QString title();
};

// A program file's title: its name without folder and without everything from the first "."
// on, the first character as it is and the rest in lower case.
QString titleOf(const QString& programFile);

} // namespace ui
