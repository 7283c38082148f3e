// SPDX-License-Identifier: MIT
// The chart of the main window: one bar per ten-minute slot over a field with axes, a grid with
// value labels and the time label under the axis, drawn whole on every redraw in the colours of
// the view in force (by day a grey field, red bars, black lines and texts).

#include "ui/Unit1.h"

#include "platform/clock.h"
#include "ui/chart_field.h"
#include "ui/view_colours.h"

#include <QScopeGuard>
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace {

// The chart's geometry; its colours are those of the view in force, taken at each redraw.
constexpr ui::ChartField::Layout chart{
    .axisLeft = 30,  // the axes' corner lies 30 pixels right of the left edge
    .belowAxis = 30, // and 30 above the bottom edge
    .barWidth = 10,
    .gridStep = 20,
    .field = 0,
    .bar = 0,
    .pen = 0,
};

ui::ChartField::Layout inColours(const ui::ChartColours& colours) {
    ui::ChartField::Layout layout = chart;
    layout.field = colours.field;
    layout.bar = colours.bar;
    layout.pen = colours.pen;
    return layout;
}

// The field of the redraw in progress: the texts go on it and under its bars.
std::optional<ui::ChartField> field;

// The grid's value labels, made once: the chart draws the same ones on every redraw.
const QString& gridLabel(int value) {
    static std::vector<QString> labels;
    const auto index = static_cast<std::size_t>(value / chart.gridStep);
    while (labels.size() <= index) {
        labels.push_back(QString::number(chart.gridStep * static_cast<int>(labels.size())));
    }
    return labels[index];
}

ui::DrawingSurface& canvas() {
    return Form1->graf->canvas();
}

// A text of the chart: bars are drawn after the texts, so a bar covers any text it meets.
void textOut(int x, int y, const QString& text) {
    field->cover(canvas().textOut(x, y, text));
}

} // namespace

// The field, the axes, the grid lines and the bars are stored in one pass (ui::ChartField),
// with each pixel stored once; then the texts of the grid and the time axis. What the chart
// shows is its bars in sight, its colours and its time label: while they stay, the window's
// surface keeps the last redraw's pixels, and a tick shows them again without drawing.
void TForm1::sgraf() {
    // Bars left of the right edge; the rest would draw nothing.
    const int lastSeen = (graf->width() - chart.axisLeft - 1) / chart.barWidth;
    const int shown = std::max(std::min(tally().curSlot, lastSeen) + 1, 0);
    const std::span heights = std::span(tally().slotHits).first(static_cast<std::size_t>(shown));
    const ui::ChartColours& colours = ui::viewColours().chart;
    const platform::LocalTime start = platform::decodeDateValue(tally().slotTimes[0]);
    std::vector<std::int32_t> content(heights.begin(), heights.end());
    for (const QRgb colour : {colours.field, colours.bar, colours.pen, colours.text}) {
        content.push_back(static_cast<std::int32_t>(colour));
    }
    content.push_back(start.hour);
    content.push_back(start.minute);
    graf->redraw(
        [&] {
            ui::DrawingSurface& surface = canvas();
            surface.setPen(QColor(colours.pen));
            surface.setTextColour(QColor(colours.text));
            field.emplace(surface, inColours(colours), heights);
            const auto done = qScopeGuard([] { field.reset(); });
            drawGrid();
        },
        std::move(content));
}

void drawGrid() {
    field->store();
    ui::DrawingSurface& surface = canvas();
    surface.setFill(QColor(ui::viewColours().chart.field));
    // A bar rises one pixel per registration, so the line 20 pixels up is labelled 20. A label
    // lies 4 rows above its line and clear of the next line up, so drawing the lines first (in the
    // field) leaves the same pixels as drawing each label before the next line.
    for (int i = 0; i <= surface.height() / chart.gridStep; ++i) {
        textOut(5, surface.height() - 34 - chart.gridStep * i, gridLabel(chart.gridStep * i));
    }
    drawTimeAxis();
}

// Only slot 0 carries a time label: the start of the run, with its tick under the axis.
void drawTimeAxis() {
    ui::DrawingSurface& surface = canvas();
    const core::Tally& tally = Form1->tally();
    const platform::LocalTime t = platform::decodeDateValue(tally.slotTimes[0]);
    textOut(chart.axisLeft - 5, surface.height() - 20,
            QString::number(t.hour) + u':' + QString::number(t.minute));
    textOut(chart.axisLeft, field->baseline(), QStringLiteral("|"));
}
