// SPDX-License-Identifier: MIT
#pragma once

#include "detect/band.h"
#include "detect/live_source.h"
#include "platform/time_zone.h"
#include "ui/interval_timer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

// The receiver's sound for the windows: a live source, opened while anything wants it, polled
// on the event loop. Capture and analysis run on the source's own thread; here only its queue
// is taken, a tenth of a second at a time, so the observation's timers are never held up. A
// sound card that is missing, busy or fails shows one error box; the capture is then tried
// again every few seconds by the program's clock, silently, until it opens. A source that
// delivers faster than real time, or whose sound stops for a while, is said so once.
class LiveAudio : public QObject {
    Q_OBJECT
public:
    struct Opened {
        std::unique_ptr<detect::LiveSource> source;
        detect::Band band;
    };
    // Opens the source; throws an audio error when it cannot.
    using Opener = std::function<Opened()>;

    static constexpr std::uint32_t pollMilliseconds = 100;
    static constexpr std::int64_t retryMilliseconds = 5000;

    explicit LiveAudio(QObject* parent);
    ~LiveAudio() override;

    // Who wants the sound: the spectrum window, the automatic count. Capture runs while either
    // does.
    enum Want : unsigned { spectrum = 1, autoCount = 2 };
    void want(Want who, bool wanted);
    bool capturing() const { return source_ != nullptr; }
    // Whether the sound is kept while it is captured: while listening. How it is kept, and
    // whether at all, is in [audio] keep_rate= and keep_days= of the settings, read when the
    // capture opens; a file begun comes to the takers in the batch's news.
    void keepSound(bool listening);
    // When the capture running now was opened, in milliseconds since 1970 UT by the program's
    // clock; the batches' times count from it.
    std::int64_t originMs() const { return originMs_; }
    // Whether the source running now has delivered sound faster than real time.
    bool fasterThanRealTime() const { return fast_; }
    // Why there is no sound now; empty while capture runs or nobody wants it.
    const QString& failure() const { return failure_; }
    const detect::Band& band() const { return band_; }
    const detect::SpectrumLayout* layout() const;

    // Takes what came from the source; originMs: the stream's first sample, in milliseconds
    // since 1970 UT by the program's clock; localOffsetMs: the local clock less UT then.
    using Taker = std::function<void(const detect::LiveBatch& batch, std::int64_t originMs,
                                     std::int64_t localOffsetMs)>;
    // Adds a taker for as long as owner lives, called in the order added inside the poll, whose
    // tick a taker's failure fails, and when the capture closes with what it gave last.
    void addTaker(QObject* owner, Taker taker);

    // The next poll of the queue (the timer's tick).
    void poll();

    // The opener of the program: the sound device and the detector of the settings' [audio].
    // Tests install their own; an empty one puts that of the program back.
    static void installOpener(Opener opener);

signals:
    // Capture began, stopped or failed.
    void stateChanged();

private:
    void open();
    void close();
    void fail(const QString& message);
    void hand(const detect::LiveBatch& batch);
    void sayOnce(const detect::LiveBatch& got);
    void startKeeping(int captureRate);
    void sayKept(const detect::KeepingNews& news);

    struct Taking {
        QPointer<QObject> owner;
        Taker take;
    };

    std::vector<Taking> takers_;
    unsigned wanted_ = 0;
    IntervalTimer* timer_;
    std::unique_ptr<detect::LiveSource> source_;
    platform::LocalZone zone_{""};
    std::shared_ptr<detect::SoundKeeper> keeper_;
    bool keeping_ = false;
    detect::Band band_;
    std::int64_t originMs_ = 0;
    std::int64_t localOffsetMs_ = 0;
    QString failure_;
    // When the last opening failed, by the program's clock; none while capture runs.
    std::optional<std::int64_t> failedAtMs_;
    bool reported_ = false;
    bool fast_ = false;
    bool said_ = false;
};

// The observer's words for a source that runs faster than real time, and for a stretch of that
// many seconds without sound.
QString fasterText();
QString gapText(double seconds);

// The observer's words for a failure of the sound card.
QString noSoundText(const std::exception& error);

// The observer's words for the keeping of the sound stopped, or not begun, for that reason, and
// for an old recording not removed.
QString notKeptText(const QString& reason);
QString notRemovedText(const QString& reason);

} // namespace ui
