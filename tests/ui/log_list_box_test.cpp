// SPDX-License-Identifier: MIT
#include "ui/log_list_box.h"

#include "platform/errors.h"
#include "support/temp_dir.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using testsupport::writeBytes;

namespace {

std::vector<QString> shownRows(const ui::LogListBox& list) {
    std::vector<QString> rows;
    const QAbstractItemModel& model = *list.model();
    for (int i = 0; i < model.rowCount(); ++i) {
        rows.push_back(model.data(model.index(i, 0), Qt::DisplayRole).toString());
    }
    return rows;
}

std::vector<QString> texts(std::initializer_list<const char*> rows) {
    std::vector<QString> out;
    for (const char* row : rows) {
        out.push_back(QString::fromUtf8(row));
    }
    return out;
}

// A list of n rows "0", "1", ... on a shown parent window with a font of its own.
struct ListOnWindow {
    explicit ListOnWindow(int n) : list(&window) {
        QFont font = window.font();
        font.setPixelSize(20);
        window.setFont(font);
        window.resize(300, 300);
        list.setGeometry(0, 0, 121, 161);
        std::string bytes;
        for (int i = 0; i < n; ++i) {
            bytes += std::to_string(i) + "\r\n";
        }
        writeBytes(dir / "rows.log", bytes);
        list.appendFile(QString::fromStdString((dir / "rows.log").string()));
        window.show();
        list.setFocus();
    }
    testsupport::TempDir dir;
    QWidget window;
    ui::LogListBox list;
};

TEST(LogListBoxTest, RowsAccumulateReadingByReading) {
    testsupport::TempCurrentDir dir;
    writeBytes(dir / "a.log", "09:05:07\r\nМесто\r\n");
    writeBytes(dir / "b.log", "last");
    ui::LogListBox list;
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    list.appendFile(QStringLiteral("a.log"));
    list.appendFile(QStringLiteral("b.log"));
    list.appendFile(QStringLiteral("a.log"));
    EXPECT_EQ(shownRows(list), texts({"09:05:07", "Место", "last", "09:05:07", "Место"}));
    EXPECT_EQ(inserted.count(), 3) << "the views are told once per reading";
}

TEST(LogListBoxTest, BytesThatAreNoUtf8ShowAsReplacements) {
    testsupport::TempCurrentDir dir;
    writeBytes(dir / "a.log", "a\xff"
                              "b\n");
    ui::LogListBox list;
    list.appendFile(QStringLiteral("a.log"));
    EXPECT_EQ(shownRows(list), std::vector<QString>{QStringLiteral(u"a\uFFFDb")});
    EXPECT_EQ(list.rows().bytes(0), "a\xff"
                                    "b");
}

TEST(LogListBoxTest, AVeryLongRowIsShownByItsStartAndKeptWhole) {
    testsupport::TempCurrentDir dir;
    writeBytes(dir / "a.log", std::string(3'000'000, 'w') + "\n");
    ui::LogListBox list;
    list.appendFile(QStringLiteral("a.log"));
    const QString shown = shownRows(list).at(0);
    EXPECT_GE(shown.size(), 1000) << "more than the list can show";
    EXPECT_LT(shown.size(), 3'000'000);
    EXPECT_EQ(list.rows().bytes(0).size(), 3'000'000u);
}

TEST(LogListBoxTest, AFailedReadingKeepsAndShowsTheRowsAppendedBeforeIt) {
    testsupport::TempCurrentDir dir;
    writeBytes(dir / "a.log", "1\n");
    ui::LogListBox list;
    list.appendFile(QStringLiteral("a.log"));
    EXPECT_THROW(list.appendFile(QStringLiteral("absent.log")), platform::InOutError);
    EXPECT_EQ(shownRows(list), texts({"1"}));

    ui::LogRowsModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    EXPECT_THROW(model.appendRows([](platform::RowStore& rows) {
        rows.extend("2");
        rows.endRow();
        throw std::runtime_error("broken off");
    }),
                 std::runtime_error);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(inserted.count(), 1);
}

TEST(LogListBoxTest, RowsAre13PixelsHighWhateverTheFont) {
    ListOnWindow shown(20);
    EXPECT_EQ(shown.list.font(), shown.window.font()) << "the list takes its window's font";
    for (int i = 0; i < 5; ++i) {
        const QRect row = shown.list.visualRect(shown.list.model()->index(i, 0));
        EXPECT_EQ(row.height(), 13) << "row " << i;
        EXPECT_EQ(row.top(), 13 * i) << "row " << i;
    }
    EXPECT_EQ(shown.list.verticalScrollBar()->singleStep(), 13) << "an arrow scrolls one row";
}

TEST(LogListBoxTest, OneRowIsSelectableAtATime) {
    ListOnWindow shown(20);
    QWidget* rows = shown.list.viewport();
    const auto centre = [&](int row) {
        return shown.list.visualRect(shown.list.model()->index(row, 0)).center();
    };
    QTest::mouseClick(rows, Qt::LeftButton, Qt::NoModifier, centre(1));
    QTest::mouseClick(rows, Qt::LeftButton, Qt::ControlModifier, centre(3));
    QTest::mouseClick(rows, Qt::LeftButton, Qt::ShiftModifier, centre(5));
    const QModelIndexList selected = shown.list.selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).row(), 5);
}

