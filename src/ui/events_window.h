// SPDX-License-Identifier: MIT
#pragma once

#include "core/review_file.h"
#include "detect/alsa_playback.h"
#include "detect/band.h"
#include "detect/kept_sound.h"
#include "platform/clock.h"
#include "platform/time_zone.h"
#include "report/counting/matched_echoes.h"
#include "ui/secondary_window.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QTableView>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace ui {

// The echoes of a night beside the logs, both counts matched (report::matchEchoes), with the
// verdicts of their review files, and those of them the filters let through.
class EventsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { time, length, tone, level, source, verdict, picture, columns };
    // Which echoes are shown: of a source (none: all), of a verdict (none: all; an empty
    // verdict: those without one).
    struct Filter {
        std::optional<report::EchoSource> source;
        std::optional<std::optional<core::Verdict>> verdict;
    };
    static constexpr QSize pictureSize{150, 40};

    explicit EventsModel(QObject* parent);

    void setEchoes(std::vector<report::MatchedEcho> echoes, const platform::LocalZone& zone);
    void setFilter(Filter filter);
    void setVerdict(int row, std::optional<core::Verdict> given);
    // The pictures drawn from now on take the view's colours; those drawn are drawn again.
    void setNight(bool night);
    void setBand(const detect::Band& band) { band_ = band; }
    // Where the pictures' sound comes from: the clip of the echo that begins at startMs, from
    // detect::evidenceBeforeMs before it to detect::evidenceAfterMs after.
    using ClipReader = std::function<detect::KeptStretch(std::int64_t startMs)>;
    void setClipReader(ClipReader reader) { reader_ = std::move(reader); }

    const std::vector<report::MatchedEcho>& echoes() const { return echoes_; }
    // The echo a shown row stands for.
    const report::MatchedEcho& echoAt(int row) const {
        return echoes_[shown_[static_cast<std::size_t>(row)]];
    }
    // Draws the pictures the view has asked for since the last call, at most `most` of them.
    // Gives how many are still waiting.
    std::size_t drawPictures(std::size_t most);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The view asked for a picture not drawn yet.
    void picturesWanted();

private:
    void refilter();

    std::vector<report::MatchedEcho> echoes_;
    std::vector<QString> times_;     // the local clock of each echo's start
    std::vector<std::size_t> shown_; // indices into echoes_
    Filter filter_;
    bool night_ = false;
    detect::Band band_;
    ClipReader reader_;
    // By index into echoes_: drawn, and asked for.
    mutable std::map<std::size_t, QImage> pictures_;
    mutable std::set<std::size_t> wanted_;
};

// The list of the echoes, which takes the review's keys for itself: Enter or Space plays the
// clip, 1 marks «эхо», 2 «не эхо», 0 or Delete takes the mark away.
class EventsList : public QTableView {
    Q_OBJECT
public:
    explicit EventsList(QWidget* parent);

signals:
    void playAsked();
    void markAsked(std::optional<core::Verdict> verdict);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// «Вид» → «События»: the echoes of a night (local noon to noon) as the observer's hand and the
// detector have them, side by side and matched within a second, each with its time, length, tone,
// level, source, verdict and a small spectrogram of its kept sound, drawn as its row comes into
// view. The keys of the list play an echo's clip (from a second before it to two after) through the
// sound card and mark it; the verdicts go to the review file of the local date the echo begins
// on, never into the logs. Filters by source and by verdict. In the night view, in the night's
// colours.
class EventsWindow : public SecondaryWindow {
    Q_OBJECT
public:
    // A window of its own beside its parent, which it ends with.
    explicit EventsWindow(QWidget* parent);
    ~EventsWindow() override;

    // Shows the window with the night under way (the one of yesterday's date before noon).
    void open();
    // Reads the night that begins at noon of the local date from the files beside the logs.
    void showNight(const platform::LocalTime& date);
    void setNight(bool night);
    bool night() const { return night_; }
    // Plays the clip of the echo of the list's current row.
    void playCurrent();
    // Marks the echo of the list's current row and keeps the verdict (none: takes it away).
    void markCurrent(std::optional<core::Verdict> verdict);

    // Where the clips and pictures come from; empty: the kept sound beside the logs.
    static void installClipReader(EventsModel::ClipReader reader);

    EventsModel* model;
    EventsList* list;
    QLabel* title;
    QPushButton* earlier; // the night before
    QPushButton* later;   // the night after
    QComboBox* sourceFilter;
    QComboBox* verdictFilter;
    QLabel* status;

signals:
    // A night's list has been shown, a clip handed to the sound card (tests wait for them).
    void shown();
    void played();

private:
    void showEarlier();
    void showLater();
    void applyFilter();
    void showStatus();
    void wantPictures();
    void drawSomePictures();
    void followPlayback();
    EventsModel::ClipReader clipReader();

    platform::LocalZone zone_{""};
    platform::LocalTime date_;
    bool night_ = false;
    // The verdicts of each local date of the night, by its review file's path.
    std::map<std::string, std::vector<core::ReviewRow>> reviews_;
    std::size_t refused_ = 0;
    QTimer* pictureTimer_;
    QTimer* playbackTimer_;
    std::unique_ptr<detect::AlsaPlayback> playback_;
    QString playing_;
};

} // namespace ui
