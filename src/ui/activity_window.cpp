// SPDX-License-Identifier: MIT
#include "ui/activity_window.h"

#include "platform/clock.h"
#include "ui/handlers.h"
#include "ui/month_picture.h"
#include "ui/save_dialog.h"
#include "ui/view_colours.h"
#include "ui/window_font.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <stdexcept>

namespace ui {
namespace {

QDate utDate(platform::UtInstant instant) {
    const platform::LocalTime t = platform::utFields(instant);
    return {t.year, t.month, t.day};
}

platform::UtInstant dayStart(const QDate& date) {
    return platform::utInstant({.year = date.year(), .month = date.month(), .day = date.day()});
}

QString hourName(platform::UtInstant instant) {
    const platform::LocalTime t = platform::utFields(instant);
    return QStringLiteral("%1 %2 %3 ч").arg(t.day).arg(monthOfDate(t.month)).arg(t.hour);
}

int sum(const HourCounts& counts) {
    int total = 0;
    for (const auto& count : counts) {
        total += count.value_or(0);
    }
    return total;
}

QString spanTitle(const ActivityData& activity) {
    QString text = QStringLiteral("%1 — %2 UT: рука %3 эхо")
                       .arg(hourName(activity.span.from))
                       .arg(hourName(activity.span.hourStart(activity.span.hours)))
                       .arg(sum(activity.hand));
    if (activity.machineRead) {
        text += QStringLiteral(", автомат %1").arg(sum(activity.machine));
    }
    if (activity.reviewedRead) {
        text += QStringLiteral(", проверено %1").arg(sum(activity.reviewed));
    }
    QStringList codes;
    for (const ShowerCurve& shower : activity.showers) {
        codes << QString::fromStdString(shower.code);
    }
    text += codes.isEmpty() ? QStringLiteral("; активных потоков нет")
                            : QStringLiteral("; потоки: %1").arg(codes.join(QStringLiteral(", ")));
    return text;
}

std::runtime_error notWritten(const QString& path, const QString& why) {
    return std::runtime_error(
        QStringLiteral("Не удаётся записать рисунок в «%1»: %2").arg(path, why).toStdString());
}

} // namespace

ActivityWindow::ActivityWindow()
    : SecondaryWindow(nullptr, Qt::Window), job_(new BackgroundJob(this)) {
    setWindowTitle(QStringLiteral("Активность"));
    setObjectName(QStringLiteral("ActivityWindow"));
    setFont(windowFont(11));
    nightRange = new QRadioButton(QStringLiteral("Ночь"), this);
    weekRange = new QRadioButton(QStringLiteral("Неделя"), this);
    monthRange = new QRadioButton(QStringLiteral("Месяц"), this);
    auto* ranges = new QButtonGroup(this);
    for (QRadioButton* button : {nightRange, weekRange, monthRange}) {
        ranges->addButton(button);
    }
    nightRange->setChecked(true);
    date = new QDateEdit(this);
    date->setObjectName(QStringLiteral("date"));
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    date->setCalendarPopup(true);
    saveButton = new QPushButton(QStringLiteral("Сохранить рисунок..."), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    // The style's margins either side of the whole caption, which its own hint cuts short.
    saveButton->setMinimumWidth(saveButton->fontMetrics().horizontalAdvance(saveButton->text()) +
                                2 * saveButton->style()->pixelMetric(QStyle::PM_ButtonMargin) + 8);
    header = new QLabel(this);
    header->setObjectName(QStringLiteral("header"));
    plot = new ActivityPlot(this);
    plot->setObjectName(QStringLiteral("plot"));
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    connect(plot, &ActivityPlot::hovered, status, &QLabel::setText);

    auto* controls = new QHBoxLayout;
    for (QRadioButton* button : {nightRange, weekRange, monthRange}) {
        controls->addWidget(button);
    }
    controls->addSpacing(12);
    controls->addWidget(new QLabel(QStringLiteral("по"), this));
    controls->addWidget(date);
    controls->addStretch(1);
    controls->addWidget(saveButton);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 8, 8, 8);
    rows->addLayout(controls);
    rows->addWidget(header);
    rows->addWidget(plot, 1);
    rows->addWidget(status);

    connectHandler(ranges, &QButtonGroup::idClicked, this, &ActivityWindow::rangeClicked);
    connectHandler(date, &QDateEdit::dateChanged, this, &ActivityWindow::dateChanged);
    connectHandler(saveButton, &QPushButton::clicked, this, &ActivityWindow::saveClick);
    setAutoFillBackground(true);
    paintPictureWindow(*this, night_);
}

void ActivityWindow::open() {
    show();
    raise();
    activateWindow();
    refresh();
}

void ActivityWindow::refresh() {
    refreshAt(platform::utInstant(platform::clock().reading().utc));
}

void ActivityWindow::refreshAt(platform::UtInstant now) {
    now_ = now;
    if (dateIsToday_) {
        const QSignalBlocker quiet(date);
        date->setDate(utDate(now));
    }
    read();
}

ActivityRange ActivityWindow::range() const {
    if (weekRange->isChecked()) {
        return ActivityRange::week;
    }
    return monthRange->isChecked() ? ActivityRange::month : ActivityRange::night;
}

void ActivityWindow::rangeClicked(int) {
    read();
}

void ActivityWindow::dateChanged(const QDate&) {
    dateIsToday_ = date->date() == utDate(now_);
    read();
}

void ActivityWindow::read() {
    const HourSpan span = spanOf(range(), dayStart(date->date()), longitude_);
    const bool started = job_->start(
        [this, span, latitude = latitude_, longitude = longitude_,
         now = now_]() -> BackgroundJob::Delivery {
            const ActivityData activity = readActivity(span, latitude, longitude, now);
            return [this, activity] { showData(activity); };
        },
        [this](const QString& message) {
            status->setText(message);
            readAgainIfAsked();
        });
    if (!started) {
        // The change is read once the running one is done.
        again_ = true;
        return;
    }
    if (!plot->activity()) {
        status->setText(QStringLiteral("Активность считается..."));
    }
}

void ActivityWindow::readAgainIfAsked() {
    if (again_) {
        again_ = false;
        read();
    }
}

void ActivityWindow::showData(const ActivityData& activity) {
    plot->show(activity, night_);
    header->setText(spanTitle(activity));
    status->clear();
    emit shown();
    readAgainIfAsked();
}

void ActivityWindow::setNight(bool night) {
    night_ = night;
    paintPictureWindow(*this, night_);
    if (plot->activity()) {
        plot->show(*plot->activity(), night_);
    }
}

void ActivityWindow::setStation(double latitude, double longitude) {
    latitude_ = latitude;
    longitude_ = longitude;
}

void ActivityWindow::savePicture(const QString& path) const {
    const QRect area(QPoint(0, 0), plot->size());
    const ActivityData activity = plot->activity() ? *plot->activity() : ActivityData{};
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            throw notWritten(path, file.errorString());
        }
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(area.size());
        svg.setViewBox(area);
        svg.setTitle(QStringLiteral("Активность"));
        QPainter painter(&svg);
        ActivityPlot::draw(painter, area, activity, night_);
        painter.end();
        if (file.error() != QFileDevice::NoError) {
            throw notWritten(path, file.errorString());
        }
        return;
    }
    QImage image(area.size(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        ActivityPlot::draw(painter, area, activity, night_);
    }
    if (!image.save(path, "PNG")) {
        throw notWritten(path, QStringLiteral("файл не создаётся"));
    }
}

void ActivityWindow::saveClick() {
    const QDate shown = date->date();
    const std::optional<QString> path =
        askSavePath(this, QStringLiteral("SavePicture"),
                    QStringLiteral("Рисунок PNG (*.png);;Рисунок SVG (*.svg)"),
                    QStringLiteral("Activity%1_%2_%3.png")
                        .arg(shown.year())
                        .arg(shown.month())
                        .arg(shown.day()));
    if (path) {
        savePicture(*path);
    }
}

} // namespace ui
