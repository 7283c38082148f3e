// SPDX-License-Identifier: MIT
#include "ui/signal_picture.h"

#include <QPainter>
#include <QPoint>

namespace ui {

QImage signalPicture() {
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);

    // The streak widens as it falls.
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(2, 1, 24, 12);
    painter.drawLine(8, 5, 24, 13);
    painter.drawLine(15, 9, 24, 14);

    // The burst: a blue core with rays.
    const QColor blue(0, 0, 255);
    painter.fillRect(26, 11, 4, 5, blue);
    painter.setPen(blue);
    painter.drawLine(28, 7, 28, 19);
    painter.drawLine(24, 9, 31, 17);
    painter.drawLine(24, 17, 31, 9);
    painter.drawLine(23, 13, 31, 13);

    // The bar chart.
    painter.setPen(QColor(128, 0, 0));
    painter.drawRect(1, 18, 14, 12);
    const QColor red(255, 0, 0);
    const int heights[] = {5, 9, 3, 7};
    for (int i = 0; i < 4; ++i) {
        painter.fillRect(3 + 3 * i, 29 - heights[i], 2, heights[i], red);
    }
    return picture;
}

} // namespace ui
