// SPDX-License-Identifier: MIT
// Writes the program's signal picture as its icon in the hicolor theme, so the icon on the
// desktop is the very picture of the window:
//   make_icon FOLDER SIZE...
// gives FOLDER/SIZExSIZE/apps/radiometeor.png for each SIZE, a whole multiple of the 32 x 32
// picture scaled without smoothing so its pixels stay sharp, and FOLDER/scalable/apps/
// radiometeor.svg, the same pixels as squares.

#include "ui/signal_picture.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QTextStream>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

QString iconFile(const QString& folder, const QString& size, const QString& suffix) {
    const QString apps = folder + '/' + size + "/apps";
    if (!QDir().mkpath(apps)) {
        throw std::runtime_error("Cannot create the folder " + apps.toStdString());
    }
    return apps + "/radiometeor." + suffix;
}

void writePng(const QImage& picture, const QString& folder, int size) {
    if (size <= 0 || size % picture.width() != 0) {
        throw std::runtime_error("An icon size must be a whole multiple of " +
                                 std::to_string(picture.width()) + ", not " + std::to_string(size));
    }
    const QString file = iconFile(folder, QString("%1x%1").arg(size), "png");
    if (!picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(file)) {
        throw std::runtime_error("Cannot write " + file.toStdString());
    }
}

// One rectangle per run of equal pixels in a row, over a black field.
void writeSvg(const QImage& picture, const QString& folder) {
    const QString file = iconFile(folder, "scalable", "svg");
    QFile svg(file);
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("Cannot write " + file.toStdString());
    }
    QTextStream out(&svg);
    const int width = picture.width();
    const int height = picture.height();
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\" shape-rendering=\"crispEdges\">\n"
        << "<rect width=\"" << width << "\" height=\"" << height << "\" fill=\"#000000\"/>\n";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            const QRgb colour = picture.pixel(x, y);
            int end = x + 1;
            while (end < width && picture.pixel(end, y) == colour) {
                ++end;
            }
            if (colour != qRgb(0, 0, 0)) {
                out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
                    << "\" height=\"1\" fill=\"" << QColor(colour).name() << "\"/>\n";
            }
            x = end;
        }
    }
    out << "</svg>\n";
    out.flush();
    if (out.status() != QTextStream::Ok || !svg.flush()) {
        throw std::runtime_error("Cannot write " + file.toStdString());
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        QGuiApplication app(argc, argv);
        const QStringList args = QGuiApplication::arguments();
        if (args.size() < 3) {
            throw std::runtime_error("Usage: make_icon FOLDER SIZE...");
        }
        const QImage picture = ui::signalPicture();
        for (qsizetype i = 2; i < args.size(); ++i) {
            bool number = false;
            const int size = args[i].toInt(&number);
            if (!number) {
                throw std::runtime_error("Not an icon size: " + args[i].toStdString());
            }
            writePng(picture, args[1], size);
        }
        writeSvg(picture, args[1]);
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "make_icon: %s\n", failure.what());
        return 1;
    }
}
