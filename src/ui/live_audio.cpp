// SPDX-License-Identifier: MIT
#include "ui/live_audio.h"

#include "detect/audio_settings.h"
#include "detect/errors.h"
#include "platform/ut_time.h"
#include "ui/error_box.h"
#include "ui/handlers.h"

#include <QLocale>
#include <algorithm>
#include <chrono>
#include <exception>

namespace ui {
namespace {

// The keeper goes in before the capture starts: no block of the device passes it by.
LiveAudio::Opened openSettingsDevice(std::shared_ptr<detect::SoundKeeper> keeper) {
    const detect::AudioSettings settings = detect::readAudioSettings();
    return {std::make_unique<detect::LiveSource>(settings,
                                                 detect::LiveOptions{.keeper = std::move(keeper)}),
            settings.band};
}

LiveAudio::Opener& opener() {
    static LiveAudio::Opener installed;
    return installed;
}

} // namespace

QString gapText(double seconds) {
    return QStringLiteral("Звука не было %1 с: это время записывается как пропуск (gap); о "
                          "следующих перерывах этого звука окно ошибки не появится")
        .arg(QLocale(QLocale::Russian, QLocale::Russia).toString(seconds, 'f', 1));
}

QString fasterText() {
    return QStringLiteral("Звуковое устройство отдаёт звук быстрее реального времени: звук берётся "
                          "по часам программы, а время, когда нового звука нет, записывается как "
                          "пропуск (gap)");
}

QString noSoundText(const std::exception& error) {
    const QString detail = QString::fromUtf8(error.what());
    if (const auto* device = dynamic_cast<const detect::DeviceError*>(&error)) {
        switch (device->cause()) {
        case detect::DeviceError::Cause::missing:
            return QStringLiteral("Нет звука: звуковая карта не найдена (системная причина: %1)")
                .arg(detail);
        case detect::DeviceError::Cause::busy:
            return QStringLiteral("Нет звука: звуковая карта занята другой программой (системная "
                                  "причина: %1)")
                .arg(detail);
        case detect::DeviceError::Cause::other:
            break;
        }
    }
    return QStringLiteral("Нет звука (системная причина: %1)").arg(detail);
}

QString notKeptText(const QString& reason) {
    return QStringLiteral("Звук не записывается (причина: %1); счёт идёт дальше, запись начнётся "
                          "снова после «Стоп» и «Старт»")
        .arg(reason);
}

QString notRemovedText(const QString& reason) {
    return QStringLiteral("Старая запись звука не удалена (причина: %1)").arg(reason);
}

LiveAudio::LiveAudio(QObject* parent) : QObject(parent), timer_(new IntervalTimer(0, this)) {
    setObjectName(QStringLiteral("LiveAudio"));
    timer_->setObjectName(QStringLiteral("liveAudioTimer"));
    connectHandler(timer_, &IntervalTimer::timeout, this, &LiveAudio::poll);
}

LiveAudio::~LiveAudio() = default;

void LiveAudio::installOpener(Opener replacement) {
    opener() = std::move(replacement);
}

const detect::SpectrumLayout* LiveAudio::layout() const {
    return source_ ? &source_->layout() : nullptr;
}

void LiveAudio::want(Want who, bool wanted) {
    const unsigned before = wanted_;
    wanted_ = wanted ? wanted_ | who : wanted_ & ~static_cast<unsigned>(who);
    if (before == 0 && wanted_ != 0) {
        timer_->setInterval(pollMilliseconds);
        open();
    } else if (before != 0 && wanted_ == 0) {
        timer_->setInterval(0);
        close();
        failure_.clear();
        failedAtMs_.reset();
        reported_ = false;
        emit stateChanged();
    }
}

// The device itself opens on the source's thread: a device that answers late holds up no
// window, and its failure to open comes with a poll.
void LiveAudio::open() {
    try {
        if (!opener()) {
            startKeeping(detect::LiveSource::captureRate);
        }
        Opened opened = opener() ? opener()() : openSettingsDevice(keeper_);
        source_ = std::move(opened.source);
        band_ = opened.band;
    } catch (const std::exception& e) {
        fail(noSoundText(e));
        return;
    }
    originMs_ = source_->originMs();
    localOffsetMs_ = platform::localOffsetNowMs();
    if (opener()) {
        // A source of the tests' making: kept from the block its capture has reached.
        startKeeping(static_cast<int>(source_->layout().sampleRate));
        source_->keepSound(keeper_);
    }
    failure_.clear();
    failedAtMs_.reset();
    reported_ = false;
    fast_ = false;
    said_ = false;
    emit stateChanged();
}

// The keeper of the settings for a capture at that rate; without it the capture goes on.
void LiveAudio::startKeeping(int captureRate) {
    keeper_.reset();
    try {
        const detect::AudioSettings settings = detect::readAudioSettings();
        if (settings.keepDays > 0) {
            keeper_ = std::make_shared<detect::SoundKeeper>("", zone_, captureRate,
                                                            settings.keepRate, settings.keepDays);
            keeper_->keep(keeping_);
        }
    } catch (const std::exception& e) {
        reportFailure(this, QEvent::None, notKeptText(QString::fromUtf8(e.what())));
    }
}

void LiveAudio::keepSound(bool listening) {
    keeping_ = listening;
    if (keeper_) {
        keeper_->keep(listening);
    }
}

// A stop of the keeping shows its box; so does each old recording not removed.
void LiveAudio::sayKept(const detect::KeepingNews& news) {
    if (news.stopped) {
        reportFailure(this, QEvent::None, notKeptText(QString::fromStdString(*news.stopped)));
    }
    for (const std::string& reason : news.notRemoved) {
        reportFailure(this, QEvent::None, notRemovedText(QString::fromStdString(reason)));
    }
}

// What the source gave last, a gap it had open included, still goes to the windows.
void LiveAudio::close() {
    if (!source_) {
        return;
    }
    detect::LiveBatch last = source_->stop();
    const std::unique_ptr<detect::LiveSource> closed = std::move(source_);
    if (keeper_) {
        // The hour's file ends here, and what ending it met is said.
        keeper_->keep(false);
        const detect::KeepingNews ended = keeper_->take();
        last.kept.begun.insert(last.kept.begun.end(), ended.begun.begin(), ended.begun.end());
        if (ended.stopped) {
            last.kept.stopped = ended.stopped;
        }
        keeper_.reset();
    }
    sayKept(last.kept);
    if (!last.gaps.empty() || !last.detections.empty() || !last.kept.begun.empty()) {
        // A close is no tick: a taker's failure shows its box as an action's does.
        runHandler(this, QEvent::None, [&] { hand(last); });
    }
}

// One box for a failure and the retries that fail after it; a capture that runs again ends it.
void LiveAudio::fail(const QString& message) {
    close();
    failure_ = message;
    failedAtMs_ = platform::utNowMs();
    if (!reported_) {
        reported_ = true;
        reportFailure(this, QEvent::None, message);
    }
    emit stateChanged();
}

void LiveAudio::addTaker(QObject* owner, Taker taker) {
    takers_.push_back({owner, std::move(taker)});
}

void LiveAudio::poll() {
    if (wanted_ == 0) {
        return;
    }
    if (!source_) {
        if (failedAtMs_ && platform::utNowMs() - *failedAtMs_ >= retryMilliseconds) {
            open();
        }
        return;
    }
    // The source's thread has stopped for good when its stream ended (a recording read
    // through) or its device failed; what it gave is still in the queue.
    const bool ended = source_->waitUntilStopped(std::chrono::milliseconds(0));
    const detect::LiveBatch got = source_->poll();
    const auto settle = [&] {
        if (got.failure) {
            fail(noSoundText(*got.failure));
        } else if (ended) {
            timer_->setInterval(0);
        }
    };
    sayKept(got.kept);
    // A taker that fails (the detections file not written) fails this tick, one box however
    // often it repeats; the source's end or failure is taken all the same.
    try {
        hand(got);
    } catch (...) {
        settle();
        throw;
    }
    settle();
    sayOnce(got);
}

// Every taker has the batch before the first failure is thrown.
void LiveAudio::hand(const detect::LiveBatch& batch) {
    std::erase_if(takers_, [](const Taking& taking) { return taking.owner.isNull(); });
    std::exception_ptr failure;
    for (const Taking& taking : takers_) {
        try {
            taking.take(batch, originMs_, localOffsetMs_);
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// The source's trouble, once its rows are written: faster than real time, or a stretch without
// sound after the sound had come (the wait for a device that answers late is no trouble). One
// box for the source; what follows is only written.
void LiveAudio::sayOnce(const detect::LiveBatch& got) {
    fast_ = fast_ || got.fasterThanRealTime;
    if (!source_ || said_) {
        return;
    }
    QString text;
    if (got.fasterThanRealTime) {
        text = fasterText();
    } else if (const auto gap = std::ranges::find_if(
                   got.gaps, [](const detect::Gap& g) { return g.startSeconds > 0; });
               gap != got.gaps.end()) {
        text = gapText(gap->seconds);
    }
    if (text.isEmpty()) {
        return;
    }
    said_ = true;
    emit stateChanged();
    reportFailure(this, QEvent::None, text);
}

} // namespace ui
