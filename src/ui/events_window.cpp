// SPDX-License-Identifier: MIT
#include "ui/events_window.h"

#include "detect/audio_settings.h"
#include "detect/errors.h"
#include "detect/evidence.h"
#include "platform/ut_time.h"
#include "report/reading/detection_files.h"
#include "report/reading/journal_files.h"
#include "report/reading/review_files.h"
#include "report/report_errors.h"
#include "ui/echo_picture.h"
#include "ui/handlers.h"
#include "ui/window_font.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {
namespace {

// The folder of the logs: the program's current one.
const std::string logsFolder = ".";

EventsModel::ClipReader& installedReader() {
    static EventsModel::ClipReader reader;
    return reader;
}

QString number(double value, int decimals) {
    QLocale russian(QLocale::Russian, QLocale::Russia);
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    return russian.toString(value, 'f', decimals);
}

QString sourceText(report::EchoSource source) {
    switch (source) {
    case report::EchoSource::hand:
        return QStringLiteral("рука");
    case report::EchoSource::machine:
        return QStringLiteral("автомат");
    case report::EchoSource::both:
        break;
    }
    return QStringLiteral("оба");
}

QString verdictText(const std::optional<core::Verdict>& verdict) {
    if (!verdict) {
        return {};
    }
    return *verdict == core::Verdict::echo ? QStringLiteral("эхо") : QStringLiteral("не эхо");
}

platform::LocalTime dateOnly(platform::LocalTime date) {
    date.hour = date.minute = date.second = date.millisecond = 0;
    return date;
}

platform::LocalTime nextDate(const platform::LocalTime& date, int days) {
    return platform::utFields(platform::utInstant(dateOnly(date)) + days * 86'400);
}

// Milliseconds since 1970 UT of local noon of the date.
std::int64_t noonMs(const platform::LocalZone& zone, platform::LocalTime date) {
    date = dateOnly(date);
    date.hour = 12;
    return zone.toUt(date).instant * 1000;
}

std::int64_t floorSecond(std::int64_t ms) {
    return report::DetectedEcho{ms}.startSecond();
}

QString monthGenitive(int month) {
    static const char* const names[] = {"января",   "февраля", "марта",  "апреля",
                                        "мая",      "июня",    "июля",   "августа",
                                        "сентября", "октября", "ноября", "декабря"};
    return QString::fromUtf8(names[std::clamp(month, 1, 12) - 1]);
}

// «Ночь с 4 на 5 января 2027», «Ночь с 31 декабря 2026 на 1 января 2027».
QString nightTitle(const platform::LocalTime& date) {
    const platform::LocalTime next = nextDate(date, 1);
    const QString first =
        next.year != date.year
            ? QStringLiteral("%1 %2 %3").arg(date.day).arg(monthGenitive(date.month)).arg(date.year)
        : next.month != date.month
            ? QStringLiteral("%1 %2").arg(date.day).arg(monthGenitive(date.month))
            : QString::number(date.day);
    return QStringLiteral("Ночь с %1 на %2 %3 %4")
        .arg(first)
        .arg(next.day)
        .arg(monthGenitive(next.month))
        .arg(next.year);
}

} // namespace

EventsModel::EventsModel(QObject* parent) : QAbstractTableModel(parent) {}

void EventsModel::setEchoes(std::vector<report::MatchedEcho> echoes,
                            const platform::LocalZone& zone) {
    beginResetModel();
    echoes_ = std::move(echoes);
    times_.clear();
    times_.reserve(echoes_.size());
    for (const report::MatchedEcho& echo : echoes_) {
        const platform::LocalTime local = zone.toLocal(floorSecond(echo.startMs()));
        times_.push_back(QStringLiteral("%1:%2:%3")
                             .arg(local.hour, 2, 10, QLatin1Char('0'))
                             .arg(local.minute, 2, 10, QLatin1Char('0'))
                             .arg(local.second, 2, 10, QLatin1Char('0')));
    }
    pictures_.clear();
    wanted_.clear();
    refilter();
    endResetModel();
}

void EventsModel::setFilter(Filter filter) {
    beginResetModel();
    filter_ = filter;
    refilter();
    endResetModel();
}

void EventsModel::refilter() {
    shown_.clear();
    for (std::size_t i = 0; i < echoes_.size(); ++i) {
        const report::MatchedEcho& echo = echoes_[i];
        if ((!filter_.source || echo.source() == *filter_.source) &&
            (!filter_.verdict || echo.verdict == *filter_.verdict)) {
            shown_.push_back(i);
        }
    }
}

void EventsModel::setVerdict(int row, std::optional<core::Verdict> given) {
    echoes_[shown_[static_cast<std::size_t>(row)]].verdict = given;
    if (filter_.verdict && *filter_.verdict != given) {
        // No longer one the filter lets through.
        beginRemoveRows({}, row, row);
        shown_.erase(shown_.begin() + row);
        endRemoveRows();
        return;
    }
    emit dataChanged(index(row, Column::verdict), index(row, Column::verdict));
}

void EventsModel::setNight(bool night) {
    night_ = night;
    pictures_.clear();
    if (!shown_.empty()) {
        emit dataChanged(index(0, Column::picture), index(rowCount() - 1, Column::picture));
    }
}

std::size_t EventsModel::drawPictures(std::size_t most) {
    for (std::size_t drawn = 0; drawn < most && !wanted_.empty(); ++drawn) {
        const std::size_t which = *wanted_.begin();
        wanted_.erase(wanted_.begin());
        const detect::KeptStretch clip = reader_(echoes_[which].startMs());
        QImage image = clip.keptFrames > 0
                           ? echoPicture(clip.samples, clip.sampleRate, band_, pictureSize, night_)
                           : QImage();
        pictures_[which] = std::move(image);
        const auto row = std::ranges::find(shown_, which);
        if (row != shown_.end()) {
            const int r = static_cast<int>(row - shown_.begin());
            emit dataChanged(index(r, Column::picture), index(r, Column::picture));
        }
    }
    return wanted_.size();
}

int EventsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int EventsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Column::columns;
}

