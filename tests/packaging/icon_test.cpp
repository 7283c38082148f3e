// SPDX-License-Identifier: MIT
// The installed icon is the window's signal picture, pixel for pixel, at every size.

#include "ui/signal_picture.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace {

class IconTest : public testing::TestWithParam<int> {};

TEST_P(IconTest, IsTheSignalPictureWithSharpPixels) {
    const int size = GetParam();
    const QString file =
        QString("%1/%2x%2/apps/radiometeor.png").arg(RADIOMETEOR_ICON_DIR).arg(size);
    const QImage icon(file);
    ASSERT_FALSE(icon.isNull()) << "cannot read " << file.toStdString();
    ASSERT_EQ(icon.size(), QSize(size, size)) << file.toStdString();

    const QImage picture = ui::signalPicture();
    const int scale = size / picture.width();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            ASSERT_EQ(QColor(icon.pixel(x, y)), QColor(picture.pixel(x / scale, y / scale)))
                << file.toStdString() << " at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconTest, testing::Values(32, 64, 128, 256),
                         [](const testing::TestParamInfo<int>& row) {
                             return std::to_string(row.param) + "px";
                         });

} // namespace
