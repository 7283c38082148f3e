// SPDX-License-Identifier: MIT
#include "ui/spectrum_window.h"

#include "detect/band.h"
#include "detect/iq_analysis.h"
#include "ui/handlers.h"
#include "ui/window_font.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ui {

SpectrumWindow::SpectrumWindow(LiveAudio& audio, QWidget* parent)
    : SecondaryWindow(parent, Qt::Window), audio_(audio), waterfall_(new Waterfall(this)),
      status_(new QLabel(this)) {
    setObjectName(QStringLiteral("SpectrumWindow"));
    setWindowTitle(QStringLiteral("Спектр"));
    setFont(windowFont(11));
    status_->setObjectName(QStringLiteral("status"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(waterfall_, 1);
    layout->addWidget(status_);
    audio_.addTaker(
        this, [this](const detect::LiveBatch& batch, std::int64_t originMs,
                     std::int64_t localOffsetMs) { takeBatch(batch, originMs, localOffsetMs); });
    connectHandler(&audio_, &LiveAudio::stateChanged, this, &SpectrumWindow::showState);
    resize(800, 340);
}

void SpectrumWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    audio_.want(LiveAudio::spectrum, true);
    showState();
}

void SpectrumWindow::closeEvent(QCloseEvent* event) {
    audio_.want(LiveAudio::spectrum, false);
    QWidget::closeEvent(event);
}

void SpectrumWindow::takeBatch(const detect::LiveBatch& batch, std::int64_t originMs,
                               std::int64_t localOffsetMs) {
    if (originMs != originMs_) {
        originMs_ = originMs;
        const detect::SpectrumLayout* layout = audio_.layout();
        waterfall_->start(audio_.band(), layout ? layout->hopSeconds() : 0.04, originMs,
                          localOffsetMs, audio_.beaconAtHz());
    }
    waterfall_->add(batch.columns);
    waterfall_->add(batch.detections);
    echoes_ += static_cast<int>(batch.detections.size());
    overruns_ = batch.overruns;
    showState();
}

void SpectrumWindow::showState() {
    if (!audio_.failure().isEmpty()) {
        waterfall_->setNotice(audio_.radio() ? QStringLiteral("нет сигнала")
                                             : QStringLiteral("нет звука"));
        status_->setText(
            audio_.failure() +
            QStringLiteral(". Новая попытка через %1 с.").arg(LiveAudio::retryMilliseconds / 1000));
        return;
    }
    waterfall_->setNotice({});
    QString text = audio_.beaconHz()
                       ? QStringLiteral("Маяк %1 МГц, доплер ±%2 Гц, эхо: %3")
                             .arg(QLocale(QLocale::Russian, QLocale::Russia)
                                      .toString(*audio_.beaconHz() / 1e6, 'f', 3))
                             .arg(detect::IqAnalysis::dopplerLimitHz)
                             .arg(echoes_)
                       : QStringLiteral("Полоса %1 Гц, эхо: %2")
                             .arg(QString::fromStdString(detect::bandText(audio_.band())))
                             .arg(echoes_);
    if (overruns_ > 0) {
        text += QStringLiteral(", переполнений: %1").arg(overruns_);
    }
    status_->setText(text);
}

} // namespace ui