QVariant EventsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const std::size_t which = shown_[static_cast<std::size_t>(index.row())];
    const report::MatchedEcho& echo = echoes_[which];
    if (index.column() == Column::picture) {
        const auto drawn = pictures_.find(which);
        if (drawn == pictures_.end()) {
            if (role == Qt::DecorationRole && wanted_.insert(which).second) {
                emit const_cast<EventsModel*>(this)->picturesWanted();
            }
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("...")) : QVariant();
        }
        if (drawn->second.isNull()) {
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("нет записи")) : QVariant();
        }
        return role == Qt::DecorationRole ? QVariant(drawn->second) : QVariant();
    }
    if (role == Qt::TextAlignmentRole) {
        return index.column() == Column::length || index.column() == Column::tone ||
                       index.column() == Column::level
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
    case Column::time:
        return times_[which];
    case Column::length:
        // What the detector measured; the hand's hold where it has none.
        return echo.machine ? number(echo.machine->seconds, 2)
                            : number(static_cast<double>(echo.hand->holdMs) / 1000, 2);
    case Column::tone:
        return echo.machine ? number(echo.machine->peakHz, 0) : QStringLiteral("—");
    case Column::level:
        return echo.machine ? number(echo.machine->snrDb, 1) : QStringLiteral("—");
    case Column::source:
        return sourceText(echo.source());
    case Column::verdict:
        return verdictText(echo.verdict);
    default:
        return {};
    }
}

QVariant EventsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    static const char* const names[] = {"Время",    "Длительность, с", "Тон, Гц", "Уровень, дБ",
                                        "Источник", "Отметка",         "Спектр"};
    return section >= 0 && section < Column::columns ? QString::fromUtf8(names[section])
                                                     : QVariant();
}

EventsList::EventsList(QWidget* parent) : QTableView(parent) {}

void EventsList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        runHandler(this, QEvent::KeyPress, [this] { emit playAsked(); });
        return;
    case Qt::Key_1:
        runHandler(this, QEvent::KeyPress, [this] { emit markAsked(core::Verdict::echo); });
        return;
    case Qt::Key_2:
        runHandler(this, QEvent::KeyPress, [this] { emit markAsked(core::Verdict::notEcho); });
        return;
    case Qt::Key_0:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        runHandler(this, QEvent::KeyPress, [this] { emit markAsked(std::nullopt); });
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

