// SPDX-License-Identifier: MIT
#pragma once

#include "platform/row_store.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <functional>
#include <string>

namespace ui {

// The rows of a log list, held compactly (platform::RowStore: a large file's rows over its mapped
// bytes, a small file's bytes copied, and marks of where every so many rows begin), so that a
// file of millions of lines costs the list a few bytes every 64 rows. Rows are only appended. A
// row's bytes are cut out and shown as UTF-8 text only when the view asks for it.
class LogRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LogRowsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Lets read append rows to the store, then tells the views of all of them at once; the rows
    // appended before a failure are told of too, and the failure goes on.
    void appendRows(const std::function<void(platform::RowStore&)>& read);
    std::string bytes(int row) const;

private:
    void showAppended();

    platform::RowStore rows_;
    int shown_ = 0;
};

// A list box of text rows over the chart: one row selectable at a time, not sorted, rows 13
// pixels high, the parent's font, no horizontal scrolling (long rows are cut at the edge).
// Every row has the same height and the whole width, so rows are placed by arithmetic: showing,
// scrolling and painting cost the rows in sight, not the rows in the list.
class LogListBox : public QAbstractItemView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 13;

    explicit LogListBox(QWidget* parent = nullptr);

    // Appends the rows of the named text file (platform::readTextRows) after those in the list.
    void appendFile(const QString& name);
    const LogRowsModel& rows() const { return rows_; }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

Q_SIGNALS:
    // A key pressed while the list has the focus, as a virtual key code (0 for keys without
    // one), before the list handles it. A handler that sets a key to 0 takes it from the list.
    void keyDown(QObject* sender, quint16& key, Qt::KeyboardModifiers shift);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

private:
    // The row under the viewport's line y, clamped to the rows there are.
    int rowAt(int y) const;
    // The viewport rectangle of the rows first to last.
    QRect rowsRect(int first, int last) const;

    LogRowsModel rows_;
};

// The virtual key code of a key of the keyboard; 0 for keys that have none.
quint16 virtualKey(int key);

} // namespace ui
