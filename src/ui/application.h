#pragma once

#include <QApplication>
#include <QString>

namespace ui {

// The application object. Its event dispatch is where every failure of a handler ends up:
// an exception that escapes a handler, a timer handler or a window's creation is shown in the
// error box, and the event loop goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The executable's file name without folder and extension, the first character as it is
    // and the rest in lower case.
    static QString title();
};

} // namespace ui
