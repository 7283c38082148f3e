// SPDX-License-Identifier: MIT
#pragma once

#include "ui/drawing_surface.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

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
    // The same, for a draw whose pixels content determines with the box's size and font: when
    // the window's surface still holds the last such redraw's pixels, drawn of equal content
    // and untouched since by any other paint of the box, they are shown again without drawing.
    void redraw(const std::function<void()>& draw, std::vector<std::int32_t> content);
    // The surface of the redraw in progress; only valid inside draw.
    DrawingSurface& canvas();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void redrawWith(const std::function<void()>& draw,
                    std::optional<std::vector<std::int32_t>> content);
    void drawOn(QImage& picture);

    std::optional<TextLayouts> texts_;
    std::optional<DrawingSurface> canvas_;
    const std::function<void()>* pendingDraw_ = nullptr;
    std::exception_ptr failure_;
    // What the redraw in progress draws, if it says; and of the last redraw whose pixels the
    // window's surface still holds, where they begin on it.
    std::optional<std::vector<std::int32_t>> pendingContent_;
    std::optional<std::vector<std::int32_t>> keptContent_;
    const uchar* keptAt_ = nullptr;
    qsizetype keptLineBytes_ = 0;
    QSize keptSize_;
};

} // namespace ui