EventsWindow::EventsWindow(QWidget* parent)
    : SecondaryWindow(parent, Qt::Window), model(new EventsModel(this)), list(new EventsList(this)),
      title(new QLabel(this)), earlier(new QPushButton(QStringLiteral("◀"), this)),
      later(new QPushButton(QStringLiteral("▶"), this)), sourceFilter(new QComboBox(this)),
      verdictFilter(new QComboBox(this)), status(new QLabel(this)), pictureTimer_(new QTimer(this)),
      playbackTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("EventsWindow"));
    setWindowTitle(QStringLiteral("События"));
    setFont(windowFont(11));
    title->setObjectName(QStringLiteral("title"));
    earlier->setObjectName(QStringLiteral("earlier"));
    earlier->setToolTip(QStringLiteral("Ночь раньше"));
    later->setObjectName(QStringLiteral("later"));
    later->setToolTip(QStringLiteral("Ночь позже"));
    for (QPushButton* button : {earlier, later}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setMaximumWidth(40);
    }
    sourceFilter->setObjectName(QStringLiteral("sourceFilter"));
    sourceFilter->addItems({QStringLiteral("Все источники"), QStringLiteral("рука"),
                            QStringLiteral("автомат"), QStringLiteral("оба")});
    verdictFilter->setObjectName(QStringLiteral("verdictFilter"));
    verdictFilter->addItems({QStringLiteral("Все отметки"), QStringLiteral("эхо"),
                             QStringLiteral("не эхо"), QStringLiteral("без отметки")});
    list->setObjectName(QStringLiteral("list"));
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the filters, which the keys reach as the list.
    list->setTabKeyNavigation(false);
    list->setIconSize(EventsModel::pictureSize);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(EventsModel::pictureSize.height() + 4);
    list->horizontalHeader()->setStretchLastSection(true);
    list->setColumnWidth(EventsModel::Column::picture, EventsModel::pictureSize.width() + 8);
    status->setObjectName(QStringLiteral("status"));
    status->setWordWrap(true);
    pictureTimer_->setObjectName(QStringLiteral("pictureTimer"));
    pictureTimer_->setSingleShot(true);
    playbackTimer_->setObjectName(QStringLiteral("playbackTimer"));
    playbackTimer_->setInterval(100);

    auto* top = new QHBoxLayout;
    top->addWidget(earlier);
    top->addWidget(title, 1);
    top->addWidget(later);
    top->addSpacing(12);
    top->addWidget(sourceFilter);
    top->addWidget(verdictFilter);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 8, 8, 8);
    rows->addLayout(top);
    rows->addWidget(list, 1);
    rows->addWidget(status);

    connectHandler(list, &EventsList::playAsked, this, &EventsWindow::playCurrent);
    connectHandler(list, &EventsList::markAsked, this, &EventsWindow::markCurrent);
    connectHandler(sourceFilter, &QComboBox::currentIndexChanged, this, &EventsWindow::applyFilter);
    connectHandler(verdictFilter, &QComboBox::currentIndexChanged, this,
                   &EventsWindow::applyFilter);
    connectHandler(earlier, &QPushButton::clicked, this, &EventsWindow::showEarlier);
    connectHandler(later, &QPushButton::clicked, this, &EventsWindow::showLater);
    connectHandler(model, &EventsModel::picturesWanted, this, &EventsWindow::wantPictures);
    connectHandler(pictureTimer_, &QTimer::timeout, this, &EventsWindow::drawSomePictures);
    connectHandler(playbackTimer_, &QTimer::timeout, this, &EventsWindow::followPlayback);
    resize(820, 520);
}

EventsWindow::~EventsWindow() = default;

void EventsWindow::installClipReader(EventsModel::ClipReader reader) {
    installedReader() = std::move(reader);
}

EventsModel::ClipReader EventsWindow::clipReader() {
    if (installedReader()) {
        return installedReader();
    }
    return
        [this](std::int64_t startMs) { return detect::evidenceClip(logsFolder, zone_, startMs); };
}