// The rows wholly in sight: what a page key moves by.
int pageRows(const ui::LogListBox& list) {
    return list.viewport()->height() / ui::LogListBox::rowHeight;
}

bool wholeInSight(const ui::LogListBox& list, int row) {
    return list.viewport()->rect().contains(list.visualRect(list.model()->index(row, 0)));
}

struct MoveCase {
    Qt::Key key;
    int from;
    int to;    // the row reached, before the pages
    int pages; // pages of pageRows() added to it
};

class LogListBoxMoveTest : public testing::TestWithParam<MoveCase> {};

TEST_P(LogListBoxMoveTest, TheKeyMovesTheCurrentRowIntoSight) {
    const MoveCase& c = GetParam();
    ListOnWindow shown(40);
    shown.list.setCurrentIndex(shown.list.model()->index(c.from, 0));
    QTest::keyClick(&shown.list, c.key);
    const int expected = c.to + c.pages * pageRows(shown.list);
    const int reached = shown.list.currentIndex().row();
    EXPECT_EQ(reached, expected) << "key " << c.key << " from row " << c.from;
    EXPECT_TRUE(wholeInSight(shown.list, reached)) << "row " << reached << " is scrolled to";
    const QModelIndexList selected = shown.list.selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).row(), expected) << "the current row is the selected one";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LogListBoxMoveTest,
    testing::Values(MoveCase{Qt::Key_Down, 5, 6, 0}, MoveCase{Qt::Key_Up, 5, 4, 0},
                    MoveCase{Qt::Key_Up, 0, 0, 0}, MoveCase{Qt::Key_Down, 39, 39, 0},
                    MoveCase{Qt::Key_PageDown, 5, 5, 1}, MoveCase{Qt::Key_PageDown, 35, 39, 0},
                    MoveCase{Qt::Key_PageUp, 38, 38, -1}, MoveCase{Qt::Key_PageUp, 5, 0, 0},
                    MoveCase{Qt::Key_Home, 20, 0, 0}, MoveCase{Qt::Key_End, 5, 39, 0},
                    MoveCase{Qt::Key_Left, 5, 5, 0}, MoveCase{Qt::Key_Right, 5, 5, 0}));

struct ClickCase {
    int scrolled; // pixels the list is scrolled down by
    int y;        // of the click in the rows' area
    int row;      // selected by it
};

class LogListBoxClickTest : public testing::TestWithParam<ClickCase> {};

TEST_P(LogListBoxClickTest, AClickSelectsTheRowUnderThePointer) {
    const ClickCase& c = GetParam();
    ListOnWindow shown(40);
    shown.list.verticalScrollBar()->setValue(c.scrolled);
    QTest::mouseClick(shown.list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, c.y));
    const QModelIndexList selected = shown.list.selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1) << "scrolled " << c.scrolled << ", y " << c.y;
    EXPECT_EQ(selected.at(0).row(), c.row) << "scrolled " << c.scrolled << ", y " << c.y;
    EXPECT_EQ(shown.list.currentIndex().row(), c.row);
}

INSTANTIATE_TEST_SUITE_P(Points, LogListBoxClickTest,
                         testing::Values(ClickCase{0, 0, 0}, ClickCase{0, 12, 0},
                                         ClickCase{0, 13, 1}, ClickCase{100, 0, 7},
                                         ClickCase{100, 5, 8}, ClickCase{100, 30, 10},
                                         ClickCase{100, 150, 19}));

TEST(LogListBoxTest, AClickBelowTheLastRowSelectsNoOtherRow) {
    ListOnWindow shown(3);
    shown.list.setCurrentIndex(shown.list.model()->index(1, 0));
    QTest::mouseClick(shown.list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 100));
    for (const QModelIndex& index : shown.list.selectionModel()->selectedIndexes()) {
        EXPECT_EQ(index.row(), 1) << "no row lies under the pointer";
    }
}

