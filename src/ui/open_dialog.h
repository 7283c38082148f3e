// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace ui {

// The file types of the file dialogs: the logs first, every file as the other choice.
QString logFileTypes();

// A file dialog as the program shows it: Qt's own widgets (the style draws them, red alone by
// night), the columns of its list as wide as their contents, the name taking what is left.
void prepareFileDialog(QFileDialog& dialog);

// The file-open dialog component of a window: there from the window's creation with its
// default settings, while Qt's dialog behind it is built the first time it is reached. Building
// that dialog takes some 3 MB and 15 ms, which a run that never opens a log need not pay at
// start-up.
class OpenDialog {
public:
    // The dialog, once built, is a child of the owner with the given object name.
    OpenDialog(QWidget* owner, const char* name) : owner_(owner), name_(name) {}
    OpenDialog(const OpenDialog&) = delete;
    OpenDialog& operator=(const OpenDialog&) = delete;

    // Used as a pointer to the dialog, as the window's other components are.
    QFileDialog* operator->() { return dialog(); }
    operator QFileDialog*() { return dialog(); }

private:
    QFileDialog* dialog();

    QWidget* owner_;
    const char* name_;
    QFileDialog* dialog_ = nullptr;
};

} // namespace ui
