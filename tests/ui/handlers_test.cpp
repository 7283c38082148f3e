// SPDX-License-Identifier: MIT
// A failing handler of each kind shows its box without its exception passing through the
// toolkit's code: the application's dispatch logs any that does, which these tests (and every
// test under ctest, where such a log is fatal) would see.

#include "ui/auto_size_label.h"
#include "ui/handlers.h"
#include "ui/interval_timer.h"
#include "ui/up_down.h"
#include "window_driver.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimerEvent>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

class FailingHandler : public QObject {
public:
    void fail() {
        ++calls;
        throw std::runtime_error("handler failed");
    }
    void failToStep(core::UpDownDirection) { fail(); }

    int calls = 0;
};

// The critical messages logged while it exists.
class CriticalLog {
public:
    CriticalLog() : previous_(qInstallMessageHandler(record)) { messages().clear(); }
    CriticalLog(const CriticalLog&) = delete;
    CriticalLog& operator=(const CriticalLog&) = delete;
    ~CriticalLog() { qInstallMessageHandler(previous_); }

    static std::vector<QString>& messages() {
        static std::vector<QString> logged;
        return logged;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg) {
            messages().push_back(message);
        }
    }

    QtMessageHandler previous_;
};

void tick(ui::IntervalTimer& timer) {
    QTimerEvent event(timer.timerId());
    QCoreApplication::sendEvent(&timer, &event);
}

struct HandlerKind {
    const char* name;
    // Makes the handler fail once through the toolkit's own path; returns the boxes shown.
    std::function<std::vector<uitest::ShownDialog>(FailingHandler&)> failOnce;
};

std::ostream& operator<<(std::ostream& out, const HandlerKind& kind) {
    return out << kind.name;
}

class FailingHandlerKind : public testing::TestWithParam<HandlerKind> {};

TEST_P(FailingHandlerKind, ShowsItsBoxAndNothingPassesThroughTheToolkit) {
    const CriticalLog log;
    FailingHandler handler;
    const std::vector<uitest::ShownDialog> shown = GetParam().failOnce(handler);
    EXPECT_EQ(handler.calls, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("handler failed."));
    EXPECT_TRUE(shown[0].stopIcon);
    EXPECT_TRUE(CriticalLog::messages().empty()) << CriticalLog::messages()[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, FailingHandlerKind,
    testing::Values(HandlerKind{"timer",
                                [](FailingHandler& handler) {
                                    ui::IntervalTimer timer(3'600'000, nullptr);
                                    ui::connectHandler(&timer, &ui::IntervalTimer::timeout,
                                                       &handler, &FailingHandler::fail);
                                    return uitest::closeDialogs([&] { tick(timer); });
                                }},
                    HandlerKind{"menu item",
                                [](FailingHandler& handler) {
                                    QMenu menu;
                                    QAction* item = menu.addAction(QStringLiteral("Пункт"));
                                    ui::connectHandler(item, &QAction::triggered, &handler,
                                                       &FailingHandler::fail);
                                    return uitest::closeDialogs([&] {
                                        menu.popup(QPoint(10, 10));
                                        menu.setActiveAction(item);
                                        QTest::keyClick(&menu, Qt::Key_Return);
                                    });
                                }},
                    HandlerKind{"label click",
                                [](FailingHandler& handler) {
                                    ui::AutoSizeLabel label(QStringLiteral("Место: "), Qt::cyan,
                                                            Qt::black, nullptr);
                                    ui::connectHandler(&label, &ui::AutoSizeLabel::doubleClicked,
                                                       &handler, &FailingHandler::fail);
                                    label.show();
                                    return uitest::closeDialogs(
                                        [&] { QTest::mouseDClick(&label, Qt::LeftButton); });
                                }},
                    HandlerKind{"event override", [](FailingHandler& handler) {
                                    // The arrows' press is their own override; its step calls the
                                    // changing handler, whose failure is the press's.
                                    ui::UpDown arrows(0, 100, nullptr);
                                    arrows.setGeometry(0, 0, 17, 22);
                                    arrows.setChangingEx([&handler](core::UpDownDirection d) {
                                        handler.failToStep(d);
                                    });
                                    arrows.show();
                                    auto shown = uitest::closeDialogs([&] {
                                        QTest::mousePress(&arrows, Qt::LeftButton, {},
                                                          QPoint(8, 4));
                                    });
                                    QTest::mouseRelease(&arrows, Qt::LeftButton, {}, QPoint(8, 4));
                                    EXPECT_EQ(arrows.position(), 0)
                                        << "a failed step does not move";
                                    return shown;
                                }}));

// A timer's handler keeps its rule: the same failure on its next tick opens no box.
TEST(FailingTimerHandler, ShowsOneBoxForARepeatedFailure) {
    const CriticalLog log;
    FailingHandler handler;
    ui::IntervalTimer timer(3'600'000, nullptr);
    ui::connectHandler(&timer, &ui::IntervalTimer::timeout, &handler, &FailingHandler::fail);
    ASSERT_EQ(uitest::closeDialogs([&] { tick(timer); }).size(), 1u);
    EXPECT_TRUE(uitest::closeDialogs([&] { tick(timer); }).empty());
    EXPECT_EQ(handler.calls, 2);
    EXPECT_TRUE(CriticalLog::messages().empty());
}

} // namespace