void EventsWindow::open() {
    const platform::LocalTime now = platform::clock().reading().local;
    // Before noon the night under way began yesterday.
    showNight(now.hour < 12 ? nextDate(now, -1) : dateOnly(now));
    show();
    raise();
    activateWindow();
    list->setFocus();
}

void EventsWindow::showEarlier() {
    showNight(nextDate(date_, -1));
}

void EventsWindow::showLater() {
    showNight(nextDate(date_, 1));
}

void EventsWindow::showNight(const platform::LocalTime& date) {
    const std::int64_t fromMs = noonMs(zone_, date);
    const std::int64_t toMs = noonMs(zone_, nextDate(date, 1));
    // The files of the two local dates the night lies on.
    const std::vector<platform::LocalTime> dates{dateOnly(date), nextDate(date, 1)};
    std::vector<report::HandEcho> hand;
    const report::JournalsRead journals =
        report::readJournals(logsFolder, dates, [&](const core::JournalRow& row) {
            const std::int64_t startMs = core::utcMilliseconds(row.utc);
            if (row.event == core::JournalEvent::echo && startMs >= fromMs && startMs < toMs) {
                hand.push_back({startMs, row.holdMilliseconds});
            }
        });
    std::vector<report::DetectedEcho> machine;
    const report::DetectionsRead detections = report::readDetections(
        logsFolder, dates,
        [&](const report::DetectedEcho& echo) {
            if (echo.startMs >= fromMs && echo.startMs < toMs) {
                machine.push_back(echo);
            }
        },
        [](platform::UtInstant, double) {});
    std::map<std::string, std::vector<core::ReviewRow>> reviews;
    std::vector<core::ReviewRow> verdicts;
    std::size_t refused = journals.refusals.count() + detections.refusals.count();
    for (const platform::LocalTime& day : dates) {
        // As the report reads them: a regular file only, never a pipe that would hold the window.
        report::ReviewsRead read = report::readReviews(logsFolder, {day});
        refused += read.refusals.count();
        verdicts.insert(verdicts.end(), read.rows.begin(), read.rows.end());
        reviews[core::reviewFilePath(logsFolder, day)] = std::move(read.rows);
    }
    std::vector<report::MatchedEcho> echoes =
        report::matchEchoes(std::move(hand), std::move(machine));
    report::applyVerdicts(echoes, verdicts);
    const detect::AudioSettings settings = detect::readAudioSettings();
    date_ = dateOnly(date);
    reviews_ = std::move(reviews);
    refused_ = refused;
    model->setBand(settings.band);
    model->setClipReader(clipReader());
    model->setEchoes(std::move(echoes), zone_);
    title->setText(nightTitle(date_));
    if (model->rowCount() > 0) {
        list->selectRow(0);
    }
    showStatus();
    emit shown();
}

void EventsWindow::applyFilter() {
    EventsModel::Filter filter;
    static constexpr report::EchoSource sources[] = {
        report::EchoSource::hand, report::EchoSource::machine, report::EchoSource::both};
    if (const int s = sourceFilter->currentIndex(); s > 0) {
        filter.source = sources[s - 1];
    }
    switch (verdictFilter->currentIndex()) {
    case 1:
        filter.verdict = std::optional(core::Verdict::echo);
        break;
    case 2:
        filter.verdict = std::optional(core::Verdict::notEcho);
        break;
    case 3:
        filter.verdict = std::optional<core::Verdict>();
        break;
    default:
        break;
    }
    model->setFilter(filter);
    if (model->rowCount() > 0) {
        list->selectRow(0);
    }
    showStatus();
}

