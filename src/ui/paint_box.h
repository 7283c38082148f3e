#pragma once

#include "ui/drawing_surface.h"

#include <QImage>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>

namespace ui {

// A paint box: a surface that only its owner's redraws paint. A redraw draws straight on the
// window's surface and shows at once; no picture is kept, so any other repaint (a resize, the
// first showing) shows black until the next redraw.
class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent);

    // Runs draw with canvas() drawing on the box, then shows what it drew.
    void redraw(const std::function<void()>& draw);
    // The surface of the redraw in progress; only valid inside draw.
    DrawingSurface& canvas();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawOn(QImage& picture);

    std::optional<TextLayouts> texts_;
    std::optional<DrawingSurface> canvas_;
    const std::function<void()>* pendingDraw_ = nullptr;
    std::exception_ptr failure_;
};

} // namespace ui
