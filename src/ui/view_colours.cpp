// SPDX-License-Identifier: MIT
#include "ui/view_colours.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <optional>

namespace ui {
namespace {

// The brightest red of the night view: bright enough to read, at a fraction of the light.
constexpr int nightText = 150;

QColor red(int level) {
    return {level, 0, 0};
}

QPalette nightPalette() {
    QPalette night;
    const auto set = [&night](QPalette::ColorRole role, int level, int disabled = -1) {
        night.setColor(QPalette::Active, role, red(level));
        night.setColor(QPalette::Inactive, role, red(level));
        night.setColor(QPalette::Disabled, role, red(disabled < 0 ? level : disabled));
    };
    set(QPalette::Window, 16);
    set(QPalette::WindowText, nightText, 70);
    set(QPalette::Base, 0);
    set(QPalette::AlternateBase, 28);
    set(QPalette::Text, nightText, 70);
    set(QPalette::Button, 32);
    set(QPalette::ButtonText, nightText, 70);
    set(QPalette::BrightText, 180);
    set(QPalette::Light, 64);
    set(QPalette::Midlight, 48);
    set(QPalette::Mid, 36);
    set(QPalette::Dark, 24);
    set(QPalette::Shadow, 0);
    set(QPalette::Highlight, 80, 40);
    set(QPalette::HighlightedText, 190, 70);
    set(QPalette::ToolTipBase, 16);
    set(QPalette::ToolTipText, nightText);
    set(QPalette::PlaceholderText, 80);
    set(QPalette::Link, 170);
    set(QPalette::LinkVisited, 130);
    return night;
}

struct View {
    bool night = false;
    // The application's palette before the first change, which the day view puts back.
    std::optional<QPalette> day;
};

View& view() {
    static View state;
    return state;
}

} // namespace

const ViewColours& dayColours() {
    static const ViewColours colours{
        QColor(128, 0, 0),
        QColor(166, 202, 240),
        QColor(255, 251, 240),
        QColor(0, 128, 0),
        QColor(166, 202, 240),
        Qt::black,
        ChartColours{qRgb(200, 200, 200), qRgb(255, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)}};
    return colours;
}

const ViewColours& nightColours() {
    static const ViewColours colours{
        red(16),
        red(120),
        red(nightText),
        red(48),
        red(nightText),
        Qt::black,
        ChartColours{qRgb(20, 0, 0), qRgb(130, 0, 0), qRgb(90, 0, 0), qRgb(nightText, 0, 0)}};
    return colours;
}

void applyView(bool night) {
    View& state = view();
    if (!state.day) {
        state.day = QApplication::palette();
    }
    state.night = night;
    QApplication::setPalette(night ? nightPalette() : *state.day);
}

bool nightViewInForce() {
    return view().night;
}

const ViewColours& viewColours() {
    return nightViewInForce() ? nightColours() : dayColours();
}

void paintPictureWindow(QWidget& window, bool night) {
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, night ? QColor(0, 0, 0) : QColor(255, 255, 255));
    colours.setColor(QPalette::WindowText, night ? QColor(nightText, 0, 0) : QColor(32, 32, 32));
    window.setPalette(colours);
}

QImage inViewColours(const QImage& picture) {
    if (!nightViewInForce()) {
        return picture;
    }
    QImage shown = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            const int level = qGray(pixels[x]) * nightText / 255;
            pixels[x] = qRgba(level, 0, 0, qAlpha(pixels[x]));
        }
    }
    return shown;
}

} // namespace ui
