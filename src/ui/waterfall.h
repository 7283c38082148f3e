// SPDX-License-Identifier: MIT
#pragma once

#include "detect/band.h"
#include "detect/columns.h"
#include "detect/detection.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

namespace ui {

// The scrolling picture of the receiver's sound: time runs from left to right, the newest at
// the right edge, frequency upwards; each pixel the level above the noise, in dB, through a
// colour ramp (the night view's in dim red alone). A click (a broadband column, which the
// detector passes over too) is drawn as the noise it stands in. The band's edges are dashed, a
// time mark stands every five seconds with the local clock every ten, each echo is marked above
// its start.
class Waterfall : public QWidget {
    Q_OBJECT
public:
    // Spectrogram columns are merged into pixel columns of about this length, so the picture
    // spans about two minutes whatever the window's size: a pixel is the mean power of its
    // columns, in which the noise's speckle evens out and an echo's tone does not.
    static constexpr double pixelSeconds = 1.0 / 6;
    static constexpr int history = 720; // pixel columns kept

    explicit Waterfall(QWidget* parent);

    // A new stream: the picture starts empty.
    // hopSeconds: the time between two columns. beaconAtHz: a radio's beacon on the columns'
    // axis; the figures are then its Doppler shift, the beacon itself a dotted line at 0 Hz,
    // and each echo's ring lies at its Doppler shift.
    void start(const detect::Band& band, double hopSeconds, std::int64_t originMs,
               std::int64_t localOffsetMs, std::optional<double> beaconAtHz = std::nullopt);
    void add(const std::vector<detect::Column>& columns);
    void add(const std::vector<detect::Detection>& detections);
    // The text over the picture («нет звука»), none when empty.
    void setNotice(const QString& notice);

    // The picture as painted now, at the widget's size.
    QImage picture() const;
    int echoesMarked() const { return static_cast<int>(marks_.size()); }

    // Where a stream time and a frequency lie on the widget.
    double xOf(double seconds) const;
    double yOf(double hz) const;

    // The ramp's colour for a level above the noise (the median of the pixel columns), by day
    // and by night: the noise dark, 7 dB over it bright, 10 dB and more in the warm colours.
    static QRgb rampColour(float aboveNoiseDb, bool night);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Mark {
        double seconds;
        double hz;
    };
    void paint(QPainter& painter) const;
    // Whether a column is a click, by its median level against the columns' noise, which it
    // moves on.
    bool click(const detect::Column& column);
    void addPixelColumn();

    detect::Band band_;
    std::optional<double> beaconAtHz_;
    std::int64_t originMs_ = 0;
    std::int64_t localOffsetMs_ = 0;
    double firstHz_ = 0;
    double binHz_ = 0;
    double pixelSeconds_ = 1;   // the time one pixel column spans
    double lastSeconds_ = 0;    // the newest pixel column's time
    std::vector<float> levels_; // history × bins, one row of bins a pixel column, a ring
    std::size_t bins_ = 0;
    std::size_t next_ = 0;       // the ring's next pixel column
    std::size_t filled_ = 0;     // pixel columns with a picture
    std::vector<float> merging_; // the power summed over the pixel's columns, clicks left out
    int columnsPerPixel_ = 1;
    int merged_ = 0;        // columns in the pixel being merged
    int soundColumns_ = 0;  // of them, no click
    double noiseDb_ = -100; // the pixel columns' median level
    bool noiseKnown_ = false;
    double columnNoiseDb_ = 0; // the columns' median level, clicks left out
    bool columnNoiseKnown_ = false;
    std::vector<float> sorted_;
    std::vector<Mark> marks_;
    QString notice_;
};

} // namespace ui
