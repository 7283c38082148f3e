#pragma once

#include "ui/drawing_surface.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

namespace ui {

// A paint box: a surface that only its owner's redraws paint. A redraw draws a picture of the
// box's current size and shows it at once; any other repaint (a resize, the first showing)
// shows black until the next redraw.
class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent);

    // Runs draw with canvas() drawing on a fresh picture of the box's size, then shows it.
    void redraw(const std::function<void()>& draw);
    // The surface of the redraw in progress; only valid inside draw.
    DrawingSurface& canvas();
    // What the last redraw drew.
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    std::optional<TextLayouts> texts_;
    std::optional<DrawingSurface> canvas_;
    bool showingRedraw_ = false;
};

} // namespace ui
