// SPDX-License-Identifier: MIT
#include "ui/help_window.h"

#include "ui/window_font.h"

#include <QEvent>
#include <QFile>
#include <QFontInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>
#include <memory>

namespace ui {
namespace {

// Room around the text, to the left of a code line and above a heading.
constexpr int textMargin = 12;
constexpr int codeIndent = 12;
constexpr int headingSpace = 10;

// A code block of the guide, fenced or indented.
bool inCode(const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    return format.hasProperty(QTextFormat::BlockCodeFence) ||
           format.hasProperty(QTextFormat::BlockCodeLanguage);
}

// Code in the text: set in the fixed-pitch font.
bool inCode(const QTextFragment& fragment) {
    return QFontInfo(fragment.charFormat().font()).fixedPitch();
}

// Headings set apart from the text before them; code lines and code in the text on a shade of
// their own, in the colours of the view in force.
void styleGuide(QTextDocument& guide, const QPalette& colours) {
    const QBrush shade = colours.alternateBase();
    QTextCursor cursor(&guide);
    cursor.beginEditBlock();
    for (QTextBlock block = guide.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0 && block != guide.begin()) {
            QTextBlockFormat heading;
            heading.setTopMargin(headingSpace);
            cursor.setPosition(block.position());
            cursor.mergeBlockFormat(heading);
            continue;
        }
        if (inCode(block)) {
            QTextBlockFormat code;
            code.setBackground(shade);
            code.setLeftMargin(codeIndent);
            code.setNonBreakableLines(true);
            cursor.setPosition(block.position());
            cursor.mergeBlockFormat(code);
            continue;
        }
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextFragment fragment = part.fragment();
            if (inCode(fragment)) {
                QTextCharFormat code;
                code.setBackground(shade);
                cursor.setPosition(fragment.position());
                cursor.setPosition(fragment.position() + fragment.length(),
                                   QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(code);
            }
        }
    }
    cursor.endEditBlock();
}

} // namespace

HelpWindow::HelpWindow() : SecondaryWindow(nullptr, Qt::Window), text_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Справка"));
    setFont(windowFont(11));
    text_->setOpenExternalLinks(true);
    showGuide();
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

// The guide laid out again in the view's colours, where the reader was.
void HelpWindow::showGuide() {
    const int scrolled = text_->verticalScrollBar()->value();
    text_->setMarkdown(guideText());
    text_->document()->setDocumentMargin(textMargin);
    styleGuide(*text_->document(), palette());
    text_->verticalScrollBar()->setValue(scrolled);
}

void HelpWindow::changeEvent(QEvent* event) {
    SecondaryWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        showGuide();
    }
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