void EventsWindow::showStatus() {
    const std::vector<report::MatchedEcho>& echoes = model->echoes();
    int counts[3] = {};
    int marked = 0;
    for (const report::MatchedEcho& echo : echoes) {
        ++counts[static_cast<int>(echo.source())];
        marked += echo.verdict ? 1 : 0;
    }
    QString text = echoes.empty()
                       ? QStringLiteral("Эхо этой ночи нет ни в журнале, ни у детектора.")
                       : QStringLiteral("Эхо: %1 (рука %2, автомат %3, оба %4), отмечено: %5, "
                                        "показано: %6.")
                             .arg(echoes.size())
                             .arg(counts[0])
                             .arg(counts[1])
                             .arg(counts[2])
                             .arg(marked)
                             .arg(model->rowCount());
    if (refused_ > 0) {
        text += QStringLiteral(" Отброшено строк файлов: %1.").arg(refused_);
    }
    if (!playing_.isEmpty()) {
        text += QStringLiteral(" Звучит %1.").arg(playing_);
    }
    text += QStringLiteral("\nEnter или пробел — послушать, 1 — эхо, 2 — не эхо, 0 — снять "
                           "отметку.");
    status->setText(text);
}

void EventsWindow::wantPictures() {
    if (!pictureTimer_->isActive()) {
        pictureTimer_->start(0);
    }
}

void EventsWindow::drawSomePictures() {
    // A few at a time, so that the list scrolls on while they are drawn.
    if (model->drawPictures(4) > 0) {
        pictureTimer_->start(0);
    }
}

void EventsWindow::playCurrent() {
    const QModelIndex current = list->currentIndex();
    if (!current.isValid()) {
        return;
    }
    const report::MatchedEcho& echo = model->echoAt(current.row());
    const std::int64_t start = echo.startMs();
    const detect::KeptStretch clip = clipReader()(start);
    const QString time =
        model->data(model->index(current.row(), EventsModel::Column::time), Qt::DisplayRole)
            .toString();
    if (clip.keptFrames == 0) {
        throw detect::AudioError(
            QStringLiteral("Звук эха %1 не сохранён: звук ночи сохраняется, пока программа "
                           "слушает со звуком")
                .arg(time)
                .toStdString());
    }
    if (!playback_) {
        playback_ = std::make_unique<detect::AlsaPlayback>(detect::readAudioSettings().device);
    }
    try {
        playback_->play(clip.samples, static_cast<unsigned>(clip.sampleRate));
    } catch (const detect::AudioError& e) {
        throw detect::AudioError(QStringLiteral("Клип не проигрывается (системная причина: %1)")
                                     .arg(QString::fromUtf8(e.what()))
                                     .toStdString());
    }
    playing_ = time;
    playbackTimer_->start();
    showStatus();
    emit played();
}

void EventsWindow::followPlayback() {
    if (playback_ && playback_->playing()) {
        return;
    }
    playbackTimer_->stop();
    playing_.clear();
    showStatus();
    if (playback_) {
        try {
            playback_->rethrowFailure();
        } catch (const detect::AudioError& e) {
            throw detect::AudioError(QStringLiteral("Клип оборвался (системная причина: %1)")
                                         .arg(QString::fromUtf8(e.what()))
                                         .toStdString());
        }
    }
}

void EventsWindow::markCurrent(std::optional<core::Verdict> verdict) {
    const QModelIndex current = list->currentIndex();
    if (!current.isValid()) {
        return;
    }
    const int row = current.row();
    const report::MatchedEcho& echo = model->echoAt(row);
    const platform::LocalTime day = zone_.toLocal(floorSecond(echo.startMs()));
    const std::string path = core::reviewFilePath(logsFolder, day);
    std::vector<core::ReviewRow> rows = reviews_[path];
    // One verdict an echo, under either count's start.
    std::erase_if(rows, [&](const core::ReviewRow& kept) {
        return (echo.hand && kept.utcMs == echo.hand->startMs) ||
               (echo.machine && kept.utcMs == echo.machine->startMs);
    });
    if (verdict) {
        rows.push_back(echo.reviewRow(*verdict));
    }
    core::writeReviewFile(path, rows);
    reviews_[path] = std::move(rows);
    const int before = model->rowCount();
    model->setVerdict(row, verdict);
    // On to the next echo, as a review goes: the one after, or the one now in its place when
    // the filter lets the marked one go.
    const int next =
        std::min(model->rowCount() < before || !verdict ? row : row + 1, model->rowCount() - 1);
    if (next >= 0) {
        list->selectRow(next);
    }
    showStatus();
}

void EventsWindow::setNight(bool night) {
    night_ = night;
    model->setNight(night);
}

} // namespace ui
