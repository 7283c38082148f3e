// SPDX-License-Identifier: MIT
#pragma once

#include "ui/signal_control.h"

#include <QImage>
#include <QWidget>

namespace ui {

// A picture that sizes itself to its image and reports the mouse as the observer's signal
// needs it: a press of any button, the second press of a double click included, is a press;
// the release of the left button is always a release (the button keeps the mouse captured
// from press to release), the release of another button only when the pointer is over the
// picture. A left button that the window system reports released while its release event went
// elsewhere (another window had the input) is a release too, noticed by noticeRelease.
class PictureBox : public QWidget, public SignalControl {
    Q_OBJECT
public:
    PictureBox(const QImage& image, QWidget* parent);

    void noticeRelease() override;
    void setImage(const QImage& image);

signals:
    void mouseDown();
    void mouseUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage image_;
    // The left button was pressed here and its release has not been seen yet.
    bool leftHeld_ = false;
};

} // namespace ui
