#pragma once

#include "detect/band.h"
#include "detect/columns.h"
#include "detect/detection.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace ui {

// The scrolling picture of the receiver's sound: time runs from left to right, the newest at
// the right edge, frequency upwards; each pixel the level above the noise through a colour ramp
// (the night view's in dim red alone). The band's edges are dashed, a time mark stands every
// five seconds with the local clock every ten, each echo is marked above its start.
class Waterfall : public QWidget {
    Q_OBJECT
public:
    // Spectrogram columns merged into one pixel column: about a sixth of a second each at
    // 48 kHz, so the picture spans a couple of minutes.
    static constexpr int columnsPerPixel = 4;
    static constexpr int history = 720; // pixel columns kept
    // Levels from the noise up to this far above it take the ramp's colours.
    static constexpr float rangeDb = 30;

    explicit Waterfall(QWidget* parent);

    // A new stream: the picture starts empty.
    // hopSeconds: the time between two columns.
    void start(const detect::Band& band, double hopSeconds, std::int64_t originMs,
               std::int64_t localOffsetMs);
    void add(const std::vector<detect::Column>& columns);
    void add(const std::vector<detect::Detection>& detections);
    // The text over the picture («нет звука»), none when empty.
    void setNotice(const QString& notice);

    // The picture as painted now, at the widget's size.
    QImage picture() const;
    int echoesMarked() const { return static_cast<int>(marks_.size()); }

    // The ramp's colour for a level above the noise, by day and by night.
    static QRgb rampColour(float aboveNoiseDb, bool night);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Mark {
        double seconds;
        double hz;
    };
    void paint(QPainter& painter) const;
    void addPixelColumn();
    // Where a stream time and a frequency lie on the widget.
    double xOf(double seconds) const;
    double yOf(double hz) const;

    detect::Band band_;
    std::int64_t originMs_ = 0;
    std::int64_t localOffsetMs_ = 0;
    double firstHz_ = 0;
    double binHz_ = 0;
    double pixelSeconds_ = 1;   // the time one pixel column spans
    double lastSeconds_ = 0;    // the newest pixel column's time
    std::vector<float> levels_; // history × bins, one row of bins a pixel column, a ring
    std::size_t bins_ = 0;
    std::size_t next_ = 0;   // the ring's next pixel column
    std::size_t filled_ = 0; // pixel columns with a picture
    std::vector<float> merging_;
    int merged_ = 0;
    double noiseDb_ = -100;
    bool noiseKnown_ = false;
    std::vector<Mark> marks_;
    QString notice_;
};

} // namespace ui
