// Вид -> "Спектр" and Наблюдения -> "Автоматический счёт": the receiver's sound seen, and counted
// by the detector beside the observer's hand.

#include "ui/Unit1.h"

#include "core/settings.h"
#include "detect/detections_file.h"
#include "platform/locale_values.h"
#include "platform/ut_time.h"
#include "ui/waterfall_window.h"

#include <QAction>

void TForm1::N18Click() {
    if (!waterfallWindow_) {
        waterfallWindow_ = new ui::WaterfallWindow(*liveAudio, this);
    }
    waterfallWindow_->show();
    waterfallWindow_->raise();
    waterfallWindow_->activateWindow();
}

// The count follows the check at once; a failure to keep the choice is shown after it.
void TForm1::N19Click() {
    followAutoCount();
    core::saveAutoCount(N19->isChecked());
}

void TForm1::followAutoCount() {
    const bool counting = N19->isChecked() && cycle_.listening();
    if (!counting && counting_) {
        // What the sound gave until now is still the count's (a gap it had open ends here),
        // and so is the time it had no sound.
        liveAudio->want(ui::LiveAudio::autoCount, false);
        endNoSound(platform::utNowMs());
    }
    counting_ = counting;
    liveAudio->want(ui::LiveAudio::autoCount, counting);
}

void TForm1::writeDetections(const detect::LiveBatch& batch, std::int64_t originMs) {
    if (!counting_) {
        return;
    }
    // In the order of their times: an echo cut short by a gap comes with it.
    const detect::DetectionsFile file = detectionsFile();
    auto gap = batch.gaps.begin();
    for (const detect::Detection& detection : batch.detections) {
        for (; gap != batch.gaps.end() && gap->startSeconds < detection.startSeconds; ++gap) {
            file.write(originMs, *gap);
        }
        file.write(originMs, detection);
    }
    for (; gap != batch.gaps.end(); ++gap) {
        file.write(originMs, *gap);
    }
}

// While the automatic count has no sound, nothing is known of echoes: that time is a gap of the
// detections file, written once the sound is back (until the capture opened again) or the count
// stops.
void TForm1::noteNoSound() {
    if (!counting_) {
        return;
    }
    if (!liveAudio->failure().isEmpty()) {
        if (!noSoundSinceMs_) {
            noSoundSinceMs_ = platform::utNowMs();
        }
        return;
    }
    if (liveAudio->capturing()) {
        endNoSound(liveAudio->originMs());
    }
}

void TForm1::endNoSound(std::int64_t untilMs) {
    if (noSoundSinceMs_) {
        const std::int64_t since = *std::exchange(noSoundSinceMs_, std::nullopt);
        detectionsFile().write(since, detect::Gap{0, static_cast<double>(untilMs - since) / 1000});
    }
}

// Beside the logs, named by the local date as they are.
detect::DetectionsFile TForm1::detectionsFile() const {
    return {"", detectionsZone_, platform::currentLocale()};
}
