#include "ui/help_window.h"

#include "ui/window_font.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <memory>

namespace ui {

HelpWindow::HelpWindow() : text_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Справка"));
    setFont(windowFont(11));
    text_->setOpenExternalLinks(true);
    text_->setMarkdown(guideText());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    resize(560, 600);
}

QString HelpWindow::guideText() {
    QFile guide(QStringLiteral(":/docs/guide.ru.md"));
    if (!guide.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(guide.readAll());
}

void showHelp() {
    static std::unique_ptr<HelpWindow> window;
    if (!window) {
        window = std::make_unique<HelpWindow>();
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace ui
