// SPDX-License-Identifier: MIT
// Help -> "Справка": the guide the project keeps in docs/guide.ru.md, in a window of its own.

#include "window_fixture.h"

#include "ui/help_window.h"
#include "ui/view_colours.h"

#include <QApplication>
#include <QKeySequence>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <fstream>
#include <sstream>

namespace {

using uitest::WindowTest;

std::string guideFile() {
    std::ifstream in(RADIOMETEOR_SOURCE_DIR "/docs/guide.ru.md", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Guide, IsTheProjectsGuideFile) {
    const std::string kept = guideFile();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(ui::HelpWindow::guideText().toStdString(), kept);
}

TEST_F(WindowTest, HelpOpensTheGuideBesideTheWindowAndF1DoesToo) {
    EXPECT_EQ(uitest::menuItem(form, "Помощь", "Справка")->shortcut(), QKeySequence(Qt::Key_F1));
    uitest::menuItem(form, "Помощь", "Справка")->trigger();
    auto* help = qobject_cast<ui::HelpWindow*>([] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("HelpWindow") && window->isVisible()) {
                return window;
            }
        }
        return static_cast<QWidget*>(nullptr);
    }());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Справка"));
    EXPECT_EQ(help->windowModality(), Qt::NonModal) << "counting goes on while it is open";
    EXPECT_TRUE(help->text()->toPlainText().contains(QStringLiteral("Клавиша и педаль")));
    EXPECT_TRUE(help->text()->toPlainText().contains(QStringLiteral("Ночной вид")));
    help->close();
}

// The guide readable: room around its text, its code lines on a shade of their own set in from
// the text, in the day's colours or the night's.
TEST_F(WindowTest, HelpSetsItsTextOffTheEdgeAndItsCodeLinesApart) {
    for (const bool night : {false, true}) {
        ui::applyView(night);
        ui::HelpWindow help;
        const QTextDocument* guide = help.text()->document();
        EXPECT_GE(guide->documentMargin(), 8) << "night " << night;
        const QTextBlock code = guide->find(QStringLiteral("key=F9")).block();
        ASSERT_TRUE(code.isValid());
        const QTextBlockFormat format = code.blockFormat();
        EXPECT_GE(format.leftMargin(), 8) << "the code line set in, night " << night;
        const QColor shade = format.background().color();
        EXPECT_NE(shade, help.palette().color(QPalette::Base))
            << "the code line on a shade of its own, night " << night;
        if (night) {
            EXPECT_TRUE(uitest::redOnly(shade.rgb())) << std::hex << shade.rgb();
        }
        const QTextBlock text = guide->find(QStringLiteral("Клавиша сигнала")).block();
        EXPECT_EQ(text.blockFormat().leftMargin(), 0) << "the text itself not set in";
    }
    ui::applyView(false);
}

} // namespace
