// SPDX-License-Identifier: MIT
// The header's texts keep clear of each other in whichever font stands in for the layout's: the
// condensed DejaVu, or (with its files hidden from fontconfig, as without fonts-dejavu-extra)
// the wider DejaVu Sans drawn narrower. RADIOMETEOR_CONDENSED tells which the test runs with.

#include "window_fixture.h"

#include "ui/window_font.h"

#include <QFontInfo>
#include <QLineEdit>
#include <cstdlib>
#include <string>

namespace {

using uitest::WindowTest;

TEST(WindowFont, IsTheFaceTheTestRunsWith) {
    const char* condensed = std::getenv("RADIOMETEOR_CONDENSED");
    ASSERT_NE(condensed, nullptr) << "run through ctest";
    const QFontInfo resolved(ui::windowFont(11));
    EXPECT_EQ(resolved.styleName().contains(QLatin1String("Condensed")),
              std::string(condensed) == "1")
        << resolved.family().toStdString() << " " << resolved.styleName().toStdString();
}

TEST_F(WindowTest, HeaderControlsInOneRowDoNotOverlap) {
    tickTimer1();
    form.Label11->setText(QStringLiteral("23:59:59"));
    const QList<QWidget*> controls = form.Panel1->findChildren<QWidget*>();
    for (const QWidget* a : controls) {
        for (const QWidget* b : controls) {
            if (a == b || !a->isVisible() || !b->isVisible() || a->parentWidget() != form.Panel1 ||
                b->parentWidget() != form.Panel1) {
                continue;
            }
            // The delay box and its arrows share a column by design.
            const bool designed =
                (a == form.delayI && b == form.UpDown1) || (a == form.UpDown1 && b == form.delayI);
            EXPECT_TRUE(designed || !a->geometry().intersects(b->geometry()))
                << a->objectName().toStdString() << " " << a->geometry().x() << "+"
                << a->geometry().width() << " meets " << b->objectName().toStdString() << " "
                << b->geometry().x();
        }
    }
}

} // namespace
