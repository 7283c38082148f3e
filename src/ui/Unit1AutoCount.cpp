// SPDX-License-Identifier: MIT
// Наблюдения -> "Автоматический счёт": the receiver's sound counted by the detector beside the
// observer's hand.

#include "ui/Unit1.h"

#include "detect/audio_settings.h"
#include "detect/detections_file.h"
#include "platform/locale_values.h"
#include "platform/ut_time.h"

#include <QAction>
#include <algorithm>
#include <cmath>
#include <limits>

// The count follows the check at once; a failure to keep the choice is shown after it.
void TForm1::autoCountItemClick() {
    followAutoCount();
    detect::saveAutoCount(autoCountItem->isChecked());
}

void TForm1::followAutoCount() {
    const bool counting = autoCountItem->isChecked() && cycle_.listening();
    if (!counting && counting_) {
        // What the sound gave until now is still the count's (a gap it had open ends here when
        // the capture closes), and so is the time it had no sound.
        liveAudio->want(ui::LiveAudio::autoCount, false);
        const std::int64_t now = platform::utNowMs();
        if (silentSinceMs_) {
            // The capture goes on for the spectrum window: its gap ends here for the count.
            writeGap(*silentSinceMs_, now);
        }
        endNoSound(now);
    }
    if (counting != counting_) {
        countingSinceMs_ = platform::utNowMs();
        silentSinceMs_.reset();
    }
    counting_ = counting;
    liveAudio->want(ui::LiveAudio::autoCount, counting);
}

// The count's gaps begin no earlier than the count.
void TForm1::writeGap(std::int64_t fromMs, std::int64_t untilMs) {
    fromMs = std::max(fromMs, countingSinceMs_);
    if (untilMs > fromMs) {
        detectionsFile().write(fromMs,
                               detect::Gap{0, static_cast<double>(untilMs - fromMs) / 1000});
    }
}

void TForm1::writeDetections(const detect::LiveBatch& batch, std::int64_t originMs) {
    if (!counting_) {
        return;
    }
    const auto at = [originMs](double seconds) { return originMs + std::llround(seconds * 1000); };
    silentSinceMs_.reset();
    if (batch.silentSinceSeconds) {
        silentSinceMs_ = at(*batch.silentSinceSeconds);
    }
    // In the order of their times: an echo cut short by a gap comes with it.
    const detect::DetectionsFile file = detectionsFile();
    auto gap = batch.gaps.begin();
    const auto writeGapsBefore = [&](double seconds) {
        for (; gap != batch.gaps.end() && gap->startSeconds < seconds; ++gap) {
            writeGap(at(gap->startSeconds), at(gap->startSeconds + gap->seconds));
        }
    };
    for (const detect::Detection& detection : batch.detections) {
        writeGapsBefore(detection.startSeconds);
        file.write(originMs, detection);
    }
    writeGapsBefore(std::numeric_limits<double>::infinity());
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
        writeGap(*std::exchange(noSoundSinceMs_, std::nullopt), untilMs);
    }
}

// Beside the logs, named by the local date as they are.
detect::DetectionsFile TForm1::detectionsFile() const {
    return {"", detectionsZone_, platform::currentLocale()};
}
