// Help -> "Справка": the guide the project keeps in docs/guide.ru.md, in a window of its own.

#include "window_fixture.h"

#include "ui/help_window.h"

#include <QApplication>
#include <QKeySequence>
#include <QTextBrowser>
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
    EXPECT_EQ(form.N17->shortcut(), QKeySequence(Qt::Key_F1));
    form.N17->trigger();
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

} // namespace
