// The chart of the main window: one bar per ten-minute slot over a grey field with axes, a
// grid with value labels and the time label under the axis, drawn whole on every redraw.

#include "ui/Unit1.h"

#include "platform/clock.h"

#include <algorithm>

namespace {

const QColor grey(200, 200, 200);
const QColor red(255, 0, 0);

// The axes' corner lies 30 pixels right of the left edge and 30 above the bottom edge.
constexpr int axisLeft = 30;
constexpr int belowAxis = 30;
constexpr int barWidth = 10;
constexpr int gridStep = 20;

ui::DrawingSurface& canvas() {
    return Form1->graf->canvas();
}

int baseline() {
    return canvas().height() - belowAxis;
}

} // namespace

void TForm1::sgraf() {
    graf->redraw([this] {
        drawGrid();
        ui::DrawingSurface& surface = canvas();
        surface.setFill(red);
        const int bottom = baseline();
        // Bars left of the right edge; the rest would draw nothing.
        const int lastSeen = (surface.width() - axisLeft - 1) / barWidth;
        const int last = std::min(tally().curSlot, lastSeen);
        for (int i = 0; i <= last; ++i) {
            const int left = axisLeft + barWidth * i;
            // A bar above the top edge is cut there; the clamp only keeps the top computable.
            const int hits = tally().slotHits[static_cast<std::size_t>(i)];
            surface.rectangle(left, bottom - std::min(hits, bottom + 1), left + barWidth, bottom);
        }
    });
}

void drawGrid() {
    ui::DrawingSurface& surface = canvas();
    const int width = surface.width();
    const int height = surface.height();
    const int bottom = baseline();
    surface.setFill(grey);
    surface.rectangle(0, 0, width, height);
    surface.moveTo(axisLeft, 0);
    surface.lineTo(axisLeft, bottom);
    surface.lineTo(width, bottom);
    // A bar rises one pixel per registration, so the line 20 pixels up is labelled 20.
    for (int i = 0; i <= height / gridStep; ++i) {
        surface.moveTo(axisLeft, bottom - gridStep * i);
        surface.lineTo(width, bottom - gridStep * i);
        surface.textOut(5, height - 34 - gridStep * i, QString::number(gridStep * i));
    }
    drawTimeAxis();
}

// Only slot 0 carries a time label: the start of the run, with its tick under the axis.
void drawTimeAxis() {
    ui::DrawingSurface& surface = canvas();
    const core::Tally& tally = Form1->tally();
    const platform::LocalTime t = platform::decodeDateValue(tally.slotTimes[0]);
    surface.textOut(axisLeft - 5, surface.height() - 20,
                    QString::number(t.hour) + u':' + QString::number(t.minute));
    surface.textOut(axisLeft, baseline(), QStringLiteral("|"));
}
