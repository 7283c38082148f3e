// SPDX-License-Identifier: MIT
// The receiver's sound kept beside the logs while listening, and the journal's row of each hour's
// file.

#include "ui/Unit1.h"

#include "core/journal.h"

void TForm1::followKeeping() {
    liveAudio->keepSound(cycle_.listening());
}

void TForm1::writeKeptFiles(const detect::LiveBatch& batch) {
    for (const detect::KeepingNews::Begun& begun : batch.kept.begun) {
        const std::int64_t seconds = begun.startMs / 1000;
        platform::LocalTime local = detectionsZone_.toLocal(seconds);
        local.millisecond = static_cast<int>(begun.startMs - seconds * 1000);
        core::appendSoundRow(begun.startMs, local);
    }
}
