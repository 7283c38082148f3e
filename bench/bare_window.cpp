// SPDX-License-Identifier: MIT
// The floor of start-up and memory: a bare Qt 6 main window placed and sized as the program's
// main window (its position and outer size are the arguments), whose client area is one
// widget painted the grey of the chart field at its first showing.
#include <QApplication>
#include <QMainWindow>
#include <QPalette>
#include <QWidget>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 5) {
        return 2;
    }
    QMainWindow window;
    auto* field = new QWidget(&window);
    QPalette colours = field->palette();
    colours.setColor(QPalette::Window, QColor(200, 200, 200));
    field->setPalette(colours);
    field->setAutoFillBackground(true);
    window.setCentralWidget(field);
    window.move(std::atoi(argv[1]), std::atoi(argv[2]));
    window.resize(std::atoi(argv[3]), std::atoi(argv[4]));
    window.show();
    return QApplication::exec();
}
