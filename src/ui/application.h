// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QString>

namespace ui {

// The application object. Its event dispatch holds back a timer's tick that waits behind the
// observer's input. Handlers report their own failures (handlers.h); an exception that still
// reaches the dispatch has unwound through the toolkit's code: it is logged as the fault it is,
// and shown in the error box all the same.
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
