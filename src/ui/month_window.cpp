// SPDX-License-Identifier: MIT
#include "ui/month_window.h"

#include "platform/clock.h"
#include "platform/profile_file.h"
#include "report/counting/month_request.h"
#include "report/network/colorgramme.h"
#include "report/report_errors.h"
#include "ui/activity_sky.h"
#include "ui/observatory_gaps.h"
#include "ui/view_colours.h"
#include "ui/window_font.h"

#include <QVBoxLayout>

namespace ui {
namespace {

QString monthTitle(const report::HourGrid& grid) {
    return QStringLiteral("%1 %2 (UT): %3 эхо, наблюдалось часов: %4")
        .arg(monthName(grid.month().month))
        .arg(grid.month().year)
        .arg(grid.total())
        .arg(grid.observedHours());
}

// The peaks of the strong showers in the month, each under its UT day.
std::vector<report::DayMark> peakMarks(const report::Month& month) {
    const auto start = [](const report::Month& m) {
        return platform::utInstant({.year = m.year, .month = m.month, .day = 1});
    };
    std::vector<report::DayMark> marks;
    for (const ShowerPeak& peak : peaksBetween(start(month), start(report::next(month)))) {
        marks.push_back({platform::utFields(peak.peak).day, QString::fromStdString(peak.code)});
    }
    return marks;
}

} // namespace

MonthWindow::MonthWindow() : SecondaryWindow(nullptr, Qt::Window), job_(new BackgroundJob(this)) {
    setWindowTitle(QStringLiteral("Месяц"));
    setObjectName(QStringLiteral("MonthWindow"));
    setFont(windowFont(11));
    header = new QLabel(this);
    header->setObjectName(QStringLiteral("header"));
    gaps = new QLabel(this);
    gaps->setObjectName(QStringLiteral("gaps"));
    gaps->setWordWrap(true);
    gaps->hide();
    picture = new MonthPicture(this);
    picture->setObjectName(QStringLiteral("picture"));
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    connect(picture, &MonthPicture::hovered, status, &QLabel::setText);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 8, 8, 8);
    rows->addWidget(header);
    rows->addWidget(gaps);
    rows->addWidget(picture, 1);
    rows->addWidget(status);
    setAutoFillBackground(true);
    paintPictureWindow(*this, night_);
}

void MonthWindow::open() {
    show();
    raise();
    activateWindow();
    refresh();
}

void MonthWindow::refresh() {
    refreshAt(platform::utInstant(platform::clock().reading().utc));
}

void MonthWindow::refreshAt(platform::UtInstant now) {
    const report::Month month = report::monthOf(now);
    const bool started = job_->start(
        [this, month, now]() -> BackgroundJob::Delivery {
            report::HourGrid grid(month);
            try {
                grid = report::countMonthFiles({.month = month, .now = now}).counts.grid;
            } catch (const report::NothingToRead&) {
                // A month without a log or a journal yet is an empty one.
            }
            const QString gapsText =
                observatoryGapsText(report::observatoryGaps(platform::settingsFileName));
            std::vector<report::DayMark> marks = peakMarks(month);
            return [this, grid, now, gapsText, marks] { showMonth(grid, now, gapsText, marks); };
        },
        [this](const QString& message) { status->setText(message); });
    if (started && !grid_) {
        status->setText(QStringLiteral("Месяц считается..."));
    }
}

void MonthWindow::showMonth(const report::HourGrid& grid, platform::UtInstant now,
                            const QString& gapsText, const std::vector<report::DayMark>& marks) {
    grid_ = grid;
    marks_ = marks;
    now_ = now;
    const platform::LocalTime today = platform::utFields(now);
    const bool thisMonth = grid.month() == report::Month{today.year, today.month};
    const auto colours =
        night_ ? report::ColorgrammeColours::night : report::ColorgrammeColours::day;
    const QImage image = report::colorgramme(
        grid, QStringLiteral("%1 %2").arg(monthName(grid.month().month)).arg(grid.month().year),
        colours, report::ColorgrammeHours::russian, marks);
    picture->show(image, grid, thisMonth ? today.day : 0, night_);
    header->setText(monthTitle(grid));
    gaps->setText(gapsText);
    gaps->setVisible(!gapsText.isEmpty());
    // Wrapped no wider than the picture.
    gaps->setMaximumWidth(picture->sizeHint().width());
    status->clear();
    adjustSize();
    emit shown();
}

void MonthWindow::setNight(bool night) {
    night_ = night;
    paintPictureWindow(*this, night_);
    if (grid_) {
        showMonth(*grid_, now_, gaps->text(), marks_);
    }
}

} // namespace ui