TEST(LogListBoxTest, TheScrollBarReachesTheLastRowAndGrowsWithAppendedRows) {
    ListOnWindow shown(40);
    QScrollBar& bar = *shown.list.verticalScrollBar();
    const int height = shown.list.viewport()->height();
    EXPECT_EQ(bar.maximum(), 40 * 13 - height) << "at the end the last row ends the view";
    EXPECT_EQ(bar.pageStep(), height);

    shown.list.scrollTo(shown.list.model()->index(39, 0), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(bar.value(), bar.maximum()) << "the last row cannot be scrolled to the top";
    const QRect last = shown.list.visualRect(shown.list.model()->index(39, 0));
    EXPECT_EQ(last.bottom() + 1, height);
    EXPECT_EQ(shown.list.indexAt(QPoint(10, height - 1)).row(), 39);

    shown.list.appendFile(QString::fromStdString((shown.dir / "rows.log").string()));
    EXPECT_EQ(bar.maximum(), 80 * 13 - height) << "the appended rows are scrolled to as well";
    shown.list.scrollTo(shown.list.model()->index(0, 0));
    EXPECT_EQ(bar.value(), 0);
}

TEST(LogListBoxTest, FewRowsDoNotScroll) {
    ListOnWindow shown(3);
    EXPECT_EQ(shown.list.verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(shown.list.indexAt(QPoint(10, 3 * 13)).isValid()) << "below the rows";
    EXPECT_FALSE(shown.list.indexAt(QPoint(-1, 0)).isValid()) << "left of the rows";
}

// The list draws the rows where they lie after scrolling: the selected row, scrolled to the
// bottom, stands out from the others in sight.
TEST(LogListBoxTest, TheSelectedRowIsDrawnWhereItLies) {
    ListOnWindow shown(40);
    shown.list.setCurrentIndex(shown.list.model()->index(30, 0));
    ASSERT_GT(shown.list.verticalScrollBar()->value(), 0) << "row 30 lies below the first page";
    const QImage picture = shown.list.viewport()->grab().toImage();
    const auto rightEnd = [&](int row) {
        const QRect place = shown.list.visualRect(shown.list.model()->index(row, 0));
        return picture.pixel(place.right() - 3, place.center().y());
    };
    const QRgb base = shown.list.viewport()->palette().color(QPalette::Base).rgb();
    EXPECT_NE(rightEnd(30), base) << "the selected row is highlighted";
    EXPECT_EQ(rightEnd(29), base) << "the row above it is not";
    EXPECT_EQ(rightEnd(30 - pageRows(shown.list) + 1), base) << "nor the first row in sight";
}

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    quint16 code;
};

class LogListBoxKeyTest : public testing::TestWithParam<KeyCase> {};

// The list reports every key with its code and modifiers, then handles it itself: the key is
// not taken from it.
TEST_P(LogListBoxKeyTest, ReportsTheKeyThenHandlesIt) {
    const KeyCase& c = GetParam();
    ListOnWindow shown(20);
    shown.list.setCurrentIndex(shown.list.model()->index(5, 0));
    std::vector<std::pair<quint16, Qt::KeyboardModifiers>> seen;
    QObject::connect(&shown.list, &ui::LogListBox::keyDown,
                     [&](QObject* sender, quint16& key, Qt::KeyboardModifiers shift) {
                         EXPECT_EQ(sender, &shown.list);
                         seen.emplace_back(key, shift);
                     });
    QTest::keyClick(&shown.list, c.key, c.modifiers);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().first, c.code) << "the modifier keys come first, then the key";
    EXPECT_EQ(seen.back().second, c.modifiers);
    if (c.key == Qt::Key_Down) {
        EXPECT_EQ(shown.list.currentIndex().row(), 6) << "the list moved on the key";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, LogListBoxKeyTest,
                         testing::Values(KeyCase{Qt::Key_Escape, Qt::NoModifier, 27},
                                         KeyCase{Qt::Key_Escape, Qt::ShiftModifier, 27},
                                         KeyCase{Qt::Key_Escape, Qt::ControlModifier, 27},
                                         KeyCase{Qt::Key_Down, Qt::NoModifier, 40},
                                         KeyCase{Qt::Key_Return, Qt::NoModifier, 13},
                                         KeyCase{Qt::Key_A, Qt::NoModifier, 65},
                                         KeyCase{Qt::Key_7, Qt::NoModifier, 55},
                                         KeyCase{Qt::Key_F5, Qt::NoModifier, 116},
                                         KeyCase{Qt::Key_Eacute, Qt::NoModifier, 0}));

TEST(LogListBoxTest, AHandlerThatClearsTheKeyTakesIt) {
    ListOnWindow shown(20);
    shown.list.setCurrentIndex(shown.list.model()->index(5, 0));
    QObject::connect(&shown.list, &ui::LogListBox::keyDown,
                     [](QObject*, quint16& key, Qt::KeyboardModifiers) { key = 0; });
    QTest::keyClick(&shown.list, Qt::Key_Down);
    EXPECT_EQ(shown.list.currentIndex().row(), 5);
}

} // namespace
