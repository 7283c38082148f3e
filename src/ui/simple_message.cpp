// SPDX-License-Identifier: MIT
#include "ui/simple_message.h"

#include "ui/application.h"
#include "ui/caption_width.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

QString simpleMessageText(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    return lines;
}

void showSimpleMessage(const QString& text) {
    QDialog box;
    box.setWindowTitle(Application::title());
    auto* message = new QLabel(simpleMessageText(text), &box);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    message->setMaximumWidth(screen.width() / 2);
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(message);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->addSpacerItem(new QSpacerItem(captionWidth(box.windowTitle()), 0));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    box.adjustSize();
    box.move(screen.center() - box.rect().center());
    box.exec();
}

} // namespace ui
