#include "ui/live_audio.h"

#include "detect/audio_settings.h"
#include "detect/errors.h"
#include "platform/clock.h"
#include "platform/ut_time.h"
#include "ui/error_box.h"
#include "ui/handlers.h"

#include <chrono>

namespace ui {
namespace {

LiveAudio::Opened openSettingsDevice() {
    const detect::AudioSettings settings = detect::readAudioSettings();
    return {std::make_unique<detect::LiveSource>(settings), settings.band};
}

LiveAudio::Opener& opener() {
    static LiveAudio::Opener installed;
    return installed;
}

std::int64_t milliseconds(const platform::LocalTime& fields) {
    return platform::utInstant(fields) * 1000 + fields.millisecond;
}

} // namespace

std::int64_t utcNowMs() {
    return milliseconds(platform::clock().reading().utc);
}

std::int64_t localOffsetNowMs() {
    const platform::ClockReading reading = platform::clock().reading();
    return milliseconds(reading.local) - milliseconds(reading.utc);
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

void LiveAudio::open() {
    try {
        Opened opened = opener() ? opener()() : openSettingsDevice();
        source_ = std::move(opened.source);
        band_ = opened.band;
    } catch (const std::exception& e) {
        fail(noSoundText(e));
        return;
    }
    originMs_ = utcNowMs();
    localOffsetMs_ = localOffsetNowMs();
    failure_.clear();
    failedAtMs_.reset();
    reported_ = false;
    emit stateChanged();
}

void LiveAudio::close() {
    source_.reset();
}

// One box for a failure and the retries that fail after it; a capture that runs again ends it.
void LiveAudio::fail(const QString& message) {
    close();
    failure_ = message;
    failedAtMs_ = utcNowMs();
    if (!reported_) {
        reported_ = true;
        reportFailure(this, QEvent::None, message);
    }
    emit stateChanged();
}

void LiveAudio::poll() {
    if (wanted_ == 0) {
        return;
    }
    if (!source_) {
        if (failedAtMs_ && utcNowMs() - *failedAtMs_ >= retryMilliseconds) {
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
            fail(noSoundText(detect::DeviceError(detect::DeviceError::Cause::other, *got.failure)));
        } else if (ended) {
            timer_->setInterval(0);
        }
    };
    // A handler of the batch that fails (the detections file not written) fails this tick, one
    // box however often it repeats; the source's end or failure is taken all the same.
    try {
        emitHandingBack([&] { emit batch(got, originMs_, localOffsetMs_); });
    } catch (...) {
        settle();
        throw;
    }
    settle();
}

} // namespace ui
